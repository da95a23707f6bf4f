// Reading from disk: only the header is needed, and a short body is a warning, not an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

namespace fs = std::filesystem;

// Writes each test's bytes into a scratch folder and returns the path of the written file.
class ReplayFileTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) { return dir_.write(name, bytes); }

    korvel::test::ScratchFolder dir_{"replay"};
};

// A whole file must read exactly like the same bytes in memory, with no warnings.
TEST_F(ReplayFileTest, ReadsTheSameAsFromMemory) {
    const std::vector<std::uint8_t> file = test::buildReplay(test::modernMatch());
    const fs::path path = write("match.replay", file);
    const ReplayReadResult fromDisk = readReplayHeaderFile(path);
    const ReplayReadResult fromMemory = test::readBytes(file);
    ASSERT_EQ(fromDisk.status, ReplayStatus::Ok) << fromDisk.error;
    EXPECT_TRUE(fromDisk.warnings.empty()) << test::joined(fromDisk.warnings);
    ASSERT_EQ(fromDisk.stats.players.size(), fromMemory.stats.players.size());
    for (std::size_t i = 0; i < fromDisk.stats.players.size(); ++i) {
        EXPECT_EQ(fromDisk.stats.players[i].name, fromMemory.stats.players[i].name);
        EXPECT_EQ(fromDisk.stats.players[i].onlineId, fromMemory.stats.players[i].onlineId);
    }
    EXPECT_EQ(fromDisk.header.contentSize, fromMemory.header.contentSize);
}

TEST_F(ReplayFileTest, ShortOrLongBodiesAreWarnings) {
    test::ReplayLayout layout = test::modernMatch();
    // Filling the body with 4096 bytes makes the content size 4096, which the cut cases' warnings
    // quote.
    layout.body.assign(4096, 0x5A);
    const std::vector<std::uint8_t> whole = test::buildReplay(layout);
    // The offset where the content size and crc fields start.
    const std::size_t headerEnd = test::headerEnd(whole);

    std::vector<std::uint8_t> longer = whole;
    longer.insert(longer.end(), {1, 2, 3});
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string warning;
    } cases[] = {
        {"cut in the body",
         {whole.begin(), whole.end() - 1000},
         "body cut short: content size 4096 says the file ends"},
        {"cut after the header",
         {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(headerEnd)},
         "before the content size and crc expected at offset " + std::to_string(headerEnd) + "; the body is missing"},
        {"cut in the content fields",
         {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(headerEnd + 5)},
         "the body is missing"},
        {"bytes after the body", longer, "3 bytes after the body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same name, so each one replaces the file of the case before it.
        const ReplayReadResult result = readReplayHeaderFile(write("cut.replay", c.bytes));
        ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
        // Every cut still leaves the whole header, so all 5 players are read and the fault shows
        // only as one warning.
        EXPECT_EQ(result.stats.players.size(), 5u);
        ASSERT_EQ(result.warnings.size(), 1u) << test::joined(result.warnings);
        EXPECT_NE(result.warnings[0].find(c.warning), std::string::npos) << result.warnings[0];
    }
}

TEST_F(ReplayFileTest, ErrorsNameThePath) {
    const fs::path missing = dir_ / "missing.replay";
    const ReplayReadResult absent = readReplayHeaderFile(missing);
    ASSERT_EQ(absent.status, ReplayStatus::Error);
    // Errors begin with the path as shownPath renders it.
    EXPECT_EQ(absent.error, korvel::test::shownPath(missing) + ": no such file or folder");

    const ReplayReadResult folder = readReplayHeaderFile(dir_.path());
    ASSERT_EQ(folder.status, ReplayStatus::Error);
    EXPECT_EQ(folder.error, korvel::test::shownPath(dir_.path()) + ": is a folder, not a regular file");

    // A header size of 16, a zero field, then only 2 of the 16 header bytes, read from offset 8.
    const fs::path cut = write("cut.replay", {0x10, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    const ReplayReadResult truncated = readReplayHeaderFile(cut);
    ASSERT_EQ(truncated.status, ReplayStatus::Error);
    EXPECT_EQ(truncated.error,
              korvel::test::shownPath(cut) + ": not a saved match (header data: need 16 bytes at offset 8, have 2)");
}

TEST_F(ReplayFileTest, ReadsOnlyTheHeaderOfALargeFile) {
    test::ReplayLayout layout = test::modernMatch();
    layout.body.clear();
    const fs::path path = write("large.replay", test::buildReplay(layout));
    const std::uintmax_t headerAndFields = fs::file_size(path);
    // The file grows to 1 GiB, but only the header and its fields hold written bytes.
    fs::resize_file(path, std::uintmax_t{1} << 30);  // a sparse gigabyte after the header

    test::AllocationProbe probe;
    const ReplayReadResult result = readReplayHeaderFile(path);
    ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
    EXPECT_EQ(result.stats.players.size(), 5u);
    // The largest allocation staying within the header and its fields plus 64 bytes shows that the
    // body is never loaded.
    EXPECT_LE(probe.largest(), headerAndFields + 64);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(
        result.warnings[0].find(std::to_string((std::uintmax_t{1} << 30) - headerAndFields) + " bytes after the body"),
        std::string::npos)
        << result.warnings[0];
}

TEST_F(ReplayFileTest, NeverAllocatesMoreThanAHeaderMayHold) {
    // A 12-byte file claiming a 4 GB header, and a sparse 4 GiB file whose 1 GiB header is all there.
    const fs::path claims = write("claims.replay", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 2, 3, 4});
    // Read little-endian, the first four bytes give a header size of 1073741824.
    const fs::path sparse = write("sparse.replay", {0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0});
    // Growing the file to 4 GiB makes the claimed 1 GiB header really present, so the limit alone
    // has to refuse it.
    fs::resize_file(sparse, std::uintmax_t{1} << 32);
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {claims, korvel::test::shownPath(claims) +
                     ": not a saved match (header size 4294967295 at offset 0 is more than the limit of 1048576 "
                     "bytes)"},
        {sparse, korvel::test::shownPath(sparse) +
                     ": not a saved match (header size 1073741824 at offset 0 is more than the limit of 1048576 "
                     "bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        test::AllocationProbe probe;
        const ReplayReadResult result = readReplayHeaderFile(c.path);
        EXPECT_FALSE(result.readable());
        EXPECT_EQ(result.error, c.message);
        // Staying under 4096 bytes shows the size is checked before any buffer for the header is
        // made.
        EXPECT_LT(probe.largest(), 4096u);
    }
}

}  // namespace
}  // namespace korvel::test
