// The interactive window: SDL2 with SDL_Renderer, Dear ImGui's SDL backends, the raster canvas as game screen.
#include "host/gui/live_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <cstdlib>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/base/output_file.h"
#include "host/base/terminal_text.h"
#include "host/canvas/fan_out_canvas.h"
#include "host/canvas/off_canvas_notes.h"
#include "host/canvas/raster_canvas.h"
#include "host/canvas/recording_canvas.h"
#include "host/core/game_events.h"
#include "host/core/host_state.h"
#include "host/feed_run/live_feed_driver.h"
#include "host/gui/canvas_fit.h"
#include "host/gui/gui_context.h"
#include "host/gui/hangup_watch.h"
#include "host/gui/host_controls.h"
#include "host/gui/live_status.h"
#include "host/gui/replay_playback.h"
#include "host/picture/png_writer.h"
#include "host/session/plugin_session.h"

namespace korvel::gui {

namespace {

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// SDL objects released in reverse order of making, also on early returns.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;  // the game screen at the canvas's size, refilled every frame
    Vector2 screenSize{0, 0};       // the canvas's pixels

    ~SdlWindow() {
        if (screen != nullptr) SDL_DestroyTexture(screen);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

Result<std::filesystem::path> saveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& path) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return Error{sdlError("cannot read the window")};
    picture::Picture picture(width, height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.bytes().data(), width * 4) != 0) {
        return Error{sdlError("cannot read the window")};
    }
    return picture::writePng(picture, path);
}

// The plugin's canvas: painted for the window, and recorded for the status line and draws steps.
struct GameScreen {
    std::unique_ptr<canvas::RasterCanvas> raster;
    std::unique_ptr<canvas::RecordingCanvas> recording;
};

Vector2 rendererSize(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return Vector2{std::max(width, 1), std::max(height, 1)};
}

// Paints a frame of the game screen at the canvas's size and puts it into the streaming texture.
Result<std::monostate> paintGameScreen(SdlWindow& sdl, GameScreen& screen, session::PluginSession& session,
                                       Vector2 size, std::int64_t frameIndex) {
    if (screen.raster == nullptr || sdl.screenSize.X != size.X || sdl.screenSize.Y != size.Y) {
        auto made = canvas::RasterCanvas::create(size);
        if (!made) return Error{made.error()};
        screen.raster = std::move(made.value());
        screen.recording = std::make_unique<canvas::RecordingCanvas>(size);
        if (sdl.screen != nullptr) SDL_DestroyTexture(sdl.screen);
        sdl.screen =
            SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, size.X, size.Y);
        if (sdl.screen == nullptr) return Error{sdlError("cannot make the game screen")};
        sdl.screenSize = size;
    }
    screen.recording->clear();
    canvas::FanOutCanvas canvas({screen.raster.get(), screen.recording.get()});
    canvas.beginFrame(frameIndex);
    session.drawFrame(canvas);
    auto picture = screen.raster->picture();
    if (!picture) return Error{picture.error()};
    SDL_UpdateTexture(sdl.screen, nullptr, picture.value().bytes().data(), picture.value().width() * 4);
    return std::monostate{};
}

// What the last frame drew: a line per GUI draw list (its window's name and vertex count), then the
// overlay's calls as play's draw log has them.
std::string frameDrawsText(const ImDrawData* gui, const canvas::RecordingCanvas* overlay) {
    std::string text;
    for (int i = 0; gui != nullptr && i < gui->CmdListsCount; ++i) {
        const ImDrawList* list = gui->CmdLists[i];
        const char* owner = list->_OwnerName != nullptr ? list->_OwnerName : "";
        text += "gui " + base::quoteDrawText(owner) + " " + std::to_string(list->VtxBuffer.Size) + " vertices\n";
    }
    if (overlay != nullptr) text += canvas::formatDrawLog(overlay->calls());
    return text;
}

