// Test file_bytes.cpp and InputFile's positioned reads: whole files read once, a file changed by a writer
// while open is told, the size limit kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/base/file_bytes.h"
#include "host/base/input_file.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

std::string text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(FileBytes, AWholeFileIsReadAsItIsAndTheLimitKept) {
    const ScratchFolder scratch("file-bytes");
    const fs::path file = scratch.write("match.replay", std::string("abc\0def", 7));
    const fs::path empty = scratch.write("empty.replay", "");
    auto bytes = base::readWholeFileBytes(file, 7, "saved match");
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(text(bytes->bytes()), std::string("abc\0def", 7));
    auto none = base::readWholeFileBytes(empty, 7, "saved match");
    ASSERT_TRUE(none) << none.error();
    EXPECT_EQ(none->size(), 0U);
    auto large = base::readWholeFileBytes(file, 6, "saved match");
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error(), file.string() + ": is 7 bytes, more than the saved match limit of 6");
    EXPECT_FALSE(base::readWholeFileBytes(scratch / "missing.replay", 7, "saved match"));
    EXPECT_FALSE(base::readWholeFileBytes(scratch.path(), 7, "saved match"));  // a folder
}

#if defined(__linux__)
// A file whose bytes never agree with the size it gives when opened, as one that a writer keeps
// changing while it is read: the kernel's status file of this process is regular and says 0 bytes.
TEST(FileBytes, AFileThatDoesNotHoldWhatItSaidWhenOpenedIsNamedNotMixed) {
    const fs::path changing = "/proc/self/stat";
    ASSERT_TRUE(fs::is_regular_file(changing));
    ASSERT_EQ(fs::file_size(changing), 0U);
    auto bytes = base::readWholeFileBytes(changing, 1 << 20, "saved match");
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), "/proc/self/stat: changed while being read");
}
#endif

TEST(InputFile, ReadsAtAnOffsetFewerOnlyAtTheEnd) {
    const ScratchFolder scratch("input-file-at");
    const fs::path file = scratch.write("f", "0123456789");
    auto open = base::InputFile::open(file);
    ASSERT_TRUE(open) << open.error();
    base::FileBytes room(4);
    const struct {
        std::uint64_t offset;
        std::string expected;
    } cases[] = {{0, "0123"}, {6, "6789"}, {8, "89"}, {10, ""}, {99, ""}};
    for (const auto& c : cases) {
        auto got = (*open)->readAt(c.offset, room.room());
        ASSERT_TRUE(got) << got.error();
        EXPECT_EQ(text(room.room().first(*got)), c.expected) << "at " << c.offset;
    }
}

TEST(InputFile, AWriterBetweenOpeningAndNowIsTold) {
    const ScratchFolder scratch("input-file-changed");
    const fs::path grown = scratch.write("grown", "0123456789");
    const fs::path rewritten = scratch.write("rewritten", "0123456789");
    const fs::path left = scratch.write("left", "0123456789");
    auto a = base::InputFile::open(grown);
    auto b = base::InputFile::open(rewritten);
    auto c = base::InputFile::open(left);
    ASSERT_TRUE(a && b && c);
    std::ofstream(grown, std::ios::app) << "more";
    // The same size, other bytes: only the modification time tells, set apart from the first explicitly.
    std::ofstream(rewritten, std::ios::binary) << "9876543210";
    fs::last_write_time(rewritten, fs::last_write_time(rewritten) + std::chrono::seconds(5));
    EXPECT_FALSE((*a)->unchangedSinceOpened());
    EXPECT_FALSE((*b)->unchangedSinceOpened());
    EXPECT_TRUE((*c)->unchangedSinceOpened());
}

}  // namespace
}  // namespace korvel::test
