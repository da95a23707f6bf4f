// The watch room's small rules, each on its own: the Host check and the refusals, file settling, the
// overlay's drawing as its pages get it, the drawn row, and content keys.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "host/watch/content_key.h"
#include "host/watch/file_settling.h"
#include "host/watch/live_session.h"
#include "host/watch/overlay_board.h"
#include "host/watch/request_guard.h"
#include "host/watch/whole_match.h"
#include "tests/support/replay_writer.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using namespace korvel::watch;

using namespace std::chrono_literals;

// isLoopbackHost accepts any 127.x.x.x, "localhost" in any case, and [::1], each with an optional
// numeric port. isAddressHost accepts any literal IPv4 or bracketed IPv6 address, loopback or not.
// Extra labels, trailing dots, short or out-of-range addresses, empty or non-numeric ports, and an
// empty value fail both.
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

// In each RequestFacts here, the method comes first, then the Host values, a header count and
// whether a body came. The statuses are 403 for the Host, 431 for 65 headers, 413 for a body and
// 405 for a method other than GET or HEAD.
TEST(WatchRequestGuard, RefusesForeignHostsBodiesCrowdsAndOtherMethods) {
    struct Case {
        const char* name;
        RequestFacts request;
        bool anywhere;
        int status;  // 0: allowed
    };
    // Listening anywhere lets a literal address through but never a foreign name; without it, only
    // loopback hosts pass.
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
        // refuseRequest returns an empty optional when the request is allowed; it is mapped to 0
        // to compare with the table.
        EXPECT_EQ(refusal ? refusal->status : 0, c.status);
    }
}

// With 100ms to settle and 1s to give up: seen at t0, the file changes at 120ms, so it becomes due
// only at 220ms. A failure before 1s leaves it due for retries. At 1200ms failed() reports it
// once, and afterwards it is never due again.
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

    // The trailing true marks a listing made at start, so b.replay is due at once, with no
    // settling wait; a.replay was given up earlier and stays quiet.
    settling.listed({{"a.replay", {20, 2, 7}}, {"b.replay", {5, 3, 8}}}, t0 + 2s, true);
    EXPECT_EQ(settling.due(t0 + 2s), std::vector<std::filesystem::path>{"b.replay"}) << "found at start: due at once";
    settling.taken("b.replay");
    EXPECT_EQ(settling.due(t0 + 3s), none) << "taken";
    // This listing lacks a.replay, so it is dropped and only b.replay is tracked. b.replay changed
    // after it was taken, so it goes back to settling and is due 100ms later.
    settling.listed({{"b.replay", {6, 4, 8}}}, t0 + 4s);
    EXPECT_EQ(settling.tracked(), 1U) << "files gone are forgotten";
    EXPECT_EQ(settling.due(t0 + 4s + 100ms), std::vector<std::filesystem::path>{"b.replay"})
        << "changed after it was taken: tried again";
}

// Builds a text call scaled 1.5 in both directions at the given frame.
canvas::DrawCall textCall(std::string text, std::int64_t frame = 0) {
    canvas::DrawCall call;
    call.kind = canvas::DrawCall::Kind::Text;
    call.text = std::move(text);
    call.xScale = call.yScale = 1.5F;
    call.frame = frame;
    return call;
}

// A Frame marker with the given index, followed by one text row; only the index changes between
// live frames that draw the same row.
std::vector<canvas::DrawCall> frameOf(std::int64_t index, std::string row) {
    canvas::DrawCall frame;
    frame.kind = canvas::DrawCall::Kind::Frame;
    frame.frame = index;
    return {frame, textCall(std::move(row))};
}

