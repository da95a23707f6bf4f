// Stand-in for Dear ImGui in the Windows cross build, where Debian has no library to link.
//
// Only the calls the settings panel makes are here. They draw nothing and report no change, so
// the module links and loads with its panel code intact; a build for the real host links the
// Dear ImGui that the host's SDK provides instead. Nothing here is exported from the module.
#include <imgui.h>

namespace ImGui {

void SetCurrentContext(ImGuiContext*) {}

bool Checkbox(const char*, bool*) { return false; }

bool SliderInt(const char*, int*, int, int, const char*, ImGuiSliderFlags) { return false; }

bool IsItemHovered(ImGuiHoveredFlags) { return false; }

void SetTooltip(const char*, ...) {}

void Separator() {}

void LabelText(const char*, const char*, ...) {}

}  // namespace ImGui
