// Pictures painted from the frame the rater recorded, so the plugin still runs once per match.
#include "host/report/match_pictures.h"

#include "host/base/terminal_text.h"
#include "host/picture/png_writer.h"
#include "host/rating/recorded_frame.h"
#include "host/rating/replay_rater.h"
#include "host/report/output_file.h"

namespace korvel::report {

Result<std::unique_ptr<MatchPictures>> MatchPictures::create(const std::filesystem::path& reportDir) {
    auto folder = makeOutputFolder(reportDir / "matches");
    if (!folder) return Error{folder.error()};
    auto canvas = host::RasterCanvas::create(rating::kRateCanvasSize);
    if (!canvas) return Error{"no pictures: " + canvas.error()};
    return std::unique_ptr<MatchPictures>(new MatchPictures(*folder, std::move(*canvas)));
}

Result<std::string> MatchPictures::write(const std::string& file, const std::vector<host::DrawCall>& frame) {
    const std::string stem = std::filesystem::path(file).stem().string();
    std::string name = stem;
    for (int n = 2; !used_.insert(name).second; ++n) name = stem + "-" + std::to_string(n);
    rating::paintCalls(frame, *canvas_);
    auto picture = canvas_->picture();
    if (!picture) return Error{host::terminalText(file, false) + ": " + picture.error()};
    auto png = host::encodePng(*picture);
    if (!png) return Error{host::terminalText(file, false) + ": " + png.error()};
    auto written = writeOutputFile(folder_ / (name + ".png"), *png);
    if (!written) return Error{written.error()};
    return "matches/" + name + ".png";
}

}  // namespace korvel::report
