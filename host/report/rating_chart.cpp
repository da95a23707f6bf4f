// Charts drawn as SVG polylines in a fixed view box that the page scales to its width.
#include "host/report/rating_chart.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "host/replay/match_date.h"
#include "host/report/html_text.h"
#include "host/report/match_sessions.h"

namespace korvel::report {
namespace {

// One decimal keeps the SVG coordinates short; this is finer than what shows at the chart's scale.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// x of the point at `index` of `count` between `left` and `right` (a lone point sits in the middle).
double spread(std::size_t index, std::size_t count, double left, double right) {
    // A lone point, or none, goes to the midpoint. For 4..116 that is 60, the same x that
    // trendLineSvg's single circle uses.
    if (count < 2) return (left + right) / 2;
    // The first point sits at `left` and the last at `right`. Index 1 of 3 between 4 and 116 gives
    // 4 + 112 × 1 / 2 = 60.
    return left + (right - left) * static_cast<double>(index) / static_cast<double>(count - 1);
}

std::string polyline(const std::vector<RatingPoint>& points, const std::vector<double>& xs,
                     const std::function<float(const RatingPoint&)>& value, double top, double bottom,
                     const char* color, const char* extra) {
    std::string coordinates;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // SVG y grows downward, so 0 maps to `bottom` and 100 to `top`. With top 3 and bottom 25,
        // a rating of 50 maps to 25 − 22 × 0.5 = 14. `xs` needs an entry for every point.
        const double y = bottom - (bottom - top) * value(points[i]) / 100.0;
        if (i > 0) coordinates += ' ';
        coordinates += number(xs[i]) + "," + number(y);
    }
    // `color` and `extra` are pasted into the tag unescaped; every caller here passes fixed
    // literals.
    return "<polyline fill=\"none\" stroke=\"" + std::string(color) + "\" " + extra + " points=\"" + coordinates +
           "\"/>";
}

std::vector<double> evenlySpread(std::size_t count, double left, double right) {
    std::vector<double> xs;
    for (std::size_t i = 0; i < count; ++i) xs.push_back(spread(i, count, left, right));
    return xs;
}

}  // namespace

std::vector<double> timeAxis(const std::vector<std::optional<std::int64_t>>& seconds, double left, double right) {
    // all_of is true for an empty list; the size check below handles that case.
    const bool allDated = std::all_of(seconds.begin(), seconds.end(), [](const auto& s) { return s.has_value(); });
    // The code falls back to even spacing when there are fewer than two points, any point is
    // undated, or the last time is not after the first. Otherwise the span below would be zero or
    // negative.
    if (seconds.size() < 2 || !allDated || *seconds.back() <= *seconds.front())
        return evenlySpread(seconds.size(), left, right);
    const double span = static_cast<double>(*seconds.back() - *seconds.front());
    std::vector<double> xs;
    for (const auto& s : seconds)
        xs.push_back(left + (right - left) * static_cast<double>(*s - *seconds.front()) / span);
    return xs;
}

namespace {}  // namespace

std::string trendLineSvg(const std::vector<RatingPoint>& points) {
    // No points gives an empty string, so the caller appends nothing at all, not even an empty
    // svg.
    if (points.empty()) return {};
    std::string svg =
        "<svg class=\"trend\" viewBox=\"0 0 120 28\" width=\"120\" height=\"28\" role=\"img\" "
        "aria-label=\"rating trend\">";
    // The line spans x 4..116 and y 3..25 inside the 120 × 28 box, leaving a margin so the stroke
    // is not clipped.
    svg += polyline(
        points, evenlySpread(points.size(), 4, 116), [](const RatingPoint& p) { return p.rating; }, 3, 25, kRatingColor,
        "stroke-width=\"2\" stroke-linejoin=\"round\"");
    // A polyline with a single coordinate draws nothing visible, so a lone rating gets a dot. It
    // uses the same y formula (25 − 22 × rating / 100) at the middle x of 60.
    if (points.size() == 1) {
        svg += "<circle cx=\"60\" cy=\"" + number(25 - 22 * points[0].rating / 100.0) + "\" r=\"2.5\" fill=\"" +
               kRatingColor + "\"/>";
    }
    return svg + "</svg>";
}