void drawSettingsWindow(BakkesMod::Plugin::PluginSettingsWindow* panel, const std::string& title, float windowHeight) {
    // Ends above the status line.
    ImGui::SetNextWindowPos(ImVec2(10.0F, std::max(400.0F, windowHeight - 320.0F)), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(560.0F, 290.0F), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(title.c_str()) && panel != nullptr) {
        // The module keeps the context it was last handed; it is handed over before every draw.
        panel->adoptGuiContext(reinterpret_cast<std::uintptr_t>(ImGui::GetCurrentContext()));
        panel->drawSettings();
    }
    ImGui::End();
}

Result<std::filesystem::path> writeDraws(const std::filesystem::path& path, const std::string& text) {
    auto written = base::writeOutputFile(path, text);
    if (!written) return Error{written.error()};
    return path;
}

// SDL falls back to drawing nowhere when there is no display; a window nobody sees would run forever.
bool drawsNowhere(const char* driver) {
    const std::string name = driver != nullptr ? driver : "";
    return name == "offscreen" || name == "dummy";
}

constexpr double kSeekSeconds = 10.0;
// An until step gives up after this many frames (minutes at the window's pace).
constexpr int kMaxUntilFrames = 100000;

// F1 hides and brings back the host controls (the key their checkbox names); a saved match pauses
// on space and seeks with the arrow keys.
void onKey(SDL_Keycode key, HostControls& controls, ReplayPlayback* playback) {
    if (key == SDLK_F1) controls.setHidden(!controls.hidden());
    if (playback == nullptr) return;
    if (key == SDLK_SPACE) playback->togglePause();
    if (key == SDLK_LEFT) playback->seek(-kSeekSeconds);
    if (key == SDLK_RIGHT) playback->seek(kSeekSeconds);
}

// Keeps the online game on the saved match's frame: its players, a new game when it starts and the
// match end the first time it reaches the last frame. The plugin registers its overlay on each of
// those events, so neither fires twice: a seek back from the end only moves the players back.
class ReplayDriver {
public:
    ReplayDriver(ReplayPlayback& playback, core::HostState& host) : playback_(playback), host_(host) {
        host_.match().setPlayers(playback_.players());
    }

    void start(session::PluginSession& session) {
        session.fireEvent(*core::resolveGameEvent("game-started"));
        shownFrame_ = playback_.frame();
    }

    void follow(session::PluginSession& session) {
        if (playback_.frame() != shownFrame_) {
            host_.match().setPlayers(playback_.players());
            shownFrame_ = playback_.frame();
        }
        if (playback_.atEnd() && !ended_) {
            session.fireEvent(*core::resolveGameEvent("match-ended"));
            ended_ = true;
        }
    }

private:
    ReplayPlayback& playback_;
    core::HostState& host_;
    std::uint32_t shownFrame_ = 0;
    bool ended_ = false;
};

// Seconds since the last call: the window's own pace with a person watching; a script's frames
// each count a fixed sixtieth, so a scripted run plays the same moments on every machine.
class FrameClock {
public:
    explicit FrameClock(bool scripted) : scripted_(scripted), last_(SDL_GetPerformanceCounter()) {}
    double tick() {
        if (scripted_) return 1.0 / 60.0;
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const double seconds = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = now;
        // A stalled window (dragged, minimised) resumes where it was rather than jumping ahead.
        return std::min(seconds, 0.25);
    }

private:
    bool scripted_;
    std::uint64_t last_;
};

