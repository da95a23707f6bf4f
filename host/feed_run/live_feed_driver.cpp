// Applies the feed to the host state and fires what the live match says, through the plugin session.
#include "host/feed_run/live_feed_driver.h"

#include "host/core/game_events.h"

namespace korvel::feed_run {

std::vector<std::string_view> LiveFeedDriver::apply(const FeedItem& item) {
    std::vector<std::string_view> fired;
    if (const auto* status = std::get_if<FeedStatus>(&item)) {
        if (status->state != FeedStatus::State::connected) match_.onConnectionLost();
        status_ = *status;
    } else if (const auto* message = std::get_if<feed::FeedMessage>(&item)) {
        fired = match_.onMessage(*message);
    }
    // The array and the flag first, so a registering event's next frame draws this state.
    match_.applyTo(host_.match());
    for (const std::string_view alias : fired) session_.fireEvent(*core::resolveGameEvent(alias));
    return fired;
}

std::string LiveFeedDriver::statusText() const {
    std::string text = "feed ";
    if (!status_) {
        text += "starting";
    } else {
        text += feedStateName(status_->state);
        if (status_->state != FeedStatus::State::connected && !status_->address.empty())
            text += " (" + status_->address + ")";
    }
    if (match_.open()) {
        text += match_.online() ? ", match " : ", offline game ";
        text += match_.clock();
    }
    return text;
}

}  // namespace korvel::feed_run
