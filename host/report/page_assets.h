// The report pages' inline style and script, and the content security policy that allows exactly them.
#pragma once

#include <string>
#include <string_view>

namespace korvel::report {

// Cards instead of columns below 600 pixels: every cell keeps its number, labelled by data-label.
extern const std::string_view kPageStyle;

// Sorting by any column of a table.sortable (numbers by data-value, names as people read), and the
// search box over the players' names; nothing is fetched, and without it the page keeps its order.
extern const std::string_view kPageScript;

// <head> up to and including <body>: charset, viewport, the policy (only the inline style, the script
// when `withScript`, and pictures from the report's own folder), title and style.
std::string pageHead(const std::string& title, bool withScript);

}  // namespace korvel::report
