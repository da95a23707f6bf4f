// Verdict names and counting.
#include "host/check/check_result.h"

namespace korvel::check {

std::string_view verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Passed: return "pass";
        case Verdict::Failed: return "fail";
        case Verdict::Crashed: return "crash";
        case Verdict::TimedOut: return "timeout";
        case Verdict::Skipped: return "skip";
    }
    // Reached only for a value outside the five enumerators; such a value is named as a failure.
    return "fail";
}

// Crashed and TimedOut count as failed along with Failed. Only Passed and Skipped have counts of
// their own.
CheckTally tally(const std::vector<CheckResult>& results) {
    CheckTally counts;
    for (const auto& result : results) {
        if (result.verdict == Verdict::Passed)
            ++counts.passed;
        else if (result.verdict == Verdict::Skipped)
            ++counts.skipped;
        else
            ++counts.failed;
    }
    return counts;
}

}  // namespace korvel::check
