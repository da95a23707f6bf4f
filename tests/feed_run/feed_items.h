// Feed messages for tests, made by the feed's own decoder from the envelope text the game sends.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/feed/feed_decoder.h"
#include "host/feed_run/feed_source.h"

namespace korvel::test {

// {"Event":EVENT,"Data":DATA} with DATA an object's text, decoded.
inline feed::FeedMessage feedMessage(std::string_view event, std::string_view data) {
    // A new decoder for each call, so nothing carries from one built message to the next.
    feed::FeedDecoder decoder;
    // Data goes in as the object itself, not as a string holding it as in the game's envelopes.
    const std::string text = "{\"Event\":\"" + std::string(event) + "\",\"Data\":" + std::string(data) + "}";
    auto decoded = decoder.decode(text, feed::FeedClock::now());
    // The check uses EXPECT, so a text that does not decode fails the test but still returns a
    // default FeedMessage for the caller to use.
    EXPECT_TRUE(decoded) << text << ": " << (decoded ? "" : decoded.error());
    return decoded ? decoded.value() : feed::FeedMessage{};
}

inline feed::FeedMessage eventOnly(std::string_view event, std::string_view guid) {
    // A message whose data holds only the match id, for events with no other fields.
    return feedMessage(event, "{\"MatchGuid\":\"" + std::string(guid) + "\"}");
}

// A player of an UpdateState's Players, as JSON text.
inline std::string playerText(std::string_view name, int team, int goals, int shots,
                              std::string_view id = "Steam|1|0") {
    // Score, assists and saves are fixed at 0 and Shortcut at 1; the id defaults so callers with
    // one player can leave it out.
    return "{\"Name\":\"" + std::string(name) + "\",\"PrimaryId\":\"" + std::string(id) +
           "\",\"Shortcut\":1,\"TeamNum\":" + std::to_string(team) + ",\"Score\":0,\"Goals\":" + std::to_string(goals) +
           ",\"Shots\":" + std::to_string(shots) + ",\"Assists\":0,\"Saves\":0}";
}

inline feed::FeedMessage updateState(std::string_view guid, const std::vector<std::string>& players, int time,
                                     int blue = 0, int orange = 0) {
    std::string list;
    // The players are joined with commas into the Players array.
    for (const auto& p : players) list += (list.empty() ? "" : ",") + p;
    // The state puts Blue's and Orange's scores and TimeSeconds in Game, with overtime and replay
    // false.
    return feedMessage("UpdateState",
                       "{\"MatchGuid\":\"" + std::string(guid) + "\",\"Players\":[" + list +
                           "],\"Game\":{\"Teams\":[{\"Name\":\"Blue\",\"TeamNum\":0,\"Score\":" + std::to_string(blue) +
                           "},{\"Name\":\"Orange\",\"TeamNum\":1,\"Score\":" + std::to_string(orange) +
                           "}],\"TimeSeconds\":" + std::to_string(time) + ",\"bOvertime\":false,\"bReplay\":false}}");
}

// Hands over what a test queued, from any thread.
class QueuedSource : public feed_run::FeedSource {
public:
    // The mutex lets a test push from its own thread while the runner drains on another.
    void push(feed_run::FeedItem item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    // Moving the items out and clearing the queue hands each one over only once, in the order it
    // was pushed.
    void drain(std::vector<feed_run::FeedItem>& out) override {
        std::lock_guard lock(mutex_);
        for (auto& item : items_) out.push_back(std::move(item));
        items_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<feed_run::FeedItem> items_;
};

}  // namespace korvel::test
