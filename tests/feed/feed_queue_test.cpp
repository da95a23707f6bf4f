// The hand-over queue under a consumer that drains slower than states arrive: bytes held to the bound,
// superseded states dropped and counted, every event kept in order; and how a snapshot is told apart.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/feed/envelope_event.h"
#include "host/feed/feed_queue.h"

namespace korvel::feed {
namespace {

struct EnvelopeCase {
    const char* text;
    bool snapshot;
};

// Only the top level counts. Event must appear exactly once there, spelled unescaped as
// UpdateState. Duplicates, even two UpdateState values, are false, as are nested or quoted Event
// text, escapes, lowercase, a number, trailing bytes, unfinished text, {} and an array.
TEST(EnvelopeEvent, TellsUpdateStateFromTheTopLevelOnly) {
    const EnvelopeCase cases[] = {
        {R"({"Event":"UpdateState","Data":"{\"MatchGuid\":\"G\"}"})", true},
        {R"( { "Data" : "{}" , "Event" : "UpdateState" } )", true},
        {R"({"Other":{"Event":"GoalScored","List":[1,{"a":"}"}]},"Event":"UpdateState"})", true},
        {R"({"Event":"GoalScored","Data":"{\"Event\":\"UpdateState\"}"})", false},
        {R"({"Data":"\"Event\":\"UpdateState\"","Event":"MatchEnded"})", false},
        {R"({"Event":"UpdateState","Event":"MatchEnded"})", false},
        {R"({"Event":"UpdateState","Event":"UpdateState"})", false},
        {R"({"Ev\u0065nt":"UpdateState"})", false},
        {R"({"Event":"Update\u0053tate"})", false},
        {R"({"Event":"updatestate"})", false},
        {R"({"Event":1})", false},
        {R"({"Event":"UpdateState"} x)", false},
        {R"({"Event":"UpdateState")", false},
        {R"({})", false},
        {R"([])", false},
    };
    for (const EnvelopeCase& c : cases) EXPECT_EQ(isUpdateStateEnvelope(c.text), c.snapshot) << c.text;
}

// An item with only its text and snapshot flag set, the two members these tests look at.
FeedItem message(std::string text, bool snapshot) {
    FeedItem item;
    item.snapshot = snapshot;
    item.text = std::move(text);
    return item;
}

// Each state text is over 200 bytes, so the 8192-byte bound holds only a few dozen states. Event
// texts are a few dozen bytes at most.
std::string stateText(std::size_t seq) {
    return "{\"Event\":\"UpdateState\",\"Data\":\"" + std::string(200, 's') + std::to_string(seq) + "\"}";
}
std::string eventText(std::size_t seq) { return "{\"Event\":\"GoalScored\",\"Data\":\"" + std::to_string(seq) + "\"}"; }

// The count a `dropped` note gives for states, its last number before "superseded".
std::size_t droppedStates(const std::string& detail) {
    const std::size_t at = detail.find(" superseded");
    if (at == std::string::npos) return 0;
    std::size_t start = detail.rfind(' ', at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return std::stoul(detail.substr(start, at - start));
}

TEST(FeedQueue, AFastFeedKeepsItsBytesUnderTheBoundAndEveryEventInOrder) {
    FeedQueue queue({.snapshotBytes = 8192, .messageBytes = 1 << 20});
    // seq % 50 == 25 marks the 200 events among the 10000 items, and 9800 are states. Since 9999 %
    // 50 is 49, the last item is a state.
    constexpr std::size_t kItems = 10000;  // every 50th an event, the last a state
    std::vector<FeedItem> drained;
    for (std::size_t seq = 0; seq < kItems; ++seq) {
        const bool event = seq % 50 == 25;
        queue.push(message(event ? eventText(seq) : stateText(seq), !event));
        // The bound must hold after every push, not just at each drain.
        ASSERT_LE(queue.queuedBytes(), 8192u) << "after item " << seq;
        if (seq % 500 == 499) queue.drain(drained);  // the consumer: one drain for 500 arrivals
    }
    queue.drain(drained);
    EXPECT_LE(queue.peakQueuedBytes(), 8192u);

    std::vector<std::string> events;
    std::size_t states = 0;
    std::size_t dropped = 0;
    std::string lastState;
    for (const FeedItem& item : drained) {
        if (item.kind == FeedItem::Kind::dropped) {
            // messageBytes is 1 MiB and is never reached here, so no drop note may mention events.
            EXPECT_EQ(item.detail.find("events"), std::string::npos) << item.detail;
            dropped += droppedStates(item.detail);
        } else if (item.snapshot) {
            ++states;
            lastState = item.text;
        } else {
            events.push_back(item.text);
        }
    }
    std::vector<std::string> sent;
    for (std::size_t seq = 25; seq < kItems; seq += 50) sent.push_back(eventText(seq));
    EXPECT_EQ(events, sent);
    // Every state is either delivered or counted in a drop note. Fewer than all 9800 are
    // delivered, yet the newest one, 9999, is.
    EXPECT_EQ(states + dropped, 9800u);
    EXPECT_LT(states, 9800u);
    EXPECT_EQ(lastState, stateText(9999));
}

// Ten 100-byte events are 1000 bytes against messageBytes 300. The newest three, h, i and j, stay
// and seven go. The drop note comes first, ahead of the connection item, which was pushed first
// but is never dropped. drain returns the five items it added.
TEST(FeedQueue, EventsGoOnlyPastTheLargerBoundAndConnectionChangesNever) {
    FeedQueue queue({.snapshotBytes = 100, .messageBytes = 300});
    FeedItem lost;
    lost.kind = FeedItem::Kind::connection;
    lost.state = ConnectionState::lost;
    queue.push(lost);
    for (char name = 'a'; name < 'a' + 10; ++name) queue.push(message(std::string(100, name), false));
    std::vector<FeedItem> drained;
    EXPECT_EQ(queue.drain(drained), 5u);
    ASSERT_EQ(drained.size(), 5u);
    EXPECT_EQ(drained[0].detail, "7 events dropped: they waited too long to be read");
    EXPECT_EQ(drained[1].kind, FeedItem::Kind::connection);
    EXPECT_EQ(drained[2].text, std::string(100, 'h'));
    EXPECT_EQ(drained[4].text, std::string(100, 'j'));
}

// The newest state is kept even though it alone is 50 bytes against a bound of 10. Only the older
// one is dropped, with a note counting 1.
TEST(FeedQueue, TheNewestStateStaysWhenItAloneIsOverTheBound) {
    FeedQueue queue({.snapshotBytes = 10, .messageBytes = 1000});
    queue.push(message(std::string(50, 'o'), true));
    queue.push(message(std::string(50, 'n'), true));
    std::vector<FeedItem> drained;
    queue.drain(drained);
    ASSERT_EQ(drained.size(), 2u);
    EXPECT_EQ(drained[0].detail, "1 superseded state dropped: they waited too long to be read");
    EXPECT_EQ(drained[1].text, std::string(50, 'n'));
}

}  // namespace
}  // namespace korvel::feed
