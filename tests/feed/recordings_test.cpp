// The hand-written recordings of the feed's other paths (overtime, a forfeit, a leaver replaced by a
// bot, a join in progress, free play, a lobby that never starts): each reads and decodes whole, and
// shows what makes its situation what it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/feed/feed_decoder.h"
#include "host/feed/feed_recording.h"

namespace korvel::test {
namespace {

using feed::FeedEvent;

// TIMES[i] is the recording time of MESSAGES[i]. Only messages that decode are stored, so the two
// vectors stay aligned.
struct Recording {
    std::vector<double> times;
    std::vector<feed::FeedMessage> messages;
};

Recording readRecording(const std::string& name) {
    // The directory comes from the KORVEL_FEED_RECORDINGS macro.
    const std::filesystem::path path = std::filesystem::path(KORVEL_FEED_RECORDINGS) / name;
    auto reader = feed::RecordingReader::open(path);
    EXPECT_TRUE(reader.ok()) << (reader.ok() ? "" : reader.error());
    Recording recording;
    if (!reader) return recording;
    feed::FeedDecoder decoder;
    while (true) {
        auto next = reader->next();
        EXPECT_TRUE(next.ok()) << (next.ok() ? "" : next.error());
        // The loop stops on a read error or when next() yields an empty result at the end of the
        // file.
        if (!next || !*next) break;
        auto message = decoder.decode((*next)->item.text, {});
        EXPECT_TRUE(message.ok()) << name << ": " << (message.ok() ? "" : message.error());
        // A message that fails to decode is already counted as a test failure and is skipped, so
        // the vectors stay the same length.
        if (!message) continue;
        recording.times.push_back((*next)->t);
        recording.messages.push_back(std::move(*message));
    }
    // A recording must use only known events and fields and contain nothing malformed.
    EXPECT_EQ(decoder.counters().malformed, 0u);
    EXPECT_TRUE(decoder.counters().unknownEvents.empty()) << name;
    EXPECT_TRUE(decoder.counters().unknownFields.empty()) << name;
    return recording;
}

bool has(const Recording& recording, FeedEvent kind) {
    return std::any_of(recording.messages.begin(), recording.messages.end(),
                       [kind](const feed::FeedMessage& message) { return message.kind == kind; });
}

// This returns the last UpdateState before the first message of KIND. It returns null if no state
// comes before it, and the very last state if KIND never appears. The pointer points into
// RECORDING and is only valid while RECORDING lives.
const feed::UpdateState* lastStateBefore(const Recording& recording, FeedEvent kind) {
    const feed::UpdateState* state = nullptr;
    for (const feed::FeedMessage& message : recording.messages) {
        if (message.kind == kind) return state;
        if (message.kind == FeedEvent::updateState) state = &std::get<feed::UpdateState>(message.body);
    }
    return state;
}

TEST(FeedRecordings, EachReadsWholeWithItsEventsAndWithoutOthers) {
    const struct {
        const char* file;
        std::vector<FeedEvent> present;
        std::vector<FeedEvent> absent;
    } cases[] = {
        {"overtime.feed",
         {FeedEvent::matchInitialized, FeedEvent::goalReplayStart, FeedEvent::matchEnded, FeedEvent::podiumStart},
         {FeedEvent::goalReplayWillEnd}},
        {"forfeit.feed", {FeedEvent::matchEnded, FeedEvent::playerLeft, FeedEvent::matchDestroyed}, {}},
        {"bot-replaces-leaver.feed", {FeedEvent::playerLeft, FeedEvent::playerJoined}, {FeedEvent::matchEnded}},
        {"join-in-progress.feed", {FeedEvent::matchCreated, FeedEvent::updateState}, {FeedEvent::matchInitialized}},
        {"free-play.feed",
         {FeedEvent::matchInitialized, FeedEvent::goalScored, FeedEvent::matchPaused, FeedEvent::matchUnpaused},
         {FeedEvent::statfeedEvent, FeedEvent::matchEnded, FeedEvent::goalReplayStart}},
        {"lobby-never-starts.feed",
         {FeedEvent::matchCreated, FeedEvent::playerJoined, FeedEvent::playerLeft, FeedEvent::matchDestroyed},
         {FeedEvent::matchInitialized, FeedEvent::countdownBegin, FeedEvent::roundStarted, FeedEvent::matchEnded}},
    };
    // SCOPED_TRACE tags every failure with the file name. The times must be non-decreasing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Recording recording = readRecording(c.file);
        ASSERT_FALSE(recording.messages.empty());
        EXPECT_TRUE(std::is_sorted(recording.times.begin(), recording.times.end()));
        for (const FeedEvent kind : c.present) EXPECT_TRUE(has(recording, kind)) << feed::eventName(kind);
        for (const FeedEvent kind : c.absent) EXPECT_FALSE(has(recording, kind)) << feed::eventName(kind);
    }
}

TEST(FeedRecordings, OvertimeEndsInOneTickAfterAZeroOvertimeClock) {
    const Recording recording = readRecording("overtime.feed");
    const auto ended = std::find_if(recording.messages.begin(), recording.messages.end(),
                                    [](const auto& m) { return m.kind == FeedEvent::matchEnded; });
    ASSERT_NE(ended, recording.messages.end());
    // std::get throws unless the message just before MatchEnded is a ClockUpdate. The test expects
    // it to read 0 in overtime.
    const auto& clock = std::get<feed::ClockUpdate>(std::prev(ended)->body);
    EXPECT_EQ(clock.timeSeconds, 0);
    EXPECT_TRUE(clock.overtime);
    EXPECT_EQ(std::get<feed::MatchEnded>(ended->body).winnerTeamNum, 0);
    const feed::UpdateState* last = lastStateBefore(recording, FeedEvent::matchEnded);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->game.overtime);
    // Team 0 won 2 to 1 in overtime.
    EXPECT_EQ(last->game.teamScore(0), 2);
    EXPECT_EQ(last->game.teamScore(1), 1);
}

