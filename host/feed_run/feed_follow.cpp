// One frame after each message, so every line can carry the rows the plugin drew for that state.
#include "host/feed_run/feed_follow.h"

#include <chrono>
#include <thread>

#include "host/base/terminal_text.h"
#include "host/canvas/recording_canvas.h"
#include "host/core/host_state.h"
#include "host/feed_run/drawn_rows.h"
#include "host/feed_run/feed_lines.h"
#include "host/feed_run/live_feed_driver.h"
#include "host/session/plugin_session.h"

namespace korvel::feed_run {

// Runs on the calling thread with its own host state and plugin session. It drains the source,
// applies each item and draws one frame after every item that is not a note, then prints the lines
// that frame's state produces. It ends when stop() is true or an ended status has been applied,
// and returns what the session's stop says.
Result<std::monostate> followFeed(const FeedFollowOptions& options, FeedSource& source,
                                  const std::function<bool()>& stop, std::ostream& out, std::ostream& err) {
    using Clock = std::chrono::steady_clock;
    core::HostState host;
    // Supplied before the module loads, so the plugin already sees the overlay on when it starts.
    host.settings().supply("kr_alwaysOn", "1");
    auto started = session::PluginSession::start(host, options.modulePath);
    if (!started) return Error{started.error()};
    session::PluginSession& session = *started.value();
    LiveFeedDriver driver(host, session);
    canvas::RecordingCanvas canvas(Vector2{1920, 1080});
    FeedLines lines;
    const auto start = Clock::now();
    std::vector<FeedItem> items;
    std::int64_t frameIndex = 0;
    bool ended = false;
    while (!ended && !stop()) {
        items.clear();
        source.drain(items);
        for (const FeedItem& item : items) {
            // Notes never reach the driver and draw no frame; they go only to err.
            if (const auto* note = std::get_if<FeedNote>(&item)) {
                err << "korvel-host feed: " << base::terminalText(note->text, false) << '\n';
                continue;
            }
            driver.apply(item);
            // Clearing before beginFrame leaves only this frame's calls for drawnRows to read.
            canvas.clear();
            canvas.beginFrame(frameIndex++);
            session.drawFrame(canvas);
            const std::vector<std::string> rows = drawnRows(canvas.calls());
            // Seconds since the loop began, taken after the frame was drawn.
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            for (const FeedLine& line : lines.after(item, driver.match(), rows)) {
                out << (options.json ? FeedLines::json(line, seconds, driver.match(), rows) : line.text) << '\n';
            }
            const auto* status = std::get_if<FeedStatus>(&item);
            // The ended status is still applied and printed, and the rest of this batch runs
            // before the loop exits.
            if (status != nullptr && status->state == FeedStatus::State::ended) ended = true;
        }
        out << std::flush;
        // Only an empty batch sleeps, for about 16 ms, so an idle source does not spin while a
        // busy one is drained again at once.
        if (!ended && items.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return session.stop();
}

}  // namespace korvel::feed_run
