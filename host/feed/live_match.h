// The live match as the host stands it in: the feed's snapshots and events turned into the online game and the game events to fire.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/match.h"

namespace korvel::feed {

struct FeedMessage;
struct UpdateState;

// A player of one snapshot, as the host keeps them: the game's counts, and the id that tells two
// players of one name apart (bots all share one id, so name and team go with it).
struct LivePlayer {
    core::Player player;
    std::string primaryId;
    std::int32_t score = 0;  // in-game points: shown, never rated
};

// What one UpdateState says that the host uses.
struct LiveSnapshot {
    std::string matchGuid;            // "" offline, in free play and in the menus
    std::vector<LivePlayer> players;  // in the feed's order
    std::array<std::int32_t, 2> teamScores{0, 0};
    std::int32_t timeSeconds = 0;  // seconds left; counting up in overtime and free play
    bool overtime = false;
    bool replay = false;  // a goal replay, the podium or a saved replay plays
};

// The snapshot the host keeps of an UpdateState: teams outside 0..255 are on no team (255).
LiveSnapshot liveSnapshot(const UpdateState& state);

// The game clock as a player reads it: "4:12", "+0:35" in overtime, "-:--" outside a match.
std::string clockText(std::optional<std::int32_t> timeSeconds, bool overtime);

// One match at a time. A match opens on MatchCreated, or on a snapshot with a match id when none is
// open (the new id often comes first; a late connect sees no MatchCreated at all); MatchDestroyed
// closes whichever is open, whatever id it carries. The online game is on while a match with an id
// is open, and holds the latest snapshot's players in its order (a leaver is gone from the next one).
// Counts come from snapshots only, so a goal's replay copy never counts twice. A saved replay (ReplayCreated until MatchDestroyed) changes nothing.
class LiveMatch {
public:
    // Each returns the game events to fire, in order, as core::kGameEvents aliases.
    std::vector<std::string_view> onSnapshot(const LiveSnapshot& snapshot);
    // Any event but UpdateState, by its current name (legacy names already mapped).
    std::vector<std::string_view> onEvent(std::string_view event, std::string_view matchGuid);
    // A decoded message: UpdateState as a snapshot, any other by its event name.
    std::vector<std::string_view> onMessage(const FeedMessage& message);
    // The feed went away: what the game does now is unknown, so the online game goes off without an
    // event; the same match seen again carries on where it was.
    void onConnectionLost();

    bool open() const { return open_; }
    bool online() const { return open_ && !guid_.empty() && !savedReplay_; }
    bool started() const { return started_; }
    bool ended() const { return ended_; }
    const std::string& matchGuid() const { return guid_; }
    // The open match's players; an offline game keeps them too, though the online game then holds none.
    const std::vector<LivePlayer>& players() const { return players_; }
    std::array<std::int32_t, 2> teamScores() const { return teamScores_; }
    std::string clock() const;

    // Puts the online flag and the player array into the host's match; the array is replaced only
    // when it changed, so modules holding it see a new one only then.
    void applyTo(core::Match& match) const;

private:
    void openMatch(std::string_view guid);
    void closeMatch();
    std::vector<std::string_view> startOnce();

    bool open_ = false;
    std::string guid_;
    bool started_ = false;
    bool ended_ = false;
    bool savedReplay_ = false;
    std::string resumableGuid_;  // the match the lost connection left open, and how far it had come
    bool resumedStarted_ = false;
    bool resumedEnded_ = false;
    std::optional<std::int32_t> lastTime_;
    bool overtime_ = false;
    std::array<std::int32_t, 2> teamScores_{0, 0};
    std::vector<LivePlayer> players_;
};

}  // namespace korvel::feed
