// `korvel-host feed`'s run: the live match on the terminal, a line for each change, the drawn rows at the match end.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "host/base/result.h"
#include "host/feed_run/feed_source.h"

namespace korvel::feed_run {

struct FeedFollowOptions {
    std::filesystem::path modulePath;
    bool json = false;  // one object a line instead of text
};

// Drives the plugin (the overlay always on, as `play` has it) from SOURCE until STOP returns true
// or the source says it has ended; lines go to OUT, notes on refused messages to ERR. The error
// says why the plugin could not run.
Result<std::monostate> followFeed(const FeedFollowOptions& options, FeedSource& source,
                                  const std::function<bool()>& stop, std::ostream& out, std::ostream& err);

}  // namespace korvel::feed_run
