// Says in words what a snapshot shows: the registrations in force and the overlay's texts, or why nothing is drawn.
#pragma once

#include <string>

#include "host/scenario/scenario_runner.h"

namespace korvel::scenario {

// A heading line, then one indented line per text drawn (the title first, then each row with the
// team and counts of the player it rates), then a line for the box or each row that runs past the
// canvas; ends with a newline.
std::string describeSnapshot(const SnapshotReport& shot);

}  // namespace korvel::scenario
