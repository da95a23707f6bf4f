// korvel-host rate: saved matches through the real module, reports and exit codes.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "plugin/rating/rating_model.h"
#include "tests/support/replay_corpus.h"
#include "tests/support/replay_writer.h"
#include "tests/support/score_lines.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;
using test::buildReplay;
using test::kFiveScoreLines;
using test::ListWriter;
using test::ReplayLayout;
using test::scoreEntry;
using test::scoreMatch;

// Runs the binary; standard error goes to a file so both streams can be checked.
using RunResult = test::HostRun;

class RateCommandTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return dir_.write(name, bytes).string();
    }

    static RunResult run(const std::string& arguments) { return test::runHost("rate " + arguments); }

    test::ScratchFolder dir_{"rate"};
};

TEST_F(RateCommandTest, OneBadFileDoesNotStopTheOthers) {
    const std::string good = write("good.replay", scoreMatch(kFiveScoreLines));
    const std::string cut = write("cut.replay", {0x40, 0, 0, 0, 0, 0, 0, 0, 1});
    const std::string other = write("other.replay", scoreMatch({{"Solo", 0, 1, 0, 0, 1}}));

    const RunResult table = run(good + " " + cut + " " + other);
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.out.find(korvel::test::shownPath(good) + ": ok, 5 players, 3 rated"), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find(korvel::test::shownPath(other) + ": ok, 1 player, 1 rated"), std::string::npos)
        << table.out;
    // A player the overlay leaves out is in the table, with no rating.
    EXPECT_NE(table.out.find("\n  Watcher "), std::string::npos) << table.out;
    // The error once on stderr, naming the file once, and not in the table; then the summary. No
    // progress line: standard error is not a terminal.
    EXPECT_EQ(table.out.find(cut), std::string::npos) << table.out;
    EXPECT_EQ(table.err, "korvel-host rate: " + korvel::test::shownPath(cut) +
                             ": not a saved match (header data: need 64 bytes at offset 8, have 1)\n"
                             "3 files: 2 rated, 1 unreadable\n");

    const RunResult json = run("--json " + good + " " + cut);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.err.find("korvel-host rate: " + korvel::test::shownPath(cut) + ": not a saved match"),
              std::string::npos)
        << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0]["status"], "ok");
    EXPECT_TRUE(parsed[0]["error"].is_null());
    EXPECT_EQ(parsed[1]["status"], "error");
    EXPECT_EQ(parsed[1]["players"].size(), 0u);
    const auto& alpha = parsed[0]["players"][0];
    EXPECT_EQ(alpha["name"], "Alpha");
    EXPECT_EQ(alpha["team"], 0);
    EXPECT_EQ(alpha["rated"], true);
    EXPECT_EQ(alpha["row"], "Alpha: 71.67");  // worked out apart from this code, as in the rater's test
    // The rating as a number like every other value; the overlay's text beside it.
    ASSERT_TRUE(alpha["rating"].is_number()) << alpha;
    EXPECT_NEAR(alpha["rating"].get<double>(), 71.67, 0.005);
    EXPECT_EQ(alpha["ratingText"], "71.67");
    EXPECT_EQ(alpha["offense"].get<float>(), 2.5149217F);
    EXPECT_EQ(alpha["defenseRating"].get<float>(), 73.7413F);
    const auto& watcher = parsed[0]["players"][1];
    EXPECT_EQ(watcher["team"], -1);
    EXPECT_EQ(watcher["rated"], false);
    EXPECT_TRUE(watcher["row"].is_null());
}

