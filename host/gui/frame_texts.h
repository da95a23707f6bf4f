// Reads back the texts a frame drew: the font's glyph quads in a draw list, joined into lines.
#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

namespace korvel::gui {

struct ScreenRect {
    float left = 0.0F;    // screen pixels
    float top = 0.0F;     // screen pixels
    float right = 0.0F;   // screen pixels
    float bottom = 0.0F;  // screen pixels

    ImVec2 center() const { return ImVec2((left + right) * 0.5F, (top + bottom) * 0.5F); }
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool contains(ImVec2 point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    bool contains(const ScreenRect& other) const {
        return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
    }
};

// The bounding box of the vertices drawn in exactly `color` inside `within`, if any.
std::optional<ScreenRect> findColorBounds(const ImDrawList& list, ImU32 color, const ScreenRect& within);

struct DrawnText {
    std::string text;  // UTF-8; spaces restored from the gaps between glyphs
    ScreenRect rect;   // from the pen's start to its end, one line high
};

// Every run of text drawn with `font` into `list`, in drawing order. Glyphs cut by a clip rectangle
// are left out.
std::vector<DrawnText> readDrawnTexts(const ImDrawList& list, const ImFont& font);

}  // namespace korvel::gui
