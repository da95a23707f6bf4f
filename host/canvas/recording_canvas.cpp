// Records canvas calls and writes them as the draw log.
#include "host/canvas/recording_canvas.h"

#include <cstdio>

namespace korvel::canvas {

namespace {
// Fills the four generic ints a to d in order and leaves the unused ones at 0, so a Position call
// at (5, 7) records a=5, b=7, c=d=0. Frame and Text calls pass no ints and fill their own fields
// after this returns.
DrawCall makeCall(DrawCall::Kind kind, int a = 0, int b = 0, int c = 0, int d = 0) {
    DrawCall call;
    call.kind = kind;
    call.a = a;
    call.b = b;
    call.c = c;
    call.d = d;
    return call;
}
}  // namespace

void RecordingCanvas::beginFrame(std::int64_t frameIndex) {
    DrawCall call = makeCall(DrawCall::Kind::Frame);
    call.frame = frameIndex;
    calls_.push_back(call);
}

// Asking for the size is logged as a call too, so the log shows when the module asked; the values
// logged are the ones returned.
Vector2 RecordingCanvas::size() {
    calls_.push_back(makeCall(DrawCall::Kind::Size, size_.X, size_.Y));
    return size_;
}

void RecordingCanvas::setColor(base::Rgba color) {
    calls_.push_back(makeCall(DrawCall::Kind::Color, color.red, color.green, color.blue, color.alpha));
}

void RecordingCanvas::drawRect(Vector2 start, Vector2 end) {
    calls_.push_back(makeCall(DrawCall::Kind::Rect, start.X, start.Y, end.X, end.Y));
}

void RecordingCanvas::setPosition(Vector2 position) {
    calls_.push_back(makeCall(DrawCall::Kind::Position, position.X, position.Y));
}

// The text is copied into the call because a string_view does not own its bytes. The scales are
// stored exactly as given, with no check.
void RecordingCanvas::drawString(std::string_view text, float xScale, float yScale) {
    DrawCall call = makeCall(DrawCall::Kind::Text);
    call.text.assign(text);
    call.xScale = xScale;
    call.yScale = yScale;
    calls_.push_back(std::move(call));
}

// Each kind becomes a keyword followed by its values, separated by single spaces. A Rect from (10,
// 20) to (30, 40) gives "rect 10 20 30 40", and a Size of 1920 by 1080 gives "size 1920 1080".
std::string formatDrawCall(const DrawCall& call) {
    const auto ints = [](const char* name, std::initializer_list<int> values) {
        std::string line = name;
        for (const int value : values) line += ' ' + std::to_string(value);
        return line;
    };
    switch (call.kind) {
        case DrawCall::Kind::Frame: return "frame " + std::to_string(call.frame);
        case DrawCall::Kind::Size: return ints("size", {call.a, call.b});
        case DrawCall::Kind::Color: return ints("color", {call.a, call.b, call.c, call.d});
        case DrawCall::Kind::Rect: return ints("rect", {call.a, call.b, call.c, call.d});
        case DrawCall::Kind::Position: return ints("position", {call.a, call.b});
        case DrawCall::Kind::Text: {
            // %g keeps the scales short: 1.0F prints as "1" and 0.5F as "0.5". The trailing space
            // in the format separates them from the quoted text, so the line reads "text 1 0.5 "
            // followed by quoteDrawText's form of the text.
            char scales[64];
            std::snprintf(scales, sizeof scales, "%g %g ", static_cast<double>(call.xScale),
                          static_cast<double>(call.yScale));
            return std::string("text ") + scales + base::quoteDrawText(call.text);
        }
    }
    // Every case above returns, so this line is reached only for a kind outside the six
    // enumerators, which gives an empty line.
    return {};
}

// Every call ends with a newline, the last one included. An empty list gives an empty string.
std::string formatDrawLog(const std::vector<DrawCall>& calls) {
    std::string log;
    for (const auto& call : calls) {
        log += formatDrawCall(call);
        log += '\n';
    }
    return log;
}

}  // namespace korvel::canvas
