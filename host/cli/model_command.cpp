// model: the rating model on six counts, from the command line or row by row from standard input.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/base/float_text.h"
#include "host/base/whole_number.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "plugin/rating/rating_model.h"

namespace korvel::cli {

namespace {

using Counts = std::array<int, 6>;  // goals assists saves shots goalsAgainst shotsAgainst

// Six whole numbers need well under this; a longer row is refused before it is held in memory.
constexpr std::size_t kMostRowBytes = 4096;

// One row of standard input without its newline; false at the end of the input. A row longer than
// kMostRowBytes stops the read there, with `tooLong` set.
bool readRow(std::istream& in, std::string& row, bool& tooLong) {
    row.clear();
    tooLong = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return true;
        if (row.size() == kMostRowBytes) {
            tooLong = true;
            return true;
        }
        row += static_cast<char>(c);
    }
    return !row.empty();
}

// Parses six integers; on failure says what is wrong with the row.
std::optional<Counts> parseCounts(const std::vector<std::string>& fields, std::string& why) {
    if (fields.size() != 6) {
        why = "expected 6 integers (goals assists saves shots goalsAgainst shotsAgainst), got " +
              std::to_string(fields.size());
        return std::nullopt;
    }
    Counts counts{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = base::parseWholeNumber<int>(fields[i]);
        if (!value) {
            why = value.error();
            return std::nullopt;
        }
        counts[i] = *value;
    }
    return counts;
}

std::vector<std::string> splitRow(const std::string& line) {
    std::string spaced = line;
    for (char& c : spaced) {
        if (c == ',' || c == '\t' || c == '\r') c = ' ';
    }
    std::istringstream stream(spaced);
    std::vector<std::string> fields;
    for (std::string field; stream >> field;) fields.push_back(field);
    return fields;
}

void printResult(const Counts& counts, bool json, std::ostream& out) {
    const RatingInputs inputs{static_cast<float>(counts[0]), static_cast<float>(counts[1]),
                              static_cast<float>(counts[2]), static_cast<float>(counts[3]),
                              static_cast<float>(counts[4]), static_cast<float>(counts[5])};
    const RatingResult result = computeRating(inputs);
    if (json) {
        out << "{\"goals\": " << counts[0] << ", \"assists\": " << counts[1] << ", \"saves\": " << counts[2]
            << ", \"shots\": " << counts[3] << ", \"goalsAgainst\": " << counts[4]
            << ", \"shotsAgainst\": " << counts[5] << ", \"offense\": " << base::shortestFloat(result.offense)
            << ", \"offenseRating\": " << base::shortestFloat(result.offenseRating)
            << ", \"defense\": " << base::shortestFloat(result.defense)
            << ", \"defenseRating\": " << base::shortestFloat(result.defenseRating)
            << ", \"rating\": " << base::shortestFloat(result.rating) << "}\n";
        return;
    }
    out << base::shortestFloat(result.offense) << ' ' << base::shortestFloat(result.offenseRating) << ' '
        << base::shortestFloat(result.defense) << ' ' << base::shortestFloat(result.defenseRating) << ' '
        << base::shortestFloat(result.rating) << '\n';
}

}  // namespace

void addModelCommand(CLI::App& app, Outcome& outcome) {
    struct Options {
        std::vector<std::string> counts;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = addCommand(app, "model",
                                   "Rate counts with the rating model: G A S SH GA SA (goals, assists, saves, "
                                   "shots, goals against, shots against), or one such row per line on stdin");
    command->add_option("counts", options->counts, "six integers; none reads rows from standard input");
    command->add_flag("--json", options->json, "print one JSON object per row");
    command->callback([options, &outcome] {
        std::string why;
        if (!options->counts.empty()) {
            const auto counts = parseCounts(options->counts, why);
            if (!counts) {
                outcome.exitCode = fail("model", why, kUsage);
                return;
            }
            printResult(*counts, options->json, std::cout);
            return;
        }
        std::string line;
        bool tooLong = false;
        for (int row = 1; readRow(std::cin, line, tooLong); ++row) {
            if (tooLong) {
                outcome.exitCode = fail(
                    "model", "row " + std::to_string(row) + ": longer than " + std::to_string(kMostRowBytes) + " bytes",
                    kUsage);
                return;
            }
            const auto fields = splitRow(line);
            if (fields.empty()) continue;
            const auto counts = parseCounts(fields, why);
            if (!counts) {
                outcome.exitCode = fail("model", "row " + std::to_string(row) + ": " + why, kUsage);
                return;
            }
            printResult(*counts, options->json, std::cout);
        }
        // A read error (standard input is a folder, say) ends the loop like the end of the input would.
        if (std::ferror(stdin) != 0 || std::cin.bad()) {
            outcome.exitCode = fail("model", std::string("cannot read standard input: ") + std::strerror(errno));
        }
    });
}

}  // namespace korvel::cli
