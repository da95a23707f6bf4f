// Crashes on purpose, so the test run proves that a crash under wine counts as a failure.
#include <windows.h>

#include <cstdio>

int main() {
    std::puts("crash_probe: raising an unhandled access violation");
    std::fflush(stdout);
    // The same unhandled exception a stray pointer gives, without undefined behaviour.
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}
