// What a frame's drawing surface does with the calls a module makes on its CanvasWrapper.
#pragma once

#include <string_view>

#include "host/base/rgba.h"
#include "pluginsdk/vector2.h"

namespace korvel::sdk {

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void beginFrame(std::int64_t frameIndex) { (void)frameIndex; }
    virtual Vector2 size() = 0;
    virtual void setColor(base::Rgba color) = 0;
    virtual void drawRect(Vector2 start, Vector2 end) = 0;
    virtual void setPosition(Vector2 position) = 0;
    virtual void drawString(std::string_view text, float xScale, float yScale) = 0;
};

}  // namespace korvel::sdk
