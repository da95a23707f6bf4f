// The live session's bookkeeping; every public call takes the one lock.
#include "host/watch/live_session.h"

#include "host/base/team.h"
#include "host/report/html_text.h"
#include "host/report/page_format.h"
#include "host/report/player_history.h"
#include "host/watch/session_summary.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace korvel::watch {
namespace {

using Json = nlohmann::ordered_json;

// Players off the playing teams are left out. An unrated line gets null rating and row, and a line
// present at the end gets null leftAt. Every outside text goes through pageText before it reaches
// a page.
Json matchObject(const report::MatchRecord& match) {
    Json players = Json::array();
    for (const report::PlayerLine& p : match.players) {
        if (!base::onPlayingTeam(p.team)) continue;
        players.push_back({{"name", report::pageText(p.name)},
                           {"team", p.team},
                           {"goals", p.goals},
                           {"assists", p.assists},
                           {"saves", p.saves},
                           {"shots", p.shots},
                           {"rating", p.rated ? Json(p.rating) : Json(nullptr)},
                           {"row", p.rated ? Json(report::pageText(p.row)) : Json(nullptr)},
                           {"leftAt", p.atEnd ? Json(nullptr) : Json(report::pageText(p.leftAt))}});
    }
    // The stored date goes out both as it is and as shownDate words it. The score becomes a
    // two-element array, in score[0], score[1] order.
    return {{"file", report::pageText(match.file)},
            {"date", report::pageText(match.date)},
            {"when", report::pageText(report::shownDate(match.date))},
            {"map", report::pageText(match.map)},
            {"arena", report::pageText(report::arenaText(match))},
            {"score", {match.score[0], match.score[1]}},
            {"players", std::move(players)}};
}

// The feed state and clock go out as given, while each drawn row passes through pageText.
Json liveObject(const LiveView& live) {
    Json rows = Json::array();
    for (const std::string& row : live.rows) rows.push_back(report::pageText(row));
    return {{"feed", live.feed}, {"clock", live.clock}, {"matchOpen", live.matchOpen}, {"rows", std::move(rows)}};
}

// An indent of -1 gives one line with no line breaks, as a WatchEvent's data needs. The replace
// handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The drawn row without the rating it ends with: the name as the plugin shows it.
std::string rowLabel(const report::PlayerLine& line) {
    // If the row does not end with the rating text, the whole row is the label. For example, row
    // "Ava: 35.01" with rating "35.01" gives "Ava: ".
    if (!line.row.ends_with(line.rating)) return line.row;
    return line.row.substr(0, line.row.size() - line.rating.size());
}

}  // namespace

// The divisor is at least 1, since joinSession counts a match as soon as it creates a player. For
// example, label "Ava: " with sum 70.02 over 2 matches gives "Ava: 35.01".
std::string meanRow(const SessionPlayer& player) {
    return player.rowLabel + ratingText(player.ratingSum / static_cast<double>(player.matches));
}

// For example, 12.5 gives "12.50".
std::string ratingText(double rating) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rating);
    return text;
}

std::string matchJson(const report::MatchRecord& match) { return dump(matchObject(match)); }

void LiveSession::fill(std::vector<report::MatchRecord> matches) {
    // Grouping works on the local vector, so it runs before the lock is taken. Only the last
    // session's matches join, and the first of them clears the previous session. No event is made,
    // so lastEvent_ stays unchanged.
    const std::vector<report::MatchSession> sessions = report::groupSessions(matches, gap_);
    std::lock_guard lock(mutex_);
    if (!sessions.empty()) {
        bool first = true;
        for (const std::size_t index : sessions.back().matches) {
            joinSession(matches[index], first);
            first = false;
        }
    }
    // The latest is the last dated match, else the last one found.
    for (const report::MatchRecord& match : matches) {
        // An empty optional compares below any value. So a dated match replaces an undated latest,
        // and an undated one replaces only an undated latest. With >=, a later match with equal
        // seconds wins the tie.
        if (!latest_ || report::matchSeconds(match.date) >= report::matchSeconds(latest_->date)) latest_ = match;
    }
    // Moving happens only after the session loop, because joinSession read matches[index] by
    // reference.
    for (report::MatchRecord& match : matches) keep(std::move(match));
}

