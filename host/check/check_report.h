// The checker's verdicts as text (a line per check, then `N passed, M failed`) or as JSON.
#pragma once

#include <string>
#include <vector>

#include "host/check/check_result.h"
#include "host/check/module_checker.h"

namespace korvel::check {

std::string formatText(const CheckOptions& options, const std::vector<CheckResult>& results);
std::string formatJson(const CheckOptions& options, const std::vector<CheckResult>& results);

}  // namespace korvel::check
