// Resampling whole matches with a small generator anyone can write again, so an outside recount
// draws the very same resamples from the seed alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel::report {

// splitmix64 (Steele, Lea and Flood): state += 0x9E3779B97F4A7C15, then two xor-shift-multiply rounds.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // As if next() had been called `count` times: the state only ever moves by the same step.
    void skip(std::uint64_t count);

private:
    std::uint64_t state_;
};

inline constexpr std::string_view kBootstrapGenerator = "splitmix64";
inline constexpr std::uint64_t kBootstrapSeed = 25;
inline constexpr std::size_t kBootstrapResamples = 1000;

// Resample r (0-based) draws `items` indices, each next() % items, from one generator seeded once; the
// result counts how often each item was drawn.
class MatchResampler {
public:
    MatchResampler(std::size_t items, std::uint64_t seed) : items_(items), generator_(seed), counts_(items) {}
    // The same generator from resample `first` on, the ones before it skipped without being drawn.
    MatchResampler(std::size_t items, std::uint64_t seed, std::size_t first) : MatchResampler(items, seed) {
        generator_.skip(static_cast<std::uint64_t>(first) * items);
    }
    const std::vector<std::uint32_t>& draw();

private:
    std::size_t items_;
    SplitMix64 generator_;
    std::vector<std::uint32_t> counts_;
};

struct Interval {
    double low = 0;
    double high = 0;
};

// The 2.5th and 97.5th percentiles of the values: sorted, low is values[k*25/1000] and high is
// values[ceil(k*975/1000)-1] for k values (integer arithmetic); nothing for no values.
std::optional<Interval> percentileInterval(std::vector<double> values);

}  // namespace korvel::report
