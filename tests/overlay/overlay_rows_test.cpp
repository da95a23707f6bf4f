// The overlay's rows: who gets one, in which order, the against-totals, names and rating texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/rating/rating_model.h"
#include "tests/overlay/overlay_frame.h"

namespace {

using namespace korvel::test;
using korvel::host::Player;

std::vector<std::string> rowTexts(const std::vector<Player>& players, Presets presets = {}) {
    std::vector<std::string> texts;
    for (const Row& row : readOverlay(drawOnce({std::move(presets), players})).rows) texts.push_back(row.text);
    return texts;
}

TEST(OverlayRows, NamesOfMoreThanThirteenBytesAreCut) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"TwelveBytes!", "TwelveBytes!"},
        {"ThirteenBytes", "ThirteenBytes"},
        {"FourteenBytes!", "FourteenByte..."},  // one byte longer than the name itself
        {std::string(200, 'x'), "xxxxxxxxxxxx..."},
        {"", ""},
        // The cut counts bytes and may fall inside a multi-byte character.
        {"abcdefghijk\xc3\xa9z", "abcdefghijk\xc3..."},
        {"quote\"back\\", "quote\"back\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name " + korvel::host::quoteDrawText(c.name));
        EXPECT_EQ(rowTexts({player(c.name, 0)}), std::vector<std::string>{c.shown + ": 41.33"});
    }
}

TEST(OverlayRows, RatingTextHasTwoDecimals) {
    struct Case {
        Player rated;
        Player opponent;  // the whole other team
        std::string text;
    };
    const Case cases[] = {
        {player("Kick", 0), player("Off", 1), "Kick: 41.33"},
        {player("Alpha", 0, 2, 1, 3, 4), player("Bravo", 1, 3, 0, 0, 9), "Alpha: 65.17"},
        {player("Max", 1, 8, 8, 1000, 20), player("Zero", 0), "Max: 100.00"},
        {player("Low", 0), player("High", 1, 2000), "Low: 1.79"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto texts = rowTexts({c.rated, c.opponent});
        ASSERT_EQ(texts.size(), 2U);
        EXPECT_EQ(texts[0], c.text);
    }
}

TEST(OverlayRows, OnlyTeamsZeroAndOneAreRatedOrCounted) {
    for (const int team : {2, 7, 254, 255}) {
        SCOPED_TRACE("team " + std::to_string(team));
        // The outsider's goals and shots would change the others' ratings if they were counted.
        const auto texts = rowTexts({player("Alpha", 0), player("Outsider", team, 5, 5, 5, 7), player("Bravo", 1)});
        EXPECT_EQ(texts, (std::vector<std::string>{"Alpha: 41.33", "Bravo: 41.33"}));
    }
}

TEST(OverlayRows, RowsFollowTheArrayWithFullTotalsOfTheOtherTeam) {
    // Teams of unequal size, mixed in the array; totals include players listed after the rated one.
    const std::vector<Player> players{
        player("T1a", 1, 1, 0, 0, 3), player("T0a", 0, 2, 1, 3, 4), player("T1b", 1, 2, 2, 1, 6),
        player("T0b", 0),             player("T0c", 0, 1, 0, 2, 1),
    };
    const float goals[2] = {3, 3};
    const float shots[2] = {5, 9};
    std::vector<std::string> expected;
    for (const Player& p : players) {
        const int other = 1 - p.team;
        const RatingInputs inputs{static_cast<float>(p.goals), static_cast<float>(p.assists),
                                  static_cast<float>(p.saves), static_cast<float>(p.shots),
                                  goals[other],                shots[other]};
        expected.push_back(rowText(p.name, computeRating(inputs).rating));
    }
    EXPECT_EQ(rowTexts(players), expected);
}

TEST(OverlayRows, KickOffRowsAllShowTheSameRating) {
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) players.push_back(player(std::string("P").append(std::to_string(i)), i % 2));
    EXPECT_EQ(rowTexts(players), (std::vector<std::string>{"P0: 41.33", "P1: 41.33", "P2: 41.33", "P3: 41.33",
                                                          "P4: 41.33", "P5: 41.33"}));
}

TEST(OverlayRows, TenRowsAreNeitherClippedNorLimited) {
    std::vector<Player> players;
    for (int i = 0; i < 10; ++i) players.push_back(player(std::string("P").append(std::to_string(i)), i % 2));
    // A box 20 pixels high, its top at 108 on a 1080-high canvas.
    const Overlay overlay = readOverlay(drawOnce({{{"kr_bgY", "10"}, {"kr_bgHeight", "20"}}, players}));
    ASSERT_EQ(overlay.rows.size(), 10U);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(overlay.rows[static_cast<std::size_t>(i)].position, (Point{1685, 108 + 50 + 20 * i}));
    }
    EXPECT_EQ(overlay.rows.back().position.y, 108 + 230);
}

}  // namespace
