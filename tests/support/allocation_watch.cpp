// The test executable's one replacement of the global operator new and delete: counts every
// request and records the largest one while a probe is alive. Shared libraries and the loaded
// module bind to these too, since the executable's definitions come first in symbol lookup.
#include "tests/support/allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Sanitizers keep their own operator new; on Windows each DLL binds its own, so the module's
// allocations would not be seen from here.
#if defined(KORVEL_SANITIZE) || defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
#define KORVEL_COUNTING_OFF 1
#endif

namespace {

struct Watch {
    std::atomic<std::int64_t> allocations{0};
    std::atomic<std::int64_t> releases{0};
    std::atomic<bool> recording{false};
    std::atomic<std::size_t> largestRequest{0};
    std::atomic<std::int64_t> bytes{0};      // what the blocks in use hold, where the allocator says
    std::atomic<std::int64_t> peakBytes{0};  // the most `bytes` reached while a probe records
};

// Process-wide by necessity: operator new has no other place to report to. Constant-initialised,
// so it is usable by allocations made before main.
constinit Watch watch;

void note(std::size_t size) noexcept {
    watch.allocations.fetch_add(1, std::memory_order_relaxed);
    if (watch.recording.load(std::memory_order_relaxed)) {
        std::size_t seen = watch.largestRequest.load(std::memory_order_relaxed);
        while (size > seen && !watch.largestRequest.compare_exchange_weak(seen, size)) {}
    }
}

std::int64_t blockBytes([[maybe_unused]] void* memory) noexcept {
#if defined(__GLIBC__)
    return static_cast<std::int64_t>(malloc_usable_size(memory));
#else
    return 0;
#endif
}

void noteBytes(void* memory) noexcept {
    const std::int64_t now = watch.bytes.fetch_add(blockBytes(memory), std::memory_order_relaxed) + blockBytes(memory);
    if (watch.recording.load(std::memory_order_relaxed)) {
        std::int64_t seen = watch.peakBytes.load(std::memory_order_relaxed);
        while (now > seen && !watch.peakBytes.compare_exchange_weak(seen, now)) {}
    }
}

void* allocateOrNull(std::size_t size) noexcept {
    note(size);
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory != nullptr) noteBytes(memory);
    return memory;
}

void* allocate(std::size_t size) {
    if (void* memory = allocateOrNull(size)) return memory;
    throw std::bad_alloc();
}

void release(void* memory) noexcept {
    if (memory == nullptr) return;
    watch.releases.fetch_add(1, std::memory_order_relaxed);
    watch.bytes.fetch_sub(blockBytes(memory), std::memory_order_relaxed);
    std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The non-throwing forms too (std::stable_sort's buffer uses them): every block this delete frees
// must come from its own malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }

#if !defined(KORVEL_COUNTING_OFF)

namespace {

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    note(size);
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded)) {
        noteBytes(memory);
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }

#endif

namespace korvel::test {

bool allocationCountingAvailable() {
#if defined(KORVEL_COUNTING_OFF)
    return false;
#else
    return true;
#endif
}

bool byteCountingAvailable() {
#if defined(__GLIBC__)
    return allocationCountingAvailable();
#else
    return false;
#endif
}

AllocationCounter::AllocationCounter()
    : startAllocations_(watch.allocations.load(std::memory_order_relaxed)),
      startReleases_(watch.releases.load(std::memory_order_relaxed)),
      startBytes_(watch.bytes.load(std::memory_order_relaxed)) {}

std::int64_t AllocationCounter::bytesHeld() const { return watch.bytes.load(std::memory_order_relaxed) - startBytes_; }

std::int64_t AllocationCounter::allocations() const {
    return watch.allocations.load(std::memory_order_relaxed) - startAllocations_;
}

std::int64_t AllocationCounter::held() const {
    const std::int64_t releases = watch.releases.load(std::memory_order_relaxed) - startReleases_;
    return allocations() - releases;
}

AllocationProbe::AllocationProbe() : startBytes_(watch.bytes.load()) {
    watch.largestRequest = 0;
    watch.peakBytes = startBytes_;
    watch.recording = true;
}

AllocationProbe::~AllocationProbe() { watch.recording = false; }

std::size_t AllocationProbe::largest() const { return watch.largestRequest.load(); }

std::int64_t AllocationProbe::peakBytes() const { return watch.peakBytes.load() - startBytes_; }

}  // namespace korvel::test
