// The host's configuration file: values survive a save and load, odd lines are skipped, not fatal.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/core/config_file.h"
#include "host/core/setting_store.h"
#include "tests/support/scratch_folder.h"

namespace {

using korvel::core::loadConfig;
using korvel::core::saveConfig;
using korvel::core::SettingStore;

// Fixture giving each test its own scratch folder named "config" and a helper that returns a
// file's whole contents as one string, used to compare saved files exactly.
class ConfigFile : public ::testing::Test {
protected:
    std::string readAll(const std::filesystem::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Tests that write files with a plain ofstream create this folder first, because ofstream
    // makes no directories; only saveConfig is shown creating missing parents.
    korvel::test::ScratchFolder folder{"config"};
};

// Round trip between two separate stores, so nothing can pass through shared memory, only through
// the file.
TEST_F(ConfigFile, ValuesSurviveSaveAndLoadIncludingQuotesAndUnregisteredNames) {
    SettingStore saved;
    // The default text "173" is replaced by setInt, so the file must hold "90" and the load must
    // bring back 90, not the default.
    auto& opacity = saved.registerSetting("kr_bgOpacity", "173", "set background opacity", {});
    saved.setInt(opacity, 90);
    saved.registerSetting("kr_bgX", "87.0", "X Position %", {});
    // supply holds a value under a name nobody registered; the text has quotes and a backslash, so
    // the save has to escape them and the load has to undo that exactly.
    saved.supply("other_plugin", "say \"hi\" \\ there");
    // The "nested" folder does not exist yet, so this save also has to create its parent
    // directory.
    const auto path = folder / "nested" / "settings.cfg";
    ASSERT_TRUE(saveConfig(path, saved));

    SettingStore loaded;
    const auto result = loadConfig(path, loaded);
    ASSERT_TRUE(result);
    // Three applied lines: the two registered settings and the supplied, unregistered one.
    EXPECT_EQ(result.value().applied, 3);
    EXPECT_TRUE(result.value().warnings.empty());
    // Supplied before registration, the saved value wins over the default.
    EXPECT_EQ(loaded.registerSetting("kr_bgOpacity", "173", "", {}).intValue, 90);
    // The default and the saved text are both "87.0", so this checks only that the float reading
    // of the loaded text comes back.
    EXPECT_EQ(loaded.registerSetting("kr_bgX", "87.0", "", {}).floatValue, 87.0F);
    // findAny also sees held values that were never registered, which find does not.
    ASSERT_NE(loaded.findAny("other_plugin"), nullptr);
    EXPECT_EQ(loaded.findAny("other_plugin")->text, "say \"hi\" \\ there");
}

TEST_F(ConfigFile, MissingFileIsEmptyAndBadLinesAreWarnings) {
    SettingStore store;
    // A missing file is a success with nothing applied, not an error.
    const auto missing = loadConfig(folder / "none.cfg", store);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing.value().applied, 0);

    const auto path = folder / "settings.cfg";
    // Of these seven lines, the comment and the blank line are skipped silently, the third, fourth
    // and fifth each give one warning, and the other two apply; the last ends in CRLF, so the
    // carriage return must not reach the "12.5" parse.
    std::ofstream(path) << "# comment\n"
                           "kr_bgWidth \"120\"\n"
                           "no_quotes 5\n"
                           "unterminated \"5\n"
                           "trailing \"1\" junk\n"
                           "\n"
                           "kr_bgY \"12.5\"\r\n";
    const auto result = loadConfig(path, store);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().applied, 2);
    ASSERT_EQ(result.value().warnings.size(), 3U);
    // Warnings carry the file name and the one-based line, so the first one, for "no_quotes 5",
    // reads settings.cfg:3.
    EXPECT_NE(result.value().warnings[0].find("settings.cfg:3"), std::string::npos) << result.value().warnings[0];
    // Nothing is registered in this store, yet both values are held and readable through findAny.
    EXPECT_EQ(store.findAny("kr_bgWidth")->intValue, 120);
    EXPECT_EQ(store.findAny("kr_bgY")->floatValue, 12.5F);
}

