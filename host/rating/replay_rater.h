// Rates saved matches with the loaded plugin: the game's player array at the match end, and where a
// player left at the last frame they were on a team, drawn by the plugin; the drawn rows out.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/result.h"
#include "host/canvas/recording_canvas.h"
#include "host/core/host_state.h"
#include "host/replay/replay_reader.h"
#include "host/replay/stats_completion.h"
#include "host/session/plugin_session.h"
#include "plugin/rating/rating_model.h"

namespace korvel::rating {

struct RatedPlayer {
    // As in the file (team -1 for a spectator); from the stream, a person's counts of all their stints.
    replay::PlayerStats stats;
    bool rated = false;        // the overlay drew a row for this player
    std::string row;           // the row's exact text as drawn (the last drawn for them); empty when not rated
    std::string rating;        // the row's two-decimal rating text; empty when not rated
    RatingResult model{};      // the model's parts for the inputs of that row; zero when not rated
    bool atEnd = true;         // on a team at the match's end (always so for ratings from the header)
    std::string leftAt;        // otherwise the match clock when they left, "2:11"
    std::uint32_t stints = 1;  // the times the stream has them come onto a team (a rejoin is one more)
};

// Where the ratings come from.
enum class RatedFrom {
    Header,  // the header's final statistics, drawn at the match end (no stream, or it failed)
    Stream,  // the rows the overlay drew: at the stream's last frame, or a leaver's last frame on a team
};

struct RatedFile {
    std::string file;  // as given
    replay::ReplayStatus status = replay::ReplayStatus::Error;
    std::string error;  // when status is Error
    std::vector<std::string> warnings;
    std::vector<RatedPlayer> players;
    std::vector<canvas::DrawCall> draws;  // the frame the plugin drew; empty when it did not run
    replay::StatsCompletion completion;   // where the counts came from: header, stream, or both
    replay::MatchStats match;             // the header's facts (date, map, team size, score); players are above
    RatedFrom ratedFrom = RatedFrom::Header;
    std::vector<core::Player> endArray;  // the online game's array that `draws` was drawn with
};

// The canvas every rating frame is drawn on.
inline constexpr Vector2 kRateCanvasSize{1920, 1080};

// A match's end as a viewer sees it: their canvas, and setting values (name, text) held for that frame only;
// ratings keep the defaults.
struct ViewerSetup {
    Vector2 canvas = kRateCanvasSize;
    std::vector<std::pair<std::string, std::string>> settings;
    bool defaults = false;  // every registered setting at its default first (a host that holds a viewer's values)
};

// Work for the plugin's one thread, and a way to have it run there (false: it could not run).
using PluginWork = std::function<void(core::HostState&, session::PluginSession&)>;
using PluginCaller = std::function<bool(const PluginWork&)>;

// One module load serves every file; files do not see each other's state.
class ReplayRater {
public:
    static Result<std::unique_ptr<ReplayRater>> start(const std::filesystem::path& modulePath);
    // A rater over a plugin that another part of the host runs (the live feed's runner): every plugin call
    // goes through `caller`, and ratings hold the plugin's defaults for their frame. stop() leaves it running.
    static std::unique_ptr<ReplayRater> borrow(PluginCaller caller);

    ReplayRater(const ReplayRater&) = delete;
    ReplayRater& operator=(const ReplayRater&) = delete;
    ~ReplayRater();

    RatedFile rateFile(const std::filesystem::path& file, const replay::ReadOptions& options);
    // The same for a file already read (`displayName` is what reports show): the header's statistics.
    RatedFile rateRead(std::string displayName, replay::ReplayReadResult read);
    // A file read for rating: its people as the stream had them when it decoded, else its header's statistics.
    RatedFile rateCompleted(std::string displayName, replay::CompletedStats completed);
    // The plugin's frame at the end of a match with these players as the online game's array; the error
    // says what the plugin threw. The viewer's settings are put back as they were afterwards.
    Result<std::vector<canvas::DrawCall>> drawMatchEnd(std::vector<core::Player> players,
                                                       const ViewerSetup& viewer = {});
    // Unloads the module; the error says what its onUnload threw. Rating after this is not allowed.
    Result<std::monostate> stop();

private:
    ReplayRater() = default;
    void runPlugin(RatedFile& rated);
    void rateStream(RatedFile& rated, const replay::MatchPeople& people, std::vector<replay::PlayerStats> header);

    core::HostState host_;                             // unused when borrowed
    std::unique_ptr<session::PluginSession> session_;  // null when borrowed
    PluginCaller caller_;                              // runs work on the plugin's thread
};

}  // namespace korvel::rating
