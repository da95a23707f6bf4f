// The host's settings window around a plugin's panel, run headless with scripted pointer input.
#pragma once

#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/base/result.h"
#include "host/gui/frame_texts.h"
#include "host/gui/gui_context.h"
#include "host/picture/picture.h"
#include "host/picture/software_renderer.h"
#include "pluginsdk/bakkesmod_plugin.h"

namespace korvel::session {
class PluginSession;
}  // namespace korvel::session

namespace korvel::gui {

struct SettingsWindowLayout {
    int pictureWidth = 680;                // pixels
    int pictureHeight = 440;               // pixels
    ImVec2 windowPosition{20.0F, 20.0F};   // pixels, top left of the settings window
    ImVec2 windowSize{640.0F, 400.0F};     // pixels
    base::Rgba backdrop{30, 34, 40, 255};  // behind the window
};

// One window as the last frame showed it.
struct WindowView {
    std::string name;  // ImGui's window name
    ScreenRect rect;   // whole window, title bar included
    bool tooltip = false;
    float contentHeight = 0.0F;    // pixels the window's items took, top of the first to bottom of the last
    std::vector<DrawnText> texts;  // in drawing order
};

class SettingsWindowHost {
public:
    // Every frame hands the panel this window's context (adoptGuiContext) before drawSettings.
    explicit SettingsWindowHost(BakkesMod::Plugin::PluginSettingsWindow& panel,
                                const SettingsWindowLayout& layout = {});
    // The panel of a running session's plugin; an error when its class has none.
    static Result<std::unique_ptr<SettingsWindowHost>> open(session::PluginSession& session,
                                                            const SettingsWindowLayout& layout = {});
    ~SettingsWindowHost();
    SettingsWindowHost(const SettingsWindowHost&) = delete;
    SettingsWindowHost& operator=(const SettingsWindowHost&) = delete;

    const std::string& title() const { return title_; }
    GuiContext& gui() { return gui_; }
    const SettingsWindowLayout& layout() const { return layout_; }
    int frameCount() const { return frameCount_; }

    // One settings frame: NewFrame, the window titled with the panel's name, drawSettings, End, Render.
    void frame();

    // Scripted input. Each finds the widget in the frame before and runs the frames it needs.
    // Press and release over the widget (three frames); the pointer then leaves the window.
    Result<std::monostate> click(std::string_view label);
    // Presses a slider's grab, moves until the slider shows `value`, releases; the pointer then leaves.
    Result<std::monostate> drag(std::string_view label, int value);
    // Rests the pointer over the widget for two frames (a tooltip shows from its second frame) and
    // leaves it there.
    Result<std::monostate> hover(std::string_view label);

    // The widget's rectangle (a slider: its frame; a checkbox: box and label); runs one frame.
    Result<ScreenRect> locate(std::string_view label);
    // The labels of the panel's widgets, in drawing order; runs a frame per text on show.
    std::vector<std::string> labels();

    // Pointer state for the frames that follow.
    void movePointer(ImVec2 position) { pointer_ = position; }
    void pressPointer() { pointerDown_ = true; }
    void releasePointer() { pointerDown_ = false; }
    void parkPointer();  // outside every window, button up
    ImVec2 pointer() const { return pointer_; }

    // What the last frame showed: visible windows, back to front.
    const std::vector<WindowView>& windows() const { return windows_; }
    const WindowView* settingsView() const;
    // Texts of the settings window below its title bar, in drawing order.
    std::vector<std::string> panelTexts() const;
    // Texts of the tooltips on show.
    std::vector<std::string> tooltips() const;
    // The last frame's draw list of the settings window (null before the first frame).
    const ImDrawList* settingsDrawList() const;

    // One more frame with the pointer as it stands, as a picture: what the window shows after a script.
    picture::Picture snapshot();
    // The last frame as a picture (runs a frame first if none has run); empty when no renderer could be made.
    picture::Picture render();

private:
    // Runs a frame; with `probe`, returns the rectangle of that item when the frame drew it.
    std::optional<ScreenRect> runFrame(std::optional<ImGuiID> probe);
    std::optional<ImGuiID> labelId(std::string_view label) const;
    std::string unknownLabel(std::string_view label);
    std::optional<int> sliderValue(const ScreenRect& frame) const;
    void captureViews();

    BakkesMod::Plugin::PluginSettingsWindow* panel_;
    SettingsWindowLayout layout_;
    GuiContext gui_;
    std::string title_;
    std::unique_ptr<picture::SoftwareRenderer> renderer_;
    std::vector<WindowView> windows_;
    ImVec2 pointer_;
    bool pointerDown_ = false;
    int frameCount_ = 0;
};

}  // namespace korvel::gui
