// Replays recorded draw calls in order onto any canvas.
#include "host/rating/recorded_frame.h"

#include <cstdint>

namespace korvel::rating {

// Each call is forwarded in its recorded order, because colour and position are canvas state that
// the Rect and Text calls after them depend on.
void paintCalls(const std::vector<canvas::DrawCall>& calls, sdk::Canvas& canvas) {
    for (const canvas::DrawCall& call : calls) {
        switch (call.kind) {
            case canvas::DrawCall::Kind::Frame: canvas.beginFrame(call.a); break;
            // Size entries are skipped, so the target canvas is never asked for its size again.
            case canvas::DrawCall::Kind::Size: break;
            case canvas::DrawCall::Kind::Color:
                // Each of the four stored values is narrowed to one byte of the colour.
                canvas.setColor({static_cast<std::uint8_t>(call.a), static_cast<std::uint8_t>(call.b),
                                 static_cast<std::uint8_t>(call.c), static_cast<std::uint8_t>(call.d)});
                break;
            case canvas::DrawCall::Kind::Rect: canvas.drawRect({call.a, call.b}, {call.c, call.d}); break;
            case canvas::DrawCall::Kind::Position: canvas.setPosition({call.a, call.b}); break;
            case canvas::DrawCall::Kind::Text: canvas.drawString(call.text, call.xScale, call.yScale); break;
        }
    }
}

}  // namespace korvel::rating
