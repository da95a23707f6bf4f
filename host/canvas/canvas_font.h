// The TrueType font a raster canvas draws text with, baked at the pixel sizes a frame asks for.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "host/core/result.h"

namespace korvel::host {

// Debian's fonts-dejavu-core: a plain sans that reads like a game's HUD.
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class CanvasFont {
public:
    static Result<std::unique_ptr<CanvasFont>> load(const std::filesystem::path& file);

    // Makes sure every size is baked, rebuilding the atlas when one is new; returns whether it did,
    // since a rebuild moves glyphs in the texture. Call before drawing.
    bool prepare(const std::vector<float>& pixelSizes);
    // The baked font closest to `pixelSize`; valid until the next prepare().
    const ImFont* font(float pixelSize) const;

    // The atlas whose texture the renderer uploads (and whose TexID it sets).
    ImFontAtlas* atlas() const { return atlas_.get(); }
    ImDrawListSharedData& sharedData() { return shared_; }

private:
    CanvasFont() = default;
    void rebuild();
    static int sizeKey(float pixelSize);

    std::vector<unsigned char> fileBytes_;  // the .ttf, owned here, read by the atlas
    std::unique_ptr<ImFontAtlas> atlas_;
    std::map<int, ImFont*> fonts_;  // half-pixel size → baked font
    ImDrawListSharedData shared_;
};

}  // namespace korvel::host
