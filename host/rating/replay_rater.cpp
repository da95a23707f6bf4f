// The rating run for one saved match: the file's players become the online game's player array.
#include "host/rating/replay_rater.h"
#include "host/base/counted.h"

#include <charconv>
#include <exception>
#include <optional>

#include "host/base/team.h"
#include "host/base/terminal_text.h"
#include "host/core/game_events.h"
#include "plugin/rating/saturating.h"

namespace korvel::rating {
namespace {

constexpr std::string_view kMatchEnded = core::gameEventPath("match-ended");
constexpr std::string_view kExitToMainMenu = core::gameEventPath("exit-to-main-menu");
constexpr std::string_view kTitle = "Korvel Rating";
constexpr std::uint8_t kNoTeam = 255;  // on neither team: the overlay leaves the player out

std::string twoDecimals(float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::vector<core::Player> gamePlayers(const std::vector<RatedPlayer>& rated) {
    std::vector<core::Player> players;
    players.reserve(rated.size());
    for (const RatedPlayer& r : rated) {
        const replay::PlayerStats& s = r.stats;
        core::Player player;
        player.name = s.name;
        // The game's team number is a byte; a spectator's -1 (or anything odd) must not wrap into a team.
        player.team = base::onPlayingTeam(s.team) ? static_cast<std::uint8_t>(s.team) : kNoTeam;
        player.goals = s.goals;
        player.assists = s.assists;
        player.saves = s.saves;
        player.shots = s.shots;
        players.push_back(std::move(player));
    }
    return players;
}

// The model's parts for each rated player, with the other team's totals as the overlay takes them.
void computeModelParts(std::vector<RatedPlayer>& players) {
    std::int32_t goals[2] = {0, 0};
    std::int32_t shots[2] = {0, 0};
    for (const RatedPlayer& p : players) {
        if (!base::onPlayingTeam(p.stats.team)) continue;
        goals[p.stats.team] = saturatingAdd(goals[p.stats.team], p.stats.goals);
        shots[p.stats.team] = saturatingAdd(shots[p.stats.team], p.stats.shots);
    }
    for (RatedPlayer& p : players) {
        if (!base::onPlayingTeam(p.stats.team)) continue;
        const int other = 1 - p.stats.team;
        p.model = computeRating({static_cast<float>(p.stats.goals), static_cast<float>(p.stats.assists),
                                 static_cast<float>(p.stats.saves), static_cast<float>(p.stats.shots),
                                 static_cast<float>(goals[other]), static_cast<float>(shots[other])});
    }
}

// Pairs the drawn rows (every text after the title) with the players on teams 0 and 1, in order.
void assignRows(RatedFile& rated) {
    std::vector<const std::string*> texts;
    for (const canvas::DrawCall& call : rated.draws) {
        if (call.kind == canvas::DrawCall::Kind::Text) texts.push_back(&call.text);
    }
    const std::size_t firstRow = !texts.empty() && *texts[0] == kTitle ? 1 : 0;
    std::size_t next = firstRow;

    std::size_t eligible = 0;
    for (RatedPlayer& p : rated.players) {
        if (!base::onPlayingTeam(p.stats.team)) continue;
        ++eligible;
        if (next >= texts.size()) continue;
        p.rated = true;
        p.row = *texts[next++];
        const std::size_t colon = p.row.rfind(": ");
        p.rating = colon == std::string::npos ? std::string() : p.row.substr(colon + 2);
        const std::string expected = twoDecimals(p.model.rating);
        if (p.rating != expected) {
            // The row is the module's text: made printable here, once, like every warning.
            rated.warnings.push_back("row " + base::terminalText(p.row, true) + " shows " +
                                     base::terminalText(p.rating, false) + ", the model gives " + expected);
        }
    }
    const std::size_t rows = texts.size() - firstRow;
    if (rows != eligible) {
        rated.warnings.push_back("the overlay drew " + base::counted(rows, "row") + " for " +
                                 base::counted(eligible, "player") + " on teams 0 and 1");
    }
}

}  // namespace

Result<std::unique_ptr<ReplayRater>> ReplayRater::start(const std::filesystem::path& modulePath) {
    std::unique_ptr<ReplayRater> rater(new ReplayRater());
    auto session = session::PluginSession::start(rater->host_, modulePath);
    if (!session) return Error{session.error()};
    rater->session_ = std::move(session.value());
    rater->caller_ = [raw = rater.get()](const PluginWork& work) {
        work(raw->host_, *raw->session_);
        return true;
    };
    return rater;
}

std::unique_ptr<ReplayRater> ReplayRater::borrow(PluginCaller caller) {
    std::unique_ptr<ReplayRater> rater(new ReplayRater());
    rater->caller_ = std::move(caller);
    return rater;
}

ReplayRater::~ReplayRater() {
    // The module goes before the host state it was handed.
    session_.reset();
}

Result<std::monostate> ReplayRater::stop() {
    if (!session_) return std::monostate{};
    return session_->stop();
}

RatedFile ReplayRater::rateFile(const std::filesystem::path& file, const replay::ReadOptions& options) {
    return rateRead(file.string(), replay::readReplayHeaderFile(file, options));
}

RatedFile ReplayRater::rateRead(std::string displayName, replay::ReplayReadResult read) {
    RatedFile rated;
    rated.file = std::move(displayName);
    rated.status = read.status;
    rated.error = std::move(read.error);
    rated.warnings = std::move(read.warnings);
    if (read.status == replay::ReplayStatus::Error) return rated;
    std::vector<replay::PlayerStats> players = std::move(read.stats.players);
    read.stats.players.clear();
    rated.match = std::move(read.stats);
    if (read.status != replay::ReplayStatus::Ok) return rated;
    rated.players.reserve(players.size());
    for (replay::PlayerStats& stats : players) rated.players.emplace_back().stats = std::move(stats);
    computeModelParts(rated.players);
    runPlugin(rated);
    return rated;
}

Result<std::vector<canvas::DrawCall>> ReplayRater::drawMatchEnd(std::vector<core::Player> players,
                                                                const ViewerSetup& viewer) {
    canvas::RecordingCanvas canvas(viewer.canvas);
    std::optional<std::string> thrown;
    const bool ran = caller_([&](core::HostState& host, session::PluginSession& session) {
        // One plugin instance serves ratings and viewers: the values are held for this frame only.
        std::vector<std::pair<std::string, std::string>> previous;
        const auto hold = [&](const std::string& name, const std::string& text) {
            if (const core::Setting* held = host.settings().findAny(name)) previous.emplace_back(name, held->text);
            host.settings().supply(name, text);
        };
        if (viewer.defaults) {
            for (const core::Setting* setting : host.settings().all()) {
                if (setting->registered) hold(setting->name, setting->defaultText);
            }
        }
        for (const auto& [name, text] : viewer.settings) hold(name, text);
        host.match().setPlayers(std::move(players));
        host.match().setOnline(true);
        try {
            session.fireEvent(kMatchEnded);
            canvas.beginFrame(0);
            session.drawFrame(canvas);
            // Leaving the match is what ends the overlay in the game; it also keeps matches apart.
            session.fireEvent(kExitToMainMenu);
        } catch (const std::exception& error) {
            thrown = "the plugin threw: " + base::terminalText(error.what(), false);
        } catch (...) {
            thrown = "the plugin threw a non-standard exception";
        }
        // Whatever the plugin left registered must not draw into the next match's frame.
        if (session.game().drawableCount() != 0) session.game().unregisterDrawables();
        host.match().setOnline(false);
        host.match().setPlayers({});
        for (auto it = previous.rbegin(); it != previous.rend(); ++it) host.settings().supply(it->first, it->second);
    });
    if (!ran) return Error{"the plugin has stopped"};
    if (thrown) return Error{*thrown};
    return canvas.calls();
}

void ReplayRater::runPlugin(RatedFile& rated) {
    ViewerSetup rating;
    rating.defaults = session_ == nullptr;
    auto drawn = drawMatchEnd(gamePlayers(rated.players), rating);
    if (!drawn) {
        rated.status = replay::ReplayStatus::Error;
        rated.error = base::terminalText(rated.file, false) + ": " + drawn.error();
        return;
    }
    rated.draws = std::move(*drawn);
    assignRows(rated);
}

}  // namespace korvel::rating
