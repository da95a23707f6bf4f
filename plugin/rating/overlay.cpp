// render: the per-frame overlay, a box with the title and one rated row per player of teams 0 and 1.
#include <utility>

#include "plugin/korvel_rating_plugin.h"
#include "plugin/rating/overlay_state.h"
#include "plugin/rating/rating_model.h"
#include "plugin/rating/rating_text.h"
#include "plugin/rating/saturating.h"
#include "plugin/setting_table.h"

namespace {

constexpr int kTextInset = 15;
constexpr int kFirstRowOffset = 50;
constexpr int kRowSpacing = 20;
constexpr std::size_t kLongestWholeName = 13;
constexpr std::size_t kShortenedNameBytes = 12;

bool isPlayingTeam(unsigned char team) { return team == 0 || team == 1; }

void shortenName(const std::string& name, std::string& out) {
    if (name.size() <= kLongestWholeName) {
        out = name;
        return;
    }
    out.assign(name, 0, kShortenedNameBytes);
    out += "...";
}

}  // namespace

void KorvelRatingPlugin::render(CanvasWrapper canvas) {
    if (!gameHost->IsInOnlineGame()) return;
    // The game object is released at the end of this statement; the array stays in use.
    ArrayWrapper<PriWrapper> players = gameHost->GetOnlineGame().GetPRIs();

    boxXFraction = variableManager->getCvar(settingName(SettingId::BgX)).getFloatValue() / 100.0F;
    boxYFraction = variableManager->getCvar(settingName(SettingId::BgY)).getFloatValue() / 100.0F;
    const Vector2 canvasSize = canvas.GetSize();
    boxLeft = truncateToInt32(static_cast<float>(canvasSize.X) * boxXFraction);
    boxTop = truncateToInt32(static_cast<float>(canvasSize.Y) * boxYFraction);
    boxWidth = variableManager->getCvar(settingName(SettingId::BgWidth)).getIntValue();
    boxHeight = variableManager->getCvar(settingName(SettingId::BgHeight)).getIntValue();
    const int opacity = variableManager->getCvar(settingName(SettingId::BgOpacity)).getIntValue();

    canvas.SetColor(0, 0, 0, static_cast<unsigned char>(opacity & 0xFF));
    canvas.DrawRect(Vector2{boxLeft, boxTop},
                    Vector2{saturatingAdd(boxLeft, boxWidth), saturatingAdd(boxTop, boxHeight)});
    canvas.SetPosition(Vector2{saturatingAdd(boxLeft, kTextInset), saturatingAdd(boxTop, kTextInset)});
    canvas.SetColor(255, 255, 255, 255);
    canvas.DrawString("Korvel Rating", 2.0F, 2.0F);

    ratedCount = 0;
    teamGoals = {0, 0};
    teamShots = {0, 0};
    playerNames.clear();
    playerRatings.clear();

    // Totals first, so every player's against-totals cover the whole other team.
    for (int i = 0; i < players.Count(); ++i) {
        PriWrapper player = players.Get(i);
        currentTeam = player.GetTeamNum();
        if (!isPlayingTeam(static_cast<unsigned char>(currentTeam))) continue;
        ratedCount = saturatingAdd(ratedCount, 1);
        teamGoals[currentTeam] = saturatingAdd(teamGoals[currentTeam], player.GetMatchGoals());
        teamShots[currentTeam] = saturatingAdd(teamShots[currentTeam], player.GetMatchShots());
    }

    for (int i = 0; i < players.Count(); ++i) {
        PriWrapper player = players.Get(i);
        currentTeam = player.GetTeamNum();
        if (!isPlayingTeam(static_cast<unsigned char>(currentTeam))) continue;
        // Copied into nameText's own storage rather than taking the fetched text's, so nameText
        // keeps the largest capacity it has needed and the row pass below never reallocates it.
        const std::string fetched = player.GetPlayerName().ToString();
        nameText.assign(fetched.data(), fetched.size());
        currentInputs.goals = static_cast<float>(player.GetMatchGoals());
        currentInputs.shots = static_cast<float>(player.GetMatchShots());
        currentInputs.assists = static_cast<float>(player.GetMatchAssists());
        currentInputs.saves = static_cast<float>(player.GetMatchSaves());
        currentInputs.goalsAgainst = static_cast<float>(teamGoals[1 - currentTeam]);
        currentInputs.shotsAgainst = static_cast<float>(teamShots[1 - currentTeam]);
        currentResult = computeRating(currentInputs);
        playerNames.push_back(nameText);
        playerRatings.push_back(currentResult.rating);
    }

    // Rows stop at the lists' end even if the array changed between the passes.
    for (std::int32_t row = 0; row < ratedCount && static_cast<std::size_t>(row) < playerNames.size(); ++row) {
        nameText = playerNames[static_cast<std::size_t>(row)];
        formatRating(playerRatings[static_cast<std::size_t>(row)], ratingText);
        canvas.SetPosition(Vector2{saturatingAdd(boxLeft, kTextInset),
                                   clampToInt32(static_cast<std::int64_t>(boxTop) + kFirstRowOffset +
                                                static_cast<std::int64_t>(kRowSpacing) * row)});
        shortenName(nameText, shownName);
        // Built at its final size: the text DrawString takes by value is the row's one allocation,
        // and only when it outgrows the small-string buffer.
        std::string rowText;
        rowText.reserve(shownName.size() + 2 + ratingText.size());
        rowText.append(shownName).append(": ").append(ratingText);
        canvas.DrawString(std::move(rowText), 1.5F, 1.5F);
    }
}
