// The stream's steps, the choices behind them, and the invariants checked after each.
#include "host/check/plugin_stream.h"

#include <climits>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/base/terminal_text.h"
#include "host/canvas/recording_canvas.h"
#include "host/check/hostile_values.h"
#include "host/check/panel_frames.h"
#include "host/core/game_events.h"

namespace korvel::check {

namespace {

// Fired when the event index equals kGameEvents.size(), and described as "unhooked".
constexpr std::string_view kUnhookedPath = "Function TAGame.Car_TA.OnJumpPressed";

struct CanvasSize {
    int width;
    int height;
};
// Ordinary sizes mixed with zero, one, negative and int-extreme sizes.
constexpr CanvasSize kCanvasSizes[] = {
    {1920, 1080}, {0, 0}, {1, 1}, {333, 200}, {-1, -1}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {640, 480},
};

// Shows at most 24 bytes, inside quotes. Printable ASCII other than the quote and backslash is
// kept as it is, and every other byte becomes \xNN. For example, 'a' followed by byte 0x0a shows
// as "a\x0a". Longer texts end with an ellipsis.
std::string describeText(const std::string& text) {
    std::string shown = "\"";
    for (unsigned char c : text.substr(0, 24)) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            // High nibble first, then the low one.
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    if (text.size() > 24) shown += "…";
    return shown + "\"";
}

// Runs one call into the module; what escaped it, if anything. `place` follows "escaped" in the text.
template <typename Call>
std::optional<std::string> escapedFrom(Call&& call, std::string_view place) {
    try {
        call();
    } catch (const std::exception& error) {
        return "an exception escaped" + std::string(place) + ": " + base::terminalText(error.what(), false);
    } catch (...) {
        return "a non-standard exception escaped" + std::string(place);
    }
    return std::nullopt;
}

}  // namespace

std::uint64_t digestBytes(std::uint64_t digest, const void* bytes, std::size_t size) {
    // The standard library's string hash, as shipped: a byte loop of ours would be instrumented in the
    // fuzz build and cost more than the frame it digests.
    const std::size_t hash = std::hash<std::string_view>{}({static_cast<const char*>(bytes), size});
    // The running digest is XORed with the hash of the bytes and then multiplied. The order of the
    // calls therefore changes the result.
    return (digest ^ hash) * 1099511628211ULL;
}

// Example: bound 300 gives a span of 299, which needs two bytes. The bytes 0x2c and 0x01 give
// 0x012c = 300, and 300 % 300 = 0. Bound 1 reads no bytes and returns 0. Bound 256 reads one byte.
std::uint64_t ByteChoices::below(std::uint64_t bound) {
    // As many bytes as the bound needs, little-endian; a spent input reads as zeros.
    std::uint64_t value = 0;
    int shift = 0;
    // shift < 64 stops the loop after eight bytes.
    for (std::uint64_t span = bound - 1; span != 0 && shift < 64; span >>= 8, shift += 8) {
        // Once the input is spent, offset_ stops advancing and every read gives zero.
        const std::uint64_t byte = offset_ < size_ ? data_[offset_++] : 0;
        value |= byte << shift;
    }
    return value % bound;
}

PluginStream::PluginStream(core::HostState& host, session::PluginSession& session, PanelFrames* panel)
    : host_(&host), session_(&session), hookedPaths_(session.game().hookedPaths()), panel_(panel) {
    for (const core::Setting* setting : host.settings().all()) {
        // Only registered settings are tracked, each with its text at the start as the expected
        // value.
        if (setting->registered) settings_[setting->name] = {setting, setting->text};
    }
}

void PluginStream::fail(const std::string& what, const std::string& why) {
    // Only the first violation is kept; later ones are dropped.
    if (!violation_) violation_ = what + ": " + why;
}

// The step's description is built only for a violation: most steps break nothing, and building it
// for every step would cost more than the step.
template <typename Describe>
void PluginStream::checkInvariants(const Describe& what, std::size_t drawablesBefore, bool drawablesMayChange) {
    if (!session_->game().hooksAre(hookedPaths_)) {
        fail(what(), "the module's hooks changed while it was running");
    }
    // Events may add or remove drawables; every other step must leave the count unchanged.
    if (!drawablesMayChange && session_->game().drawableCount() != drawablesBefore) {
        fail(what(), "the drawables changed from " + std::to_string(drawablesBefore) + " to " +
                         std::to_string(session_->game().drawableCount()) + " outside an event");
    }
    // The store never drops a setting, so each one is where registration put it.
    for (const auto& [name, tracked] : settings_) {
        if (!tracked.setting->registered) {
            fail(what(), "setting " + name + " is no longer registered");
        } else if (tracked.setting->text != tracked.text) {
            fail(what(), "setting " + name + " changed from " + describeText(tracked.text) + " to " +
                             describeText(tracked.setting->text));
        }
    }
}

void PluginStream::fireEvent(std::size_t index) {
    // An index past the table fires the path for the unhooked event.
    const std::string_view path = index < core::kGameEvents.size() ? core::kGameEvents[index].path : kUnhookedPath;
    const auto what = [&] {
        return "event " + std::string(index < core::kGameEvents.size() ? core::kGameEvents[index].alias : "unhooked");
    };
    const std::size_t before = session_->game().drawableCount();
    // An escaped exception is recorded, and the invariants are still checked after it.
    if (auto escaped = escapedFrom([&] { session_->fireEvent(path); }, "")) fail(what(), *escaped);
    checkInvariants(what, before, true);
}

void PluginStream::drawFrame(int width, int height) {
    const auto what = [&] { return "frame " + std::to_string(width) + "x" + std::to_string(height); };
    const std::size_t before = session_->game().drawableCount();
    canvas::RecordingCanvas canvas(Vector2{width, height});
    if (auto escaped = escapedFrom([&] { session_->drawFrame(canvas); }, "")) fail(what(), *escaped);
    // Frames and canvas calls are counted even when the draw threw.
    ++frames_;
    canvasCalls_ += canvas.calls().size();
    // Each call's numbers, scales and text are folded into the digest. The one-byte NUL marker
    // separates the texts, so "ab" then "c" digests differently from "a" then "bc".
    for (const canvas::DrawCall& call : canvas.calls()) {
        const std::int64_t numbers[] = {
            static_cast<std::int64_t>(call.kind), call.frame, call.a, call.b, call.c, call.d};
        const float scales[] = {call.xScale, call.yScale};
        drawDigest_ = digestBytes(drawDigest_, numbers, sizeof numbers);
        drawDigest_ = digestBytes(drawDigest_, scales, sizeof scales);
        drawDigest_ = digestBytes(drawDigest_, call.text.data(), call.text.size());
        drawDigest_ = digestBytes(drawDigest_, "", 1);  // where one text ends
    }
    // No drawable was registered before this frame, so the module had no registered way to draw.
    if (before == 0 && !canvas.calls().empty()) fail(what(), "drawn with no drawable registered");
    checkInvariants(what, before, false);
}

void PluginStream::writeSetting(const std::string& name, const std::string& text) {
    const auto what = [&] { return "set " + name + " " + describeText(text); };
    const std::size_t before = session_->game().drawableCount();
    // Once the written text is accepted for a registered setting, it becomes the tracked value and
    // the invariant check passes. A name that stays unregistered is not tracked.
    core::Setting& setting = host_->settings().supply(name, text);
    if (setting.registered) settings_[name] = {&setting, setting.text};
    checkInvariants(what, before, false);
}

namespace {

// Two draws in four pick a hostile text, one in four a random 32-bit value as signed decimal, and
// one in four between 0 and 11 random bytes.
std::string chooseText(ChoiceSource& choices) {
    switch (choices.below(4)) {
        case 0:
        case 1: return std::string(kHostileSettingTexts[choices.below(kHostileSettingTexts.size())]);
        // The value is read as unsigned and then reinterpreted as signed, so 4294967295 gives
        // "-1".
        case 2: return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(choices.below(1ULL << 32))));
        default: {
            std::string text(choices.below(12), '\0');
            for (char& c : text) c = static_cast<char>(choices.below(256));
            return text;
        }
    }
}