std::string ratingChartSvg(const std::vector<RatingPoint>& points, const std::vector<MatchRecord>& matches,
                           const std::string& title) {
    // Laid out for a phone's width, as the match course is: a unit is about a pixel at 390 wide.
    constexpr double kLeft = 30, kRight = 348, kTop = 10, kBottom = 130, kDates = 146, kLegend = 166;
    std::string svg =
        "<svg class=\"chart\" viewBox=\"0 0 360 176\" role=\"img\" aria-label=\"" + htmlText(title) + "\">";
    // Grid lines and labels go at 0, 25, 50, 75 and 100, which gives y = 130, 100, 70, 40 and 10.
    for (int tick = 0; tick <= 100; tick += 25) {
        const std::string y = number(kBottom - (kBottom - kTop) * tick / 100.0);
        svg += "<line class=\"grid\" x1=\"" + number(kLeft) + "\" x2=\"" + number(kRight) + "\" y1=\"" + y +
               "\" y2=\"" + y + "\"/>";
        svg += "<text class=\"tick\" x=\"" + number(kLeft - 4) + "\" y=\"" + y + "\" dy=\"4\" text-anchor=\"end\">" +
               std::to_string(tick) + "</text>";
    }
    std::vector<std::optional<std::int64_t>> seconds;
    // Each point's match index must refer to this same `matches` list, the one the histories were
    // built from.
    for (const RatingPoint& point : points) seconds.push_back(matchSeconds(matches[point.match].date));
    const std::vector<double> xs = timeAxis(seconds, kLeft, kRight);
    // The first and last days are labelled only when there is at least one point; the "date"
    // caption is always drawn.
    if (!points.empty()) {
        svg += "<text class=\"tick\" x=\"" + number(kLeft) + "\" y=\"" + number(kDates) + "\">" +
               htmlText(replay::shownDay(matches[points.front().match].date)) + "</text>";
        svg += "<text class=\"tick\" x=\"" + number(kRight) + "\" y=\"" + number(kDates) + "\" text-anchor=\"end\">" +
               htmlText(replay::shownDay(matches[points.back().match].date)) + "</text>";
    }
    svg += "<text class=\"axis\" x=\"" + number((kLeft + kRight) / 2) + "\" y=\"" + number(kDates) +
           "\" text-anchor=\"middle\">date</text>";
    // Offense goes first, then defense, then rating, so the rating line is drawn on top of the two
    // halves.
    svg += polyline(
        points, xs, [](const RatingPoint& p) { return p.offenseRating; }, kTop, kBottom, kOffenseColor,
        "stroke-width=\"2\" stroke-dasharray=\"6 3\"");
    svg += polyline(
        points, xs, [](const RatingPoint& p) { return p.defenseRating; }, kTop, kBottom, kDefenseColor,
        "stroke-width=\"2\" stroke-dasharray=\"3 2\"");
    svg += polyline(
        points, xs, [](const RatingPoint& p) { return p.rating; }, kTop, kBottom, kRatingColor,
        "stroke-width=\"2.5\" stroke-linejoin=\"round\"");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MatchRecord& match = matches[points[i].match];
        const std::optional<std::string> date = replay::sortableDate(match.date);
        char value[16];
        // "%.2f" prints the same text as fixed2, so the tooltip matches the value shown on the
        // page.
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(points[i].rating));
        svg += "<circle cx=\"" + number(xs[i]) + "\" cy=\"" +
               number(kBottom - (kBottom - kTop) * points[i].rating / 100.0) + "\" r=\"3.5\" fill=\"" + kRatingColor +
               "\"><title>match " + std::to_string(points[i].match + 1) + " · " +
               htmlText(date ? date->substr(0, 16) : std::string("undated")) + " · " + value + "</title></circle>";
    }
    // Each legend entry appends to `svg` by reference: a 20-unit sample line sits 4 units above
    // the label's baseline, with the label 25 units to its right.
    const auto legend = [&](double x, const char* color, const char* dash, const char* label) {
        svg += "<line x1=\"" + number(x) + "\" x2=\"" + number(x + 20) + "\" y1=\"" + number(kLegend - 4) + "\" y2=\"" +
               number(kLegend - 4) + "\" stroke=\"" + color + "\" stroke-width=\"2.5\"" + dash +
               "/><text class=\"tick\" x=\"" + number(x + 25) + "\" y=\"" + number(kLegend) + "\">" + label + "</text>";
    };
    // Entries start at x 30, 118 and 238, spaced so the three labels fit within the 360-wide box.
    legend(kLeft, kRatingColor, "", "rating");
    legend(kLeft + 88, kOffenseColor, " stroke-dasharray=\"6 3\"", "offense half");
    legend(kLeft + 208, kDefenseColor, " stroke-dasharray=\"3 2\"", "defense half");
    return svg + "</svg>";
}

}  // namespace korvel::report
