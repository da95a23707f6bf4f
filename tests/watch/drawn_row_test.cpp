// watch shows the rows the module drew, never rows rebuilt from the plugin's rules: a module drawing rows
// of a shape of its own sees that shape in the events, /session.json and the line watch prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/rating/replay_rater.h"
#include "host/report/match_record.h"
#include "host/watch/live_session.h"
#include "host/watch/match_line.h"
#include "tests/support/score_lines.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

TEST(WatchDrawnRows, TheRowsShownAreTheRowsTheModuleDrew) {
    ScratchFolder scratch("drawn-rows");
    const auto file = scratch.write("m.replay", scoreMatch(kFiveScoreLines));
    auto rater = rating::ReplayRater::start(binDir() / "fixtures" / (std::string("OwnRowsPlugin") + moduleSuffix()));
    ASSERT_TRUE(rater) << rater.error();
    const auto record = report::rateMatch(**rater, file, nullptr, true);
    ASSERT_TRUE(record) << record.error();

    // What tests/fixtures/own_rows_plugin.cpp draws for the three players of teams 0 and 1.
    const std::vector<std::string> drawn{"#1 Alpha (blue): 12.34", "#2 AVeryLongPlayerName (orange): 12.34",
                                         "#3 Bravo (orange): 12.34"};
    const auto rowsOf = [](const nlohmann::json& match) {
        std::vector<std::string> rows;
        for (const auto& player : match.at("players"))
            if (!player.at("row").is_null()) rows.push_back(player.at("row"));
        return rows;
    };
    EXPECT_EQ(rowsOf(nlohmann::json::parse(watch::matchJson(*record))), drawn);
    watch::LiveSession session;
    session.add(*record);
    EXPECT_EQ(rowsOf(nlohmann::json::parse(session.sessionJson()).at("latest")), drawn);
    EXPECT_NE(watch::matchLine(*record).find(drawn[0] + " | " + drawn[1] + " | " + drawn[2]), std::string::npos)
        << watch::matchLine(*record);
}

}  // namespace
}  // namespace korvel::test