// Half the time a value from kHostileCounts, otherwise any 32-bit value read as int.
int chooseCount(ChoiceSource& choices) {
    return choices.below(2) == 0 ? kHostileCounts[choices.below(kHostileCounts.size())]
                                 : static_cast<int>(static_cast<std::uint32_t>(choices.below(1ULL << 32)));
}

std::vector<core::Player> choosePlayers(ChoiceSource& choices) {
    static constexpr std::size_t kNameLengths[] = {0, 1, 5, 13, 14, 15, 40, 300};
    // Between 0 and 12 players.
    std::vector<core::Player> players(choices.below(13));
    for (auto& player : players) {
        player.name.assign(kNameLengths[choices.below(std::size(kNameLengths))], '\0');
        // Any byte: NUL, control characters, and bytes that are not UTF-8.
        for (char& c : player.name) c = static_cast<char>(choices.below(256));
        switch (choices.below(4)) {
            case 0: player.team = 0; break;
            case 1: player.team = 1; break;
            case 2: player.team = 255; break;
            // The fourth branch may land on 0, 1 or 255 as well.
            default: player.team = static_cast<std::uint8_t>(choices.below(256)); break;
        }
        player.goals = chooseCount(choices);
        player.assists = chooseCount(choices);
        player.saves = chooseCount(choices);
        player.shots = chooseCount(choices);
    }
    return players;
}

}  // namespace

