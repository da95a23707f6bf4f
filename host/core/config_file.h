// The host's setting values between runs: a plain file of `name "value"` lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/result.h"

namespace korvel::host {

class SettingStore;

struct ConfigLoad {
    int applied = 0;                    // values handed to the store
    std::vector<std::string> warnings;  // lines that were skipped, with their line numbers
};

// Supplies every value in the file to the store; a missing file is an empty configuration.
Result<ConfigLoad> loadConfig(const std::filesystem::path& path, SettingStore& settings);
// Writes every value the store holds (also those no loaded module registered), replacing the file whole.
Result<std::filesystem::path> saveConfig(const std::filesystem::path& path, const SettingStore& settings);

// $XDG_CONFIG_HOME/korvel-host/settings.cfg, else ~/.config/korvel-host/settings.cfg.
std::filesystem::path defaultConfigPath();

}  // namespace korvel::host
