// The overlay's working values: module-level, rebuilt by every drawing call, used by render alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/rating/rating_model.h"
#include "plugin/rating/text_list.h"

extern float boxXFraction;    // kr_bgX / 100
extern float boxYFraction;    // kr_bgY / 100
extern std::int32_t boxLeft;  // pixels
extern std::int32_t boxTop;   // pixels
extern std::int32_t boxWidth;
extern std::int32_t boxHeight;
extern std::int32_t ratedCount;  // players of team 0 or 1 this frame
extern std::array<std::int32_t, 2> teamGoals;
extern std::array<std::int32_t, 2> teamShots;
extern std::int32_t currentTeam;
extern RatingInputs currentInputs;
extern RatingResult currentResult;
extern std::string nameText;
extern TextList playerNames;  // emptied without freeing its texts
extern std::vector<float> playerRatings;
extern std::string ratingText;
extern std::string shownName;
