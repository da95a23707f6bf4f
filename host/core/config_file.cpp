// Reading and writing the host's configuration file.
#include "host/core/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <system_error>

#include "host/base/input_file.h"
#include "host/base/output_file.h"
#include "host/base/terminal_text.h"
#include "host/core/setting_store.h"

namespace korvel::core {

namespace {

// Puts a backslash before each double quote and backslash, the escape parseLine undoes; for
// example a"b becomes "a\"b".
std::string quote(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

struct Entry {
    std::string name;
    std::string value;
};

// `name "value"`, the value with backslash escapes; anything else is not an entry.
std::optional<Entry> parseLine(const std::string& line) {
    // The name runs up to the first space, so a line that starts with a space or has no space is
    // not an entry.
    const auto nameEnd = line.find(' ');
    if (nameEnd == 0 || nameEnd == std::string::npos) return std::nullopt;
    Entry entry{line.substr(0, nameEnd), {}};
    // Any number of spaces may come between the name and the opening quote.
    std::size_t at = line.find_first_not_of(' ', nameEnd);
    if (at == std::string::npos || line[at] != '"') return std::nullopt;
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            // Only spaces and carriage returns may follow the closing quote, so CRLF lines still
            // parse while `x "1" y` is rejected.
            return line.find_first_not_of(" \r", at + 1) == std::string::npos ? std::optional(entry) : std::nullopt;
        }
        // A backslash takes the next character as it is; a backslash at the very end leaves the
        // value unclosed, so the line is refused.
        if (c == '\\') {
            if (++at == line.size()) return std::nullopt;
            c = line[at];
        }
        entry.value += c;
    }
    // The line ended before any closing quote.
    return std::nullopt;
}

// Blank lines, a lone carriage return from a blank CRLF line, and lines starting with # are
// skipped both when loading and when rewriting.
bool isComment(const std::string& line) { return line.empty() || line == "\r" || line.front() == '#'; }

// A configuration holds a few hundred bytes; the bound keeps a wrong --config from being read whole.
constexpr std::size_t kMostConfigBytes = std::size_t{1} << 20;
constexpr int kMostLinkHops = 40;

std::string shown(const std::filesystem::path& path) { return base::terminalText(path.string(), false); }

// Splits on '\n' only, leaving any '\r' in the line; a final newline adds no empty line, so
// "a\nb\n" gives {"a", "b"} and empty text gives none.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The file a save replaces: PATH itself, or what the symbolic link(s) at PATH lead to, so that a
// linked configuration stays linked. Refuses a path that is there and is not a regular file.
Result<std::filesystem::path> saveTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hop = 0;; ++hop) {
        std::error_code error;
        // symlink_status looks at a link itself rather than through it, so each hop is seen; if
        // nothing is there, or its status cannot be read, that path is where the save writes.
        const auto status = std::filesystem::symlink_status(target, error);
        if (error || status.type() == std::filesystem::file_type::not_found) return target;
        if (status.type() == std::filesystem::file_type::regular) return target;
        if (status.type() != std::filesystem::file_type::symlink) {
            return Error{"cannot save configuration " + shown(path) + ": " + shown(target) +
                         " is there and is not a regular file"};
        }
        // Stops after kMostLinkHops links, so a loop of links ends in an error.
        if (hop == kMostLinkHops) return Error{"cannot save configuration " + shown(path) + ": too many links"};
        const auto link = std::filesystem::read_symlink(target, error);
        if (error) return Error{"cannot save configuration " + shown(path) + ": " + error.message()};
        // A relative link is resolved against the folder the link sits in.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
}

}  // namespace

Result<ConfigLoad> loadConfig(const std::filesystem::path& path, SettingStore& settings) {
    std::error_code error;
    // Only a path known to be absent counts as empty; if existence cannot be checked, the read is
    // still tried so its error reaches the caller.
    if (!std::filesystem::exists(path, error) && !error) return ConfigLoad{};
    auto text = base::readWholeFile(path, kMostConfigBytes, "configuration");
    if (!text) return Error{"cannot read configuration: " + text.error()};
    return parseConfig(*text, path.string(), settings);
}

ConfigLoad parseConfig(std::string_view text, std::string_view source, SettingStore& settings) {
    ConfigLoad load;
    // Warnings count lines from 1, comments and blank lines included.
    const auto lines = splitLines(std::string(text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (isComment(line)) continue;
        const auto entry = parseLine(line);
        if (!entry) {
            load.warnings.push_back(base::terminalText(source, false) + ":" + std::to_string(i + 1) +
                                    ": expected name \"value\"");
            continue;
        }
        settings.supply(entry->name, entry->value);
        ++load.applied;
    }
    return load;
}

Result<std::filesystem::path> saveConfig(const std::filesystem::path& path, const SettingStore& settings) {
    auto target = saveTarget(path);
    if (!target) return Error{target.error()};
    std::error_code error;
    const auto folder = target->parent_path();
    // With no parent folder, error stays clear and nothing is created.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) return Error{"cannot create folder " + shown(folder) + ": " + error.message()};

    std::string previous;
    std::optional<std::filesystem::perms> mode;
    // An existing file is read so its other lines survive, and its permissions are passed on; a
    // new file goes with no mode.
    if (std::filesystem::exists(*target, error)) {
        auto read = base::readWholeFile(*target, kMostConfigBytes, "configuration");
        if (!read) return Error{"cannot save configuration: " + read.error()};
        previous = std::move(*read);
        mode = std::filesystem::status(*target, error).permissions();
    }
    auto written = base::replaceFile(*target, configText(previous, settings), mode);
    if (!written) return Error{"cannot save configuration: " + written.error()};
    // Returns the path as given, not the link target written through.
    return path;
}

std::string configText(const std::string& previous, const SettingStore& settings) {
    std::vector<std::string> lines = splitLines(previous);
    // A new or empty file begins with a header comment.
    if (lines.empty()) lines.push_back("# korvel-host setting values, one `name \"value\"` a line");
    // Names still without a line; the map's order makes those appended at the end come sorted by
    // name.
    std::map<std::string_view, const Setting*> unwritten;
    for (const Setting* setting : settings.all()) unwritten.emplace(setting->name, setting);
    const std::vector<const Setting*> all = settings.all();
    for (std::string& line : lines) {
        const auto entry = isComment(line) ? std::nullopt : parseLine(line);
        if (!entry) continue;
        const auto held =
            std::find_if(all.begin(), all.end(), [&](const Setting* s) { return s->name == entry->name; });
        if (held == all.end()) continue;
        // Every line naming a held setting is rewritten, so a name present on two lines gets the
        // current value on both.
        line = (*held)->name + ' ' + quote((*held)->text);
        unwritten.erase((*held)->name);
    }
    for (const auto& [name, setting] : unwritten) lines.push_back(setting->name + ' ' + quote(setting->text));
    std::string text;
    // Each line, the last included, ends with '\n'.
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

std::filesystem::path defaultConfigPath() {
    // XDG_CONFIG_HOME counts only when absolute; unset, empty or relative falls back to HOME.
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome != nullptr && configHome[0] == '/') {
        return std::filesystem::path(configHome) / "korvel-host" / "settings.cfg";
    }
    const char* home = std::getenv("HOME");
    // Without HOME, the path is relative to the working directory.
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "korvel-host" / "settings.cfg";
}

}  // namespace korvel::core
