// The hook through which `panel` steps reach the GUI runtime that drives the plugin's settings panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/scenario/scenario.h"
#include "host/scenario/snapshot_sink.h"

namespace korvel::core {
class HostState;
}  // namespace korvel::core
namespace korvel::session {
class PluginSession;
}  // namespace korvel::session

namespace korvel::scenario {

// What one panel step produced.
struct PanelOutcome {
    std::vector<SnapshotFile> files;   // the panel's picture(s) when the step asked for a snapshot
    std::vector<std::string> summary;  // lines for the user, e.g. the setting values afterwards
};

class PanelDriver {
public:
    virtual ~PanelDriver() = default;

    // Draws the panel with the scripted input applied, in the order clicks, drags, hover. With a snapshot name,
    // the step's snapshot is the panel's own picture (NAME.png), not an overlay frame. An error names the
    // problem only (e.g. no widget labelled "X"); the runner adds the file and the step.
    virtual Result<PanelOutcome> run(const PanelAction& action, const std::optional<std::string>& snapshot,
                                     core::HostState& host, session::PluginSession& session) = 0;
};

}  // namespace korvel::scenario
