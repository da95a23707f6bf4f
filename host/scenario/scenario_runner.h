// Runs a validated scenario through a plugin module in a fresh host, collecting each snapshot's files in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/base/result.h"
#include "host/canvas/recording_canvas.h"
#include "host/core/host_state.h"
#include "host/scenario/panel_driver.h"
#include "host/scenario/scenario.h"
#include "host/scenario/snapshot_sink.h"
#include "host/session/plugin_session.h"

namespace korvel::scenario {

inline constexpr std::int64_t kFramesPerProgress = 1000;

struct RunOptions {
    std::filesystem::path modulePath;
    // Runs `panel` steps; without one, a scenario that has any is refused before the module loads.
    PanelDriver* panel = nullptr;
    // Sinks beside the draw log (a raster canvas writing NAME.png); each snapshot frame is drawn into all at once.
    std::vector<SnapshotSink*> pictureSinks;
    bool trace = false;  // record the module's SDK calls in host().trace()
    // Told the frames drawn so far, every kFramesPerProgress frames and once when the last step is done.
    std::function<void(std::int64_t framesDone)> progress;
};

// What the overlay showed at one snapshot, and the files it makes.
struct SnapshotReport {
    std::string name;
    std::size_t step = 0;                 // index in the scenario's steps
    std::int64_t frame = -1;              // the snapshot frame's number; -1 for a panel picture
    bool panel = false;                   // the settings panel's picture rather than an overlay frame
    bool loaded = true;                   // the plugin was still loaded
    bool online = false;                  // an online game was under way
    std::size_t registrations = 0;        // the plugin's drawables in force during the frame
    std::string emptiedByEvent;           // the event that last took every drawable away, as written; empty if none
    std::size_t emptiedAtStep = 0;        // that event's step index
    std::vector<canvas::DrawCall> calls;  // the frame's canvas calls, "frame N" first
    std::vector<core::Player> players;    // the player array the frame read
    std::vector<std::string> summary;     // a panel step's lines for the user
    std::vector<SnapshotFile> files;
};

struct RunReport {
    std::vector<SnapshotReport> snapshots;  // in step order
    std::int64_t frames = 0;                // frames run in all, snapshot frames included
};

class ScenarioRunner {
public:
    ScenarioRunner(const Scenario& scenario, RunOptions options);
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;
    ~ScenarioRunner();

    // Supplies the settings and the game to a fresh host, loads the module, then runs every step in order.
    // Errors name the file and the step; files are only collected, never written here.
    Result<RunReport> run();

    core::HostState& host() { return host_; }
    // The session, null before run(); it stays (stopped after an unload step) until the runner goes.
    session::PluginSession* session() { return session_.get(); }

private:
    Result<std::monostate> runAction(const Step& step, const StepAction& action, RunReport& report);
    Result<std::monostate> snapshot(const Step& step, RunReport& report);
    void frame(sdk::Canvas& canvas);
    Error stepError(const Step& step, const std::string& key, const std::string& problem) const;

    const Scenario* scenario_;
    RunOptions options_;
    core::HostState host_;
    std::unique_ptr<session::PluginSession> session_;
    canvas::RecordingCanvas scratch_;
    std::string emptiedByEvent_;  // the last event after which no drawable was left, and its step
    std::size_t emptiedAtStep_ = 0;
    DrawLogSink drawLog_;
    std::int64_t frames_ = 0;
};

// One-call form for callers that need only the report.
Result<RunReport> runScenario(const Scenario& scenario, RunOptions options);

}  // namespace korvel::scenario
