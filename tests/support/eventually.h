// Waiting in a test for something another thread makes happen, with a generous bound: a hang fails
// the test, and no speed is asserted.
#pragma once

#include <chrono>
#include <thread>

namespace korvel::test {

// Polls until `condition` holds; false once about ten seconds have passed without it.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

}  // namespace korvel::test
