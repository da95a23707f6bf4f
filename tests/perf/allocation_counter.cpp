// Replaces the global operator new and delete of this test executable to count them. Shared
// libraries and the loaded module bind to these too, since the executable's definitions come first
// in symbol lookup; a test checks that the module's own allocations show.
#include "tests/perf/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Sanitizers keep their own operator new; on Windows each DLL binds its own, so the module's
// allocations would not be seen from here.
#if defined(KORVEL_SANITIZE) || defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
#define KORVEL_COUNTING_OFF 1
#endif

namespace {

struct Counts {
    std::atomic<std::int64_t> allocations{0};
    std::atomic<std::int64_t> releases{0};
};

// Constant-initialised, so it is usable by allocations made before main.
constinit Counts counts;

}  // namespace

#if !defined(KORVEL_COUNTING_OFF)

namespace {

void* allocate(std::size_t size) {
    counts.allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    counts.allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded)) return memory;
    throw std::bad_alloc();
}

void release(void* memory) {
    if (memory == nullptr) return;
    counts.releases.fetch_add(1, std::memory_order_relaxed);
    std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }

#endif

namespace korvel::test {

bool allocationCountingAvailable() {
#if defined(KORVEL_COUNTING_OFF)
    return false;
#else
    return true;
#endif
}

AllocationCounter::AllocationCounter()
    : startAllocations_(counts.allocations.load(std::memory_order_relaxed)),
      startReleases_(counts.releases.load(std::memory_order_relaxed)) {}

std::int64_t AllocationCounter::allocations() const {
    return counts.allocations.load(std::memory_order_relaxed) - startAllocations_;
}

std::int64_t AllocationCounter::held() const {
    const std::int64_t releases = counts.releases.load(std::memory_order_relaxed) - startReleases_;
    return allocations() - releases;
}

}  // namespace korvel::test
