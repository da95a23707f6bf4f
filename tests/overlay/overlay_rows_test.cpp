// The overlay's rows: who gets one, in which order, the against-totals, names and rating texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/overlay/overlay_frame.h"

namespace {

using namespace korvel::test;
using korvel::core::Player;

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
        SCOPED_TRACE("name " + korvel::base::quoteDrawText(c.name));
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
        // Rows that tell apart variants of the model the rows above cannot (assists times 0.8/0.79 in one
        // multiply; the mean of the unrounded curve values). Worked out once step by step in numpy.float32.
        {player("Assists", 0, 0, 3), player("None", 1), "Assists: 81.73"},
        {player("Scorer", 0, 1), player("None", 1), "Scorer: 44.40"},
        // Rated exactly 66.625, a tie at the third decimal: the text keeps 66.62.
        {player("Keeper", 0, 0, 3, 1, 0), player("Striker", 1, 1, 0, 0, 24), "Keeper: 66.62"},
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
        player("T1a", 1, 1, 0, 0, 3), player("T0a", 0, 2, 1, 3, 4), player("T1b", 1, 2, 2, 1, 6), player("T0b", 0),
        player("T0c", 0, 1, 0, 2, 1),
    };
    // Blue totals 3 goals and 5 shots, orange 3 and 9. The ratings were worked out once apart from this code,
    // step by step in numpy.float32 following the model's definition (and agree with its worked examples).
    const std::vector<std::string> expected{"T1a: 18.68", "T0a: 65.17", "T1b: 65.48", "T0b: 12.57", "T0c: 28.49"};
    EXPECT_EQ(rowTexts(players), expected);
}

TEST(OverlayRows, RowsStopAtTheListsEndWhenTheArrayChangesBetweenThePasses) {
    using Edit = void (*)(std::vector<Player>&);
    struct Case {
        const char* fault;
        std::uint8_t carlTeam;  // the third player's team while the totals are taken
        Edit edit;              // what the game changes once the rating pass has begun
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"a player leaving the teams leaves a row read past the list",
         0,
         [](std::vector<Player>& players) { players[2].team = 255; },
         {"Alpha: 41.33", "Bravo: 41.33"}},
        {"a shrunk array leaves a row read past the list",
         0,
         [](std::vector<Player>& players) { players.pop_back(); },
         {"Alpha: 41.33", "Bravo: 41.33"}},
        {"a player joining the teams adds a row beyond the counted ones",
         255,
         [](std::vector<Player>& players) { players[2].team = 0; },
         {"Alpha: 41.33", "Bravo: 41.33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        PluginHarness harness;
        harness.setOnline(true);
        harness.setPlayers({player("Alpha", 0), player("Bravo", 1), player("Carl", c.carlTeam)});
        harness.fire("match-ended");
        // The first name read starts the rating pass; the change lands while only player 0 is held.
        harness.trace().setObserver([&harness, &c, done = false](const std::string& entry) mutable {
            if (done || entry != "GetPlayerName") return;
            done = true;
            c.edit(harness.host().match().editHeldPlayers());
        });
        std::vector<std::string> texts;
        for (const Row& row : readOverlay(harness.frame()).rows) texts.push_back(row.text);
        EXPECT_EQ(texts, c.rows);
    }
}

TEST(OverlayRows, KickOffRowsAllShowTheSameRating) {
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) players.push_back(player(std::string("P").append(std::to_string(i)), i % 2));
    EXPECT_EQ(rowTexts(players),
              (std::vector<std::string>{"P0: 41.33", "P1: 41.33", "P2: 41.33", "P3: 41.33", "P4: 41.33", "P5: 41.33"}));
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
