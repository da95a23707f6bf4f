// The software renderer where SDL2 is missing (the Windows build): frames still run, pictures are never made.
#include "host/picture/software_renderer.h"

namespace korvel::picture {

SoftwareRenderer::SoftwareRenderer(ImGuiContext* context, int width, int height)
    : context_(context), width_(width), height_(height) {}

Result<std::unique_ptr<SoftwareRenderer>> SoftwareRenderer::create(ImGuiContext*, int, int) {
    return Error{"this build makes no pictures: it has no SDL2"};
}

SoftwareRenderer::~SoftwareRenderer() = default;

Picture SoftwareRenderer::render(base::Rgba) { return Picture(); }

Picture SoftwareRenderer::render(ImDrawData&, base::Rgba) { return Picture(); }

}  // namespace korvel::picture
