// The checker's stages; each returns the verdicts of its checks.
#pragma once

#include <string>
#include <vector>

#include "host/check/check_result.h"
#include "host/check/module_checker.h"

namespace korvel::check {

std::vector<CheckResult> descriptorStage(const CheckOptions& options, const std::vector<CheckResult>& earlier);
std::vector<CheckResult> lifecycleStage(const CheckOptions& options, const std::vector<CheckResult>& earlier);
std::vector<CheckResult> cyclesStage(const CheckOptions& options, const std::vector<CheckResult>& earlier);
std::vector<CheckResult> streamStage(const CheckOptions& options, const std::vector<CheckResult>& earlier);

// Verdicts of `names` all skipped for one reason.
std::vector<CheckResult> skipped(const std::string& stage, const std::vector<std::string>& names,
                                 const std::string& reason);
// Whether the named check is in `results` and passed.
bool passed(const std::vector<CheckResult>& results, const std::string& name);

}  // namespace korvel::check
