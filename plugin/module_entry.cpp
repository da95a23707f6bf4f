// The module's boundary: the exported descriptor, getPlugin and deleteMe, and the module-level state.
#include <memory>

#include "plugin/korvel_rating_plugin.h"
#include "plugin/rating/overlay_state.h"
#include "pluginsdk/plugin_descriptor.h"

// Defined here, in this order, so they are built in this order at load and destroyed in reverse.
std::shared_ptr<KorvelRatingPlugin> instanceOwner;

float boxXFraction = 0.0F;
float boxYFraction = 0.0F;
std::int32_t boxLeft = 0;
std::int32_t boxTop = 0;
std::int32_t boxWidth = 0;
std::int32_t boxHeight = 0;
std::int32_t ratedCount = 0;
std::array<std::int32_t, 2> teamGoals{};
std::array<std::int32_t, 2> teamShots{};
std::int32_t currentTeam = 0;
RatingInputs currentInputs{};
RatingResult currentResult{};
std::string nameText;
TextList playerNames;
std::vector<float> playerRatings;
std::string ratingText;
std::string shownName;

PLUGIN_EXPORT std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* getPlugin() {
    if (instanceOwner == nullptr) {
        // A plain allocation, so the count record is separate; the owner is written only once both exist.
        instanceOwner = std::shared_ptr<KorvelRatingPlugin>(new KorvelRatingPlugin());
    }
    // The host knows only the base; it sits at offset 0, so both shared pointers have one layout.
    return reinterpret_cast<std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>*>(&instanceOwner);
}

PLUGIN_EXPORT void deleteMe() {
    if (instanceOwner == nullptr) return;
    // The owner is empty before the share is released, in case the instance's end calls back in.
    std::shared_ptr<KorvelRatingPlugin> share = std::move(instanceOwner);
    instanceOwner.reset();
    share.reset();
}

PLUGIN_EXPORT const PluginDescriptor exports{
    kPluginInterfaceVersion,
    __FILE__,
    "KorvelRatingPlugin",
    "Korvel Rating Plugin",
    "1.0.0.61",
    kPluginTypeCode,
    &getPlugin,
    &deleteMe,
};
