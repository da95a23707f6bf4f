// The words for a player's changed counts: only those that changed, in one fixed order.
#include <gtest/gtest.h>

#include "host/base/count_changes.h"

namespace korvel::test {
namespace {

TEST(CountChanges, OnlyTheCountsThatChangedAreSaidInOrder) {
    const struct {
        base::PlayerCounts before, after;
        std::string words;
    } cases[] = {
        {{}, {}, ""},
        {{1, 0, 0, 1, 100}, {2, 0, 0, 2, 200}, ": goals 2, shots 2, points 200"},
        {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, ": assists 1"},
        {{0, 0, 3, 0, 0}, {0, 0, 2, 0, 0}, ": saves 2"},
        {{0, 0, 0, 0, 10}, {-1, 0, 0, 0, 10}, ": goals -1"},
    };
    for (const auto& c : cases) {
        std::string line = "Ann";
        base::appendChangedCounts(line, c.before, c.after);
        EXPECT_EQ(line, "Ann" + c.words);
    }
}

}  // namespace
}  // namespace korvel::test
