// A person's ID: the same text from the header's enumeration and the stream's system number; no-account
// players equal only by name and team.
#include <gtest/gtest.h>

#include "host/replay/person_id.h"
#include "host/replay/stats_completion.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

// The header's platform enumeration maps to the stream's platform words, and an unlisted
// enumeration keeps the word after its prefix, so "OnlinePlatform_Darkness" reads as "Darkness:7".
// An empty platform reads as "Unknown".
TEST(PersonId, HeaderPlatformsReadAsTheStreamsWords) {
    struct Case {
        const char* platform;
        std::uint64_t id;
        const char* text;
    };
    const Case cases[] = {
        {"OnlinePlatform_Steam", 76561198000000000ULL, "Steam:76561198000000000"},
        {"OnlinePlatform_PS4", 3373421750759248985ULL, "PlayStation:3373421750759248985"},
        {"OnlinePlatform_Dingo", 2535416417939826ULL, "Xbox:2535416417939826"},
        {"OnlinePlatform_NNX", 2904386747031141117ULL, "Switch:2904386747031141117"},
        {"OnlinePlatform_Darkness", 7, "Darkness:7"},
        {"", 7, "Unknown:7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(personId(headerAccount(c.platform, c.id), "Name", 0).text(), c.text);
    }
    // An Epic line with id 0 gives no known account, so only the stream can fill in who that
    // player is.
    EXPECT_FALSE(headerAccount("OnlinePlatform_Epic", 0).known());
}

// The numbers without a word (0, 3 and 12 here) give an empty string. Both 6 and 7 give "Switch".
TEST(PersonId, StreamSystemNumbers) {
    const std::pair<int, const char*> cases[] = {{0, ""},      {1, "Steam"}, {2, "PlayStation"}, {3, ""},
                                                 {4, "Xbox"},  {5, "QQ"},    {6, "Switch"},      {7, "Switch"},
                                                 {11, "Epic"}, {12, ""}};
    for (const auto& [system, word] : cases) EXPECT_EQ(streamPlatform(static_cast<std::uint8_t>(system)), word);
}

// With an account, only the platform, the id and the split-screen seat decide the person. A
// nonzero seat appears in the text after a slash, as in "Steam:1/1", and seat 0 adds nothing.
TEST(PersonId, AnAccountIsThePersonWhateverTheNameOrTeam) {
    const OnlineAccount steam{"Steam", "1", 0};
    EXPECT_EQ(personId(steam, "Old", 0), personId(steam, "New", 1));
    EXPECT_NE(personId(steam, "Same", 0), personId({"Xbox", "1", 0}, "Same", 0));
    EXPECT_NE(personId(steam, "Host", 0), personId({"Steam", "1", 1}, "Host(2)", 0));
    EXPECT_EQ(personId({"Steam", "1", 1}, "Host(2)", 0).text(), "Steam:1/1");
    EXPECT_EQ(personId({"Epic", "8f3c0a", 0}, "E", 0).text(), "Epic:8f3c0a");
}

// Without an account the person is "name:<name>@<team>". The name is compared with case, and a
// name that looks like an account's text still differs from that account.
TEST(PersonId, WithoutAnAccountNameAndTeamTellPlayersApart) {
    EXPECT_EQ(personId({}, "cslaught19", 1), personId({}, "cslaught19", 1));
    EXPECT_NE(personId({}, "cslaught19", 1), personId({}, "cslaught19", 0));
    EXPECT_NE(personId({}, "Guest", 0), personId({}, "guest", 0));
    EXPECT_NE(personId({}, "Steam:1", 0), personId({"Steam", "1", 0}, "Steam:1", 0));
    EXPECT_EQ(personId({}, "cslaught19", 1).text(), "name:cslaught19@1");
}

// Fills only the name, team and account of a stream player, which are the fields that completion
// matches on.
TimelinePlayer streamPlayer(std::string name, std::int32_t team, OnlineAccount account) {
    TimelinePlayer player;
    player.last.name = std::move(name);
    player.last.team = team;
    player.account = std::move(account);
    return player;
}

// Fills the same three fields for a header line.
PlayerStats headerPlayer(std::string name, std::int32_t team, OnlineAccount account) {
    PlayerStats player;
    player.name = std::move(name);
    player.team = team;
    player.account = std::move(account);
    return player;
}

// The header's lines keep their counts; the stream's ids fill the accounts the header lacks, each to the
// line it belongs to.
TEST(PersonCompletion, TheStreamsIdsGoToTheHeadersLinesOfTheirName) {
    ReplayReadResult read;
    read.status = ReplayStatus::Ok;
    read.stats.hasPlayerStats = true;
    // There are two "Twin" lines on different teams, one of them without an account. The two Host
    // lines share Steam 2 and are told apart by seat.
    read.stats.players = {headerPlayer("Twin", 0, {"Steam", "1", 0}), headerPlayer("Twin", 1, {}),
                          headerPlayer("Host", 0, {"Steam", "2", 0}), headerPlayer("Host(2)", 0, {"Steam", "2", 1})};
    StreamDecodeResult stream;
    stream.complete = true;
    stream.framesExpected = 1;
    // The stream lists the players in another order, so matching has to go by name and team.
    // "Late" appears only in the stream.
    stream.timeline.players = {streamPlayer("Twin", 1, {"Epic", "e1", 0}), streamPlayer("Twin", 0, {"Steam", "1", 0}),
                               streamPlayer("Host(2)", 0, {"Steam", "2", 1}),
                               streamPlayer("Host", 0, {"Steam", "2", 0}), streamPlayer("Late", 1, {"Xbox", "3", 0})};
    const StatsCompletion completion = completeFromStream(read, stream);
    std::vector<std::string> people;
    for (const PlayerStats& player : read.stats.players) people.push_back(player.person().text());
    // Twin on team 1 takes Epic:e1, the seats stay apart, and Late is appended as a new line.
    EXPECT_EQ(people, (std::vector<std::string>{"Steam:1", "Epic:e1", "Steam:2", "Steam:2/1", "Xbox:3"}));
    EXPECT_EQ(completion.addedPlayers, std::vector<std::string>{"Late"});
}

}  // namespace
}  // namespace korvel::test
