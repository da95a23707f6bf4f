// Number options held to a range, said in the words base uses for whole numbers: "\"0\" is out of range (1..3600)".
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

namespace korvel::cli {

// A whole number within [lowest, highest].
CLI::Validator wholeNumberRange(std::int64_t lowest, std::int64_t highest);

// A decimal number within [lowest, highest]; the bounds print in their shortest form ("1..3600", "0.01..1000").
CLI::Validator decimalRange(double lowest, double highest);

}  // namespace korvel::cli
