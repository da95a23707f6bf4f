// The stages in order, with the gates between them.
#include "host/check/module_checker.h"

#include "host/check/check_stages.h"

namespace korvel::check {

// Gives every name a Skipped result with the same stage and reason.
std::vector<CheckResult> skipped(const std::string& stage, const std::vector<std::string>& names,
                                 const std::string& reason) {
    std::vector<CheckResult> results;
    for (const auto& name : names) results.push_back(CheckResult{stage, name, Verdict::Skipped, reason});
    return results;
}

// The first result with that name decides. A name that was never reported counts as not passed, so
// the gate stays closed.
bool passed(const std::vector<CheckResult>& results, const std::string& name) {
    for (const auto& result : results) {
        if (result.name == name) return result.verdict == Verdict::Passed;
    }
    return false;
}

// Each later stage receives every result so far and looks up its own gate there.
std::vector<CheckResult> checkModule(const CheckOptions& options) {
    std::vector<CheckResult> results = descriptorStage(options, {});
    const auto append = [&](std::vector<CheckResult> more) { results.insert(results.end(), more.begin(), more.end()); };
    append(lifecycleStage(options, results));
    append(cyclesStage(options, results));
    append(streamStage(options, results));
    return results;
}

}  // namespace korvel::check
