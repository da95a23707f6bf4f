// Snapshot summaries for the console.
#include "host/scenario/snapshot_summary.h"

#include <vector>

#include "host/core/match.h"
#include "host/core/terminal_text.h"

namespace korvel::host {

namespace {

std::string registrationsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " registration" : " registrations") + " in force";
}

std::vector<std::string> drawnTexts(const SnapshotReport& shot) {
    std::vector<std::string> texts;
    for (const auto& call : shot.calls) {
        if (call.kind == DrawCall::Kind::Text) texts.push_back(call.text);
    }
    return texts;
}

// With n registrations the overlay is drawn n times over; show one copy when the copies agree.
std::vector<std::string> oneCopy(const std::vector<std::string>& texts, std::size_t copies) {
    if (copies < 2 || texts.size() % copies != 0) return texts;
    const std::size_t each = texts.size() / copies;
    for (std::size_t i = each; i < texts.size(); ++i) {
        if (texts[i] != texts[i % each]) return texts;
    }
    return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(each)};
}

std::string countText(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The plugin rates the players of teams 0 and 1 in array order, one row each.
std::vector<std::string> playingPlayerNotes(const std::vector<Player>& players) {
    std::vector<std::string> notes;
    for (const Player& player : players) {
        if (player.team != 0 && player.team != 1) continue;
        notes.push_back("team " + std::to_string(player.team) + ": " + countText(player.goals, "goal") + ", " +
                        countText(player.assists, "assist") + ", " + countText(player.saves, "save") + ", " +
                        countText(player.shots, "shot"));
    }
    return notes;
}

// The largest whole percent of the width at which a box this wide still ends on the canvas, as the
// plugin places it (the left edge truncated to a pixel); -1 when none does.
int largestFittingPercent(int canvasWidth, int boxWidth) {
    for (int percent = 100; percent >= 0; --percent) {
        if (static_cast<long long>(canvasWidth) * percent / 100 + boxWidth <= canvasWidth) return percent;
    }
    return -1;
}

// Lines saying where the box or a row runs past the canvas the plugin asked the size of. A row's
// start is checked; how far its text reaches depends on the font.
std::vector<std::string> offCanvasNotes(const std::vector<DrawCall>& calls) {
    std::vector<std::string> notes;
    int width = -1;
    int height = -1;
    int rowNumber = -1;  // the title is text 0
    int x = 0;
    int y = 0;
    for (const DrawCall& call : calls) {
        if (call.kind == DrawCall::Kind::Size) {
            width = call.a;
            height = call.b;
        } else if (call.kind == DrawCall::Kind::Position) {
            x = call.a;
            y = call.b;
        } else if (call.kind == DrawCall::Kind::Rect && width >= 0 && notes.empty()) {
            std::string where;
            if (call.c > width) where = "its right edge at x " + std::to_string(call.c) + " of " + std::to_string(width);
            if (call.d > height) {
                where += (where.empty() ? "" : ", ") + std::string("its bottom at y ") + std::to_string(call.d) + " of " +
                         std::to_string(height);
            }
            if (call.a < 0 || call.b < 0) where += (where.empty() ? "" : ", ") + std::string("its corner before 0");
            if (where.empty()) continue;
            std::string note = "off screen: the box runs past the canvas (" + where + ")";
            const int fitting = largestFittingPercent(width, call.c - call.a);
            if (call.c > width && fitting >= 0) note += "; kr_bgX " + std::to_string(fitting) + " or less keeps it on";
            notes.push_back(note);
        } else if (call.kind == DrawCall::Kind::Text && ++rowNumber > 0 && width >= 0 &&
                   (x < 0 || y < 0 || x >= width || y >= height)) {
            notes.push_back("off screen: row " + std::to_string(rowNumber) + " starts outside the canvas at (" +
                            std::to_string(x) + ", " + std::to_string(y) + ")");
        }
    }
    return notes;
}

}  // namespace

std::string describeSnapshot(const SnapshotReport& shot) {
    std::string out = terminalText(shot.name, false) + " (" + stepLabel(shot.step);
    if (shot.panel) {
        out += "): settings panel\n";
        for (const auto& line : shot.summary) out += "  " + terminalText(line, false) + "\n";
        return out;
    }
    out += ", frame " + std::to_string(shot.frame) + "): ";
    const auto texts = drawnTexts(shot);
    const bool drewAnything = shot.calls.size() > 1;  // the first call is the frame marker
    if (!drewAnything) {
        if (!shot.loaded) return out + "nothing drawn: the plugin is unloaded\n";
        if (shot.registrations == 0) {
            out += "nothing drawn: no registration in force";
            if (!shot.emptiedByEvent.empty()) {
                out += " since the " + terminalText(shot.emptiedByEvent, false) + " event at " +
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
    const auto shown = oneCopy(texts, shot.registrations);
    // Rows are told apart by what the game held only when there is one row per playing player.
    const auto playerNotes = playingPlayerNotes(shot.players);
    const bool rowsMatchPlayers = !shown.empty() && shown.size() - 1 == playerNotes.size();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        out += i == 0 ? "  title  " : "  row " + std::to_string(i) + "  ";
        out += terminalText(shown[i], false);
        if (i > 0 && rowsMatchPlayers) out += "  (" + playerNotes[i - 1] + ")";
        out += "\n";
    }
    for (const std::string& note : offCanvasNotes(shot.calls)) out += "  " + note + "\n";
    return out;
}

}  // namespace korvel::host
