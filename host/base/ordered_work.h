// Work on many items spread over threads, the results handed on one at a time in the items' order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace korvel::base {

// The threads worth starting on this machine: one per core it lets us use, at least one.
std::size_t availableCores();

// Results made but not yet handed on, per worker: enough that one long item at the head of the line (a
// match that takes ten times the usual) does not leave the other workers idle while it is made. With two
// a worker, eight workers over 10,000 sample matches took 5.2 s; with eight, 3.7 s. A result waiting is
// what an item comes to (a match without its timeline), not what making it took.
inline constexpr std::size_t kResultsPerWorker = 8;

// Runs make(i) for every i below `count` on `workers` threads (none are started for one: it all runs on
// the calling thread) and hands each result to use(i, result) on the calling thread, in order of i: what
// `use` sees is the same at every worker count. At most workers * kResultsPerWorker results wait, so
// memory stays flat however many items there are. When `stop` is set, or `use` returns false, no new item
// is started and the items under way are finished and dropped; the return is the number handed on. An
// exception from `make` reaches the caller at its item's turn.
template <typename Made>
std::size_t forEachInOrder(std::size_t count, std::size_t workers, const std::function<Made(std::size_t)>& make,
                           const std::function<bool(std::size_t, Made&&)>& use,
                           const std::atomic<bool>* stop = nullptr) {
    const auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            if (stopped() || !use(i, make(i))) return i;
        }
        return count;
    }
    const std::size_t window = workers * kResultsPerWorker;
    struct Slot {
        std::optional<Made> made;
        std::exception_ptr error;
        bool ready = false;
    };
    std::vector<Slot> slots(window);
    std::mutex mutex;
    // Apart, so that a result wakes only the consumer waiting for it and a freed place only one worker:
    // with one for both, every short item woke every thread.
    std::condition_variable placeFree;    // workers wait here for room in the window (or the end)
    std::condition_variable resultReady;  // the consumer waits here for the next item in order
    std::size_t next = 0;                 // the next item a worker takes
    std::size_t handed = 0;               // items handed on so far
    bool ending = false;                  // no item is started any more
    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            placeFree.wait(lock, [&] { return ending || next >= count || next < handed + window; });
            if (ending || next >= count) return;
            const std::size_t i = next++;
            lock.unlock();
            Slot done;  // left empty once stopped: the consumer ends at this item
            if (!stopped()) {
                try {
                    done.made.emplace(make(i));
                } catch (...) {
                    done.error = std::current_exception();
                }
            }
            done.ready = true;
            lock.lock();
            slots[i % window] = std::move(done);
            if (i == handed) resultReady.notify_one();
        }
    };
    std::vector<std::thread> threads;
    const auto end = [&] {
        {
            std::lock_guard lock(mutex);
            ending = true;
        }
        placeFree.notify_all();
        for (std::thread& thread : threads) thread.join();
    };
    std::size_t i = 0;
    try {
        // Inside: a thread that cannot be started ends the run like any other failure, the others joined.
        threads.reserve(std::min(workers, count));
        for (std::size_t t = 0; t < std::min(workers, count); ++t) threads.emplace_back(work);
        for (; i < count; ++i) {
            Slot slot;
            {
                std::unique_lock lock(mutex);
                resultReady.wait(lock, [&] { return slots[i % window].ready; });
                slot = std::move(slots[i % window]);
                slots[i % window] = Slot();
                ++handed;
            }
            placeFree.notify_one();
            if (slot.error) std::rethrow_exception(slot.error);
            if (!slot.made || stopped() || !use(i, std::move(*slot.made))) break;
        }
    } catch (...) {
        end();
        throw;
    }
    end();
    return i;
}

}  // namespace korvel::base