StreamStep PluginStream::choose(ChoiceSource& choices) {
    StreamStep step;
    // Eleven cases weight the steps: events 3/11, frames 2/11, settings 1/11, players 2/11, online
    // 1/11 and panel 2/11.
    switch (choices.below(11)) {
        case 0:
        case 1:
        case 2:
            step.kind = StreamStep::Kind::Event;
            // Choosing up to and including size() allows the unhooked event to be picked.
            step.event = choices.below(core::kGameEvents.size() + 1);
            break;
        case 3:
        case 4: {
            step.kind = StreamStep::Kind::Frame;
            const CanvasSize size = kCanvasSizes[choices.below(std::size(kCanvasSizes))];
            step.width = size.width;
            step.height = size.height;
            if (choices.below(4) == 0) {
                // One time in four, a random size replaces the table entry: width from -100 to
                // 3899, height from -100 to 2899.
                step.width = static_cast<int>(choices.below(4000)) - 100;
                step.height = static_cast<int>(choices.below(3000)) - 100;
            }
            break;
        }
        case 5:
            step.kind = StreamStep::Kind::Setting;
            step.name = kSettingNames[choices.below(kSettingNames.size())];
            step.text = chooseText(choices);
            break;
        case 6:
        case 7:
            step.kind = StreamStep::Kind::Players;
            step.players = choosePlayers(choices);
            break;
        case 8:
            step.kind = StreamStep::Kind::Online;
            // Online three times in four.
            step.online = choices.below(4) != 0;
            break;
        default:
            // Mostly where the widgets are; now and then outside the window.
            step.kind = StreamStep::Kind::Panel;
            // x runs from -30 to 669 and y from -20 to 419, a little beyond the 640x400 window on
            // each side.
            step.x = static_cast<float>(choices.below(700)) - 30.0F;
            step.y = static_cast<float>(choices.below(440)) - 20.0F;
            step.buttonDown = choices.below(2) == 0;
            break;
    }
    return step;
}

std::string PluginStream::describe(const StreamStep& step) {
    switch (step.kind) {
        case StreamStep::Kind::Event:
            return "event " + std::string(step.event < core::kGameEvents.size() ? core::kGameEvents[step.event].alias
                                                                                : "unhooked");
        case StreamStep::Kind::Frame: return "frame " + std::to_string(step.width) + "x" + std::to_string(step.height);
        case StreamStep::Kind::Setting: return "set " + step.name + " " + describeText(step.text);
        case StreamStep::Kind::Players: return "players " + std::to_string(step.players.size());
        case StreamStep::Kind::Online: return step.online ? "online" : "offline";
        case StreamStep::Kind::Panel:
            return std::string("panel ") + (step.buttonDown ? "press" : "release") + " at " +
                   std::to_string(static_cast<int>(step.x)) + "," + std::to_string(static_cast<int>(step.y));
    }
    return "step";
}

