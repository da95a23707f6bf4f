// The overlay at each match's end over the stand-in screen, as matches/NAME.png beside the page.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/base/unique_names.h"
#include "host/canvas/raster_canvas.h"
#include "host/canvas/recording_canvas.h"

namespace korvel::report {

class MatchPictures {
public:
    // Makes DIR/matches (refusing a link there) and the raster canvas before any match is rated.
    static Result<std::unique_ptr<MatchPictures>> create(const std::filesystem::path& reportDir);

    // Paints the recorded frame and writes it under a name made from the file's stem (unique in
    // this report); returns the path relative to the report folder.
    Result<std::string> write(const std::string& file, const std::vector<canvas::DrawCall>& frame);

private:
    MatchPictures(std::filesystem::path folder, std::unique_ptr<canvas::RasterCanvas> canvas)
        : folder_(std::move(folder)), canvas_(std::move(canvas)) {}

    std::filesystem::path folder_;
    std::unique_ptr<canvas::RasterCanvas> canvas_;
    base::UniqueNames used_;  // names already written
};

}  // namespace korvel::report
