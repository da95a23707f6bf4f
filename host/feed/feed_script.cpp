// Building the feed's messages from a timeline: a list of timed payloads, sorted, then written out.
#include "host/feed/feed_script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "host/base/team.h"
#include "host/replay/timeline_cursor.h"

namespace korvel::feed {

namespace {

using json = nlohmann::ordered_json;  // members in the order the game writes them

// Seconds of the feed's own phases around a match's frames, as the note's orders give them.
constexpr double kLoadSeconds = 1.0;       // states with no players before MatchCreated
constexpr double kCreatedToKickOff = 1.0;  // MatchCreated to MatchInitialized
constexpr double kCountdownSeconds = 3.0;  // CountdownBegin to RoundStarted
constexpr double kGoalToReplay = 1.5;      // live GoalScored to GoalReplayStart
constexpr double kReplayToWillEnd = 1.5;   // GoalReplayStart to GoalReplayWillEnd
constexpr double kWillEndToEnd = 0.2;      // GoalReplayWillEnd to the copy and GoalReplayEnd
constexpr double kEndToPodium = 3.0;       // MatchEnded to PodiumStart
constexpr double kPodiumSeconds = 5.0;     // PodiumStart to MatchDestroyed
constexpr double kSilenceBetweenMatches = 5.0;
constexpr double kCountMatchWindow = 2.0;  // a player's goal or assist this near a team's score change is its

// One message before it is written out: when it is due, and its payload kept as ordered_json until
// buildFeedScript wraps it.
struct Timed {
    double at = 0;
    std::size_t order = 0;  // keeps insertion order among messages due at once
    std::string event;
    json payload;
};

// Two 64-bit accumulators, seeded differently, fold in each byte (one by xor, one by addition)
// before mixing; each is written as 16 uppercase hex digits, high nibble first, for 32 in all. The
// same label always gives the same id.
std::string hexId(std::string_view label) {
    // splitmix64 over the label's bytes, twice with different seeds: an id, not a content key.
    auto mix = [](std::uint64_t value) {
        value += 0x9E3779B97F4A7C15ULL;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
        return value ^ (value >> 31);
    };
    std::uint64_t first = 1, second = 2;
    for (const char c : label) {
        first = mix(first ^ static_cast<unsigned char>(c));
        second = mix(second + static_cast<unsigned char>(c));
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string id;
    for (const std::uint64_t half : {first, second}) {
        for (int shift = 60; shift >= 0; shift -= 4) id += kDigits[(half >> shift) & 0xF];
    }
    return id;
}

// The player reference events carry; Shortcut is the player's index plus one throughout this
// writer.
json playerRef(const std::string& name, std::int64_t shortcut, std::int64_t team) {
    return json{{"Name", name}, {"Shortcut", shortcut}, {"TeamNum", team}};
}

// Teams that base::onPlayingTeam rejects are sent as 255.
std::int64_t teamNumber(std::int32_t team) { return base::onPlayingTeam(team) ? team : 255; }

// Private matches get one id, Online ones an id by team size from 1 to 4, and everything else,
// including Online without a team size, gets 0.
std::int64_t playlistFor(const ScriptedMatch& match) {
    if (match.matchType == "Private") return 6;
    if (match.matchType != "Online" || !match.teamSize) return 0;
    switch (*match.teamSize) {
        case 1: return 10;
        case 2: return 11;
        case 3: return 13;
        case 4: return 61;
        default: return 0;
    }
}

class MatchWriter {
public:
    // Collects one match's messages into OUT, unsorted; buildFeedScript sorts them. base is when
    // the match's first message is due.
    MatchWriter(const ScriptedMatch& match, double base, const FeedScriptOptions& options, std::vector<Timed>& out)
        : match_(match), timeline_(match.timeline), base_(base), options_(options), out_(out),
          guid_(scriptedMatchGuid(match)) {}

    // Writes the match; returns when its MatchDestroyed is due.
    double write() {
        // Worked timeline with base 0 and a last frame 302 s after the first: MatchCreated at 1,
        // MatchInitialized and CountdownBegin at 2, RoundStarted at 5, the last frame at 304, so
        // end_ is 304, PodiumStart 307 and MatchDestroyed 312.
        const double created = base_ + kLoadSeconds;
        play_ = created + kCreatedToKickOff;
        const double lastFrameAt = frameTime(timeline_.frameTimes.empty() ? 0 : timeline_.frameTimes.size() - 1);
        // end_ never comes before RoundStarted, even for a timeline with no frames.
        end_ = std::max(lastFrameAt, play_ + kCountdownSeconds);
        destroyed_ = end_ + kEndToPodium + kPodiumSeconds;

        const std::int64_t fullTime = startingClock();
        const std::string localName = timeline_.players.empty() ? std::string() : timeline_.players.front().last.name;
        // The local player (index 0) joins before anything else, at base_ with no MatchGuid,
        // alongside the load's clock; writePresence skips it for that reason.
        add(base_, "PlayerJoined", {{"MatchGuid", ""}, {"PlayerName", localName}, {"PrimaryId", primaryId(0)}});
        add(base_, "ClockUpdatedSeconds", {{"MatchGuid", ""}, {"TimeSeconds", fullTime}, {"bOvertime", false}});
        add(created, "MatchCreated", {{"MatchGuid", guid_}});
        add(play_, "MatchInitialized", {{"MatchGuid", guid_}});
        add(play_, "CountdownBegin", {{"MatchGuid", guid_}});
        add(play_ + kCountdownSeconds, "RoundStarted", {{"MatchGuid", guid_}});
        // The calls must keep this order: collectRises fills rises_ for writeStats and writeGoals,
        // and writeGoals fills replays_ and writeEnd sets winner_ before writeStates reads both.
        // Among messages due at once, the order of the add calls is the order sent.
        writePresence(created);
        for (std::size_t i = 0; i < timeline_.clockChanges.size(); ++i) {
            const replay::ClockChange& change = timeline_.clockChanges[i];
            // Example: a count-up change at 10 s with the next change at 13 s sends 1 at 11 and 2
            // at 12; such a change sends nothing at its own frame.
            if (replay::countsUp(change)) {
                // The game says each second of a clock that counts up, until the next change or the end.
                const double from = frameTime(change.frame);
                const double until =
                    i + 1 < timeline_.clockChanges.size() ? frameTime(timeline_.clockChanges[i + 1].frame) : end_;
                for (std::int64_t second = 1; from + static_cast<double>(second) < until; ++second) {
                    add(from + static_cast<double>(second), "ClockUpdatedSeconds",
                        {{"MatchGuid", guid_}, {"TimeSeconds", second}, {"bOvertime", change.overtime}});
                }
                continue;
            }
            if (change.frame == 0 && change.secondsRemaining == fullTime) continue;  // said during the load
            add(frameTime(change.frame), "ClockUpdatedSeconds",
                {{"MatchGuid", guid_}, {"TimeSeconds", change.secondsRemaining}, {"bOvertime", change.overtime}});
        }
        collectRises();
        writeStats();
        writeGoals();
        writeEnd();
        writeStates(created);
        return destroyed_;
    }

private:
    // The clock said while the match loads: its first remaining time, 0 for one that counts up.
    std::int64_t startingClock() const {
        // With no clock changes the load announces 300, and states use it throughout.
        if (timeline_.clockChanges.empty()) return 300;
        const replay::ClockChange& first = timeline_.clockChanges.front();
        return replay::countsUp(first) ? 0 : first.secondsRemaining;
    }

    // The clock at `at`: the seconds remaining, or for a match without a time limit the whole seconds
    // since its clock came, held from the end on.
    std::int64_t clockAt(const replay::ClockChange& change, double at) const {
        // Example: a count-up change at 50 s read at 53.7 gives 3; read after end_ it stays at
        // end_ minus 50, floored; a time before the change gives 0.
        if (!replay::countsUp(change)) return change.secondsRemaining;
        return static_cast<std::int64_t>(std::floor(std::max(0.0, std::min(at, end_) - frameTime(change.frame))));
    }

    // Maps a frame to script time with the first frame at play_; a frame past the last takes the
    // last frame's time, and no frames at all give play_.
    double frameTime(std::size_t frame) const {
        const auto& times = timeline_.frameTimes;
        if (times.empty()) return play_;
        return play_ + static_cast<double>(times[std::min(frame, times.size() - 1)]) -
               static_cast<double>(times.front());
    }

    void add(double at, std::string event, json payload) {
        // order is this message's index in OUT, the tie-break when several are due at once, so
        // insertion order decides among them.
        out_.push_back({at, out_.size(), std::move(event), std::move(payload)});
    }

    std::string primaryId(std::size_t player) const {
        // Bots share one fixed id; everyone else gets an id built from their index plus one,
        // matching their Shortcut.
        if (player < timeline_.players.size() && timeline_.players[player].last.bot) return "Unknown|0|0";
        return "Replay|" + std::to_string(player + 1) + "|0";
    }

    void writePresence(double created) {
        for (std::size_t index = 0; index < timeline_.players.size(); ++index) {
            const replay::TimelinePlayer& player = timeline_.players[index];
            // Those there from the first frame join while the match loads; the local player joined first of all.
            const double joined = player.joinFrame == 0 ? created : frameTime(player.joinFrame);
            if (index != 0) {
                add(joined, "PlayerJoined",
                    {{"MatchGuid", guid_}, {"PlayerName", player.last.name}, {"PrimaryId", primaryId(index)}});
            }
            // A player leaves mid-match only when their close comes before end_; any still present
            // at the end leave at MatchDestroyed in writeEnd.
            if (player.closedFrame && frameTime(*player.closedFrame) < end_) {
                add(frameTime(*player.closedFrame), "PlayerLeft",
                    {{"MatchGuid", guid_}, {"PlayerName", player.last.name}, {"PrimaryId", primaryId(index)}});
            }
        }
    }

    // Each rise of a player's counts, with its frame, from one walk of the timeline.
    struct Rise {
        std::uint32_t frame = 0;
        std::uint32_t player = 0;
        replay::TimelinePlayerState before;
        replay::TimelinePlayerState after;
    };

    // Keeps a Rise for each change where shots, saves, goals or assists went up; a change in score
    // alone is ignored. frame must be set before each move so the Rise carries it.
    class RiseCollector final : public replay::TimelineObserver {
    public:
        explicit RiseCollector(std::vector<Rise>& rises) : rises_(rises) {}
        void playerChanged(std::uint32_t player, const replay::TimelinePlayerState& before,
                           const replay::TimelinePlayerState& after, bool) override {
            if (after.shots > before.shots || after.saves > before.saves || after.goals > before.goals ||
                after.assists > before.assists) {
                rises_.push_back({frame, player, before, after});
            }
        }
        std::uint32_t frame = 0;

    private:
        std::vector<Rise>& rises_;
    };

    // One forward walk: at each frame the cursor reports a change, the collector is told the frame
    // and then moved to it, so its callbacks see that frame.
    void collectRises() {
        replay::TimelineCursor cursor(timeline_);
        RiseCollector collector(rises_);
        while (const std::optional<std::uint32_t> frame = cursor.nextChangeFrame()) {
            collector.frame = *frame;
            cursor.moveTo(*frame, &collector);
        }
    }

    // Shots and saves as the on-screen feed announces them.
    void writeStats() {
        // Each unit of rise is its own event: shots going from 2 to 4 at one change send two Shot
        // events at the same time.
        for (const Rise& rise : rises_) {
            const auto target = playerRef(rise.after.name, rise.player + 1, teamNumber(rise.after.team));
            const double at = frameTime(rise.frame);
            for (std::int32_t n = rise.before.shots; n < rise.after.shots; ++n) stat(at, "Shot", target);
            for (std::int32_t n = rise.before.saves; n < rise.after.saves; ++n) stat(at, "Save", target);
        }
    }

    void stat(double at, const char* name, const json& target) {
        add(at, "StatfeedEvent", {{"MatchGuid", guid_}, {"EventName", name}, {"Type", name}, {"MainTarget", target}});
    }

    // The rise of a goal (or an assist) on TEAM nearest AT, within the window, not yet credited.
    std::optional<std::size_t> creditedNear(double at, std::int32_t team, bool assists, std::vector<bool>& used) const {
        // The search starts at the window's edge and keeps any candidate at least as close, so a
        // rise exactly 2 s away still counts and, of two equally near, the later in rises_ wins.
        // Example: a goal at 100 with rises at 99 and 101 picks 101.
        std::optional<std::size_t> best;
        double bestDistance = kCountMatchWindow;
        for (std::size_t index = 0; index < rises_.size(); ++index) {
            const Rise& rise = rises_[index];
            const bool rose = assists ? rise.after.assists > rise.before.assists : rise.after.goals > rise.before.goals;
            const double distance = std::abs(frameTime(rise.frame) - at);
            if (rose && rise.after.team == team && !used[index] && distance <= bestDistance) {
                best = index;
                bestDistance = distance;
            }
        }
        return best;
    }

    void writeGoals() {
        // used is shared by goals and assists, so one rise is credited only once.
        std::vector<bool> used(rises_.size(), false);
        std::array<std::int32_t, 2> scores{0, 0};
        for (const replay::TeamScoreChange& change : timeline_.scoreChanges) {
            if (!base::onPlayingTeam(change.team)) continue;
            // The score is tracked per team so that only a rise is a goal; a drop or a repeat just
            // resets the tracked score.
            const bool goal = change.score > scores[change.team];
            scores[change.team] = change.score;
            if (!goal) continue;
            const double at = frameTime(change.frame);
            // With no rise near enough the goal still goes out, with an empty scorer and no Goal
            // stat.
            json scorer = playerRef("", 0, 0);
            json goalPayload = {
                {"MatchGuid", guid_},
                {"GoalSpeed", 88.4},
                {"GoalTime", std::round(at - play_)},
                {"ImpactLocation", {{"X", 0.0}, {"Y", change.team == 0 ? 5120.0 : -5120.0}, {"Z", 93.1}}}};
            if (const auto credited = creditedNear(at, change.team, false, used)) {
                used[*credited] = true;
                const Rise& rise = rises_[*credited];
                scorer = playerRef(rise.after.name, rise.player + 1, change.team);
                stat(at, "Goal", scorer);
            }
            goalPayload["Scorer"] = scorer;
            if (const auto assisted = creditedNear(at, change.team, true, used)) {
                used[*assisted] = true;
                const Rise& rise = rises_[*assisted];
                const json assister = playerRef(rise.after.name, rise.player + 1, change.team);
                stat(at, "Assist", assister);
                goalPayload["Assister"] = assister;
            }
            goalPayload["BallLastTouch"] = {{"Player", scorer}, {"Speed", 90.2}};
            add(at, "GoalScored", goalPayload);
            // The replay, watched to its end; its copy of the goal has the older empty-scorer form.
            const double replayAt = std::min(at + kGoalToReplay, end_);
            const double willEnd = std::min(replayAt + kReplayToWillEnd, end_);
            const double replayEnd = std::min(willEnd + kWillEndToEnd, end_);
            // replays_ keeps each [start, end) for inReplay, which marks states inside it as
            // replays.
            replays_.push_back({replayAt, replayEnd});
            add(replayAt, replayEvent("GoalReplayStart"), {{"MatchGuid", guid_}});
            add(willEnd, replayEvent("GoalReplayWillEnd"), {{"MatchGuid", guid_}});
            // The copy keeps ImpactLocation and BallLastTouch, which still names the credited
            // scorer.
            json copy = goalPayload;
            copy["GoalSpeed"] = 0;
            copy["GoalTime"] = 0;
            copy["Scorer"] = playerRef("", 0, 0);
            copy.erase("Assister");
            // Added before GoalReplayEnd at the same time, so it is sent first.
            add(replayEnd, "GoalScored", copy);
            add(replayEnd, replayEvent("GoalReplayEnd"), {{"MatchGuid", guid_}});
            // A goal whose replay reaches end_ gets no new countdown.
            if (replayEnd < end_) {
                add(replayEnd, "CountdownBegin", {{"MatchGuid", guid_}});
                add(std::min(replayEnd + kCountdownSeconds, end_), "RoundStarted", {{"MatchGuid", guid_}});
            }
        }
    }

    std::string replayEvent(std::string_view current) const {
        // With legacyReplayNames the older wire names are sent; any name other than the first two
        // maps to ReplayPlaybackEnd.
        if (!options_.legacyReplayNames) return std::string(current);
        if (current == "GoalReplayStart") return "ReplayPlaybackStart";
        if (current == "GoalReplayWillEnd") return "ReplayWillEnd";
        return "ReplayPlaybackEnd";
    }

    void writeEnd() {
        const auto& score = timeline_.finalScore;
        // A tie gives -1: no Win or MVP stats, and no winner in the states.
        winner_ = score[0] == score[1] ? -1 : (score[0] > score[1] ? 0 : 1);
        if (winner_ >= 0) {
            std::optional<replay::TimelinePlayerState> mvp;
            std::int64_t mvpShortcut = 0;
            for (std::size_t index = 0; index < timeline_.players.size(); ++index) {
                const replay::TimelinePlayerState& last = timeline_.players[index].last;
                if (!replay::playing(last) || last.team != winner_) continue;
                stat(end_, "Win", playerRef(last.name, static_cast<std::int64_t>(index) + 1, last.team));
                // Strictly greater, so among equal scores the lowest index keeps MVP.
                if (!mvp || last.score > mvp->score) {
                    mvp = last;
                    mvpShortcut = static_cast<std::int64_t>(index) + 1;
                }
            }
            if (mvp) stat(end_, "MVP", playerRef(mvp->name, mvpShortcut, mvp->team));
        }
        add(end_, "MatchEnded", {{"MatchGuid", guid_}, {"WinnerTeamNum", winner_}});
        add(end_ + kEndToPodium, "PodiumStart", {{"MatchGuid", guid_}});
        add(destroyed_, "MatchDestroyed", {{"MatchGuid", guid_}});
        for (std::size_t index = 0; index < timeline_.players.size(); ++index) {
            const replay::TimelinePlayerState& last = timeline_.players[index].last;
            // Everyone still present at the end leaves at MatchDestroyed, outside the match, with
            // no MatchGuid.
            if (!last.present) continue;
            add(destroyed_, "PlayerLeft",
                {{"MatchGuid", ""}, {"PlayerName", last.name}, {"PrimaryId", primaryId(index)}});
        }
    }

    bool inReplay(double at) const {
        for (const auto& [start, stop] : replays_) {
            if (at >= start && at < stop) return true;
        }
        return false;
    }

    void writeStates(double created) {
        // Seconds between states: speed over the clamped rate. Example: speed 1 with a rate of 0
        // is read as 0.01, giving one state every 100 s; rates above kMaxStateRate are held to it.
        const double interval = options_.speed / std::clamp(options_.rate, 0.01, kMaxStateRate);
        // A loadout of "None" entries, built once and copied into each player.
        static const json kLoadout = json(std::vector<std::string>(28, "None"));
        replay::TimelineCursor cursor(timeline_);
        const std::int64_t fullTime = startingClock();
        // Every state is due on the rate's grid from the load on; the last one lies just before MatchDestroyed.
        for (std::size_t tick = 0;; ++tick) {
            const double at = base_ + static_cast<double>(tick) * interval;
            if (at >= destroyed_) break;
            // Before MatchCreated a state has no players, no MatchGuid, PlaylistId 0 and an empty
            // Target.
            const bool loading = at < created;
            const bool ended = at >= end_;
            const double sinceKickOff = at - play_;
            // The cursor only moves forward: frames map from time since kick-off, every state from
            // end_ on shows the last frame, and moveTo is skipped when the frame is not ahead.
            std::uint32_t frame = sinceKickOff <= 0 ? 0 : cursor.frameAt(sinceKickOff);
            if (ended) frame = cursor.lastFrame();
            if (!cursor.started() || frame > cursor.frame()) cursor.moveTo(frame);
            const std::array<std::int32_t, 2> teamScores = cursor.score();
            const replay::ClockChange* clockChange = cursor.clock();
            const std::int64_t clock = clockChange ? clockAt(*clockChange, at) : fullTime;
            const bool overtime = clockChange && clockChange->overtime;
            // Goal replays and everything from PodiumStart on count as replay.
            const bool replaying = inReplay(at) || at >= end_ + kEndToPodium;
            json players = json::array();
            std::optional<json> target;
            std::int64_t targetTeam = 255;
            if (!loading) {
                const std::vector<replay::TimelinePlayerState> states = cursor.joinedPlayers();
                // The first joined player's team, when that player is present, is the team whose
                // players get car fields; during a replay every player gets them.
                if (!states.empty() && states.front().present) targetTeam = teamNumber(states.front().team);
                for (std::size_t index = 0; index < states.size(); ++index) {
                    const replay::TimelinePlayerState& state = states[index];
                    if (!state.present) continue;
                    const std::int64_t shortcut = static_cast<std::int64_t>(index) + 1;
                    json player = {{"Name", state.name},   {"PrimaryId", primaryId(index)},
                                   {"Shortcut", shortcut}, {"TeamNum", teamNumber(state.team)},
                                   {"Score", state.score}, {"Goals", state.goals},
                                   {"Shots", state.shots}, {"Assists", state.assists},
                                   {"Saves", state.saves}, {"Touches", state.shots * 3 + state.goals},
                                   {"CarTouches", 0},      {"Demos", 0},
                                   {"Loadout", kLoadout}};
                    if (replaying || teamNumber(state.team) == targetTeam) {
                        player["bHasCar"] = true;
                        player["Speed"] = 41.5;
                        player["Boost"] = 33;
                        player["bOnGround"] = true;
                    }
                    // Target is player 0; when player 0 is absent it falls back to an empty
                    // reference with team 255 below.
                    if (index == 0) target = playerRef(state.name, shortcut, teamNumber(state.team));
                    players.push_back(std::move(player));
                }
            }
            // hasWinner is set from MatchEnded on, but Winner's name appears only from
            // PodiumStart.
            const bool hasWinner = ended && winner_ >= 0;
            json game = {
                {"Teams", json::array({{{"Name", "Blue"},
                                        {"TeamNum", 0},
                                        {"Score", teamScores[0]},
                                        {"ColorPrimary", "1873FF"},
                                        {"ColorSecondary", "E5E5E5"}},
                                       {{"Name", "Orange"},
                                        {"TeamNum", 1},
                                        {"Score", teamScores[1]},
                                        {"ColorPrimary", "C26418"},
                                        {"ColorSecondary", "E5E5E5"}}})},
                {"PlaylistId", loading ? 0 : playlistFor(match_)},
                {"TimeSeconds", std::max<std::int64_t>(clock, 0)},
                {"bOvertime", overtime},
                {"Ball", {{"Speed", 0.0}, {"TeamNum", 255}}},
                {"bReplay", replaying},
                {"bHasWinner", hasWinner},
                {"Winner", hasWinner && at >= end_ + kEndToPodium ? (winner_ == 0 ? "Blue" : "Orange") : ""},
                {"Arena", match_.arena},
                {"bHasTarget", !replaying},
            };
            // No Target at all during a replay; while loading, the empty reference replaces any
            // target.
            if (!replaying) game["Target"] = target.value_or(playerRef("", 0, 255));
            if (loading) game["Target"] = playerRef("", 0, 255);
            add(at, "UpdateState",
                {{"MatchGuid", loading ? "" : guid_}, {"Players", std::move(players)}, {"Game", std::move(game)}});
        }
    }

    const ScriptedMatch& match_;
    const replay::MatchTimeline& timeline_;
    double base_;
    const FeedScriptOptions& options_;
    std::vector<Timed>& out_;
    std::string guid_;
    double play_ = 0;
    double end_ = 0;
    double destroyed_ = 0;
    std::int64_t winner_ = -1;
    std::vector<std::pair<double, double>> replays_;
    std::vector<Rise> rises_;
};

}  // namespace

std::string scriptedMatchGuid(const ScriptedMatch& match) {
    // Offline matches carry no guid; others get an id hashed from the label, so the same label
    // always gives the same guid.
    return match.matchType == "Offline" ? std::string() : hexId(match.label);
}

std::vector<ScriptedMessage> buildFeedScript(const std::vector<ScriptedMatch>& matches,
                                             const FeedScriptOptions& options) {
    std::vector<ScriptedMessage> script;
    double base = 0;
    for (const ScriptedMatch& match : matches) {
        std::vector<Timed> timed;
        // Each match gets its own Timed list, so order indexes restart at 0 per match and sorting
        // one match never mixes its messages with another's.
        const double destroyed = MatchWriter(match, base, options, timed).write();
        std::stable_sort(timed.begin(), timed.end(),
                         [](const Timed& a, const Timed& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
        double previous = -1;
        for (Timed& message : timed) {
            // Payloads are always dumped with invalid UTF-8 replaced rather than thrown on;
            // dataAsObject chooses between the object itself and that string as Data.
            const std::string data = message.payload.dump(-1, ' ', false, json::error_handler_t::replace);
            json envelope = {{"Event", message.event}};
            if (options.dataAsObject) {
                envelope["Data"] = std::move(message.payload);
            } else {
                envelope["Data"] = data;
            }
            script.push_back(
                {message.at, envelope.dump(-1, ' ', false, json::error_handler_t::replace), message.at == previous});
            previous = message.at;
        }
        // The next match's load starts 5 s of silence after this one's MatchDestroyed; with the
        // earlier example the next base is 317.
        base = destroyed + kSilenceBetweenMatches;
    }
    return script;
}

}  // namespace korvel::feed
