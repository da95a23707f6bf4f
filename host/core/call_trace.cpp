// Ordered record of SDK calls.
#include "host/core/call_trace.h"

namespace korvel::core {

// Does nothing while disabled; the observer runs after the entry is stored, so it already sees it
// at the end of entries().
void CallTrace::record(std::string entry) {
    if (!enabled_) return;
    entries_.push_back(std::move(entry));
    if (observer_) observer_(entries_.back());
}

std::vector<std::string> CallTrace::matching(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : entries_) {
        // substr clamps to the entry's length, so an entry shorter than the prefix never matches.
        if (std::string_view(entry).substr(0, prefix.size()) == prefix) found.push_back(entry);
    }
    return found;
}

}  // namespace korvel::core
