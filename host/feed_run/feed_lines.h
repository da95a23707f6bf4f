// `korvel-host feed`'s lines: what changed in the live match after each message, as text or one JSON object a line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/feed/live_match.h"
#include "host/feed_run/feed_source.h"

namespace korvel::feed_run {

// One thing that happened, said once.
struct FeedLine {
    std::string event;   // waiting, connected, lost, retrying, ended, match-open, join, leave, counts, score,
                         // match-ended, match-closed
    std::string text;    // the line as a player reads it, terminal-safe
    std::string player;  // join, leave, counts: the player's name as sent
};

// Keeps what it said last and says only what changed.
class FeedLines {
public:
    // After ITEM was applied to MATCH; ROWS are the overlay's rows in the frame drawn after it.
    std::vector<FeedLine> after(const FeedItem& item, const feed::LiveMatch& match,
                                const std::vector<std::string>& rows);

    // LINE as one JSON object: the line's event (and player), the receive time (SECONDS from the start),
    // the match (its id, "" when none or offline), the clock, the score, the players (as `timeline
    // --json` has them) and the rows as drawn.
    static std::string json(const FeedLine& line, double seconds, const feed::LiveMatch& match,
                            const std::vector<std::string>& rows);

private:
    void statusLines(const FeedStatus& status, std::vector<FeedLine>& out);
    void playerLines(const feed::LiveMatch& match, std::vector<FeedLine>& out);

    std::optional<FeedStatus::State> said_;
    bool open_ = false;
    bool ended_ = false;
    std::array<std::int32_t, 2> score_{0, 0};
    std::vector<feed::LivePlayer> players_;
};

// What to tell the player about the connection, with what to do.
std::string statusSentence(const FeedStatus& status);

}  // namespace korvel::feed_run
