// The few descriptor calls the file helpers make, under their POSIX names on every platform.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>

namespace korvel::base {

// On Windows _read takes an unsigned count, so a request is capped at 1 GiB (1 << 30). The callers
// loop on short reads, so a larger request only takes more calls.
inline long readDescriptor(int descriptor, char* into, std::size_t count) {
#if defined(_WIN32)
    return _read(descriptor, into, static_cast<unsigned>(std::min<std::size_t>(count, 1U << 30)));
#else
    return ::read(descriptor, into, count);
#endif
}

// The same 1 GiB cap as readDescriptor; AtomicOutput::write loops until every byte is written.
inline long writeDescriptor(int descriptor, const char* from, std::size_t count) {
#if defined(_WIN32)
    return _write(descriptor, from, static_cast<unsigned>(std::min<std::size_t>(count, 1U << 30)));
#else
    return ::write(descriptor, from, count);
#endif
}

// Returns 0 on success; AtomicOutput::finish checks it, since a close can report a failed write.
inline int closeDescriptor(int descriptor) {
#if defined(_WIN32)
    return _close(descriptor);
#else
    return ::close(descriptor);
#endif
}

}  // namespace korvel::base
