// Turns canvas calls into draw-list shapes over the pitch and renders them in software.
#include "host/canvas/raster_canvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "host/canvas/display_text.h"
#include "host/canvas/pitch_painter.h"

namespace korvel::canvas {

namespace {

constexpr int kMaxCanvasSide = 16384;
constexpr float kMinScale = 1.0F / 64.0F;
constexpr float kMaxScale = 256.0F;
// Positions handed to the draw list stay well inside what float and int conversions in the font
// code can hold (it floors positions through int).
constexpr float kFar = 1.0e9F;

ImU32 packColor(base::Rgba color) { return IM_COL32(color.red, color.green, color.blue, color.alpha); }

float farClamp(double value) { return static_cast<float>(std::clamp(value, double{-kFar}, double{kFar})); }

bool usableScale(float scale) { return std::isfinite(scale) && scale > 0.0F; }

}  // namespace

Result<std::unique_ptr<RasterCanvas>> RasterCanvas::create(Vector2 size, const std::filesystem::path& fontFile) {
    if (size.X < 1 || size.Y < 1 || size.X > kMaxCanvasSide || size.Y > kMaxCanvasSide) {
        return Error{"canvas size " + std::to_string(size.X) + "x" + std::to_string(size.Y) + " is outside 1.." +
                     std::to_string(kMaxCanvasSide)};
    }
    auto font = CanvasFont::load(fontFile);
    if (!font) return Error{font.error()};
    return std::unique_ptr<RasterCanvas>(new RasterCanvas(size, std::move(font.value())));
}

RasterCanvas::RasterCanvas(Vector2 size, std::unique_ptr<CanvasFont> font) : size_(size), font_(std::move(font)) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(font_->atlas());
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::SetCurrentContext(previous);
}

RasterCanvas::~RasterCanvas() {
    renderer_.reset();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);  // the atlas is shared, so it stays with font_
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

Result<picture::SoftwareRenderer*> RasterCanvas::readyRenderer(bool fontRebuilt) {
    if (fontRebuilt) renderer_.reset();
    if (renderer_) return renderer_.get();
    auto made = picture::SoftwareRenderer::create(context_, size_.X, size_.Y);
    if (!made) return Error{made.error()};
    renderer_ = std::move(made.value());
    // The renderer uploads the atlas on its first render and stores the texture as the atlas's
    // TexID; text in a draw list must carry that id, so render once with nothing before painting.
    ImDrawData nothing;
    nothing.Valid = true;
    nothing.DisplaySize = ImVec2(static_cast<float>(size_.X), static_cast<float>(size_.Y));
    nothing.FramebufferScale = ImVec2(1.0F, 1.0F);
    renderer_->render(nothing, base::Rgba{0, 0, 0, 255});
    return renderer_.get();
}

void RasterCanvas::beginFrame(std::int64_t /*frameIndex*/) {
    shapes_.clear();
    color_ = base::Rgba{255, 255, 255, 255};
    position_ = Vector2{0, 0};
}

Vector2 RasterCanvas::size() { return size_; }

void RasterCanvas::setColor(base::Rgba color) { color_ = color; }

void RasterCanvas::drawRect(Vector2 start, Vector2 end) {
    shapes_.push_back(Shape{false, color_, start, end, {}, 1.0F, 1.0F});
}

void RasterCanvas::setPosition(Vector2 position) { position_ = position; }

void RasterCanvas::drawString(std::string_view text, float xScale, float yScale) {
    shapes_.push_back(Shape{true, color_, position_, position_, std::string(text), xScale, yScale});
}

void RasterCanvas::startDrawList(ImDrawList& list) const {
    list._ResetForNewFrame();
    // One clip rectangle for everything: shapes are cut to the canvas here, the renderer cuts the rest.
    list.PushClipRect(ImVec2(-kFar, -kFar), ImVec2(kFar, kFar));
    list.PushTextureID(font_->atlas()->TexID);
}

ImDrawData RasterCanvas::drawDataOf(std::span<ImDrawList*> lists) const {
    ImDrawData drawData;
    drawData.Valid = true;
    drawData.CmdLists = lists.data();
    drawData.CmdListsCount = static_cast<int>(lists.size());
    for (const ImDrawList* list : lists) {
        drawData.TotalVtxCount += list->VtxBuffer.Size;
        drawData.TotalIdxCount += list->IdxBuffer.Size;
    }
    drawData.DisplayPos = ImVec2(0.0F, 0.0F);
    drawData.DisplaySize = ImVec2(static_cast<float>(size_.X), static_cast<float>(size_.Y));
    drawData.FramebufferScale = ImVec2(1.0F, 1.0F);
    return drawData;
}

