// The end-of-match statistics a rating uses: the header's, completed from the stream where the header falls short.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/replay/match_file.h"
#include "host/replay/match_people.h"
#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"

namespace korvel::replay {

enum class StatsSource {
    Complete,             // the stream decoded and adds no one: the header's players are everyone
    CompletedFromStream,  // the stream added players the header lacks, or gave every count
    HeaderOnly,           // the stream was not used: not decodable, or not asked for
};

// "complete", "completed-from-stream", "header-only"
std::string_view statsSourceName(StatsSource source);

struct StatsCompletion {
    StatsSource source = StatsSource::HeaderOnly;
    bool allFromStream = false;             // the header had no PlayerStats at all
    std::vector<std::string> addedPlayers;  // names the stream added, in stream order
    std::string reason;                     // header-only: why, with the frame and bit offset where decoding stopped
};

// A player the header lists keeps the header's counts (a stream may stop just before a last goal
// counts); the stream adds every player who was on a team and whom the header lacks; a header
// without statistics takes them all, and the team scores, from the stream. `read` is changed in
// place: its players, and its status to Ok once it has players.
StatsCompletion completeFromStream(ReplayReadResult& read, const StreamDecodeResult& stream);

// A player's line from the stream's counts (points included) and the player's account.
PlayerStats statsFromStream(const TimelinePlayerState& state, const OnlineAccount& account);

// The completion of a match whose stream is not read: `reason` says why.
StatsCompletion headerOnly(std::string reason);

struct CompletedStats {
    ReplayReadResult read;  // players completed as above
    StatsCompletion completion;
    MatchTimeline timeline;  // what the stream decoded; empty without it
    MatchPeople people;      // who played and the frames that rate them; empty without the stream
};

// Reads a saved match for rating: with `useStream` the whole file, its stream decoded and the
// statistics completed from it; without, the header alone (the fast path), as header-only.
CompletedStats readCompletedStats(const std::filesystem::path& path, const ReadOptions& options, bool useStream);

// The same for a whole file already read and decoded (readMatchBytes).
CompletedStats completedFromMatch(MatchFile match);

}  // namespace korvel::replay
