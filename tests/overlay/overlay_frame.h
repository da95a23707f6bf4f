// One overlay frame drawn by the real module, taken apart into box, title and rows.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/canvas/recording_canvas.h"
#include "host/core/match.h"
#include "tests/support/plugin_harness.h"

namespace korvel::test {

using Presets = std::vector<std::pair<std::string, std::string>>;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Row {
    Point position;
    std::string text;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Point& point) {
    return out << '(' << point.x << ", " << point.y << ')';
}
inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.position << ' ' << base::quoteDrawText(row.text);
}

struct Overlay {
    int boxAlpha = 0;
    Point boxStart;
    Point boxEnd;
    Point titlePosition;
    std::vector<Row> rows;
};

// Settings held before load, the players of the online game; the overlay is shown by a match end.
struct OverlaySetup {
    Presets presets;
    std::vector<core::Player> players;
    Vector2 canvas{1920, 1080};
};

// Where one overlay frame puts its box, title and rows, given settings and a canvas.
struct PlacementCase {
    const char* name;  // what goes wrong when the case fails
    Presets presets;
    Vector2 canvas;
    Point boxStart;
    Point boxEnd;
    Point title;
    std::vector<int> rowYs;  // one row per player (all of team 0); every row at the title's x
};

// Draws the case's frame and checks box, title and rows against it.
void expectPlacement(const PlacementCase& placement);

core::Player player(std::string name, int team, int goals = 0, int assists = 0, int saves = 0, int shots = 0);

// Loads the module, shows the overlay once and draws one frame.
std::vector<canvas::DrawCall> drawOnce(const OverlaySetup& setup);

// Checks the shape of one drawing call (box, title, rows in the fixed order) and reads it; fails the test
// when the calls are not exactly that.
Overlay readOverlay(const std::vector<canvas::DrawCall>& calls);

}  // namespace korvel::test
