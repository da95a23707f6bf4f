// A canvas that hands every call on to several canvases, so one drawing call of the plugin feeds every sink.
#pragma once

#include <vector>

#include "host/sdk/canvas.h"

namespace korvel::canvas {

class FanOutCanvas : public sdk::Canvas {
public:
    // The canvases share one size; the first one's size is what the plugin is told.
    explicit FanOutCanvas(std::vector<sdk::Canvas*> targets);

    void beginFrame(std::int64_t frameIndex) override;
    Vector2 size() override;
    void setColor(base::Rgba color) override;
    void drawRect(Vector2 start, Vector2 end) override;
    void setPosition(Vector2 position) override;
    void drawString(std::string_view text, float xScale, float yScale) override;

private:
    std::vector<sdk::Canvas*> targets_;
};

}  // namespace korvel::canvas
