// Report formats for rated matches; numbers print as their shortest round-trip text.
#include "host/rating/rate_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/base/counted.h"
#include "host/base/csv_cell.h"
#include "host/base/float_text.h"
#include "host/base/team.h"
#include "host/base/terminal_text.h"
#include "host/base/terminal_width.h"
#include "host/rating/map_name.h"
#include "host/rating/match_facts.h"
#include "host/replay/match_date.h"

namespace korvel::rating {
namespace {

using base::csvCell;
using base::shortestFloat;
using base::terminalText;

using Json = nlohmann::ordered_json;

std::string statusText(const RatedFile& file) { return std::string(replay::replayStatusName(file.status)); }

std::string_view ratedFromName(RatedFrom from) { return from == RatedFrom::Stream ? "stream" : "header"; }

// Where counts and ratings come from, safe for a terminal: the stream's rows, or the header's statistics
// ("header-only: REASON; ..."), or for a file rated by hand "complete", "completed-from-stream: added A, B".
std::string countsSource(const RatedFile& file) {
    const replay::StatsCompletion& completion = file.completion;
    if (file.ratedFrom == RatedFrom::Stream) {
        return "from the stream; ratings as drawn at the end, or when a player left";
    }
    std::string text(replay::statsSourceName(completion.source));
    if (completion.source == replay::StatsSource::HeaderOnly)
        return text + ": " + terminalText(completion.reason, false) + "; ratings from the header";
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

std::array<std::int32_t, 2> scoreOf(const replay::MatchStats& match) { return {match.team0Score, match.team1Score}; }

// The header's facts; all null for a file that could not be read.
void addMatchFacts(const RatedFile& file, Json& entry) {
    const bool read = file.status != replay::ReplayStatus::Error;
    const replay::MatchStats& match = file.match;
    const auto text = [read](const std::string& value, const std::string& shown) {
        return read && !value.empty() ? Json(shown) : Json(nullptr);
    };
    entry["date"] = text(match.date, match.date);
    entry["shownDate"] = text(match.date, replay::shownDate(match.date));
    entry["map"] = text(match.mapName, match.mapName);
    entry["arena"] = text(match.mapName, readableMapName(match.mapName));
    entry["teamSize"] = read && match.teamSize ? Json(*match.teamSize) : Json(nullptr);
    entry["score"] = read ? Json(scoreOf(match)) : Json(nullptr);
}

// "win", "loss", "draw"; nothing off the playing teams.
std::string_view resultOf(const RatedFile& file, const RatedPlayer& p) {
    return base::matchResult(p.stats.team, scoreOf(file.match));
}

// The match columns of the CSV, after the player's: date, shownDate, map, arena, teamSize, blueScore,
// orangeScore (empty for a file that could not be read).
std::string csvMatchCells(const RatedFile& file) {
    if (file.status == replay::ReplayStatus::Error) return ",,,,,,";
    const replay::MatchStats& match = file.match;
    return csvCell(match.date) + ',' + csvCell(match.date.empty() ? "" : replay::shownDate(match.date)) + ',' +
           csvCell(match.mapName) + ',' + csvCell(match.mapName.empty() ? "" : readableMapName(match.mapName)) + ',' +
           (match.teamSize ? std::to_string(*match.teamSize) : "") + ',' + std::to_string(match.team0Score) + ',' +
           std::to_string(match.team1Score);
}

std::string joinedWarnings(const RatedFile& file) {
    std::string text;
    for (const std::string& warning : file.warnings) {
        if (!text.empty()) text += "; ";
        text += warning;
    }
    return text;
}

// The table's number columns, right-aligned after the name; each at least as wide as its label and
// one wider than its widest cell.
struct TableColumn {
    std::string_view label;
    std::size_t width;  // the narrowest the column may be, in characters
};
constexpr std::array<TableColumn, 11> kTableColumns = {{{"team", 5},
                                                        {"G", 4},
                                                        {"A", 4},
                                                        {"S", 4},
                                                        {"SH", 4},
                                                        {"bot", 4},
                                                        {"rating", 7},
                                                        {"offense", 9},
                                                        {"offRating", 10},
                                                        {"defense", 9},
                                                        {"defRating", 10}}};
constexpr std::size_t kFirstModelColumn = 7;  // offense, offRating, defense, defRating: the model's parts
using TableCells = std::array<std::string, kTableColumns.size()>;
using ColumnWidths = std::array<std::size_t, kTableColumns.size()>;
constexpr std::string_view kNameLabel = "name";
constexpr std::size_t kIndent = 2;

// Three decimals: the table is read by eye; --json and --csv keep every digit.
std::string threeDecimals(float value) {
    std::array<char, 32> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.3f", static_cast<double>(value));
    return length > 0 ? std::string(text.data(), std::min<std::size_t>(length, text.size() - 1)) : "?";
}

TableCells tableCells(const RatedPlayer& p) {
    TableCells cells{std::string(base::teamName(p.stats.team)),
                     std::to_string(p.stats.goals),
                     std::to_string(p.stats.assists),
                     std::to_string(p.stats.saves),
                     std::to_string(p.stats.shots),
                     p.stats.bot ? "yes" : "no"};
    if (p.rated) {
        cells[6] = p.rating;
        cells[7] = threeDecimals(p.model.offense);
        cells[8] = threeDecimals(p.model.offenseRating);
        cells[9] = threeDecimals(p.model.defense);
        cells[10] = threeDecimals(p.model.defenseRating);
    } else {
        // assign, not std::fill with a literal: GCC 12 at -O3 warns falsely about the copy's size.
        for (std::size_t i = 6; i < cells.size(); ++i) cells[i].assign(1, '-');
    }
    return cells;
}

// "left at 2:11" after the columns of a player who left before the end.
std::string leftNote(const RatedPlayer& p) { return p.atEnd ? std::string() : "left at " + p.leftAt; }

void writeTableLine(const std::string& name, std::size_t nameWidth, const TableCells& cells, const ColumnWidths& widths,
                    const std::string& note, std::ostream& out) {
    out << std::string(kIndent, ' ') << name << std::string(nameWidth - base::displayColumns(name), ' ');
    for (std::size_t i = 0; i < cells.size(); ++i) out << std::setw(static_cast<int>(widths[i])) << cells[i];
    if (!note.empty()) out << "  " << note;
    out << '\n';
}

// "  match: 2016-05-23 17:44, DFH Stadium, 1v1, score 1-0", the facts the header holds.
std::string matchLine(const replay::MatchStats& match) {
    return "  match: " +
           terminalText(matchFactsText({match.date, match.mapName, match.teamSize, scoreOf(match)}), false) + '\n';
}

void writePlayerTable(const RatedFile& file, std::optional<std::size_t> columns, std::ostream& out) {
    std::vector<TableCells> rows;
    std::vector<std::string> names;
    ColumnWidths widths{};
    TableCells labels;
    for (std::size_t i = 0; i < kTableColumns.size(); ++i) {
        widths[i] = kTableColumns[i].width;
        labels[i] = kTableColumns[i].label;
    }
    std::size_t nameWidth = kNameLabel.size();
    std::size_t noteWidth = 0;  // "  left at 2:11" after the columns
    for (const RatedPlayer& p : file.players) {
        if (!p.atEnd) noteWidth = std::max(noteWidth, 2 + leftNote(p).size());
        rows.push_back(tableCells(p));
        for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], rows.back()[i].size() + 1);
        names.push_back(terminalText(p.stats.name, false));
        nameWidth = std::max(nameWidth, base::displayColumns(names.back()));
    }
    // On a narrow terminal the model's columns go first (--json and --csv keep them): a column of no
    // width and empty cells prints nothing. Then the name column gives way, down to its label's width.
    const auto numbersWidth = [&widths, noteWidth] {
        std::size_t width = kIndent + noteWidth;
        for (std::size_t column : widths) width += column;
        return width;
    };
    if (columns && numbersWidth() + nameWidth > *columns) {
        for (std::size_t i = kFirstModelColumn; i < widths.size(); ++i) {
            widths[i] = 0;
            labels[i].clear();
            for (TableCells& row : rows) row[i].clear();
        }
    }
    if (columns) {
        const std::size_t rest = numbersWidth();
        const std::size_t room = *columns > rest ? *columns - rest : 0;
        nameWidth = std::max(kNameLabel.size(), std::min(nameWidth, room));
    }
    writeTableLine(std::string(kNameLabel), nameWidth, labels, widths, {}, out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        writeTableLine(base::cutToColumns(names[i], nameWidth), nameWidth, rows[i], widths, leftNote(file.players[i]),
                       out);
    }
}

}  // namespace

