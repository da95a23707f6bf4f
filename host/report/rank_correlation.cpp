// Average ranks by sorting indices, then the ordinary correlation of the ranks.
#include "host/report/rank_correlation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace korvel::report {

std::vector<double> averageRanks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted ascending by value; stable_sort keeps tied values in input order,
    // although ties get one shared rank anyway.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && values[order[end]] == values[order[start]]) ++end;
        // Positions start..end-1 hold ranks start+1..end; their mean is the tie's rank.
        const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2.0;
        // For values {10, 20, 20, 30}, the two 20s span positions 1 and 2 (start 1, end 3), so
        // each gets (2 + 3) / 2 = 2.5, giving ranks 1, 2.5, 2.5, 4.
        for (std::size_t i = start; i < end; ++i) ranks[order[i]] = rank;
        start = end;
    }
    return ranks;
}

std::optional<double> spearmanCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    // The two series must have equal length; assert checks this only in builds without NDEBUG.
    assert(x.size() == y.size());
    // A single pair, or none, has no order to correlate.
    if (x.size() < 2) return std::nullopt;
    const std::vector<double> rx = averageRanks(x);
    const std::vector<double> ry = averageRanks(y);
    const double n = static_cast<double>(rx.size());
    const double meanX = std::accumulate(rx.begin(), rx.end(), 0.0) / n;
    const double meanY = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
    double covariance = 0;
    double varianceX = 0;
    double varianceY = 0;
    for (std::size_t i = 0; i < rx.size(); ++i) {
        covariance += (rx[i] - meanX) * (ry[i] - meanY);
        varianceX += (rx[i] - meanX) * (rx[i] - meanX);
        varianceY += (ry[i] - meanY) * (ry[i] - meanY);
    }
    // Zero variance happens when every value in a series ties, so every rank equals the mean;
    // returning nothing avoids dividing by zero.
    if (varianceX == 0 || varianceY == 0) return std::nullopt;
    // This is Pearson's formula applied to the ranks, so the result lies between -1 and 1.
    return covariance / std::sqrt(varianceX * varianceY);
}

}  // namespace korvel::report