TEST(FeedRecordings, AForfeitEndsWithTimeLeftAndTheWinnerBehindOnGoals) {
    const Recording recording = readRecording("forfeit.feed");
    const feed::UpdateState* last = lastStateBefore(recording, FeedEvent::matchEnded);
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->game.timeSeconds, 0);
    EXPECT_FALSE(last->game.overtime);
    // At a forfeit there is time left, and team 0 wins while trailing on goals.
    EXPECT_LT(last->game.teamScore(0), last->game.teamScore(1));
    for (const auto& message : recording.messages) {
        if (message.kind == FeedEvent::matchEnded) {
            EXPECT_EQ(std::get<feed::MatchEnded>(message.body).winnerTeamNum, 0);
        }
    }
}

TEST(FeedRecordings, ABotTakesTheLeaversPlaceAndAHumanTheBots) {
    const Recording recording = readRecording("bot-replaces-leaver.feed");
    std::vector<std::string> presence;
    for (const auto& message : recording.messages) {
        if (const auto* who = std::get_if<feed::PlayerPresence>(&message.body)) {
            // Each entry reads "event name id", so both the order and the identities of leavers
            // and joiners are checked.
            presence.push_back(message.event + " " + who->playerName + " " + who->primaryId);
        }
    }
    const std::vector<std::string> expected = {"PlayerLeft Marlin {2} PlatformX|5550002|0",
                                               "PlayerJoined Sundown Unknown|0|0", "PlayerLeft Sundown Unknown|0|0",
                                               "PlayerJoined Heron PlatformY|7770001|0"};
    EXPECT_EQ(presence, expected);
    const auto& last = std::get<feed::UpdateState>(recording.messages.back().body);
    ASSERT_EQ(last.players.size(), 2u);
    EXPECT_EQ(last.players[1].name, "Heron");
    EXPECT_EQ(last.players[1].team, 1);
}

TEST(FeedRecordings, AJoinInProgressFindsCountsUnderWay) {
    const Recording recording = readRecording("join-in-progress.feed");
    // Message 1 is a state with no players and a playlist id of 0. Message 3 already holds counts
    // from play: two goals for the first player and three in all.
    const auto& first = std::get<feed::UpdateState>(recording.messages[1].body);
    EXPECT_TRUE(first.players.empty());
    EXPECT_EQ(first.game.playlistId, 0);
    const auto& filled = std::get<feed::UpdateState>(recording.messages[3].body);
    ASSERT_EQ(filled.players.size(), 2u);
    EXPECT_EQ(filled.players[0].goals, 2);
    EXPECT_EQ(filled.game.teamScore(0) + filled.game.teamScore(1), 3);
}

TEST(FeedRecordings, FreePlayHasNoMatchIdAndItsClockCountsUp) {
    const Recording recording = readRecording("free-play.feed");
    std::vector<std::int64_t> clock;
    for (const auto& message : recording.messages) {
        // In free play no message carries a match id, and the clock counts up, 1 then 2.
        EXPECT_EQ(message.matchGuid, "") << message.event;
        if (const auto* tick = std::get_if<feed::ClockUpdate>(&message.body)) clock.push_back(tick->timeSeconds);
    }
    EXPECT_EQ(clock, (std::vector<std::int64_t>{1, 2}));
}

TEST(FeedRecordings, ALobbyThatNeverStartsHasNoPlayerOnATeam) {
    const Recording recording = readRecording("lobby-never-starts.feed");
    for (const auto& message : recording.messages) {
        if (const auto* state = std::get_if<feed::UpdateState>(&message.body)) {
            // Team 255 means no team: every player in every state of the lobby is off the teams.
            for (const auto& player : state->players) EXPECT_EQ(player.team, 255) << player.name;
        }
    }
}

}  // namespace
}  // namespace korvel::test
