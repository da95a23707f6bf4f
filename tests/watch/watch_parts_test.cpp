// The watch room's small rules, each on its own: the Host check and the refusals, file settling, the
// overlay's look from the saved settings and the query, the drawn row, and content keys.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/watch/content_key.h"
#include "host/watch/file_settling.h"
#include "host/watch/live_session.h"
#include "host/watch/overlay_look.h"
#include "host/watch/request_guard.h"
#include "host/watch/whole_match.h"
#include "tests/support/replay_writer.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using namespace korvel::watch;

using namespace std::chrono_literals;

TEST(WatchHostHeader, LoopbackNamesAndAddressesOnly) {
    struct Case {
        const char* host;
        bool loopback;
        bool address;
    };
    const Case cases[] = {
        {"127.0.0.1", true, true},
        {"127.0.0.1:8765", true, true},
        {"127.9.8.7", true, true},
        {"localhost", true, false},
        {"LocalHost:8765", true, false},
        {"[::1]", true, true},
        {"[::1]:8765", true, true},
        {"evil.example", false, false},
        {"evil.example:8765", false, false},
        {"localhost.evil.example", false, false},
        {"127.0.0.1.nip.io", false, false},
        {"127.0.0.1.something", false, false},
        {"127.0.0.1.something:8765", false, false},
        {"127.0.0.1.", false, false},
        {"127.0.0", false, false},
        {"127.0.0.1.2", false, false},
        {"10.0.0.1.example", false, false},
        {"localhost.", false, false},
        {"localhost.localdomain", false, false},
        {"localhostx", false, false},
        {"192.168.1.5:8765", false, true},
        {"[fe80::1]:80", false, true},
        {"127.0.0.1:80x", false, false},
        {"127.0.0.1:", false, false},
        {"256.0.0.1", false, false},
        {"[::1", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(isLoopbackHost(c.host), c.loopback);
        EXPECT_EQ(isAddressHost(c.host), c.address);
    }
}

TEST(WatchRequestGuard, RefusesForeignHostsBodiesCrowdsAndOtherMethods) {
    struct Case {
        const char* name;
        RequestFacts request;
        bool anywhere;
        int status;  // 0: allowed
    };
    const Case cases[] = {
        {"a plain GET", {"GET", {"127.0.0.1:8765"}, 3, false}, false, 0},
        {"HEAD", {"HEAD", {"localhost"}, 3, false}, false, 0},
        {"a foreign name", {"GET", {"evil.example"}, 3, false}, false, 403},
        {"a foreign name, listening anywhere", {"GET", {"evil.example"}, 3, false}, true, 403},
        {"an address, listening anywhere", {"GET", {"192.168.1.5:8765"}, 3, false}, true, 0},
        {"an address, loopback only", {"GET", {"192.168.1.5:8765"}, 3, false}, false, 403},
        {"no Host", {"GET", {}, 3, false}, false, 403},
        {"two Hosts", {"GET", {"localhost", "evil.example"}, 3, false}, false, 403},
        {"65 headers", {"GET", {"localhost"}, 65, false}, false, 431},
        {"a body", {"GET", {"localhost"}, 3, true}, false, 413},
        {"POST", {"POST", {"localhost"}, 3, false}, false, 405},
        {"OPTIONS", {"OPTIONS", {"localhost"}, 3, false}, false, 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = refuseRequest(c.request, c.anywhere);
        EXPECT_EQ(refusal ? refusal->status : 0, c.status);
    }
}

TEST(WatchFileSettling, TriesAFileOnceStillRetriesItAndGivesUpOnce) {
    FileSettling settling(100ms, 1s);
    const WatchClock::time_point t0{};
    const std::vector<std::filesystem::path> none;
    const std::vector<std::filesystem::path> a = {"a.replay"};
    settling.listed({{"a.replay", {10, 1, 7}}}, t0);
    EXPECT_EQ(settling.due(t0), none) << "just seen";
    EXPECT_EQ(settling.due(t0 + 50ms), none) << "not yet still for long enough";
    settling.seen({"a.replay", {20, 2, 7}}, t0 + 120ms);
    EXPECT_EQ(settling.due(t0 + 200ms), none) << "it grew: settling starts again";
    EXPECT_EQ(settling.due(t0 + 220ms), a);
    EXPECT_FALSE(settling.failed("a.replay", t0 + 300ms)) << "may still be being written";
    EXPECT_EQ(settling.due(t0 + 400ms), a) << "retried";
    settling.seen({"a.replay", {20, 2, 7}}, t0 + 500ms);
    EXPECT_EQ(settling.due(t0 + 500ms), a) << "seen again unchanged: still settled";
    EXPECT_TRUE(settling.failed("a.replay", t0 + 1200ms)) << "still and failing past the give-up time";
    EXPECT_FALSE(settling.failed("a.replay", t0 + 1300ms)) << "reported once";
    EXPECT_EQ(settling.due(t0 + 1400ms), none) << "given up";
    EXPECT_FALSE(settling.anyWaiting());

    settling.listed({{"a.replay", {20, 2, 7}}, {"b.replay", {5, 3, 8}}}, t0 + 2s, true);
    EXPECT_EQ(settling.due(t0 + 2s), std::vector<std::filesystem::path>{"b.replay"}) << "found at start: due at once";
    settling.taken("b.replay");
    EXPECT_EQ(settling.due(t0 + 3s), none) << "taken";
    settling.listed({{"b.replay", {6, 4, 8}}}, t0 + 4s);
    EXPECT_EQ(settling.tracked(), 1U) << "files gone are forgotten";
    EXPECT_EQ(settling.due(t0 + 4s + 100ms), std::vector<std::filesystem::path>{"b.replay"})
        << "changed after it was taken: tried again";
}

TEST(WatchOverlayLook, SettingsAsLiveSavesThemAndTheQuery) {
    const OverlayLook defaults = overlayLookFromText("");
    EXPECT_EQ(defaults.opacity, 173);
    EXPECT_EQ(defaults.width, 300);
    EXPECT_EQ(defaults.height, 250);
    const OverlayLook saved = overlayLookFromText("kr_bgOpacity \"300\"\nkr_bgWidth \"320\"\nkr_bgHeight \"-5\"\n");
    EXPECT_EQ(saved.opacity, 44) << "the low byte, as the plugin takes it";
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.height, 0);

    struct Case {
        const char* scale;
        const char* rows;
        double wantScale;
        OverlayRows wantRows;
    };
    const Case cases[] = {
        {"1.5", "session", 1.5, OverlayRows::Session}, {"0.25", "latest", 0.25, OverlayRows::LatestMatch},
        {"9", "all", 1.0, OverlayRows::LatestMatch},   {"1.5x", "", 1.0, OverlayRows::LatestMatch},
        {"nan", "x", 1.0, OverlayRows::LatestMatch},   {"0.1", "session", 1.0, OverlayRows::Session},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " " + c.rows);
        const OverlayLook look = withQuery(OverlayLook{}, std::string_view(c.scale), std::string_view(c.rows));
        EXPECT_EQ(look.scale, c.wantScale);
        EXPECT_EQ(look.rows, c.wantRows);
    }
}

