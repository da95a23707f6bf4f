// What the live run reads: the feed's messages and the connection's changes, from the client or a recording.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/feed/feed_message.h"

namespace korvel::feed_run {

// Where the connection to the game stands.
struct FeedStatus {
    enum class State { waiting, connected, lost, retrying, ended };
    State state = State::waiting;
    std::string address;        // as the user gave it, or the default
    std::string detail;         // the system's reason, when there is one
    double retrySeconds = 0.0;  // retrying: the wait before the next attempt
};

// "waiting", "connected", "lost", "retrying", "ended".
constexpr std::string_view feedStateName(FeedStatus::State state) {
    switch (state) {
        case FeedStatus::State::waiting: return "waiting";
        case FeedStatus::State::connected: return "connected";
        case FeedStatus::State::lost: return "lost";
        case FeedStatus::State::retrying: return "retrying";
        case FeedStatus::State::ended: return "ended";
    }
    return "waiting";
}

// Something the feed's reader or decoder refused or dropped, as one line for the log.
struct FeedNote {
    std::string text;
};

using FeedItem = std::variant<feed::FeedMessage, FeedStatus, FeedNote>;

class FeedSource {
public:
    virtual ~FeedSource() = default;
    // Appends what arrived since the last call to OUT, in arrival order; never waits.
    virtual void drain(std::vector<FeedItem>& out) = 0;
};

}  // namespace korvel::feed_run
