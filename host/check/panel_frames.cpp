// A headless settings-window frame: begin the host's window, hand over the context, draw, close.
#include "host/check/panel_frames.h"

#include <imgui_internal.h>

#include <cstdint>

namespace korvel::check {

namespace {

// Whatever the panel left open (windows, ID scopes, groups) is closed, as ImGui's own error
// recovery does, so the frame can end without tripping the library's asserts.
int closeWhatThePanelLeft(int depth) {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    const int left = context.CurrentWindowStack.Size - depth;
    if (left == 0) {
        ImGui::End();
    }
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    ImGui::EndFrame();
    return left;
}

gui::GuiContextOptions frameOptions() {
    return gui::GuiContextOptions{ImVec2{640.0F, 400.0F}, 15.0F, 1.0F / 60.0F, false};
}

}  // namespace

PanelFrames::PanelFrames() : fonts_(frameOptions()) { reset(); }

void PanelFrames::reset() {
    gui::GuiContextOptions options = frameOptions();
    options.sharedFonts = fonts_.io().Fonts;
    context_.reset();
    context_ = std::make_unique<gui::GuiContext>(options);
}

int PanelFrames::draw(BakkesMod::Plugin::PluginSettingsWindow& panel, float x, float y, bool buttonDown) {
    picture::CurrentGuiContext current(context_->get());
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2{x, y};
    io.MouseDown[0] = buttonDown;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2{0.0F, 0.0F});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Plugins", nullptr, ImGuiWindowFlags_NoSavedSettings);
    const int depth = ImGui::GetCurrentContext()->CurrentWindowStack.Size;
    try {
        panel.adoptGuiContext(reinterpret_cast<std::uintptr_t>(context_->get()));
        panel.drawSettings();
    } catch (...) {
        closeWhatThePanelLeft(depth);
        throw;
    }
    return closeWhatThePanelLeft(depth);
}

}  // namespace korvel::check
