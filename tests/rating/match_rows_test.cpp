// A sample match's rows: those on a team at the end are the rows `play FILE.replay` draws at its end, a
// leaver's the row drawn at the last frame they were on a team (`play` of the match cut just after it),
// and the end picture holds the end rows alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/rating/rate_report.h"
#include "host/rating/replay_rater.h"
#include "host/replay/match_file.h"
#include "host/replay/stats_completion.h"
#include "host/scenario/match_scenario.h"
#include "host/scenario/scenario_runner.h"
#include "tests/support/replay_corpus.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

std::filesystem::path corpus() { return corpusFolder(KORVEL_REPLAY_CORPUS); }

// The texts after the title of one frame's calls.
std::vector<std::string> rowsOf(const std::vector<canvas::DrawCall>& calls) {
    std::vector<std::string> rows;
    bool titled = false;
    for (const canvas::DrawCall& call : calls) {
        if (call.kind != canvas::DrawCall::Kind::Text) continue;
        if (titled) rows.push_back(call.text);
        titled = true;
    }
    return rows;
}

// What `play` draws at its end snapshot for this timeline.
std::vector<std::string> playRowsAtEnd(const replay::MatchTimeline& timeline) {
    scenario::RunOptions options;
    options.modulePath = pluginModulePath();
    const scenario::Scenario played = scenario::matchScenario(timeline, "sample");  // the runner keeps a reference
    scenario::ScenarioRunner runner(played, options);
    auto report = runner.run();
    EXPECT_TRUE(report) << (report ? "" : report.error());
    if (!report) return {};
    for (const auto& shot : report->snapshots) {
        if (shot.name == "end") return rowsOf(shot.calls);
    }
    ADD_FAILURE() << "play made no end snapshot";
    return {};
}

// One module load a process: `play`'s runs come first, each loading and unloading it, then the rater.
std::unique_ptr<rating::ReplayRater> startRater() {
    auto started = rating::ReplayRater::start(pluginModulePath());
    EXPECT_TRUE(started) << (started ? "" : started.error());
    return started ? std::move(started.value()) : nullptr;
}

class MatchRows : public ::testing::TestWithParam<std::string> {};

TEST_P(MatchRows, EndRowsArePlaysEndAndALeaversRowIsPlaysOfTheMatchCutWhereTheyLeft) {
    const replay::MatchFile file = replay::readMatchFile(corpus() / GetParam());
    if (!file.header.readable() || !file.stream.complete || file.stream.timeline.frameTimes.empty())
        GTEST_SKIP() << "no stream to draw from";
    const replay::MatchTimeline& timeline = file.stream.timeline;
    const std::vector<std::string> played = playRowsAtEnd(timeline);
    // Each leaver's frame: the match up to the frame they left ends at the last frame they were on a team.
    std::map<std::uint32_t, std::vector<std::string>> playedUntil;
    for (const replay::MatchPerson& person : replay::matchPeople(timeline).people) {
        if (person.atEnd || playedUntil.count(person.leftFrame)) continue;
        replay::MatchTimeline cut = timeline;
        cut.frameTimes.resize(person.leftFrame);
        playedUntil[person.leftFrame] = playRowsAtEnd(cut);
    }

    const auto rater = startRater();
    ASSERT_TRUE(rater);
    const rating::RatedFile rated = rater->rateCompleted(GetParam(), replay::completedFromMatch(file));
    EXPECT_TRUE(rater->stop());
    ASSERT_NE(rated.status, replay::ReplayStatus::Error) << rated.error;
    EXPECT_EQ(rated.ratedFrom, rating::RatedFrom::Stream);
    std::vector<std::string> endRows;
    for (const rating::RatedPlayer& p : rated.players) {
        if (p.atEnd && p.rated) endRows.push_back(p.row);
    }
    EXPECT_EQ(endRows, played);
    EXPECT_EQ(rowsOf(rated.draws), played) << "the end picture shows the end rows, nothing more";

    std::size_t leavers = 0;
    for (const rating::RatedPlayer& p : rated.players) {
        if (p.atEnd) continue;
        SCOPED_TRACE(p.stats.name + " left at " + p.leftAt);
        ASSERT_TRUE(p.rated);
        ++leavers;
        const bool drawnThen = std::any_of(playedUntil.begin(), playedUntil.end(), [&](const auto& until) {
            return std::find(until.second.begin(), until.second.end(), p.row) != until.second.end();
        });
        EXPECT_TRUE(drawnThen) << p.row;
    }
    EXPECT_EQ(leavers > 0, !playedUntil.empty());
}

