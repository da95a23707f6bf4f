// Compares the live match with what was said last and words each change as timeline does.
#include "host/feed_run/feed_lines.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "host/base/count_changes.h"
#include "host/base/float_text.h"
#include "host/base/team.h"
#include "host/base/terminal_text.h"

namespace korvel::feed_run {
namespace {

// A bot is recognised only by this exact primary id.
bool isBot(const feed::LivePlayer& p) { return p.primaryId == "Unknown|0|0"; }
// Both id and name must match, so players sharing one id, such as bots, stay apart when their
// names differ.
bool samePerson(const feed::LivePlayer& a, const feed::LivePlayer& b) {
    return a.primaryId == b.primaryId && a.player.name == b.player.name;
}

// An empty name shows as "(unnamed)", and any name is made terminal-safe.
std::string shown(const std::string& name) { return base::terminalText(name.empty() ? "(unnamed)" : name, false); }

// For a newcomer, before is a default-constructed player, so its counts are compared with that
// default.
void describeCounts(std::string& line, const feed::LivePlayer& before, const feed::LivePlayer& after) {
    const auto counts = [](const feed::LivePlayer& p) {
        return base::PlayerCounts{p.player.goals, p.player.assists, p.player.saves, p.player.shots, p.score};
    };
    base::appendChangedCounts(line, counts(before), counts(after));
}

std::string jsonText(std::string_view text) {
    // The replace handler substitutes invalid UTF-8 rather than throwing, and ensure_ascii false
    // keeps other characters as they are.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string statusSentence(const FeedStatus& status) {
    const std::string where = base::terminalText(status.address, false);
    const std::string why = status.detail.empty() ? "" : " (" + base::terminalText(status.detail, false) + ")";
    switch (status.state) {
        case FeedStatus::State::waiting:
            return "nothing listens on " + where + why +
                   ": is the game running, with PacketSendRate above 0 in its stats configuration file? "
                   "Waiting for it";
        case FeedStatus::State::connected:
            return "connected to the game on " + where + ": a match shows here when it loads";
        case FeedStatus::State::lost:
            return "the connection to the game on " + where + " was lost" + why +
                   ": the game closed, or an update switched its feed off (PacketSendRate 0)";
        case FeedStatus::State::retrying: return "trying " + where + " again until the game answers; Ctrl-C stops";
        case FeedStatus::State::ended: return "the recording has ended";
    }
    // Reached only for a value outside the listed states.
    return {};
}

void FeedLines::statusLines(const FeedStatus& status, std::vector<FeedLine>& out) {
    // Each state is said once until it changes: waiting, waiting, connected gives two lines; the
    // first status always speaks because said_ starts empty.
    if (said_ == status.state) return;
    said_ = status.state;
    out.push_back(FeedLine{std::string(feedStateName(status.state)), statusSentence(status), {}});
}

void FeedLines::playerLines(const feed::LiveMatch& match, std::vector<FeedLine>& out) {
    const std::string clock = match.clock() + "  ";
    const auto& now = match.players();
    // Each earlier entry pairs with at most one current player, so two equal entries pair in order
    // instead of both claiming the first.
    std::vector<bool> matched(players_.size(), false);
    for (const feed::LivePlayer& after : now) {
        std::size_t found = players_.size();
        for (std::size_t i = 0; i < players_.size(); ++i) {
            if (!matched[i] && samePerson(players_[i], after)) {
                found = i;
                break;
            }
        }
        const feed::LivePlayer before = found < players_.size() ? players_[found] : feed::LivePlayer{};
        if (found < players_.size()) matched[found] = true;
        // False for a newcomer and for a player who was not on a playing team before.
        const bool wasOn = found < players_.size() && base::onPlayingTeam(before.player.team);
        // A move from one playing team to another gives a leave line for the old team here and
        // then a join line for the new one below.
        if (wasOn && before.player.team != after.player.team) {
            out.push_back(FeedLine{
                "leave",
                clock + shown(after.player.name) + " leaves " + std::string(base::teamName(before.player.team)),
                after.player.name});
        }
        if (base::onPlayingTeam(after.player.team) && (!wasOn || before.player.team != after.player.team)) {
            out.push_back(FeedLine{"join",
                                   clock + shown(after.player.name) + " joins " +
                                       std::string(base::teamName(after.player.team)) + (isBot(after) ? " (bot)" : ""),
                                   after.player.name});
        }
        std::string counts;
        describeCounts(counts, before, after);
        // A counts line appears only when appendChangedCounts added something.
        if (!counts.empty())
            out.push_back(FeedLine{"counts", clock + shown(after.player.name) + counts, after.player.name});
    }
    // Earlier players left unpaired who were on a playing team have gone from the match, so each
    // gets a leave line.
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (matched[i] || !base::onPlayingTeam(players_[i].player.team)) continue;
        out.push_back(FeedLine{
            "leave",
            clock + shown(players_[i].player.name) + " leaves " + std::string(base::teamName(players_[i].player.team)),
            players_[i].player.name});
    }
    // The snapshot is replaced only after the whole comparison has used it.
    players_ = now;
    // score_ starts at 0-0, so a match opening at 0-0 gives no score line until a goal.
    if (match.teamScores() != score_) {
        score_ = match.teamScores();
        out.push_back(
            FeedLine{"score", clock + "score " + std::to_string(score_[0]) + "-" + std::to_string(score_[1]), {}});
    }
}

std::vector<FeedLine> FeedLines::after(const FeedItem& item, const feed::LiveMatch& match,
                                       const std::vector<std::string>& rows) {
    std::vector<FeedLine> out;
    // Status lines come first, ahead of any match-closed line for the same item.
    if (const auto* status = std::get_if<FeedStatus>(&item)) statusLines(*status, out);
    // Closing resets every per-match field, so the next match starts fresh and all its players get
    // join lines.
    if (open_ && !match.open()) {
        out.push_back(FeedLine{"match-closed", "match closed", {}});
        open_ = false;
        ended_ = false;
        score_ = {0, 0};
        players_.clear();
    }
    // With no match open, only status lines come out.
    if (!match.open()) return out;
    if (!open_) {
        open_ = true;
        out.push_back(FeedLine{"match-open",
                               match.matchGuid().empty()
                                   ? "game open without a match id (free play or offline): the overlay stays off"
                                   : "match open: " + base::terminalText(match.matchGuid(), false),
                               {}});
    }
    playerLines(match, out);
    // Said once per open match, because ended_ is cleared only on close; each drawn row follows on
    // its own indented line.
    if (match.ended() && !ended_) {
        ended_ = true;
        std::string text = match.clock() + "  match ended";
        if (rows.empty()) text += ": the overlay drew no rows";
        for (const std::string& row : rows) text += "\n    " + base::terminalText(row, false);
        out.push_back(FeedLine{"match-ended", text, {}});
    }
    return out;
}

std::string FeedLines::json(const FeedLine& line, double seconds, const feed::LiveMatch& match,
                            const std::vector<std::string>& rows) {
    // Built by hand, with every string passed through jsonText; time is the float of seconds in
    // shortest form, and the match id is "" unless the match is online.
    std::string out = "{\"event\":" + jsonText(line.event) +
                      (line.player.empty() ? std::string() : ",\"player\":" + jsonText(line.player)) +
                      ",\"time\":" + base::shortestFloat(static_cast<float>(seconds)) +
                      ",\"match\":" + jsonText(match.online() ? match.matchGuid() : "") +
                      ",\"clock\":" + jsonText(match.clock()) + ",\"score\":[" + std::to_string(match.teamScores()[0]) +
                      "," + std::to_string(match.teamScores()[1]) + "],\"players\":[";
    bool first = true;
    for (const feed::LivePlayer& p : match.players()) {
        out += (first ? "" : ",");
        out += "{\"name\":" + jsonText(p.player.name) + ",\"team\":" + std::to_string(p.player.team) +
               ",\"goals\":" + std::to_string(p.player.goals) + ",\"assists\":" + std::to_string(p.player.assists) +
               ",\"saves\":" + std::to_string(p.player.saves) + ",\"shots\":" + std::to_string(p.player.shots) +
               ",\"score\":" + std::to_string(p.score) + ",\"bot\":" + (isBot(p) ? "true" : "false") +
               ",\"present\":true}";
        first = false;
    }
    out += "],\"rows\":[";
    first = true;
    for (const std::string& row : rows) {
        out += (first ? "" : ",") + jsonText(row);
        first = false;
    }
    return out + "]}";
}

}  // namespace korvel::feed_run
