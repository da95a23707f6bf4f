// Test output_file.cpp: the one way to make an output folder, a planted link refused where asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/base/output_file.h"
#include "tests/support/scratch_folder.h"

namespace korvel::host {
namespace {

namespace fs = std::filesystem;

TEST(OutputFolder, MadeOnceAndNeverAFileOrAPlantedLink) {
    const test::ScratchFolder scratch("output-folder");
    scratch.write("a-file", "not a folder");
    fs::create_directories(scratch / "elsewhere");
    fs::create_directory_symlink(scratch / "elsewhere", scratch / "link");
    fs::create_directories(scratch / "there");
    const struct {
        const char* name;
        fs::path folder;
        FolderLink link;
        std::string error;  // empty: made or already there
    } cases[] = {
        {"missing parents are made", scratch / "new" / "deeper", FolderLink::Refuse, ""},
        {"a folder already there is kept", scratch / "there", FolderLink::Refuse, ""},
        {"a file is refused", scratch / "a-file", FolderLink::Follow,
         "output folder " + (scratch / "a-file").string() + ": exists and is not a folder"},
        {"a folder under a file cannot be made", scratch / "a-file" / "out", FolderLink::Follow,
         "output folder " + (scratch / "a-file" / "out").string() + ": cannot be created: Not a directory"},
        {"a link the user named is followed", scratch / "link", FolderLink::Follow, ""},
        {"a link where the tool names a folder is refused", scratch / "link", FolderLink::Refuse,
         "output folder " + (scratch / "link").string() + ": is a symbolic link; not followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = makeOutputFolder(c.folder, c.link);
        if (c.error.empty()) {
            EXPECT_TRUE(made) << made.error();
            EXPECT_TRUE(fs::is_directory(c.folder));
        } else {
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error(), c.error);
        }
    }
    EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));
}

TEST(OutputFolder, ErrorShowsAnOutsideNameOnce) {
    const test::ScratchFolder scratch("output-folder-name");
    const fs::path file = scratch.write("a\\b\x1b", "not a folder");
    const auto made = makeOutputFolder(file, FolderLink::Follow);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), "output folder " + scratch.string() + "/a\\\\b\\x1b: exists and is not a folder");
}

}  // namespace
}  // namespace korvel::host
