// computeRating against the two pow calls it cannot avoid, on the same arguments.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/thread_clock.h"
#include "plugin/rating/rating_model.h"

namespace {

// Thread CPU time, so time the scheduler gives to other processes counts for neither side.
using Clock = korvel::bench::ThreadClock;

constexpr double kCurveBase = 2.718281828459045;

struct Case {
    RatingInputs inputs;
    double offenseExponent;  // what computeRating hands to pow for the offense curve
    double defenseExponent;
};

// Statistics as they occur in matches, from kick-off to lopsided, with the pow arguments they lead to.
std::vector<Case> makeCases() {
    const double k = std::log(9.0) * -1.0;
    std::vector<Case> cases;
    for (int i = 0; i < 256; ++i) {
        Case entry{};
        entry.inputs =
            RatingInputs{static_cast<float>(i % 5), static_cast<float>(i % 3),       static_cast<float>((i / 3) % 6),
                         static_cast<float>(i % 9), static_cast<float>((i / 5) % 8), static_cast<float>((i / 2) % 20)};
        const RatingResult result = computeRating(entry.inputs);
        entry.offenseExponent = static_cast<double>((result.offense - 2.01F) / 1.34F) * k;
        entry.defenseExponent = static_cast<double>((result.defense - 1.94F) / 1.09F) * k;
        cases.push_back(entry);
    }
    return cases;
}

void ratePass(const std::vector<Case>& cases) {
    for (const Case& entry : cases) {
        RatingResult result = computeRating(entry.inputs);
        benchmark::DoNotOptimize(result);
    }
}

void powPass(const std::vector<Case>& cases) {
    for (const Case& entry : cases) {
        double offense = std::pow(kCurveBase, entry.offenseExponent);
        double defense = std::pow(kCurveBase, entry.defenseExponent);
        benchmark::DoNotOptimize(offense);
        benchmark::DoNotOptimize(defense);
    }
}

void BM_ComputeRating(benchmark::State& state) {
    const auto cases = makeCases();
    for (auto _ : state) ratePass(cases);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cases.size()));
}

void BM_TwoPowCalls(benchmark::State& state) {
    const auto cases = makeCases();
    for (auto _ : state) powPass(cases);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cases.size()));
}

// Both in alternating passes over the same cases; the counters are per rating.
void BM_ComputeRatingSideBySide(benchmark::State& state) {
    const auto cases = makeCases();
    double model = 0;
    double pows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ratePass(cases);
        const auto middle = Clock::now();
        powPass(cases);
        const auto end = Clock::now();
        model += std::chrono::duration<double, std::nano>(middle - start).count();
        pows += std::chrono::duration<double, std::nano>(end - middle).count();
    }
    const double ratings = static_cast<double>(state.iterations()) * static_cast<double>(cases.size());
    state.counters["model_ns"] = model / ratings;
    state.counters["two_pow_ns"] = pows / ratings;
    state.counters["ratio"] = model / pows;
}

BENCHMARK(BM_ComputeRating);
BENCHMARK(BM_TwoPowCalls);
BENCHMARK(BM_ComputeRatingSideBySide);

}  // namespace
