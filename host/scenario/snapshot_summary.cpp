// Snapshot summaries for the console.
#include "host/scenario/snapshot_summary.h"

#include <vector>

#include "host/base/team.h"
#include "host/base/terminal_text.h"
#include "host/canvas/off_canvas_notes.h"
#include "host/core/match.h"

namespace korvel::scenario {

namespace {

// 1 gives "1 registration in force"; 3 gives "3 registrations in force".
std::string registrationsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " registration" : " registrations") + " in force";
}

// Only text calls, in the order they were drawn; colours, rectangles and positions are dropped.
std::vector<std::string> drawnTexts(const SnapshotReport& shot) {
    std::vector<std::string> texts;
    for (const auto& call : shot.calls) {
        if (call.kind == canvas::DrawCall::Kind::Text) texts.push_back(call.text);
    }
    return texts;
}

// With n registrations the overlay is drawn n times over; show one copy when the copies agree.
std::vector<std::string> oneCopy(const std::vector<std::string>& texts, std::size_t copies) {
    // Texts [T,a,b,T,a,b] with 2 copies: each = 3, and indices 3..5 are checked against 0..2, so
    // [T,a,b] is returned. With 0 or 1 copies, a size not divisible by the copies, or any
    // mismatch, the full list is kept.
    if (copies < 2 || texts.size() % copies != 0) return texts;
    const std::size_t each = texts.size() / copies;
    for (std::size_t i = each; i < texts.size(); ++i) {
        if (texts[i] != texts[i % each]) return texts;
    }
    return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(each)};
}

// 1 gives "1 goal"; 0 and 2 take the plural, "0 goals", "2 goals".
std::string countText(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The plugin rates the players of teams 0 and 1 in array order, one row each.
std::vector<std::string> playingPlayerNotes(const std::vector<core::Player>& players) {
    std::vector<std::string> notes;
    for (const core::Player& player : players) {
        // Players off the playing teams get no note, so notes line up with rows only in array
        // order.
        if (!base::onPlayingTeam(player.team)) continue;
        notes.push_back(std::string(base::teamName(player.team)) + ": " + countText(player.goals, "goal") + ", " +
                        countText(player.assists, "assist") + ", " + countText(player.saves, "save") + ", " +
                        countText(player.shots, "shot"));
    }
    return notes;
}

}  // namespace

std::string describeSnapshot(const SnapshotReport& shot) {
    // Name and summary lines go through terminalText unquoted, so control bytes in them are shown
    // escaped instead of reaching the terminal.
    std::string out = base::terminalText(shot.name, false) + " (" + stepLabel(shot.step);
    if (shot.panel) {
        out += "): settings panel\n";
        for (const auto& line : shot.summary) out += "  " + base::terminalText(line, false) + "\n";
        return out;
    }
    out += ", frame " + std::to_string(shot.frame) + "): ";
    const auto texts = drawnTexts(shot);
    const bool drewAnything = shot.calls.size() > 1;  // the first call is the frame marker
    // The reasons are tried in order: unloaded, then no registration (naming the emptying event
    // when one was recorded), then no online game, else the bare count.
    if (!drewAnything) {
        if (!shot.loaded) return out + "nothing drawn: the plugin is unloaded\n";
        if (shot.registrations == 0) {
            out += "nothing drawn: no registration in force";
            if (!shot.emptiedByEvent.empty()) {
                out += " since the " + base::terminalText(shot.emptiedByEvent, false) + " event at " +
                       stepLabel(shot.emptiedAtStep);
            }
            return out + "\n";
        }
        if (!shot.online) return out + "nothing drawn: " + registrationsText(shot.registrations) + ", no online game\n";
        return out + "nothing drawn: " + registrationsText(shot.registrations) + "\n";
    }
    out += registrationsText(shot.registrations);
    if (shot.registrations > 1) out += " (the overlay is drawn " + std::to_string(shot.registrations) + " times)";
    out += "\n";
    // The registration count is used as the number of copies to fold.
    const auto shown = oneCopy(texts, shot.registrations);
    // Rows are told apart by what the game held only when there is one row per playing player.
    const auto playerNotes = playingPlayerNotes(shot.players);
    // The first text is the title, so rows = shown.size() - 1; a title, two rows and two playing
    // players attach notes. The empty check keeps size() - 1 from wrapping.
    const bool rowsMatchPlayers = !shown.empty() && shown.size() - 1 == playerNotes.size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        out += i == 0 ? "  title  " : "  row " + std::to_string(i) + "  ";
        out += base::terminalText(shown[i], false);
        // Row i rates the playing player at index i - 1.
        if (i > 0 && rowsMatchPlayers) out += "  (" + playerNotes[i - 1] + ")";
        out += "\n";
    }
    // Off-canvas notes come last, after every row.
    for (const std::string& note : canvas::offCanvasNotes(shot.calls)) out += "  " + note + "\n";
    return out;
}

}  // namespace korvel::scenario
