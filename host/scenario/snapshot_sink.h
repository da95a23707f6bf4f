// What a snapshot frame is drawn into and which files it turns into: the draw log always, pictures when available.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/canvas/recording_canvas.h"
#include "host/sdk/canvas.h"

namespace korvel::scenario {

// One file a snapshot produces, held in memory until the whole run has succeeded.
struct SnapshotFile {
    std::string fileName;  // NAME plus the sink's suffix, e.g. "end.draws.txt"
    std::string bytes;
};

// One kind of snapshot output. The runner draws each snapshot frame once, into every sink's canvas at the same time.
class SnapshotSink {
public:
    virtual ~SnapshotSink() = default;

    // Starts a snapshot frame of the given size; the canvas receives that frame's calls.
    virtual sdk::Canvas& begin(Vector2 size) = 0;
    // After the frame: the files for the snapshot called `name`.
    virtual std::vector<SnapshotFile> finish(const std::string& name) = 0;
};

// The draw log: NAME.draws.txt, one line per canvas call.
class DrawLogSink : public SnapshotSink {
public:
    sdk::Canvas& begin(Vector2 size) override;
    std::vector<SnapshotFile> finish(const std::string& name) override;

    // The calls of the frame drawn since the last begin.
    const std::vector<canvas::DrawCall>& calls() const;

private:
    std::unique_ptr<canvas::RecordingCanvas> canvas_;
};

}  // namespace korvel::scenario
