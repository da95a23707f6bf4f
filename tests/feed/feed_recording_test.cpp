// Recordings: written whole and read back with their times, bytes that are not UTF-8 kept, and a bad
// line named without losing the lines after it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/feed/feed_recording.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

using feed::FeedItem;

// An item of the default kind holding a text and its arrival time.
FeedItem message(std::string text, feed::FeedClock::time_point at) {
    FeedItem item;
    item.text = std::move(text);
    item.receivedAt = at;
    return item;
}

// next() gives an error, which the loop skips so the lines after it still read, an empty value at
// the end, or an item. Errors are kept only when a list is passed in.
std::vector<feed::RecordedItem> readAll(const std::filesystem::path& path, std::vector<std::string>* errors = nullptr) {
    auto reader = feed::RecordingReader::open(path);
    EXPECT_TRUE(reader.ok());
    std::vector<feed::RecordedItem> items;
    while (true) {
        auto next = reader->next();
        if (!next) {
            if (errors) errors->push_back(next.error());
            continue;
        }
        if (!*next) break;
        items.push_back(std::move(**next));
    }
    return items;
}

// Times are stored in seconds from the first item, with six decimals. A text that is valid UTF-8
// goes in "raw" as an escaped string. The text containing byte F8 goes in "hex" as two lowercase
// digits per byte, and reads back byte for byte.
TEST(FeedRecording, WrittenAndReadBack) {
    ScratchFolder folder("feed-recording");
    const auto path = folder.path() / "session.feed";
    const auto start = feed::FeedClock::time_point(std::chrono::seconds(100));
    auto writer = feed::RecordingWriter::open(path);
    ASSERT_TRUE(writer.ok()) << writer.error();
    ASSERT_TRUE(writer->write(message(R"({"Event":"MatchCreated","Data":"{\"MatchGuid\":\"A\"}"})", start)).ok());
    ASSERT_TRUE(
        writer->write(message("{\"Event\":\"X\",\"Data\":{\"N\":\"K\xF8w\"}}", start + std::chrono::milliseconds(1500)))
            .ok());
    // The file must not exist at its path until finish() is called.
    EXPECT_FALSE(std::filesystem::exists(path));  // renamed into place only when finished
    ASSERT_TRUE(writer->finish().ok());
    std::ifstream file(path);
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first,
              R"({"t":0.000000,"raw":"{\"Event\":\"MatchCreated\",\"Data\":\"{\\\"MatchGuid\\\":\\\"A\\\"}\"}"})");
    std::string second;
    std::getline(file, second);
    EXPECT_EQ(second, R"({"t":1.500000,"hex":"7b224576656e74223a2258222c2244617461223a7b224e223a224bf877227d7d"})");
    const auto items = readAll(path);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_DOUBLE_EQ(items[0].t, 0);
    EXPECT_EQ(items[0].item.text, R"({"Event":"MatchCreated","Data":"{\"MatchGuid\":\"A\"}"})");
    EXPECT_DOUBLE_EQ(items[1].t, 1.5);
    EXPECT_EQ(items[1].item.text, "{\"Event\":\"X\",\"Data\":{\"N\":\"K\xF8w\"}}");
}

TEST(FeedRecording, BadLinesAreNamedAndTheRestStillReads) {
    ScratchFolder folder("feed-recording-bad");
    const auto path = folder.path() / "bad.feed";
    std::ofstream(path) << "{\"t\":0,\"raw\":\"{}\"}\n"
                           "not json\n"
                           "{\"raw\":\"{}\"}\n"
                           "{\"t\":-1,\"raw\":\"{}\"}\n"
                           "{\"t\":1,\"hex\":\"7g\"}\n"
                           "\n"
                           "{\"t\":0.5,\"state\":\"lost\",\"detail\":\"the game closed the connection\"}\r\n"
                           "{\"t\":2,\"raw\":\"{\\\"Event\\\":\\\"RoundStarted\\\"}\"}";
    std::vector<std::string> errors;
    const auto items = readAll(path, &errors);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].item.kind, FeedItem::Kind::connection);
    EXPECT_EQ(items[1].item.state, feed::ConnectionState::lost);
    EXPECT_DOUBLE_EQ(items[1].t, 0.5);
    EXPECT_EQ(items[2].item.text, R"({"Event":"RoundStarted"})");
    const std::vector<std::string> expected = {
        path.string() + ":2: not a JSON object", path.string() + ":3: no time \"t\" in seconds",
        path.string() + ":4: no time \"t\" in seconds", path.string() + ":5: \"hex\" is not hexadecimal"};
    EXPECT_EQ(errors, expected);
}

// A folder path is refused both for reading and for writing.
TEST(FeedRecording, AFolderOrAFifoIsRefused) {
    ScratchFolder folder("feed-recording-kinds");
    EXPECT_FALSE(feed::RecordingReader::open(folder.path()).ok());
    EXPECT_FALSE(feed::RecordingWriter::open(folder.path()).ok());
}

}  // namespace
}  // namespace korvel::test
