// A rating as the overlay shows it: fixed-point text with exactly two decimals.
#pragma once

#include <string>

// Writes `rating`, widened to double, in fixed notation with two decimals, rounded to nearest
// (ties to even), in the classic locale: the same bytes as std::to_chars(…, fixed, 2). Reuses
// the storage of `out`.
void formatRating(float rating, std::string& out);