TEST_F(RateCommandTest, TableShowsUtf8ButEscapesControlsAndCutCharacters) {
    // Latin-1 in the file: "a" and seven "Ä" (14 UTF-8 bytes after "a", cut at byte 12), and an escape sequence.
    const std::string file = write("names.replay", scoreMatch({{"a\xC4\xC4\xC4\xC4\xC4\xC4\xC4", 0, 0, 0, 0, 0},
                                                               {"\x1B[31mRed", 1, 0, 0, 0, 0},
                                                               {"\xE9t\xE9", -1, 0, 0, 0, 0}}));
    const RunResult table = run(file);
    EXPECT_EQ(table.exitCode, 0);
    // The name column holds each whole name, escaped; the overlay's cut row text is in --json and --csv.
    EXPECT_NE(table.out.find("\n  a\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84 "), std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("\n  \\x1b[31mRed "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\n  \xC3\xA9t\xC3\xA9 "), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find('\x1B'), std::string::npos);

    // JSON cannot carry the cut character's lone byte; it becomes U+FFFD there.
    const auto parsed = nlohmann::json::parse(run("--json " + file).out);
    const std::string row = parsed[0]["players"][0]["row"];
    EXPECT_EQ(row.rfind("a\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xEF\xBF\xBD...: ", 0), 0u) << row;
    EXPECT_EQ(parsed[0]["players"][1]["row"].get<std::string>().rfind("\x1B[31mRed: ", 0), 0u);
}

TEST_F(RateCommandTest, ProgressLineIsCutToTheTerminalsWidth) {
#if defined(_WIN32)
    GTEST_SKIP() << "script(1) and pseudo-terminals are POSIX";
#endif
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to provide a terminal";
    const std::string file = write("a-rather-long-file-name-for-a-narrow-terminal.replay", scoreMatch(kFiveScoreLines));
    // 24 columns: 23 characters, the last of them "…", so the line never reaches the last column.
    const auto result = test::runCommand("COLUMNS=24 /usr/bin/script -qec '" + test::hostBinaryPath().string() +
                                         " rate " + file + " >/dev/null' /dev/null");
    EXPECT_EQ(result.exitCode, 0);
    const std::string shown = "rating 1/1: " + file.substr(0, 10) + "\u2026";
    EXPECT_EQ(result.output, "\r\x1b[K" + shown + "\r\x1b[K" + "1 file: 1 rated\r\n");
}

TEST_F(RateCommandTest, ProgressLineOnlyWhenStandardErrorIsATerminal) {
#if defined(_WIN32)
    GTEST_SKIP() << "script(1) and pseudo-terminals are POSIX; so is the progress line's terminal check";
#endif
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to provide a terminal";
    const std::string first = write("first.replay", scoreMatch(kFiveScoreLines));
    const std::string second = write("second.replay", scoreMatch(kFiveScoreLines));
    // script(1) runs the command on a pseudo-terminal and copies what reaches it; the report goes elsewhere.
    // A terminal wide enough for the scratch folder's long paths.
    const auto result = test::runCommand("COLUMNS=400 /usr/bin/script -qec '" + test::hostBinaryPath().string() +
                                         " rate " + first + " " + second + " >/dev/null' /dev/null");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output,
              "\r\x1b[Krating 1/2: " + first + "\r\x1b[Krating 2/2: " + second + "\r\x1b[K" + "2 files: 2 rated\r\n");

    // Pictures take longer than rating: progress goes on while they are written.
    const auto pictures =
        test::runCommand("COLUMNS=400 /usr/bin/script -qec '" + test::hostBinaryPath().string() + " rate --out " +
                         (dir_ / "out").string() + " " + first + " " + second + " >/dev/null' /dev/null");
    EXPECT_EQ(pictures.exitCode, 0);
    EXPECT_EQ(pictures.output, "\r\x1b[Krating 1/2: " + first + "\r\x1b[Krating 2/2: " + second + "\r\x1b[K" +
                                   "\r\x1b[Kwriting 1/2: " + first + "\r\x1b[Kwriting 2/2: " + second + "\r\x1b[K" +
                                   "2 files: 2 rated\r\n");
}

TEST_F(RateCommandTest, FoldersGiveEveryReplayUnderThemInPathOrder) {
    fs::create_directories(dir_ / "m" / "b" / "deeper");
    fs::create_directories(dir_ / "m" / "a");
    write("m/b/deeper/z.replay", scoreMatch({{"Deep", 0, 1, 0, 0, 1}}));
    write("m/b/c.replay", scoreMatch({{"Cee", 0, 0, 0, 0, 0}}));
    write("m/a/y.replay", scoreMatch({{"Why", 1, 0, 0, 0, 0}}));
    write("m/notes.txt", {'h', 'i'});
    ReplayLayout noStats;
    write("m/none.replay", buildReplay(noStats));
    const std::string loose = write("loose.replay", scoreMatch({{"Loose", 0, 0, 0, 0, 0}}));
    const std::string m = (dir_ / "m").string();

    const RunResult result = run("--csv " + m + " " + loose);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> files;
    std::istringstream lines(result.out);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) files.push_back(line.substr(0, line.find(',')));
    const fs::path folder = dir_ / "m";
    const std::vector<std::string> expected = {
        (folder / "a" / "y.replay").string(), (folder / "b" / "c.replay").string(),
        (folder / "b" / "deeper" / "z.replay").string(), (folder / "none.replay").string(), loose};
    EXPECT_EQ(files, expected);
    EXPECT_EQ(result.err, "5 files: 4 rated, 1 without statistics\n");
}

