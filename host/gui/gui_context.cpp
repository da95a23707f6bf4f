// The host's own Dear ImGui context, set up for frames without a display.
#include "host/gui/gui_context.h"

#include <filesystem>

namespace korvel::gui {

GuiContext::GuiContext(const GuiContextOptions& options) : context_(nullptr) {
    // CreateContext makes the new context current only when there was none; keep the caller's.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(options.sharedFonts);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Headless runs leave no files behind.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = options.displaySize;
    io.DeltaTime = options.frameSeconds;
    ImGui::GetStyle().AntiAliasedLinesUseTex = false;
    if (options.sharedFonts != nullptr && !options.sharedFonts->Fonts.empty()) {
        font_ = options.sharedFonts->Fonts[0];  // built by its owner
    } else {
        std::error_code error;
        if (options.useSystemFont && std::filesystem::is_regular_file(kSystemFontPath, error)) {
            font_ = io.Fonts->AddFontFromFileTTF(kSystemFontPath, options.fontSize);
            systemFont_ = font_ != nullptr;
        }
        if (font_ == nullptr) font_ = io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ImGui::SetCurrentContext(previous);
}

GuiContext::~GuiContext() {
    // Shutdown works through the current context; put the caller's back unless it was this one.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

ImGuiIO& GuiContext::io() const {
    picture::CurrentGuiContext current(context_);
    return ImGui::GetIO();
}

}  // namespace korvel::gui
