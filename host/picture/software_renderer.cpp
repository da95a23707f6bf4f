// Headless pictures of ImGui frames through SDL2's software renderer and Dear ImGui's SDL_Renderer backend.
#include "host/picture/software_renderer.h"

#include <SDL.h>
#include <imgui_impl_sdlrenderer.h>

#include <cassert>
#include <cstring>
#include <string>

#include "host/picture/current_gui_context.h"

namespace korvel::picture {

// Only stores its arguments; create makes the surface, the SDL renderer and the ImGui backend.
SoftwareRenderer::SoftwareRenderer(ImGuiContext* context, int width, int height)
    : context_(context), width_(width), height_(height) {}

// Each step needs the one before it: a surface, a software renderer drawing into it, the ImGui
// backend on that renderer, then the font textures. On any failure the partly made renderer is
// destroyed on return, and its destructor releases only what was made. A context that already
// holds a renderer backend is refused, so one context gets at most one renderer.
Result<std::unique_ptr<SoftwareRenderer>> SoftwareRenderer::create(ImGuiContext* context, int width, int height) {
    assert(context != nullptr);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return Error{"picture size " + size + " is not positive"};
    std::unique_ptr<SoftwareRenderer> renderer(new SoftwareRenderer(context, width, height));
    // RGBA32 keeps each pixel's bytes in red, green, blue, alpha order in memory, the same as
    // Picture, so whole rows copy across with memcpy.
    renderer->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (renderer->surface_ == nullptr) return Error{"cannot make a " + size + " surface: " + SDL_GetError()};
    renderer->renderer_ = SDL_CreateSoftwareRenderer(renderer->surface_);
    if (renderer->renderer_ == nullptr) return Error{"cannot make a software renderer: " + std::string(SDL_GetError())};
    // The backend keeps its state in the current context's IO, so this context must be current for
    // Init and the font upload.
    CurrentGuiContext current(context);
    if (ImGui::GetIO().BackendRendererUserData != nullptr) {
        return Error{"the gui context already has a renderer"};
    }
    renderer->backendReady_ = ImGui_ImplSDLRenderer_Init(renderer->renderer_);
    if (!renderer->backendReady_) return Error{"cannot start the imgui renderer backend"};
    // Draw commands take the font texture's ID when they are recorded, so it must exist before the
    // first frame that this renderer will draw.
    if (!ImGui_ImplSDLRenderer_CreateDeviceObjects()) {
        return Error{"cannot upload the font atlas: " + std::string(SDL_GetError())};
    }
    return renderer;
}

// The backend shuts down in its own context while the SDL renderer it uses still exists, and that
// renderer goes before the surface it draws into.
SoftwareRenderer::~SoftwareRenderer() {
    if (backendReady_) {
        CurrentGuiContext current(context_);
        ImGui_ImplSDLRenderer_Shutdown();
    }
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

// GetDrawData is null until the context has run its first Render; an empty, valid draw data the
// size of the picture then gives the background alone.
Picture SoftwareRenderer::render(base::Rgba background) {
    CurrentGuiContext current(context_);
    ImDrawData* drawData = ImGui::GetDrawData();
    if (drawData == nullptr) {
        // No frame rendered yet: only the background.
        ImDrawData nothing;
        nothing.Valid = true;
        nothing.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
        nothing.FramebufferScale = ImVec2(1.0F, 1.0F);
        return render(nothing, background);
    }
    return render(*drawData, background);
}

// The whole surface is cleared to one colour, with blending off, before the frame is drawn over
// it.
Picture SoftwareRenderer::render(ImDrawData& drawData, base::Rgba background) {
    CurrentGuiContext current(context_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.red, background.green, background.blue, background.alpha);
    SDL_RenderClear(renderer_);
    return drawAndRead(drawData);
}

// The background must be exactly the renderer's size. Its rows are copied one by one because the
// surface pitch can be wider than width * 4.
Picture SoftwareRenderer::render(ImDrawData& drawData, const Picture& background) {
    assert(background.width() == width_ && background.height() == height_);
    CurrentGuiContext current(context_);
    SDL_RenderFlush(renderer_);  // nothing queued may land on the pixels written here
    // The surface is locked only when SDL requires it for direct pixel access.
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    auto* target = static_cast<std::uint8_t*>(surface_->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(target + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch),
                    background.bytes().data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return drawAndRead(drawData);
}

Picture SoftwareRenderer::drawAndRead(ImDrawData& drawData) {
    // The backend offsets into every list's vertex buffer, which is null in a list that drew nothing:
    // it is handed only the lists that hold vertices.
    ImVector<ImDrawList*> drawnLists;
    for (int i = 0; i < drawData.CmdListsCount; ++i) {
        if (drawData.CmdLists[i]->VtxBuffer.Size > 0) drawnLists.push_back(drawData.CmdLists[i]);
    }
    // The copy carries only the filtered lists, so the caller's draw data is left unchanged;
    // drawnLists owns the pointer array and outlives the draw call.
    ImDrawData drawn = drawData;
    drawn.CmdLists = drawnLists.Data;
    drawn.CmdListsCount = drawnLists.Size;
    if (drawn.CmdListsCount > 0) ImGui_ImplSDLRenderer_RenderDrawData(&drawn);
    // Every queued draw must reach the surface before its pixels are read.
    SDL_RenderFlush(renderer_);

    Picture picture(width_, height_);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    const auto* source = static_cast<const std::uint8_t*>(surface_->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // Each surface row, stepped by pitch, goes into a tightly packed picture row.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(picture.bytes().data() + static_cast<std::size_t>(y) * rowBytes,
                    source + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch), rowBytes);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return picture;
}

}  // namespace korvel::picture
