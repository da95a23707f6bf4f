// A saved match as a scenario: the decoded players in the online game frame by frame, snapshots after goals and at the end.
#pragma once

#include <optional>
#include <string>

#include "host/base/result.h"
#include "host/replay/match_timeline.h"
#include "host/scenario/scenario.h"

namespace korvel::scenario {

// The game starts, the player array follows the stream (players on a team, in the game's order,
// with their counts) at every frame where it changes, a snapshot "goal-N" follows each goal and
// "end" the match end; the overlay is always on. With `everySeconds`, also a snapshot "time-SSSS"
// at the first frame of each such step of the recording's clock (seconds from its first frame).
// `source` names the match in messages.
Scenario matchScenario(const replay::MatchTimeline& timeline, std::string source,
                       std::optional<double> everySeconds = {});

// Reads and decodes a saved match; an error names the file and, for the stream, the frame and bit.
Result<Scenario> readMatchScenario(const std::string& path, std::optional<double> everySeconds = {});

}  // namespace korvel::scenario
