// Report formats for rated matches; numbers print as their shortest round-trip text.
#include "host/cli/rate_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>

#include <nlohmann/json.hpp>

namespace korvel::cli {
namespace {

using Json = nlohmann::ordered_json;

// The status as its name text, shared by all three formats so they spell it the same way.
std::string statusText(const RatedFile& file) { return std::string(replay::replayStatusName(file.status)); }

// The float's shortest decimal as a double, so the JSON writer prints that same short text.
Json jsonNumber(float value) {
    // JSON has no NaN or infinity, so those values become null.
    if (!std::isfinite(value)) return nullptr;
    // For example, 0.1f widened to double is 0.100000001490116…; its shortest text "0.1" read back
    // with strtod gives the double 0.1, which the writer prints as 0.1.
    return std::strtod(shortestFloat(value).c_str(), nullptr);
}

// A field is quoted only when it holds a comma, a quote, CR or LF, and each quote inside is
// doubled: a"b becomes "a""b".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Length of the valid UTF-8 sequence at `at` for a printable character, or 0 (controls, C1, broken bytes).
std::size_t printableUtf8At(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Printable ASCII is 0x20 through 0x7E; lower bytes and DEL (0x7F) fall to the else branch and
    // return 0.
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above fall outside these ranges: the first two can only
    // start overlong forms, and the rest would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as broken, so each of its bytes is
    // escaped.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // The smallest code point for each length rejects overlong forms: E0 80 80 decodes to 0, which
    // is below 0x800. Entries 0 and 1 are never read.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // Two-byte forms of 0x80 through 0x9F are C1 controls; C2 85 decodes to 0x85 and is shown as
    // \xc2\x85.
    if (code < 0xA0) return 0;  // C1 controls
    return length;
}

// A name or row for the terminal: printable UTF-8 as it stands, quotes and backslashes escaped, every
// other byte as \xHH, so the exact bytes stay visible and nothing can drive the terminal.
std::string terminalText(const std::string& text) {
    // For example, say "hi" followed by an ESC byte is shown as "say \"hi\"\x1b", with the outer
    // quotes added.
    std::string shown = "\"";
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '"' || text[at] == '\\') {
            shown += '\\';
            shown += text[at++];
        } else if (const std::size_t length = printableUtf8At(text, at)) {
            shown.append(text, at, length);
            at += length;
        } else {
            char escaped[5];
            // The buffer holds exactly \xhh plus the terminating NUL.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[at++]));
            shown += escaped;
        }
    }
    return shown + "\"";
}

// Joined with "; " to fill the single warnings field of a CSV line.
std::string joinedWarnings(const RatedFile& file) {
    std::string text;
    for (const std::string& warning : file.warnings) {
        if (!text.empty()) text += "; ";
        text += warning;
    }
    return text;
}

}  // namespace

// to_chars with no format gives the shortest text that reads back to the same float; 32 bytes is
// more than any float needs.
std::string shortestFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void writeRateTable(const std::vector<RatedFile>& files, std::ostream& out) {
    for (const RatedFile& file : files) {
        // Files with status Error print nothing in the table, not even their name.
        if (file.status == replay::ReplayStatus::Error) continue;  // reported on stderr
        std::size_t rated = 0;
        for (const RatedPlayer& p : file.players) rated += p.rated ? 1 : 0;
        out << file.file << ": " << statusText(file);
        if (file.status == replay::ReplayStatus::Ok) {
            // The player and rated counts appear only for Ok files; other statuses show the name
            // and status alone.
            out << ", " << file.players.size() << " players, " << rated << " rated";
        }
        out << '\n';
        for (const std::string& warning : file.warnings) out << "  warning: " << warning << '\n';
        if (file.players.empty()) continue;
        out << "  team   G   A   S  SH bot  rating     offense   offRating     defense   defRating  row\n";
        for (const RatedPlayer& p : file.players) {
            // Each column has fixed width (4 for the stats, 8 for the rating, 12 for the model
            // parts) to stay under the header's labels.
            out << "  " << std::setw(4) << p.stats.team << std::setw(4) << p.stats.goals << std::setw(4)
                << p.stats.assists << std::setw(4) << p.stats.saves << std::setw(4) << p.stats.shots << std::setw(4)
                << (p.stats.bot ? "yes" : "no");
            if (p.rated) {
                out << std::setw(8) << p.rating << std::setw(12) << shortestFloat(p.model.offense) << std::setw(12)
                    << shortestFloat(p.model.offenseRating) << std::setw(12) << shortestFloat(p.model.defense)
                    << std::setw(12) << shortestFloat(p.model.defenseRating) << "  "
                    << terminalText(p.row) << '\n';
            } else {
                // Unrated players get dashes in the same widths, and the escaped name stands where
                // the row would be.
                out << std::setw(8) << "-" << std::setw(12) << "-" << std::setw(12) << "-" << std::setw(12) << "-"
                    << std::setw(12) << "-" << "  " << terminalText(p.stats.name) << " (not rated)\n";
            }
        }
    }
}