// Starts SDL's video and opens the window with a renderer into SDL (made once SDL has started, so
// it ends SDL when it goes); the error says why there is no window.
Result<std::monostate> openWindow(const LiveOptions& options, std::optional<SdlWindow>& sdl) {
    // With no display named and no driver chosen there is nothing to open: say so in one line, before
    // SDL probes for one (its Wayland probe prints a line of its own). A scripted run goes headless.
    const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
    if (!displayNamed && (chosenDriver == nullptr || *chosenDriver == '\0')) {
        if (options.script.empty()) {
            return Error{
                "cannot open a window: no display (set DISPLAY, or run under xvfb-run; --script runs may "
                "run headless)"};
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return Error{sdlError("cannot open a window (is there a display? set DISPLAY, or run under xvfb-run)")};
    }
    sdl.emplace();
    // A canvas larger than the window is shrunk; nearest-pixel sampling would drop whole strokes of text.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (options.script.empty() && drawsNowhere(SDL_GetCurrentVideoDriver())) {
        return Error{
            "cannot open a window: no display (SDL's " + base::terminalText(SDL_GetCurrentVideoDriver(), true) +
            " video driver draws nowhere; set DISPLAY, or run under xvfb-run; --script runs may run headless)"};
    }
    sdl->window = SDL_CreateWindow("korvel-host live: Korvel Rating", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl->window == nullptr) return Error{sdlError("cannot open a window")};
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdl->renderer == nullptr) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl->renderer == nullptr) return Error{sdlError("cannot draw into the window")};
    return std::monostate{};
}

// Where a script stands: the next step, the frames to run before it, and a click in progress.
struct ScriptCursor {
    explicit ScriptCursor(const std::vector<LiveStep>& script) : steps(script) {}

    const std::vector<LiveStep>& steps;
    std::size_t next = 0;
    int framesToRun = 0;
    std::optional<ImVec2> click;
    int clickFrame = 0;      // the click's frames so far
    std::string untilEvent;  // an until step: the feed's event the script waits for
    int untilFrames = 0;     // frames waited for it so far

    // Screenshots and draws files wait for the frame after their step has been drawn.
    bool outputIsDue() const {
        if (framesToRun != 0 || !untilEvent.empty() || next >= steps.size()) return false;
        const LiveStep::Kind kind = steps[next].kind;
        return kind == LiveStep::Kind::Screenshot || kind == LiveStep::Kind::Draws;
    }
    bool finished() const { return !steps.empty() && next == steps.size() && framesToRun == 0 && untilEvent.empty(); }
};

// One frame after another until the window closes, the terminal hangs up or the script ends.
class FrameLoop {
public:
    // `played` and `driver`: the saved match on the game screen, or both null.
    FrameLoop(const LiveOptions& options, core::HostState& host, session::PluginSession& session, SdlWindow& sdl,
              ReplayPlayback* played, ReplayDriver* driver)
        : options_(options), session_(session), sdl_(sdl), controls_(host, session), script_(options.script),
          played_(played), driver_(driver), frameClock_(!options.script.empty()), panel_(session.settingsWindow()),
          title_(panel_ != nullptr ? panel_->panelName() : std::string("Settings (this plugin has no panel)")) {
        if (options.feed) feed_ = std::make_unique<feed_run::LiveFeedDriver>(host, session);
    }

    Result<std::monostate> run() {
        for (std::int64_t frameIndex = 0;; ++frameIndex) {
            bool running = takeEvents();
            if (running) running = runStepsBetweenFrames();
            if (!running || script_.finished()) return std::monostate{};
            if (script_.framesToRun > 0) --script_.framesToRun;
            if (!script_.untilEvent.empty() && ++script_.untilFrames > kMaxUntilFrames) {
                return Error{"the feed did not fire " + script_.untilEvent + " within " +
                             std::to_string(kMaxUntilFrames) + " frames"};
            }
            if (feed_ != nullptr) followFeed();
            if (driver_ != nullptr) {
                // The clock runs between frames, so a status step reads the frame about to be drawn.
                played_->advance(frameClock_.tick());
                driver_->follow(session_);
            }
            drawGui();
            if (auto shown = showFrame(frameIndex); !shown) return shown;
            if (auto written = writeDueOutputs(); !written) return written;
            SDL_RenderPresent(sdl_.renderer);
        }
    }

private:
    // Everything the feed sent since the last frame, applied in order before this frame is drawn.
    void followFeed() {
        items_.clear();
        options_.feed->drain(items_);
        for (const feed_run::FeedItem& item : items_) {
            if (const auto* note = std::get_if<feed_run::FeedNote>(&item)) {
                std::cerr << "korvel-host live: " << base::terminalText(note->text, false) << '\n';
                continue;
            }
            for (const std::string_view alias : feed_->apply(item)) firedSinceUntil_.emplace_back(alias);
        }
        untilReached();
    }