void writeRateTable(const std::vector<RatedFile>& files, std::ostream& out, std::optional<std::size_t> columns) {
    for (const RatedFile& file : files) {
        const std::string name = terminalText(file.file, false);
        if (file.status == replay::ReplayStatus::Error) continue;  // reported on stderr
        std::size_t rated = 0;
        for (const RatedPlayer& p : file.players) rated += p.rated ? 1 : 0;
        out << name << ": " << statusText(file);
        if (file.status == replay::ReplayStatus::Ok) {
            out << ", " << base::counted(file.players.size(), "player") << ", " << rated << " rated";
        }
        out << '\n' << matchLine(file.match);
        for (const std::string& warning : file.warnings) out << "  warning: " << warning << '\n';
        // A file rated without a word on its counts' source (no read through the stream) gets no line.
        if (file.completion.source != replay::StatsSource::HeaderOnly || !file.completion.reason.empty()) {
            out << "  counts: " << countsSource(file) << '\n';
        }
        if (!file.players.empty()) writePlayerTable(file, columns, out);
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
        addMatchFacts(file, entry);
        entry["ratedFrom"] = ratedFromName(file.ratedFrom);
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
            player["rating"] = p.rated ? jsonNumber(p.model.rating) : Json(nullptr);
            player["ratingText"] = p.rated ? Json(p.rating) : Json(nullptr);
            player["offense"] = p.rated ? jsonNumber(p.model.offense) : Json(nullptr);
            player["offenseRating"] = p.rated ? jsonNumber(p.model.offenseRating) : Json(nullptr);
            player["defense"] = p.rated ? jsonNumber(p.model.defense) : Json(nullptr);
            player["defenseRating"] = p.rated ? jsonNumber(p.model.defenseRating) : Json(nullptr);
            player["atEnd"] = p.atEnd;
            player["leftAt"] = p.atEnd ? Json(nullptr) : Json(p.leftAt);
            player["stints"] = p.stints;
            const std::string_view result = resultOf(file, p);
            player["result"] = result.empty() ? Json(nullptr) : Json(std::string(result));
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
           "offenseRating,defense,defenseRating,date,shownDate,map,arena,teamSize,blueScore,orangeScore,result,"
           "ratedFrom,atEnd,leftAt,stints\n";
    for (const RatedFile& file : files) {
        const std::string lead = csvCell(file.file) + ',' + statusText(file) + ',' +
                                 csvCell(file.status == replay::ReplayStatus::Error ? file.error : "") + ',' +
                                 csvCell(joinedWarnings(file)) + ',';
        const std::string match = csvMatchCells(file);
        if (file.players.empty()) {
            out << lead << ",,,,,,,,,,,,,," << match << ",," << ratedFromName(file.ratedFrom) << ",,,\n";
            continue;
        }
        for (const RatedPlayer& p : file.players) {
            out << lead << csvCell(p.stats.name) << ',' << p.stats.team << ',' << p.stats.goals << ','
                << p.stats.assists << ',' << p.stats.saves << ',' << p.stats.shots << ',' << (p.stats.bot ? 1 : 0)
                << ',' << (p.rated ? 1 : 0) << ',';
            if (p.rated) {
                out << csvCell(p.row) << ',' << p.rating << ',' << shortestFloat(p.model.offense) << ','
                    << shortestFloat(p.model.offenseRating) << ',' << shortestFloat(p.model.defense) << ','
                    << shortestFloat(p.model.defenseRating);
            } else {
                out << ",,,,,";
            }
            out << ',' << match << ',' << resultOf(file, p) << ',' << ratedFromName(file.ratedFrom) << ','
                << (p.atEnd ? 1 : 0) << ',' << csvCell(p.leftAt) << ',' << p.stints << '\n';
        }
    }
}

}  // namespace korvel::rating
