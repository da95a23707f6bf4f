// Walks the timeline once with its cursor, printing each change as it is applied.
#include "host/cli/timeline_output.h"

#include <algorithm>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "host/base/count_changes.h"
#include "host/base/counted.h"
#include "host/base/float_text.h"
#include "host/base/team.h"
#include "host/base/terminal_text.h"
#include "host/replay/match_clock.h"

namespace korvel::cli {
namespace {

using replay::matchClock;
using replay::TeamScoreChange;
using replay::TimelineCursor;
using replay::TimelinePlayerState;

// Prints a walk over one timeline cursor. nextShownFrame picks each frame to stop at: the next
// change, else the last frame once. moveTo advances the cursor there. In text mode a ChangeLines
// observer is passed to moveTo and prints one line per player or score change, reading the clock
// and frame from the same cursor in the middle of the move. In JSON mode no observer is used:
// after each move, every joined player's state is written as one object. jsonText quotes strings
// and replaces invalid UTF-8 rather than failing.
std::string jsonText(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The next frame shown: the next change, else the last frame until the walk has reached it.
std::optional<std::uint32_t> nextShownFrame(const TimelineCursor& cursor) {
    // With changes at frames 10 and 50 and a last frame of 200, the frames shown are 10, 50 and
    // 200, and then the walk ends. An empty timeline shows nothing.
    if (const std::optional<std::uint32_t> change = cursor.nextChangeFrame()) return change;
    if (cursor.timeline().frameTimes.empty() || (cursor.started() && cursor.frame() >= cursor.lastFrame()))
        return std::nullopt;
    return cursor.lastFrame();
}

base::PlayerCounts countsOf(const TimelinePlayerState& state) {
    return {state.goals, state.assists, state.saves, state.shots, state.score};
}

// A line for each change of one frame, told by the cursor as it applies them.
class ChangeLines : public replay::TimelineObserver {
public:
    ChangeLines(std::ostream& out, const TimelineCursor& cursor) : out_(out), cursor_(cursor) {}

    void playerChanged(std::uint32_t, const TimelinePlayerState& before, const TimelinePlayerState& after,
                       bool first) override {
        const std::string who = base::terminalText(after.name.empty() ? "(unnamed)" : after.name, false);
        std::string line;
        // A join is the player's first report while present, or a return after being absent.
        if (after.present && (first || !before.present)) {
            line = who + " joins " + std::string(base::teamName(after.team));
            if (after.bot) line += " (bot)";
        } else if (!after.present && !first && before.present) {
            line = who + " leaves " + std::string(base::teamName(before.team));
        } else if (!first && before.name != after.name && !before.name.empty()) {
            line = base::terminalText(before.name, false) + " is now " + who;
        }
        std::string counts;
        // On a first report the counts are compared with zeros, so a player who starts with
        // nonzero counts has them printed.
        base::appendChangedCounts(counts, first ? base::PlayerCounts{} : countsOf(before), countsOf(after));
        // Counts follow a join, leave or rename line after "; ", or start their own line with the
        // name.
        if (!counts.empty()) line += (line.empty() ? who : "; " + who) + counts;
        if (!line.empty()) out_ << prefix() << line << "\n";
    }

    void scoreChanged(const TeamScoreChange& change) override {
        std::array<std::int32_t, 2> score = cursor_.score();  // the cursor takes the change in after this
        // Only the changed team's score is replaced, so the printed pair holds the new score.
        score[static_cast<std::size_t>(change.team)] = change.score;
        out_ << prefix() << "score " << score[0] << "-" << score[1] << "\n";
    }

private:
    std::string prefix() const {
        return "  " + matchClock(cursor_) + "  frame " + std::to_string(cursor_.frame()) + "  ";
    }

    std::ostream& out_;
    const TimelineCursor& cursor_;
};

}  // namespace

std::array<std::int32_t, 2> finalScore(const replay::MatchTimeline& timeline, const HeaderFacts& header) {
    // Taken per team, so a header of 3-2 with a stream of 2-2 gives 3-2.
    return {std::max(header.score[0], timeline.finalScore[0]), std::max(header.score[1], timeline.finalScore[1])};
}

void writeTimelineText(std::ostream& out, std::string_view file, TimelineCursor& cursor, const HeaderFacts& header) {
    const replay::MatchTimeline& timeline = cursor.timeline();
    const std::array<std::int32_t, 2> score = finalScore(timeline, header);
    out << base::terminalText(file, false) << ": " << base::counted(timeline.frameTimes.size(), "frame")
        << ", final score " << score[0] << "-" << score[1] << "\n";
    ChangeLines lines(out, cursor);
    while (const std::optional<std::uint32_t> frame = nextShownFrame(cursor)) cursor.moveTo(*frame, &lines);
    // A stream cut short says nothing of how the match ended; a whole one that lacks a goal ended on it.
    if (header.streamComplete && cursor.started() && score != timeline.finalScore) {
        // Printed at the frame where the walk ended, after every change line.
        out << "  " << matchClock(cursor) << "  frame " << cursor.frame() << "  score " << score[0] << "-" << score[1]
            << ": the file ends at a goal its stream does not count\n";
    }
}

void writeTimelineJson(std::ostream& out, std::string_view file, TimelineCursor& cursor) {
    const replay::MatchTimeline& timeline = cursor.timeline();
    const std::string fileText = jsonText(file);
    // Unlike the text output, no observer is used: the state is read after each move.
    while (const std::optional<std::uint32_t> frame = nextShownFrame(cursor)) {
        cursor.moveTo(*frame);
        out << "{\"file\":" << fileText << ",\"frame\":" << *frame
            << ",\"time\":" << base::shortestFloat(timeline.frameTimes[*frame])
            << ",\"clock\":" << jsonText(matchClock(cursor)) << ",\"score\":[" << cursor.score()[0] << ","
            << cursor.score()[1] << "],\"players\":[";
        bool first = true;
        for (std::size_t i = 0; i < timeline.players.size(); ++i) {
            // Only players who have joined by this frame are listed; a player who left stays
            // listed with present false.
            if (!cursor.joined(i)) continue;
            const TimelinePlayerState& p = cursor.player(i);
            out << (first ? "" : ",") << "{\"name\":" << jsonText(p.name) << ",\"team\":" << p.team
                << ",\"goals\":" << p.goals << ",\"assists\":" << p.assists << ",\"saves\":" << p.saves
                << ",\"shots\":" << p.shots << ",\"score\":" << p.score << ",\"bot\":" << (p.bot ? "true" : "false")
                << ",\"present\":" << (p.present ? "true" : "false") << "}";
            first = false;
        }
        out << "]}\n";
    }
}

}  // namespace korvel::cli
