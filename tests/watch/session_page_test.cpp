// The watch session page and /session.json: each match with its date, arena and result, and the
// session's wins, losses and streak for the player in most of its matches, in words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/report/session_record.h"
#include "host/watch/live_session.h"
#include "host/watch/watch_pages.h"
#include "tests/watch/watch_process.h"

namespace korvel::test {
namespace {

using namespace korvel::watch;
using report::MatchResult;

// Each case lists results oldest first; Absent entries are neither counted nor allowed to break
// the run of the newest matches.
TEST(SessionRecord, WinsLossesDrawsAndTheRunTheNewestMatchesMake) {
    constexpr MatchResult W = MatchResult::Win, L = MatchResult::Loss, D = MatchResult::Draw, A = MatchResult::Absent;
    struct Case {
        std::vector<MatchResult> results;  // oldest first
        const char* text;
    };
    const Case cases[] = {
        {{}, "no match played"},
        {{A, A}, "no match played"},
        {{W}, "1 win; the last match a win"},
        {{W, L, W, W}, "3 wins and 1 loss; 2 wins in a row"},
        {{L, A, L, D, L, L}, "4 losses and 1 draw; 2 losses in a row"},
        {{W, D, L}, "1 win, 1 loss and 1 draw; the last match a loss"},
        {{D, A, D}, "2 draws; 2 draws in a row"},  // a match the player missed does not break the run
    };
    // SCOPED_TRACE puts the expected text into any failure, so a failing case can be told apart
    // from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(report::recordText(report::sessionRecord(c.results)), c.text);
    }
}

// Builds a rated Steam player whose row is "name: rating", with the rating text from ratingText;
// for example, 50 gives "50.00" and the row "Ava: 50.00".
report::PlayerLine sessionLine(std::string name, std::uint64_t id, std::int32_t team, float rating) {
    report::PlayerLine l;
    l.name = std::move(name);
    l.platform = "OnlinePlatform_Steam";
    l.onlineId = id;
    l.team = team;
    l.rated = true;
    l.ratingValue = rating;
    l.rating = ratingText(rating);
    l.row = l.name + ": " + l.rating;
    return l;
}

// The file name comes from the date, so each match built here has a different file; score[0] is
// blue's score and score[1] orange's.
report::MatchRecord sessionMatch(std::string date, std::string map, std::int32_t blue, std::int32_t orange,
                                 std::vector<report::PlayerLine> players) {
    report::MatchRecord record;
    record.file = date + ".replay";
    record.date = std::move(date);
    record.map = std::move(map);
    record.score[0] = blue;
    record.score[1] = orange;
    record.players = std::move(players);
    return record;
}

// Ava (renamed once) plays all four on changing teams: a win, a loss, then two wins; Bo two, Cy one.
void fillFourMatches(LiveSession& session) {
    // Ava keeps id 7 throughout. Match 1: blue, 2-1, a win. Match 2: blue, 0-3, a loss. Match 3:
    // orange, 1-4, a win. Match 4: blue, 1-0, a win. That gives "3 wins and 1 loss; 2 wins in a
    // row". The map "<img src=x>" tests escaping.
    session.fill({sessionMatch("2024-03-03 12-00-00", "Stadium_P", 2, 1,
                               {sessionLine("Ava", 7, 0, 50), sessionLine("Bo", 8, 1, 30)}),
                  sessionMatch("2024-03-03 12-20-00", "<img src=x>", 0, 3,
                               {sessionLine("Ava", 7, 0, 20), sessionLine("Bo", 8, 1, 60)}),
                  sessionMatch("2024-03-03 12-40-00", "Stadium_P", 1, 4,
                               {sessionLine("Ava", 7, 1, 70), sessionLine("Cy", 9, 0, 10)})});
    // Added after fill(), with the same id but a name that starts with U+202E; the record must
    // still count all four matches as one player's.
    session.add(sessionMatch("2024-03-03 13-00-00", "Stadium_P", 1, 0,
                             {sessionLine("\u202EAva", 7, 0, 40), sessionLine("Dee", 10, 1, 35)}));
}

TEST(WatchSessionPage, EachMatchHasItsDateArenaAndResultAndTheSessionItsRecord) {
    LiveSession session;
    fillFourMatches(session);
    const std::string page = sessionPage(session.view(), "n");
    // eachOnce requires each fragment to appear exactly once, so a match listed twice or a record
    // written twice fails too.
    EXPECT_TRUE(eachOnce(
        page,
        {
            "<p id=\"summary\">4 matches, 2024-03-03 12:00 to 2024-03-03 13:00</p>",
            // The name as last seen, its override replaced, isolated from the words around it.
            "<p id=\"record\">For <bdi>\uFFFDAva</bdi>: 3 wins and 1 loss; 2 wins in a row.</p>",
            "<li><span class=\"when\">2024-03-03 13:00</span>  <bdi class=\"arena\">DFH Stadium</bdi>  <span "
            "class=\"score\">1-0</span>  <strong class=\"result win\">win</strong>  ",
            "<li><span class=\"when\">2024-03-03 12:40</span>  <bdi class=\"arena\">DFH Stadium</bdi>  <span "
            "class=\"score\">1-4</span>  <strong class=\"result win\">win</strong>  ",
            "<li><span class=\"when\">2024-03-03 12:20</span>  <bdi class=\"arena\">&lt;img src=x&gt;</bdi>  <span "
            "class=\"score\">0-3</span>  <strong class=\"result loss\">loss</strong>  ",
        }));
    // Neither the raw tag from the map name nor the override character may reach the HTML.
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("\u202E"), std::string::npos);
    // Newest first.
    EXPECT_LT(page.find("2024-03-03 13:00</span>  <bdi"), page.find("2024-03-03 12:00</span>  <bdi"));
}

