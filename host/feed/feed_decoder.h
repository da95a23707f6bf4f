// Decodes one framed message: the envelope (`Data` a JSON string or an object), the event's current name,
// and the typed payload, within bounds; what it does not know it counts and skips.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "host/base/result.h"
#include "host/feed/feed_message.h"

namespace korvel::feed {

inline constexpr std::size_t kMaxPlayersPerState = 64;
inline constexpr std::int64_t kMaxCount = 100'000;
// A clock reading: an unlimited match shows 9999:00, far past any count.
inline constexpr std::int64_t kMaxClockSeconds = 10'000'000;

struct DecodeCounters {
    std::size_t decoded = 0;
    std::size_t malformed = 0;                         // refused messages, a state out of bounds included
    std::size_t refusedStates = 0;                     // UpdateStates among them refused for a bound or a wrong type
    std::map<std::string, std::size_t> unknownEvents;  // by name; at most kMaxCountedNames names
    std::map<std::string, std::size_t> unknownFields;  // "Event.Field" or "UpdateState.Players[].Field"
};

inline constexpr std::size_t kMaxCountedNames = 256;

class FeedDecoder {
public:
    // One message's text, as the framer cut it, stamped with when its bytes arrived. An error is one
    // line saying what was wrong (never the text itself); the message is then dropped, nothing else.
    Result<FeedMessage> decode(std::string_view text, FeedClock::time_point receivedAt);

    const DecodeCounters& counters() const { return counters_; }

private:
    DecodeCounters counters_;
};

}  // namespace korvel::feed
