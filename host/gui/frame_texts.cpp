// Text read back from draw lists. ImGui draws each visible glyph as one quad whose corners carry the
// glyph's atlas coordinates, so a quad's texture corners name its character exactly.
#include "host/gui/frame_texts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace korvel::gui {

namespace {

// A glyph's pen position and line, recovered from its quad in screen pixels. Two glyphs join into
// one text when one's penEnd meets the next's penStart on the same top.
struct PlacedGlyph {
    unsigned int codepoint;
    float penStart;  // x of the pen before the glyph
    float penEnd;    // x of the pen after the glyph
    float top;       // y of the line's top
    float height;    // line height
};

// Standard UTF-8 layout: one byte below 0x80, two below 0x800, three below 0x10000, four above.
// For example, 0xE9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned int codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out += static_cast<char>(0xC0 | (codepoint >> 6));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codepoint >> 12));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codepoint >> 18));
        out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

using UvKey = std::pair<float, float>;

// The glyph whose quad starts at a texture corner, when both corners agree.
class GlyphIndex {
public:
    // Only visible glyphs are indexed. When two share a top-left texture corner, the first stays,
    // because emplace never overwrites a key.
    explicit GlyphIndex(const ImFont& font) {
        for (const ImFontGlyph& glyph : font.Glyphs) {
            if (glyph.Visible != 0) byCorner_.emplace(UvKey{glyph.U0, glyph.V0}, &glyph);
        }
    }
    const ImFontGlyph* find(const ImDrawVert& topLeft, const ImDrawVert& bottomRight) const {
        const auto found = byCorner_.find(UvKey{topLeft.uv.x, topLeft.uv.y});
        if (found == byCorner_.end()) return nullptr;
        const ImFontGlyph* glyph = found->second;
        // A quad that starts at a glyph's corner but ends elsewhere in the atlas is not that
        // glyph.
        if (bottomRight.uv.x != glyph->U1 || bottomRight.uv.y != glyph->V1) return nullptr;
        return glyph;
    }

private:
    // Keyed by exact float texture coordinates, so a lookup matches only bit-equal values.
    std::map<UvKey, const ImFontGlyph*> byCorner_;
};

// The quad's screen width over the glyph's width gives the drawing scale, and the glyph's offsets
// are then undone. For example, X0=1 and a width of 8 drawn from x=101 to 117 give scale 2 and a
// pen start of 99. With AdvanceX 9, the pen end is 117.
std::optional<PlacedGlyph> placeGlyph(const ImFont& font, const ImFontGlyph& glyph, const ImDrawVert& topLeft,
                                      const ImDrawVert& bottomRight) {
    const float glyphWidth = glyph.X1 - glyph.X0;
    const float glyphHeight = glyph.Y1 - glyph.Y0;
    // A glyph with no width or height would divide by zero, so it yields no placement.
    if (glyphWidth <= 0.0F || glyphHeight <= 0.0F) return std::nullopt;
    const float scale = (bottomRight.pos.x - topLeft.pos.x) / glyphWidth;
    const float penStart = topLeft.pos.x - glyph.X0 * scale;
    const float top = topLeft.pos.y - glyph.Y0 * scale;
    return PlacedGlyph{glyph.Codepoint, penStart, penStart + glyph.AdvanceX * scale, top, font.FontSize * scale};
}

constexpr float kSamePlace = 0.01F;  // pixels: glyphs of one text call meet exactly

// Spaces have no quad: a gap of whole space advances between two glyphs of one line is that many spaces.
int spacesBetween(const PlacedGlyph& previous, const PlacedGlyph& next, float spaceAdvance) {
    // A different line top starts a new text (-1).
    if (std::fabs(next.top - previous.top) > kSamePlace) return -1;
    const float gap = next.penStart - previous.penEnd;
    // Touching glyphs have no space between them.
    if (std::fabs(gap) <= kSamePlace) return 0;
    if (spaceAdvance <= 0.0F || gap < 0.0F) return -1;
    const float count = std::round(gap / spaceAdvance);
    // Spaces advance 4, gap 8.005: count 2, off by 0.005 within 0.02, so two spaces. Gap 6: count
    // 2, off by 2, so a new text. More than four spaces also split the text.
    if (count < 1.0F || count > 4.0F || std::fabs(gap - count * spaceAdvance) > kSamePlace * count) return -1;
    return static_cast<int>(count);
}

}  // namespace

