// The generator and the percentile rule; both are spelled out in report.json for the recount.
#include "host/report/bootstrap.h"

#include <algorithm>

namespace korvel::report {

std::uint64_t SplitMix64::next() {
    // The state only moves by this fixed step, which lets skip() jump ahead with one
    // multiplication. Unsigned arithmetic wraps modulo 2^64.
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void SplitMix64::skip(std::uint64_t count) { state_ += count * 0x9E3779B97F4A7C15ULL; }

const std::vector<std::uint32_t>& MatchResampler::draw() {
    std::fill(counts_.begin(), counts_.end(), 0);
    // Each resample takes exactly items_ values, so resample r uses values r*items through
    // (r+1)*items-1. This matches the constructor's skip.
    for (std::size_t i = 0; i < items_; ++i) ++counts_[generator_.next() % items_];
    return counts_;
}

std::optional<Interval> percentileInterval(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t k = values.size();
    // With k = 1000, low is values[25] and high is values[(975000+999)/1000 - 1] = values[974].
    // With k = 10, the indices are 0 and 9.
    return Interval{values[k * 25 / 1000], values[(k * 975 + 999) / 1000 - 1]};
}

}  // namespace korvel::report
