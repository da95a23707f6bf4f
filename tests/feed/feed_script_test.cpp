// The faithful server's script from a timeline: the orders of a match's life, the state rate, the goal
// and its replay copy, Data double-encoded, and the final counts; and the chunker's cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/feed/feed_decoder.h"
#include "host/feed/feed_script.h"
#include "host/feed/write_chunks.h"
#include "tests/feed/example_sequence.h"
#include "tests/feed/feed_test_timeline.h"

namespace korvel::test {
namespace {

using feed::FeedEvent;

// A script message's time paired with what the decoder made of it.
struct Decoded {
    double at;
    feed::FeedMessage message;
};

// Builds the script for one match and decodes it all with one decoder. Every message must decode,
// and the script may use no member the decoder doesn't know. A message that fails is reported and
// left out of the result.
std::vector<Decoded> decodeScript(const feed::FeedScriptOptions& options, const std::string& matchType = "Online",
                                  replay::MatchTimeline timeline = handMadeTimeline()) {
    feed::ScriptedMatch match{"match.replay", std::move(timeline), "Park_P", matchType, 1};
    const std::vector<feed::ScriptedMessage> script = feed::buildFeedScript({match}, options);
    feed::FeedDecoder decoder;
    std::vector<Decoded> decoded;
    for (const feed::ScriptedMessage& message : script) {
        auto result = decoder.decode(message.text, {});
        EXPECT_TRUE(result.ok()) << message.text;
        if (result) decoded.push_back({message.at, std::move(*result)});
    }
    EXPECT_TRUE(decoder.counters().unknownFields.empty());
    return decoded;
}

// The names of every message except UpdateState, in order, with a statfeed event's own name
// appended after a colon.
std::vector<std::string> eventsOtherThanStates(const std::vector<Decoded>& decoded) {
    std::vector<std::string> events;
    for (const Decoded& entry : decoded) {
        if (entry.message.kind == FeedEvent::updateState) continue;
        const auto* stat = std::get_if<feed::StatfeedEvent>(&entry.message.body);
        events.push_back(entry.message.event + (stat ? ":" + stat->eventName : std::string()));
    }
    return events;
}

// GoalScored appears twice: once live, once between GoalReplayStart and GoalReplayEnd.
TEST(FeedScript, AMatchInTheGamesOrder) {
    // The note's order of a match's life, for this timeline's shot, save, goal and end.
    const std::vector<std::string> expected = {
        "PlayerJoined",       "ClockUpdatedSeconds", "MatchCreated",   "PlayerJoined",       "MatchInitialized",
        "CountdownBegin",     "ClockUpdatedSeconds", "RoundStarted",   "StatfeedEvent:Shot", "StatfeedEvent:Save",
        "StatfeedEvent:Shot", "StatfeedEvent:Goal",  "GoalScored",     "GoalReplayStart",    "GoalReplayWillEnd",
        "GoalScored",         "GoalReplayEnd",       "CountdownBegin", "RoundStarted",       "ClockUpdatedSeconds",
        "StatfeedEvent:Win",  "StatfeedEvent:MVP",   "MatchEnded",     "PodiumStart",        "MatchDestroyed",
        "PlayerLeft",         "PlayerLeft"};
    EXPECT_EQ(eventsOtherThanStates(decodeScript({})), expected);
}

TEST(FeedScript, StatesComeAtTheRateAndEndWithTheTimelinesCounts) {
    for (const double speed : {1.0, 10.0}) {
        SCOPED_TRACE(speed);
        // The first option is the state rate. The gap between states is speed / 30 of script time:
        // 1/30 s at 1.0 and 1/3 s at 10.0.
        const std::vector<Decoded> decoded = decodeScript({30, speed, false, false});
        std::vector<double> times;
        const feed::UpdateState* last = nullptr;
        for (const Decoded& entry : decoded) {
            if (entry.message.kind != FeedEvent::updateState) continue;
            times.push_back(entry.at);
            last = &std::get<feed::UpdateState>(entry.message.body);
        }
        ASSERT_GE(times.size(), 3u);
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], speed / 30, 1e-9);
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->players.size(), 2u);
        // The final state must carry the timeline's end counts for both players, compared whole.
        const feed::FeedPlayer kestrel{"Kestrel", "Replay|1|0", 1, 0, 120, 1, 2, 0, 0};
        const feed::FeedPlayer marlin{"Marlin {2}", "Replay|2|0", 2, 1, 50, 0, 0, 0, 1};
        EXPECT_EQ(last->players[0], kestrel);
        EXPECT_EQ(last->players[1], marlin);
        EXPECT_EQ(last->game.teamScore(0), 1);
        EXPECT_EQ(last->game.teamScore(1), 0);
        EXPECT_EQ(last->game.timeSeconds, 280);
        EXPECT_TRUE(last->game.hasWinner);
        EXPECT_EQ(last->matchGuid.size(), 32u);
    }
}