// A session's mean takes the place of the rating in the last row the plugin drew for the player; the
// name stays as the plugin cut it.
TEST(WatchOverlayRow, ASessionRowIsTheLastDrawnRowWithTheMeanInPlaceOfItsRating) {
    const struct {
        std::string name, row, rating;
        std::string want;  // after a second match rated 50.00
    } cases[] = {
        {"Ava", "Ava: 35.01", "35.01", "Ava: 42.50"},
        {"FourteenChars!", "FourteenChar...: 35.01", "35.01", "FourteenChar...: 42.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        report::MatchRecord first;
        first.date = "2024-03-03 20-00-00";
        report::PlayerLine line;
        line.name = c.name;
        line.team = 0;
        line.rated = true;
        line.row = c.row;
        line.rating = c.rating;
        line.ratingValue = 35.0F;
        first.players.push_back(line);
        report::MatchRecord second = first;
        second.date = "2024-03-03 20-10-00";
        second.players[0].ratingValue = 50.0F;
        second.players[0].rating = "50.00";
        second.players[0].row = c.row.substr(0, c.row.size() - c.rating.size()) + "50.00";
        LiveSession session;
        session.fill({first, second});
        ASSERT_EQ(session.view().players.size(), 1U);
        EXPECT_EQ(meanRow(session.view().players[0]), c.want);
    }
    EXPECT_EQ(ratingText(50), "50.00");
}

TEST(WatchContentKey, SameBytesSameKey) {
    EXPECT_EQ(contentKey("abc"), contentKey("abc"));
    EXPECT_NE(contentKey("abc"), contentKey("abd"));
    EXPECT_NE(contentKey(std::string_view("\0", 1)), contentKey(std::string_view("\0\0", 2)));
    EXPECT_EQ(contentKey("").size, 0U);
}

std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(WatchWholeMatch, OnlyAFileWholeWithBothCrcsRightIsAMatch) {
    ReplayLayout layout;
    layout.body = std::vector<std::uint8_t>(64, 0x42);
    const std::string whole = asText(buildReplay(layout));
    std::string badBody = whole;
    badBody.back() = 0x43;
    ReplayLayout badHeaderLayout = layout;
    badHeaderLayout.validCrc = false;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;  // nullptr: whole
    };
    const Case cases[] = {
        {"whole", whole, nullptr},
        {"the body cut", whole.substr(0, whole.size() - 10), "body cut short: 54 of 64 bytes"},
        {"the body not begun", whole.substr(0, headerEnd(buildReplay(layout))), "cut short after the header"},
        {"the header cut", whole.substr(0, 20), "header: "},
        {"a byte of the body changed", badBody, "the body's CRC is wrong"},
        {"a wrong header CRC", asText(buildReplay(badHeaderLayout)), "header crc mismatch"},
        {"bytes after the body", whole + "xy", "2 bytes after the body"},
        {"empty", "", "header: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> why = notWholeMatch(c.bytes);
        if (c.why == nullptr) {
            EXPECT_FALSE(why) << *why;
        } else {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.why), std::string::npos) << *why;
        }
    }
}

TEST(WatchWholeMatch, EverySampleMatchIsWhole) {
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / "examples" / "replays")) {
        if (entry.path().extension() != ".replay") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::optional<std::string> why = notWholeMatch(bytes);
        EXPECT_FALSE(why) << *why;
        ++seen;
    }
    EXPECT_EQ(seen, 5U);
}

}  // namespace
}  // namespace korvel::test
