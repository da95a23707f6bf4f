// The stream stage: seeded streams of host actions, hostile setting texts and settings-panel frames,
// with the host's invariants after every step.
#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "host/base/counted.h"
#include "host/check/check_stages.h"
#include "host/check/child_process.h"
#include "host/check/hostile_values.h"
#include "host/check/panel_frames.h"
#include "host/check/plugin_stream.h"
#include "host/core/game_events.h"
#include "host/session/plugin_session.h"

namespace korvel::check {

namespace {

void prepareMatch(core::HostState& host) {
    host.match().setOnline(true);
    host.match().setPlayers({{"Alpha", 0, 2, 1, 0, 4},
                             {"Bravo", 1, 1, 0, 3, 2},
                             {"a name longer than thirteen bytes", 0, 0, 0, 0, 0},
                             {"Spectator", 255, 9, 9, 9, 9}});
}

// Starts the module on the check's match; reports the failure and gives null when it does not start.
std::unique_ptr<session::PluginSession> startOnMatch(core::HostState& host, const CheckOptions& options,
                                                     ChildChannel& channel, const std::string& name) {
    auto started = session::PluginSession::start(host, options.module);
    if (!started) {
        channel.result(name, Verdict::Failed, started.error());
        return nullptr;
    }
    return std::move(*started);
}

// Unloads after the stream unless an invariant already broke, then reports the verdict; `detail`
// describes a stream that passed.
template <typename Detail>
void finishAndReport(PluginStream& stream, ChildChannel& channel, const std::string& name, Detail detail) {
    if (!stream.violation()) stream.finish();
    if (stream.violation()) {
        channel.result(name, Verdict::Failed, *stream.violation());
    } else {
        channel.result(name, Verdict::Passed, detail());
    }
}

void randomStream(const CheckOptions& options, ChildChannel& channel) {
    const std::string name = "stream.random";
    core::HostState host;
    prepareMatch(host);
    auto session = startOnMatch(host, options, channel, name);
    if (!session) return;
    PluginStream stream(host, *session);
    SeededChoices choices(options.seed);
    for (int round = 0; round < options.rounds && !stream.violation(); ++round) {
        const StreamStep step = PluginStream::choose(choices);
        channel.note("step " + std::to_string(round + 1) + " (" + PluginStream::describe(step) + ")");
        stream.apply(step);
    }
    channel.note("unloading after the stream");
    finishAndReport(stream, channel, name, [&] {
        return base::counted(static_cast<std::size_t>(options.rounds), "step") + ", " +
               base::counted(stream.framesDrawn(), "frame") + ", " + base::counted(stream.canvasCalls(), "canvas call");
    });
}

// Every setting at once set to each hostile text, then every event and frames of odd sizes.
void hostileSettings(const CheckOptions& options, ChildChannel& channel) {
    const std::string name = "stream.hostileSettings";
    core::HostState host;
    prepareMatch(host);
    host.match().editPlayers().push_back(
        {std::string("\xff\xfe\x80 not UTF-8 \xc3", 15), 1, INT_MAX, INT_MIN, INT_MAX, INT_MAX});
    auto session = startOnMatch(host, options, channel, name);
    if (!session) return;
    PluginStream stream(host, *session);
    for (const auto text : kHostileSettingTexts) {
        for (const auto setting : kSettingNames) stream.writeSetting(std::string(setting), std::string(text));
        for (std::size_t event = 0; event <= core::kGameEvents.size(); ++event) {
            channel.note("settings \"" + std::string(text) + "\", event " + std::to_string(event));
            stream.fireEvent(event);
            stream.drawFrame(1920, 1080);
        }
        stream.fireEvent(3);  // match ended: something to draw whatever the switches were
        stream.drawFrame(0, 0);
        stream.drawFrame(INT_MAX, INT_MAX);
        stream.drawFrame(INT_MIN, -1);
        if (stream.violation()) break;
    }
    finishAndReport(stream, channel, name, [&] {
        return std::to_string(kHostileSettingTexts.size()) + " texts in all seven settings, " +
               base::counted(stream.framesDrawn(), "frame");
    });
}

// The settings panel drawn with hostile values (no input: nothing may be written), then a seeded
// stream in which every other step is a panel frame with the mouse somewhere in the window.
void panelDraws(const CheckOptions& options, ChildChannel& channel) {
    const std::string name = "stream.panelDraws";
    core::HostState host;
    prepareMatch(host);
    auto session = startOnMatch(host, options, channel, name);
    if (!session) return;
    if (session->settingsWindow() == nullptr) {
        channel.result(name, Verdict::Skipped, "skipped: the module has no settings panel");
        return;
    }
    PanelFrames panel;
    PluginStream stream(host, *session, &panel);
    for (const auto text : kHostileSettingTexts) {
        channel.note("panel with every setting holding \"" + std::string(text) + "\"");
        for (const auto setting : kSettingNames) stream.writeSetting(std::string(setting), std::string(text));
        stream.drawPanel(-10.0F, -10.0F, false);
        stream.drawPanel(200.0F, 60.0F, false);  // hovering a widget: its tooltip, still no write
        if (stream.violation()) break;
    }
    SeededChoices choices(options.seed);
    for (int round = 0; round < options.rounds && !stream.violation(); ++round) {
        StreamStep step = PluginStream::choose(choices);
        if (round % 2 == 0 && step.kind != StreamStep::Kind::Panel) {
            step = StreamStep{};
            step.kind = StreamStep::Kind::Panel;
            step.x = static_cast<float>(choices.below(700)) - 30.0F;
            step.y = static_cast<float>(choices.below(440)) - 20.0F;
            step.buttonDown = choices.below(2) == 0;
        }
        channel.note("step " + std::to_string(round + 1) + " (" + PluginStream::describe(step) + ")");
        stream.apply(step);
    }
    channel.note("unloading after the panel stream");
    finishAndReport(stream, channel, name, [&] {
        return std::to_string(stream.panelFrames()) + " panel frames, " + std::to_string(kHostileSettingTexts.size()) +
               " hostile texts";
    });
}

}  // namespace

std::vector<CheckResult> streamStage(const CheckOptions& options, const std::vector<CheckResult>& earlier) {
    const std::vector<std::string> names{"stream.random", "stream.hostileSettings", "stream.panelDraws"};
    if (!passed(earlier, "lifecycle.onLoad")) return skipped("stream", names, "skipped: onLoad did not complete");
    std::vector<CheckResult> results;
    const std::vector<void (*)(const CheckOptions&, ChildChannel&)> runs{randomStream, hostileSettings, panelDraws};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto outcome = runInChild([&](ChildChannel& channel) { runs[i](options, channel); }, options.timeout);
        results.push_back(verdictsFor("stream", {names[i]}, outcome, options.timeout).front());
    }
    return results;
}

}  // namespace korvel::check