// Every file appears here, Error ones included with their error text; "error" is null for every
// other status.
void writeRateJson(const std::vector<RatedFile>& files, std::ostream& out) {
    Json array = Json::array();
    for (const RatedFile& file : files) {
        Json entry;
        entry["file"] = file.file;
        entry["status"] = statusText(file);
        entry["error"] = file.status == replay::ReplayStatus::Error ? Json(file.error) : Json(nullptr);
        entry["warnings"] = file.warnings;
        Json players = Json::array();
        for (const RatedPlayer& p : file.players) {
            Json player;
            player["name"] = p.stats.name;
            player["team"] = p.stats.team;
            player["goals"] = p.stats.goals;
            player["assists"] = p.stats.assists;
            player["saves"] = p.stats.saves;
            player["shots"] = p.stats.shots;
            player["bot"] = p.stats.bot;
            player["rated"] = p.rated;
            // Unrated players keep every key, with null values, so each player object has the same
            // shape.
            player["row"] = p.rated ? Json(p.row) : Json(nullptr);
            player["rating"] = p.rated ? Json(p.rating) : Json(nullptr);
            player["offense"] = p.rated ? jsonNumber(p.model.offense) : Json(nullptr);
            player["offenseRating"] = p.rated ? jsonNumber(p.model.offenseRating) : Json(nullptr);
            player["defense"] = p.rated ? jsonNumber(p.model.defense) : Json(nullptr);
            player["defenseRating"] = p.rated ? jsonNumber(p.model.defenseRating) : Json(nullptr);
            players.push_back(std::move(player));
        }
        entry["players"] = std::move(players);
        array.push_back(std::move(entry));
    }
    // A row cut inside a multi-byte character is not valid UTF-8; JSON gets U+FFFD for those bytes.
    out << array.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

void writeRateCsv(const std::vector<RatedFile>& files, std::ostream& out) {
    // One line per player, with the file's four fields repeated at the start of each line.
    out << "file,status,error,warnings,name,team,goals,assists,saves,shots,bot,rated,row,rating,offense,"
           "offenseRating,defense,defenseRating\n";
    for (const RatedFile& file : files) {
        const std::string lead = csvField(file.file) + ',' + statusText(file) + ',' +
                                 csvField(file.status == replay::ReplayStatus::Error ? file.error : "") + ',' +
                                 csvField(joinedWarnings(file)) + ',';
        if (file.players.empty()) {
            // A file with no players still gets one line: 13 commas make the 14 empty player
            // fields.
            out << lead << ",,,,,,,,,,,,,\n";
            continue;
        }
        for (const RatedPlayer& p : file.players) {
            // Only text fields go through csvField; numbers and the 1/0 flags are written bare.
            out << lead << csvField(p.stats.name) << ',' << p.stats.team << ',' << p.stats.goals << ','
                << p.stats.assists << ',' << p.stats.saves << ',' << p.stats.shots << ',' << (p.stats.bot ? 1 : 0)
                << ',' << (p.rated ? 1 : 0) << ',';
            if (p.rated) {
                out << csvField(p.row) << ',' << p.rating << ',' << shortestFloat(p.model.offense) << ','
                    << shortestFloat(p.model.offenseRating) << ',' << shortestFloat(p.model.defense) << ','
                    << shortestFloat(p.model.defenseRating) << '\n';
            } else {
                // Five commas leave row, rating and the four model fields empty for an unrated
                // player.
                out << ",,,,,\n";
            }
        }
    }
}

}  // namespace korvel::cli
