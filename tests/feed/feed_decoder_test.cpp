// The envelope and payload decoder: Data as a string or an object, legacy names, typed states and
// events, every bound, bad bytes in names, and what is counted rather than refused.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "host/feed/feed_decoder.h"
#include "tests/feed/example_sequence.h"

namespace korvel::test {
namespace {

using feed::FeedDecoder;
using feed::FeedEvent;
using nlohmann::json;

// The game's form: Data the payload serialised to text.
std::string doubleEncoded(std::string_view event, const json& payload) {
    // Builds the envelope the way the game sends it: Data holds the payload already dumped to
    // text, so the decoder must parse a JSON string inside a JSON string. For example, a payload
    // {"X":1} ends up as "Data":"{\"X\":1}".
    return json{{"Event", event}, {"Data", payload.dump()}}.dump();
}

// A player with nine members, all inside the bounds that StateLimits tests. A case can then change
// one member through withPlayer, and any refusal comes from that member alone.
json playerWith(std::string_view name, int goals) {
    return json{{"Name", name},  {"PrimaryId", "Unknown|0|0"},
                {"Shortcut", 1}, {"TeamNum", 0},
                {"Score", 10},   {"Goals", goals},
                {"Shots", 2},    {"Assists", 0},
                {"Saves", 1}};
}

// A state with a 32-character MatchGuid, team 0 at score 1, team 1 at score 0 and a clock of 100
// seconds. Tests overwrite one member of it to probe a single bound.
json stateWith(json players) {
    return json{{"MatchGuid", "0F3A9C1E5B7D42A8A1C2D3E4F5061728"},
                {"Players", std::move(players)},
                {"Game",
                 {{"Teams", json::array({{{"TeamNum", 0}, {"Score", 1}}, {{"TeamNum", 1}, {"Score", 0}}})},
                  {"TimeSeconds", 100}}}};
}

// Each case decodes with a fresh decoder, so a refused case must leave exactly one malformed
// count. An accepted case checks the event name the decoder reports and how many top-level members
// its payload has.
TEST(FeedEnvelope, Cases) {
    const struct {
        const char* what;
        std::string text;
        bool ok;
        const char* event;
        // Members in message->payload after decoding, whether Data arrived as text or as an
        // object. A missing Data gives 0, and envelope members such as Seq are not added to it.
        std::size_t payloadMembers;
    } cases[] = {
        {"Data a string", R"({"Event":"MatchCreated","Data":"{\"MatchGuid\":\"AB\"}"})", true, "MatchCreated", 1},
        {"Data an object", R"({"Event":"MatchCreated","Data":{"MatchGuid":"AB"}})", true, "MatchCreated", 1},
        {"Data missing", R"({"Event":"RoundStarted"})", true, "RoundStarted", 0},
        {"other members ignored", R"({"Event":"RoundStarted","Seq":4,"Data":{}})", true, "RoundStarted", 0},
        {"legacy start", R"({"Event":"ReplayPlaybackStart","Data":"{}"})", true, "GoalReplayStart", 0},
        {"legacy will end", R"({"Event":"ReplayWillEnd","Data":"{}"})", true, "GoalReplayWillEnd", 0},
        {"legacy end", R"({"Event":"ReplayPlaybackEnd","Data":"{}"})", true, "GoalReplayEnd", 0},
        {"unknown event kept", R"({"Event":"HoverboardSpawned","Data":"{\"X\":1}"})", true, "HoverboardSpawned", 1},
        {"Data a number", R"({"Event":"MatchCreated","Data":5})", false, "", 0},
        {"Data an array", R"({"Event":"MatchCreated","Data":[]})", false, "", 0},
        {"Data null", R"({"Event":"MatchCreated","Data":null})", false, "", 0},
        {"Data text not JSON", R"({"Event":"MatchCreated","Data":"{\"MatchGuid\":"})", false, "", 0},
        {"Data text an array", R"({"Event":"MatchCreated","Data":"[1]"})", false, "", 0},
        {"no Event", R"({"Data":"{}"})", false, "", 0},
        {"Event not a string", R"({"Event":7,"Data":"{}"})", false, "", 0},
        {"not an object", R"([{"Event":"MatchCreated"}])", false, "", 0},
        {"not JSON", R"({"Event":"MatchCreated",})", false, "", 0},
        {"MatchGuid not a string", R"({"Event":"MatchCreated","Data":{"MatchGuid":1}})", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeedDecoder decoder;
        auto message = decoder.decode(c.text, {});
        // The error text is printed only when the message was refused.
        ASSERT_EQ(message.ok(), c.ok) << (message.ok() ? std::string() : message.error());
        if (!c.ok) {
            EXPECT_EQ(decoder.counters().malformed, 1u);
            // A refusal's error text must fit on one line, with no '\n' anywhere in it.
            EXPECT_EQ(message.error().find('\n'), std::string::npos);
            continue;
        }
        // The reported name is normalised. The three legacy replay names come back as
        // GoalReplayStart, GoalReplayWillEnd and GoalReplayEnd, and an unknown name such as
        // HoverboardSpawned passes through unchanged.
        EXPECT_EQ(message->event, c.event);
        EXPECT_EQ(message->payload.size(), c.payloadMembers);
    }
}

// Unknown event names and unknown members are tallied but do not make the message fail. Paths are
// written as the event name, a dot, then the member, with "[]" standing for any array element.
TEST(FeedEnvelope, UnknownEventsAndFieldsAreCountedNotRefused) {
    FeedDecoder decoder;
    ASSERT_TRUE(decoder.decode(R"({"Event":"Hover","Data":"{}"})", {}).ok());
    ASSERT_TRUE(decoder.decode(R"({"Event":"Hover","Data":"{}"})", {}).ok());
    json state = stateWith(json::array({playerWith("A", 1)}));
    state["Players"][0]["Jetpack"] = 3;
    state["Game"]["Weather"] = "rain";
    ASSERT_TRUE(decoder.decode(doubleEncoded("UpdateState", state), {}).ok());
    ASSERT_TRUE(decoder.decode(R"({"Event":"MatchEnded","Data":{"WinnerTeamNum":1,"Margin":2}})", {}).ok());
    const feed::DecodeCounters& counters = decoder.counters();
    // "Hover" was sent twice, so its tally is 2. All four messages count as decoded, and none as
    // malformed.
    EXPECT_EQ(counters.unknownEvents.at("Hover"), 2u);
    EXPECT_EQ(counters.unknownFields.at("UpdateState.Players[].Jetpack"), 1u);
    EXPECT_EQ(counters.unknownFields.at("UpdateState.Game.Weather"), 1u);
    EXPECT_EQ(counters.unknownFields.at("MatchEnded.Margin"), 1u);
    EXPECT_EQ(counters.malformed, 0u);
    EXPECT_EQ(counters.decoded, 4u);
}

TEST(FeedDecoder, ExampleStateDecodesIntoItsFields) {
    FeedDecoder decoder;
    const auto at = feed::FeedClock::time_point(std::chrono::seconds(42));
    auto message = decoder.decode(kExampleSequence[3], at);
    ASSERT_TRUE(message.ok()) << message.error();
    EXPECT_EQ(message->kind, FeedEvent::updateState);
    EXPECT_EQ(message->receivedAt, at);
    const auto& state = std::get<feed::UpdateState>(message->body);
    EXPECT_EQ(state.matchGuid, "GUID");
    ASSERT_EQ(state.players.size(), 1u);
    // The player is compared whole, so every one of its members must match the line's values.
    const feed::FeedPlayer expected{"Kestrel", "PlatformX|5550001|0", 2, 1, 120, 1, 1, 0, 0};
    EXPECT_EQ(state.players[0], expected);
    // teamScore is asked per team number. Team 0 reads 0 and team 1 reads 1 in this line.
    EXPECT_EQ(state.game.teamScore(0), 0);
    EXPECT_EQ(state.game.teamScore(1), 1);
    EXPECT_EQ(state.game.timeSeconds, 251);
    EXPECT_FALSE(state.game.overtime);
    EXPECT_FALSE(state.game.replay);
    EXPECT_FALSE(state.game.hasWinner);
    EXPECT_EQ(state.game.arena, "Park_Day_P");
    EXPECT_EQ(state.game.playlistId, 11);
}

// The expected kind for each of the nine example lines, in order. Every line, statfeed events
// included, must carry the MatchGuid "GUID".
TEST(FeedDecoder, ExampleSequenceEvents) {
    FeedDecoder decoder;
    const FeedEvent kinds[] = {FeedEvent::statfeedEvent, FeedEvent::statfeedEvent,   FeedEvent::goalScored,
                               FeedEvent::updateState,   FeedEvent::goalReplayStart, FeedEvent::goalReplayWillEnd,
                               FeedEvent::goalScored,    FeedEvent::goalReplayEnd,   FeedEvent::countdownBegin};
    for (std::size_t line = 0; line < kExampleSequence.size(); ++line) {
        auto message = decoder.decode(kExampleSequence[line], {});
        ASSERT_TRUE(message.ok()) << line << ": " << message.error();
        EXPECT_EQ(message->kind, kinds[line]) << line;
        EXPECT_EQ(message->matchGuid, "GUID");
    }
    const auto assist = decoder.decode(kExampleSequence[1], {});
    const auto& stat = std::get<feed::StatfeedEvent>(assist->body);
    EXPECT_EQ(stat.eventName, "Assist");
    // A PlayerRef is compared whole: its name, which here contains braces, and both of its
    // numbers.
    EXPECT_EQ(stat.mainTarget, (feed::PlayerRef{"Marlin {2}", 3, 1}));
    const auto goal = decoder.decode(kExampleSequence[2], {});
    const auto& scored = std::get<feed::GoalScored>(goal->body);
    EXPECT_EQ(scored.scorer, (feed::PlayerRef{"Kestrel", 2, 1}));
    ASSERT_TRUE(scored.assister.has_value());
    EXPECT_EQ(scored.assister->name, "Marlin {2}");
    EXPECT_DOUBLE_EQ(scored.goalSpeed, 71.5);
    EXPECT_DOUBLE_EQ(scored.goalTime, 42);
    const auto copy = decoder.decode(kExampleSequence[6], {});
    EXPECT_FALSE(std::get<feed::GoalScored>(copy->body).assister.has_value());
}

// Events with typed bodies. WinnerTeamNum -1 is kept as it is. The wire name bOvertime fills
// overtime, and a clock of 0 is a valid reading.
TEST(FeedDecoder, TypedEvents) {
    FeedDecoder decoder;
    auto ended = decoder.decode(R"({"Event":"MatchEnded","Data":"{\"MatchGuid\":\"A\",\"WinnerTeamNum\":1}"})", {});
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(std::get<feed::MatchEnded>(ended->body).winnerTeamNum, 1);
    auto noContest = decoder.decode(R"({"Event":"MatchEnded","Data":{"WinnerTeamNum":-1}})", {});
    EXPECT_EQ(std::get<feed::MatchEnded>(noContest->body).winnerTeamNum, -1);
    auto clock = decoder.decode(R"({"Event":"ClockUpdatedSeconds","Data":{"TimeSeconds":0,"bOvertime":true}})", {});
    EXPECT_EQ(std::get<feed::ClockUpdate>(clock->body).timeSeconds, 0);
    EXPECT_TRUE(std::get<feed::ClockUpdate>(clock->body).overtime);
    auto joined =
        decoder.decode(R"({"Event":"PlayerJoined","Data":{"PlayerName":"Bot","PrimaryId":"Unknown|0|0"}})", {});
    EXPECT_EQ(joined->kind, FeedEvent::playerJoined);
    EXPECT_EQ(std::get<feed::PlayerPresence>(joined->body).playerName, "Bot");
    // A PlayerLeft with an empty MatchGuid still decodes and gets its own kind.
    auto left = decoder.decode(R"({"Event":"PlayerLeft","Data":{"PlayerName":"Bot","MatchGuid":""}})", {});
    EXPECT_EQ(left->kind, FeedEvent::playerLeft);
    // These eight names have no typed body of their own. Each must still map to a kind other than
    // `other`, and eventName must turn that kind back into the same wire name.
    for (const char* name : {"MatchCreated", "MatchInitialized", "MatchDestroyed", "GoalReplayStart", "GoalReplayEnd",
                             "CountdownBegin", "RoundStarted", "PodiumStart"}) {
        auto message = decoder.decode(json{{"Event", name}, {"Data", "{}"}}.dump(), {});
        ASSERT_TRUE(message.ok());
        EXPECT_NE(message->kind, FeedEvent::other) << name;
        EXPECT_EQ(feed::eventName(message->kind), name);
    }
}

// Bounds on an UpdateState: 64 players pass and 65 are refused. Counts run from 0 to 100000,
// TeamNum from 0 to 255, and a Name may hold up to 4096 bytes. Fractions, text, negatives and a
// Players object are refused.
TEST(FeedBounds, StateLimits) {
    const auto players = [](std::size_t count) {
        json list = json::array();
        for (std::size_t i = 0; i < count; ++i) list.push_back(playerWith("P" + std::to_string(i), 0));
        return list;
    };
    const auto withPlayer = [](const char* member, json value) {
        json player = playerWith("A", 0);
        player[member] = std::move(value);
        return stateWith(json::array({player}));
    };
    const struct {
        const char* what;
        json state;
        bool ok;
    } cases[] = {
        {"64 players", stateWith(players(64)), true},
        {"65 players", stateWith(players(65)), false},
        {"goals 100000", withPlayer("Goals", 100000), true},
        {"goals 100001", withPlayer("Goals", 100001), false},
        {"goals -1", withPlayer("Goals", -1), false},
        {"shots huge", withPlayer("Shots", 18446744073709551615u), false},
        {"saves 2.5", withPlayer("Saves", 2.5), false},
        {"assists as text", withPlayer("Assists", "3"), false},
        {"score 100001", withPlayer("Score", 100001), false},
        {"team 255", withPlayer("TeamNum", 255), true},
        {"team 256", withPlayer("TeamNum", 256), false},
        {"name a number", withPlayer("Name", 5), false},
        {"name of 4096 bytes", withPlayer("Name", std::string(4096, 'n')), true},
        {"name of 4097 bytes", withPlayer("Name", std::string(4097, 'n')), false},
        {"Players an object", stateWith(json::object()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeedDecoder decoder;
        const auto message = decoder.decode(doubleEncoded("UpdateState", c.state), {});
        EXPECT_EQ(message.ok(), c.ok) << (message.ok() ? std::string() : message.error());
        // A fresh decoder each time, so a refused state counts exactly once in refusedStates and
        // an accepted one leaves it at 0.
        EXPECT_EQ(decoder.counters().refusedStates, c.ok ? 0u : 1u);
    }
}

// Team scores share the bound of the player counts: 100001 on Teams[1] refuses the whole state.
TEST(FeedBounds, TeamScoreOutsideTheCountsRefusesTheState) {
    json state = stateWith(json::array());
    state["Game"]["Teams"][1]["Score"] = 100001;
    FeedDecoder decoder;
    EXPECT_FALSE(decoder.decode(doubleEncoded("UpdateState", state), {}).ok());
}

TEST(FeedBounds, AClockIsNotACount) {
    // An unlimited match's clock reads 9999:00; past ten million seconds it is refused.
    const struct {
        std::int64_t seconds;
        bool ok;
    } cases[] = {{599940, true}, {10'000'000, true}, {10'000'001, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        json state = stateWith(json::array());
        state["Game"]["TimeSeconds"] = c.seconds;
        FeedDecoder decoder;
        EXPECT_EQ(decoder.decode(doubleEncoded("UpdateState", state), {}).ok(), c.ok);
        const json clock = {{"TimeSeconds", c.seconds}};
        // The same bound holds for the clock event. The decoder is reused here after the state,
        // within the case.
        EXPECT_EQ(decoder.decode(doubleEncoded("ClockUpdatedSeconds", clock), {}).ok(), c.ok);
    }
}

// Forty nested arrays inside one object are refused, whether they arrive in Data's text or
// directly in the envelope. Four levels are accepted, so the depth limit lies somewhere between.
// BallHit is an unknown event, so the limit applies whatever the event is.
TEST(FeedBounds, NestingDepthInDataTextAndInTheEnvelope) {
    std::string deep = "{\"a\":";
    for (int i = 0; i < 40; ++i) deep += "[";
    for (int i = 0; i < 40; ++i) deep += "]";
    deep += "}";
    FeedDecoder decoder;
    EXPECT_FALSE(decoder.decode(json{{"Event", "BallHit"}, {"Data", deep}}.dump(), {}).ok());
    EXPECT_FALSE(decoder.decode(R"({"Event":"BallHit","Data":)" + deep + "}", {}).ok());
    std::string shallow = "{\"a\":[[[[]]]]}";
    EXPECT_TRUE(decoder.decode(json{{"Event", "BallHit"}, {"Data", shallow}}.dump(), {}).ok());
}

TEST(FeedBounds, LongStringInDataAsAnObjectIsRefused) {
    FeedDecoder decoder;
    // A 5000-byte PlayerName is refused even when Data is an object rather than text, so the
    // string bound does not depend on Data's form.
    const std::string text = R"({"Event":"PlayerJoined","Data":{"PlayerName":")" + std::string(5000, 'x') + "\"}}";
    EXPECT_FALSE(decoder.decode(text, {}).ok());
}

TEST(FeedBounds, NamesThatAreNotUtf8AreKeptAsTheirBytes) {
    // A Latin-1 name sent raw, in both the double-encoded and the object form.
    const std::string raw = "K\xF8w\xC3";
    // In inText the state is escaped once more, so the raw bytes sit inside a string inside Data's
    // string. Both forms give only a Name, or a Name and a TeamNum, and the state must still
    // decode.
    const std::string inText = "{\"Event\":\"UpdateState\",\"Data\":\"{\\\"Players\\\":[{\\\"Name\\\":\\\"" + raw +
                               "\\\",\\\"TeamNum\\\":1}]}\"}";
    const std::string inObject = "{\"Event\":\"UpdateState\",\"Data\":{\"Players\":[{\"Name\":\"" + raw + "\"}]}}";
    for (const std::string& text : {inText, inObject}) {
        FeedDecoder decoder;
        const auto message = decoder.decode(text, {});
        ASSERT_TRUE(message.ok()) << message.error();
        EXPECT_EQ(std::get<feed::UpdateState>(message->body).players.at(0).name, raw);
    }
}

// A refused message, here negative goals, must not disturb the next one. decoded counts only
// successes, so each counter ends at 1.
TEST(FeedBounds, ControlCharacterEscapesDecodeAndAMalformedMessageLeavesTheDecoderWorking) {
    FeedDecoder decoder;
    EXPECT_FALSE(decoder.decode(R"({"Event":"UpdateState","Data":"{\"Players\":[{\"Goals\":-3}]}"})", {}).ok());
    const auto message = decoder.decode(R"({"Event":"PlayerJoined","Data":{"PlayerName":"a\u001bb"}})", {});
    ASSERT_TRUE(message.ok());
    // The literal is split in two because "\x1bb" would be read as one hex escape swallowing the
    // b.
    EXPECT_EQ(std::get<feed::PlayerPresence>(message->body).playerName,
              "a\x1b"
              "b");
    EXPECT_EQ(decoder.counters().malformed, 1u);
    EXPECT_EQ(decoder.counters().decoded, 1u);
}

}  // namespace
}  // namespace korvel::test