    // An until step is done once its event has fired since the last until step was done.
    void untilReached() {
        if (script_.untilEvent.empty()) return;
        if (std::find(firedSinceUntil_.begin(), firedSinceUntil_.end(), script_.untilEvent) != firedSinceUntil_.end()) {
            script_.untilEvent.clear();
            firedSinceUntil_.clear();
        }
    }

    // The game opens the scoreboard while Tab is held and closes it when Tab goes up.
    void scoreboard(bool open) {
        session_.fireEvent(*core::resolveGameEvent(open ? "scoreboard-opened" : "scoreboard-closed"));
    }

    // False once the window has been closed or the terminal has hung up.
    bool takeEvents() {
        bool open = true;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (event.type == SDL_QUIT) open = false;
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0) onKey(event.key.keysym.sym, controls_, played_);
            if (feed_ != nullptr && event.key.repeat == 0 && event.key.keysym.sym == SDLK_TAB &&
                (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)) {
                scoreboard(event.type == SDL_KEYDOWN);
            }
        }
        return open && !hangup_.hungUp();
    }

    // False when a step quits.
    bool runStepsBetweenFrames() {
        while (script_.framesToRun == 0 && script_.untilEvent.empty() && script_.next < script_.steps.size() &&
               !script_.outputIsDue()) {
            const LiveStep& step = script_.steps[script_.next++];
            if (step.kind == LiveStep::Kind::Frames) script_.framesToRun = step.frames;
            if (step.kind == LiveStep::Kind::Event) session_.fireEvent(step.eventPath);
            if (step.kind == LiveStep::Kind::Key) onKey(step.keyCode, controls_, played_);
            if (step.kind == LiveStep::Kind::Hold || step.kind == LiveStep::Kind::Release) {
                if (feed_ != nullptr && step.keyCode == SDLK_TAB) scoreboard(step.kind == LiveStep::Kind::Hold);
            }
            if (step.kind == LiveStep::Kind::Until) {
                script_.untilEvent = step.eventAlias;
                script_.untilFrames = 0;
                untilReached();
            }
            if (step.kind == LiveStep::Kind::Click) {
                script_.click = ImVec2(static_cast<float>(step.x), static_cast<float>(step.y));
                script_.clickFrame = 0;
                script_.framesToRun = 2;
            }
            if (step.kind == LiveStep::Kind::Status) std::cout << "status: " << statusLineText(status()) << '\n';
            if (step.kind == LiveStep::Kind::Quit) return false;
        }
        return true;
    }

    void drawGui() {
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        if (script_.click) {
            // Over what the backend read from the system pointer: pressed for a frame, released for one.
            ImGui::GetIO().MousePos = *script_.click;
            ImGui::GetIO().MouseDown[0] = script_.clickFrame == 0;
            if (++script_.clickFrame == 2) script_.click.reset();
        }
        ImGui::NewFrame();
        controls_.draw();
        drawSettingsWindow(panel_, title_, ImGui::GetIO().DisplaySize.y);
    }

    // The game screen fitted into the window, and the GUI over it.
    Result<std::monostate> showFrame(std::int64_t frameIndex) {
        const Vector2 window = rendererSize(sdl_.renderer);
        const Vector2 canvasSize = canvasFor(window);
        if (auto painted = paintGameScreen(sdl_, screen_, session_, canvasSize, frameIndex); !painted) return painted;
        // The status line speaks of the overlay just painted, which took the GUI's input of this
        // frame: a screenshot of this frame shows both in step.
        drawStatusLine(status());
        ImGui::Render();
        const WindowArea area = fitCanvas(canvasSize, window, controls_.reservedWidth());
        const SDL_Rect shown{area.left, area.top, area.width, area.height};
        SDL_SetRenderDrawColor(sdl_.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl_.renderer);
        SDL_RenderCopy(sdl_.renderer, sdl_.screen, nullptr, &shown);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        return std::monostate{};
    }

    // Read before the buffers swap: this is the frame just drawn.
    Result<std::monostate> writeDueOutputs() {
        while (script_.outputIsDue()) {
            const LiveStep& step = script_.steps[script_.next++];
            auto written = step.kind == LiveStep::Kind::Screenshot
                               ? saveScreenshot(sdl_.renderer, step.screenshot)
                               : writeDraws(step.draws, frameDrawsText(ImGui::GetDrawData(), screen_.recording.get()));
            if (!written) return Error{written.error()};
            std::cout << (step.kind == LiveStep::Kind::Screenshot ? "screenshot " : "draws ")
                      << base::terminalText(written.value().string(), false) << '\n';
        }
        return std::monostate{};
    }

    // The chosen canvas, or the window's pixels beside the host controls' column.
    Vector2 canvasFor(Vector2 window) const {
        return options_.canvas.value_or(Vector2{std::max(window.X - controls_.reservedWidth(), 1), window.Y});
    }

    LiveStatus status() const {
        const Vector2 window = rendererSize(sdl_.renderer);
        LiveStatus line;
        line.canvas = canvasFor(window);
        line.canvasIsWindow = !options_.canvas.has_value();
        line.scale = fitCanvas(line.canvas, window, controls_.reservedWidth()).scale;
        line.controlsHidden = controls_.hidden();
        if (played_ != nullptr) line.replay = played_->statusText();
        if (feed_ != nullptr) line.replay = feed_->statusText();
        if (screen_.recording != nullptr) line.offCanvas = canvas::offCanvasNotes(screen_.recording->calls());
        return line;
    }

    const LiveOptions& options_;
    session::PluginSession& session_;
    SdlWindow& sdl_;
    HostControls controls_;
    GameScreen screen_;
    ScriptCursor script_;
    ReplayPlayback* played_;
    ReplayDriver* driver_;
    std::unique_ptr<feed_run::LiveFeedDriver> feed_;
    std::vector<feed_run::FeedItem> items_;
    std::vector<std::string> firedSinceUntil_;  // the feed's events since the last until step was done
    FrameClock frameClock_;
    BakkesMod::Plugin::PluginSettingsWindow* panel_;
    const std::string title_;
    const HangupWatch hangup_;
};

}  // namespace

