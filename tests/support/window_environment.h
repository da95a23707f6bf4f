// The environment a test gives a process that opens SDL's video: leak checks off in the sanitizer build.
#pragma once

#include <cstdlib>
#include <string>

namespace korvel::test {

// SDL's video start-up connects to D-Bus and loads drivers whose blocks live for the process's life
// and cannot be told from ours by stack (the fast unwinder stops in uninstrumented code; the slow one
// makes the software renderer too slow to finish). Memory errors are still checked; the host code a
// window uses is leak-checked by its own suites. Returns "NAME=VALUE " words for `env`, or nothing.
inline std::string windowSanitizerSettings() {
#if defined(KORVEL_SANITIZE)
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0 ";
#else
    return {};
#endif
}

}  // namespace korvel::test
