// The settings window: frames around the plugin's drawSettings, widgets found by label, pointer scripts.
#include "host/gui/settings_window_host.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>

#include "host/base/terminal_text.h"
#include "host/gui/panel_script.h"
#include "host/session/plugin_session.h"

namespace korvel::gui {

namespace {

// A fixed window as the real host frames its settings: title bar, no resizing or moving by clicks.
constexpr ImGuiWindowFlags kWindowFlags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;

// Enough halvings to pin any pixel position to well under a hundredth of a pixel.
constexpr int kMaxDragSteps = 32;

ScreenRect toScreenRect(const ImRect& rect) { return ScreenRect{rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y}; }

std::string quoteLabel(std::string_view text) { return base::terminalText(text, true); }

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

SettingsWindowHost::SettingsWindowHost(BakkesMod::Plugin::PluginSettingsWindow& panel,
                                       const SettingsWindowLayout& layout)
    : panel_(&panel), layout_(layout),
      gui_(
          GuiContextOptions{ImVec2(static_cast<float>(layout.pictureWidth), static_cast<float>(layout.pictureHeight))}),
      title_(panel.panelName()) {
    // Made before any frame, so that frames name the font texture. Without it (a size that is not
    // positive, or no memory) frames still run and pictures come out empty.
    auto renderer = picture::SoftwareRenderer::create(gui_.get(), layout.pictureWidth, layout.pictureHeight);
    if (renderer) renderer_ = std::move(renderer.value());
    parkPointer();
}

Result<std::unique_ptr<SettingsWindowHost>> SettingsWindowHost::open(session::PluginSession& session,
                                                                     const SettingsWindowLayout& layout) {
    auto* panel = session.settingsWindow();
    if (panel == nullptr) return Error{"plugin " + session.info().classText + " has no settings panel"};
    return std::make_unique<SettingsWindowHost>(*panel, layout);
}

SettingsWindowHost::~SettingsWindowHost() = default;

void SettingsWindowHost::parkPointer() {
    // ImGui's own "no mouse" position: over nothing, so nothing is hovered.
    pointer_ = ImVec2(-FLT_MAX, -FLT_MAX);
    pointerDown_ = false;
}

void SettingsWindowHost::frame() { runFrame(std::nullopt); }

std::optional<ScreenRect> SettingsWindowHost::runFrame(std::optional<ImGuiID> probe) {
    picture::CurrentGuiContext current(gui_.get());
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pointer_;
    io.MouseDown[0] = pointerDown_;
    ImGui::NewFrame();
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* known = ImGui::FindWindowByName(title_.c_str());
    // Probe: ImGui keeps the rectangle of its navigation item up to date as that item is drawn, so
    // naming the wanted item as the navigation item makes this frame measure it. Highlighting stays
    // off, as it is whenever the mouse is in use.
    const ImGuiID savedNavId = g.NavId;
    ImGuiWindow* const savedNavWindow = g.NavWindow;
    const bool probing = probe.has_value() && known != nullptr;
    if (probing) {
        g.NavWindow = known;
        g.NavId = *probe;
        g.NavLayer = ImGuiNavLayer_Main;
        g.NavDisableHighlight = true;
    }
    ImGui::SetNextWindowPos(layout_.windowPosition);
    ImGui::SetNextWindowSize(layout_.windowSize);
    ImGui::Begin(title_.c_str(), nullptr, kWindowFlags);
    try {
        // The module draws into the context it was last handed, and another window or host may have
        // handed it theirs since this window's last frame.
        panel_->adoptGuiContext(reinterpret_cast<std::uintptr_t>(gui_.get()));
        panel_->drawSettings();
    } catch (...) {
        // Whatever the host's own calls threw passes on, with ImGui's frame closed properly.
        ImGui::End();
        ImGui::EndFrame();
        throw;
    }
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::End();
    ImGui::Render();
    ++frameCount_;

    std::optional<ScreenRect> found;
    if (probing) {
        if (g.NavIdIsAlive && g.NavId == *probe && g.NavWindow == window) {
            found = toScreenRect(ImGui::WindowRectRelToAbs(window, window->NavRectRel[ImGuiNavLayer_Main]));
        }
        g.NavId = savedNavId;
        g.NavWindow = savedNavWindow != nullptr ? savedNavWindow : window;
    }
    captureViews();
    return found;
}

void SettingsWindowHost::captureViews() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    windows_.clear();
    for (ImGuiWindow* window : g.Windows) {
        if (!window->Active || window->Hidden || window->DrawList == nullptr) continue;
        WindowView view;
        view.name = window->Name;
        view.rect =
            ScreenRect{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
        view.tooltip = (window->Flags & ImGuiWindowFlags_Tooltip) != 0;
        view.contentHeight = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
        view.texts = readDrawnTexts(*window->DrawList, *gui_.font());
        windows_.push_back(std::move(view));
    }
}

const WindowView* SettingsWindowHost::settingsView() const {
    for (const WindowView& view : windows_) {
        if (view.name == title_) return &view;
    }
    return nullptr;
}

const ImDrawList* SettingsWindowHost::settingsDrawList() const {
    picture::CurrentGuiContext current(gui_.get());
    ImGuiWindow* window = ImGui::FindWindowByName(title_.c_str());
    return window != nullptr && window->Active ? window->DrawList : nullptr;
}

std::vector<std::string> SettingsWindowHost::panelTexts() const {
    std::vector<std::string> texts;
    const WindowView* view = settingsView();
    if (view == nullptr) return texts;
    picture::CurrentGuiContext current(gui_.get());
    ImGuiWindow* window = ImGui::FindWindowByName(title_.c_str());
    const float titleBottom = window != nullptr ? window->TitleBarRect().Max.y : view->rect.top;
    for (const DrawnText& text : view->texts) {
        if (text.rect.top >= titleBottom) texts.push_back(text.text);
    }
    return texts;
}

std::vector<std::string> SettingsWindowHost::tooltips() const {
    std::vector<std::string> texts;
    for (const WindowView& view : windows_) {
        if (!view.tooltip) continue;
        for (const DrawnText& text : view.texts) texts.push_back(text.text);
    }
    return texts;
}

std::optional<ImGuiID> SettingsWindowHost::labelId(std::string_view label) const {
    picture::CurrentGuiContext current(gui_.get());
    ImGuiWindow* window = ImGui::FindWindowByName(title_.c_str());
    if (window == nullptr) return std::nullopt;
    // The panel pushes no IDs of its own, so a widget's ID is its label hashed onto the window's.
    return ImHashStr(label.data(), label.size(), window->ID);
}

Result<ScreenRect> SettingsWindowHost::locate(std::string_view label) {
    if (frameCount_ == 0) frame();
    const auto id = labelId(label);
    const auto found = id ? runFrame(id) : std::nullopt;
    if (!found) return Error{unknownLabel(label)};
    return *found;
}

std::vector<std::string> SettingsWindowHost::labels() {
    if (frameCount_ == 0) frame();
    std::vector<std::string> candidates = panelTexts();
    std::vector<std::string> found;
    for (const std::string& text : candidates) {
        if (std::find(found.begin(), found.end(), text) != found.end()) continue;
        const auto id = labelId(text);
        if (id && runFrame(id)) found.push_back(text);
    }
    return found;
}

std::string SettingsWindowHost::unknownLabel(std::string_view label) {
    const ImVec2 pointer = pointer_;
    const bool down = pointerDown_;
    parkPointer();
    const auto known = labels();
    pointer_ = pointer;
    pointerDown_ = down;
    return unknownLabelMessage(label, known);
}

Result<std::monostate> SettingsWindowHost::click(std::string_view label) {
    parkPointer();
    auto rect = locate(label);
    if (!rect) return Error{rect.error()};
    movePointer(rect->center());
    pressPointer();
    frame();
    releasePointer();
    frame();
    parkPointer();
    return std::monostate{};
}

Result<std::monostate> SettingsWindowHost::hover(std::string_view label) {
    parkPointer();
    auto rect = locate(label);
    if (!rect) return Error{rect.error()};
    movePointer(rect->center());
    frame();
    frame();
    return std::monostate{};
}

std::optional<int> SettingsWindowHost::sliderValue(const ScreenRect& frameRect) const {
    const WindowView* view = settingsView();
    if (view == nullptr) return std::nullopt;
    for (const DrawnText& text : view->texts) {
        if (frameRect.contains(text.rect.center())) return parseInt(text.text);
    }
    return std::nullopt;
}

Result<std::monostate> SettingsWindowHost::drag(std::string_view label, int value) {
    parkPointer();
    auto located = locate(label);
    if (!located) return Error{located.error()};
    const ScreenRect frameRect = *located;
    const ImDrawList* list = settingsDrawList();
    const ImU32 grabColor = [&] {
        picture::CurrentGuiContext current(gui_.get());
        return ImGui::GetColorU32(ImGuiCol_SliderGrab);
    }();
    const auto grab = list != nullptr ? findColorBounds(*list, grabColor, frameRect) : std::nullopt;
    const auto shown = sliderValue(frameRect);
    if (!grab || !shown) return Error{quoteLabel(label) + " is not a slider"};

    // Take the grab where it is, as a user would, then close in on the value with the button held.
    const float y = frameRect.center().y;
    movePointer(ImVec2(grab->center().x, y));
    pressPointer();
    frame();
    float low = frameRect.left;
    float high = frameRect.right;
    std::optional<int> now = sliderValue(frameRect);
    for (int step = 0; step < kMaxDragSteps && now && *now != value; ++step) {
        if (*now < value) {
            low = pointer_.x;
        } else {
            high = pointer_.x;
        }
        movePointer(ImVec2((low + high) * 0.5F, y));
        frame();
        now = sliderValue(frameRect);
    }
    releasePointer();
    frame();
    parkPointer();
    if (!now) return Error{"slider " + quoteLabel(label) + " stopped showing its value"};
    if (*now != value) {
        return Error{"slider " + quoteLabel(label) + " cannot show " + std::to_string(value) + "; it stops at " +
                     std::to_string(*now)};
    }
    return std::monostate{};
}

picture::Picture SettingsWindowHost::snapshot() {
    frame();
    return render();
}

picture::Picture SettingsWindowHost::render() {
    if (frameCount_ == 0) frame();
    if (renderer_ == nullptr) return picture::Picture();
    return renderer_->render(layout_.backdrop);
}

}  // namespace korvel::gui