TEST_F(ConfigFile, SaveKeepsCommentsAndUnknownLinesInPlace) {
    SettingStore store;
    const auto path = folder / "settings.cfg";
    std::filesystem::create_directories(folder.path());
    std::ofstream(path) << "# my settings\n"
                           "kr_bgWidth \"120\"\n"
                           "\n"
                           "# wider for the stream\n"
                           "not a value line\n"
                           "kr_bgY \"12.5\"\n";
    ASSERT_TRUE(loadConfig(path, store));
    // Registering keeps the held "120" over the default "300", then setInt makes it 200; the save
    // must rewrite that one line where it stands.
    store.setInt(store.registerSetting("kr_bgWidth", "300", "", {}), 200);
    // A name not in the file is appended after the last existing line, with its default text.
    store.registerSetting("kr_alwaysOn", "0", "", {});
    ASSERT_TRUE(saveConfig(path, store));
    // Comments, the blank line and the line that is not a value come back byte for byte, and
    // kr_bgY, loaded but never registered, is written back unchanged.
    EXPECT_EQ(readAll(path),
              "# my settings\n"
              "kr_bgWidth \"200\"\n"
              "\n"
              "# wider for the stream\n"
              "not a value line\n"
              "kr_bgY \"12.5\"\n"
              "kr_alwaysOn \"0\"\n");
    // Exactly one entry in the folder: the save leaves no intermediate file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1)
        << "no temporary left beside it";
}

#if !defined(_WIN32)  // links, modes, FIFOs and device nodes as POSIX has them
TEST_F(ConfigFile, WhatIsAtThePathIsRespected) {
    std::filesystem::create_directories(folder.path());
    SettingStore store;
    store.registerSetting("kr_enableBool", "1", "", {});

    // A symbolic link stays a link; the file it leads to gets the values.
    std::ofstream(folder / "real.cfg") << "# kept\n";
    // The link's target is relative and resolves against the link's own folder.
    std::filesystem::create_symlink("real.cfg", folder / "link.cfg");
    ASSERT_TRUE(saveConfig(folder / "link.cfg", store));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.cfg"));
    // The "# kept" line survives and the value is appended, so the save went through the link to
    // real.cfg rather than putting a regular file where the link was.
    EXPECT_EQ(readAll(folder / "real.cfg"), "# kept\nkr_enableBool \"1\"\n");

    // The file's mode is kept.
    const auto readOnly = folder / "read-only.cfg";
    std::ofstream(readOnly) << "";
    // The owner may only read; the save is still expected to succeed and to leave the mode exactly
    // as it was.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    ASSERT_TRUE(saveConfig(readOnly, store));
    // Masking keeps only the permission bits before comparing.
    EXPECT_EQ(std::filesystem::status(readOnly).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms::owner_read);

    // A folder or a FIFO at the path is refused, and nothing is left beside it.
    std::filesystem::create_directories(folder / "odd" / "folder.cfg");
    ASSERT_EQ(mkfifo((folder / "odd" / "fifo.cfg").c_str(), 0600), 0);
    for (const char* name : {"folder.cfg", "fifo.cfg"}) {
        SCOPED_TRACE(name);
        const auto path = folder / "odd" / name;
        const auto saved = saveConfig(path, store);
        ASSERT_FALSE(saved);
        // The path appears twice: once in the outer message and once in the cause.
        EXPECT_EQ(saved.error(), "cannot save configuration " + path.string() + ": " + path.string() +
                                     " is there and is not a regular file");
    }
    // Only the folder and the FIFO made here remain in "odd": neither failed save left a file
    // beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "odd"), std::filesystem::directory_iterator()),
              2);
    // Loading from a FIFO is refused too, with its own message naming the file type.
    const auto fromFifo = loadConfig(folder / "odd" / "fifo.cfg", store);
    ASSERT_FALSE(fromFifo);
    EXPECT_EQ(fromFifo.error(), "cannot read configuration: " + (folder / "odd" / "fifo.cfg").string() +
                                    ": is a FIFO, not a regular file");
}

TEST_F(ConfigFile, ADeviceNodeIsNeverReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    std::filesystem::create_directories(folder.path());
    const auto node = folder / "null";
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // the same device as /dev/null
    SettingStore store;
    store.registerSetting("kr_enableBool", "1", "", {});
    // The save fails, and the node is still a character device afterwards rather than replaced by
    // a regular file.
    ASSERT_FALSE(saveConfig(node, store));
    EXPECT_TRUE(std::filesystem::is_character_file(node));
}
#endif

TEST_F(ConfigFile, UnwritablePlaceIsAnError) {
    SettingStore store;
    std::ofstream(folder / "file") << "x";
    // "file" is a regular file, so nothing can be created beneath it; only the word "cannot" in
    // the error is checked.
    const auto result = saveConfig(folder / "file" / "settings.cfg", store);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("cannot"), std::string::npos);
}

}  // namespace
