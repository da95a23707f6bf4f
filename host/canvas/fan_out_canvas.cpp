// Forwards each canvas call, in order, to every target.
#include "host/canvas/fan_out_canvas.h"

#include <cassert>

namespace korvel::canvas {

FanOutCanvas::FanOutCanvas(std::vector<sdk::Canvas*> targets) : targets_(std::move(targets)) {
    assert(!targets_.empty());
}

void FanOutCanvas::beginFrame(std::int64_t frameIndex) {
    for (sdk::Canvas* target : targets_) target->beginFrame(frameIndex);
}

Vector2 FanOutCanvas::size() {
    const Vector2 first = targets_.front()->size();
    // Every target records the query too: the draw log lists it like any other call.
    for (std::size_t i = 1; i < targets_.size(); ++i) targets_[i]->size();
    return first;
}

void FanOutCanvas::setColor(base::Rgba color) {
    for (sdk::Canvas* target : targets_) target->setColor(color);
}

void FanOutCanvas::drawRect(Vector2 start, Vector2 end) {
    for (sdk::Canvas* target : targets_) target->drawRect(start, end);
}

void FanOutCanvas::setPosition(Vector2 position) {
    for (sdk::Canvas* target : targets_) target->setPosition(position);
}

void FanOutCanvas::drawString(std::string_view text, float xScale, float yScale) {
    for (sdk::Canvas* target : targets_) target->drawString(text, xScale, yScale);
}

}  // namespace korvel::canvas
