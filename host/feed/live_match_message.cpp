// The feed's decoded messages handed to the live match: UpdateState as the host's snapshot, events by name.
#include <algorithm>
#include <limits>

#include "host/feed/feed_message.h"
#include "host/feed/live_match.h"

namespace korvel::feed {
namespace {

// Clamps a 64-bit feed count into 32 bits, so 3000000000 becomes 2147483647 rather than wrapping.
std::int32_t count(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

LiveSnapshot liveSnapshot(const UpdateState& state) {
    LiveSnapshot snapshot;
    snapshot.matchGuid = state.matchGuid;
    snapshot.players.reserve(state.players.size());
    for (const FeedPlayer& p : state.players) {
        LivePlayer kept;
        kept.player.name = p.name;
        // A team of -1 or 300 becomes 255, which is no team.
        kept.player.team = p.team >= 0 && p.team <= 255 ? static_cast<std::uint8_t>(p.team) : std::uint8_t{255};
        kept.player.goals = count(p.goals);
        kept.player.assists = count(p.assists);
        kept.player.saves = count(p.saves);
        kept.player.shots = count(p.shots);
        kept.primaryId = p.primaryId;
        kept.score = count(p.score);
        snapshot.players.push_back(std::move(kept));
    }
    snapshot.teamScores = {count(state.game.teamScore(0)), count(state.game.teamScore(1))};
    snapshot.timeSeconds = count(state.game.timeSeconds);
    snapshot.overtime = state.game.overtime;
    snapshot.replay = state.game.replay;
    return snapshot;
}

std::vector<std::string_view> LiveMatch::onMessage(const FeedMessage& message) {
    // An UpdateState body goes through liveSnapshot into the snapshot rules.
    if (const auto* state = std::get_if<UpdateState>(&message.body)) return onSnapshot(liveSnapshot(*state));
    // A message marked as UpdateState without such a body is one the decoder refused, and it fires
    // nothing.
    if (message.kind == FeedEvent::updateState) return {};  // refused by the decoder: nothing to show
    // Every other message goes by its event name and the match id it carries.
    return onEvent(message.event, message.matchGuid);
}

}  // namespace korvel::feed