TEST_F(RateCommandTest, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
#if defined(_WIN32)
    GTEST_SKIP() << "named pipes in the file system are POSIX";
#else
    // A fifo would block the reader's open for ever; inside a folder it is refused the same way.
    fs::create_directories(dir_ / "m");
    const fs::path fifo = dir_ / "m" / "pipe.replay";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* fault;
        std::string argument;
    };
    const Case cases[] = {{"fifo named on the command line", fifo.string()},
                          {"fifo inside a folder", (dir_ / "m").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const RunResult result = run(c.argument);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  "korvel-host rate: " + fifo.string() + ": is a FIFO, not a regular file\n1 file: 1 unreadable\n");
    }
#endif
}

// A match too large to read whole is rated from its header; why its stream was not read names the file
// as it is, escaped once where it is shown (rate's table, timeline's failure line), and as it is in JSON.
TEST_F(RateCommandTest, AnOversizedFilesReasonNamesItEscapedOnceOnTheTerminalAndRawInJson) {
#if defined(_WIN32)
    GTEST_SKIP() << "a backslash is Windows' path separator";
#else
    const std::string file = write("big\\name.replay", scoreMatch(kFiveScoreLines));
    fs::resize_file(file, (64U << 20) + 1);  // sparse: the header reads, the whole file is over the limit
    const std::string reason = ": is 67108865 bytes, more than the saved match limit of 67108864";

    const RunResult table = run("'" + file + "'");
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("  counts: header-only: " + korvel::test::shownPath(file) + reason +
                             "; ratings from the header\n"),
              std::string::npos)
        << table.out;

    const RunResult json = run("--json '" + file + "'");
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed.size(), 1U);
    EXPECT_EQ(parsed[0]["source"], "header-only");
    EXPECT_EQ(parsed[0]["sourceNote"], file + reason);

    // timeline says the same once, through the failure line.
    const RunResult timeline = test::runHost("timeline '" + file + "'");
    EXPECT_EQ(timeline.exitCode, 1);
    EXPECT_EQ(timeline.err, "korvel-host timeline: " + korvel::test::shownPath(file) + reason + "\n");
#endif
}

TEST_F(RateCommandTest, CsvHasOneLinePerPlayerAndOnePerFileWithout) {
    const std::string good = write("good.replay", scoreMatch(kFiveScoreLines));
    ReplayLayout noStats;
    const std::string none = write("none.replay", buildReplay(noStats));
    const RunResult csv = run("--csv " + good + " " + none);
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    std::vector<std::string> lines;
    std::istringstream stream(csv.out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u + 5u + 1u);
    EXPECT_EQ(lines[0].rfind("file,status,error,warnings,name,team,goals", 0), 0u);
    // No date, map or score in these headers: the match's columns say team size 2 and 0-0; a spectator has no
    // result; no stream, so the header's ratings, a line on a team at the end (as far as the header says).
    EXPECT_EQ(lines[2], good + ",ok,,,Watcher,-1,0,0,0,0,0,0,,,,,,,,,,,2,0,0,,header,1,,1");
    EXPECT_EQ(lines[6], none + ",no-stats,,,,,,,,,,,,,,,,,,,,,,0,0,,header,,,");
}

