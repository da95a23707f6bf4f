// Draws the pitch with plain draw-list shapes, so it is the same on every run.
#include "host/canvas/pitch_painter.h"

#include <algorithm>
#include <cmath>

namespace korvel::canvas {

namespace {

constexpr ImU32 kTurfLight = IM_COL32(58, 140, 66, 255);
constexpr ImU32 kTurfDark = IM_COL32(48, 124, 57, 255);
constexpr ImU32 kLine = IM_COL32(236, 240, 236, 255);
constexpr ImU32 kBlueGoal = IM_COL32(44, 96, 214, 255);
constexpr ImU32 kOrangeGoal = IM_COL32(236, 128, 34, 255);
constexpr ImU32 kGoalFrame = IM_COL32(230, 230, 236, 255);
// An even count: stripes alternate from light at the left to dark at the right.
constexpr int kStripes = 14;

// Flooring puts every edge on a whole pixel, so filled shapes have no half-covered borders.
float snap(float value) { return std::floor(value); }

// A rectangle outline made of four filled bars, so lines stay crisp and exactly `thickness` wide.
void outline(ImDrawList& list, ImVec2 min, ImVec2 max, float thickness, ImU32 color) {
    // The top and bottom bars span the full width and the side bars the full height, so the
    // corners are painted twice; every colour here is opaque, so this does not show.
    list.AddRectFilled(min, ImVec2(max.x, min.y + thickness), color);
    list.AddRectFilled(ImVec2(min.x, max.y - thickness), max, color);
    list.AddRectFilled(ImVec2(min.x, min.y), ImVec2(min.x + thickness, max.y), color);
    list.AddRectFilled(ImVec2(max.x - thickness, min.y), max, color);
}

}  // namespace

void paintPitch(ImDrawList& list, int width, int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);

    // The field is inset 7% at the sides and 10% at top and bottom: at 1920x1080 it runs from
    // (134, 108) to (1785, 972).
    const ImVec2 fieldMin(snap(w * 0.07F), snap(h * 0.1F));
    const ImVec2 fieldMax(snap(w * 0.93F), snap(h * 0.9F));
    const float fieldWidth = fieldMax.x - fieldMin.x;
    const float fieldHeight = fieldMax.y - fieldMin.y;
    for (int stripe = 0; stripe < kStripes; ++stripe) {
        // Each edge is derived from the stripe index and snapped, so neighbours share an edge
        // exactly; widths may differ by a pixel.
        const float left = snap(fieldMin.x + fieldWidth * static_cast<float>(stripe) / kStripes);
        const float right = snap(fieldMin.x + fieldWidth * static_cast<float>(stripe + 1) / kStripes);
        list.AddRectFilled(ImVec2(left, fieldMin.y), ImVec2(right, fieldMax.y),
                           stripe % 2 == 0 ? kTurfLight : kTurfDark);
    }

    // At 1920x1080 this is floor(1080 / 240) = 4 px; tiny canvases still get 1 px.
    const float thickness = std::max(1.0F, snap(std::min(w, h) / 240.0F));
    const float centreX = snap((fieldMin.x + fieldMax.x) / 2.0F);
    const float centreY = snap((fieldMin.y + fieldMax.y) / 2.0F);

    // Goals sit outside the goal lines, in the two teams' colours.
    const float goalDepth = snap(w * 0.035F);
    const float goalHalf = snap(fieldHeight * 0.14F);
    const ImVec2 blueMin(fieldMin.x - goalDepth, centreY - goalHalf);
    const ImVec2 blueMax(fieldMin.x, centreY + goalHalf);
    const ImVec2 orangeMin(fieldMax.x, centreY - goalHalf);
    const ImVec2 orangeMax(fieldMax.x + goalDepth, centreY + goalHalf);
    list.AddRectFilled(blueMin, blueMax, kBlueGoal);
    list.AddRectFilled(orangeMin, orangeMax, kOrangeGoal);
    // The frame is widened by one thickness toward the field, so its inner bar lies exactly where
    // the field outline is painted next, over it.
    outline(list, blueMin, ImVec2(blueMax.x + thickness, blueMax.y), thickness, kGoalFrame);
    outline(list, ImVec2(orangeMin.x - thickness, orangeMin.y), orangeMax, thickness, kGoalFrame);

    outline(list, fieldMin, fieldMax, thickness, kLine);
    // The centre line straddles centreX: with thickness 4 it spans centreX - 2 to centreX + 2.
    list.AddRectFilled(ImVec2(centreX - snap(thickness / 2.0F), fieldMin.y),
                       ImVec2(centreX - snap(thickness / 2.0F) + thickness, fieldMax.y), kLine);
    const float radius = snap(fieldHeight * 0.16F);
    // A segment count of 0 lets the draw list choose one from the shared tessellation error.
    list.AddCircle(ImVec2(centreX, centreY), radius, kLine, 0, thickness);
    // The centre spot's radius is twice the line thickness.
    list.AddCircleFilled(ImVec2(centreX, centreY), thickness * 2.0F, kLine);

    // Penalty areas at both ends.
    const float boxDepth = snap(fieldWidth * 0.11F);
    const float boxHalf = snap(fieldHeight * 0.27F);
    // Each penalty area shares the goal line with the field outline, so that side is painted twice
    // in the same colour.
    outline(list, ImVec2(fieldMin.x, centreY - boxHalf), ImVec2(fieldMin.x + boxDepth, centreY + boxHalf), thickness,
            kLine);
    outline(list, ImVec2(fieldMax.x - boxDepth, centreY - boxHalf), ImVec2(fieldMax.x, centreY + boxHalf), thickness,
            kLine);
}

}  // namespace korvel::canvas