void LiveSession::add(report::MatchRecord match) {
    match.course = {};
    {
        std::lock_guard lock(mutex_);
        const std::optional<std::int64_t> seconds = report::matchSeconds(match.date);
        // The gap is in minutes and dates are in seconds. With a 30-minute gap and the session
        // ending at 1000, a match at 2801 starts a new session and one at 2800 does not. An
        // undated match never starts one, and inCurrentSession rejects it too.
        if (seconds && (!sessionEnd_ || *seconds > *sessionEnd_ + gap_.count() * 60)) {
            joinSession(match, true);
        } else if (inCurrentSession(match)) {
            joinSession(match, false);
        }
        // Unlike fill, the latest here is simply the match taken last, dated or not.
        latest_ = match;
        // The pre-increment makes the first id 1. The ring drops its oldest event past
        // kMaxKeptEvents.
        events_.push_back({++lastEvent_, matchJson(match)});
        if (events_.size() > kMaxKeptEvents) events_.pop_front();
        keep(std::move(match));
    }
    // Waiters are notified after the lock is released, so they can take it at once.
    changed_.notify_all();
}

bool LiveSession::inCurrentSession(const report::MatchRecord& match) const {
    const std::optional<std::int64_t> seconds = report::matchSeconds(match.date);
    const std::int64_t gap = gap_.count() * 60;
    // The window is [start - gap, end + gap]. sessionEnd_ is always set together with
    // sessionStart_.
    return seconds && sessionStart_ && *seconds >= *sessionStart_ - gap && *seconds <= *sessionEnd_ + gap;
}

void LiveSession::joinSession(const report::MatchRecord& match, bool startsNew) {
    // A new session clears its bounds, count, recent matches and player sums, so the bounds then
    // come from this match alone.
    if (startsNew) {
        sessionStart_.reset();
        sessionEnd_.reset();
        sessionMatches_ = 0;
        recent_.clear();
        players_.clear();
        playerIndex_.clear();
    }
    if (const std::optional<std::int64_t> seconds = report::matchSeconds(match.date)) {
        // The start only moves earlier. The end moves on >=, so the later of two equal-time
        // matches supplies endDate_.
        if (!sessionStart_ || *seconds < *sessionStart_) {
            sessionStart_ = seconds;
            startDate_ = match.date;
        }
        if (!sessionEnd_ || *seconds >= *sessionEnd_) {
            sessionEnd_ = seconds;
            endDate_ = match.date;
        }
    }
    ++sessionMatches_;
    // The recent copy drops its course, and the ring keeps the last kMaxRecentMatches.
    report::MatchRecord shown = match;
    shown.course = {};
    recent_.push_back(std::move(shown));
    if (recent_.size() > kMaxRecentMatches) recent_.pop_front();
    for (const report::PlayerLine& p : match.players) {
        if (!p.rated) continue;
        // Within one sitting a player without an ID is taken to be one by name and team.
        const std::string key = p.person().text();
        auto found = playerIndex_.find(key);
        if (found == playerIndex_.end()) {
            // Once the cap is reached, new players are skipped, but those already known are still
            // summed.
            if (players_.size() >= kMaxSessionPlayers) continue;
            found = playerIndex_.emplace(key, players_.size()).first;
            players_.push_back({});
        }
        SessionPlayer& player = players_[found->second];
        // Name and label are overwritten on each match, so they show the last one seen.
        player.key = key;
        player.name = p.name;
        player.rowLabel = rowLabel(p);
        ++player.matches;
        player.ratingSum += p.ratingValue;
    }
}

void LiveSession::keep(report::MatchRecord match) {
    match.course = {};
    kept_.push_back(std::move(match));
    if (kept_.size() > kMaxKeptMatches) kept_.pop_front();
}

void LiveSession::addBroken(report::FileError error) {
    std::lock_guard lock(mutex_);
    // broken_ counts every broken file, while errors_ keeps only the newest kMaxKeptErrors.
    ++broken_;
    errors_.push_back(std::move(error));
    if (errors_.size() > kMaxKeptErrors) errors_.pop_front();
}

