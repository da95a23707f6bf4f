// Dear ImGui draw data to an RGBA picture without a display: SDL2's software renderer on a surface.
#pragma once

#include <imgui.h>

#include <memory>

#include "host/base/result.h"
#include "host/picture/picture.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace korvel::picture {

// Bound to one ImGui context, whose font atlas becomes a texture of this renderer. Create it before
// the frames it is to draw: their commands name the font texture as it was when they were recorded.
// The context must outlive the renderer.
class SoftwareRenderer {
public:
    static Result<std::unique_ptr<SoftwareRenderer>> create(ImGuiContext* context, int width, int height);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills the target with `background`, then draws the draw data that the context's last Render made.
    Picture render(base::Rgba background);
    // The same onto a given draw data (it must come from the bound context, which holds the font).
    Picture render(ImDrawData& drawData, base::Rgba background);
    // Starts from `background`, a picture of this renderer's size, instead of a plain colour.
    Picture render(ImDrawData& drawData, const Picture& background);

private:
    SoftwareRenderer(ImGuiContext* context, int width, int height);
    Picture drawAndRead(ImDrawData& drawData);

    ImGuiContext* context_;
    int width_;   // pixels
    int height_;  // pixels
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool backendReady_ = false;
};

}  // namespace korvel::picture