TEST_F(RateCommandTest, BadCrcIsAnErrorUnlessAccepted) {
    ReplayLayout layout;
    layout.properties = ListWriter().arrayProp("PlayerStats", {scoreEntry({"Alpha", 0, 1, 0, 0, 1})}).bytes();
    layout.validCrc = false;
    const std::string file = write("crc.replay", buildReplay(layout));
    const RunResult strict = run(file);
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("header crc mismatch at offset 4"), std::string::npos) << strict.err;
    const RunResult accepted = run("--accept-bad-crc " + file);
    EXPECT_EQ(accepted.exitCode, 0);
    EXPECT_NE(accepted.out.find("warning: header crc mismatch"), std::string::npos) << accepted.out;
    EXPECT_NE(accepted.out.find("\n  Alpha "), std::string::npos) << accepted.out;
}

TEST_F(RateCommandTest, OutWritesEachFramesDrawLogAndPicture) {
    const std::string good = write("good.replay", scoreMatch(kFiveScoreLines));
    const RunResult run1 = run("--out " + (dir_ / "out").string() + " " + good);
    EXPECT_EQ(run1.exitCode, 0) << run1.err;
    std::ifstream log(dir_ / "out" / "good.draws.txt");
    const std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_EQ(text.rfind("frame 0\nsize 1920 1080\n", 0), 0u) << text;
    EXPECT_NE(text.find("text 2 2 \"Korvel Rating\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("text 1.5 1.5 \"AVeryLongPla...: "), std::string::npos) << text;
#if defined(KORVEL_HAS_PICTURES)
    std::ifstream png(dir_ / "out" / "good.png", std::ios::binary);
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
#else
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "good.png")) << "a build without pictures paints none";
#endif
}

