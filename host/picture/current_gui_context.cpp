// Scoped switching of the current Dear ImGui context.
#include "host/picture/current_gui_context.h"

namespace korvel::picture {

CurrentGuiContext::CurrentGuiContext(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
}

CurrentGuiContext::~CurrentGuiContext() { ImGui::SetCurrentContext(previous_); }

}  // namespace korvel::picture
