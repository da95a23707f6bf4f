// Replaces the global operator new/delete of the test binary to see how large a request the reader makes.
#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvel::replay::testing {
namespace {

// Process-wide by necessity: operator new has no other place to report to.
std::atomic<bool> recording{false};
std::atomic<std::size_t> largestRequest{0};

}  // namespace

AllocationProbe::AllocationProbe() {
    largestRequest = 0;
    recording = true;
}

AllocationProbe::~AllocationProbe() { recording = false; }

std::size_t AllocationProbe::largest() const { return largestRequest.load(); }

}  // namespace korvel::replay::testing

namespace {

void* allocateOrNull(std::size_t size) noexcept {
    using korvel::replay::testing::largestRequest;
    if (korvel::replay::testing::recording.load(std::memory_order_relaxed)) {
        std::size_t seen = largestRequest.load(std::memory_order_relaxed);
        while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size) {
    if (void* p = allocateOrNull(size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing forms too (std::stable_sort's buffer uses them): every block the probe's delete
// frees must come from its own malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
