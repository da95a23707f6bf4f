// rate's table and CSV over hand-made results: columns that hold their widest cell, cells that never run.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "host/rating/rate_report.h"

namespace korvel::test {
namespace {

using namespace korvel::rating;

// Builds an ok "m.replay" with one unrated team-0 player per pair, each with 3 assists, so the
// model's cells print "-" and the summary says 0 rated.
RatedFile fileWith(std::vector<std::pair<std::string, int>> namesAndGoals) {
    RatedFile file;
    file.file = "m.replay";
    file.status = replay::ReplayStatus::Ok;
    for (const auto& [name, goals] : namesAndGoals) {
        RatedPlayer& player = file.players.emplace_back();
        player.stats.name = name;
        player.stats.team = 0;
        player.stats.goals = goals;
        player.stats.assists = 3;
    }
    return file;
}

// Each count column is as wide as its widest cell, with one space before it: 16777217 has 8
// digits, so G widens from 3 to 8 and its label stays right-aligned, giving "team" then eight
// spaces then "G".
TEST(RateReport, TableColumnsAreAsWideAsTheirWidestCell) {
    const struct {
        const char* fault;
        int goals;
        std::string header;
        std::string row;
    } cases[] = {
        {"small counts keep the usual widths", 2,
         "  name team   G   A   S  SH bot rating  offense offRating  defense defRating",
         "  Ava  blue   2   3   0   0  no      -        -         -        -         -"},
        {"a count of 2^24 + 1 does not run into its neighbours", 16777217,
         "  name team        G   A   S  SH bot rating  offense offRating  defense defRating",
         "  Ava  blue 16777217   3   0   0  no      -        -         -        -         -"},
    };
    // With no date, map or team size the match line holds the score alone, 0-0 for a default file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::ostringstream out;
        writeRateTable({fileWith({{"Ava", c.goals}})}, out);
        EXPECT_EQ(out.str(), "m.replay: ok, 1 player, 0 rated\n  match: score 0-0\n" + c.header + "\n" + c.row + "\n");
    }
}

// The table's columns take 72 characters with the indent, 34 without the model's four; the longest name here is 16.
TEST(RateReport, TheModelsColumnsGoBeforeNamesAreCut) {
    // The header's labels after the name are 69 characters, so the whole table is 2 + 16 + 1 + 69
    // = 88 wide; the count labels alone are 31, making 34 with the indent and separator.
    const RatedFile file = fileWith({{"Philipbollhoefer", 1}, {"Bo", 0}});
    const std::string allLabels = "team   G   A   S  SH bot rating  offense offRating  defense defRating";
    const std::string allCells = "blue   1   3   0   0  no      -        -         -        -         -";
    const std::string countLabels = "team   G   A   S  SH bot rating";
    const std::string countCells = "blue   1   3   0   0  no      -";
    const struct {
        const char* fault;
        std::optional<std::size_t> columns;
        std::string header;
        std::string firstRow;
    } cases[] = {
        {"no terminal: every column, the whole name", std::nullopt, "  name             " + allLabels,
         "  Philipbollhoefer " + allCells},
        {"88 columns hold it all", 88, "  name             " + allLabels, "  Philipbollhoefer " + allCells},
        {"87 columns: the model's columns go, the name stays whole", 87, "  name             " + countLabels,
         "  Philipbollhoefer " + countCells},
        {"80 columns: the same", 80, "  name             " + countLabels, "  Philipbollhoefer " + countCells},
        {"40 columns: the name is cut to 6 as well", 40, "  name   " + countLabels, "  Phili\u2026 " + countCells},
        {"too narrow for any: the name keeps its label's width", 20, "  name " + countLabels,
         "  Phi\u2026 " + countCells},
    };
    // Only the header and first row are checked, found as whole lines anywhere in the output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::ostringstream out;
        // At 40 columns, 40 - 34 leaves 6 for the name: five letters and an ellipsis. At 20 even
        // 34 does not fit, so the name stays as wide as its 4-character label: "Phi" and an
        // ellipsis.
        writeRateTable({file}, out, c.columns);
        EXPECT_NE(out.str().find("\n" + c.header + "\n" + c.firstRow + "\n"), std::string::npos) << out.str();
    }
}

// Dates appear in either the dashed-time form or the older colon form and are shown to the minute;
// a known map shows its arena name whatever its case, and an unknown one is printed as stored,
// with control bytes written as escapes.
TEST(RateReport, EachFileHasALineForItsMatch) {
    const struct {
        const char* fault;
        std::string date;
        std::string map;
        std::optional<std::int32_t> teamSize;
        std::string line;
    } cases[] = {
        {"a known arena by its name, the time without seconds", "2016-05-23 17-44-10", "Stadium_P", 1,
         "  match: 2016-05-23 17:44, DFH Stadium, 1v1, score 2-1"},
        {"the older date form; an arena's case does not matter", "2015-10-09:21-20", "eurostadium_night_p", 3,
         "  match: 2015-10-09 21:20, Mannfield (Night), 3v3, score 2-1"},
        {"an unknown arena as stored, escaped; no team size", "", "Moon_\x1b_P", std::nullopt,
         "  match: Moon_\\x1b_P, score 2-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        RatedFile file = fileWith({{"Ava", 1}});
        file.match.date = c.date;
        file.match.mapName = c.map;
        file.match.teamSize = c.teamSize;
        // Blue's score, team0Score, is printed first, so each case ends with "score 2-1".
        file.match.team0Score = 2;
        file.match.team1Score = 1;
        std::ostringstream out;
        writeRateTable({file}, out);
        EXPECT_NE(out.str().find("\n" + c.line + "\n"), std::string::npos) << out.str();
    }
}

// A text cell starting with =, @ or - gets a leading apostrophe. A cell that also holds quotes or
// commas is then wrapped in double quotes, with inner quotes doubled and the apostrophe inside
// them.
TEST(RateReport, CsvTextCellsNeverStartAFormula) {
    // 30 columns: a player who was not rated has six empty cells before the match's; 0-0 is a draw; then
    // where the ratings come from, on a team at the end, when they left (empty) and their stints.
    std::ostringstream out;
    // Each row ends "header,1,,1": ratings from the header by default, on a team at the end, no
    // leaving time, one stint.
    writeRateCsv({fileWith({{"=HYPERLINK(\"http://x\",\"y\")", 1}, {"@SUM(1+1)", 2}, {"-Bo", 3}})}, out);
    EXPECT_EQ(
        out.str(),
        "file,status,error,warnings,name,team,goals,assists,saves,shots,bot,rated,row,rating,offense,"
        "offenseRating,defense,defenseRating,date,shownDate,map,arena,teamSize,blueScore,orangeScore,result,"
        "ratedFrom,atEnd,leftAt,stints\n"
        "m.replay,ok,,,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",0,1,3,0,0,0,0,,,,,,,,,,,,0,0,draw,header,1,,1\n"
        "m.replay,ok,,,'@SUM(1+1),0,2,3,0,0,0,0,,,,,,,,,,,,0,0,draw,header,1,,1\n"
        "m.replay,ok,,,'-Bo,0,3,3,0,0,0,0,,,,,,,,,,,,0,0,draw,header,1,,1\n");
}

}  // namespace
}  // namespace korvel::test
