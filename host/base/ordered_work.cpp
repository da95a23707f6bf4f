// The cores a process may run on: its affinity mask where the system has one, else what the library says.
#include "host/base/ordered_work.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace korvel::base {

std::size_t availableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int cores = CPU_COUNT(&set);
        if (cores > 0) return static_cast<std::size_t>(cores);
    }
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace korvel::base
