// Pictures painted from the frame the rater recorded, so the plugin still runs once per match.
#include "host/report/match_pictures.h"

#include "host/base/output_file.h"
#include "host/base/terminal_text.h"
#include "host/picture/png_writer.h"
#include "host/rating/recorded_frame.h"
#include "host/rating/replay_rater.h"

namespace korvel::report {

Result<std::unique_ptr<MatchPictures>> MatchPictures::create(const std::filesystem::path& reportDir) {
    const std::filesystem::path folder = reportDir / "matches";
    // The report's own name inside the folder the user gave: a link planted there is not followed.
    auto made = base::makeOutputFolder(folder, base::FolderLink::Refuse);
    if (!made) return Error{made.error()};
    auto canvas = canvas::RasterCanvas::create(rating::kRateCanvasSize);
    if (!canvas) return Error{"no pictures: " + canvas.error()};
    return std::unique_ptr<MatchPictures>(new MatchPictures(folder, std::move(*canvas)));
}

Result<std::string> MatchPictures::write(const std::string& file, const std::vector<canvas::DrawCall>& frame) {
    const std::string name = used_.take(std::filesystem::path(file).stem().string());
    rating::paintCalls(frame, *canvas_);
    auto picture = canvas_->picture();
    if (!picture) return Error{base::terminalText(file, false) + ": " + picture.error()};
    auto png = picture::encodePng(*picture);
    if (!png) return Error{base::terminalText(file, false) + ": " + png.error()};
    auto written = base::writeOutputFile(folder_ / (name + ".png"), *png);
    if (!written) return Error{written.error()};
    return "matches/" + name + ".png";
}

}  // namespace korvel::report
