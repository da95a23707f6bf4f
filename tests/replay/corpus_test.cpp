// The sample corpus (KORVEL_REPLAY_CORPUS): every file's players as expected.tsv lists them, errors as expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "test_support.h"
#include "tests/support/corpus_fixture.h"
#include "tests/support/replay_corpus.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

namespace fs = std::filesystem;

using test::CorpusTable;
using test::readCorpusTable;

using ReplayCorpus = SampleCorpusTest;

// Compares the file names in the corpus folder with the keys of both tables, so a file added
// without rows, or a row whose file is gone, fails here. The non-empty check stops an empty or
// unset corpus from passing with three empty sets.
TEST_F(ReplayCorpus, EveryFileIsListedInBothTables) {
    std::set<std::string> onDisk;
    for (const fs::path& file : test::corpusFiles(corpus_)) onDisk.insert(file.filename().string());
    std::set<std::string> expectedFiles, manifestFiles;
    for (const auto& [file, rows] : expected_) expectedFiles.insert(file);
    for (const auto& [file, rows] : manifest_) manifestFiles.insert(file);
    EXPECT_FALSE(onDisk.empty());
    EXPECT_EQ(onDisk, expectedFiles);
    EXPECT_EQ(onDisk, manifestFiles);
}

TEST_F(ReplayCorpus, PlayersMatchTheExpectedTableExactly) {
    std::size_t playersCompared = 0;
    for (const auto& [file, rows] : expected_) {
        SCOPED_TRACE(file);
        const ReplayReadResult result = readReplayHeaderFile(corpus_ / file);
        // Column 1 of a file's first row picks the case. "ERROR" means reading must fail with
        // column 2 inside the message. "NONE" means the file is readable but has no player
        // statistics. Anything else makes column 1 of each row the player's index.
        const std::string& kind = rows[0][1];
        if (kind == "ERROR") {
            ASSERT_EQ(result.status, ReplayStatus::Error);
            EXPECT_NE(result.error.find(rows[0][2]), std::string::npos) << result.error;
            // The error must also name the file, so a message read on its own still says which
            // replay failed.
            EXPECT_NE(result.error.find(file), std::string::npos) << result.error;
            continue;
        }
        if (kind == "NONE") {
            EXPECT_EQ(result.status, ReplayStatus::NoStats) << result.error;
            continue;
        }
        ASSERT_EQ(result.status, ReplayStatus::Ok) << result.error;
        // The table has as many rows as the decoder found players, and each row is then checked
        // against the player at its own index.
        ASSERT_EQ(result.stats.players.size(), rows.size());
        for (const auto& row : rows) {
            const std::size_t index = std::stoul(row[1]);
            SCOPED_TRACE(row[2]);
            ASSERT_LT(index, result.stats.players.size());
            const PlayerStats& p = result.stats.players[index];
            EXPECT_EQ(p.name, row[2]);
            // Each field is compared as text, with std::to_string turning numbers into the table's
            // form; the bot flag is written as "1" or "0".
            EXPECT_EQ(std::to_string(p.team), row[3]);
            EXPECT_EQ(std::to_string(p.goals), row[4]);
            EXPECT_EQ(std::to_string(p.assists), row[5]);
            EXPECT_EQ(std::to_string(p.saves), row[6]);
            EXPECT_EQ(std::to_string(p.shots), row[7]);
            EXPECT_EQ(p.bot ? "1" : "0", row[8]);
            EXPECT_EQ(std::to_string(p.score), row[9]);
            EXPECT_EQ(std::to_string(p.onlineId), row[10]);
            EXPECT_EQ(p.platform, row[11]);
            ++playersCompared;
        }
    }
    // Fails a table whose files are all ERROR or NONE, which would otherwise pass without
    // comparing a single player.
    EXPECT_GT(playersCompared, 0u);
}

TEST_F(ReplayCorpus, VersionsAndCountsMatchTheManifest) {
    for (const auto& [file, rows] : manifest_) {
        SCOPED_TRACE(file);
        // The manifest keeps one row per file. Column 6 holds "engine.licensee", 7 the net
        // version, 8 the team size, and 9 the player count, "absent" or "unparseable".
        const std::vector<std::string>& row = rows[0];
        const std::string& version = row[6];
        const ReplayReadResult result = readReplayHeaderFile(corpus_ / file);
        if (row[9] == "unparseable") {
            EXPECT_FALSE(result.readable());
            continue;
        }
        ASSERT_TRUE(result.readable()) << result.error;
        EXPECT_EQ(std::to_string(result.header.engineVersion) + "." + std::to_string(result.header.licenseeVersion),
                  version);
        // A missing optional value is written as an empty cell, so an absent net version or team
        // size compares as "".
        EXPECT_EQ(result.header.netVersion ? std::to_string(*result.header.netVersion) : "", row[7]);
        EXPECT_EQ(result.stats.teamSize ? std::to_string(*result.stats.teamSize) : "", row[8]);
        EXPECT_EQ(result.stats.hasPlayerStats ? std::to_string(result.stats.players.size()) : "absent", row[9]);
    }
}

TEST_F(ReplayCorpus, HeadersAreConsumedExactlyAndOnlyTheCutFileWarns) {
    for (const auto& [file, rows] : manifest_) {
        SCOPED_TRACE(file);
        const ReplayReadResult result = readReplayHeaderFile(corpus_ / file);
        if (!result.readable()) continue;
        // Column 13 marks the file whose body is cut. That file must give exactly one warning,
        // naming the cut, and every other readable file must give none.
        if (rows[0][13] == "truncated") {
            ASSERT_EQ(result.warnings.size(), 1u) << test::joined(result.warnings);
            EXPECT_NE(result.warnings[0].find("body cut short"), std::string::npos) << result.warnings[0];
        } else {
            EXPECT_TRUE(result.warnings.empty()) << test::joined(result.warnings);
        }
    }
}

TEST_F(ReplayCorpus, RealHeadersCutAtEveryOffset) {
    // A 2026 file (PlayerID structs, net version 11) and a version 0.0 one.
    for (const char* name : {"bx_good_2974.replay", "rt_6688.replay"}) {
        SCOPED_TRACE(name);
        std::ifstream in(corpus_ / name, std::ios::binary);
        // Reads the whole file into bytes through stream iterators; the extra parentheses make
        // this a variable and not a function declaration.
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t headerEnd = test::headerEnd(file);
        // The loop below goes 8 bytes past the header's end, so the file must hold at least that
        // much.
        ASSERT_LE(headerEnd + 8, file.size());
        for (std::size_t length = 0; length <= headerEnd + 8; ++length) {
            SCOPED_TRACE(length);
            const ReplayReadResult result = readReplayBytes(std::span(file).first(length), name);
            // A prefix shorter than the header must be unreadable and any prefix from the header's
            // end on must be readable. For a header ending at byte 300, length 299 fails and 300
            // reads. A failure must say at which offset reading stopped.
            ASSERT_EQ(result.readable(), length >= headerEnd) << result.error;
            if (!result.readable()) {
                ASSERT_NE(result.error.find(" at offset "), std::string::npos) << result.error;
            }
        }
    }
}

}  // namespace
}  // namespace korvel::test
