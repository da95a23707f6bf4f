// The scenario runner: a fresh host per run, one frame counter across the run, snapshots drawn once into every sink.
#include "host/scenario/scenario_runner.h"

#include <cassert>
#include <exception>
#include <variant>

#include "host/base/terminal_text.h"
#include "host/canvas/fan_out_canvas.h"

namespace korvel::scenario {

namespace {

// Builds one visitor for std::visit out of several lambdas by inheriting their call operators; the
// deduction guide lets it be built from the lambdas without naming their types.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Gives the step key for error messages; both player actions report "players".
const char* actionKey(const StepAction& action) {
    return std::visit(Overloaded{
                          [](const EventAction&) { return "event"; },
                          [](const StatsAction&) { return "stats"; },
                          [](const SetAction&) { return "set"; },
                          [](const OnlineAction&) { return "online"; },
                          [](const PlayersAction&) { return "players"; },
                          [](const PlayerEditsAction&) { return "players"; },
                          [](const FramesAction&) { return "frames"; },
                          [](const PanelAction&) { return "panel"; },
                          [](const UnloadAction&) { return "unload"; },
                      },
                      action);
}

// Lets run() refuse a scenario with panel steps before any setup, naming the first such step.
const Step* firstPanelStep(const Scenario& scenario) {
    for (const auto& step : scenario.steps) {
        if (step.action && std::holds_alternative<PanelAction>(*step.action)) return &step;
    }
    return nullptr;
}

}  // namespace

// The scenario is held by pointer and must outlive the runner; the scratch canvas is sized to the
// scenario's canvas.
ScenarioRunner::ScenarioRunner(const Scenario& scenario, RunOptions options)
    : scenario_(&scenario), options_(std::move(options)), scratch_(scenario.canvas) {}

ScenarioRunner::~ScenarioRunner() = default;

// Message form is "source: <step label>.key: problem", with ".key" left out when key is empty.
Error ScenarioRunner::stepError(const Step& step, const std::string& key, const std::string& problem) const {
    return Error{scenario_->source + ": " + stepLabel(step.index) + (key.empty() ? "" : "." + key) + ": " + problem};
}

// Order matters: the panel check, then host setup before the module starts, then every step in
// order, then stopping the session. The first failing step ends the run and no later step runs. An
// exception thrown during a step is reported against its action key, or "snapshot" when the step
// has none.
Result<RunReport> ScenarioRunner::run() {
    assert(session_ == nullptr && "a runner runs its scenario once");
    if (const Step* panelStep = firstPanelStep(*scenario_); panelStep != nullptr && options_.panel == nullptr) {
        return stepError(*panelStep, "panel", "panel steps need the GUI runtime, which this build does not have");
    }

    // As a config file would: values the host holds before the module registers them.
    for (const auto& setting : scenario_->settings) host_.settings().supply(setting.name, setting.text);
    // Online state, players and tracing are set before the session starts, so the module meets
    // them from its first call.
    host_.match().setOnline(scenario_->online);
    host_.match().setPlayers(scenario_->players);
    host_.trace().setEnabled(options_.trace);

    auto started = session::PluginSession::start(host_, options_.modulePath);
    if (!started) return Error{started.error()};  // names the module and where it looked
    session_ = std::move(started.value());

    RunReport report;
    for (const auto& step : scenario_->steps) {
        try {
            if (step.action) {
                auto done = runAction(step, *step.action, report);
                if (!done) return Error{done.error()};
            }
            // A panel step's snapshot is the panel's picture, taken by the driver in runAction.
            const bool panelStep = step.action && std::holds_alternative<PanelAction>(*step.action);
            // A snapshot is taken after the step's action, so it shows the state that action left.
            if (step.snapshot && !panelStep) {
                auto done = snapshot(step, report);
                if (!done) return Error{done.error()};
            }
        } catch (const std::exception& error) {
            return stepError(step, step.action ? actionKey(*step.action) : "snapshot",
                             "the module threw: " + base::terminalText(error.what(), false));
        } catch (...) {
            return stepError(step, step.action ? actionKey(*step.action) : "snapshot",
                             "the module threw a non-standard exception");
        }
    }
    // A module that fails on its way out fails the run; the teardown itself has finished.
    if (auto stopped = session_->stop(); !stopped) return Error{stopped.error()};
    // The total includes the frame each snapshot draws, not only "frames" steps.
    report.frames = frames_;
    // A final call reports the exact total, even when it is not a multiple of kFramesPerProgress.
    if (options_.progress) options_.progress(frames_);
    return report;
}

Result<std::monostate> ScenarioRunner::runAction(const Step& step, const StepAction& action, RunReport& report) {
    core::Match& match = host_.match();
    return std::visit(Overloaded{
                          [&](const EventAction& event) -> Result<std::monostate> {
                              // Records only a change from some drawables to none, kept until a
                              // later event empties them again.
                              const std::size_t before = session_->game().drawableCount();
                              session_->fireEvent(event.path);
                              // Kept so a later empty snapshot can say what took the overlay away.
                              if (before > 0 && session_->game().drawableCount() == 0) {
                                  emptiedByEvent_ = event.event;
                                  emptiedAtStep_ = step.index;
                              }
                              return std::monostate{};
                          },
                          [&](const StatsAction& stats) -> Result<std::monostate> {
                              // The reader checked the index against the player array this step meets.
                              assert(stats.playerIndex < match.players().size());
                              // Only the counts the step gives are written; the others keep their
                              // values.
                              core::Player& player = match.editPlayers()[stats.playerIndex];
                              if (stats.goals) player.goals = *stats.goals;
                              if (stats.assists) player.assists = *stats.assists;
                              if (stats.saves) player.saves = *stats.saves;
                              if (stats.shots) player.shots = *stats.shots;
                              return std::monostate{};
                          },
                          [&](const SetAction& set) -> Result<std::monostate> {
                              // As the host console would: only a registered setting can be set, and the plugin is not told.
                              for (const auto& value : set.values) {
                                  // The first unregistered name ends the run with "set.<name>";
                                  // values listed before it have already been applied.
                                  core::Setting* setting = host_.settings().find(value.name);
                                  if (setting == nullptr) {
                                      return stepError(step, "set." + value.name,
                                                       "no setting of that name is registered");
                                  }
                                  host_.settings().setText(*setting, value.text);
                              }
                              return std::monostate{};
                          },
                          [&](const OnlineAction& online) -> Result<std::monostate> {
                              match.setOnline(online.online);
                              return std::monostate{};
                          },
                          [&](const PlayersAction& players) -> Result<std::monostate> {
                              match.setPlayers(players.players);
                              return std::monostate{};
                          },
                          [&](const PlayerEditsAction& edits) -> Result<std::monostate> {
                              // Edits a copy and sets the whole array back through setPlayers.
                              std::vector<core::Player> players = match.players();
                              applyPlayerEdits(players, edits);
                              match.setPlayers(std::move(players));
                              return std::monostate{};
                          },
                          [&](const FramesAction& frames) -> Result<std::monostate> {
                              // scratch_ is cleared before each frame so pictures do not pile up,
                              // and once more after the last; each frame still advances frames_
                              // through frame().
                              for (int i = 0; i < frames.count; ++i) {
                                  scratch_.clear();
                                  frame(scratch_);
                              }
                              scratch_.clear();
                              return std::monostate{};
                          },
                          [&](const PanelAction& panel) -> Result<std::monostate> {
                              // Checked in run(): panel steps only run with a driver.
                              assert(options_.panel != nullptr);
                              // The driver takes the snapshot name and makes the picture itself;
                              // this report leaves frame, calls and players at their defaults.
                              auto outcome = options_.panel->run(panel, step.snapshot, host_, *session_);
                              if (!outcome) return stepError(step, "panel", outcome.error());
                              if (step.snapshot) {
                                  SnapshotReport shot;
                                  shot.name = *step.snapshot;
                                  shot.step = step.index;
                                  shot.panel = true;
                                  shot.loaded = session_->running();
                                  shot.online = match.online();
                                  shot.registrations = session_->game().drawableCount();
                                  shot.summary = std::move(outcome->summary);
                                  shot.files = std::move(outcome->files);
                                  report.snapshots.push_back(std::move(shot));
                              }
                              return std::monostate{};
                          },
                          [&](const UnloadAction&) -> Result<std::monostate> {
                              // After this, frames are still counted but draw nothing, as frame()
                              // checks running().
                              if (auto stopped = session_->stop(); !stopped)
                                  return stepError(step, "unload", stopped.error());
                              return std::monostate{};
                          },
                      },
                      action);
}

// Draws one extra frame through a FanOutCanvas so the draw log and every picture sink receive the
// same calls; it counts toward frames_. shot.frame is the index passed to beginFrame. The record
// of which event emptied the overlay is attached only when no drawables remain.
Result<std::monostate> ScenarioRunner::snapshot(const Step& step, RunReport& report) {
    SnapshotReport shot;
    shot.name = *step.snapshot;
    shot.step = step.index;
    shot.frame = frames_;
    shot.loaded = session_->running();
    shot.online = host_.match().online();
    shot.registrations = session_->game().drawableCount();
    shot.players = host_.match().players();
    if (shot.registrations == 0) {
        shot.emptiedByEvent = emptiedByEvent_;
        shot.emptiedAtStep = emptiedAtStep_;
    }

    // The draw log comes first, so its files lead shot.files, followed by each sink's in order.
    std::vector<sdk::Canvas*> targets{&drawLog_.begin(scenario_->canvas)};
    for (SnapshotSink* sink : options_.pictureSinks) targets.push_back(&sink->begin(scenario_->canvas));
    canvas::FanOutCanvas canvas(std::move(targets));
    frame(canvas);

    shot.calls = drawLog_.calls();
    shot.files = drawLog_.finish(shot.name);
    for (SnapshotSink* sink : options_.pictureSinks) {
        for (auto& file : sink->finish(shot.name)) shot.files.push_back(std::move(file));
    }
    report.snapshots.push_back(std::move(shot));
    return std::monostate{};
}

// beginFrame gets the index before the increment, so the first frame is 0; progress is reported
// after every kFramesPerProgress frames.
void ScenarioRunner::frame(sdk::Canvas& canvas) {
    canvas.beginFrame(frames_);
    ++frames_;
    // After an unload the host has dropped the module's drawables: the frame stays empty.
    if (session_->running()) session_->drawFrame(canvas);
    if (options_.progress && frames_ % kFramesPerProgress == 0) options_.progress(frames_);
}

// A fresh runner per call, since run() may only be called once per runner.
Result<RunReport> runScenario(const Scenario& scenario, RunOptions options) {
    ScenarioRunner runner(scenario, std::move(options));
    return runner.run();
}

}  // namespace korvel::scenario
