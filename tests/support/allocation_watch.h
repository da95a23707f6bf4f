// Watches heap requests made through operator new, which the test executable linking this replaces.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel::test {

// False where counts miss allocations: sanitizer builds (their allocator keeps operator new) and
// Windows (a DLL does not bind to the executable's operator new). The largest request made by the
// executable's own code is seen everywhere.
bool allocationCountingAvailable();

// Also the bytes blocks hold (GNU C library builds where counting is available).
bool byteCountingAvailable();

// Allocations and releases anywhere in the process, the loaded module included, from construction on.
class AllocationCounter {
public:
    AllocationCounter();

    std::int64_t allocations() const;
    // Allocations minus releases: what is still held of what was allocated meanwhile.
    std::int64_t held() const;
    // Bytes in blocks allocated meanwhile and not released, as the allocator sized them.
    std::int64_t bytesHeld() const;

private:
    std::int64_t startAllocations_;
    std::int64_t startReleases_;
    std::int64_t startBytes_;
};

// The largest single heap request, and the most bytes held, while a probe is alive.
class AllocationProbe {
public:
    AllocationProbe();   // starts recording from zero
    ~AllocationProbe();  // stops recording
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t largest() const;
    // The most bytes held at once since the probe started, beyond what was held then (see
    // byteCountingAvailable).
    std::int64_t peakBytes() const;

private:
    std::int64_t startBytes_;
};

}  // namespace korvel::test
