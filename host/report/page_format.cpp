// Fixed two decimals everywhere a rating shows, so the page and the overlay print the same text.
#include "host/report/page_format.h"

#include <cmath>
#include <cstdio>

#include "host/rating/map_name.h"
#include "host/report/html_text.h"

namespace korvel::report {

// std::snprintf with "%.2f" rounds to two places, so 3.14159 gives "3.14" and 50 gives "50.00".
std::string fixed2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string optionalFixed2(const std::optional<double>& value) { return value ? fixed2(*value) : "–"; }

// The share is scaled to a whole percent by rounding to the nearest integer (halves away from
// zero): 0.987 becomes 98.7, then 99, then "99%"; 0.125 becomes 12.5, then "13%".
std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

// The name is escaped before it is wrapped, and <bdi> keeps a right-to-left name from reordering
// the text around it.
std::string nameHtml(const std::string& name) { return "<bdi>" + htmlText(name) + "</bdi>"; }

std::string teamSizeText(const std::optional<std::int32_t>& teamSize) {
    return teamSize ? std::to_string(*teamSize) + "v" + std::to_string(*teamSize) : std::string("team size unknown");
}

std::string arenaText(const MatchRecord& match) {
    return match.map.empty() ? std::string("unknown arena") : rating::readableMapName(match.map);
}

// Indices count from 0 and page numbers from 1, so index 0 gives "matches/1.html".
std::string matchPagePath(std::size_t index) { return "matches/" + std::to_string(index + 1) + ".html"; }

}  // namespace korvel::report
