// The host's configuration file: values survive a save and load, odd lines are skipped, not fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/config_file.h"
#include "host/core/setting_store.h"
#include "tests/support/scratch_folder.h"

namespace {

using korvel::host::loadConfig;
using korvel::host::saveConfig;
using korvel::host::SettingStore;

class ConfigFile : public ::testing::Test {
protected:
    std::string readAll(const std::filesystem::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    korvel::test::ScratchFolder folder{"config"};
};

// The saved file lands in a folder that does not exist yet, and a quoted, backslashed text
// supplied for a name no setting registers must come back unchanged.
TEST_F(ConfigFile, ValuesSurviveSaveAndLoadIncludingQuotesAndUnregisteredNames) {
    SettingStore saved;
    auto& opacity = saved.registerSetting("kr_bgOpacity", "173", "set background opacity", {});
    saved.setInt(opacity, 90);
    saved.registerSetting("kr_bgX", "87.0", "X Position %", {});
    // supply gives a value to a name with no registration; it is still written out by saveConfig.
    saved.supply("other_plugin", "say \"hi\" \\ there");
    const auto path = folder / "nested" / "settings.cfg";
    ASSERT_TRUE(saveConfig(path, saved));

    SettingStore loaded;
    const auto result = loadConfig(path, loaded);
    ASSERT_TRUE(result);
    // Three values apply: the two registered settings and the one only supplied.
    EXPECT_EQ(result.value().applied, 3);
    EXPECT_TRUE(result.value().warnings.empty());
    // Supplied before registration, the saved value wins over the default.
    EXPECT_EQ(loaded.registerSetting("kr_bgOpacity", "173", "", {}).intValue, 90);
    EXPECT_EQ(loaded.registerSetting("kr_bgX", "87.0", "", {}).floatValue, 87.0F);
    ASSERT_NE(loaded.findAny("other_plugin"), nullptr);
    EXPECT_EQ(loaded.findAny("other_plugin")->text, "say \"hi\" \\ there");
}

// A missing file is not an error: loading succeeds with nothing applied.
TEST_F(ConfigFile, MissingFileIsEmptyAndBadLinesAreWarnings) {
    SettingStore store;
    const auto missing = loadConfig(folder / "none.cfg", store);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing.value().applied, 0);

    const auto path = folder / "settings.cfg";
    // Of these seven lines the comment and the blank one are skipped silently, the three malformed
    // ones (no quotes, unterminated, text after the closing quote) each warn, and two apply; the
    // last ends in CRLF, so its carriage return must not spoil the value.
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
    EXPECT_NE(result.value().warnings[0].find("settings.cfg:3"), std::string::npos) << result.value().warnings[0];
    // Values loaded for names never registered are reached through findAny and read as numbers.
    EXPECT_EQ(store.findAny("kr_bgWidth")->intValue, 120);
    EXPECT_EQ(store.findAny("kr_bgY")->floatValue, 12.5F);
}

TEST_F(ConfigFile, SaveReplacesTheWholeFile) {
    SettingStore store;
    store.registerSetting("kr_enableBool", "1", "", {});
    const auto path = folder / "settings.cfg";
    std::ofstream(path) << "stale \"value\"\nmore \"stale\"\n";
    ASSERT_TRUE(saveConfig(path, store));
    const std::string text = readAll(path);
    EXPECT_EQ(text.find("stale"), std::string::npos);
    EXPECT_NE(text.find("kr_enableBool \"1\"\n"), std::string::npos);
    // Nothing of the old content survives, and no settings.cfg.tmp is left beside the result.
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.cfg.tmp"));
}

TEST_F(ConfigFile, UnwritablePlaceIsAnError) {
    SettingStore store;
    std::ofstream(folder / "file") << "x";
    // The target folder is a regular file, so the save cannot create it and must fail with an
    // error containing "cannot".
    const auto result = saveConfig(folder / "file" / "settings.cfg", store);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("cannot"), std::string::npos);
}

}  // namespace
