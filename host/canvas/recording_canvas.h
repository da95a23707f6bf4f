// A canvas that records every call, and the draw-log text format for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/draw_log_text.h"
#include "host/sdk/canvas.h"

namespace korvel::canvas {

struct DrawCall {
    enum class Kind { Frame, Size, Color, Rect, Position, Text };
    Kind kind = Kind::Frame;
    std::int64_t frame = 0;  // frame index, which outgrows an int in a long enough run
    int a = 0;               // size width; colour red; rect start x; position x
    int b = 0;               // size height; colour green; rect start y; position y
    int c = 0;               // colour blue; rect end x
    int d = 0;               // colour alpha; rect end y
    std::string text;
    float xScale = 0.0F;
    float yScale = 0.0F;
};

class RecordingCanvas : public sdk::Canvas {
public:
    explicit RecordingCanvas(Vector2 size) : size_(size) {}

    void beginFrame(std::int64_t frameIndex) override;
    Vector2 size() override;
    void setColor(base::Rgba color) override;
    void drawRect(Vector2 start, Vector2 end) override;
    void setPosition(Vector2 position) override;
    void drawString(std::string_view text, float xScale, float yScale) override;

    const std::vector<DrawCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    Vector2 size_;
    std::vector<DrawCall> calls_;
};

// One line per call, as written to NAME.draws.txt.
std::string formatDrawCall(const DrawCall& call);
std::string formatDrawLog(const std::vector<DrawCall>& calls);

}  // namespace korvel::canvas
