// watch --feed: the live runner on the game's feed, its frames on the overlay's board while a match is
// open, and where the feed and the match stand for the session page. Its thread is the plugin's only one:
// saved matches are rated through caller(), between two live frames.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/result.h"
#include "host/feed_run/live_runner.h"
#include "host/rating/replay_rater.h"
#include "host/watch/live_session.h"

namespace korvel::watch {

struct LiveFeedSetup {
    std::filesystem::path modulePath;
    base::PixelSize canvas = kOverlayCanvas;
    std::vector<std::pair<std::string, std::string>> settings;  // the viewer's, as `live` saved them
};

class LiveFeed {
public:
    static Result<std::unique_ptr<LiveFeed>> start(const LiveFeedSetup& setup,
                                                   std::unique_ptr<feed_run::FeedSource> source, LiveSession& session);
    LiveFeed(const LiveFeed&) = delete;
    LiveFeed& operator=(const LiveFeed&) = delete;
    ~LiveFeed();

    // Runs plugin work on the runner's thread (for a rater borrowed over it); false once stopped. It must
    // not outlive this object.
    rating::PluginCaller caller();
    // A match with an id is open: a rating now would end its overlay, so saved matches wait.
    bool matchOpen() const;
    // Brings the board and the session's live part up to the latest frame (also done on each change).
    void refresh();
    // Ends the runner's thread and unloads the module (a second stop does nothing).
    Result<std::monostate> stop();

private:
    LiveFeed(std::unique_ptr<feed_run::LiveRunner> runner, LiveSession& session)
        : runner_(std::move(runner)), session_(session) {}

    std::unique_ptr<feed_run::LiveRunner> runner_;
    LiveSession& session_;
};

// The viewer's settings as (name, text) pairs from the file `live` saves; a missing file gives none.
Result<std::vector<std::pair<std::string, std::string>>> savedSettings(const std::filesystem::path& config);

}  // namespace korvel::watch
