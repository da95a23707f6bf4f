// Reading and writing the host's configuration file.
#include "host/core/config_file.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/core/setting_store.h"

namespace korvel::host {

namespace {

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
    const auto nameEnd = line.find(' ');
    if (nameEnd == 0 || nameEnd == std::string::npos) return std::nullopt;
    Entry entry{line.substr(0, nameEnd), {}};
    std::size_t at = line.find_first_not_of(' ', nameEnd);
    if (at == std::string::npos || line[at] != '"') return std::nullopt;
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            return line.find_first_not_of(" \r", at + 1) == std::string::npos ? std::optional(entry) : std::nullopt;
        }
        if (c == '\\') {
            if (++at == line.size()) return std::nullopt;
            c = line[at];
        }
        entry.value += c;
    }
    return std::nullopt;
}

}  // namespace

Result<ConfigLoad> loadConfig(const std::filesystem::path& path, SettingStore& settings) {
    ConfigLoad load;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return load;
    std::ifstream file(path, std::ios::binary);
    if (!file) return Error{"cannot read configuration " + path.string()};
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line == "\r" || line.front() == '#') continue;
        const auto entry = parseLine(line);
        if (!entry) {
            load.warnings.push_back(path.string() + ":" + std::to_string(number) + ": expected name \"value\"");
            continue;
        }
        settings.supply(entry->name, entry->value);
        ++load.applied;
    }
    return load;
}

Result<std::filesystem::path> saveConfig(const std::filesystem::path& path, const SettingStore& settings) {
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    if (error) return Error{"cannot create folder " + path.parent_path().string() + ": " + error.message()};
    const auto temporary = std::filesystem::path(path.string() + ".tmp");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return Error{"cannot write configuration " + temporary.string()};
        file << "# korvel-host setting values, one `name \"value\"` a line\n";
        for (const Setting* setting : settings.all()) {
            file << setting->name << ' ' << quote(setting->text) << '\n';
        }
        if (!file.flush()) return Error{"cannot write configuration " + temporary.string()};
    }
    std::filesystem::rename(temporary, path, error);
    if (error) return Error{"cannot replace configuration " + path.string() + ": " + error.message()};
    return path;
}

std::filesystem::path defaultConfigPath() {
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome != nullptr && configHome[0] == '/') {
        return std::filesystem::path(configHome) / "korvel-host" / "settings.cfg";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "korvel-host" / "settings.cfg";
}

}  // namespace korvel::host
