// Spearman's rank correlation of two equally long series, ties given their average rank.
#pragma once

#include <optional>
#include <vector>

namespace korvel::report {

// The ranks 1..n of the values, tied values sharing the mean of the ranks they span.
std::vector<double> averageRanks(const std::vector<double>& values);

// Pearson's correlation of the two series' average ranks; nothing for fewer than two pairs or
// when either series is constant (no order to compare).
std::optional<double> spearmanCorrelation(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace korvel::report
