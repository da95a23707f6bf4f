// The feed's match rules: which match is open, when its game starts and ends, and what the online game holds.
#include "host/feed/live_match.h"

#include <algorithm>

namespace korvel::feed {
namespace {

bool sameCounts(const core::Player& a, const core::Player& b) {
    return a.name == b.name && a.team == b.team && a.goals == b.goals && a.assists == b.assists && a.saves == b.saves &&
           a.shots == b.shots;
}

bool anyCount(const LiveSnapshot& snapshot) {
    if (snapshot.teamScores[0] != 0 || snapshot.teamScores[1] != 0) return true;
    return std::any_of(snapshot.players.begin(), snapshot.players.end(), [](const LivePlayer& p) {
        return p.player.goals != 0 || p.player.assists != 0 || p.player.saves != 0 || p.player.shots != 0;
    });
}

std::string minutesSeconds(std::int32_t seconds) {
    const std::int32_t whole = std::max<std::int32_t>(seconds, 0);
    const std::int32_t rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace

std::string clockText(std::optional<std::int32_t> timeSeconds, bool overtime) {
    if (!timeSeconds) return "-:--";
    return (overtime ? "+" : "") + minutesSeconds(*timeSeconds);
}

std::string LiveMatch::clock() const { return open_ ? clockText(lastTime_, overtime_) : clockText({}, false); }

void LiveMatch::openMatch(std::string_view guid) {
    const bool resumed = !guid.empty() && guid == resumableGuid_;
    open_ = true;
    guid_ = std::string(guid);
    started_ = resumed && resumedStarted_;
    ended_ = resumed && resumedEnded_;
    resumableGuid_.clear();
    lastTime_.reset();
    overtime_ = false;
    teamScores_ = {0, 0};
    players_.clear();
}

void LiveMatch::closeMatch() {
    open_ = false;
    guid_.clear();
    started_ = false;
    ended_ = false;
    lastTime_.reset();
    overtime_ = false;
    teamScores_ = {0, 0};
    players_.clear();
}

std::vector<std::string_view> LiveMatch::startOnce() {
    if (!open_ || started_) return {};
    started_ = true;
    return {"game-started"};
}

std::vector<std::string_view> LiveMatch::onSnapshot(const LiveSnapshot& snapshot) {
    if (savedReplay_) return {};
    if (!open_) {
        if (snapshot.matchGuid.empty()) return {};  // the menus, or free play joined late: nothing online
        openMatch(snapshot.matchGuid);
    } else if (guid_.empty() && !snapshot.matchGuid.empty()) {
        guid_ = snapshot.matchGuid;
    }
    // A different id while one is open is the next match's, sent while this one is still shown.
    const bool clockMoved = lastTime_ && *lastTime_ != snapshot.timeSeconds;
    lastTime_ = snapshot.timeSeconds;
    overtime_ = snapshot.overtime;
    teamScores_ = snapshot.teamScores;
    // The game's own array: a leaver is gone from it, on the podium too, as from the real host's.
    players_ = snapshot.players;
    // A match joined in progress has no MatchInitialized: play shows in a running clock or a count.
    if (!started_ && !snapshot.replay && (clockMoved || anyCount(snapshot))) return startOnce();
    return {};
}

std::vector<std::string_view> LiveMatch::onEvent(std::string_view event, std::string_view matchGuid) {
    if (event == "ReplayCreated") {
        savedReplay_ = true;
        closeMatch();
        return {};
    }
    if (savedReplay_) {
        if (event != "MatchDestroyed") return {};
        savedReplay_ = false;
        return {"loading-screen"};
    }
    if (event == "MatchCreated") {
        // The id already seen in a snapshot is this match (even one that showed play: a join in
        // progress); another id, or the same after this match ended, is a new one.
        if (!(open_ && guid_ == matchGuid && !ended_)) openMatch(matchGuid);
        return {};
    }
    if (event == "MatchInitialized" || event == "CountdownBegin" || event == "RoundStarted") {
        if (!open_) openMatch(matchGuid);
        return startOnce();
    }
    if (event == "ClockUpdatedSeconds") {
        // The full-time reading sent during a load carries no id; only this match's clock means play.
        if (open_ && !matchGuid.empty() && matchGuid == guid_) return startOnce();
        return {};
    }
    if (event == "MatchEnded") {
        if (!open_) openMatch(matchGuid);
        if (ended_) return {};
        ended_ = true;
        return {"match-ended"};
    }
    if (event == "MatchDestroyed") {
        closeMatch();
        return {"loading-screen"};
    }
    return {};
}

void LiveMatch::onConnectionLost() {
    if (open_ && !guid_.empty()) {
        resumableGuid_ = guid_;
        resumedStarted_ = started_;
        resumedEnded_ = ended_;
    }
    savedReplay_ = false;
    closeMatch();
}

void LiveMatch::applyTo(core::Match& match) const {
    match.setOnline(online());
    std::vector<core::Player> players;
    if (online()) {
        players.reserve(players_.size());
        for (const LivePlayer& p : players_) players.push_back(p.player);
    }
    const std::vector<core::Player>& held = match.players();
    if (held.size() == players.size() && std::equal(held.begin(), held.end(), players.begin(), sameCounts)) return;
    match.setPlayers(std::move(players));
}

}  // namespace korvel::feed
