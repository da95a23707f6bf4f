// The picture sink: raster canvas per snapshot frame, encoded as PNG in memory.
#include "host/scenario/picture_sink.h"

#include "host/picture/png_writer.h"

namespace korvel::scenario {

// The canvas is built once here, so a bad size or font fails before any frame. Its error comes
// back unchanged.
Result<std::unique_ptr<PictureSink>> PictureSink::create(Vector2 canvasSize, const std::filesystem::path& fontFile) {
    auto canvas = canvas::RasterCanvas::create(canvasSize, fontFile);
    if (!canvas) return Error{canvas.error()};
    return std::unique_ptr<PictureSink>(new PictureSink(std::move(canvas.value()), fontFile));
}

// painting_ is cleared first, so if the resize fails, the next finish() yields no file. The raster
// canvas is rebuilt only when the size differs. On failure, only the first error is kept, and the
// frame's calls go to unused_, which is cleared each time it is handed out.
sdk::Canvas& PictureSink::begin(Vector2 size) {
    painting_ = false;
    if (canvas_->size().X != size.X || canvas_->size().Y != size.Y) {
        auto resized = canvas::RasterCanvas::create(size, fontFile_);
        if (!resized) {
            if (!error_) error_ = resized.error();
            unused_.clear();
            return unused_;
        }
        canvas_ = std::move(resized.value());
    }
    painting_ = true;
    return *canvas_;
}

// With no raster canvas handed out since the last finish, there is nothing to encode. Clearing
// painting_ keeps a second finish from writing the same picture again.
std::vector<SnapshotFile> PictureSink::finish(const std::string& name) {
    if (!painting_) return {};
    painting_ = false;
    const std::string fileName = name + ".png";
    auto picture = canvas_->picture();
    if (!picture) {
        if (!error_) error_ = "cannot paint " + fileName + ": " + picture.error();
        return {};
    }
    auto encoded = picture::encodePng(picture.value());
    if (!encoded) {
        if (!error_) error_ = "cannot encode " + fileName + ": " + encoded.error();
        return {};
    }
    return {SnapshotFile{fileName, std::move(encoded.value())}};
}

}  // namespace korvel::scenario