SessionView LiveSession::view() const {
    std::lock_guard lock(mutex_);
    // All fields are copied in one locked step, so a page sees one consistent state.
    return {sessionMatches_, startDate_, endDate_, recent_, players_, latest_, lastEvent_, broken_, live_};
}

std::string LiveSession::sessionJson() const {
    // The JSON is built from the snapshot, outside the lock.
    const SessionView session = view();
    Json players = Json::array();
    for (const SessionPlayer& p : session.players) {
        const std::string mean = ratingText(p.ratingSum / static_cast<double>(p.matches));
        players.push_back({{"name", report::pageText(p.name)},
                           {"matches", p.matches},
                           {"rating", mean},
                           {"row", report::pageText(meanRow(p))}});
    }
    const SessionSummary summary = summarize(session);
    Json recent = Json::array();
    // The loop walks from the end so the newest comes first, and summary.results is read with the
    // same index i as recent.
    for (std::size_t i = session.recent.size(); i-- > 0;) {  // newest first
        Json match = matchObject(session.recent[i]);
        match["result"] = report::resultWord(summary.results[i]);
        recent.push_back(std::move(match));
    }
    return dump({{"lastEvent", session.lastEvent},
                 {"session",
                  {{"matches", session.matchCount},
                   {"start", report::pageText(session.start)},
                   {"end", report::pageText(session.end)},
                   {"startShown", report::pageText(report::shownDate(session.start))},
                   {"endShown", report::pageText(report::shownDate(session.end))},
                   {"record", summary.player == nullptr ? Json(nullptr)
                                                        : Json{{"player", report::pageText(summary.player->name)},
                                                               {"text", report::recordText(summary.record)}}},
                   {"players", std::move(players)},
                   {"recent", std::move(recent)}}},
                 {"latest", session.latest ? matchObject(*session.latest) : Json(nullptr)},
                 {"live", session.live ? liveObject(*session.live) : Json(nullptr)},
                 {"broken", session.broken}});
}

void LiveSession::setLive(LiveView live) {
    std::lock_guard lock(mutex_);
    // No event and no wake-up are sent: pages see the live part on their next fetch.
    live_ = std::move(live);
}

report::MatchReport LiveSession::fullReport(const std::vector<std::string>& wanted) const {
    std::vector<report::MatchRecord> matches;
    std::vector<report::FileError> errors;
    {
        std::lock_guard lock(mutex_);
        // Copies are taken under the lock, and the report is built outside it so that add is not
        // held up.
        matches.assign(kept_.begin(), kept_.end());
        errors.assign(errors_.begin(), errors_.end());
    }
    return report::buildMatchReport(std::move(matches), std::move(errors), wanted);
}

std::uint64_t LiveSession::lastEvent() const {
    std::lock_guard lock(mutex_);
    return lastEvent_;
}

EventBatch LiveSession::eventsAfter(std::uint64_t after, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate uses != rather than >, so an id above lastEvent_ also returns at once and gets
    // a reset.
    changed_.wait_for(lock, timeout, [&] { return stopped_ || lastEvent_ != after; });
    EventBatch batch;
    batch.stopped = stopped_;
    batch.last = lastEvent_;
    // With an empty ring, oldestKept is lastEvent_ + 1, so only a future id resets. For example,
    // with last 300 and the ring holding 45..300, after=40 resets (41 < 45), while after=44 does
    // not and receives 45..300.
    const std::uint64_t oldestKept = events_.empty() ? lastEvent_ + 1 : events_.front().id;
    // An id from the future is from an earlier run; a gap past the ring cannot be filled.
    batch.reset = after > lastEvent_ || after + 1 < oldestKept;
    for (const WatchEvent& event : events_) {
        if (event.id > after) batch.events.push_back(event);
    }
    return batch;
}

void LiveSession::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    // Stopping the overlay wakes its drawing waiters as well.
    overlay_.stop();
}

}  // namespace korvel::watch
