// Turns a read and rated file into the report's record: facts from the header, lines from the rater.
#include "host/report/match_record.h"

#include <utility>

#include "host/base/team.h"

namespace korvel::report {

namespace {

// Without the stream, only a header that lists two full teams is known to hold everyone.
bool headerListsFullTeams(const replay::MatchStats& stats) {
    // A missing or non-positive team size means the header cannot show two full teams, so the
    // players are not taken as all known.
    if (!stats.teamSize || *stats.teamSize <= 0) return false;
    std::int32_t onTeams = 0;
    for (const replay::PlayerStats& player : stats.players) onTeams += base::onPlayingTeam(player.team) ? 1 : 0;
    // Counts only players for whom onPlayingTeam holds; with a team size of 3, six or more such
    // players give true and five give false.
    return onTeams >= 2 * *stats.teamSize;
}

}  // namespace

Result<MatchRecord> rateMatch(rating::ReplayRater& rater, const std::filesystem::path& file,
                              std::vector<canvas::DrawCall>* frame, bool headerOnly) {
    // Reads and rates in one call on the calling thread; readRecord and rateRead split the same
    // work so that the reading can run elsewhere.
    return rateRead(rater, file, readRecord(file, headerOnly), frame);
}

ReadRecord readRecord(const std::filesystem::path& file, bool headerOnly) {
    // The third argument asks for the stream, so it is the negation of headerOnly.
    return recordFrom(replay::readCompletedStats(file, {}, !headerOnly));
}

ReadRecord recordFrom(replay::CompletedStats completed) {
    ReadRecord read{std::move(completed), {}};
    // The course must be worked out before the next line empties the timeline it is built from.
    read.course = matchCourse(read.completed.timeline);
    read.completed.timeline = {};  // freed on the thread that made it
    // Kept for every match until the pages are written: only what they draw, no room to grow.
    keepOnlyWhatIsDrawn(read.course);
    for (CourseLine& line : read.course.players) line.steps.shrink_to_fit();
    read.course.clock.shrink_to_fit();
    read.course.goals.shrink_to_fit();
    return read;
}

Result<MatchRecord> rateRead(rating::ReplayRater& rater, const std::filesystem::path& file, ReadRecord readFile,
                             std::vector<canvas::DrawCall>* frame) {
    replay::CompletedStats& completed = readFile.completed;
    replay::ReplayReadResult& read = completed.read;
    MatchRecord record;
    record.source = completed.completion.source;
    record.course = std::move(readFile.course);
    // `read` and `completed` refer into readFile, whose contents are moved into the rater below.
    // So playersKnown and every header fact must be copied out before that call.
    record.playersKnown = record.source != replay::StatsSource::HeaderOnly || headerListsFullTeams(read.stats);
    record.file = file.string();
    record.date = read.stats.date;
    record.map = read.stats.mapName;
    record.teamSize = read.stats.teamSize;
    record.score[0] = read.stats.team0Score;
    record.score[1] = read.stats.team1Score;
    rating::RatedFile rated = rater.rateCompleted(record.file, std::move(completed));
    // A rating error drops the whole match, and the rater's error text is passed up unchanged.
    if (rated.status == replay::ReplayStatus::Error) return Error{rated.error};
    record.players.reserve(rated.players.size());
    for (rating::RatedPlayer& p : rated.players) {
        PlayerLine line;
        line.name = std::move(p.stats.name);
        line.team = p.stats.team;
        line.platform = std::move(p.stats.platform);
        line.onlineId = p.stats.onlineId;
        line.account = std::move(p.stats.account);
        line.goals = p.stats.goals;
        line.assists = p.stats.assists;
        line.saves = p.stats.saves;
        line.shots = p.stats.shots;
        line.score = p.stats.score;
        line.hasScore = p.stats.hasScore;
        line.bot = p.stats.bot;
        line.rated = p.rated;
        line.row = std::move(p.row);
        line.rating = std::move(p.rating);
        // Unrated players keep 0 for all three model figures; the model is read only for rated
        // ones.
        if (p.rated) {
            line.ratingValue = p.model.rating;
            line.offenseRating = p.model.offenseRating;
            line.defenseRating = p.model.defenseRating;
        }
        line.atEnd = p.atEnd;
        line.leftAt = std::move(p.leftAt);
        line.stints = p.stints;
        record.players.push_back(std::move(line));
    }
    record.ratedFrom = rated.ratedFrom;
    record.endArray = std::move(rated.endArray);
    // The draws move out only when a frame was asked for; otherwise they are dropped with `rated`.
    if (frame != nullptr) *frame = std::move(rated.draws);
    return record;
}

}  // namespace korvel::report