Result<std::monostate> runLiveWindow(const LiveOptions& options, core::HostState& host) {
    // The feed says when a match is online; until it does, none is.
    host.match().setOnline(!options.feed);
    std::optional<ReplayPlayback> playback;
    std::optional<ReplayDriver> driver;
    if (options.replay) {
        playback.emplace(*options.replay);
        driver.emplace(*playback, host);
    } else if (!options.feed) {
        host.match().setPlayers(presetTeams(3));
    }
    ReplayPlayback* played = playback ? &*playback : nullptr;

    auto started = session::PluginSession::start(host, options.modulePath);
    if (!started) return Error{started.error()};
    session::PluginSession& session = *started.value();
    if (driver) driver->start(session);

    std::optional<SdlWindow> opened;
    if (auto open = openWindow(options, opened); !open) return open;
    SdlWindow& sdl = *opened;

    GuiContextOptions guiOptions;
    guiOptions.displaySize = ImVec2(static_cast<float>(options.width), static_cast<float>(options.height));
    GuiContext gui(guiOptions);
    picture::CurrentGuiContext current(gui.get());
    ImGui_ImplSDL2_InitForSDLRenderer(sdl.window);
    ImGui_ImplSDLRenderer_Init(sdl.renderer);

    FrameLoop loop(options, host, session, sdl, played,
                   driver ? &*driver : nullptr);  // lives on, like the window, until the module has stopped
    Result<std::monostate> outcome = loop.run();

    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    if (auto stopped = session.stop(); !stopped && outcome) outcome = Error{stopped.error()};
    if (options.afterClose) {
        auto after = options.afterClose();
        if (!after && outcome) outcome = Error{after.error()};
    }
    return outcome;
}

}  // namespace korvel::gui