// Scans every vertex of the list, whatever command drew it. The first match seeds the box and
// later ones widen it. The result is nullopt when nothing matches; contains() leaves out the right
// and bottom edges.
std::optional<ScreenRect> findColorBounds(const ImDrawList& list, ImU32 color, const ScreenRect& within) {
    std::optional<ScreenRect> bounds;
    for (const ImDrawVert& vertex : list.VtxBuffer) {
        if (vertex.col != color || !within.contains(vertex.pos)) continue;
        if (!bounds) {
            bounds = ScreenRect{vertex.pos.x, vertex.pos.y, vertex.pos.x, vertex.pos.y};
            continue;
        }
        bounds->left = std::min(bounds->left, vertex.pos.x);
        bounds->top = std::min(bounds->top, vertex.pos.y);
        bounds->right = std::max(bounds->right, vertex.pos.x);
        bounds->bottom = std::max(bounds->bottom, vertex.pos.y);
    }
    return bounds;
}

std::vector<DrawnText> readDrawnTexts(const ImDrawList& list, const ImFont& font) {
    const GlyphIndex glyphs(font);
    // The space advance at the font's own size, scaled per glyph below.
    const float baseSpace = font.GetCharAdvance(' ');
    std::vector<DrawnText> texts;
    std::optional<PlacedGlyph> previous;

    for (const ImDrawCmd& command : list.CmdBuffer) {
        // Callback commands draw no vertices of their own.
        if (command.UserCallback != nullptr) continue;
        const unsigned int end = command.IdxOffset + command.ElemCount;
        // Steps six indices over a glyph quad and three, one triangle, over anything else, so
        // reading realigns on the next quad. A tail shorter than six indices is not read.
        for (unsigned int i = command.IdxOffset; i + 6 <= end;) {
            const ImDrawIdx* idx = list.IdxBuffer.Data + i;
            // A glyph quad: triangles (a, a+1, a+2) and (a, a+2, a+3).
            const bool quad = idx[1] == idx[0] + 1 && idx[2] == idx[0] + 2 && idx[3] == idx[0] &&
                              idx[4] == idx[0] + 2 && idx[5] == idx[0] + 3;
            // Index values count from the command's vertex offset.
            const unsigned int base = command.VtxOffset + idx[0];
            // All four corners must lie in the buffer. Any non-glyph triangle breaks the run, so
            // text on either side of a shape is never joined.
            if (!quad || base + 3 >= static_cast<unsigned int>(list.VtxBuffer.Size)) {
                previous.reset();
                i += 3;
                continue;
            }
            // Vertices a and a+2 are the opposite corners in the triangle order checked above.
            const ImDrawVert& topLeft = list.VtxBuffer[static_cast<int>(base)];
            const ImDrawVert& bottomRight = list.VtxBuffer[static_cast<int>(base + 2)];
            const ImFontGlyph* glyph = glyphs.find(topLeft, bottomRight);
            const auto placed = glyph != nullptr ? placeGlyph(font, *glyph, topLeft, bottomRight) : std::nullopt;
            if (!placed) {
                previous.reset();
                i += 3;
                continue;
            }
            i += 6;
            // Height over FontSize equals the quad's own scale, so the space advance matches this
            // glyph's size.
            const float scale = placed->height / font.FontSize;
            // The first glyph, or any glyph that does not continue the previous one, opens a new
            // text whose rect starts at this glyph.
            const int spaces = previous ? spacesBetween(*previous, *placed, baseSpace * scale) : -1;
            if (spaces < 0) {
                texts.push_back(DrawnText{
                    {}, ScreenRect{placed->penStart, placed->top, placed->penEnd, placed->top + placed->height}});
            } else {
                // texts is never empty here: previous is set only after a glyph has been appended.
                texts.back().text.append(static_cast<std::size_t>(spaces), ' ');
            }
            appendUtf8(texts.back().text, placed->codepoint);
            // Only the right edge grows; top and bottom stay those of the text's first glyph.
            texts.back().rect.right = placed->penEnd;
            previous = placed;
        }
    }
    return texts;
}

}  // namespace korvel::gui
