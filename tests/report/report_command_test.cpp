// korvel-host report: folders, unreadable and non-regular files, exit codes, planted links, pictures,
// and ratings equal to rate's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "tests/report/report_run.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::matchFile;
using test::ReportRunTest;
namespace fs = std::filesystem;

// Adds nothing to ReportRunTest; every test below works in its scratch folder dir_ through its
// helpers, with input under in/ and output under out/ or a folder named per case.
class ReportCommandTest : public ReportRunTest {};

TEST_F(ReportCommandTest, FolderIsSearchedForSavedMatchesAndEveryFileIsReported) {
    // writeHistory puts saved matches under in/, among them in/2024/b.replay as the check below
    // shows; notes.txt sits beside them, and the summary still reads 2 matches and 0 unreadable
    // with it there.
    writeHistory();
    write("notes.txt", {'h', 'i'});
    const test::RunResult result = run((dir_ / "in").string() + " --out " + (dir_ / "out").string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no progress bar when standard error is not a terminal
    // Standard output carries only this summary line: matches, players and unreadable files
    // counted, then the path of the page written.
    EXPECT_EQ(result.out, "2 matches, 4 players, 0 unreadable; wrote " + (dir_ / "out" / "index.html").string() + "\n");
    const nlohmann::json json = nlohmann::json::parse(read(dir_ / "out" / "report.json"));
    ASSERT_EQ(json.at("matches").size(), 2U);
    // The list is ordered by date, so b.replay, the later of the two, comes first.
    EXPECT_EQ(json.at("matches").at(0).at("file"), (dir_ / "in" / "2024" / "b.replay").string());  // newest first
    // A player name holding markup reaches the page only as entities, never as an element.
    EXPECT_NE(read(dir_ / "out" / "index.html").find("&lt;i&gt;Cy&lt;/i&gt;"), std::string::npos);
}

// Each case runs against an emptied output folder and checks the exit code, a part of standard
// error, and what report.json then holds or that it is absent.
TEST_F(ReportCommandTest, ExitCodes) {
    writeHistory();
    const std::string cut = (dir_ / "cut.replay").string();  // outside the searched folder
    // Nine bytes: by the expected error below, 64 are needed at offset 8 and only 1 is left.
    std::ofstream(cut, std::ios::binary) << std::string("\x40\0\0\0\0\0\0\0\x01", 9);
    test::ReplayLayout badCrc = test::matchLayout({{"Ada", 11, 0, 1, 0, 0, 1, 100}}, "2024-03-05 20-00-00", 1, 0);
    // The match is otherwise well formed; only its header checksum is wrong.
    badCrc.validCrc = false;
    const std::string crc = (dir_ / "crc.replay").string();
    const std::vector<std::uint8_t> crcBytes = test::buildReplay(badCrc);
    std::ofstream(crc, std::ios::binary)
        .write(reinterpret_cast<const char*>(crcBytes.data()), static_cast<std::streamsize>(crcBytes.size()));
    const std::string out = " --out " + (dir_ / "out").string();
    // A named pipe inside the searched folder: opening it for reading would wait for a writer, so
    // it has to be refused by its type before any open.
    ASSERT_EQ(mkfifo((dir_ / "in" / "pipe.replay").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        std::size_t matches;  // in report.json; ~0 when none may be written
        std::string error;    // on standard error
    };
    // Exit 1 when a path cannot be read while the rest are still reported; exit 2 for usage
    // errors, which stop before any report is written.
    const Case cases[] = {
        {"unreadable file: the others are still reported", (dir_ / "in" / "2024").string() + " " + cut + out, 1, 2,
         cut + ": not a saved match (header data: need 64 bytes at offset 8, have 1)"},
        {"fifo in a folder is refused, not opened", (dir_ / "in").string() + out, 1, 2,
         (dir_ / "in" / "pipe.replay").string() + ": not a regular file"},
        {"bad header crc is an error, as in rate", (dir_ / "in" / "2024").string() + " " + crc + out, 1, 2,
         crc + ": a damaged saved match (header crc mismatch"},
        {"missing path", (dir_ / "nothing").string() + out, 1, 0,
         (dir_ / "nothing").string() + ": no such file or folder"},
        {"no path is a usage error", out, 2, ~std::size_t{0}, "paths is required"},
        {"unknown option is a usage error", (dir_ / "in").string() + " --colour" + out, 2, ~std::size_t{0}, "--colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the output first keeps a report.json left by an earlier case from satisfying
        // this one's checks.
        fs::remove_all(dir_ / "out");
        const test::RunResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        // ~0 has every bit set, a count no report can reach, so it marks the cases where
        // report.json must not exist.
        if (c.matches == ~std::size_t{0}) {
            EXPECT_FALSE(fs::exists(dir_ / "out" / "report.json"));
            continue;
        }
        const nlohmann::json json = nlohmann::json::parse(read(dir_ / "out" / "report.json"));
        EXPECT_EQ(json.at("matches").size(), c.matches);
        // Each written case names exactly one bad path, so errors holds one entry; even the
        // missing path gives a report, with 0 matches.
        EXPECT_EQ(json.at("errors").size(), 1U);
    }
}

// An error is made printable once, where it is made: a backslash in a file name shows doubled, as
// rate shows it, and never doubled twice.
TEST_F(ReportCommandTest, ErrorNamesAFileAsRateDoes) {
    // In the C++ source "a\\b" is a single backslash, so the name on disk holds one.
    const std::string cut = write("a\\b.replay", {'\x40', 0, 0, 0, 0, 0, 0, 0, 1});
    // Four backslashes in the literal are two in the text: the file's one backslash shown doubled,
    // once.
    const std::string shown =
        (dir_ / "in").string() + "/a\\\\b.replay: not a saved match (header data: need 64 bytes at offset 8, have 1)";
    // The single quotes keep a shell from consuming the backslash before the program sees it.
    const test::RunResult report = run("'" + cut + "' --out " + (dir_ / "out").string());
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_NE(report.err.find("korvel-host report: " + shown + "\n"), std::string::npos) << report.err;
    // rate on the same file must print the very same text after its own prefix.
    const test::HostRun rate = test::runHost("rate '" + cut + "'");
    EXPECT_EQ(rate.exitCode, 1);
    EXPECT_NE(rate.err.find("korvel-host rate: " + shown + "\n"), std::string::npos) << rate.err;
}

TEST_F(ReportCommandTest, ProgressBarOnlyOnATerminalAndAFullStandardOutputIsAFailure) {
    // script(1) supplies the terminal on standard error; without it the test is skipped, not
    // failed.
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to provide a terminal";
    writeHistory();
    const std::string command =
        test::hostBinaryPath().string() + " report " + (dir_ / "in").string() + " --out " + (dir_ / "out").string();
    // script(1) runs the command on a pseudo-terminal and copies what reaches it; the summary goes elsewhere.
    const auto terminal = test::runCommand("/usr/bin/script -qec '" + command + " >/dev/null' /dev/null");
    EXPECT_EQ(terminal.exitCode, 0);
    // The bar is 30 cells: after 1 of 2 files it shows 15 '#' and 15 '-', after 2 of 2 all 30 '#';
    // each redraw opens with a carriage return and the erase-line escape, and a last one clears
    // the line.
    EXPECT_EQ(terminal.output, "\r\x1b[K[" + std::string(15, '#') + std::string(15, '-') + "] 1/2\r\x1b[K[" +
                                   std::string(30, '#') + "] 2/2\r\x1b[K");

    // /dev/full refuses every write, so the summary cannot be printed, and that must end in exit 1
    // and a message rather than be lost.
    const test::RunResult full = run((dir_ / "in").string() + " --out " + (dir_ / "out").string() + " >/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find("cannot write standard output"), std::string::npos) << full.err;
}

TEST_F(ReportCommandTest, LinkPlantedInTheOutputFolderIsNotFollowed) {
    writeHistory();
    fs::create_directories(dir_ / "out");
    const fs::path target = dir_ / "precious.txt";
    std::ofstream(target) << "keep";
    // index.html is made a symbolic link to a file outside the output folder; writing through it
    // would overwrite precious.txt.
    fs::create_symlink(target, dir_ / "out" / "index.html");
    const test::RunResult result = run((dir_ / "in").string() + " --out " + (dir_ / "out").string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write " + (dir_ / "out" / "index.html").string() +
                              ": it is a symbolic link, which is not followed"),
              std::string::npos)
        << result.err;
    // The link's target still holds its own text.
    EXPECT_EQ(read(target), "keep");
    EXPECT_FALSE(fs::exists(dir_ / "out" / "report.json"));  // the two files are put in place together or not at all
}

#if defined(KORVEL_HAS_PICTURES)
TEST_F(ReportCommandTest, PicturesAreWrittenPerMatchAndLinkedFromThePage) {
    writeHistory();
    // --pictures asks for one image per match besides the page.
    const test::RunResult result = run((dir_ / "in").string() + " --pictures --out " + (dir_ / "out").string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string page = read(dir_ / "out" / "index.html");
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        // Each image is under matches/, named after its match file's stem.
        const std::string relative = std::string("matches/") + name + ".png";
        // Over 1000 bytes, so a drawn picture rather than an empty file.
        EXPECT_GT(fs::file_size(dir_ / "out" / relative), 1000U);
        // The page links each image by the same relative path.
        EXPECT_NE(page.find("href=\"" + relative + "\""), std::string::npos);
    }
}

// "%41" back to its byte, so a link can be compared with the file it should open.
std::string percentDecoded(const std::string& url) {
    std::string bytes;
    for (std::size_t i = 0; i < url.size(); ++i) {
        // A '%' with fewer than two characters after it is copied as it is; otherwise the two
        // after it are read as hexadecimal by std::stoi.
        if (url[i] == '%' && i + 2 < url.size()) {
            bytes += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits just read; with the loop's ++i, "c%41" gives 'c', then at i=1
            // the byte 0x41, and i moves 1 to 3 to 4, the end.
            i += 2;
        } else {
            bytes += url[i];
        }
    }
    return bytes;
}

TEST_F(ReportCommandTest, PictureLinksOpenTheVeryFileWrittenWhateverItsName) {
    // Each name holds something with a meaning in a URL, '#', '?', '%' or a space, or bytes that
    // are not UTF-8.
    const char* names[] = {"a#1", "b?x", "c%41", "d e", "\xFF\xFEraw"};
    // A match a day: files with the same bytes would count as one match.
    int day = 1;
    for (const char* name : names)
        write(std::string(name) + ".replay",
              test::matchFile({{"Ada", 11, 0, 1, 0, 0, 1, 100}, {"Bo", 12, 1, 0, 0, 0, 0, 50}},
                              ("2024-03-0" + std::to_string(day++) + " 20-00-00").c_str(), 1, 0));
    const test::RunResult result = run((dir_ / "in").string() + " --pictures --out " + (dir_ / "out").string());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string page = read(dir_ / "out" / "index.html");
    std::size_t links = 0;
    // Walks every link into matches/, each search starting one past the previous hit.
    for (std::size_t at = page.find("<a href=\"matches/"); at != std::string::npos;
         at = page.find("<a href=\"matches/", at + 1)) {
        const std::size_t start = at + std::string("<a href=\"").size();
        const std::string href = page.substr(start, page.find('"', start) - start);
        // Match pages end in .html; only picture links are checked here.
        if (!href.ends_with(".png")) continue;
        ++links;
        // A raw '#' or '?' would start a fragment or a query and a space would break the link, so
        // each must arrive encoded.
        EXPECT_EQ(href.find_first_of("#? "), std::string::npos) << href;
        // Decoded, the link must name a file that was really written, whatever bytes its name
        // holds.
        EXPECT_TRUE(fs::is_regular_file(dir_ / "out" / percentDecoded(href))) << href;
    }
    // One picture link per file: none lost and none doubled.
    EXPECT_EQ(links, std::size(names));
}

TEST_F(ReportCommandTest, LinkPlantedAsThePicturesFolderIsRefused) {
    writeHistory();
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "elsewhere");
    // matches/ is a link to another folder; following it would put the pictures outside the output
    // folder.
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "out" / "matches");
    const test::RunResult result = run((dir_ / "in").string() + " --pictures --out " + (dir_ / "out").string());
    EXPECT_EQ(result.exitCode, 1);
    // Nothing was written into the link's target.
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}
#endif

TEST_F(ReportCommandTest, FiltersNarrowTheMatchesOrSayWhichLeftNothingAndExitOne) {
    writeHistory();  // a: 2024-03-01 (Ada, Bo, <i>Cy</i>), b: 2024-03-02 (Ada, Bo, Dee), both 2v2
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        std::size_t matches;  // in report.json when written
        std::string error;    // standard error
    };
    // --player and --with ignore case; --since and --until include their own day, as "--until
    // 2024-03-01" still keeps a; a filter that leaves nothing exits 1 and names itself on standard
    // error, and a near miss gets a suggestion.
    const Case cases[] = {
        {"player in another case", "--player ada", 0, 2, ""},
        {"player found in one match only", "--player dee", 0, 1, ""},
        {"a near miss is suggested", "--player Adda", 1, 0,
         "korvel-host report: no player matches --player Adda; did you mean Ada?\n"},
        {"with", "--with DEE", 0, 1, ""},
        {"since", "--since 2024-03-02", 0, 1, ""},
        {"until", "--until 2024-03-01", 0, 1, ""},
        {"last", "--last 1", 0, 1, ""},
        {"team size", "--team-size 2", 0, 2, ""},
        {"since leaves nothing", "--since 2030-01-01", 1, 0,
         "korvel-host report: --since 2030-01-01 leaves no match\n"},
        {"team size leaves nothing", "--team-size 3", 1, 0, "korvel-host report: --team-size 3 leaves no match\n"},
        {"with leaves nothing", "--with Zed", 1, 0, "korvel-host report: --with Zed leaves no match\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to its own folder, numbered by its place in the array, so no case sees
        // another's files.
        const fs::path out = dir_ / ("out-" + std::to_string(&c - cases));
        const test::RunResult result = run((dir_ / "in").string() + " " + c.arguments + " --out " + out.string());
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // A successful run prints nothing on standard error, as no terminal is attached.
        EXPECT_EQ(result.err, c.error);
        if (c.exitCode != 0) {
            // A filter that empties the report writes no page.
            EXPECT_FALSE(fs::exists(out / "index.html"));
            continue;
        }
        const nlohmann::json json = nlohmann::json::parse(read(out / "report.json"));
        EXPECT_EQ(json.at("matches").size(), c.matches);
        // Match pages are numbered from 1 to the count of matches kept.
        for (std::size_t m = 1; m <= c.matches; ++m)
            EXPECT_TRUE(fs::is_regular_file(out / "matches" / (std::to_string(m) + ".html"))) << m;
    }
}

// Each rated player's rating text, per file and name, from rate --json and from report.json.
std::map<std::string, std::string> ratingsFromRate(const std::string& json) {
    std::map<std::string, std::string> ratings;
    for (const auto& file : nlohmann::json::parse(json)) {
        for (const auto& player : file.at("players")) {
            // Only rated players are kept, keyed by file and name joined with '|'.
            if (player.at("rated"))
                ratings[file.at("file").get<std::string>() + "|" + player.at("name").get<std::string>()] =
                    player.at("ratingText");
        }
    }
    return ratings;
}

// Same keys as ratingsFromRate, read from report.json's matches.
std::map<std::string, std::string> ratingsFromReport(const std::string& json) {
    std::map<std::string, std::string> ratings;
    const nlohmann::json report = nlohmann::json::parse(json);
    for (const auto& match : report.at("matches")) {
        for (const auto& player : match.at("players")) {
            if (player.at("rated"))
                ratings[match.at("file").get<std::string>() + "|" + player.at("name").get<std::string>()] =
                    player.at("rating");
        }
    }
    return ratings;
}

TEST_F(ReportCommandTest, RatingsEqualRatesOnTheSampleMatches) {
    // KORVEL_REPLAY_CORPUS names a folder of sample matches; an empty or missing one skips the
    // test.
    const std::string corpus = KORVEL_REPLAY_CORPUS;
    if (corpus.empty() || !fs::is_directory(corpus))
        GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() == ".replay") files.push_back(entry.path().string());
    }
    // Sorted, so rate is given the files in a fixed order.
    std::sort(files.begin(), files.end());
    std::string list;
    for (const std::string& file : files) list += " " + file;
    // rate is given each file, report the folder; rate's standard error is dropped.
    const auto rate = test::runCommand(test::hostBinaryPath().string() + " rate --json" + list + " 2>/dev/null");
    run(corpus + " --out " + (dir_ / "out").string());
    const auto fromRate = ratingsFromRate(rate.output);
    const auto fromReport = ratingsFromReport(read(dir_ / "out" / "report.json"));
    // Over 100 rated lines, so agreement cannot hold merely because almost nothing was compared.
    EXPECT_GT(fromRate.size(), 100U);
    // Equal maps: the same players rated in the same files, with the same rating text.
    EXPECT_EQ(fromReport, fromRate);
}

}  // namespace
}  // namespace korvel::test
