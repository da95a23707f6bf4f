// One saved match as the report keeps it: the match facts and each player's line with the overlay's rating.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/base/result.h"
#include "host/canvas/recording_canvas.h"
#include "host/rating/replay_rater.h"
#include "host/replay/person_id.h"
#include "host/report/match_course.h"

namespace korvel::report {

struct PlayerLine {
    std::string name;               // UTF-8 as read
    std::int32_t team = -1;         // 0 blue, 1 orange, -1 spectator
    std::string platform;           // "OnlinePlatform_Steam" and the like; empty when absent
    std::uint64_t onlineId = 0;     // 0 when the file has none
    replay::OnlineAccount account;  // the header's, or the stream's where the header has none (Epic)
    std::int32_t goals = 0;
    std::int32_t assists = 0;
    std::int32_t saves = 0;
    std::int32_t shots = 0;
    std::int32_t score = 0;  // in-game points
    bool hasScore = false;   // the file holds the in-game score
    bool bot = false;
    bool rated = false;        // the overlay drew a row for this player
    std::string row;           // the row's exact text as the plugin drew it; empty when not rated
    std::string rating;        // the row's two-decimal text; empty when not rated
    float ratingValue = 0;     // the model's rating behind that text, 0..100
    float offenseRating = 0;   // 0..100
    float defenseRating = 0;   // 0..100
    bool atEnd = true;         // on a team at the match's end
    std::string leftAt;        // otherwise the match clock when they left ("2:11"): the row is that frame's
    std::uint32_t stints = 1;  // the times the stream has them come onto a team

    // A line made without `account` (by hand) still has the header's.
    replay::PersonId person() const {
        return replay::personId(account.known() ? account : replay::headerAccount(platform, onlineId), name, team);
    }
};

struct MatchRecord {
    std::string file;  // as given, or as found under a given folder
    std::string date;  // header Date as stored; empty when absent
    std::string map;
    std::optional<std::int32_t> teamSize;
    std::int32_t score[2] = {0, 0};   // blue, orange (an absent score is 0)
    std::vector<PlayerLine> players;  // in file order; empty when the file has no PlayerStats
    std::string picture;              // the picture's path relative to the page; empty when none
    replay::StatsSource source = replay::StatsSource::HeaderOnly;  // where the players' counts came from
    // Every player of the match is known: the stream completed the header, or the header alone lists
    // two full teams. The trust figures count only such matches.
    bool playersKnown = true;
    MatchCourse course;  // each player's rating over the match; empty without a decoded stream
    rating::RatedFrom ratedFrom = rating::RatedFrom::Header;
    std::vector<core::Player> endArray;  // the online game's array at the match's end, as the rating drew it

    // 0 or 1 for a decided match, -1 for a draw.
    int winner() const { return score[0] == score[1] ? -1 : (score[0] > score[1] ? 0 : 1); }
};

struct FileError {
    std::string file;
    std::string error;  // names the file and the reason
};

// Reads one file's header, and its stream unless `headerOnly`, and rates its players through the
// module. The recorded frame goes to `frame` when given (for a picture); nothing of the file's bytes is kept.
Result<MatchRecord> rateMatch(rating::ReplayRater& rater, const std::filesystem::path& file,
                              std::vector<canvas::DrawCall>* frame = nullptr, bool headerOnly = false);

// A file read for the report, its course worked out and its timeline let go: all that needs no module,
// so many are made at once on other threads.
struct ReadRecord {
    replay::CompletedStats completed;  // without its timeline
    MatchCourse course;
};
ReadRecord readRecord(const std::filesystem::path& file, bool headerOnly);
ReadRecord recordFrom(replay::CompletedStats completed);

// The same as rateMatch for a file already read; only the rating runs here, through the module.
Result<MatchRecord> rateRead(rating::ReplayRater& rater, const std::filesystem::path& file, ReadRecord read,
                             std::vector<canvas::DrawCall>* frame = nullptr);

}  // namespace korvel::report
