// The rating run for one saved match: the file's players become the online game's player array.
#include "host/rating/replay_rater.h"
#include "host/base/counted.h"

#include <algorithm>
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

core::Player gamePlayer(const std::string& name, std::int32_t team, std::int32_t goals, std::int32_t assists,
                        std::int32_t saves, std::int32_t shots) {
    // The game's team number is a byte; a spectator's -1 (or anything odd) must not wrap into a team.
    return core::Player{
        name, base::onPlayingTeam(team) ? static_cast<std::uint8_t>(team) : kNoTeam, goals, assists, saves, shots};
}

std::vector<core::Player> gamePlayers(const std::vector<RatedPlayer>& rated) {
    std::vector<core::Player> players;
    players.reserve(rated.size());
    for (const RatedPlayer& r : rated) {
        const replay::PlayerStats& s = r.stats;
        players.push_back(gamePlayer(s.name, s.team, s.goals, s.assists, s.saves, s.shots));
    }
    return players;
}

std::vector<core::Player> gamePlayers(const replay::ArrayAtFrame& array) {
    std::vector<core::Player> players;
    players.reserve(array.players.size());
    for (const replay::TimelinePlayerState& s : array.players) {
        players.push_back(gamePlayer(s.name, s.team, s.goals, s.assists, s.saves, s.shots));
    }
    return players;
}

// One player's place in a drawn frame.
struct DrawnRow {
    bool rated = false;
    std::string row;
    std::string rating;
    RatingResult model{};
};

// The model's parts for each player on a team, with the other team's totals as the overlay takes them.
void computeModelParts(const std::vector<core::Player>& players, std::vector<DrawnRow>& rows) {
    std::int32_t goals[2] = {0, 0};
    std::int32_t shots[2] = {0, 0};
    for (const core::Player& p : players) {
        if (!base::onPlayingTeam(p.team)) continue;
        goals[p.team] = saturatingAdd(goals[p.team], p.goals);
        shots[p.team] = saturatingAdd(shots[p.team], p.shots);
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
        const core::Player& p = players[i];
        if (!base::onPlayingTeam(p.team)) continue;
        const int other = 1 - p.team;
        rows[i].model = computeRating({static_cast<float>(p.goals), static_cast<float>(p.assists),
                                       static_cast<float>(p.saves), static_cast<float>(p.shots),
                                       static_cast<float>(goals[other]), static_cast<float>(shots[other])});
    }
}

// Pairs the drawn rows (every text after the title) with the players on teams 0 and 1, in order.
std::vector<DrawnRow> pairRows(const std::vector<canvas::DrawCall>& draws, const std::vector<core::Player>& players,
                               std::vector<std::string>& warnings) {
    std::vector<DrawnRow> rows(players.size());
    computeModelParts(players, rows);
    std::vector<const std::string*> texts;
    for (const canvas::DrawCall& call : draws) {
        if (call.kind == canvas::DrawCall::Kind::Text) texts.push_back(&call.text);
    }
    const std::size_t firstRow = !texts.empty() && *texts[0] == kTitle ? 1 : 0;
    std::size_t next = firstRow;

    std::size_t eligible = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!base::onPlayingTeam(players[i].team)) continue;
        ++eligible;
        if (next >= texts.size()) continue;
        DrawnRow& p = rows[i];
        p.rated = true;
        p.row = *texts[next++];
        const std::size_t colon = p.row.rfind(": ");
        p.rating = colon == std::string::npos ? std::string() : p.row.substr(colon + 2);
        const std::string expected = twoDecimals(p.model.rating);
        if (p.rating != expected) {
            // The row is the module's text: made printable here, once, like every warning.
            warnings.push_back("row " + base::terminalText(p.row, true) + " shows " +
                               base::terminalText(p.rating, false) + ", the model gives " + expected);
        }
    }
    const std::size_t drawn = texts.size() - firstRow;
    if (drawn != eligible) {
        warnings.push_back("the overlay drew " + base::counted(drawn, "row") + " for " +
                           base::counted(eligible, "player") + " on teams 0 and 1");
    }
    return rows;
}

void takeRow(RatedPlayer& player, DrawnRow&& row) {
    player.rated = row.rated;
    player.row = std::move(row.row);
    player.rating = std::move(row.rating);
    player.model = row.model;
}

std::string countsText(const replay::PlayerStats& s) {
    return "G " + std::to_string(s.goals) + ", A " + std::to_string(s.assists) + ", S " + std::to_string(s.saves) +
           ", SH " + std::to_string(s.shots);
}

bool sameCounts(const replay::PlayerStats& a, const replay::PlayerStats& b) {
    return a.goals == b.goals && a.assists == b.assists && a.saves == b.saves && a.shots == b.shots;
}

// The header's line for a person: the same person (account, or name and team), else the same name; npos
// when it lists none.
std::size_t headerLine(const std::vector<replay::PlayerStats>& header, const std::vector<bool>& used,
                       const replay::PlayerStats& person) {
    const replay::PersonId id = person.person();
    std::size_t byName = std::string::npos;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (used[i]) continue;
        if (header[i].person() == id) return i;
        if (byName == std::string::npos && header[i].name == person.name && !header[i].account.known()) byName = i;
    }
    return byName;
}

