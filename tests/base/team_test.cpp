// Test team.h: only teams 0 and 1 play, whatever the integer type the number comes in; their names and results.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "host/base/team.h"

namespace korvel::test {
namespace {

TEST(OnPlayingTeam, OnlyTeamsZeroAndOnePlay) {
    const struct {
        std::int64_t team;
        bool playing;
    } cases[] = {
        {0, true}, {1, true}, {-1, false}, {2, false}, {255, false}, {-256, false}, {256, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        EXPECT_EQ(base::onPlayingTeam(c.team), c.playing);
        EXPECT_EQ(base::onPlayingTeam(static_cast<std::int32_t>(c.team)), c.playing);
    }
    // A byte team number as the game's player array holds it: 255 is "no team", not -1.
    EXPECT_TRUE(base::onPlayingTeam(std::uint8_t{1}));
    EXPECT_FALSE(base::onPlayingTeam(std::uint8_t{255}));
}

TEST(TeamName, TextSaysBlueAndOrange) {
    EXPECT_EQ(base::teamName(0), "blue");
    EXPECT_EQ(base::teamName(1), "orange");
    EXPECT_EQ(base::teamName(-1), "no team");
    EXPECT_EQ(base::teamName(std::uint8_t{255}), "no team");
}

TEST(MatchResult, EachTeamByTheFinalScore) {
    const struct {
        std::int64_t team;
        std::array<std::int32_t, 2> score;  // blue, orange
        const char* result;
    } cases[] = {
        {0, {0, 1}, "loss"}, {1, {0, 1}, "win"},  {0, {3, 2}, "win"}, {1, {3, 2}, "loss"},
        {0, {2, 2}, "draw"}, {1, {0, 0}, "draw"}, {-1, {0, 1}, ""},   {2, {1, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        EXPECT_EQ(base::matchResult(c.team, c.score), c.result);
    }
}

}  // namespace
}  // namespace korvel::test
