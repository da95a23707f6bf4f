// Counts heap allocations made through operator new anywhere in the process, the loaded module included.
#pragma once

#include <cstdint>

namespace korvel::test {

// False where nothing is counted: sanitizer builds (their allocator keeps operator new) and Windows
// (a DLL does not bind to the executable's operator new).
bool allocationCountingAvailable();

// Allocations and releases from construction on.
class AllocationCounter {
public:
    AllocationCounter();

    std::int64_t allocations() const;
    // Allocations minus releases: what is still held of what was allocated meanwhile.
    std::int64_t held() const;

private:
    std::int64_t startAllocations_;
    std::int64_t startReleases_;
};

}  // namespace korvel::test