// A person's line: the stream's counts, with the header's account where it lists them. Where the header's
// final counts differ from the stream's at its end (a recording that stops before a last goal counts), a
// warning says so: the row is the overlay's at the stream's end.
replay::PlayerStats personStats(const replay::MatchPerson& person, std::vector<replay::PlayerStats>& header,
                                std::vector<bool>& used, std::vector<std::string>& warnings) {
    replay::PlayerStats stats = replay::statsFromStream(person.counts, person.account);
    const std::size_t line = headerLine(header, used, stats);
    if (line == std::string::npos) return stats;
    used[line] = true;
    stats.onlineId = header[line].onlineId;
    stats.platform = std::move(header[line].platform);
    // The header has no id for Epic accounts, nor a guest's seat; the stream has both.
    if (!stats.account.known()) stats.account = std::move(header[line].account);
    if (person.atEnd && !sameCounts(stats, header[line])) {
        warnings.push_back(base::terminalText(stats.name, true) + ": the header's final counts (" +
                           countsText(header[line]) + ") are not the stream's at its last frame (" + countsText(stats) +
                           "); the rating is the overlay's at that frame");
    }
    return stats;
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
    runPlugin(rated);
    return rated;
}

RatedFile ReplayRater::rateCompleted(std::string displayName, replay::CompletedStats completed) {
    if (completed.people.arrays.empty()) {
        RatedFile rated = rateRead(std::move(displayName), std::move(completed.read));
        rated.completion = std::move(completed.completion);
        return rated;
    }
    replay::ReplayReadResult& read = completed.read;
    RatedFile rated;
    rated.file = std::move(displayName);
    rated.status = read.status;
    rated.error = std::move(read.error);
    rated.warnings = std::move(read.warnings);
    rated.completion = std::move(completed.completion);
    if (read.status == replay::ReplayStatus::Error) return rated;
    // The header's own lines come first; the completion appended the stream's after them.
    std::vector<replay::PlayerStats> header = std::move(read.stats.players);
    header.resize(header.size() - std::min(header.size(), rated.completion.addedPlayers.size()));
    read.stats.players.clear();
    rated.match = std::move(read.stats);
    rateStream(rated, completed.people, std::move(header));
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
    std::vector<core::Player> players = gamePlayers(rated.players);
    auto drawn = drawMatchEnd(players, rating);
    if (!drawn) {
        rated.status = replay::ReplayStatus::Error;
        rated.error = base::terminalText(rated.file, false) + ": " + drawn.error();
        return;
    }
    std::vector<DrawnRow> rows = pairRows(*drawn, players, rated.warnings);
    for (std::size_t i = 0; i < rows.size(); ++i) takeRow(rated.players[i], std::move(rows[i]));
    rated.draws = std::move(*drawn);
    rated.endArray = std::move(players);
}

void ReplayRater::rateStream(RatedFile& rated, const replay::MatchPeople& people,
                             std::vector<replay::PlayerStats> header) {
    rated.ratedFrom = RatedFrom::Stream;
    ViewerSetup rating;
    rating.defaults = session_ == nullptr;
    // Only the frames that rate someone are drawn: the rows of every other frame are not kept.
    std::vector<std::vector<DrawnRow>> rows;
    rows.reserve(people.arrays.size());
    for (const replay::ArrayAtFrame& array : people.arrays) {
        if (!array.taken) {
            rows.emplace_back();
            continue;
        }
        std::vector<core::Player> players = gamePlayers(array);
        auto drawn = drawMatchEnd(players, rating);
        if (!drawn) {
            rated.status = replay::ReplayStatus::Error;
            rated.error = base::terminalText(rated.file, false) + ": " + drawn.error();
            return;
        }
        rows.push_back(pairRows(*drawn, players, rated.warnings));
        if (&array == &people.arrays.back()) {
            rated.draws = std::move(*drawn);
            rated.endArray = std::move(players);
        }
    }
    if (people.notRated > 0) {
        rated.warnings.push_back(base::counted(people.notRated, "player") +
                                 " who left not rated: their frames would draw more than " +
                                 std::to_string(replay::kMaxArrayEntries) + " rows");
    }
    std::vector<bool> used(header.size(), false);
    rated.players.reserve(people.people.size());
    for (const replay::MatchPerson& person : people.people) {
        RatedPlayer& player = rated.players.emplace_back();
        player.stats = personStats(person, header, used, rated.warnings);
        player.atEnd = person.atEnd;
        if (!person.atEnd) player.leftAt = person.leftClock;
        player.stints = static_cast<std::uint32_t>(person.stints.size());
        if (person.array < rows.size() && person.entry < rows[person.array].size())
            takeRow(player, std::move(rows[person.array][person.entry]));
    }
    // Someone the header lists whom the stream never has on a team (they came after its last frame) keeps
    // the header's counts, without a row.
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (!used[i]) rated.players.emplace_back().stats = std::move(header[i]);
    }
    if (!rated.players.empty()) rated.status = replay::ReplayStatus::Ok;
}

}  // namespace korvel::rating
