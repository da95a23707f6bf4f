// Test output_file.cpp: the one way to make an output folder, a planted link refused where asked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/output_file.h"
#include "tests/support/scratch_folder.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

// All cases share one scratch tree and run in order, so a folder made by an earlier case is still
// there for later ones. Each case names its own path, which keeps the cases apart.
TEST(OutputFolder, MadeOnceAndNeverAFileOrAPlantedLink) {
    const test::ScratchFolder scratch("output-folder");
    scratch.write("a-file", "not a folder");
    fs::create_directories(scratch / "elsewhere");
    // The link points at a real folder, so following it would succeed. The check at the end that
    // "elsewhere" is still empty shows that no case created anything through the link.
    fs::create_directory_symlink(scratch / "elsewhere", scratch / "link");
    fs::create_directories(scratch / "there");
    // The file cases use Follow, so their refusal comes from the kind of entry at the name and not
    // from the link rule. Only the two link cases differ by the mode.
    const struct {
        const char* name;
        fs::path folder;
        base::FolderLink link;
        std::string error;  // empty: made or already there
    } cases[] = {
        {"missing parents are made", scratch / "new" / "deeper", base::FolderLink::Refuse, ""},
        {"a folder already there is kept", scratch / "there", base::FolderLink::Refuse, ""},
        {"a file is refused", scratch / "a-file", base::FolderLink::Follow,
         "output folder " + (scratch / "a-file").string() + ": exists and is not a folder"},
        {"a folder under a file cannot be made", scratch / "a-file" / "out", base::FolderLink::Follow,
         "output folder " + (scratch / "a-file" / "out").string() + ": cannot be created: Not a directory"},
        {"a link the user named is followed", scratch / "link", base::FolderLink::Follow, ""},
        {"a link where the tool names a folder is refused", scratch / "link", base::FolderLink::Refuse,
         "output folder " + (scratch / "link").string() + ": is a symbolic link; not followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result converts to true on success. On failure, error() holds the message, which is
        // compared byte for byte.
        const auto made = base::makeOutputFolder(c.folder, c.link);
        if (c.error.empty()) {
            // Streaming error() shows the unexpected message when a case that should succeed
            // fails.
            EXPECT_TRUE(made) << made.error();
            EXPECT_TRUE(fs::is_directory(c.folder));
        } else {
            // ASSERT ends the case here, so error() is never read from a successful result.
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error(), c.error);
        }
    }
    // Neither link case may leave anything inside the link's target, whether the link was followed
    // or refused.
    EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));
}

// An outside file name that holds control and backslash bytes must appear in the message escaped
// exactly once.
TEST(OutputFolder, ErrorShowsAnOutsideNameOnce) {
    const test::ScratchFolder scratch("output-folder-name");
    // The C++ literal "a\\b\x1b" is four bytes: a, a backslash, b and ESC.
    const fs::path file = scratch.write("a\\b\x1b", "not a folder");
    const auto made = base::makeOutputFolder(file, base::FolderLink::Follow);
    ASSERT_FALSE(made);
    // In the expected text the backslash is doubled and ESC is shown as \x1b, which is what one
    // round of escaping gives. The scratch prefix is compared unescaped, so the test relies on
    // that path holding no bytes the escaping would change.
    EXPECT_EQ(made.error(), "output folder " + scratch.string() + "/a\\\\b\\x1b: exists and is not a folder");
}

// The read is binary so comparisons see the exact bytes, with no newline translation.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names in FOLDER: a temporary left behind would show here.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Sorting makes the comparison independent of directory iteration order, which the filesystem
    // does not fix.
    std::sort(names.begin(), names.end());
    return names;
}

