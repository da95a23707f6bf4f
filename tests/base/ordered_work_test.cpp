// Test ordered_work.h: results in item order at every worker count, a bounded number waiting, a stop
// and an exception ending the run where they happen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/base/ordered_work.h"

namespace korvel::test {
namespace {

// Uneven work, later items quicker, so that workers finish out of order.
std::string slowText(std::size_t i, std::size_t count) {
    // With count 300, item 0 sleeps (300 % 7) × 50 = 300 microseconds and item 299 sleeps 1 × 50 =
    // 50. Neighbouring items therefore finish at different times.
    std::this_thread::sleep_for(std::chrono::microseconds((count - i) % 7 * 50));
    return "item " + std::to_string(i);
}

TEST(OrderedWork, EveryWorkerCountHandsOnTheSameResultsInOrder) {
    constexpr std::size_t kCount = 300;
    // One worker runs items in sequence. The larger counts let later items overtake earlier ones,
    // which the order check has to survive.
    for (const std::size_t workers : {1, 2, 4, 8, 16}) {
        std::vector<std::string> seen;
        const std::size_t handed = base::forEachInOrder<std::string>(
            kCount, workers, [&](std::size_t i) { return slowText(i, kCount); },
            [&](std::size_t i, std::string&& text) {
                // The consumer gets indices 0, 1, 2… in turn, whatever order workers finish in, so
                // each index equals the number seen so far.
                EXPECT_EQ(i, seen.size());
                seen.push_back(std::move(text));
                return true;
            });
        EXPECT_EQ(handed, kCount) << workers << " workers";
        ASSERT_EQ(seen.size(), kCount) << workers << " workers";
        EXPECT_EQ(seen.front(), "item 0");
        EXPECT_EQ(seen[157], "item 157");
        EXPECT_EQ(seen.back(), "item 299");
    }
}

TEST(OrderedWork, NoMoreResultsWaitThanTheWindowWhateverTheCount) {
    constexpr std::size_t kWorkers = 4;
    std::atomic<std::size_t> waiting{0};
    // Only the consumer reads and writes this. The counter it samples is atomic because workers
    // raise it from their own threads.
    std::size_t most = 0;
    base::forEachInOrder<std::size_t>(
        2000, kWorkers,
        [&](std::size_t i) {
            ++waiting;
            return i;
        },
        [&](std::size_t, std::size_t&&) {
            // The counter holds results made but not yet consumed, the one in hand included, so
            // its peak shows how far the workers ran ahead.
            most = std::max(most, waiting.load());
            std::this_thread::sleep_for(std::chrono::microseconds(20));  // a slow consumer
            --waiting;
            return true;
        });
    // The window's results, and the one in the consumer's hands.
    EXPECT_LE(most, kWorkers * base::kResultsPerWorker + 1);
    // A peak of at least two means a result waited beside the one being consumed.
    EXPECT_GE(most, 2U);  // the workers did run ahead of the consumer
}

TEST(OrderedWork, AStopEndsTheRunAndNothingIsStartedAfterIt) {
    for (const std::size_t workers : {1, 4}) {
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> made{0};
        std::vector<std::size_t> seen;
        const std::size_t handed = base::forEachInOrder<std::size_t>(
            10000, workers,
            [&](std::size_t i) {
                ++made;
                return i;
            },
            [&](std::size_t i, std::size_t&&) {
                seen.push_back(i);
                // The flag is set while item 20 is consumed, so items 0 to 20 are handed over: 21
                // in all.
                if (i == 20) stop = true;
                return true;
            },
            &stop);
        EXPECT_EQ(handed, 21U) << workers << " workers";
        EXPECT_EQ(seen.size(), 21U);
        // Besides the 21 handed over, each worker may have filled its window and started one more
        // item before seeing the stop.
        EXPECT_LE(made.load(), 21 + workers * base::kResultsPerWorker + workers) << workers << " workers";
    }
}

TEST(OrderedWork, AConsumerThatSaysStopEndsItToo) {
    const std::size_t handed = base::forEachInOrder<int>(
        100, 3, [](std::size_t) { return 1; }, [](std::size_t i, int&&) { return i < 9; });
    EXPECT_EQ(handed, 9U);
}

TEST(OrderedWork, AnExceptionReachesTheCallerAtItsItemsTurn) {
    for (const std::size_t workers : {1, 4}) {
        std::vector<std::size_t> seen;
        EXPECT_THROW(base::forEachInOrder<std::size_t>(
                         50, workers,
                         [](std::size_t i) {
                             // The throw happens on a worker, but it reaches the caller only at
                             // item 17's turn, after items 0 to 16 were consumed.
                             if (i == 17) throw std::runtime_error("item 17");
                             return i;
                         },
                         [&](std::size_t i, std::size_t&&) {
                             seen.push_back(i);
                             return true;
                         }),
                     std::runtime_error);
        EXPECT_EQ(seen.size(), 17U) << workers << " workers";
    }
}

TEST(OrderedWork, NoItemsNeedNoWorkers) {
    bool used = false;
    // Zero items return 0 without calling the consumer, even with 8 workers asked for.
    EXPECT_EQ(base::forEachInOrder<int>(
                  0, 8, [](std::size_t) { return 0; },
                  [&](std::size_t, int&&) {
                      used = true;
                      return true;
                  }),
              0U);
    EXPECT_FALSE(used);
    // Checks that availableCores never reports fewer than one.
    EXPECT_GE(base::availableCores(), 1U);
}

}  // namespace
}  // namespace korvel::test