TEST_F(RateCommandTest, UsageErrorsExitTwoAndAMissingModuleOne) {
    EXPECT_EQ(run("").exitCode, 2);
    EXPECT_EQ(run("--json --csv x.replay").exitCode, 2);
    const RunResult missing = run("--plugin " + (dir_ / "absent.so").string() + " x.replay");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("korvel-host rate: "), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("absent.so"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(RateCommandTest, CorpusPlayersAreRatedAsTheExpectedTableLists) {
    const fs::path corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty() || !fs::exists(corpus / "expected.tsv")) GTEST_SKIP() << "no sample corpus configured";

    // file -> rows of (name, team, goals, assists, saves, shots, bot), or one ERROR / NONE marker.
    test::CorpusTable expected = test::readCorpusTable(corpus / "expected.tsv");

    // The file names are listed here, not by a shell glob: cmd.exe, which runs commands on
    // Windows, expands none. With a drive there, as a path starting with '/' reads as an option.
    std::string files;
    for (const fs::path& file : test::corpusFiles(corpus)) files += " " + fs::absolute(file).make_preferred().string();
    // The header alone: the header's players with the header's counts. With the stream: the stream's
    // people, among whom every player the header lists.
    for (const bool headerOnly : {true, false}) {
        SCOPED_TRACE(headerOnly ? "--header-only" : "with the stream");
        const RunResult result = run(std::string(headerOnly ? "--json --header-only" : "--json") + files);
        const bool anyError =
            std::any_of(expected.begin(), expected.end(), [](const auto& e) { return e.second[0][1] == "ERROR"; });
        EXPECT_EQ(result.exitCode, anyError ? 1 : 0);
        const auto parsed = nlohmann::json::parse(result.out);
        ASSERT_EQ(parsed.size(), expected.size());
        for (const auto& file : parsed) {
            const std::string name = fs::path(file["file"].get<std::string>()).filename().string();
            SCOPED_TRACE(name);
            ASSERT_TRUE(expected.count(name));
            const auto& rows = expected[name];
            if (rows[0][1] == "ERROR") {
                EXPECT_EQ(file["status"], "error");
                EXPECT_NE(file["error"].get<std::string>().find(rows[0][2]), std::string::npos);
                continue;
            }
            if (rows[0][1] == "NONE") {
                if (headerOnly || file["source"] != "completed-from-stream") {
                    EXPECT_EQ(file["status"], "no-stats");
                } else {
                    EXPECT_EQ(file["players"].size(), file["added"].size());
                }
                continue;
            }
            EXPECT_EQ(file["status"], "ok");
            // The deliberately broken files' streams do not decode, and a version 0.0 file has no
            // frames: their headers stand alone.
            const bool streamBroken = name.rfind("bx_bad_", 0) == 0 || name == "rt_6688.replay";
            const std::string source = headerOnly || streamBroken ? "header-only"
                                       : file["added"].empty()    ? "complete"
                                                                  : "completed-from-stream";
            EXPECT_EQ(file["source"], source);
            EXPECT_EQ(file["ratedFrom"], source == "header-only" ? "header" : "stream");
            if (source != "header-only") {
                // The stream's people: each player the header lists is one of them, by name and team, with
                // the header's counts unless a warning names them (the stream ends before a count does).
                std::vector<bool> used(file["players"].size(), false);
                for (const auto& row : rows) {
                    SCOPED_TRACE(row[2]);
                    std::size_t found = 0;
                    while (found < used.size() && (used[found] || file["players"][found]["name"] != row[2] ||
                                                   std::to_string(file["players"][found]["team"].get<int>()) != row[3]))
                        ++found;
                    ASSERT_LT(found, used.size());
                    used[found] = true;
                    const auto& p = file["players"][found];
                    const bool warned =
                        std::any_of(file["warnings"].begin(), file["warnings"].end(), [&](const auto& w) {
                            return w.template get<std::string>().find("\"" + row[2] + "\": the header's") !=
                                   std::string::npos;
                        });
                    if (!warned) {
                        EXPECT_EQ(std::to_string(p["goals"].get<int>()), row[4]);
                        EXPECT_EQ(std::to_string(p["assists"].get<int>()), row[5]);
                        EXPECT_EQ(std::to_string(p["saves"].get<int>()), row[6]);
                        EXPECT_EQ(std::to_string(p["shots"].get<int>()), row[7]);
                    }
                    EXPECT_EQ(p["bot"].get<bool>() ? "1" : "0", row[8]);
                }
                continue;
            }
            EXPECT_TRUE(file["warnings"].size() <= 1u);
            ASSERT_EQ(file["players"].size(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto& p = file["players"][i];
                SCOPED_TRACE(rows[i][2]);
                EXPECT_EQ(p["name"], rows[i][2]);
                EXPECT_EQ(std::to_string(p["team"].get<int>()), rows[i][3]);
                EXPECT_EQ(std::to_string(p["goals"].get<int>()), rows[i][4]);
                EXPECT_EQ(std::to_string(p["assists"].get<int>()), rows[i][5]);
                EXPECT_EQ(std::to_string(p["saves"].get<int>()), rows[i][6]);
                EXPECT_EQ(std::to_string(p["shots"].get<int>()), rows[i][7]);
                EXPECT_EQ(p["bot"].get<bool>() ? "1" : "0", rows[i][8]);
                const bool plays = rows[i][3] == "0" || rows[i][3] == "1";
                ASSERT_EQ(p["rated"].get<bool>(), plays);
                if (plays) {
                    // The rating's text has two decimals and lies in 0..100; a name short enough to stand
                    // whole leads the row (the cut of longer names is the overlay tests' business).
                    const std::string rating = p["ratingText"].get<std::string>();
                    EXPECT_TRUE(std::regex_match(rating, std::regex("(100|[1-9]?[0-9])\\.[0-9][0-9]"))) << rating;
                    if (rating.rfind("100.", 0) == 0) {
                        EXPECT_EQ(rating, "100.00");
                    }
                    if (rows[i][2].size() <= 13) {
                        EXPECT_EQ(p["row"], rows[i][2] + ": " + rating);
                    }
                }
            }
        }
    }
}

// The stream completes what the header lacks: the players it names as added, and a whole match
// without statistics; the deliberately broken streams stay header-only with their reason.
TEST_F(RateCommandTest, TheStreamAddsThePlayersTheHeaderLacks) {
    const fs::path corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty() || !fs::exists(corpus / "expected.tsv")) GTEST_SKIP() << "no sample corpus configured";
    struct Case {
        std::string file;
        std::string source;
        std::vector<std::string> added;  // from the format note's measured table: players the header lacks
    };
    const std::vector<Case> cases{
        {"rt_540d.replay", "completed-from-stream", {"Famous", "Joway"}},
        {"rt_89cb.replay", "completed-from-stream", {"Dr. Pupper", "I CSLG"}},
        {"cb_1_EPIC_SAVE.replay", "complete", {}},
        {"bx_good_c8cf.replay", "complete", {}},  // its three extra actors were never on a team
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const RunResult result = run("--json " + fs::absolute(corpus / c.file).make_preferred().string());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const auto parsed = nlohmann::json::parse(result.out);
        ASSERT_EQ(parsed.size(), 1U);
        EXPECT_EQ(parsed[0]["source"], c.source);
        std::vector<std::string> added = parsed[0]["added"];
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, c.added);
    }
    // Its body fails its CRC: the header alone, and why; accepted, its stream is read and stops.
    const std::string brokenFile =
        fs::absolute(corpus / "bx_bad_fuzz-large-object-id.replay").make_preferred().string();
    const RunResult broken = run(brokenFile);
    EXPECT_NE(broken.out.find("warning: body crc mismatch at offset 1548: stored 0x8695b35f, body gives 0x34e751a3; "
                              "the stream is not used, only the header"),
              std::string::npos)
        << broken.out;
    EXPECT_NE(broken.out.find("counts: header-only: "), std::string::npos) << broken.out;
    const RunResult accepted = run("--accept-bad-crc " + brokenFile);
    EXPECT_NE(accepted.out.find("warning: body crc mismatch at offset 1548"), std::string::npos) << accepted.out;
    EXPECT_NE(accepted.out.find("class id 1547"), std::string::npos) << accepted.out;
    const RunResult noStats = run("--json " + fs::absolute(corpus / "bx_good_0e62.replay").make_preferred().string());
    const auto parsed = nlohmann::json::parse(noStats.out);
    EXPECT_EQ(parsed[0]["status"], "ok");
    EXPECT_EQ(parsed[0]["source"], "completed-from-stream");
    ASSERT_EQ(parsed[0]["players"].size(), 1U);
    EXPECT_EQ(parsed[0]["players"][0]["name"], "Drogings");
}

