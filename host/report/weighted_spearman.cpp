// Ranks and correlation kept apart, so a caller ranking one series against several ranks it once.
#include "host/report/weighted_spearman.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace korvel::report {

// Sorts line indices by value, keeping equal values in index order, then marks where each run of
// equal values ends. For example, values {3,1,3} give order_ {1,0,2} and ends_ {1,3}. With no
// values, both stay empty.
WeightedRanks::WeightedRanks(const std::vector<double>& values) : order_(values.size()) {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    for (std::size_t i = 1; i <= order_.size(); ++i) {
        // The check `i == order_.size()` closes the last run, and because it comes first it stops
        // order_[i] from being read one past the end.
        if (i == order_.size() || values[order_[i]] != values[order_[i - 1]]) ends_.push_back(i);
    }
}

void WeightedRanks::rank(const std::vector<double>& weights, std::vector<double>& ranks) const {
    assert(weights.size() == order_.size());
    // The runs cover all of order_, so every entry of ranks is written.
    ranks.resize(weights.size());
    double before = 0;
    std::size_t start = 0;
    for (const std::size_t end : ends_) {
        double weight = 0;
        for (std::size_t i = start; i < end; ++i) weight += weights[order_[i]];
        // A run whose weights are all zero still gets a rank, before+0.5. Its lines add nothing to
        // a weighted correlation.
        const double rank = before + (weight + 1) / 2;
        for (std::size_t i = start; i < end; ++i) ranks[order_[i]] = rank;
        before += weight;
        start = end;
    }
}

std::optional<double> weightedPearson(const std::vector<double>& x, const std::vector<double>& y,
                                      const std::vector<double>& weights) {
    assert(x.size() == weights.size() && y.size() == weights.size());
    double total = 0, sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        sumX += weights[i] * x[i];
        sumY += weights[i] * y[i];
    }
    // Fewer than two copies gives no correlation. This also keeps a zero total out of the mean's
    // division.
    if (total < 2) return std::nullopt;
    const double meanX = sumX / total;
    const double meanY = sumY / total;
    double covariance = 0, varianceX = 0, varianceY = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        covariance += weights[i] * dx * dy;
        varianceX += weights[i] * dx * dx;
        varianceY += weights[i] * dy * dy;
    }
    // A series that is constant over the weighted lines has zero variance, and dividing by it
    // would give no number.
    if (varianceX == 0 || varianceY == 0) return std::nullopt;
    return covariance / std::sqrt(varianceX * varianceY);
}

std::array<std::optional<double>, 2> weightedPearsonPair(const std::array<const std::vector<double>*, 2>& x,
                                                         const std::vector<double>& y,
                                                         const std::vector<double>& weights) {
    // Both pointers must be non-null and point to series as long as weights.
    const std::vector<double>& x0 = *x[0];
    const std::vector<double>& x1 = *x[1];
    assert(x0.size() == weights.size() && x1.size() == weights.size() && y.size() == weights.size());
    // Each sum takes the same terms in the same order as in weightedPearson, so each result is its result.
    double total = 0, sumX0 = 0, sumX1 = 0, sumY = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        total += weights[i];
        sumX0 += weights[i] * x0[i];
        sumX1 += weights[i] * x1[i];
        sumY += weights[i] * y[i];
    }
    // An empty array: neither correlation exists.
    if (total < 2) return {};
    const double meanX0 = sumX0 / total;
    const double meanX1 = sumX1 / total;
    const double meanY = sumY / total;
    double covariance0 = 0, covariance1 = 0, varianceX0 = 0, varianceX1 = 0, varianceY = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double dx0 = x0[i] - meanX0;
        const double dx1 = x1[i] - meanX1;
        const double dy = y[i] - meanY;
        covariance0 += weights[i] * dx0 * dy;
        covariance1 += weights[i] * dx1 * dy;
        varianceX0 += weights[i] * dx0 * dx0;
        varianceX1 += weights[i] * dx1 * dx1;
        varianceY += weights[i] * dy * dy;
    }
    std::array<std::optional<double>, 2> r;
    // A constant y rules out both results. After that, each x is checked on its own, so one can
    // exist without the other.
    if (varianceY == 0) return r;
    if (varianceX0 != 0) r[0] = covariance0 / std::sqrt(varianceX0 * varianceY);
    if (varianceX1 != 0) r[1] = covariance1 / std::sqrt(varianceX1 * varianceY);
    return r;
}

// Both series are ranked with the same weights, then correlated with the same weights. Each
// WeightedRanks must hold as many lines as weights, or rank's assert fails.
std::optional<double> weightedSpearman(const WeightedRanks& x, const WeightedRanks& y,
                                       const std::vector<double>& weights) {
    std::vector<double> rx, ry;
    x.rank(weights, rx);
    y.rank(weights, ry);
    return weightedPearson(rx, ry, weights);
}

}  // namespace korvel::report
