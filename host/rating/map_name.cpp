// Level names of the standard arenas and the names the game shows for them.
#include "host/rating/map_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace korvel::rating {
namespace {

// Lower case, as compared; saved matches spell the same level in more than one case.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kArenas = {{
    {"arc_p", "Starbase ARC"},
    {"arc_standard_p", "Starbase ARC"},
    {"beach_night_p", "Salty Shores (Night)"},
    {"beach_p", "Salty Shores"},
    {"chn_stadium_p", "Forbidden Temple"},
    {"cs_day_p", "Champions Field (Day)"},
    {"cs_hw_p", "Rivals Arena"},
    {"cs_p", "Champions Field"},
    {"eurostadium_night_p", "Mannfield (Night)"},
    {"eurostadium_p", "Mannfield"},
    {"eurostadium_rainy_p", "Mannfield (Stormy)"},
    {"eurostadium_snownight_p", "Mannfield (Snowy)"},
    {"farm_night_p", "Farmstead (Night)"},
    {"farm_p", "Farmstead"},
    {"hoopsstadium_p", "Dunk House"},
    {"labs_circlepillars_p", "Pillars"},
    {"labs_doublegoal_p", "Double Goal"},
    {"labs_octagon_p", "Octagon"},
    {"music_p", "Neon Fields"},
    {"neotokyo_standard_p", "Neo Tokyo"},
    {"outlaw_p", "Deadeye Canyon"},
    {"park_night_p", "Beckwith Park (Midnight)"},
    {"park_p", "Beckwith Park"},
    {"park_rainy_p", "Beckwith Park (Stormy)"},
    {"park_snowy_p", "Beckwith Park (Snowy)"},
    {"shattershot_p", "Core 707"},
    {"stadium_day_p", "DFH Stadium (Day)"},
    {"stadium_foggy_p", "DFH Stadium (Stormy)"},
    {"stadium_p", "DFH Stadium"},
    {"stadium_winter_p", "DFH Stadium (Snowy)"},
    {"trainstation_dawn_p", "Urban Central (Dawn)"},
    {"trainstation_night_p", "Urban Central (Night)"},
    {"trainstation_p", "Urban Central"},
    {"underwater_p", "AquaDome"},
    {"utopiastadium_dusk_p", "Utopia Coliseum (Dusk)"},
    {"utopiastadium_lux_p", "Utopia Coliseum (Gilded)"},
    {"utopiastadium_p", "Utopia Coliseum"},
    {"utopiastadium_snow_p", "Utopia Coliseum (Snowy)"},
    {"wasteland_night_p", "Wasteland (Night)"},
    {"wasteland_night_s_p", "Wasteland (Night)"},
    {"wasteland_p", "Wasteland"},
    {"wasteland_s_p", "Wasteland"},
}};

}  // namespace

// Looks the name up by lower-casing a copy and comparing it with each table key. A name found in
// the table gives the arena name the game shows. For example "Stadium_P" becomes "stadium_p",
// which gives "DFH Stadium". A name the table lacks, such as "Stadium_Q", comes back unchanged and
// in its own case. An empty name matches no key and comes back empty.
std::string readableMapName(std::string_view levelName) {
    std::string key(levelName);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain char
    // may hold as negative; in the C locale only A to Z change, so other bytes are copied as they
    // are.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // This is a linear scan, and each key appears once, so the first match is the only one.
    // Several keys share a shown name, as arc_p and arc_standard_p both give "Starbase ARC".
    for (const auto& [level, name] : kArenas) {
        if (key == level) return std::string(name);
    }
    // Returns the caller's own spelling, not the lower-cased key, so an unknown level prints as
    // stored.
    return std::string(levelName);
}

}  // namespace korvel::rating
