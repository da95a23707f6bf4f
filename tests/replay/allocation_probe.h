// Records the largest single heap request made while a probe is alive (the test binary replaces operator new).
#pragma once

#include <cstddef>

namespace korvel::replay::testing {

class AllocationProbe {
public:
    AllocationProbe();   // starts recording from zero
    ~AllocationProbe();  // stops recording
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t largest() const;
};

}  // namespace korvel::replay::testing
