// The runner's thread: drain, apply, draw, publish, at the host's rate.
#include "host/feed_run/live_runner.h"

#include <chrono>

#include "host/core/host_state.h"
#include "host/feed_run/live_feed_driver.h"
#include "host/session/plugin_session.h"

namespace korvel::feed_run {
namespace {

bool sameCall(const canvas::DrawCall& a, const canvas::DrawCall& b) {
    // The frame index grows every frame; a frame is "the same" when it draws the same things.
    if (a.kind == canvas::DrawCall::Kind::Frame && b.kind == canvas::DrawCall::Kind::Frame) return true;
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.text == b.text &&
           a.xScale == b.xScale && a.yScale == b.yScale;
}

bool sameDrawing(const std::vector<canvas::DrawCall>& a, const std::vector<canvas::DrawCall>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameCall);
}

}  // namespace

// Everything the thread touches, made before it starts and kept until it has ended.
struct LiveRunner::Running {
    LiveRunnerOptions options;
    std::unique_ptr<FeedSource> source;
    core::HostState host;
    std::unique_ptr<session::PluginSession> session;
    std::unique_ptr<LiveFeedDriver> driver;
};

Result<std::unique_ptr<LiveRunner>> LiveRunner::start(LiveRunnerOptions options, std::unique_ptr<FeedSource> source) {
    if (!(options.framesPerSecond > 0.0) || options.framesPerSecond > 1000.0) {
        return Error{"the frame rate must be above 0 and at most 1000 a second"};
    }
    auto running = std::make_unique<Running>();
    running->options = std::move(options);
    running->source = std::move(source);
    for (const auto& [name, text] : running->options.settings) running->host.settings().supply(name, text);
    auto session = session::PluginSession::start(running->host, running->options.modulePath);
    if (!session) return Error{session.error()};
    running->session = std::move(session.value());
    running->driver = std::make_unique<LiveFeedDriver>(running->host, *running->session);
    std::unique_ptr<LiveRunner> runner(new LiveRunner(std::move(running)));
    runner->thread_ = std::thread([raw = runner.get()] { raw->run(); });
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

void LiveRunner::run() {
    using Clock = std::chrono::steady_clock;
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
            const bool changed = !sameDrawing(frame_.calls, canvas.calls());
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
        if (change != 0 && callback) callback(change);
        frames_.fetch_add(1);

        // A frame that ran long is not made up for: the next starts at once, then the pace resumes.
        next += period;
        const auto now = Clock::now();
        if (next < now) next = now;
        while (!stopping_.load() && Clock::now() < next) {
            std::this_thread::sleep_for(std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(20)));
        }
    }
}

Result<std::monostate> LiveRunner::stop() {
    if (stopped_) return std::monostate{};
    stopped_ = true;
    stopping_.store(true);
    if (thread_.joinable()) thread_.join();
    return running_->session->stop();
}

}  // namespace korvel::feed_run