// The change count rises only when the shown drawing differs. While a live match is open, saved
// matches are kept but not shown. Closing live shows the latest saved end (Cy), and a new live
// match drawing nothing still counts as a change because the calls become empty.
TEST(WatchOverlayBoard, LiveWhileOpenElseTheSavedEndAndAChangeOnlyWhenTheDrawingDiffers) {
    OverlayBoard board({1280, 720});
    EXPECT_EQ(board.current().change, 0U);
    EXPECT_EQ(board.current().json, R"({"change":0,"source":"none","canvas":[1280,720],"calls":[]})");
    struct Step {
        const char* name;
        int what;  // 0 saved, 1 live, 2 live closed
        std::vector<canvas::DrawCall> calls;
        std::uint64_t change;
        const char* source;
        const char* row;  // the row the shown drawing has; "" for none
    };
    const Step steps[] = {
        {"a saved match", 0, frameOf(0, "Ava: 1.00"), 1, "saved", "Ava: 1.00"},
        {"the same end again", 0, frameOf(0, "Ava: 1.00"), 1, "saved", "Ava: 1.00"},
        {"a live frame", 1, frameOf(7, "Bo: 2.00"), 2, "live", "Bo: 2.00"},
        {"the next frame draws the same", 1, frameOf(8, "Bo: 2.00"), 2, "live", "Bo: 2.00"},
        {"a count changed", 1, frameOf(9, "Bo: 3.00"), 3, "live", "Bo: 3.00"},
        {"a match saved meanwhile", 0, frameOf(0, "Cy: 4.00"), 3, "live", "Bo: 3.00"},
        {"the live match ends", 2, {}, 4, "saved", "Cy: 4.00"},
        {"closed again", 2, {}, 4, "saved", "Cy: 4.00"},
        {"a new live match draws nothing yet", 1, {}, 5, "live", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.what == 0) board.showSaved(step.calls);
        if (step.what == 1) board.showLive(step.calls);
        if (step.what == 2) board.liveClosed();
        const OverlayDrawing shown = board.current();
        EXPECT_EQ(shown.change, step.change);
        EXPECT_NE(shown.json.find(std::string("\"source\":\"") + step.source + "\""), std::string::npos) << shown.json;
        // An empty row string means the step expects an empty calls list.
        if (*step.row != 0) {
            EXPECT_NE(shown.json.find(std::string("\"text\":\"") + step.row + "\""), std::string::npos) << shown.json;
        } else {
            EXPECT_NE(shown.json.find("\"calls\":[]"), std::string::npos) << shown.json;
        }
    }
}

// after(since, timeout) returns the current drawing once its change count passes `since`, or when
// the timeout ends. A wait with a 1ms timeout comes back with change 0. Another thread's showLive
// or stop() wakes a waiting caller, and stop() sets stopped.
TEST(WatchOverlayBoard, AWaitingStreamWakesOnAChangeAndOnStop) {
    OverlayBoard board({1920, 1080});
    EXPECT_EQ(board.after(0, 1ms).change, 0U) << "nothing new: the same drawing after the wait";
    std::thread drawer([&] { board.showLive(frameOf(1, "Ava: 1.00")); });
    EXPECT_EQ(board.after(0, 10s).change, 1U);
    drawer.join();
    std::thread stopper([&] { board.stop(); });
    EXPECT_TRUE(board.after(1, 10s).stopped);
    stopper.join();
}

// A session's mean takes the place of the rating in the last row the plugin drew for the player; the
// name stays as the plugin cut it.
TEST(WatchOverlayRow, ASessionRowIsTheLastDrawnRowWithTheMeanInPlaceOfItsRating) {
    // The mean of 35 and 50 is 42.5, written "42.50"; the name part of the row, cut by the plugin,
    // is kept as it stands.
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
        // The second row keeps the first row's text before the rating and swaps in "50.00", so
        // "FourteenChar...: 35.01" becomes "FourteenChar...: 50.00".
        second.players[0].row = c.row.substr(0, c.row.size() - c.rating.size()) + "50.00";
        LiveSession session;
        session.fill({first, second});
        // Both records carry the same name, so the session holds one player with two ratings.
        ASSERT_EQ(session.view().players.size(), 1U);
        EXPECT_EQ(meanRow(session.view().players[0]), c.want);
    }
    EXPECT_EQ(ratingText(50), "50.00");
}

// Equal bytes give equal keys and a one-byte change gives a different key. size is the byte count,
// so the empty input has size 0.
TEST(WatchContentKey, SameBytesSameKey) {
    EXPECT_EQ(contentKey("abc"), contentKey("abc"));
    EXPECT_NE(contentKey("abc"), contentKey("abd"));
    // An explicit length is needed to count embedded NULs; a C string would end at the first one.
    EXPECT_NE(contentKey(std::string_view("\0", 1)), contentKey(std::string_view("\0\0", 2)));
    EXPECT_EQ(contentKey("").size, 0U);
}

// Copies the bytes into a std::string so they can be cut, changed and passed to notWholeMatch.
std::string asText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The layout has a 64-byte body. Cutting 10 bytes leaves 54 of 64, and headerEnd cuts right after
// the header. Changing the last body byte from 0x42 to 0x43 breaks the body CRC, while validCrc =
// false breaks the header's.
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
            // The message after EXPECT_FALSE is only evaluated on failure, when `why` holds a
            // value, so dereferencing it there is defined.
            EXPECT_FALSE(why) << *why;
        } else {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.why), std::string::npos) << *why;
        }
    }
}

// Every .replay in examples/replays must pass notWholeMatch, and there must be exactly five of
// them, so adding or removing a sample changes the expected count.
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
