// The hand-written recordings of the feed's other paths played into the plugin: the game events the
// host fires for each, whether the online game is on, and the rows the overlay draws at the end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/core/host_state.h"
#include "host/feed/feed_recording.h"
#include "host/feed_run/client_source.h"
#include "host/feed_run/drawn_rows.h"
#include "host/feed_run/live_feed_driver.h"
#include "host/session/plugin_session.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

struct Played {
    std::vector<std::string_view> fired;
    bool everOnline = false;
    bool onlineAtEnd = false;
    std::vector<std::string> rowsAtEnd;  // drawn after the last message, before the match closes
};

// Every item of the recording in order, with the default settings except the overlay always on, so
// that the last frame shows what the online game holds.
Played play(const std::string& name) {
    Played played;
    auto reader = feed::RecordingReader::open(std::filesystem::path(KORVEL_FEED_RECORDINGS) / name);
    EXPECT_TRUE(reader) << (reader ? "" : reader.error());
    if (!reader) return played;
    core::HostState host;
    host.settings().supply("kr_alwaysOn", "1");
    auto session = session::PluginSession::start(host, pluginModulePath());
    EXPECT_TRUE(session) << (session ? "" : session.error());
    if (!session) return played;
    feed_run::LiveFeedDriver driver(host, **session);
    feed::FeedDecoder decoder;
    const auto draw = [&] {
        canvas::RecordingCanvas canvas(Vector2{1920, 1080});
        canvas.beginFrame(0);
        (*session)->drawFrame(canvas);
        return feed_run::drawnRows(canvas.calls());
    };
    while (true) {
        auto next = reader->next();
        EXPECT_TRUE(next) << (next ? "" : next.error());
        if (!next || !*next) break;
        const feed_run::FeedItem item = feed_run::decodedItem((*next)->item, {}, decoder);
        EXPECT_FALSE(std::holds_alternative<feed_run::FeedNote>(item)) << name;
        const auto* message = std::get_if<feed::FeedMessage>(&item);
        if (message != nullptr && message->kind == feed::FeedEvent::matchDestroyed) played.rowsAtEnd = draw();
        for (const auto alias : driver.apply(item)) played.fired.push_back(alias);
        played.everOnline = played.everOnline || host.match().online();
    }
    played.onlineAtEnd = host.match().online();
    if (played.onlineAtEnd) played.rowsAtEnd = draw();
    EXPECT_TRUE((*session)->stop());
    return played;
}

struct Expected {
    std::string recording;
    std::vector<std::string_view> fired;
    bool everOnline;
    bool onlineAtEnd;
    std::size_t rowsAtEnd;
};

class LiveRecordings : public ::testing::TestWithParam<Expected> {};

TEST_P(LiveRecordings, FireTheirEventsAndSwitchTheOnlineGame) {
    const Expected& expected = GetParam();
    const Played played = play(expected.recording);
    EXPECT_EQ(played.fired, expected.fired);
    EXPECT_EQ(played.everOnline, expected.everOnline);
    EXPECT_EQ(played.onlineAtEnd, expected.onlineAtEnd);
    EXPECT_EQ(played.rowsAtEnd.size(), expected.rowsAtEnd) << ::testing::PrintToString(played.rowsAtEnd);
}

void PrintTo(const Expected& expected, std::ostream* out) { *out << expected.recording; }

// From the recordings as written: which messages they hold, the teams of the players in their last
// states, whether a match id is set.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveRecordings,
    ::testing::Values(
        // Tied at 0:00, overtime, the deciding goal: one game start, one match end, the exit.
        Expected{"overtime.feed", {"game-started", "match-ended", "loading-screen"}, true, false, 2},
        // Connected late (counts already up); the winner's side ends early; Marlin left before the end.
        Expected{"forfeit.feed", {"game-started", "match-ended", "loading-screen"}, true, false, 2},
        // Connected late; Marlin leaves, a bot takes the place, then another player the bot's.
        Expected{"bot-replaces-leaver.feed", {"game-started"}, true, true, 2},
        // MatchCreated but no MatchInitialized: the first state shows Marlin's goals, so play is on.
        Expected{"join-in-progress.feed", {"game-started"}, true, true, 2},
        // No match id: the game starts and ends, but no online game ever.
        Expected{"free-play.feed", {"game-started", "loading-screen"}, false, false, 0},
        // The lobby is online, nobody is placed on a team, no kick-off: only the exit fires.
        Expected{"lobby-never-starts.feed", {"loading-screen"}, true, false, 0}),
    [](const auto& info) {
        std::string name = info.param.recording.substr(0, info.param.recording.find('.'));
        for (char& c : name) c = c == '-' ? '_' : c;
        return name;
    });

}  // namespace
}  // namespace korvel::test
