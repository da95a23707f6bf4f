// One frame's drawing surface; copies draw onto the same frame.
#pragma once

#include <string>

#include "pluginsdk/sdk_export.h"
#include "pluginsdk/vector2.h"

class PLUGINSDK_API CanvasWrapper {
public:
    // The class declares no destructor or copy operations, so it has the implicit ones: a copy
    // holds the same host and canvas pointers.
    CanvasWrapper(korvel::core::HostState* host, korvel::sdk::Canvas* canvas);

    Vector2 GetSize();
    // Each channel, alpha included, takes a value from 0 to 255, the range of unsigned char.
    void SetColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
    void DrawRect(Vector2 start, Vector2 end);
    void SetPosition(Vector2 position);
    void DrawString(std::string text, float xScale, float yScale);

private:
    korvel::core::HostState* host_;
    korvel::sdk::Canvas* canvas_;
};