void RasterCanvas::paintBox(ImDrawList& list, const Shape& box) const {
    // Cut to the canvas in 64-bit integers first: corners may be anywhere in the int range.
    const std::int64_t left = std::max<std::int64_t>(box.start.X, 0);
    const std::int64_t top = std::max<std::int64_t>(box.start.Y, 0);
    const std::int64_t right = std::min<std::int64_t>(box.end.X, size_.X);
    const std::int64_t bottom = std::min<std::int64_t>(box.end.Y, size_.Y);
    if (left >= right || top >= bottom) return;
    list.AddRectFilled(ImVec2(static_cast<float>(left), static_cast<float>(top)),
                       ImVec2(static_cast<float>(right), static_cast<float>(bottom)), packColor(box.color));
}

void RasterCanvas::paintText(ImDrawList& list, const Shape& text) const {
    if (!usableScale(text.xScale) || !usableScale(text.yScale) || text.color.alpha == 0) return;
    const float xScale = std::clamp(text.xScale, kMinScale, kMaxScale);
    const float yScale = std::clamp(text.yScale, kMinScale, kMaxScale);
    const float fontSize = kBaseTextPixels * yScale;
    const float stretch = xScale / yScale;  // glyphs are laid out at yScale, then widened by this
    const ImFont* font = font_->font(fontSize);
    const std::string shown = displayText(text.text);
    if (shown.empty()) return;
    const char* begin = shown.data();
    const char* end = begin + shown.size();

    const ImVec2 extent = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0F, begin, end);
    const double left = text.start.X;
    const double top = text.start.Y;
    const double right = left + static_cast<double>(extent.x) * stretch;
    const double bottom = top + static_cast<double>(extent.y);
    if (right <= 0.0 || left >= size_.X || bottom <= 0.0 || top >= size_.Y) return;

    const ImVec2 origin(farClamp(left), farClamp(top));
    // Glyphs are cut to the canvas as laid out, before the widening, so the cut lands on the edge.
    const ImVec4 canvasBeforeStretch(farClamp(origin.x - origin.x / stretch), 0.0F,
                                     farClamp(origin.x + (static_cast<double>(size_.X) - origin.x) / stretch),
                                     static_cast<float>(size_.Y));
    const int firstVertex = list.VtxBuffer.Size;
    list.AddText(font, fontSize, origin, packColor(text.color), begin, end, 0.0F, &canvasBeforeStretch);
    if (stretch != 1.0F) {
        for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
            ImDrawVert& vertex = list.VtxBuffer[i];
            vertex.pos.x = origin.x + (vertex.pos.x - origin.x) * stretch;
        }
    }
}

Result<picture::Picture> RasterCanvas::picture() {
    std::vector<float> textSizes;
    std::vector<std::string> texts;
    for (const Shape& shape : shapes_) {
        if (shape.isText && usableScale(shape.yScale)) {
            textSizes.push_back(kBaseTextPixels * std::clamp(shape.yScale, kMinScale, kMaxScale));
            texts.push_back(displayText(shape.text));
        }
    }
    const bool rebuilt = font_->prepare(textSizes, texts);
    auto renderer = readyRenderer(rebuilt);
    if (!renderer) return Error{renderer.error()};

    picture::SoftwareRenderer& painter = *renderer.value();
    // The pitch depends on the size alone: painted once, then every picture starts from a copy.
    // Drawing on that copy blends exactly as drawing after the pitch in one pass would.
    if (pitch_.empty()) {
        ImDrawList pitch(&font_->sharedData());
        startDrawList(pitch);
        paintPitch(pitch, size_.X, size_.Y);
        ImDrawList* lists[] = {&pitch};
        ImDrawData drawData = drawDataOf(lists);
        pitch_ = painter.render(drawData, kStandsColor);
    }
    ImDrawList list(&font_->sharedData());
    startDrawList(list);
    for (const Shape& shape : shapes_) {
        if (shape.isText) {
            paintText(list, shape);
        } else {
            paintBox(list, shape);
        }
    }
    ImDrawList* lists[] = {&list};
    ImDrawData drawData = drawDataOf(lists);
    return painter.render(drawData, pitch_);
}

}  // namespace korvel::canvas
