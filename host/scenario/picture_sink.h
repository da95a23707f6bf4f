// Snapshot pictures: each snapshot frame painted over the pitch by the raster canvas, as NAME.png.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/canvas/raster_canvas.h"
#include "host/canvas/recording_canvas.h"
#include "host/scenario/snapshot_sink.h"

namespace korvel::scenario {

class PictureSink : public SnapshotSink {
public:
    // Checks the size and the font up front, so a run fails before the module loads rather than midway.
    static Result<std::unique_ptr<PictureSink>> create(
        Vector2 canvasSize, const std::filesystem::path& fontFile = canvas::kDefaultFontFile);

    sdk::Canvas& begin(Vector2 size) override;
    // NAME.png; nothing when the picture could not be made (see error()).
    std::vector<SnapshotFile> finish(const std::string& name) override;

    // The first failure while painting or encoding, naming the snapshot; the run's files must then
    // not be written.
    const std::optional<std::string>& error() const { return error_; }

private:
    PictureSink(std::unique_ptr<canvas::RasterCanvas> canvas, std::filesystem::path fontFile)
        : canvas_(std::move(canvas)), fontFile_(std::move(fontFile)) {}

    std::unique_ptr<canvas::RasterCanvas> canvas_;
    std::filesystem::path fontFile_;
    std::optional<std::string> error_;
    canvas::RecordingCanvas unused_{Vector2{1, 1}};  // takes a frame's calls when no raster canvas could be made
    bool painting_ = false;                          // begin() gave out the raster canvas
};

}  // namespace korvel::scenario
