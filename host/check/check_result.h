// One check's verdict, as the checker reports it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel::check {

enum class Verdict { Passed, Failed, Crashed, TimedOut, Skipped };

struct CheckResult {
    std::string stage;  // descriptor, lifecycle, cycles, stream
    std::string name;   // stage.what, e.g. "lifecycle.doubleDeleteMe"
    Verdict verdict = Verdict::Passed;
    std::string detail;  // what was found, one line
};

// "pass", "fail", "crash", "timeout", "skip"
std::string_view verdictName(Verdict verdict);

struct CheckTally {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
};
CheckTally tally(const std::vector<CheckResult>& results);

}  // namespace korvel::check
