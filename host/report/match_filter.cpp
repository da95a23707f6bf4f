// Filters run in a fixed order so the error can name the one that emptied the list.
#include "host/report/match_filter.h"

#include <algorithm>

#include "host/base/team.h"
#include "host/base/terminal_text.h"
#include "host/replay/match_date.h"
#include "host/report/match_sessions.h"
#include "host/report/name_match.h"
#include "host/report/player_history.h"

namespace korvel::report {
namespace {

// Narrows a list of match records by the command's filters, turning each filter that leaves
// nothing into an error named after it. `filterBound` brings a typed date into the same
// "YYYY-MM-DD HH:MM:SS" shape that `replay::sortableDate` gives stored dates, so plain string
// comparison orders them. `KnownPeople` is built once from every record given and lets a name find
// an account's lines under any name that account used. `unmatchedPlayers` uses the same lookup to
// report requested names that match nobody, with near names as suggestions.
bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string shown(std::string_view text) { return base::terminalText(text, false); }

// What remains after `keep`, or the error naming the filter that left nothing.
Result<std::vector<MatchRecord>> keepWhere(std::vector<MatchRecord> matches, const std::string& filter,
                                           const auto& keep) {
    // The records are taken by value and moved into `kept`, so the caller's list is spent either
    // way.
    std::vector<MatchRecord> kept;
    for (MatchRecord& match : matches)
        if (keep(match)) kept.push_back(std::move(match));
    // An already empty input also comes back as this error, naming the current filter.
    if (kept.empty()) return Error{filter + " leaves no match"};
    return kept;
}

}  // namespace

// An "until" bound is filled to the end of what was typed and a "since" bound to its start, so
// both ends are inclusive: "YYYY-MM-DDTHH:MM" as an until bound becomes "YYYY-MM-DD HH:MM:59".
std::optional<std::string> filterBound(std::string_view text, bool endOfDay) {
    // "YYYY-MM-DD", then optionally " HH:MM" or " HH:MM:SS" (a T between works too).
    if (text.size() < 10 || !isDigits(text.substr(0, 4)) || text[4] != '-' || !isDigits(text.substr(5, 2)) ||
        text[7] != '-' || !isDigits(text.substr(8, 2)))
        return std::nullopt;
    std::string bound(text.substr(0, 10));
    if (text.size() == 10) {
        // A bare day covers the whole day.
        bound += endOfDay ? " 23:59:59" : " 00:00:00";
    } else if ((text.size() == 16 || text.size() == 19) && (text[10] == ' ' || text[10] == 'T') &&
               isDigits(text.substr(11, 2)) && text[13] == ':' && isDigits(text.substr(14, 2)) &&
               (text.size() == 16 || (text[16] == ':' && isDigits(text.substr(17, 2))))) {
        // The minutes-only form gets seconds of :59 or :00, so an until bound keeps the whole
        // minute it names.
        bound += " " + std::string(text.substr(11, 5)) +
                 (text.size() == 19 ? ":" + std::string(text.substr(17, 2)) : (endOfDay ? ":59" : ":00"));
    } else {
        return std::nullopt;
    }
    // The bound is rebuilt in the stored header shape "YYYY-MM-DD HH-MM-SS" and passed to
    // `matchSeconds`; a bound it does not accept is refused even though its shape was right.
    if (!matchSeconds(bound.substr(0, 10) + " " + bound.substr(11, 2) + "-" + bound.substr(14, 2) + "-" +
                      bound.substr(17, 2)))
        return std::nullopt;
    return bound;
}

// Only lines with an account and not a bot are kept; each account collects its distinct names in
// the order first seen.
KnownPeople::KnownPeople(const std::vector<MatchRecord>& matches) {
    for (const MatchRecord& match : matches)
        for (const PlayerLine& line : match.players) {
            const replay::PersonId person = line.person();
            if (line.bot || !person.hasAccount()) continue;
            std::vector<std::string>& names = names_[person.text()];
            if (std::find(names.begin(), names.end(), line.name) == names.end()) names.push_back(line.name);
        }
}

// Bots and lines off the playing teams never count; a line without an account is matched on its
// name alone, one with an account through every name known for that account.
bool KnownPeople::playedIn(const MatchRecord& match, std::string_view wanted) const {
    return std::any_of(match.players.begin(), match.players.end(), [&](const PlayerLine& line) {
        if (line.bot || !base::onPlayingTeam(line.team)) return false;
        const replay::PersonId person = line.person();
        if (!person.hasAccount()) return sameName(line.name, wanted);
        const auto names = names_.find(person.text());
        return names != names_.end() && namesPerson(wanted, person, names->second);
    });
}

std::vector<std::string> unmatchedPlayers(const std::vector<MatchRecord>& matches,
                                          const std::vector<std::string>& wanted) {
    const KnownPeople people(matches);
    // One error per requested name that matches no given record; names that match somewhere
    // produce nothing.
    std::vector<std::string> errors;
    for (const std::string& name : wanted) {
        if (std::any_of(matches.begin(), matches.end(), [&](const MatchRecord& m) { return people.playedIn(m, name); }))
            continue;
        // Suggestions are drawn from every line's name, bots and repeats included.
        std::vector<std::string> names;
        for (const MatchRecord& match : matches)
            for (const PlayerLine& line : match.players) names.push_back(line.name);
        std::string message = "no player matches --player " + shown(name);
        const std::vector<std::string> nearest = nearestNames(name, names);
        for (std::size_t i = 0; i < nearest.size(); ++i)
            message += (i == 0 ? "; did you mean " : ", ") + shown(nearest[i]);
        // The question mark is added only when there are suggestions.
        errors.push_back(nearest.empty() ? message : message + "?");
    }
    return errors;
}

Result<std::vector<MatchRecord>> filterMatches(std::vector<MatchRecord> matches, const MatchFilter& filter) {
    // Known from every match given, so a name used only in a match a date leaves out still finds its person.
    const KnownPeople people(matches);
    // A record whose stored date cannot be read is dropped by either date bound.
    if (filter.since) {
        const std::optional<std::string> bound = filterBound(*filter.since, false);
        if (!bound) return Error{"--since " + shown(*filter.since) + ": not a date (YYYY-MM-DD)"};
        auto kept = keepWhere(std::move(matches), "--since " + shown(*filter.since), [&](const MatchRecord& m) {
            const auto date = replay::sortableDate(m.date);
            return date && *date >= *bound;
        });
        if (!kept) return kept;
        matches = std::move(*kept);
    }
    if (filter.until) {
        const std::optional<std::string> bound = filterBound(*filter.until, true);
        if (!bound) return Error{"--until " + shown(*filter.until) + ": not a date (YYYY-MM-DD)"};
        auto kept = keepWhere(std::move(matches), "--until " + shown(*filter.until), [&](const MatchRecord& m) {
            const auto date = replay::sortableDate(m.date);
            return date && *date <= *bound;
        });
        if (!kept) return kept;
        matches = std::move(*kept);
    }
    if (filter.teamSize) {
        auto kept = keepWhere(std::move(matches), "--team-size " + std::to_string(*filter.teamSize),
                              [&](const MatchRecord& m) { return m.teamSize == filter.teamSize; });
        if (!kept) return kept;
        matches = std::move(*kept);
    }
    // Every `--with` name must be in the match, whereas `--player` below keeps a match holding any
    // one of its names.
    for (const std::string& with : filter.with) {
        auto kept = keepWhere(std::move(matches), "--with " + shown(with),
                              [&](const MatchRecord& m) { return people.playedIn(m, with); });
        if (!kept) return kept;
        matches = std::move(*kept);
    }
    if (!filter.players.empty()) {
        auto kept = keepWhere(std::move(matches), "--player", [&](const MatchRecord& m) {
            return std::any_of(filter.players.begin(), filter.players.end(),
                               [&](const std::string& wanted) { return people.playedIn(m, wanted); });
        });
        if (!kept) return kept;
        matches = std::move(*kept);
    }
    if (filter.last) {
        // A nonzero `--last` keeps the first N records in the order given and so never empties a
        // list that reached it.
        if (*filter.last == 0) return Error{"--last 0 leaves no match"};
        if (matches.size() > *filter.last) matches.resize(*filter.last);
    }
    return matches;
}

}  // namespace korvel::report
