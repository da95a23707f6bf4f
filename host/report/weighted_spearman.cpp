// A tie group of total weight G after C copies spans ranks C+1..C+G, so each copy ranks C+(G+1)/2.
#include "host/report/weighted_spearman.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace korvel::report {

WeightedSpearman::WeightedSpearman(const std::vector<double>& x, const std::vector<double>& y)
    : x_(groupsOf(x)), y_(groupsOf(y)) {
    assert(x.size() == y.size());
}

WeightedSpearman::TieGroups WeightedSpearman::groupsOf(const std::vector<double>& values) {
    TieGroups groups;
    groups.order.resize(values.size());
    std::iota(groups.order.begin(), groups.order.end(), std::size_t{0});
    std::stable_sort(groups.order.begin(), groups.order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    for (std::size_t i = 1; i <= groups.order.size(); ++i) {
        if (i == groups.order.size() || values[groups.order[i]] != values[groups.order[i - 1]])
            groups.ends.push_back(i);
    }
    return groups;
}

void WeightedSpearman::averageRanks(const TieGroups& groups, const std::vector<double>& weights,
                                    std::vector<double>& ranks) {
    ranks.assign(weights.size(), 0.0);
    double before = 0;
    std::size_t start = 0;
    for (const std::size_t end : groups.ends) {
        double weight = 0;
        for (std::size_t i = start; i < end; ++i) weight += weights[groups.order[i]];
        const double rank = before + (weight + 1) / 2;
        for (std::size_t i = start; i < end; ++i) ranks[groups.order[i]] = rank;
        before += weight;
        start = end;
    }
}

std::optional<double> WeightedSpearman::correlation(const std::vector<double>& weights) const {
    assert(weights.size() == x_.order.size());
    std::vector<double> rx;
    std::vector<double> ry;
    averageRanks(x_, weights, rx);
    averageRanks(y_, weights, ry);
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (total < 2) return std::nullopt;
    double meanX = 0;
    double meanY = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        meanX += weights[i] * rx[i];
        meanY += weights[i] * ry[i];
    }
    meanX /= total;
    meanY /= total;
    double covariance = 0;
    double varianceX = 0;
    double varianceY = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double dx = rx[i] - meanX;
        const double dy = ry[i] - meanY;
        covariance += weights[i] * dx * dy;
        varianceX += weights[i] * dx * dx;
        varianceY += weights[i] * dy * dy;
    }
    if (varianceX == 0 || varianceY == 0) return std::nullopt;
    return covariance / std::sqrt(varianceX * varianceY);
}

}  // namespace korvel::report
