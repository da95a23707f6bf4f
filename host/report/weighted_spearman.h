// Spearman's rank correlation over lines that each stand for a whole number of copies, so a bootstrap
// resample (matches drawn with repeats) is ranked without copying any line.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace korvel::report {

class WeightedSpearman {
public:
    // Sorts both series once; x and y are equally long.
    WeightedSpearman(const std::vector<double>& x, const std::vector<double>& y);

    // The correlation of the series with line i repeated weights[i] times (0 leaves it out); the same
    // as spearmanCorrelation on the copies. Nothing for fewer than two copies or a constant series.
    std::optional<double> correlation(const std::vector<double>& weights) const;

private:
    struct TieGroups {
        std::vector<std::size_t> order;  // line indices by value
        std::vector<std::size_t> ends;   // one past each run of equal values in `order`
    };
    static TieGroups groupsOf(const std::vector<double>& values);
    static void averageRanks(const TieGroups& groups, const std::vector<double>& weights, std::vector<double>& ranks);

    TieGroups x_;
    TieGroups y_;
};

}  // namespace korvel::report
