// Loads the font file once and bakes it into a Dear ImGui font atlas at the sizes in use.
#include "host/canvas/canvas_font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace korvel::host {

namespace {

// Latin with its supplements and Extended-A, Greek, Cyrillic, general punctuation and the
// replacement character: what player names are likely to hold. Others draw as U+FFFD.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x04FF,
                                0x2000, 0x206F, 0xFFFD, 0xFFFD, 0};

// The atlas holds every baked size at once, so both the largest size and the number of sizes are
// bounded: at most about 60 MB of texture whatever scales a module asks for.
constexpr int kMinSizeKey = 8;     // 4 px
constexpr int kMaxSizeKey = 128;   // 64 px; larger text is scaled up from this
constexpr std::size_t kMaxBakedSizes = 8;

}  // namespace

Result<std::unique_ptr<CanvasFont>> CanvasFont::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read font " + file.string() + ": no such file or not readable"};
    std::unique_ptr<CanvasFont> font{new CanvasFont()};
    font->fileBytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The atlas asserts on a file it cannot parse, so check it here and fail politely instead.
    stbtt_fontinfo info;
    if (font->fileBytes_.size() < 12 || font->fileBytes_.size() > (1U << 30) ||
        stbtt_GetFontOffsetForIndex(font->fileBytes_.data(), 0) != 0 ||
        stbtt_InitFont(&info, font->fileBytes_.data(), 0) == 0) {
        return Error{"cannot use font " + file.string() + ": not a TrueType font"};
    }
    font->atlas_ = std::make_unique<ImFontAtlas>();
    font->fonts_[26] = nullptr;  // 13 px, the base size
    font->rebuild();
    return font;
}

int CanvasFont::sizeKey(float pixelSize) {
    if (!(pixelSize > 0.0F)) return kMinSizeKey;
    return static_cast<int>(std::lround(std::clamp(pixelSize * 2.0F, float{kMinSizeKey}, float{kMaxSizeKey})));
}

bool CanvasFont::prepare(const std::vector<float>& pixelSizes) {
    bool added = false;
    for (const float size : pixelSizes) {
        const int key = sizeKey(size);
        if (fonts_.count(key) == 0 && fonts_.size() < kMaxBakedSizes) {
            fonts_[key] = nullptr;
            added = true;
        }
    }
    if (added) rebuild();
    return added;
}

const ImFont* CanvasFont::font(float pixelSize) const {
    const int want = sizeKey(pixelSize);
    const auto nearest = std::min_element(fonts_.begin(), fonts_.end(), [&](const auto& a, const auto& b) {
        return std::abs(a.first - want) < std::abs(b.first - want);
    });
    return nearest->second;
}

void CanvasFont::rebuild() {
    atlas_->Clear();
    for (auto& [key, baked] : fonts_) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        // One sample per pixel and whole-pixel advances: glyphs land on pixels as baked, crisp.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        baked = atlas_->AddFontFromMemoryTTF(fileBytes_.data(), static_cast<int>(fileBytes_.size()),
                                             static_cast<float>(key) / 2.0F, &config, kGlyphRanges);
    }
    atlas_->Build();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);

    shared_.TexUvWhitePixel = atlas_->TexUvWhitePixel;
    shared_.TexUvLines = atlas_->TexUvLines;
    shared_.Font = fonts_.begin()->second;
    shared_.FontSize = shared_.Font->FontSize;
    shared_.CurveTessellationTol = 1.25F;
    shared_.SetCircleTessellationMaxError(0.30F);
    shared_.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex |
                           ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
}

}  // namespace korvel::host
