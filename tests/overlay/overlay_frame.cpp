// Drawing and reading overlay frames for the overlay tests.
#include "tests/overlay/overlay_frame.h"

#include <gtest/gtest.h>

namespace korvel::test {

using canvas::DrawCall;

// The team is stored as an unsigned byte, so -1 wraps to 255, the same as passing 255.
core::Player player(std::string name, int team, int goals, int assists, int saves, int shots) {
    core::Player result;
    result.name = std::move(name);
    result.team = static_cast<std::uint8_t>(team);
    result.goals = goals;
    result.assists = assists;
    result.saves = saves;
    result.shots = shots;
    return result;
}

// Each call builds a fresh harness, so no setting or state carries over between calls. The event
// fires only after going online and setting the players, so the single frame drawn is the shown
// overlay. The canvas defaults to 1920x1080.
std::vector<DrawCall> drawOnce(const OverlaySetup& setup) {
    PluginHarness harness(setup.presets);
    harness.setOnline(true);
    harness.setPlayers(setup.players);
    harness.fire("match-ended");
    return harness.frame(setup.canvas);
}

namespace {

// The index is checked before any element is read, so a short frame records a failure and returns
// false instead of reading past the end. Callers stop reading on false.
bool expectKind(const std::vector<DrawCall>& calls, std::size_t index, DrawCall::Kind kind) {
    EXPECT_LT(index, calls.size()) << "the frame ends early";
    if (index >= calls.size()) return false;
    const bool matches = calls[index].kind == kind;
    EXPECT_TRUE(matches) << "call " << index << " is " << formatDrawCall(calls[index]);
    return matches;
}

}  // namespace

Overlay readOverlay(const std::vector<DrawCall>& calls) {
    Overlay overlay;
    using Kind = DrawCall::Kind;
    // The fixed head is: canvas size, box colour, box rectangle, title position, text colour and
    // title text.
    const Kind head[] = {Kind::Size, Kind::Color, Kind::Rect, Kind::Position, Kind::Color, Kind::Text};
    for (std::size_t i = 0; i < std::size(head); ++i) {
        if (!expectKind(calls, i, head[i])) return overlay;
    }
    // The box colour must be black. Only its alpha varies, and it is read from the fourth value.
    EXPECT_EQ(calls[1].a, 0);
    EXPECT_EQ(calls[1].b, 0);
    EXPECT_EQ(calls[1].c, 0);
    overlay.boxAlpha = calls[1].d;
    overlay.boxStart = {calls[2].a, calls[2].b};
    overlay.boxEnd = {calls[2].c, calls[2].d};
    overlay.titlePosition = {calls[3].a, calls[3].b};
    EXPECT_EQ(formatDrawCall(calls[4]), "color 255 255 255 255");
    EXPECT_EQ(formatDrawCall(calls[5]), "text 2 2 \"Korvel Rating\"");
    // After the head, calls must come in position-and-text pairs. The loop stops at the first
    // mismatch, so a trailing lone position is reported by the bounds check inside expectKind.
    for (std::size_t i = std::size(head); i < calls.size(); i += 2) {
        if (!expectKind(calls, i, Kind::Position) || !expectKind(calls, i + 1, Kind::Text)) break;
        EXPECT_EQ(calls[i + 1].xScale, 1.5F);
        EXPECT_EQ(calls[i + 1].yScale, 1.5F);
        overlay.rows.push_back(Row{{calls[i].a, calls[i].b}, calls[i + 1].text});
    }
    return overlay;
}

void expectPlacement(const PlacementCase& c) {
    SCOPED_TRACE(c.name);
    std::vector<core::Player> players;
    // Players are named P0, P1 and so on, all on team 0 with zero statistics, one for each
    // expected row.
    for (std::size_t i = 0; i < c.rowYs.size(); ++i) players.push_back(player("P" + std::to_string(i), 0));
    const Overlay overlay = readOverlay(drawOnce({c.presets, players, c.canvas}));
    EXPECT_EQ(overlay.boxStart, c.boxStart);
    EXPECT_EQ(overlay.boxEnd, c.boxEnd);
    EXPECT_EQ(overlay.titlePosition, c.title);
    ASSERT_EQ(overlay.rows.size(), c.rowYs.size());
    for (std::size_t i = 0; i < c.rowYs.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(overlay.rows[i].position, (Point{c.title.x, c.rowYs[i]}));
    }
}

}  // namespace korvel::test