// bx_good_8905 has a 25-character name: at 80 columns the model's four columns go and the name stays whole.
TEST_F(RateCommandTest, ANarrowTerminalLosesTheModelsColumnsBeforeAName) {
#if defined(_WIN32)
    GTEST_SKIP() << "COLUMNS is set through setenv here";
#else
    const std::string sample = (test::sourceDir() / "examples/replays/bx_good_8905.replay").string();
    ASSERT_EQ(::setenv("COLUMNS", "80", 1), 0);
    const RunResult narrow = run(sample);
    ASSERT_EQ(::setenv("COLUMNS", "200", 1), 0);
    const RunResult wide = run(sample);
    ::unsetenv("COLUMNS");
    EXPECT_EQ(narrow.exitCode, 0) << narrow.err;
    EXPECT_NE(narrow.out.find("\n  Rocket League Referee #73 "), std::string::npos) << narrow.out;
    EXPECT_EQ(narrow.out.find("offense"), std::string::npos) << narrow.out;
    std::istringstream lines(narrow.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0 && line.rfind("  match:", 0) != 0) {
            EXPECT_LE(line.size(), 80U) << line;
        }
    }
    // Wide enough for everything, the columns are there.
    EXPECT_NE(wide.out.find("offense offRating  defense defRating\n  Rocket League Referee #73 "), std::string::npos)
        << wide.out;
#endif
}

}  // namespace
}  // namespace korvel::test
