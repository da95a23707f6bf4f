// Loads the font file once and bakes it into a Dear ImGui font atlas at the sizes in use.
#include "host/canvas/canvas_font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/base/terminal_text.h"

namespace korvel::canvas {

namespace {

// Always baked: Latin with its supplements and Extended-A, Greek, Cyrillic, general punctuation
// and the replacement character. Other characters are added as texts bring them.
const ImWchar kBaseGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400,
                                    0x04FF, 0x2000, 0x206F, 0xFFFD, 0xFFFD, 0};
// Each added character is baked at every size: a bound keeps hostile names from growing the atlas
// without end. Characters past it draw as U+FFFD.
constexpr std::size_t kMaxDrawnCharacters = 1024;

// The atlas holds every baked size at once, so both the largest size and the number of sizes are
// bounded: at most about 60 MB of texture whatever scales a module asks for.
constexpr int kMinSizeKey = 8;    // 4 px
constexpr int kMaxSizeKey = 128;  // 64 px; larger text is scaled up from this
constexpr std::size_t kMaxBakedSizes = 8;

// The atlas asserts on a file it cannot parse, so fonts are checked before it sees them.
bool isTrueTypeFont(const std::vector<unsigned char>& bytes) {
    stbtt_fontinfo info;
    return bytes.size() >= 12 && bytes.size() <= (1U << 30) && stbtt_GetFontOffsetForIndex(bytes.data(), 0) == 0 &&
           stbtt_InitFont(&info, bytes.data(), 0) != 0;
}

bool readFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

Result<std::unique_ptr<CanvasFont>> CanvasFont::load(const std::filesystem::path& file,
                                                     const std::filesystem::path& fallbackFile) {
    std::unique_ptr<CanvasFont> font{new CanvasFont()};
    if (!readFile(file, font->fileBytes_)) {
        return Error{"cannot read font " + base::terminalText(file.string(), false) + ": no such file or not readable"};
    }
    if (!isTrueTypeFont(font->fileBytes_))
        return Error{"cannot use font " + base::terminalText(file.string(), false) + ": not a TrueType font"};
    if (!readFile(fallbackFile, font->fallbackBytes_) || !isTrueTypeFont(font->fallbackBytes_)) {
        font->fallbackBytes_.clear();
    }
    font->characters_.Clear();
    font->characters_.AddRanges(kBaseGlyphRanges);
    font->atlas_ = std::make_unique<ImFontAtlas>();
    font->fonts_[26] = nullptr;  // 13 px, the base size
    font->rebuild();
    return font;
}

int CanvasFont::sizeKey(float pixelSize) {
    if (!(pixelSize > 0.0F)) return kMinSizeKey;
    return static_cast<int>(std::lround(std::clamp(pixelSize * 2.0F, float{kMinSizeKey}, float{kMaxSizeKey})));
}

bool CanvasFont::addCharacters(const std::string& text) {
    bool added = false;
    const char* end = text.data() + text.size();
    for (const char* at = text.data(); at < end;) {
        unsigned int character = 0;
        at += ImTextCharFromUtf8(&character, at, end);
        if (character == 0 || character > IM_UNICODE_CODEPOINT_MAX || characters_.GetBit(character)) continue;
        if (drawnCharacters_ == kMaxDrawnCharacters) return added;
        characters_.SetBit(character);
        ++drawnCharacters_;
        added = true;
    }
    return added;
}

bool CanvasFont::prepare(const std::vector<float>& pixelSizes, const std::vector<std::string>& texts) {
    bool charactersAdded = false;
    for (const std::string& text : texts) charactersAdded = addCharacters(text) || charactersAdded;
    bool sizesAdded = false;
    for (const float size : pixelSizes) {
        const int key = sizeKey(size);
        if (fonts_.count(key) == 0 && fonts_.size() < kMaxBakedSizes) {
            fonts_[key] = nullptr;
            sizesAdded = true;
        }
    }
    if (sizesAdded) {
        rebuild();
    } else if (charactersAdded) {
        bakeAgain();
    }
    return sizesAdded || charactersAdded;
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
    ranges_.clear();
    characters_.BuildRanges(&ranges_);
    // The atlas keeps a copy of the font file for every font added (megabytes with the fallback),
    // so fonts are added only here, when the sizes change.
    for (auto& [key, baked] : fonts_) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        // One sample per pixel and whole-pixel advances: glyphs land on pixels as baked, crisp.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        const float size = static_cast<float>(key) / 2.0F;
        baked = atlas_->AddFontFromMemoryTTF(fileBytes_.data(), static_cast<int>(fileBytes_.size()), size, &config,
                                             ranges_.Data);
        if (!fallbackBytes_.empty()) {
            // Merged into the same font: the first font's glyphs win, the fallback fills the gaps.
            config.MergeMode = true;
            atlas_->AddFontFromMemoryTTF(fallbackBytes_.data(), static_cast<int>(fallbackBytes_.size()), size, &config,
                                         ranges_.Data);
        }
    }
    bake();
}

void CanvasFont::bakeAgain() {
    ranges_.clear();
    characters_.BuildRanges(&ranges_);
    // The same fonts in the same order, reading the new ranges: the atlas comes out as rebuild() makes it.
    for (ImFontConfig& config : atlas_->ConfigData) config.GlyphRanges = ranges_.Data;
    bake();
}

void CanvasFont::bake() {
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

}  // namespace korvel::canvas
