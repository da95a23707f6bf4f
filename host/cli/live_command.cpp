// live: the interactive window.
#include <iostream>
#include <memory>
#include <sstream>

#include "host/cli/command.h"
#include "host/core/config_file.h"
#include "host/gui/live_window.h"

namespace korvel::cli {

void addLiveCommand(CLI::App& app, const GlobalOptions& global, Outcome& outcome) {
    struct Options {
        std::string size = "1280x720";
        std::string config;
        bool noConfig = false;
        std::vector<std::string> script;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = addCommand(app, "live",
                                   "Open a window with the game screen and overlay, the host's controls (events, "
                                   "players) and the plugin's settings panel");
    command->add_option("--size", options->size, "first window size, WIDTHxHEIGHT")->capture_default_str();
    command->add_option("--config", options->config,
                        "setting values kept between runs (default: " + host::defaultConfigPath().string() + ")");
    command->add_flag("--no-config", options->noConfig, "neither read nor write a configuration file");
    command->add_option("--script", options->script,
                        "run steps instead of waiting for input, then close: frames:N, event:NAME, "
                        "screenshot:FILE.png, quit (repeatable, in order)");
    command->callback([options, &global, &outcome] {
        host::LiveOptions live;
        live.modulePath = global.modulePath();
        char separator = 0;
        std::istringstream size(options->size);
        if (!(size >> live.width >> separator >> live.height) || separator != 'x' || live.width < 64 ||
            live.height < 64 || live.width > 16384 || live.height > 16384) {
            std::cerr << "korvel-host live: --size \"" << options->size << "\" is not WIDTHxHEIGHT within 64..16384\n";
            outcome.exitCode = kUsage;
            return;
        }
        if (!options->noConfig) {
            live.configPath = options->config.empty() ? host::defaultConfigPath() : std::filesystem::path(options->config);
        }
        for (const auto& text : options->script) {
            auto step = host::parseLiveStep(text);
            if (!step) {
                std::cerr << "korvel-host live: " << step.error() << '\n';
                outcome.exitCode = kUsage;
                return;
            }
            live.script.push_back(step.value());
        }
        const auto result = host::runLiveWindow(live);
        if (!result) {
            std::cerr << "korvel-host live: " << result.error() << '\n';
            outcome.exitCode = kFailure;
        }
    });
}

}  // namespace korvel::cli