// As rt_eae3: the stream sends 9999:00 remaining once, for a match without a time limit. The game's
// feed counts such a clock up from 0, each second said; the timeline's 20 s leave it at 20.
TEST(FeedScript, AClockWithoutATimeLimitCountsUp) {
    // One clock change at time 0 to 599940 seconds, with overtime off. That 9999:00 value must
    // never reach a state, which all stay below 100.
    replay::MatchTimeline timeline = handMadeTimeline();
    timeline.clockChanges = {{0, 9999 * 60, false}};
    const std::vector<Decoded> decoded = decodeScript({}, "Online", std::move(timeline));
    std::vector<std::int64_t> said;
    std::int64_t lastState = -1;
    for (const Decoded& entry : decoded) {
        if (const auto* clock = std::get_if<feed::ClockUpdate>(&entry.message.body)) said.push_back(clock->timeSeconds);
        if (const auto* state = std::get_if<feed::UpdateState>(&entry.message.body)) {
            EXPECT_LT(state->game.timeSeconds, 100);
            lastState = state->game.timeSeconds;
        }
    }
    std::vector<std::int64_t> expected{0};  // during the load
    for (std::int64_t second = 1; second <= 19; ++second) expected.push_back(second);
    EXPECT_EQ(said, expected);
    EXPECT_EQ(lastState, 20);
}

// The first state in the script is the load: no players, playlist 0 and an empty MatchGuid.
TEST(FeedScript, TheFirstStatesAreALoadWithoutPlayers) {
    const std::vector<Decoded> decoded = decodeScript({});
    const auto& first = std::get<feed::UpdateState>(std::find_if(decoded.begin(), decoded.end(), [](const Decoded& d) {
                                                        return d.message.kind == FeedEvent::updateState;
                                                    })->message.body);
    EXPECT_TRUE(first.players.empty());
    EXPECT_EQ(first.game.playlistId, 0);
    EXPECT_EQ(first.matchGuid, "");
}

// The first goal comes outside the replay and its copy inside it. States from 0.05 s after
// GoalReplayStart up to GoalReplayEnd must say replay. States closer than that to the start are
// not checked.
TEST(FeedScript, TheGoalsReplayCopyComesInsideTheReplayAndStatesSayReplay) {
    const std::vector<Decoded> decoded = decodeScript({});
    std::vector<std::pair<double, bool>> goals;  // time, inside the replay
    bool inReplay = false;
    double replayStart = -1, replayEnd = -1;
    for (const Decoded& entry : decoded) {
        if (entry.message.kind == FeedEvent::goalReplayStart) inReplay = true, replayStart = entry.at;
        if (entry.message.kind == FeedEvent::goalReplayEnd) inReplay = false, replayEnd = entry.at;
        if (entry.message.kind == FeedEvent::goalScored) goals.push_back({entry.at, inReplay});
    }
    ASSERT_EQ(goals.size(), 2u);
    EXPECT_FALSE(goals[0].second);
    EXPECT_TRUE(goals[1].second);
    for (const Decoded& entry : decoded) {
        if (entry.message.kind != FeedEvent::updateState || entry.at < replayStart + 0.05 || entry.at >= replayEnd)
            continue;
        EXPECT_TRUE(std::get<feed::UpdateState>(entry.message.body).game.replay) << entry.at;
    }
}

TEST(FeedScript, DataIsDoubleEncodedUnlessAskedAndLegacyNamesOnRequest) {
    feed::ScriptedMatch match{"m", handMadeTimeline(), "Park_P", "Offline", 1};
    const auto normal = feed::buildFeedScript({match}, {});
    // By default the first message's Data is a string: `"Data":"{` is found at the same place as
    // `"Data"`. The options {30, 1, true, true} give Data as objects and use the legacy name
    // ReplayPlaybackStart exactly once.
    EXPECT_EQ(normal.front().text.find(R"("Data":"{)"), normal.front().text.find(R"("Data")"));
    const auto objects = feed::buildFeedScript({match}, {30, 1, true, true});
    EXPECT_NE(objects.front().text.find(R"("Data":{)"), std::string::npos);
    std::size_t legacy = 0;
    for (const auto& message : objects) legacy += message.text.find("ReplayPlaybackStart") != std::string::npos;
    EXPECT_EQ(legacy, 1u);
    feed::FeedDecoder decoder;
    // An offline match gives every message an empty MatchGuid.
    for (const auto& message : normal) {
        auto decoded = decoder.decode(message.text, {});
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded->matchGuid, "");  // offline
    }
}

// Over 16 cuts of the same batch, the pieces must always join back into the batch exactly. At
// least one cut must keep the batch whole, at least one must split it, and at least one piece must
// end right after a backslash.
TEST(WriteChunker, PiecesMakeTheBatchAndCutAfterABackslashAndInsideStrings) {
    std::string batch;
    for (const std::string_view line : kExampleSequence) batch += line;
    feed::WriteChunker chunker;
    std::size_t afterBackslash = 0, several = 0, whole = 0;
    for (int round = 0; round < 16; ++round) {
        const std::vector<std::string_view> pieces = chunker.cut(batch);
        std::string joined;
        for (const std::string_view piece : pieces) joined += piece;
        ASSERT_EQ(joined, batch);
        if (pieces.size() == 1) ++whole;
        if (pieces.size() > 1) ++several;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) afterBackslash += pieces[i].back() == '\\';
    }
    EXPECT_GT(afterBackslash, 0u);
    EXPECT_GT(several, 0u);
    EXPECT_GT(whole, 0u);
}

}  // namespace
}  // namespace korvel::test
