// Counts with their nouns in the right number.
#include <gtest/gtest.h>

#include "host/base/counted.h"

namespace korvel::test {
namespace {

TEST(Counted, NounsTakeTheRightNumber) {
    EXPECT_EQ(base::counted(0, "player"), "0 players");
    EXPECT_EQ(base::counted(1, "player"), "1 player");
    EXPECT_EQ(base::counted(2, "player"), "2 players");
    EXPECT_EQ(base::counted(1, "match", "matches"), "1 match");
    EXPECT_EQ(base::counted(3, "match", "matches"), "3 matches");
}

}  // namespace
}  // namespace korvel::test