void PluginStream::apply(const StreamStep& step) {
    switch (step.kind) {
        case StreamStep::Kind::Event: fireEvent(step.event); break;
        case StreamStep::Kind::Frame: drawFrame(step.width, step.height); break;
        case StreamStep::Kind::Setting: writeSetting(step.name, step.text); break;
        case StreamStep::Kind::Players: setPlayers(step.players); break;
        case StreamStep::Kind::Online: setOnline(step.online); break;
        case StreamStep::Kind::Panel: drawPanel(step.x, step.y, step.buttonDown); break;
    }
}

void PluginStream::setPlayers(std::vector<core::Player> players) {
    const std::size_t before = session_->game().drawableCount();
    const std::size_t count = players.size();
    // The count is taken before players is moved into the match.
    const auto what = [&] { return "players " + std::to_string(count); };
    host_->match().setPlayers(std::move(players));
    checkInvariants(what, before, false);
}

void PluginStream::setOnline(bool online) {
    const std::size_t before = session_->game().drawableCount();
    host_->match().setOnline(online);
    checkInvariants([&] { return std::string(online ? "online" : "offline"); }, before, false);
}

void PluginStream::drawPanel(float x, float y, bool buttonDown) {
    auto* window = session_->settingsWindow();
    // With no panel or settings window, the step does nothing: no frame is counted and no
    // invariant is checked.
    if (panel_ == nullptr || window == nullptr) return;
    const auto what = [&] {
        return describe(StreamStep{StreamStep::Kind::Panel, 0, 0, 0, {}, {}, {}, true, x, y, buttonDown});
    };
    const std::size_t before = session_->game().drawableCount();
    // Without a press in this frame or the last, no widget can report a change.
    const bool quiet = !buttonDown && !buttonWasDown_;
    buttonWasDown_ = buttonDown;
    int left = 0;
    if (auto escaped = escapedFrom([&] { left = panel_->draw(*window, x, y, buttonDown); }, " the panel")) {
        fail(what(), *escaped);
    }
    ++panelFrames_;
    if (left > 0) fail(what(), "the panel left " + std::to_string(left) + " window(s) open");
    if (left < 0) fail(what(), "the panel ended " + std::to_string(-left) + " window(s) it did not begin");
    if (!quiet) {
        // After input the panel may change settings on purpose, so the tracked texts take whatever
        // it wrote before the check. In a quiet frame the old texts stay, and any change fails.
        for (auto& [name, tracked] : settings_) tracked.text = tracked.setting->text;
    }
    checkInvariants([&] { return quiet ? what() + " (no input)" : what(); }, before, false);
}

void PluginStream::finish() {
    // The session must be stopped before the leftover checks below.
    session_->stop();
    const std::string what = "after unload";
    core::ModuleGame& game = session_->game();
    if (game.drawableCount() != 0 || game.hookCount() != 0) {
        fail(what, std::to_string(game.drawableCount()) + " drawables and " + std::to_string(game.hookCount()) +
                       " hooks left behind");
        return;  // calling them would run unmapped code
    }
    if (game.refusedAfterClose() != 0) {
        fail(what, "the module registered " + std::to_string(game.refusedAfterClose()) +
                       " hook(s) or drawable(s) while it was being unloaded (refused)");
    }
    // A frame drawn after unload must record no calls.
    canvas::RecordingCanvas canvas(Vector2{1920, 1080});
    session_->drawFrame(canvas);
    if (!canvas.calls().empty()) fail(what, "drawn after unload");
    for (const auto& [name, tracked] : settings_) {
        const core::Setting* setting = host_->settings().find(name);
        // Settings must outlive the module with the texts last tracked during the stream.
        if (setting == nullptr)
            fail(what, "setting " + name + " did not survive unload");
        else if (setting->text != tracked.text)
            fail(what, "setting " + name + " changed at unload");
    }
}

}  // namespace korvel::check
