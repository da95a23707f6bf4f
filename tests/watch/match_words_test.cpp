// watch words a match as rate does: the one date form and the arena's shown name, in its line, in
// /session.json and on the session page, from the sample matches.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/rating/replay_rater.h"
#include "host/report/match_record.h"
#include "host/watch/live_session.h"
#include "host/watch/match_line.h"
#include "host/watch/watch_pages.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

report::MatchRecord sampleMatch(rating::ReplayRater& rater, const char* name) {
    const auto record = report::rateMatch(rater, sourceDir() / "examples" / "replays" / name);
    EXPECT_TRUE(record) << record.error();
    return record ? *record : report::MatchRecord{};
}

TEST(WatchMatchWords, TheLineTheSessionJsonAndThePageSayTheDateAndArenaAsShown) {
    auto rater = rating::ReplayRater::start(pluginModulePath());
    ASSERT_TRUE(rater) << rater.error();
    // rt_eae3 stores "2016-06-01:09-00" and UtopiaStadium_Dusk_P, 4v4, 0-1 (MANIFEST.tsv, expected.tsv).
    const report::MatchRecord eae3 = sampleMatch(**rater, "rt_eae3.replay");
    const std::string facts = "2016-06-01 09:00, Utopia Coliseum (Dusk), 4v4, score 0-1  ";
    EXPECT_EQ(watch::matchLine(eae3).substr(0, facts.size()), facts);

    // cb_1_EPIC_SAVE stores "2018-09-30 00-40-36" and cs_hw_p, the level the game calls Rivals Arena.
    const report::MatchRecord epic = sampleMatch(**rater, "cb_1_EPIC_SAVE.replay");
    watch::LiveSession session;
    session.add(epic);
    const nlohmann::json state = nlohmann::json::parse(session.sessionJson());
    const nlohmann::json& latest = state.at("latest");
    EXPECT_EQ(latest.at("date"), "2018-09-30 00-40-36");  // as stored, as before
    EXPECT_EQ(latest.at("when"), "2018-09-30 00:40");
    EXPECT_EQ(latest.at("map"), "cs_hw_p");
    EXPECT_EQ(latest.at("arena"), "Rivals Arena");
    EXPECT_EQ(state.at("session").at("startShown"), "2018-09-30 00:40");
    EXPECT_EQ(state.at("session").at("endShown"), "2018-09-30 00:40");

    const std::string page = watch::sessionPage(session.view(), "n");
    EXPECT_NE(page.find("1 match, 2018-09-30 00:40 to 2018-09-30 00:40"), std::string::npos) << page;
    EXPECT_NE(page.find("<li><span class=\"when\">2018-09-30 00:40</span>  <bdi class=\"arena\">Rivals Arena</bdi>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("cs_hw_p"), std::string::npos) << page;
    EXPECT_EQ(page.find("00-40-36"), std::string::npos) << page;
}

}  // namespace
}  // namespace korvel::test