// Inode identity separates a file left untouched from one rewritten with the same bytes. Every
// case that is not kept must end up with a different inode.
TEST(OutputFileUnlessSame, OnlyARegularFileWithTheSameBytesIsLeftAsItIs) {
    const test::ScratchFolder scratch("output-unless-same");
    // lstat gives the link's own inode, not its target's. A result of 0 stands for "no file", so
    // the missing case can never count as kept.
    const auto inode = [](const fs::path& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    scratch.write("same", "the page");
    scratch.write("longer", "the page and more");
    // "other" has the same length as the new text with one byte changed, so a check on length
    // alone would keep it. "longer" starts with the new text.
    scratch.write("other", "the pagf");
    scratch.write("elsewhere", "the page");
    // The link's target already holds exactly the new bytes, so only the link rule, not the
    // content match, can refuse the write.
    fs::create_symlink(scratch / "elsewhere", scratch / "link");
    const struct {
        const char* name;
        // The link case is kept because the refused write leaves the link in place with its inode
        // unchanged.
        bool kept;          // the file there is the one that was there
        std::string error;  // empty: written or kept
    } cases[] = {
        {"same", true, ""},
        {"longer", false, ""},
        {"other", false, ""},
        {"missing", false, ""},
        {"link", true,
         "cannot write " + (scratch / "link").string() + ": it is a symbolic link, which is not followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = scratch / c.name;
        // The inode is read before each write. For "missing" it is 0.
        const auto before = inode(path);
        const auto written = base::writeOutputFileUnlessSame(path, "the page");
        if (c.error.empty()) {
            EXPECT_TRUE(written) << written.error();
            // The content is read back whether the call kept the file or replaced it.
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the page");
        } else {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error(), c.error);
        }
        // For example, "same" keeps its inode, giving true, while "longer" gets a new one, giving
        // false.
        EXPECT_EQ(before != 0 && inode(path) == before, c.kept);
    }
    // After the refused write the link is still a symbolic link, not replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(scratch / "link"));
}

TEST(AtomicOutput, TheTargetChangesOnlyWhenTheNewFileIsWhole) {
    const test::ScratchFolder scratch("atomic-output");
    const fs::path target = scratch.write("result.txt", "previous");
    // The target is set to mode 0600 here, and the check after the commit expects the replaced
    // file to keep that mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    {
        // The inner block makes the AtomicOutput's destructor run at the closing brace, before the
        // checks that follow.
        auto output = base::AtomicOutput::open(target);
        ASSERT_TRUE(output) << output.error();
        ASSERT_TRUE(output->write("half of the new"));
        EXPECT_EQ(readText(target), "previous");  // nothing seen before the commit
    }                                             // dropped without a commit: the temporary goes, the target stays
    EXPECT_EQ(readText(target), "previous");
    // Only the target remains, so dropping the output also removed its temporary.
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"result.txt"});

    auto output = base::AtomicOutput::open(target);
    ASSERT_TRUE(output) << output.error();
    // The two writes land in order, giving "new result".
    ASSERT_TRUE(output->write("new "));
    ASSERT_TRUE(output->write("result"));
    ASSERT_TRUE(output->commit());
    EXPECT_EQ(readText(target), "new result");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // After the commit the temporary has taken the target's place, leaving no extra name in the
    // folder.
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"result.txt"});
}

#if !defined(_WIN32)
// A new file gets what any program's new file gets: 0666 less the umask (the temporary's own 0600 is not kept).
TEST(AtomicOutput, ANewFilesModeFollowsTheUmask) {
    const test::ScratchFolder scratch("atomic-output");
    const struct {
        mode_t umask;
        fs::perms mode;
    } cases[] = {
        {022, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {027, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
        {002, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                  fs::perms::others_read},
    };
    // umask returns the previous mask, which is kept so it can be set back after the loop.
    const mode_t before = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        // The name uses the mask's decimal value, so 022 gives "new-18.txt". Each case writes a
        // fresh name, so no target exists and the new-file mode applies.
        const fs::path target = scratch / ("new-" + std::to_string(c.umask) + ".txt");
        auto output = base::AtomicOutput::open(target);
        ASSERT_TRUE(output) << output.error();
        ASSERT_TRUE(output->write("x"));
        ASSERT_TRUE(output->commit());
        // For example, 0666 with mask 027 gives 0640: owner read and write, group read.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, c.mode);
    }
    ::umask(before);
}
#endif

// The final listing shows that no refused open left a temporary behind.
TEST(AtomicOutput, WhatIsNotARegularFileAtTheNameIsRefusedBeforeAnythingIsMade) {
    const test::ScratchFolder scratch("atomic-output-kinds");
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    fs::create_directories(scratch / "folder");
    // The link's target "elsewhere" does not exist, and the link is still refused as a link.
    fs::create_symlink("elsewhere", scratch / "link");
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"fifo", "it is a FIFO, not a regular file"},
        {"folder", "it is a folder, not a regular file"},
        {"link", "it is a symbolic link, which is not followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto output = base::AtomicOutput::open(scratch / c.name);
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error(), "cannot write " + (scratch / c.name).string() + ": " + c.reason);
    }
    // The extra parentheses keep the braced list as a single macro argument.
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"fifo", "folder", "link"}));
}

}  // namespace
}  // namespace korvel::test
