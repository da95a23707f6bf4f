// The overlay's drawing as /overlay shows it: the live match's latest frame while one is open, else the
// end of the latest saved match. Written by whoever draws, read by the page's event streams; only the
// newest is kept, so a slow page skips to it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/base/pixel_size.h"
#include "host/canvas/recording_canvas.h"

namespace korvel::watch {

struct OverlayDrawing {
    std::uint64_t change = 0;  // 0 before anything was drawn, then one more per drawing that differs
    // {"change":N,"source":"live"|"saved"|"none","canvas":[W,H],"calls":[...]} (canvas::drawCallsJson)
    std::string json;
    bool stopped = false;  // the server is stopping
};

class OverlayBoard {
public:
    explicit OverlayBoard(base::PixelSize canvas);

    base::PixelSize canvas() const { return canvas_; }
    // The end of the latest saved match, shown whenever no live match is open.
    void showSaved(const std::vector<canvas::DrawCall>& calls);
    // The live match's latest frame; it is shown until liveClosed().
    void showLive(const std::vector<canvas::DrawCall>& calls);
    void liveClosed();

    OverlayDrawing current() const;
    // The drawing once its change is past `change`, waiting up to `timeout` (then the same one again).
    OverlayDrawing after(std::uint64_t change, std::chrono::milliseconds timeout) const;
    // Wakes every waiting stream for good.
    void stop();

private:
    void publishLocked();
    void writeJsonLocked();

    base::PixelSize canvas_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<canvas::DrawCall> saved_;
    std::vector<canvas::DrawCall> live_;
    bool haveSaved_ = false;
    bool liveOpen_ = false;
    std::uint64_t change_ = 0;
    std::string json_;
    bool stopped_ = false;
};

}  // namespace korvel::watch
