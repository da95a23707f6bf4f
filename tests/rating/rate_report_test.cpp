// rate's table and CSV over hand-made results: columns that hold their widest cell, cells that never run.
#include <gtest/gtest.h>

#include <sstream>

#include "host/rating/rate_report.h"

namespace korvel::rating {
namespace {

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

TEST(RateReport, TableColumnsAreAsWideAsTheirWidestCell) {
    const struct {
        const char* fault;
        int goals;
        std::string header;
        std::string row;
    } cases[] = {
        {"small counts keep the usual widths", 2,
         "  team   G   A   S  SH bot  rating     offense   offRating     defense   defRating  row",
         "     0   2   3   0   0  no       -           -           -           -           -  \"Ava\" (not rated)"},
        {"a count of 2^24 + 1 does not run into its neighbours", 16777217,
         "  team        G   A   S  SH bot  rating     offense   offRating     defense   defRating  row",
         "     0 16777217   3   0   0  no       -           -           -           -           -  \"Ava\" (not "
         "rated)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::ostringstream out;
        writeRateTable({fileWith({{"Ava", c.goals}})}, out);
        EXPECT_EQ(out.str(), "m.replay: ok, 1 players, 0 rated\n" + c.header + "\n" + c.row + "\n");
    }
}

TEST(RateReport, CsvTextCellsNeverStartAFormula) {
    // 18 columns: a player who was not rated ends in six empty cells.
    std::ostringstream out;
    writeRateCsv({fileWith({{"=HYPERLINK(\"http://x\",\"y\")", 1}, {"@SUM(1+1)", 2}, {"-Bo", 3}})}, out);
    EXPECT_EQ(out.str(),
              "file,status,error,warnings,name,team,goals,assists,saves,shots,bot,rated,row,rating,offense,"
              "offenseRating,defense,defenseRating\n"
              "m.replay,ok,,,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",0,1,3,0,0,0,0,,,,,,\n"
              "m.replay,ok,,,'@SUM(1+1),0,2,3,0,0,0,0,,,,,,\n"
              "m.replay,ok,,,'-Bo,0,3,3,0,0,0,0,,,,,,\n");
}

}  // namespace
}  // namespace korvel::rating
