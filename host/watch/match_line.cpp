// Names and file names come from outside: they pass through terminalText here, once.
#include "host/watch/match_line.h"

#include "host/base/terminal_text.h"
#include "host/rating/match_facts.h"
#include "host/watch/live_session.h"

namespace korvel::watch {

std::string matchLine(const report::MatchRecord& match) {
    std::string line =
        base::terminalText(
            rating::matchFactsText({match.date, match.map, match.teamSize, {match.score[0], match.score[1]}}), false) +
        " ";
    // The separator starts as a single space so the first row follows the facts by two spaces.
    // Later rows are split by " | ".
    const char* separator = " ";
    for (const report::PlayerLine& p : match.players) {
        if (!p.rated) continue;
        line += separator + base::terminalText(p.row, false);
        if (!p.atEnd) line += " (left at " + base::terminalText(p.leftAt, false) + ")";
        separator = " | ";
    }
    // A separator still equal to the single space means no rated row was added.
    if (*separator == ' ' && separator[1] == '\0') line += " no rated player";
    return line + "  (" + base::terminalText(match.file, false) + ")";
}

}  // namespace korvel::watch
