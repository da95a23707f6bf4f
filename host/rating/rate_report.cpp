// Report formats for rated matches; numbers print as their shortest round-trip text.
#include "host/rating/rate_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iomanip>

#include <nlohmann/json.hpp>

#include "host/base/csv_cell.h"
#include "host/base/terminal_text.h"

namespace korvel::rating {
namespace {

using host::csvCell;
using host::terminalText;

using Json = nlohmann::ordered_json;

std::string statusText(const RatedFile& file) { return std::string(replay::replayStatusName(file.status)); }

// "complete", "completed-from-stream: added A, B", "header-only: REASON", safe for a terminal.
std::string countsSource(const RatedFile& file) {
    const replay::StatsCompletion& completion = file.completion;
    std::string text(replay::statsSourceName(completion.source));
    if (completion.source == replay::StatsSource::HeaderOnly)
        return text + ": " + terminalText(completion.reason, false);
    if (completion.source == replay::StatsSource::CompletedFromStream) {
        text += completion.allFromStream ? ": every count from the stream" : ": added";
        if (!completion.allFromStream) {
            for (std::size_t i = 0; i < completion.addedPlayers.size(); ++i) {
                text += (i == 0 ? " " : ", ") + terminalText(completion.addedPlayers[i], true);
            }
        }
    }
    return text;
}

// The float's shortest decimal as a double, so the JSON writer prints that same short text.
Json jsonNumber(float value) {
    if (!std::isfinite(value)) return nullptr;
    return std::strtod(shortestFloat(value).c_str(), nullptr);
}

std::string joinedWarnings(const RatedFile& file) {
    std::string text;
    for (const std::string& warning : file.warnings) {
        if (!text.empty()) text += "; ";
        text += warning;
    }
    return text;
}

// The table's columns, right-aligned; each at least as wide as its label and one wider than its widest cell.
struct TableColumn {
    std::string_view label;
    std::size_t width;  // the narrowest the column may be, in characters
};
constexpr std::array<TableColumn, 11> kTableColumns = {{{"team", 4},
                                                        {"G", 4},
                                                        {"A", 4},
                                                        {"S", 4},
                                                        {"SH", 4},
                                                        {"bot", 4},
                                                        {"rating", 8},
                                                        {"offense", 12},
                                                        {"offRating", 12},
                                                        {"defense", 12},
                                                        {"defRating", 12}}};
using TableCells = std::array<std::string, kTableColumns.size()>;

TableCells tableCells(const RatedPlayer& p) {
    TableCells cells{std::to_string(p.stats.team),  std::to_string(p.stats.goals), std::to_string(p.stats.assists),
                     std::to_string(p.stats.saves), std::to_string(p.stats.shots), p.stats.bot ? "yes" : "no"};
    if (p.rated) {
        cells[6] = p.rating;
        cells[7] = shortestFloat(p.model.offense);
        cells[8] = shortestFloat(p.model.offenseRating);
        cells[9] = shortestFloat(p.model.defense);
        cells[10] = shortestFloat(p.model.defenseRating);
    } else {
        std::fill(cells.begin() + 6, cells.end(), "-");
    }
    return cells;
}

void writeTableLine(const TableCells& cells, const std::array<std::size_t, kTableColumns.size()>& widths,
                    std::ostream& out) {
    out << "  ";
    for (std::size_t i = 0; i < cells.size(); ++i) out << std::setw(static_cast<int>(widths[i])) << cells[i];
}

}  // namespace

void writeRateTable(const std::vector<RatedFile>& files, std::ostream& out) {
    for (const RatedFile& file : files) {
        const std::string name = terminalText(file.file, false);
        if (file.status == replay::ReplayStatus::Error) continue;  // reported on stderr
        std::size_t rated = 0;
        for (const RatedPlayer& p : file.players) rated += p.rated ? 1 : 0;
        out << name << ": " << statusText(file);
        if (file.status == replay::ReplayStatus::Ok) {
            out << ", " << file.players.size() << " players, " << rated << " rated";
        }
        out << '\n';
        for (const std::string& warning : file.warnings) out << "  warning: " << warning << '\n';
        // A file rated without a word on its counts' source (no read through the stream) gets no line.
        if (file.completion.source != replay::StatsSource::HeaderOnly || !file.completion.reason.empty()) {
            out << "  counts: " << countsSource(file) << '\n';
        }
        if (file.players.empty()) continue;
        std::vector<TableCells> rows;
        std::array<std::size_t, kTableColumns.size()> widths{};
        TableCells labels;
        for (std::size_t i = 0; i < kTableColumns.size(); ++i) {
            widths[i] = kTableColumns[i].width;
            labels[i] = kTableColumns[i].label;
        }
        for (const RatedPlayer& p : file.players) {
            rows.push_back(tableCells(p));
            for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], rows.back()[i].size() + 1);
        }
        writeTableLine(labels, widths, out);
        out << "  row\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RatedPlayer& p = file.players[i];
            writeTableLine(rows[i], widths, out);
            if (p.rated) {
                out << "  " << terminalText(p.row, true) << '\n';
            } else {
                out << "  " << terminalText(p.stats.name, true) << " (not rated)\n";
            }
        }
    }
}

void writeRateJson(const std::vector<RatedFile>& files, std::ostream& out) {
    Json array = Json::array();
    for (const RatedFile& file : files) {
        Json entry;
        entry["file"] = file.file;
        entry["status"] = statusText(file);
        entry["error"] = file.status == replay::ReplayStatus::Error ? Json(file.error) : Json(nullptr);
        entry["warnings"] = file.warnings;
        entry["source"] = std::string(replay::statsSourceName(file.completion.source));
        entry["added"] = file.completion.addedPlayers;
        entry["sourceNote"] =
            file.completion.source == replay::StatsSource::HeaderOnly ? Json(file.completion.reason) : Json(nullptr);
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
    out << "file,status,error,warnings,name,team,goals,assists,saves,shots,bot,rated,row,rating,offense,"
           "offenseRating,defense,defenseRating\n";
    for (const RatedFile& file : files) {
        const std::string lead = csvCell(file.file) + ',' + statusText(file) + ',' +
                                 csvCell(file.status == replay::ReplayStatus::Error ? file.error : "") + ',' +
                                 csvCell(joinedWarnings(file)) + ',';
        if (file.players.empty()) {
            out << lead << ",,,,,,,,,,,,,\n";
            continue;
        }
        for (const RatedPlayer& p : file.players) {
            out << lead << csvCell(p.stats.name) << ',' << p.stats.team << ',' << p.stats.goals << ','
                << p.stats.assists << ',' << p.stats.saves << ',' << p.stats.shots << ',' << (p.stats.bot ? 1 : 0)
                << ',' << (p.rated ? 1 : 0) << ',';
            if (p.rated) {
                out << csvCell(p.row) << ',' << p.rating << ',' << shortestFloat(p.model.offense) << ','
                    << shortestFloat(p.model.offenseRating) << ',' << shortestFloat(p.model.defense) << ','
                    << shortestFloat(p.model.defenseRating) << '\n';
            } else {
                out << ",,,,,\n";
            }
        }
    }
}

}  // namespace korvel::rating
