// Walks the timeline's changes in frame order, keeping every player's state as the game held it.
#include "host/replay/timeline_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/base/clock_text.h"
#include "host/base/counted.h"
#include "host/base/terminal_text.h"

namespace korvel::replay {
namespace {

// Produces a quoted JSON string literal. With error_handler_t::replace, invalid UTF-8 is replaced
// instead of throwing, and because ensure_ascii is false, other characters are written as they
// are.
std::string jsonText(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// std::to_chars without a format writes the shortest text that reads back as the same float, so
// 1.5F becomes "1.5"; 32 bytes is room enough for any float.
std::string shortest(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Team 0 is blue, team 1 is orange, and any other value reads as "no team".
std::string_view teamName(std::int32_t team) { return team == 0 ? "blue" : team == 1 ? "orange" : "no team"; }

// The state of every player and both teams, moved forward frame by frame.
class TimelineWalk {
public:
    // Unlike TimelineCursor, this walk checks neither reachability nor the playing team, and it
    // grows joined_ only as players appear.
    explicit TimelineWalk(const MatchTimeline& timeline) : timeline_(timeline), players_(timeline.players.size()) {}

    // Applies every change up to and including `frame`; the callbacks see each change as it is applied.
    template <typename OnPlayer, typename OnScore>
    void advanceTo(std::uint32_t frame, OnPlayer onPlayer, OnScore onScore) {
        while (nextPlayer_ < timeline_.playerChanges.size() && timeline_.playerChanges[nextPlayer_].frame <= frame) {
            const std::uint32_t player = timeline_.playerChanges[nextPlayer_].player;
            if (player >= players_.size()) {  // the decoder never makes one
                ++nextPlayer_;
                continue;
            }
            TimelinePlayerState after = players_[player];
            nextPlayer_ = applyPlayerChanges(timeline_, nextPlayer_, after);
            // The callback runs before the new state is stored, so it gets both states; `first` is
            // true while joined_ does not yet mark the player.
            onPlayer(after, players_[player], joined_.size() <= player || !joined_[player]);
            // joined_ starts empty and is widened up to the player's index, and joined() treats
            // any index past its size as not joined.
            if (joined_.size() <= player) joined_.resize(player + 1, false);
            joined_[player] = true;
            players_[player] = std::move(after);
        }
        while (nextScore_ < timeline_.scoreChanges.size() && timeline_.scoreChanges[nextScore_].frame <= frame) {
            const TeamScoreChange& change = timeline_.scoreChanges[nextScore_++];
            // The score is stored before onScore runs, so a callback that reads score() sees the
            // new totals, which writeTimelineText prints.
            score_[static_cast<std::size_t>(change.team)] = change.score;
            onScore(change);
        }
    }

    // Frames where something changes, in order, and the last frame.
    std::vector<std::uint32_t> changeFrames() const {
        // Player and score frames plus the last frame are sorted and deduplicated. For example,
        // player changes at 5, 5 and 9, a score at 9 and 12 frames give 5, 9 and 11. Clock changes
        // alone add no frame.
        std::vector<std::uint32_t> frames;
        for (const auto& change : timeline_.playerChanges) frames.push_back(change.frame);
        for (const auto& change : timeline_.scoreChanges) frames.push_back(change.frame);
        if (!timeline_.frameTimes.empty())
            frames.push_back(static_cast<std::uint32_t>(timeline_.frameTimes.size() - 1));
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        return frames;
    }

    bool joined(std::size_t player) const { return player < joined_.size() && joined_[player]; }
    const TimelinePlayerState& player(std::size_t index) const { return players_[index]; }
    const std::array<std::int32_t, 2>& score() const { return score_; }

private:
    const MatchTimeline& timeline_;
    std::vector<TimelinePlayerState> players_;
    std::vector<bool> joined_;
    std::array<std::int32_t, 2> score_{0, 0};
    std::size_t nextPlayer_ = 0;
    std::size_t nextScore_ = 0;
};

// Appends only the counts that differ, such as ": goals 1, score 150", and nothing when all are
// equal; the caller relies on that to leave the line empty.
void describeCounts(std::string& line, const TimelinePlayerState& before, const TimelinePlayerState& after) {
    const struct {
        std::string_view name;
        std::int32_t was, now;
    } counts[] = {{"goals", before.goals, after.goals},
                  {"assists", before.assists, after.assists},
                  {"saves", before.saves, after.saves},
                  {"shots", before.shots, after.shots},
                  {"score", before.score, after.score}};
    bool first = true;
    for (const auto& count : counts) {
        if (count.was == count.now) continue;
        line += first ? ": " : ", ";
        line += std::string(count.name) + " " + std::to_string(count.now);
        first = false;
    }
}

}  // namespace

// Scans the clock changes from the start on every call and stops at the first one past FRAME,
// keeping the latest clock and the change where overtime began.
std::string matchClock(const MatchTimeline& timeline, std::uint32_t frame) {
    const ClockChange* current = nullptr;
    const ClockChange* overtimeStart = nullptr;
    for (const ClockChange& change : timeline.clockChanges) {
        if (change.frame > frame) break;
        if (change.overtime && (!current || !current->overtime)) overtimeStart = &change;
        current = &change;
    }
    if (!current) return "-:--";
    // In overtime the text shows "+" and the time elapsed since overtime began. For example,
    // overtime starting at time 400.0 and frame time 412.5 give "+" followed by
    // minutesSecondsText(12.5). Frames outside frameTimes fall back to the seconds remaining.
    if (current->overtime && overtimeStart && frame < timeline.frameTimes.size() &&
        overtimeStart->frame < timeline.frameTimes.size()) {
        const double elapsed = timeline.frameTimes[frame] - timeline.frameTimes[overtimeStart->frame];
        // Appended, not "+" + text: GCC 12 at -O3 warns falsely about the copy's size.
        std::string clock(1, '+');
        clock += base::minutesSecondsText(elapsed);
        return clock;
    }
    return base::minutesSecondsText(current->secondsRemaining);
}

void writeTimelineText(std::ostream& out, std::string_view file, const MatchTimeline& timeline) {
    out << base::terminalText(file, false) << ": " << base::counted(timeline.frameTimes.size(), "frame")
        << ", final score " << timeline.finalScore[0] << "-" << timeline.finalScore[1] << "\n";
    TimelineWalk walk(timeline);
    for (const std::uint32_t frame : walk.changeFrames()) {
        // The prefix is built before advanceTo, so every line from one frame shares its clock and
        // frame number.
        const std::string prefix = "  " + matchClock(timeline, frame) + "  frame " + std::to_string(frame) + "  ";
        walk.advanceTo(
            frame,
            [&](const TimelinePlayerState& after, const TimelinePlayerState& before, bool first) {
                const std::string who = base::terminalText(after.name.empty() ? "(unnamed)" : after.name, false);
                std::string line;
                // A player joins on first appearance or on returning after being absent. A rename
                // is reported only when there was an earlier name, so a first naming is not.
                if (after.present && (first || !before.present)) {
                    line = who + " joins " + std::string(teamName(after.team));
                    if (after.bot) line += " (bot)";
                } else if (!after.present && !first && before.present) {
                    line = who + " leaves " + std::string(teamName(before.team));
                } else if (!first && before.name != after.name && !before.name.empty()) {
                    line = base::terminalText(before.name, false) + " is now " + who;
                }
                std::string counts;
                // On a first appearance the counts are compared against a default state, so counts
                // the player already has are shown; they follow an event as "; name".
                describeCounts(counts, first ? TimelinePlayerState{} : before, after);
                if (!counts.empty()) line += (line.empty() ? who : "; " + who) + counts;
                if (!line.empty()) out << prefix << line << "\n";
            },
            [&](const TeamScoreChange&) {
                // Prints the totals after the change, once for each score change in the frame.
                out << prefix << "score " << walk.score()[0] << "-" << walk.score()[1] << "\n";
            });
    }
}

// Writes one JSON object per line for each change frame, listing only the joined players in index
// order; "time" is the raw frame time, not the time since the first frame.
void writeTimelineJson(std::ostream& out, std::string_view file, const MatchTimeline& timeline) {
    TimelineWalk walk(timeline);
    const std::string fileText = jsonText(file);
    for (const std::uint32_t frame : walk.changeFrames()) {
        walk.advanceTo(
            frame, [](const TimelinePlayerState&, const TimelinePlayerState&, bool) {}, [](const TeamScoreChange&) {});
        out << "{\"file\":" << fileText << ",\"frame\":" << frame
            << ",\"time\":" << shortest(timeline.frameTimes[frame])
            << ",\"clock\":" << jsonText(matchClock(timeline, frame)) << ",\"score\":[" << walk.score()[0] << ","
            << walk.score()[1] << "],\"players\":[";
        bool first = true;
        for (std::size_t i = 0; i < timeline.players.size(); ++i) {
            if (!walk.joined(i)) continue;
            const TimelinePlayerState& p = walk.player(i);
            out << (first ? "" : ",") << "{\"name\":" << jsonText(p.name) << ",\"team\":" << p.team
                << ",\"goals\":" << p.goals << ",\"assists\":" << p.assists << ",\"saves\":" << p.saves
                << ",\"shots\":" << p.shots << ",\"score\":" << p.score << ",\"bot\":" << (p.bot ? "true" : "false")
                << ",\"present\":" << (p.present ? "true" : "false") << "}";
            first = false;
        }
        out << "]}\n";
    }
}

}  // namespace korvel::replay
