// What the live run takes from a drained backlog: of consecutive states only the last is decoded,
// every event in its place, and the counts shown are the last state's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/feed/envelope_event.h"
#include "host/feed/live_match.h"
#include "host/feed_run/client_source.h"

namespace korvel::feed_run {
namespace {

// Puts a backslash before each double quote so the object's text can sit inside a JSON string as
// Data; all other characters pass unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Data is double-encoded as a string, and snapshot holds isUpdateStateEnvelope's answer for the
// envelope text, so of these messages only the states carry it.
feed::FeedItem wireMessage(const std::string& event, const std::string& data) {
    feed::FeedItem item;
    item.text = "{\"Event\":\"" + event + "\",\"Data\":\"" + escaped(data) + "\"}";
    item.snapshot = feed::isUpdateStateEnvelope(item.text);
    return item;
}

// One player on team 0 whose shots are goals + 1 and whose team score equals goals; for example,
// wireState(4, 296) gives 4 goals, 5 shots, a 4-0 score and 296 seconds, shown as 4:56.
feed::FeedItem wireState(int goals, int time) {
    return wireMessage(
        "UpdateState",
        "{\"MatchGuid\":\"G1\",\"Players\":[{\"Name\":\"Kestrel\",\"PrimaryId\":\"Steam|1|0\","
        "\"Shortcut\":1,\"TeamNum\":0,\"Score\":0,\"Goals\":" +
            std::to_string(goals) + ",\"Shots\":" + std::to_string(goals + 1) +
            ",\"Assists\":0,\"Saves\":0}],\"Game\":{\"Teams\":[{\"TeamNum\":0,\"Score\":" + std::to_string(goals) +
            "},{\"TeamNum\":1,\"Score\":0}],\"TimeSeconds\":" + std::to_string(time) +
            ",\"bOvertime\":false,\"bReplay\":false}}");
}

// What a decoded item is, as one word: the event's name, or the state's goals.
std::string described(const FeedItem& item) {
    if (std::holds_alternative<FeedStatus>(item)) return "status";
    if (const auto* note = std::get_if<FeedNote>(&item)) return "note " + note->text;
    const auto& message = std::get<feed::FeedMessage>(item);
    if (const auto* state = std::get_if<feed::UpdateState>(&message.body))
        return "state " + std::to_string(state->players.at(0).goals);
    return message.event;
}

// Two runs of consecutive states ({0, 1} and {2, 3, 4}) are separated by GoalScored and framed by
// the connection item, MatchCreated and MatchEnded.
TEST(ClientSourceDecoding, OfConsecutiveStatesOnlyTheLastIsDecodedAndEventsKeepTheirPlace) {
    std::vector<feed::FeedItem> raw;
    feed::FeedItem connected;
    connected.kind = feed::FeedItem::Kind::connection;
    connected.state = feed::ConnectionState::connected;
    raw.push_back(connected);
    raw.push_back(wireMessage("MatchCreated", "{\"MatchGuid\":\"G1\"}"));
    raw.push_back(wireState(0, 300));
    raw.push_back(wireState(1, 299));
    raw.push_back(wireMessage("GoalScored",
                              "{\"MatchGuid\":\"G1\",\"Scorer\":{\"Name\":\"Kestrel\",\"Shortcut\":1,"
                              "\"TeamNum\":0}}"));
    raw.push_back(wireState(2, 298));
    raw.push_back(wireState(3, 297));
    raw.push_back(wireState(4, 296));
    raw.push_back(wireMessage("MatchEnded", "{\"MatchGuid\":\"G1\",\"WinnerTeamNum\":0}"));

    feed::FeedDecoder decoder;
    std::vector<FeedItem> out;
    // The expected 3 equals the states passed over: five states arrive and only the last of each
    // run, with goals 1 and goals 4, is decoded.
    EXPECT_EQ(appendLatestDecoded(raw, feed::FeedAddress{}, decoder, out), 3u);
    std::vector<std::string> seen;
    for (const FeedItem& item : out) seen.push_back(described(item));
    // The connection item becomes a status, and every event stays between the same neighbours it
    // had in raw.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"status", "MatchCreated", "state 1", "GoalScored", "state 4", "MatchEnded"}));
    // Five decodes: MatchCreated, the two kept states, GoalScored and MatchEnded; the skipped
    // states never reach the decoder.
    EXPECT_EQ(decoder.counters().decoded, 5u);

    feed::LiveMatch match;
    // Only messages go to the match, so its counts, score and clock are those of the goals-4 state
    // at 296 s.
    for (const FeedItem& item : out) {
        if (const auto* message = std::get_if<feed::FeedMessage>(&item)) match.onMessage(*message);
    }
    ASSERT_EQ(match.players().size(), 1u);
    EXPECT_EQ(match.players()[0].player.goals, 4);
    EXPECT_EQ(match.players()[0].player.shots, 5);
    EXPECT_EQ(match.teamScores()[0], 4);
    EXPECT_EQ(match.clock(), "4:56");
    EXPECT_TRUE(match.ended());
}

}  // namespace
}  // namespace korvel::feed_run