INSTANTIATE_TEST_SUITE_P(Samples, MatchRows, ::testing::ValuesIn(goodSampleNames(corpus())),
                         [](const auto& info) { return sampleTestName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MatchRows);

class NamedMatch : public ::testing::Test {
protected:
    void SetUp() override {
        rater_ = startRater();
        ASSERT_TRUE(rater_);
    }
    void TearDown() override { EXPECT_TRUE(rater_->stop()); }
    std::unique_ptr<rating::ReplayRater> rater_;
};

// cb_BOTS_JOINING_AND_LEAVING, a 3v3: the end rows as `play` draws them, read off once and worked out
// with `korvel-host model` (e.g. Sciguymjm: model 3 1 0 4 0 2 gives 82.13, the orange team's 0 goals and
// 2 shots at the end; StarFax, who left first: model 0 0 0 0 5 8 gives 5.00, blue's 5 goals and 8 shots
// then). Three StarFax rows are three accounts (three Steam ids in the stream), each left once.
TEST_F(NamedMatch, BotsJoiningAndLeavingHasSixEndRowsAndSevenLeavers) {
    const std::filesystem::path path = corpus() / "cb_BOTS_JOINING_AND_LEAVING.replay";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no sample corpus configured";
    rating::RatedFile rated =
        rater_->rateCompleted("bots.replay", replay::completedFromMatch(replay::readMatchFile(path)));
    ASSERT_EQ(rated.status, replay::ReplayStatus::Ok) << rated.error;
    const struct {
        const char* row;
        const char* leftAt;  // "" at the end
    } expected[] = {
        {"Sciguymjm: 82.13", ""},  {"thebulge: 93.69", ""}, {"Zuko LFT: 88.29", ""},   {"CoMa | Rever...: 2.17", ""},
        {"Joe Dirt: 2.02", ""},    {"Goose: 2.07", ""},     {"StarFax: 5.00", "2:11"}, {"StarFax: 5.00", "2:07"},
        {"StarFax: 5.14", "1:59"}, {"Storm: 5.00", "1:53"}, {"Beast: 5.00", "1:52"},   {"Saltie: 2.44", "0:59"},
        {"Roach: 2.44", "0:58"},
    };
    ASSERT_EQ(rated.players.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].row);
        EXPECT_EQ(rated.players[i].row, expected[i].row);
        EXPECT_EQ(rated.players[i].atEnd, *expected[i].leftAt == '\0');
        EXPECT_EQ(rated.players[i].leftAt, expected[i].leftAt);
    }
    EXPECT_EQ(rowsOf(rated.draws).size(), 6u) << "a 3v3's end picture";

    std::ostringstream table;
    rating::writeRateTable({rated}, table);
    EXPECT_NE(table.str().find("  left at 2:11\n"), std::string::npos) << table.str();
    // At 100 columns the table fits with the model's columns (93) but not with the leavers' notes as well
    // (107): the model's columns give way.
    std::ostringstream narrow;
    rating::writeRateTable({rated}, narrow, 100);
    std::istringstream lines(narrow.str());
    std::size_t leftLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  name", 0) != 0 && line.find(": ") != std::string::npos) continue;  // file, match, counts
        EXPECT_LE(line.size(), 100U) << line;
        leftLines += line.find("  left at ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(leftLines, 7U) << narrow.str();
    std::ostringstream json;
    rating::writeRateJson({rated}, json);
    EXPECT_NE(json.str().find("\"ratedFrom\": \"stream\""), std::string::npos);
    EXPECT_NE(json.str().find("\"leftAt\": \"0:58\""), std::string::npos);
    std::ostringstream csv;
    rating::writeRateCsv({rated}, csv);
    EXPECT_NE(csv.str().find(",Roach,1,0,0,0,0,0,1,Roach: 2.44,2.44,"), std::string::npos) << csv.str();
    EXPECT_NE(csv.str().find(",stream,0,0:58,1\n"), std::string::npos) << csv.str();
}

// Without a stream (--header-only) the ratings are the header's as before, and say so.
TEST_F(NamedMatch, HeaderOnlyKeepsTheHeadersRatingsAndSaysSo) {
    const std::filesystem::path path = corpus() / "cb_BOTS_JOINING_AND_LEAVING.replay";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no sample corpus configured";
    rating::RatedFile rated = rater_->rateCompleted("bots.replay", replay::readCompletedStats(path, {}, false));
    EXPECT_EQ(rated.ratedFrom, rating::RatedFrom::Header);
    ASSERT_EQ(rated.players.size(), 6u);
    EXPECT_EQ(rated.players[0].row, "Sciguymjm: 82.13");
    std::ostringstream table;
    rating::writeRateTable({rated}, table);
    EXPECT_NE(table.str().find("  counts: header-only: the stream was not read (--header-only); ratings from the "
                               "header\n"),
              std::string::npos)
        << table.str();
}

}  // namespace
}  // namespace korvel::test
