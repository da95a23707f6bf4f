// The replay rater: rows paired with players, files kept apart, files the module never sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/rating/replay_rater.h"
#include "host/replay/replay_reader.h"
#include "tests/support/replay_writer.h"
#include "tests/support/score_lines.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using namespace korvel::rating;

using test::buildReplay;
using test::kFiveScoreLines;
using test::ListWriter;
using test::ReplayLayout;
using test::scoreMatch;

// Every file is read under the name "match.replay", whatever name rateRead is given later, so read
// errors name that file.
replay::ReplayReadResult readMatch(const std::vector<std::uint8_t>& bytes) {
    return replay::readReplayBytes(bytes, "match.replay");
}

// Each test starts its own rater on the plugin module, so no rater state crosses between tests.
class ReplayRaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = ReplayRater::start(test::pluginModulePath());
        ASSERT_TRUE(started) << started.error();
        rater_ = std::move(started.value());
    }
    std::unique_ptr<ReplayRater> rater_;
};

// Players come back in the score lines' order; the second and fourth get no row and are left
// unrated.
TEST_F(ReplayRaterTest, RowsArePairedWithThePlayersOfTeamsZeroAndOne) {
    const RatedFile rated = rater_->rateRead("match.replay", readMatch(scoreMatch(kFiveScoreLines)));
    ASSERT_EQ(rated.status, replay::ReplayStatus::Ok) << rated.error;
    EXPECT_TRUE(rated.warnings.empty()) << rated.warnings.front();
    ASSERT_EQ(rated.players.size(), kFiveScoreLines.size());

    // Team totals the overlay uses as the other side's goals and shots: blue 2 and 4, orange 1 and 3. The
    // values were worked out once apart from this code, step by step in numpy.float32 following the model.
    const struct {
        bool rated;
        std::string row;
        // Expected model outputs, compared exactly as floats; the long name's row is cut to twelve
        // characters and "...".
        float offense, offenseRating, defense, defenseRating;
    } expected[] = {
        {true, "Alpha: 71.67", 2.5149217F, 69.591705F, 2.4522357F, 73.7413F},
        {false, "", 0, 0, 0, 0},
        {true, "AVeryLongPla...: 45.85", 0.75113183F, 11.262628F, 2.6410758F, 80.42749F},
        {false, "", 0, 0, 0, 0},
        {true, "Bravo: 29.84", 1.0635488F, 17.48099F, 1.7839332F, 42.199234F},
    };
    for (std::size_t i = 0; i < kFiveScoreLines.size(); ++i) {
        SCOPED_TRACE(kFiveScoreLines[i].name);
        const RatedPlayer& p = rated.players[i];
        EXPECT_EQ(p.stats.name, kFiveScoreLines[i].name);
        EXPECT_EQ(p.stats.team, kFiveScoreLines[i].team);
        ASSERT_EQ(p.rated, expected[i].rated);
        EXPECT_EQ(p.row, expected[i].row);
        if (!p.rated) continue;
        // The rating is the row's last five characters, e.g. "71.67" from "Alpha: 71.67".
        EXPECT_EQ(p.rating, expected[i].row.substr(expected[i].row.size() - 5));
        EXPECT_EQ(p.model.offense, expected[i].offense);
        EXPECT_EQ(p.model.offenseRating, expected[i].offenseRating);
        EXPECT_EQ(p.model.defense, expected[i].defense);
        EXPECT_EQ(p.model.defenseRating, expected[i].defenseRating);
    }
}

// Rating a different file between two ratings of the same bytes under the same name must not
// change the second result, in texts or in the whole draw log.
TEST_F(ReplayRaterTest, FilesDoNotSeeEachOther) {
    const std::vector<std::uint8_t> first = scoreMatch(kFiveScoreLines);
    const std::vector<std::uint8_t> second = scoreMatch({{"Solo", 0, 1, 0, 0, 1}});
    const RatedFile a = rater_->rateRead("a.replay", readMatch(first));
    const RatedFile b = rater_->rateRead("b.replay", readMatch(second));
    const RatedFile again = rater_->rateRead("a.replay", readMatch(first));

    auto texts = [](const RatedFile& file) {
        std::vector<std::string> all;
        for (const auto& call : file.draws) {
            if (call.kind == canvas::DrawCall::Kind::Text) all.push_back(call.text);
        }
        return all;
    };
    // The file's three rated players give three rows after the title; the one-player file gives
    // the title and a row starting "Solo: ".
    EXPECT_EQ(texts(a).size(), 4u);  // the title and three rows
    ASSERT_EQ(texts(b).size(), 2u);
    EXPECT_EQ(texts(b)[1].rfind("Solo: ", 0), 0u);
    EXPECT_EQ(texts(again), texts(a));
    EXPECT_EQ(canvas::formatDrawLog(again.draws), canvas::formatDrawLog(a.draws));
}

TEST_F(ReplayRaterTest, FilesWithoutStatsOrUnreadableDoNotRunThePlugin) {
    ReplayLayout noStats;
    // Properties holding only a team size make a file with no stats to rate, reported as NoStats
    // with nothing drawn.
    noStats.properties = ListWriter().intProp("TeamSize", 1).bytes();
    const RatedFile none = rater_->rateRead("none.replay", readMatch(buildReplay(noStats)));
    EXPECT_EQ(none.status, replay::ReplayStatus::NoStats);
    EXPECT_TRUE(none.draws.empty());

    // Three bytes are too short for the 4-byte header size, so reading fails and the error is
    // passed on unchanged; its name is readMatch's "match.replay", not "broken.replay".
    const RatedFile broken = rater_->rateRead("broken.replay", readMatch({1, 2, 3}));
    EXPECT_EQ(broken.status, replay::ReplayStatus::Error);
    EXPECT_EQ(broken.error, "match.replay: not a saved match (header size: need 4 bytes at offset 0, have 3)");
    EXPECT_TRUE(broken.draws.empty());
}

}  // namespace
}  // namespace korvel::test
