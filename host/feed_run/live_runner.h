// The live match played into the plugin on a thread of its own: frames at the host's rate on the latest state, the latest frame's draw calls for pages.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/base/result.h"
#include "host/canvas/recording_canvas.h"
#include "host/feed_run/feed_source.h"
#include "pluginsdk/vector2.h"

namespace korvel::core {
class HostState;
}  // namespace korvel::core
namespace korvel::session {
class PluginSession;
}  // namespace korvel::session

namespace korvel::feed_run {

// Work for the plugin's one thread: it gets the runner's host state and plugin session.
using PluginTask = std::function<void(core::HostState&, session::PluginSession&)>;

struct LiveRunnerOptions {
    std::filesystem::path modulePath;
    Vector2 canvas{1920, 1080};     // the screen the plugin draws for
    double framesPerSecond = 60.0;  // the host's frame rate
    // Setting values given before the module loads (name, text), as a configuration file would.
    std::vector<std::pair<std::string, std::string>> settings;
};

// What the latest frame drew, and where the feed and the match stood when it was drawn.
struct LiveFrame {
    std::vector<canvas::DrawCall> calls;  // every canvas call of the frame, its Frame call first
    std::uint64_t change = 0;             // goes up by one each time `calls` differ from the frame before
    std::string feedState;                // feedStateName(), or "starting"
    std::string clock;                    // "4:12", "+0:35", "-:--"
    bool online = false;                  // a match with an id is open
    std::string matchGuid;                // the open match's id, "" when none or offline
};

// Owns the host state, the plugin session and the thread that alone calls the plugin (it loads the
// module, draws every frame, runs calls and unloads it). Each frame it
// drains the source (never waiting on it), applies every message in order, draws once onto a
// recording canvas, and publishes the frame when its calls changed.
class LiveRunner {
public:
    static Result<std::unique_ptr<LiveRunner>> start(LiveRunnerOptions options, std::unique_ptr<FeedSource> source);

    LiveRunner(const LiveRunner&) = delete;
    LiveRunner& operator=(const LiveRunner&) = delete;
    ~LiveRunner();  // stops if still running

    // A copy of the latest frame; any thread.
    LiveFrame latest() const;
    std::uint64_t changeCount() const { return change_.load(); }
    // Frames drawn so far.
    std::uint64_t framesDrawn() const { return frames_.load(); }
    // Called on the runner's thread after each change, with the new count; keep it short (it delays
    // the next frame). Set it before the first change you want to see; any thread.
    void onChange(std::function<void(std::uint64_t)> callback);

    // Runs TASK on the runner's thread between two frames and returns once it has run: the one way the
    // rest of a host calls the same plugin (watch rates saved matches so). False, and TASK not run, once
    // the runner's thread has ended. Not from the runner's own thread (an onChange callback).
    bool call(const PluginTask& task);

    // Ends the frames and unloads the module, on the runner's thread; the error says what its onUnload threw.
    Result<std::monostate> stop();

private:
    struct Running;
    explicit LiveRunner(std::unique_ptr<Running> running);
    void run(std::promise<Result<std::monostate>>& loaded);
    void frames();
    void runPendingCall();

    std::unique_ptr<Running> running_;
    mutable std::mutex mutex_;  // guards frame_ and callback_
    LiveFrame frame_;
    std::function<void(std::uint64_t)> callback_;
    std::mutex callers_;                 // one call at a time
    std::mutex callMutex_;               // guards pending_
    std::condition_variable callMoved_;  // a task was posted, or has run
    const PluginTask* pending_ = nullptr;
    bool ended_ = false;  // the thread has ended: no call runs any more
    std::atomic<std::uint64_t> change_{0};
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    bool stopped_ = false;
    Result<std::monostate> unloaded_ = std::monostate{};  // what the thread's unload said
};

}  // namespace korvel::feed_run
