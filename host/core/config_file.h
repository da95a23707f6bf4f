// The host's setting values between runs: a plain file of `name "value"` lines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/result.h"

namespace korvel::core {

class SettingStore;

struct ConfigLoad {
    int applied = 0;                    // values handed to the store
    std::vector<std::string> warnings;  // lines that were skipped, with their line numbers
};

// Supplies every value in the file to the store; a missing file is an empty configuration. Anything but
// a regular file at the path (a FIFO, a device) is refused.
Result<ConfigLoad> loadConfig(const std::filesystem::path& path, SettingStore& settings);
// The same over the file's text; `source` names it in warnings.
ConfigLoad parseConfig(std::string_view text, std::string_view source, SettingStore& settings);

// Writes every value the store holds (also those no loaded module registered). The file's other lines
// (comments, lines it cannot read) stay where they were, and each value line is rewritten in its place;
// new values go at the end. A symbolic link at the path is written through to its target, the file's
// mode is kept, and a path that is there but is not a regular file is refused.
Result<std::filesystem::path> saveConfig(const std::filesystem::path& path, const SettingStore& settings);
// The text a save writes over `previous` (the file's text as it was; empty for a new file).
std::string configText(const std::string& previous, const SettingStore& settings);

// $XDG_CONFIG_HOME/korvel-host/settings.cfg, else ~/.config/korvel-host/settings.cfg.
std::filesystem::path defaultConfigPath();

}  // namespace korvel::core
