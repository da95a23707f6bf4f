// Handles with deleters that record their release.
#include "host/check/observed_handles.h"

#include "pluginsdk/cvar_manager_wrapper.h"
#include "pluginsdk/game_wrapper.h"

namespace korvel::check {

// Each deleter holds a copy of the shared release list, so recording still works after this object
// is gone. Handles already on the plugin are replaced, which drops its share of them.
void ObservedHandles::give(BakkesMod::Plugin::BakkesModPlugin& plugin) {
    auto releases = releases_;
    plugin.variableManager = std::shared_ptr<CVarManagerWrapper>(new CVarManagerWrapper(host_), [releases](auto* p) {
        releases->push_back("variableManager");
        delete p;
    });
    plugin.gameHost = std::shared_ptr<GameWrapper>(new GameWrapper(*game_), [releases](auto* p) {
        releases->push_back("gameHost");
        delete p;
    });
}

// Joins with commas: {"gameHost", "variableManager"} gives "gameHost, variableManager", and an
// empty list gives "none".
std::string listReleases(const std::vector<std::string>& releases) {
    if (releases.empty()) return "none";
    std::string list;
    for (const auto& release : releases) list += (list.empty() ? "" : ", ") + release;
    return list;
}

}  // namespace korvel::check
