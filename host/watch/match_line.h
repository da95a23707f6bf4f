// The line `watch` prints for each new match: its facts as `rate` words them and the overlay's rows, terminal-safe.
#pragma once

#include <string>

#include "host/report/match_record.h"

namespace korvel::watch {

// "2024-03-03 20:00, DFH Stadium, 2v2, score 2-1  Ava: 35.01 | Brody: 39.88 | Cal: 12.50 (left at 2:11) | ...  (FILE)"
std::string matchLine(const report::MatchRecord& match);

}  // namespace korvel::watch
