// The match's players go back into the online game's array as the rating had them, so the frame is the one
// the rating drew, on the viewer's canvas and with their settings.
#include "host/watch/saved_overlay.h"

#include "host/base/team.h"
#include "host/base/terminal_text.h"
#include "host/core/config_file.h"
#include "host/core/setting_store.h"

namespace korvel::watch {
namespace {

constexpr std::uint8_t kNoTeam = 255;  // a spectator: on neither team

}  // namespace

std::vector<core::Player> gamePlayers(const report::MatchRecord& match) {
    std::vector<core::Player> players;
    players.reserve(match.players.size());
    for (const report::PlayerLine& line : match.players) {
        core::Player player;
        player.name = line.name;
        player.team = base::onPlayingTeam(line.team) ? static_cast<std::uint8_t>(line.team) : kNoTeam;
        player.goals = line.goals;
        player.assists = line.assists;
        player.saves = line.saves;
        player.shots = line.shots;
        players.push_back(std::move(player));
    }
    return players;
}

Result<std::monostate> SavedOverlay::show(const report::MatchRecord& match, OverlayBoard& board) {
    core::SettingStore saved;
    auto loaded = core::loadConfig(config_, saved);
    if (!loaded) return Error{loaded.error()};
    rating::ViewerSetup viewer;
    viewer.canvas = {canvas_.width, canvas_.height};
    for (const core::Setting* setting : saved.all()) viewer.settings.emplace_back(setting->name, setting->text);
    auto drawn = rater_.drawMatchEnd(gamePlayers(match), viewer);
    if (!drawn) return Error{base::terminalText(match.file, false) + ": " + drawn.error()};
    board.showSaved(*drawn);
    return std::monostate{};
}

}  // namespace korvel::watch
