// Test team.h: only teams 0 and 1 play, whatever the integer type the number comes in.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace korvel::test
