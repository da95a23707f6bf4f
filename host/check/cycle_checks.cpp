// The cycles stage: the module loaded and unloaded again and again in one process, counting open
// files and mappings, and the settings it registers each time.
#include <map>
#include <memory>
#include <string>

#include "host/canvas/recording_canvas.h"
#include "host/check/check_stages.h"
#include "host/check/child_process.h"
#include "host/check/process_resources.h"
#include "host/core/game_events.h"
#include "host/core/host_state.h"
#include "host/session/plugin_session.h"

namespace korvel::check {

namespace {

// Keeps only the registered settings, as name to text. The map's sorted order makes the comparison
// between cycles independent of the order of registration.
std::map<std::string, std::string> registeredValues(const core::HostState& host) {
    std::map<std::string, std::string> values;
    for (const auto* setting : host.settings().all()) {
        if (setting->registered) values[setting->name] = setting->text;
    }
    return values;
}

void loadUnloadCycles(const CheckOptions& options, ChildChannel& channel) {
    const std::string name = "cycles.loadUnload";
    // A single host serves every cycle, so whatever one load leaves in it is seen by the next load
    // and by the setting comparison.
    core::HostState host;
    host.match().setOnline(true);
    host.match().setPlayers({{"Alpha", 0, 1, 0, 0, 2}, {"Bravo", 1, 0, 1, 1, 1}});
    std::map<std::string, std::string> values;
    std::size_t files = 0;
    std::size_t mappings = 0;
    std::size_t fileMappings = 0;
    // With cycles at 0 or below no cycle runs, the baselines stay 0, and the final comparison is
    // made against those zeros.
    for (int cycle = 0; cycle < options.cycles; ++cycle) {
        channel.note("cycle " + std::to_string(cycle + 1) + " of " + std::to_string(options.cycles));
        auto started = session::PluginSession::start(host, options.module);
        if (!started) {
            channel.result(name, Verdict::Failed, "cycle " + std::to_string(cycle + 1) + ": " + started.error());
            return;
        }
        auto& session = **started;
        // The event and one drawn frame make the module's hooks and drawables run before stop, so
        // the checks after unload cover them.
        session.fireEvent(*core::resolveGameEvent("match-ended"));
        canvas::RecordingCanvas canvas(Vector2{1920, 1080});
        session.drawFrame(canvas);
        session.stop();
        // After stop, any drawable or hook still held, or any call refused after close, fails the
        // check at once for that cycle.
        if (session.game().drawableCount() != 0 || session.game().hookCount() != 0 ||
            session.game().refusedAfterClose() != 0) {
            channel.result(name, Verdict::Failed,
                           "cycle " + std::to_string(cycle + 1) + ": callables left after unload");
            return;
        }
        // Baselines are taken after the first cycle rather than before it, so whatever the first
        // load sets up once is not counted as growth. Later cycles must reproduce the first
        // cycle's setting values exactly.
        if (cycle == 0) {
            values = registeredValues(host);
            files = openFileCount();
            mappings = mappingCount();
            fileMappings = fileMappingCount();
        } else if (registeredValues(host) != values) {
            channel.result(name, Verdict::Failed, "cycle " + std::to_string(cycle + 1) + ": setting values changed");
            return;
        }
    }
    const std::size_t filesAfter = openFileCount();
    const std::size_t mappingsAfter = mappingCount();
    const std::size_t fileMappingsAfter = fileMappingCount();
    const std::string counts = std::to_string(options.cycles) + " cycles; open files " + std::to_string(files) +
                               " -> " + std::to_string(filesAfter) + ", file mappings " + std::to_string(fileMappings) +
                               " -> " + std::to_string(fileMappingsAfter) + ", all mappings " +
                               std::to_string(mappings) + " -> " + std::to_string(mappingsAfter);
    // Open files and file mappings may not grow at all. All mappings may grow by up to
    // kAllocatorMappings and are not judged when kAnonymousMappingsGrow is set: from a baseline of
    // 100, an end count of 100 + kAllocatorMappings passes and one more fails.
    const bool grew = filesAfter > files || fileMappingsAfter > fileMappings ||
                      (!kAnonymousMappingsGrow && mappingsAfter > mappings + kAllocatorMappings);
    // The counts are reported either way; a failing result prefixes them with "growth over ".
    channel.result(name, grew ? Verdict::Failed : Verdict::Passed, grew ? "growth over " + counts : counts);
}

}  // namespace

std::vector<CheckResult> cyclesStage(const CheckOptions& options, const std::vector<CheckResult>& earlier) {
    const std::vector<std::string> names{"cycles.loadUnload"};
    // Cycling needs a module whose onLoad check passed earlier. Otherwise the single check is
    // skipped without forking.
    if (!passed(earlier, "lifecycle.onLoad")) return skipped("cycles", names, "skipped: onLoad did not complete");
    // Runs in a forked child so that a crash or hang ends only the child. The one verdict is then
    // matched back to its name, with a crash, timeout or early exit standing in if none was
    // reported.
    const auto outcome =
        runInChild([&](ChildChannel& channel) { loadUnloadCycles(options, channel); }, options.timeout);
    return verdictsFor("cycles", names, outcome, options.timeout);
}

}  // namespace korvel::check