TEST(WatchSessionPage, TheJsonTheScriptRefreshesFromSaysTheSame) {
    LiveSession session;
    fillFourMatches(session);
    // The JSON must agree with the HTML page; the script refreshes the page from it.
    const auto json = nlohmann::json::parse(session.sessionJson()).at("session");
    EXPECT_EQ(json.at("startShown"), "2024-03-03 12:00");
    EXPECT_EQ(json.at("endShown"), "2024-03-03 13:00");
    // The player is named as last seen, with the override replaced by U+FFFD, as on the HTML page.
    EXPECT_EQ(json.at("record").at("player"), "\uFFFDAva");
    EXPECT_EQ(json.at("record").at("text"), "3 wins and 1 loss; 2 wins in a row");
    const auto& recent = json.at("recent");
    ASSERT_EQ(recent.size(), 4U);
    // Newest first: match 4 a win, match 3 a win, match 2 a loss, match 1 a win.
    const char* results[] = {"win", "win", "loss", "win"};  // newest first
    for (std::size_t i = 0; i < recent.size(); ++i) EXPECT_EQ(recent[i].at("result"), results[i]) << i;
    EXPECT_EQ(recent[0].at("when"), "2024-03-03 13:00");
    EXPECT_EQ(recent[0].at("arena"), "DFH Stadium");
    EXPECT_EQ(recent[2].at("arena"), "<img src=x>");  // shown as text by the script
}

// With no matches, the record paragraph is still present once, empty and hidden, and the JSON
// record is null.
TEST(WatchSessionPage, ASessionWithoutPlayersHasNoRecord) {
    const LiveSession session;
    EXPECT_EQ(occurrences(sessionPage(session.view(), "n"), "<p id=\"record\" hidden></p>"), 1U);
    EXPECT_TRUE(nlohmann::json::parse(session.sessionJson()).at("session").at("record").is_null());
}

// A record needs one player the session is plainly about. In a single match, each side's players
// appear in every match, so no one stands out. In the second case, Ava and Bo share a team in both
// matches, and the record goes to the first seen.
TEST(WatchSessionPage, TheRecordIsOnlyForAPlayerTheSessionIsPlainlyAbout) {
    struct Case {
        const char* name;
        std::vector<report::MatchRecord> matches;
        bool recorded;  // Ava's record, else none
    };
    const Case cases[] = {
        {"one match: its two sides tie and fared apart",
         {sessionMatch("2024-03-03 12-00-00", "Stadium_P", 2, 1,
                       {sessionLine("Ava", 7, 0, 50), sessionLine("Bo", 8, 1, 30)})},
         false},
        {"a pair on one team in every match: the first seen",
         {sessionMatch("2024-03-03 12-00-00", "Stadium_P", 2, 1,
                       {sessionLine("Ava", 7, 0, 50), sessionLine("Bo", 8, 0, 30), sessionLine("Cy", 9, 1, 20)}),
          sessionMatch("2024-03-03 12-20-00", "Stadium_P", 0, 1,
                       {sessionLine("Ava", 7, 0, 50), sessionLine("Bo", 8, 0, 30), sessionLine("Dee", 10, 1, 20)})},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSession session;
        session.fill(c.matches);
        const auto record = nlohmann::json::parse(session.sessionJson()).at("session").at("record");
        // In the recorded case, Ava is blue in both matches: she wins 2-1, then loses 0-1, hence
        // "1 win and 1 loss; the last match a loss".
        if (!c.recorded) {
            EXPECT_TRUE(record.is_null()) << record;
        } else {
            EXPECT_EQ(record.at("player"), "Ava");
            EXPECT_EQ(record.at("text"), "1 win and 1 loss; the last match a loss");
        }
    }
}

}  // namespace
}  // namespace korvel::test
