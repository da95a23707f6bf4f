// The JSON is made once per change under the lock, never per page: a frame that draws the same as the
// last one (the frame index aside) is no change, so a steady live match sends nothing.
#include "host/watch/overlay_board.h"

#include "host/canvas/draw_call_json.h"

namespace korvel::watch {

OverlayBoard::OverlayBoard(base::PixelSize canvas) : canvas_(canvas) {
    // Writing the JSON here means current() before any frame gives change 0 with source "none".
    std::lock_guard lock(mutex_);
    writeJsonLocked();
}

void OverlayBoard::showSaved(const std::vector<canvas::DrawCall>& calls) {
    {
        std::lock_guard lock(mutex_);
        // The saved drawing is stored even while live is open, so liveClosed can fall back to the
        // newest saved one.
        const bool same = haveSaved_ && canvas::sameDrawing(saved_, calls);
        saved_ = calls;
        haveSaved_ = true;
        // No change is published when the drawing is the same, or when live covers it.
        if (same || liveOpen_) return;
        publishLocked();
    }
    changed_.notify_all();
}

void OverlayBoard::showLive(const std::vector<canvas::DrawCall>& calls) {
    {
        std::lock_guard lock(mutex_);
        // The comparison runs only while live is open, so opening live always publishes.
        if (liveOpen_ && canvas::sameDrawing(live_, calls)) return;
        live_ = calls;
        liveOpen_ = true;
        publishLocked();
    }
    changed_.notify_all();
}

void OverlayBoard::liveClosed() {
    {
        std::lock_guard lock(mutex_);
        // Closing publishes once, and the JSON then falls back to saved, or to none.
        if (!liveOpen_) return;
        liveOpen_ = false;
        live_.clear();
        publishLocked();
    }
    changed_.notify_all();
}

void OverlayBoard::publishLocked() {
    ++change_;
    writeJsonLocked();
}

void OverlayBoard::writeJsonLocked() {
    // Live wins over saved whenever it is open.
    const char* source = liveOpen_ ? "live" : (haveSaved_ ? "saved" : "none");
    const std::vector<canvas::DrawCall>& calls = liveOpen_ ? live_ : saved_;
    json_ = "{\"change\":" + std::to_string(change_) + ",\"source\":\"" + source + "\",\"canvas\":[" +
            std::to_string(canvas_.width) + "," + std::to_string(canvas_.height) +
            "],\"calls\":" + canvas::drawCallsJson(calls) + "}";
}

OverlayDrawing OverlayBoard::current() const {
    std::lock_guard lock(mutex_);
    return {change_, json_, stopped_};
}

OverlayDrawing OverlayBoard::after(std::uint64_t change, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // This returns at once if stopped or if change_ already differs from the caller's value.
    // Otherwise it returns the same drawing after the timeout.
    changed_.wait_for(lock, timeout, [&] { return stopped_ || change_ != change; });
    return {change_, json_, stopped_};
}

void OverlayBoard::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

}  // namespace korvel::watch
