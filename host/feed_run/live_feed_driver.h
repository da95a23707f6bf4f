// The live match driving one plugin session: messages into the host's online game, the game events it fires, frames on the latest state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host_state.h"
#include "host/feed/live_match.h"
#include "host/feed_run/feed_source.h"
#include "host/session/plugin_session.h"

namespace korvel::feed_run {

// One thread calls it, the same that calls the plugin.
class LiveFeedDriver {
public:
    LiveFeedDriver(core::HostState& host, session::PluginSession& session) : host_(host), session_(session) {}

    // A message or a change of the connection: the live match moves, the online game follows, and
    // the events it fires run in order. Returns the aliases fired.
    std::vector<std::string_view> apply(const FeedItem& item);

    const feed::LiveMatch& match() const { return match_; }
    // The connection's latest state; none before the source said anything.
    const std::optional<FeedStatus>& status() const { return status_; }
    // The status line's part: "feed connected, match 4:12", "feed waiting (127.0.0.1:49123)".
    std::string statusText() const;

private:
    core::HostState& host_;
    session::PluginSession& session_;
    feed::LiveMatch match_;
    std::optional<FeedStatus> status_;
};

}  // namespace korvel::feed_run
