// The end of the latest saved match as a viewer's overlay shows it: the plugin's own frame, drawn on the
// overlay's canvas with the settings `live` saved (ratings keep the plugin's defaults).
#pragma once

#include <filesystem>

#include "host/base/result.h"
#include "host/rating/replay_rater.h"
#include "host/report/match_record.h"
#include "host/watch/overlay_board.h"

namespace korvel::watch {

class SavedOverlay {
public:
    // `config`: the settings file `live` saves, read at each drawing so a change shows with the next match.
    SavedOverlay(rating::ReplayRater& rater, base::PixelSize canvas, std::filesystem::path config)
        : rater_(rater), canvas_(canvas), config_(std::move(config)) {}

    // Draws the match's end and puts it on the board; the error names the config file or says what the
    // plugin threw.
    Result<std::monostate> show(const report::MatchRecord& match, OverlayBoard& board);

private:
    rating::ReplayRater& rater_;
    base::PixelSize canvas_;
    std::filesystem::path config_;
};

}  // namespace korvel::watch
