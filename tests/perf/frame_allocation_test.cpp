// Heap allocations per overlay frame: none beyond the texts the SDK's by-value signatures force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/canvas/null_canvas.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/plugin_harness.h"

namespace korvel::test {
namespace {

using canvas::DrawCall;
using core::Player;

const std::size_t kSmallString = std::string().capacity();

struct FrameCount {
    std::int64_t allocations = 0;
    std::int64_t held = 0;  // still allocated when the frame is over
};

class FrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!allocationCountingAvailable()) GTEST_SKIP() << "operator new cannot be counted in this build";
        harness_ = std::make_unique<PluginHarness>(std::vector<std::pair<std::string, std::string>>{}, false);
        harness_->fire("scoreboard-opened");
        ASSERT_EQ(harness_->drawables(), 1U);
    }

    FrameCount countFrame() {
        const AllocationCounter counter;
        harness_->session().drawFrame(canvas_);
        return FrameCount{counter.allocations(), counter.held()};
    }

    // What the SDK forces per frame: ToString's copy of each rated name past the small-string
    // buffer, and each row text past it (DrawString takes the text by value).
    std::int64_t forcedAllocations(const std::vector<Player>& players) {
        std::int64_t forced = 0;
        for (const auto& player : players) {
            if (player.team <= 1 && player.name.size() > kSmallString) ++forced;
        }
        const std::vector<DrawCall> calls = harness_->frame();
        int texts = 0;
        for (const auto& call : calls) {
            if (call.kind != DrawCall::Kind::Text || texts++ == 0) continue;  // the title is a literal
            if (call.text.size() > kSmallString) ++forced;
        }
        return forced;
    }

    std::unique_ptr<PluginHarness> harness_;
    canvas::NullCanvas canvas_{Vector2{1920, 1080}};
};

std::vector<Player> shortNames() {
    return {{"Al", 0, 1, 0, 2, 3}, {"Bo", 1, 0, 1, 0, 1}, {"Cy", 0, 0, 0, 1, 4}, {"Di", 1, 2, 2, 0, 5}};
}

// Names across the small-string boundary and the 13-byte cut, and a spectator with a long name.
std::vector<Player> mixedNames() {
    return {{"Alpha", 0, 1, 0, 2, 3},
            {"ThirteenBytes", 1, 0, 1, 0, 1},
            {"FourteenBytes!", 0, 0, 0, 1, 4},
            {"FifteenBytes!!!", 1, 2, 2, 0, 5},
            {"SixteenBytes!!!!", 0, 3, 1, 2, 6},
            {"A name of twenty byt", 1, 0, 0, 0, 0},
            {"Spectator with a long name", 2, 0, 0, 0, 0},
            {"", 0, 0, 0, 0, 0}};
}

TEST_F(FrameAllocationTest, CounterSeesTheModulesAndTheSdksAllocations) {
    harness_->setOnline(true);
    harness_->setPlayers(shortNames());
    // Only the module's lists grow in a first frame with short names: nothing on the host side allocates.
    const FrameCount first = countFrame();
    EXPECT_GT(first.allocations, 0);
    EXPECT_GT(first.held, 0);
    // ToString in the SDK library copies a long name.
    harness_->setPlayers({{"A rather long player name", 0, 0, 0, 0, 0}});
    countFrame();
    EXPECT_GE(countFrame().allocations, 1);
}

TEST_F(FrameAllocationTest, NoneOutsideAnOnlineGame) {
    harness_->setPlayers(mixedNames());
    harness_->setOnline(false);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const FrameCount count = countFrame();
        EXPECT_EQ(count.allocations, 0);
        EXPECT_EQ(count.held, 0);
    }
    EXPECT_EQ(canvas_.calls(), 0U);
}

TEST_F(FrameAllocationTest, SteadyFramesAllocateOnlyWhatTheSdkForces) {
    struct Case {
        const char* name;
        std::vector<Player> players;
    };
    const std::vector<Case> cases{
        {"no players", {}},
        {"short names", shortNames()},
        {"mixed names", mixedNames()},
    };
    harness_->setOnline(true);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        harness_->setPlayers(entry.players);
        const std::int64_t forced = forcedAllocations(entry.players);
        countFrame();  // lets the module's storage grow to this array
        for (int frame = 0; frame < 20; ++frame) {
            SCOPED_TRACE(frame);
            const FrameCount count = countFrame();
            EXPECT_EQ(count.allocations, forced);
            EXPECT_EQ(count.held, 0);
        }
    }
}

TEST_F(FrameAllocationTest, StorageOutlivesSmallerArrays) {
    harness_->setOnline(true);
    harness_->setPlayers(mixedNames());
    countFrame();
    const std::int64_t forcedFull = forcedAllocations(mixedNames());
    // Shrinking the array and growing it back needs no new storage in the module.
    harness_->setPlayers(shortNames());
    EXPECT_EQ(countFrame().allocations, 0);
    harness_->setPlayers({});
    EXPECT_EQ(countFrame().allocations, 0);
    harness_->setPlayers(mixedNames());
    const FrameCount back = countFrame();
    EXPECT_EQ(back.allocations, forcedFull);
    EXPECT_EQ(back.held, 0);
}

}  // namespace
}  // namespace korvel::test
