// Codes compared folded to lower case: the game writes the same arena as "Stadium_P" and "stadium_p".
#include "host/report/map_names.h"

#include <algorithm>
#include <utility>

#include "host/report/name_match.h"

namespace korvel::report {
namespace {

// Each key is lower case, as readableMapName compares it against the folded code. Some codes share
// a readable name. The search is linear, and the first entry that matches wins.
constexpr std::pair<std::string_view, std::string_view> kMaps[] = {
    {"stadium_p", "DFH Stadium"},
    {"stadium_day_p", "DFH Stadium (Day)"},
    {"stadium_foggy_p", "DFH Stadium (Stormy)"},
    {"stadium_winter_p", "DFH Stadium (Snowy)"},
    {"chn_stadium_p", "Forbidden Temple"},
    {"cs_p", "Champions Field"},
    {"cs_day_p", "Champions Field (Day)"},
    {"cs_hw_p", "Rivals Arena"},
    {"eurostadium_p", "Mannfield"},
    {"eurostadium_night_p", "Mannfield (Night)"},
    {"eurostadium_rainy_p", "Mannfield (Stormy)"},
    {"eurostadium_snownight_p", "Mannfield (Snowy)"},
    {"trainstation_p", "Urban Central"},
    {"trainstation_night_p", "Urban Central (Night)"},
    {"trainstation_dawn_p", "Urban Central (Dawn)"},
    {"utopiastadium_p", "Utopia Coliseum"},
    {"utopiastadium_dusk_p", "Utopia Coliseum (Dusk)"},
    {"utopiastadium_snow_p", "Utopia Coliseum (Snowy)"},
    {"utopiastadium_lux_p", "Utopia Coliseum (Gilded)"},
    {"park_p", "Beckwith Park"},
    {"park_night_p", "Beckwith Park (Midnight)"},
    {"park_rainy_p", "Beckwith Park (Stormy)"},
    {"park_snowy_p", "Beckwith Park (Snowy)"},
    {"neotokyo_standard_p", "Neo Tokyo"},
    {"hoopsstadium_p", "Dunk House"},
    {"shattershot_p", "Core 707"},
    {"underwater_p", "AquaDome"},
    {"beach_p", "Salty Shores"},
    {"beach_night_p", "Salty Shores (Night)"},
    {"farm_p", "Farmstead"},
    {"farm_night_p", "Farmstead (Night)"},
    {"wasteland_p", "Wasteland"},
    {"wasteland_s_p", "Wasteland"},
    {"wasteland_night_s_p", "Wasteland (Night)"},
    {"arc_p", "Starbase ARC"},
    {"arc_standard_p", "Starbase ARC"},
    {"music_p", "Neon Fields"},
    {"outlaw_p", "Deadeye Canyon"},
    {"labs_circlepillars_p", "Pillars"},
    {"labs_doublegoal_p", "Double Goal"},
    {"labs_octagon_p", "Octagon"},
};

}  // namespace

std::string readableMapName(std::string_view code) {
    // The code is folded before comparison, so differently cased spellings of one code find the
    // same entry.
    const std::string folded = foldedName(code);
    const auto found =
        std::find_if(std::begin(kMaps), std::end(kMaps), [&](const auto& entry) { return entry.first == folded; });
    // An unknown code comes back exactly as given, not folded, so an arena missing from the table
    // still shows its raw code.
    return found != std::end(kMaps) ? std::string(found->second) : std::string(code);
}

}  // namespace korvel::report
