// Edit distance by the two-row Levenshtein table; names are short (the game caps them), so it stays small.
#include "host/report/name_match.h"

#include <algorithm>
#include <set>

namespace korvel::report {
namespace {

std::size_t editDistance(std::string_view a, std::string_view b) {
    // Keeps only two rows of the table: previous is row i-1 and current is row i. After the swap,
    // previous holds the row just filled, so at the end it holds the answer; e.g. "ada" to "adam"
    // gives 1.
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Folding keeps the byte length, so names of different sizes can never match, and the folding is
// skipped for them.
bool sameName(std::string_view a, std::string_view b) { return a.size() == b.size() && foldedName(a) == foldedName(b); }

std::vector<std::string> nearestNames(std::string_view wanted, const std::vector<std::string>& names) {
    const std::string folded = foldedName(wanted);
    std::set<std::pair<std::size_t, std::string>> ranked;
    for (const std::string& name : names) {
        // E.g. a 4-byte wanted name against a 7-byte name allows max(2, 7/3) = 2 edits, and
        // against a 9-byte name allows 3.
        const std::size_t limit = std::max<std::size_t>(2, std::max(folded.size(), name.size()) / 3);
        const std::size_t distance = editDistance(folded, foldedName(name));
        // The set orders by distance and then by the name's bytes, and it keeps a name repeated in
        // `names` only once.
        if (distance <= limit) ranked.emplace(distance, name);
    }
    std::vector<std::string> nearest;
    for (const auto& [distance, name] : ranked) {
        if (nearest.size() == 3) break;
        if (std::find(nearest.begin(), nearest.end(), name) == nearest.end()) nearest.push_back(name);
    }
    return nearest;
}

bool readingOrder(std::string_view a, std::string_view b) {
    const std::string fa = foldedName(a), fb = foldedName(b);
    if (fa != fb) return fa < fb;
    // Names that fold the same are ordered by bytes, so "Ada" comes before "ada" and no two
    // different names compare equal.
    return a < b;
}

}  // namespace korvel::report
