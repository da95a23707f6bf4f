// Text and JSON reports.
#include "host/check/check_report.h"

#include <nlohmann/json.hpp>

#include "host/base/terminal_text.h"

namespace korvel::check {

namespace {

// The module path goes through terminalText before it is printed, and the line reads like
// "checking mod.so (seed 7, rounds 3, cycles 10)".
std::string header(const CheckOptions& options) {
    return "checking " + base::terminalText(options.module.string(), false) + " (seed " + std::to_string(options.seed) +
           ", rounds " + std::to_string(options.rounds) + ", cycles " + std::to_string(options.cycles) + ")\n";
}

}  // namespace

std::string formatText(const CheckOptions& options, const std::vector<CheckResult>& results) {
    std::string text = header(options);
    // A heading is printed whenever a result's stage differs from the one before it. Results must
    // therefore arrive grouped by stage, or a stage's heading repeats.
    std::string stage;
    for (const auto& result : results) {
        if (result.stage != stage) {
            stage = result.stage;
            text += "[" + stage + "]\n";
        }
        std::string verdict(verdictName(result.verdict));
        // Pads the verdict to 7 columns, the length of "timeout", so the names line up. "pass"
        // becomes "pass" followed by three spaces.
        verdict.resize(7, ' ');
        text += "  " + verdict + " " + result.name + ": " + result.detail + "\n";
    }
    const CheckTally counts = tally(results);
    // Skipped checks are counted in neither number here; only the JSON report gives their count.
    text += std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed\n";
    return text;
}

std::string formatJson(const CheckOptions& options, const std::vector<CheckResult>& results) {
    // ordered_json keeps keys in insertion order, so each check's fields and the report's fields
    // print in the order written.
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const auto& result : results) {
        checks.push_back({{"stage", result.stage},
                          {"name", result.name},
                          {"verdict", verdictName(result.verdict)},
                          {"detail", result.detail}});
    }
    const CheckTally counts = tally(results);
    const nlohmann::ordered_json report{
        {"module", options.module.string()}, {"seed", options.seed},      {"rounds", options.rounds},
        {"cycles", options.cycles},          {"checks", checks},          {"passed", counts.passed},
        {"failed", counts.failed},           {"skipped", counts.skipped},
    };
    // Module texts may hold any bytes; replace what is not UTF-8 rather than refuse to print.
    return report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace korvel::check
