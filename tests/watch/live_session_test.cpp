// The live session: which matches make the current session, the players' means, and the event ring a
// reconnecting client reads from.
#include <gtest/gtest.h>

#include <thread>

#include "host/watch/live_session.h"

namespace korvel::test {
namespace {

using namespace korvel::watch;

using namespace std::chrono_literals;

// Each player is put on team 0 and marked rated, with a row of "name: rating" text; an empty date
// makes the match undated.
report::MatchRecord match(const std::string& file, const std::string& date,
                          std::vector<std::pair<std::string, float>> ratings) {
    report::MatchRecord record;
    record.file = file;
    record.date = date;
    for (const auto& [name, rating] : ratings) {
        report::PlayerLine line;
        line.name = name;
        line.team = 0;
        line.rated = true;
        line.ratingValue = rating;
        line.rating = ratingText(rating);
        line.row = line.name + ": " + line.rating;  // as the plugin draws a short name
        record.players.push_back(line);
    }
    return record;
}

TEST(WatchLiveSession, TheLastSessionFoundIsCurrentAndNewMatchesJoinOrStartOne) {
    LiveSession session;
    // Ten to twelve o'clock is a gap of 1 h 40 min, so the last session found is c and d; the
    // undated match joins neither, which leaves Ava as the only player.
    session.fill({match("a", "2024-03-03 10-00-00", {{"Ava", 40}}), match("b", "2024-03-03 10-20-00", {{"Ava", 40}}),
                  match("c", "2024-03-03 12-00-00", {{"Ava", 40}}), match("d", "2024-03-03 12-30-00", {{"Ava", 60}}),
                  match("undated", "", {{"Bo", 10}})});
    SessionView view = session.view();
    EXPECT_EQ(view.matchCount, 2U) << "12:00 and 12:30: exactly 30 minutes apart is one session";
    EXPECT_EQ(view.start, "2024-03-03 12-00-00");
    ASSERT_EQ(view.players.size(), 1U);
    // The mean is the sum over the count: (40 + 60) / 2 = 50.00.
    EXPECT_EQ(ratingText(view.players[0].ratingSum / static_cast<double>(view.players[0].matches)), "50.00");
    ASSERT_TRUE(view.latest);
    EXPECT_EQ(view.latest->file, "d");
    EXPECT_EQ(view.lastEvent, 0U) << "matches found at start are no events";

    // 12:55 is 25 minutes after 12:30, so e joins the current session.
    session.add(match("e", "2024-03-03 12-55-00", {{"Ava", 80}}));
    EXPECT_EQ(session.view().matchCount, 3U);
    // 13:25:01 is 30 minutes and one second after 12:55, so f starts a new session; e and f are
    // the two events so far.
    session.add(match("f", "2024-03-03 13-25-01", {{"Cy", 20}}));
    view = session.view();
    EXPECT_EQ(view.matchCount, 1U) << "30 minutes and a second after the last: a new session";
    EXPECT_EQ(view.players.at(0).name, "Cy");
    EXPECT_EQ(view.lastEvent, 2U);
    // Five matches filled plus two added.
    EXPECT_EQ(session.fullReport({}).matches.size(), 7U) << "every match stays for /report";
}

TEST(WatchLiveSession, SessionEdges) {
    struct Case {
        const char* name;
        const char* date;
        std::size_t matches;  // in the current session after it
        const char* start;
    };
    // The session holds 20:00 and 20:20; the gap is 30 minutes.
    const Case cases[] = {
        {"just before its start", "2024-03-03 19-59-00", 3, "2024-03-03 19-59-00"},
        {"a gap before its start", "2024-03-03 19-30-00", 3, "2024-03-03 19-30-00"},
        {"past a gap before its start", "2024-03-03 19-29-59", 2, "2024-03-03 20-00-00"},
        {"exactly a gap after its end", "2024-03-03 20-50-00", 3, "2024-03-03 20-00-00"},
        {"a second past a gap after its end", "2024-03-03 20-50-01", 1, "2024-03-03 20-50-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case, so one case's late match never shapes the next.
        LiveSession session;
        session.fill(
            {match("a", "2024-03-03 20-00-00", {{"Ava", 40}}), match("b", "2024-03-03 20-20-00", {{"Ava", 40}})});
        session.add(match("late", c.date, {{"Bo", 10}}));
        const SessionView view = session.view();
        EXPECT_EQ(view.matchCount, c.matches);
        EXPECT_EQ(view.start, c.start);
    }
}

TEST(WatchLiveSession, NamesReachThePagesWithoutBidirectionalControls) {
    LiveSession session;
    // The literal is split because a hex escape takes every hex digit after it, and B and A would
    // otherwise join the escape.
    const std::string turned =
        "\xE2\x80\xAE"
        "BA";  // U+202E, then the name
    // The file's name holds another bidirectional control, so the cleaning must reach file names
    // as well as player names.
    session.add(match("m\xE2\x81\xA6.replay", "", {{turned, 35.04F}}));
    const std::string json = session.sessionJson();
    EXPECT_EQ(json.find("\xE2\x80\xAE"), std::string::npos) << json;
    EXPECT_EQ(json.find("\xE2\x81\xA6"), std::string::npos) << "the file's name too" << json;
    // Split for the same reason as the name above: the escape would swallow "BA".
    EXPECT_NE(json.find("\"name\":\"\xEF\xBF\xBD"
                        "BA\""),
              std::string::npos)
        << "replaced as the served page does" << json;
    EXPECT_NE(json.find("\"row\":\"\xEF\xBF\xBD"
                        "BA: 35.04\""),
              std::string::npos)
        << json;
    // A wait of zero returns at once; the single add made one event.
    const EventBatch batch = session.eventsAfter(0, 0ms);
    ASSERT_EQ(batch.events.size(), 1U);
    EXPECT_EQ(batch.events[0].data.find("\xE2\x80\xAE"), std::string::npos) << batch.events[0].data;
}

TEST(WatchLiveSession, EventsAfterAnIdAndAResetWhenTooFarBehindOrAhead) {
    LiveSession session;
    // Event ids start at 1, so three adds give ids 1 to 3 and asking after 1 returns 2 and 3.
    for (int i = 0; i < 3; ++i) session.add(match("m" + std::to_string(i), "", {}));
    EventBatch batch = session.eventsAfter(1, 0ms);
    ASSERT_EQ(batch.events.size(), 2U);
    EXPECT_EQ(batch.events[0].id, 2U);
    EXPECT_EQ(batch.events[1].id, 3U);
    EXPECT_FALSE(batch.reset);
    EXPECT_EQ(batch.last, 3U);
    EXPECT_NE(batch.events[0].data.find("\"file\":\"m1\""), std::string::npos) << batch.events[0].data;

    // 50 lies ahead of the last id, 3.
    EXPECT_TRUE(session.eventsAfter(50, 0ms).reset) << "an id from an earlier run";
    // This brings the last id to kMaxKeptEvents + 3, while only kMaxKeptEvents are kept, so the
    // oldest kept id is 4 and a client at 2 has missed 3.
    for (std::size_t i = 0; i < kMaxKeptEvents; ++i) session.add(match("n", "", {}));
    batch = session.eventsAfter(2, 0ms);
    EXPECT_TRUE(batch.reset) << "event 3 is no longer kept";
    EXPECT_EQ(batch.events.size(), kMaxKeptEvents);
    EXPECT_FALSE(session.eventsAfter(kMaxKeptEvents + 3, 0ms).reset);
}

TEST(WatchLiveSession, StopWakesAWaitingClient) {
    LiveSession session;
    EventBatch batch;
    // The client would block for up to 60 s. The 50 ms sleep gives it time to start waiting, so
    // stop must wake a waiting call rather than one not yet begun.
    std::thread client([&] { batch = session.eventsAfter(0, 60s); });
    std::this_thread::sleep_for(50ms);
    session.stop();
    client.join();
    EXPECT_TRUE(batch.stopped);
}

}  // namespace
}  // namespace korvel::test
