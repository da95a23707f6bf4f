// Spearman's rank correlation over lines that each stand for a whole number of copies, so a bootstrap
// resample (matches drawn with repeats) is ranked without copying any line.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace korvel::report {

// A series sorted once into runs of equal values; ranked again for any weights in one pass.
class WeightedRanks {
public:
    explicit WeightedRanks(const std::vector<double>& values);

    // The average rank each line has among the copies (line i repeated weights[i] times): a run of
    // total weight G after C copies spans ranks C+1..C+G, so each copy ranks C+(G+1)/2.
    void rank(const std::vector<double>& weights, std::vector<double>& ranks) const;

private:
    std::vector<std::size_t> order_;  // line indices by value
    std::vector<std::size_t> ends_;   // one past each run of equal values in order_
};

// Pearson's correlation of x and y with line i counted weights[i] times; nothing for fewer than two
// copies or a constant series.
std::optional<double> weightedPearson(const std::vector<double>& x, const std::vector<double>& y,
                                      const std::vector<double>& weights);

// weightedPearson of x[0] with y and of x[1] with y, to the bit, in one pass over the lines for each of
// its two steps rather than two: y's sums and the weights' are shared, and the sums kept apart run side by side.
std::array<std::optional<double>, 2> weightedPearsonPair(const std::array<const std::vector<double>*, 2>& x,
                                                         const std::vector<double>& y,
                                                         const std::vector<double>& weights);

// The two together: the same as spearmanCorrelation on the copies.
std::optional<double> weightedSpearman(const WeightedRanks& x, const WeightedRanks& y,
                                       const std::vector<double>& weights);

}  // namespace korvel::report
