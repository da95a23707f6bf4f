// The TrueType font a raster canvas draws text with, baked at the pixel sizes a frame asks for.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/base/result.h"

namespace korvel::canvas {

// Debian's fonts-dejavu-core: a plain sans that reads like a game's HUD.
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Debian's fonts-droid-fallback: Chinese, Japanese and Korean, for what DejaVu lacks. Optional:
// without it those characters draw as U+FFFD.
inline constexpr const char* kFallbackFontFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

class CanvasFont {
public:
    // `fallbackFile` fills in characters `file` lacks; a missing or unusable fallback is left out.
    static Result<std::unique_ptr<CanvasFont>> load(const std::filesystem::path& file,
                                                    const std::filesystem::path& fallbackFile = kFallbackFontFile);

    // Makes sure every size and every character of `texts` (valid UTF-8) is baked, rebuilding the
    // atlas when one is new; returns whether it did, since a rebuild moves glyphs in the texture.
    // Call before drawing.
    bool prepare(const std::vector<float>& pixelSizes, const std::vector<std::string>& texts);
    // The baked font closest to `pixelSize`; valid until the next prepare().
    const ImFont* font(float pixelSize) const;

    // The atlas whose texture the renderer uploads (and whose TexID it sets).
    ImFontAtlas* atlas() const { return atlas_.get(); }
    ImDrawListSharedData& sharedData() { return shared_; }

private:
    CanvasFont() = default;
    void rebuild();    // every font added again: the sizes changed
    void bakeAgain();  // the fonts as they are, with the characters added since
    void bake();       // the atlas's texture and the draw lists' shared data from its fonts
    static int sizeKey(float pixelSize);

    bool addCharacters(const std::string& text);

    std::vector<unsigned char> fileBytes_;      // the .ttf, owned here, read by the atlas
    std::vector<unsigned char> fallbackBytes_;  // the fallback .ttf; empty when there is none
    ImFontGlyphRangesBuilder characters_;       // every character baked: the base set and those drawn
    std::size_t drawnCharacters_ = 0;           // characters added beyond the base set
    ImVector<ImWchar> ranges_;                  // characters_ as ranges; the atlas reads them while it builds
    std::unique_ptr<ImFontAtlas> atlas_;
    std::map<int, ImFont*> fonts_;  // half-pixel size → baked font
    ImDrawListSharedData shared_;
};

}  // namespace korvel::canvas
