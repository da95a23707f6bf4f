// The benchmark host: players, the module's session and the floor frame.
#include "bench/frame_scenario.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "host/core/game_events.h"
#include "plugin/rating/rating_model.h"
#include "plugin/rating/rating_text.h"

namespace korvel::bench {

namespace {

// makePlayers cycles through these eight names; two of them ("Moonlight Drifter" and
// "CarBallChampion") are longer than 13 bytes, so makeRowTexts cuts them.
constexpr std::array<std::string_view, 8> kNames{
    "Alpha", "Kestrel_77", "NightOwl", "Bravo", "xX_Turbo_Xx", "Moonlight Drifter", "Zed", "CarBallChampion",
};

}  // namespace

// Everything is derived from the index alone, so equal counts give equal players on every run; a
// count of 0 gives an empty vector.
std::vector<core::Player> makePlayers(int count) {
    std::vector<core::Player> players;
    players.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        core::Player player;
        player.name = std::string(kNames[static_cast<std::size_t>(i) % kNames.size()]);
        // From the ninth player on, the index is appended so names stay distinct: i = 9 gives
        // "Kestrel_779".
        if (i >= static_cast<int>(kNames.size())) player.name += std::to_string(i);
        // Teams alternate 0, 1, 0, …, so any count of two or more puts players on both sides.
        player.team = static_cast<std::uint8_t>(i % 2);
        // Worked for i = 5: goals 2, assists 0, saves 3, shots 2; shots is never below 2.
        player.goals = i % 3;
        player.assists = (i + 1) % 2;
        player.saves = (i * 7) % 4;
        player.shots = 2 + i % 5;
        players.push_back(std::move(player));
    }
    return players;
}

// Two passes over the players: the first totals goals and shots per team, the second rates each
// player against the other team's totals. Players with a team above 1 are skipped in both, so they
// neither add to totals nor get a row, and row order follows player order, which baselineFrame
// relies on.
std::vector<std::string> makeRowTexts(const std::vector<core::Player>& players) {
    std::array<int, 2> goals{};
    std::array<int, 2> shots{};
    for (const auto& player : players) {
        if (player.team > 1) continue;
        goals[player.team] += player.goals;
        shots[player.team] += player.shots;
    }
    std::vector<std::string> texts;
    for (const auto& player : players) {
        if (player.team > 1) continue;
        // Team 0 reads team 1's totals and team 1 reads team 0's.
        const int other = 1 - player.team;
        // The fields in order: own goals, assists, saves, shots, then the other team's goals and
        // shots.
        const RatingResult result = computeRating(RatingInputs{
            static_cast<float>(player.goals), static_cast<float>(player.assists), static_cast<float>(player.saves),
            static_cast<float>(player.shots), static_cast<float>(goals[other]), static_cast<float>(shots[other])});
        std::string rating;
        formatRating(result.rating, rating);
        // The overlay's cut: whole up to 13 bytes, else 12 bytes and "...".
        const std::string shown = player.name.size() <= 13 ? player.name : player.name.substr(0, 12) + "...";
        texts.push_back(shown + ": " + rating);
    }
    return texts;
}

void baselineFrame(GameWrapper& game, CVarManagerWrapper& variables, CanvasWrapper canvas,
                   const std::vector<std::string>& rowTexts) {
    // No canvas call at all unless the game is online.
    if (!game.IsInOnlineGame()) return;
    ArrayWrapper<PriWrapper> players = game.GetOnlineGame().GetPRIs();
    const float x = variables.getCvar("kr_bgX").getFloatValue();
    const float y = variables.getCvar("kr_bgY").getFloatValue();
    const Vector2 size = canvas.GetSize();
    const int width = variables.getCvar("kr_bgWidth").getIntValue();
    const int height = variables.getCvar("kr_bgHeight").getIntValue();
    const int opacity = variables.getCvar("kr_bgOpacity").getIntValue();
    // kr_bgX and kr_bgY are truncated to int and added to the canvas size, so they measure from
    // the canvas's far corner.
    const Vector2 corner{static_cast<int>(x) + size.X, static_cast<int>(y) + size.Y};

    canvas.SetColor(0, 0, 0, static_cast<unsigned char>(opacity));
    canvas.DrawRect(corner, Vector2{corner.X + width, corner.Y + height});
    canvas.SetPosition(corner);
    canvas.SetColor(255, 255, 255, 255);
    canvas.DrawString("Korvel Rating", 2.0F, 2.0F);

    int counts = 0;  // every statistic read goes into a position, so none of the reads is dropped
    // First pass: goals and shots of every rated player, as the team totals need them.
    for (int i = 0; i < players.Count(); ++i) {
        PriWrapper player = players.Get(i);
        if (player.GetTeamNum() > 1) continue;
        counts += player.GetMatchGoals() + player.GetMatchShots();
    }
    int row = 0;
    // Second pass: one name, four statistics, one position and one string per rated player,
    // skipping the same players as the first pass.
    for (int i = 0; i < players.Count(); ++i) {
        PriWrapper player = players.Get(i);
        if (player.GetTeamNum() > 1) continue;
        const std::string name = player.GetPlayerName().ToString();
        counts += player.GetMatchGoals() + player.GetMatchShots() + player.GetMatchAssists() + player.GetMatchSaves();
        // Because counts only grows, each row lands lower than the one before.
        canvas.SetPosition(Vector2{corner.X, corner.Y + counts + row});
        const auto index = static_cast<std::size_t>(row);
        // Falls back to the player's name when there are fewer row texts than rated players.
        canvas.DrawString(index < rowTexts.size() ? rowTexts[index] : name, 1.5F, 1.5F);
        ++row;
    }
}

// Throws with the session's own error text if the module does not start, and throws if the
// scoreboard event leaves other than exactly one drawable. The floor's lambda captures this, so it
// reads rowTexts_ anew at each frame and sees later setPlayers calls.
FrameScenario::FrameScenario(int playerCount, bool online, const std::filesystem::path& modulePath) {
    auto started = session::PluginSession::start(host_, modulePath);
    if (!started) throw std::runtime_error(started.error());
    session_ = std::move(started.value());
    session_->fireEvent(*core::resolveGameEvent("scoreboard-opened"));
    if (session_->game().drawableCount() != 1) throw std::runtime_error("the module registered no drawable");
    baselineGame_.registerDrawable([this](CanvasWrapper canvas) {
        bench::baselineFrame(baselineGameWrapper_, baselineVariables_, canvas, rowTexts_);
    });
    setPlayers(makePlayers(playerCount));
    // Passing false gives the offline scenario used by BM_RenderOffline and the driver's offline
    // mode.
    host_.match().setOnline(online);
}

void FrameScenario::setPlayers(std::vector<core::Player> players) {
    // The row texts must be made before the players are moved into the match, which would leave
    // the vector empty.
    rowTexts_ = makeRowTexts(players);
    host_.match().setPlayers(std::move(players));
}

}  // namespace korvel::bench
