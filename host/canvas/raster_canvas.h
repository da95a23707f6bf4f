// A canvas that paints: the pitch as the game screen, then the frame's boxes and texts, as a picture.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"
#include "host/canvas/canvas_font.h"
#include "host/picture/picture.h"
#include "host/picture/software_renderer.h"
#include "host/sdk/canvas.h"

namespace korvel::canvas {

// Text is this many pixels high at scale 1, about the game's HUD text.
inline constexpr float kBaseTextPixels = 13.0F;

class RasterCanvas : public sdk::Canvas {
public:
    // Fails for a size outside 1..16384 on either side or a font file that cannot be used.
    static Result<std::unique_ptr<RasterCanvas>> create(Vector2 size,
                                                        const std::filesystem::path& fontFile = kDefaultFontFile);
    ~RasterCanvas() override;
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

    // A new frame forgets what the previous one drew; colour and position start over too.
    void beginFrame(std::int64_t frameIndex) override;
    Vector2 size() override;
    void setColor(base::Rgba color) override;
    // A filled box from start to end (end exclusive), alpha-blended; a box whose end is not past its
    // start on both axes draws nothing, and the parts outside the canvas are cut off.
    void drawRect(Vector2 start, Vector2 end) override;
    void setPosition(Vector2 position) override;
    // Text with its top-left at the position, kBaseTextPixels high times yScale, stretched by
    // xScale / yScale across; scales that are not positive and finite draw nothing, and scales are
    // held within 1/64..256. Bytes that are not UTF-8 show as U+FFFD.
    void drawString(std::string_view text, float xScale, float yScale) override;

    // The pitch with the current frame's drawing on top, in the canvas's pixel size.
    Result<picture::Picture> picture();

private:
    struct Shape {
        bool isText = false;
        base::Rgba color;
        Vector2 start;  // box start corner, or the text's top-left
        Vector2 end;    // box end corner
        std::string text;
        float xScale = 1.0F;
        float yScale = 1.0F;
    };

    RasterCanvas(Vector2 size, std::unique_ptr<CanvasFont> font);
    Result<picture::SoftwareRenderer*> readyRenderer(bool fontRebuilt);
    // Readies an empty draw list: clipped only at far limits, drawing with the font atlas.
    void startDrawList(ImDrawList& list) const;
    ImDrawData drawDataOf(std::span<ImDrawList*> lists) const;
    void paintBox(ImDrawList& list, const Shape& box) const;
    void paintText(ImDrawList& list, const Shape& text) const;

    Vector2 size_;
    std::unique_ptr<CanvasFont> font_;
    // A private ImGui context only carries the font atlas to the shared software renderer; it is never
    // made current for a frame, so the host's own GUI context is left alone.
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<picture::SoftwareRenderer> renderer_;  // made on first picture, again after a font rebuild
    base::Rgba color_{255, 255, 255, 255};
    Vector2 position_{0, 0};
    std::vector<Shape> shapes_;  // this frame's drawing, painted by picture()
    picture::Picture pitch_;     // the pitch alone at this canvas's size, once painted
};

}  // namespace korvel::canvas
