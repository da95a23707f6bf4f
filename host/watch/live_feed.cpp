// The change callback runs on the runner's thread and only copies the frame onto the board and the session,
// each under its own lock: nothing here waits on a page.
#include "host/watch/live_feed.h"

#include "host/core/config_file.h"
#include "host/core/setting_store.h"
#include "host/feed_run/drawn_rows.h"

namespace korvel::watch {

Result<std::vector<std::pair<std::string, std::string>>> savedSettings(const std::filesystem::path& config) {
    core::SettingStore saved;
    auto loaded = core::loadConfig(config, saved);
    if (!loaded) return Error{loaded.error()};
    std::vector<std::pair<std::string, std::string>> settings;
    for (const core::Setting* setting : saved.all()) settings.emplace_back(setting->name, setting->text);
    return settings;
}

Result<std::unique_ptr<LiveFeed>> LiveFeed::start(const LiveFeedSetup& setup,
                                                  std::unique_ptr<feed_run::FeedSource> source, LiveSession& session) {
    feed_run::LiveRunnerOptions options;
    options.modulePath = setup.modulePath;
    options.canvas = {setup.canvas.width, setup.canvas.height};
    options.settings = setup.settings;
    auto runner = feed_run::LiveRunner::start(std::move(options), std::move(source));
    if (!runner) return Error{runner.error()};
    std::unique_ptr<LiveFeed> live(new LiveFeed(std::move(*runner), session));
    live->runner_->onChange([raw = live.get()](std::uint64_t) { raw->refresh(); });
    live->refresh();
    return live;
}

LiveFeed::~LiveFeed() { (void)stop(); }

rating::PluginCaller LiveFeed::caller() {
    return [runner = runner_.get()](const rating::PluginWork& work) { return runner->call(work); };
}

bool LiveFeed::matchOpen() const { return runner_->latest().online; }

void LiveFeed::refresh() {
    const feed_run::LiveFrame frame = runner_->latest();
    // The session first: a page that refetches it on the drawing's event then finds the same rows.
    session_.setLive({frame.feedState, frame.clock, frame.online, feed_run::drawnRows(frame.calls)});
    if (frame.online) {
        session_.overlay().showLive(frame.calls);
    } else {
        session_.overlay().liveClosed();
    }
}

Result<std::monostate> LiveFeed::stop() { return runner_->stop(); }

}  // namespace korvel::watch
