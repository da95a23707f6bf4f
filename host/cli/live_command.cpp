// live: the interactive window.
#include <memory>
#include <optional>

#include "host/base/pixel_size.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/core/config_file.h"
#include "host/feed/feed_address.h"
#include "host/feed_run/client_source.h"
#include "host/gui/live_window.h"
#include "host/replay/match_file.h"

namespace korvel::cli {

void addLiveCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    // Kept in a shared_ptr so that the callback, which runs after parsing, still has the values.
    struct Options {
        std::string size = "1860x720";
        std::string canvas = "1920x1080";
        PathArgument config;
        bool noConfig = false;
        std::vector<std::string> script;
        PathArgument replay;
        std::optional<std::string> feed;  // set, maybe empty: the default address
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = addCommand(app, "live",
                                   "Open a window with the game screen and overlay, the host's controls (events, "
                                   "players) and the plugin's settings panel",
                                   &global);
    // capture_default_str gives the formatter the text it shows as "(default: 1860x720)".
    command->add_option("--size", options->size, "first window size, WIDTHxHEIGHT")->capture_default_str();
    command
        ->add_option("--canvas", options->canvas,
                     "the screen the overlay is drawn for, WIDTHxHEIGHT (320..7680 x 200..4320), shown scaled "
                     "to fit the window; \"window\": the window's own pixels")
        ->capture_default_str();
    // No default is captured here, because an empty --config means the default path. The help text
    // names that path itself.
    command->add_option("--config", options->config,
                        "setting values kept between runs (default: " + core::defaultConfigPath().string() + ")");
    command->add_flag("--no-config", options->noConfig, "neither read nor write a configuration file");
    command->add_option("--replay", options->replay,
                        "play a saved match (FILE.replay) at its own speed: its players in the online game frame by "
                        "frame; space pauses, the arrow keys seek by 10 s");
    command
        ->add_option("--feed", options->feed,
                     "follow the game's live stats feed at ADDRESS (default 127.0.0.1:49123; ws://HOST:PORT/ for "
                     "its WebSocket port): the online game holds its match; Tab held opens the scoreboard")
        ->expected(0, 1);
    command->add_option(
        "--script", options->script,
        "run steps instead of waiting for input, then close: frames:N, event:NAME, key:NAME, hold:NAME, "
        "release:NAME, click:X,Y, until:EVENT, status, screenshot:FILE.png, draws:FILE.txt, quit (repeatable, in "
        "order)");
    // Checks run in this order: size, canvas, script, replay, feed, then the config file. The
    // first one that fails ends the callback, and the window is never opened.
    command->callback([options, &global, &outcome] {
        gui::LiveOptions live;
        live.modulePath = global.modulePath();
        // The lambda returns void, so `return usage(...)` both sets exit code 2 and leaves the
        // callback.
        const auto usage = [&](const std::string& message) { outcome.exitCode = fail("live", message, kUsage); };
        // Each side must be from 64 to 16384 pixels.
        const auto size = base::parsePixelSize(options->size, {64, 16384, 64, 16384});
        if (!size) return usage("--size: " + size.error());
        live.width = size->width;
        live.height = size->height;
        // Resetting the canvas means the overlay is drawn for the window's own pixels, not for a
        // fixed screen.
        if (options->canvas == "window") {
            live.canvas.reset();
        } else {
            const auto canvas = base::parsePixelSize(options->canvas, base::kCanvasSizeLimits);
            if (!canvas) return usage("--canvas: " + canvas.error());
            live.canvas = Vector2{canvas->width, canvas->height};
        }
        // Steps keep the order given. The first step that cannot be parsed is a usage error.
        for (const auto& text : options->script) {
            auto step = gui::parseLiveStep(text);
            if (!step) return usage(step.error());
            live.script.push_back(step.value());
        }
        if (!options->replay.empty()) {
            // A replay that cannot be read, or a stream that is incomplete, is a failure (exit 1),
            // not a usage error. Only the stream's error text is passed through terminalText here.
            const replay::MatchFile match = replay::readMatchFile(options->replay.path());
            if (!match.header.readable()) {
                outcome.exitCode = fail("live", match.header.error);
                return;
            }
            if (!match.stream.complete) {
                outcome.exitCode = fail("live", base::terminalText(match.stream.error, false));
                return;
            }
            live.replay = match.stream.timeline;
        }
        if (options->feed) {
            // This is checked after the replay file is read, so a broken replay is reported before
            // this conflict.
            if (live.replay) return usage("--feed and --replay: one match at a time");
            auto address = feed::parseFeedAddress(*options->feed);
            if (!address) return usage("--feed: " + address.error());
            feed::FeedClientOptions client;
            client.address = address.value();
            live.feed = std::make_shared<feed_run::ClientSource>(client);
        }
        // The settings are kept between runs: read before the module loads, saved once it has gone.
        std::optional<std::filesystem::path> configPath;
        // With --no-config, configPath stays empty, and settings are neither loaded nor saved.
        if (!options->noConfig) {
            configPath = options->config.empty() ? core::defaultConfigPath() : options->config.path();
        }
        // afterClose captures host and configPath by reference. That holds because runLiveWindow
        // returns before this callback does.
        core::HostState host;
        if (configPath) {
            auto loaded = core::loadConfig(*configPath, host.settings());
            if (!loaded) {
                outcome.exitCode = fail("live", loaded.error());
                return;
            }
            // Warnings use the failure format, but they leave the exit code unchanged.
            for (const auto& warning : loaded->warnings) fail("live", warning);
            live.afterClose = [&]() -> Result<std::monostate> {
                auto saved = core::saveConfig(*configPath, host.settings());
                if (!saved) return Error{saved.error()};
                return std::monostate{};
            };
        }
        // A saved match shows the overlay throughout, as play does; the value the person chose is what is saved.
        std::optional<std::string> chosenAlwaysOn;
        if (live.replay) {
            // The person's own value is kept before "1" is supplied for the run.
            if (const core::Setting* setting = host.settings().find("kr_alwaysOn")) chosenAlwaysOn = setting->text;
            host.settings().supply("kr_alwaysOn", "1");
        }
        // The save is wrapped only when there will be one, so that the forced "1" is never
        // written. For example, a stored "0" is shown as "1" during the replay and saved as "0".
        // With no value kept, the setting's default is restored.
        if (live.replay && live.afterClose) {
            // The previous afterClose is captured by value as `save`. Capturing live.afterClose by
            // reference would make the new function call itself.
            live.afterClose = [&, save = live.afterClose]() -> Result<std::monostate> {
                if (core::Setting* setting = host.settings().find("kr_alwaysOn")) {
                    host.settings().setText(*setting, chosenAlwaysOn.value_or(setting->defaultText));
                }
                return save();
            };
        }
        // A failure from the window run sets exit code 1. The settings save in afterClose is part
        // of that run.
        const auto result = gui::runLiveWindow(live, host);
        if (!result) outcome.exitCode = fail("live", result.error());
    });
}

}  // namespace korvel::cli
