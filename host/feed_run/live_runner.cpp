// The runner's thread: drain, apply, draw, publish, at the host's rate.
#include "host/feed_run/live_runner.h"

#include <chrono>
#include <future>

#include "host/canvas/draw_call_json.h"
#include "host/core/host_state.h"
#include "host/feed_run/live_feed_driver.h"
#include "host/session/plugin_session.h"

namespace korvel::feed_run {
// Everything the thread touches, made before it starts and kept until it has ended.
struct LiveRunner::Running {
    LiveRunnerOptions options;
    std::unique_ptr<FeedSource> source;
    core::HostState host;
    // The session and the driver are made on the runner's thread in run, and stay null until the
    // module has loaded.
    std::unique_ptr<session::PluginSession> session;
    std::unique_ptr<LiveFeedDriver> driver;
};

Result<std::unique_ptr<LiveRunner>> LiveRunner::start(LiveRunnerOptions options, std::unique_ptr<FeedSource> source) {
    // The negated comparison also rejects NaN, which fails every comparison.
    if (!(options.framesPerSecond > 0.0) || options.framesPerSecond > 1000.0) {
        return Error{"the frame rate must be above 0 and at most 1000 a second"};
    }
    auto running = std::make_unique<Running>();
    running->options = std::move(options);
    running->source = std::move(source);
    // The settings are supplied here, before the thread loads the module, so the plugin sees them
    // on load.
    for (const auto& [name, text] : running->options.settings) running->host.settings().supply(name, text);
    std::unique_ptr<LiveRunner> runner(new LiveRunner(std::move(running)));
    // The module loads, runs and unloads on the runner's thread: the plugin sees one thread only.
    std::promise<Result<std::monostate>> loaded;
    auto loadedResult = loaded.get_future();
    // The thread holds a raw pointer; it cannot outlive the runner, because the destructor's stop
    // joins it.
    runner->thread_ = std::thread([raw = runner.get(), &loaded] { raw->run(loaded); });
    // Blocks until run has set the promise with the load's result.
    auto load = loadedResult.get();
    if (!load) {
        // After a failed load, run has already returned; stopped_ makes the destructor's stop do
        // nothing.
        runner->thread_.join();
        runner->stopped_ = true;
        return Error{load.error()};
    }
    return runner;
}

LiveRunner::LiveRunner(std::unique_ptr<Running> running) : running_(std::move(running)) {}

LiveRunner::~LiveRunner() { (void)stop(); }

LiveFrame LiveRunner::latest() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

void LiveRunner::onChange(std::function<void(std::uint64_t)> callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

// callers_ lets one caller post at a time, so pending_ never holds two tasks; the wait ends when
// the runner clears pending_ after running it, or when ended_ is set.
bool LiveRunner::call(const PluginTask& task) {
    std::lock_guard caller(callers_);
    std::unique_lock lock(callMutex_);
    if (ended_) return false;
    pending_ = &task;
    callMoved_.notify_all();
    callMoved_.wait(lock, [&] { return pending_ == nullptr || ended_; });
    // ran is true only if the runner thread cleared pending_ before ended_ ended the wait.
    const bool ran = pending_ == nullptr;
    pending_ = nullptr;
    return ran;
}

void LiveRunner::runPendingCall() {
    std::unique_lock lock(callMutex_);
    if (pending_ == nullptr) return;
    (*pending_)(running_->host, *running_->session);
    pending_ = nullptr;
    callMoved_.notify_all();
}

void LiveRunner::run(std::promise<Result<std::monostate>>& loaded) {
    auto session = session::PluginSession::start(running_->host, running_->options.modulePath);
    if (!session) {
        {
            // ended_ is set before the promise so that any later call returns false at once.
            std::lock_guard lock(callMutex_);
            ended_ = true;
        }
        loaded.set_value(Error{session.error()});
        return;
    }
    running_->session = std::move(session.value());
    running_->driver = std::make_unique<LiveFeedDriver>(running_->host, *running_->session);
    loaded.set_value(std::monostate{});
    frames();
    // Kept for stop() to return.
    unloaded_ = running_->session->stop();
}

void LiveRunner::frames() {
    using Clock = std::chrono::steady_clock;
    // At 60 frames a second, each period is about 16.67 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / running_->options.framesPerSecond));
    canvas::RecordingCanvas canvas(running_->options.canvas);
    std::vector<FeedItem> items;
    auto next = Clock::now();
    for (std::int64_t frameIndex = 0; !stopping_.load(); ++frameIndex) {
        items.clear();
        running_->source->drain(items);
        for (const FeedItem& item : items) running_->driver->apply(item);
        canvas.clear();
        canvas.beginFrame(frameIndex);
        running_->session->drawFrame(canvas);

        std::function<void(std::uint64_t)> callback;
        std::uint64_t change = 0;
        {
            std::lock_guard lock(mutex_);
            // Feed state, clock and match id are refreshed every frame, but only a drawing that
            // differs from the published one replaces calls and raises the change count.
            const bool changed = !canvas::sameDrawing(frame_.calls, canvas.calls());
            const feed::LiveMatch& match = running_->driver->match();
            const auto& status = running_->driver->status();
            frame_.feedState = status ? std::string(feedStateName(status->state)) : std::string("starting");
            frame_.clock = match.clock();
            frame_.online = match.online();
            frame_.matchGuid = match.online() ? match.matchGuid() : std::string();
            if (changed) {
                frame_.calls = canvas.calls();
                frame_.change = change_.load() + 1;
                change_.store(frame_.change);
                change = frame_.change;
                callback = callback_;
            }
        }
        // The callback is copied under the lock and run after it, so latest() and onChange are not
        // held up while it runs.
        if (change != 0 && callback) callback(change);
        frames_.fetch_add(1);
        // A task posted during the frame runs here, between two frames.
        runPendingCall();

        // A frame that ran long is not made up for: the next starts at once, then the pace resumes.
        next += period;
        const auto now = Clock::now();
        // If the frame took 40 ms against a 16 ms period, next becomes now, so the next frame
        // starts at once rather than several catching up.
        if (next < now) next = now;
        // Asleep until the next frame, unless a call comes in meanwhile.
        while (!stopping_.load() && Clock::now() < next) {
            std::unique_lock lock(callMutex_);
            // Waits in slices of at most 20 ms so stopping_ is seen soon; a posted task wakes it
            // early.
            callMoved_.wait_until(lock, std::min(next, Clock::now() + std::chrono::milliseconds(20)),
                                  [&] { return pending_ != nullptr; });
            lock.unlock();
            runPendingCall();
        }
    }
    // A caller still waiting is let go: its task runs here, on the runner's thread, before the module goes.
    runPendingCall();
    std::lock_guard lock(callMutex_);
    // ended_ is set after the last pending task has run, so callers still waiting are released and
    // later calls return false.
    ended_ = true;
    callMoved_.notify_all();
}

Result<std::monostate> LiveRunner::stop() {
    // A second stop, or the destructor after an earlier stop, returns success without joining
    // again.
    if (stopped_) return std::monostate{};
    stopped_ = true;
    stopping_.store(true);
    // The join waits for the frame loop to notice stopping_ and for run to unload the module.
    if (thread_.joinable()) thread_.join();
    return unloaded_;
}

}  // namespace korvel::feed_run
