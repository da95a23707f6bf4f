// The draw-log sink.
#include "host/scenario/snapshot_sink.h"

#include <cassert>

namespace korvel::scenario {

sdk::Canvas& DrawLogSink::begin(Vector2 size) {
    // Each begin replaces the previous recording, so calls() and finish() see only the latest
    // frame.
    canvas_ = std::make_unique<canvas::RecordingCanvas>(size);
    return *canvas_;
}

std::vector<SnapshotFile> DrawLogSink::finish(const std::string& name) {
    // finish() needs a begin() first.
    assert(canvas_ != nullptr);
    return {SnapshotFile{name + ".draws.txt", canvas::formatDrawLog(canvas_->calls())}};
}

const std::vector<canvas::DrawCall>& DrawLogSink::calls() const {
    // Before any begin(), a shared empty list is returned, so the reference stays valid.
    static const std::vector<canvas::DrawCall> kNone;
    return canvas_ != nullptr ? canvas_->calls() : kNone;
}

}  // namespace korvel::scenario
