// korvel-host over folders it cannot list, the same match named twice, and output names that are not
// plain files or cannot be written whole: an error naming the place, and the previous result kept.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/hostile/hostile_cli.h"

namespace {

namespace fs = std::filesystem;
using korvel::test::binDir;
using korvel::test::HostileCli;
using korvel::test::matchWithNames;
using korvel::test::readFile;
using korvel::test::writeBytes;

// The files in FOLDER, by name, each with its bytes.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = readFile(entry);
    return files;
}

// As an ordinary user even when the tests run as root, for whom every folder can be listed.
std::string asUser() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

// Each case repeats a command with its own expected text, so the first two cases check two
// separate lines that one `rate top` run prints. That run still exits 1 even though good.replay is
// rated.
TEST_F(HostileCli, AFolderThatCannotBeListedIsAnErrorNamingIt) {
    fs::create_directories(scratch_ / "top" / "locked");
    fs::create_directories(scratch_ / "shut" / "inner");
    fs::create_directories(scratch_ / "out");
    writeBytes(scratch_ / "top" / "good.replay", matchWithNames({"Ava", "Bo"}));
    writeBytes(scratch_ / "top" / "locked" / "hidden.replay", matchWithNames({"Cy", "Di"}));
    // With no permission bits at all, the folder cannot be listed or entered even by its owner.
    // Root ignores these bits, which is why every command here goes through asUser().
    fs::permissions(scratch_ / "top" / "locked", fs::perms::none);
    fs::permissions(scratch_ / "shut", fs::perms::none);
    // When the tests run as root, asUser() switches to uid 65534, which does not own out. Opening
    // every bit lets that user write the report there.
    fs::permissions(scratch_ / "out", fs::perms::all);
    // shut/inner can be neither listed nor opened because shut itself cannot be entered. For the
    // watch and file cases, the expected wording is "cannot read" or "cannot open", not "missing".
    expectCases({
        {"an unlistable subfolder in rate", asUser() + "korvel-host rate top", 1,
         "korvel-host rate: top/locked: cannot list: Permission denied"},
        {"the rest of the folder is still rated", asUser() + "korvel-host rate top", 1, "top/good.replay: ok"},
        {"an unlistable subfolder in report", asUser() + "korvel-host report top --out out", 1,
         "korvel-host report: top/locked: cannot list: Permission denied"},
        {"an unlistable top folder", asUser() + "korvel-host rate shut", 1,
         "korvel-host rate: shut: cannot list: Permission denied"},
        {"a folder behind one that cannot be read, in watch: not said to be missing",
         asUser() + "korvel-host watch shut/inner", 1, "korvel-host watch: shut/inner: cannot read: Permission denied"},
        {"a file behind one that cannot be read, in rate", asUser() + "korvel-host rate shut/inner/x.replay", 1,
         "korvel-host rate: shut/inner/x.replay: cannot open: Permission denied"},
    });
    // Gives the owner access back to both locked folders once the cases have run, so they can be
    // entered and removed again.
    fs::permissions(scratch_ / "top" / "locked", fs::perms::owner_all);
    fs::permissions(scratch_ / "shut", fs::perms::owner_all);
}

// b.replay sits outside in, so searching in never finds it. in/a.replay and in/copy.replay hold
// identical bytes: one match under two names.
TEST_F(HostileCli, EachMatchCountsOnceAndTheCopyLeftOutIsNamed) {
    fs::create_directories(scratch_ / "in");
    writeBytes(scratch_ / "in" / "a.replay", matchWithNames({"Ava", "Bo"}));
    writeBytes(scratch_ / "in" / "copy.replay", matchWithNames({"Ava", "Bo"}));
    writeBytes(scratch_ / "b.replay", matchWithNames({"Cy", "Di"}));
    // The three spellings of b.replay name one file, so the report holds one match with its two
    // players. Only the names after the first are reported as left out.
    expectCases({
        {"one file three ways", "korvel-host report b.replay b.replay ./b.replay --out out", 0, "1 match, 2 players"},
        {"the second name is left out", "korvel-host report b.replay b.replay ./b.replay --out out", 0,
         "korvel-host report: b.replay: the same file as b.replay; counted once"},
        {"a folder and a file in it", "korvel-host report in in/a.replay b.replay --out out", 0,
         "korvel-host report: in/a.replay: the same file as in/a.replay; counted once"},
        {"a copy of a match under another name", "korvel-host report in b.replay --out out", 0,
         "korvel-host report: in/copy.replay: the same match as in/a.replay; counted once"},
        {"rate counts a file named twice once", "korvel-host rate b.replay ./b.replay", 0, "1 file: 1 rated"},
    });
    // Every report case that searches in writes two matches, a.replay and b.replay, with
    // copy.replay left out. So whichever report case wrote report.json last, it lists 2.
    const auto json = nlohmann::json::parse(readFile(scratch_ / "out" / "report.json"));
    EXPECT_EQ(json["matches"].size(), 2U);
}

// A FIFO with no reader would make an ordinary open for writing wait for one. Each command is
// expected to return 1 with the refusal instead of hanging.
TEST_F(HostileCli, AnOutputNameThatIsNotAPlainFileIsRefusedAtOnce) {
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    // One output folder per command, so that each FIFO blocks exactly one of its outputs.
    for (const char* folder : {"report-out", "play-out", "rate-out"}) fs::create_directories(scratch_ / folder);
    for (const fs::path& fifo : {scratch_ / "report-out" / "report.json", scratch_ / "play-out" / "01-kick-off.png",
                                 scratch_ / "rate-out" / "good.png", scratch_ / "panel.png"}) {
        // Each FIFO takes the exact name the command would write, including panel.png directly in
        // the scratch folder.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }
    // The same wording ends every refusal, after the path that was refused.
    const std::string refused = ": it is a FIFO, not a regular file";
    expectCases({
        {"report --out", "korvel-host report good.replay --out report-out", 1,
         "cannot write report-out/report.json" + refused},
        {"play --out", "korvel-host play --out play-out", 1, "cannot write play-out/01-kick-off.png" + refused},
        {"rate --out", "korvel-host rate good.replay --out rate-out", 1, "cannot write rate-out/good.png" + refused},
        {"panel --out", "korvel-host panel --out panel.png", 1, "cannot write panel.png" + refused},
    });
    // Nothing of the report was put in place without the other half.
    EXPECT_FALSE(fs::exists(scratch_ / "report-out" / "index.html"));
}

// Every output already holds known bytes. After each failed write, the old bytes must still be
// there, and nothing extra may be left in the folder.
TEST_F(HostileCli, AWriteThatFailsLeavesThePreviousResultWhole) {
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    fs::create_directories(scratch_ / "report-out");
    fs::create_directories(scratch_ / "play-out");
    writeBytes(scratch_ / "report-out" / "index.html", "previous page");
    writeBytes(scratch_ / "report-out" / "report.json", "previous json");
    writeBytes(scratch_ / "play-out" / "01-kick-off.png", "previous picture");
    writeBytes(scratch_ / "panel.png", "previous panel");
    // A file-size limit of one block: every output is larger, so its writing fails part way.
    const std::string limited = "sh -c 'trap \"\" XFSZ; ulimit -f 1; exec \"$@\"' limited ";
    // Only the start of the message is expected, because which report or play file fails first is
    // left open.
    expectCases({
        {"report under a size limit", limited + "korvel-host report good.replay --out report-out", 1,
         "cannot write report-out/"},
        // As a user's shell leaves it: the limit's signal is the tool's to handle, not the end of it.
        {"report under a size limit, the signal not trapped",
         "sh -c 'ulimit -f 1; exec \"$@\"' limited korvel-host report good.replay --out report-out", 1,
         "cannot write report-out/"},
        {"play under a size limit", limited + "korvel-host play --out play-out", 1, "cannot write play-out/"},
        {"panel under a size limit", limited + "korvel-host panel --out panel.png", 1, "cannot write panel.png"},
    });
    // A failed write must not have touched panel.png at all.
    EXPECT_EQ(readFile(scratch_ / "panel.png"), "previous panel");
    const std::map<std::string, std::string> report{{"index.html", "previous page"}, {"report.json", "previous json"}};
    // The whole listing is compared, so any partial or temporary file left beside the two previous
    // files would make the maps differ.
    EXPECT_EQ(folderContents(scratch_ / "report-out"), report);
    const std::map<std::string, std::string> play{{"01-kick-off.png", "previous picture"}};
    // The failed play run may add no other picture, and may not replace the existing one.
    EXPECT_EQ(folderContents(scratch_ / "play-out"), play);
}

}  // namespace

namespace {

// Each case is one run. The symlinks make top hold both a link out to real and a link back to
// itself.
TEST_F(HostileCli, AFolderSearchSaysWhatItFoundAndFollowsALinkOnce) {
    fs::create_directories(scratch_ / "empty");
    fs::create_directories(scratch_ / "upper");
    fs::create_directories(scratch_ / "real");
    fs::create_directories(scratch_ / "top");
    // A.REPLAY checks that the extension matches in upper case. notes.txt is not a .replay file,
    // so it is not searched and no case names it.
    writeBytes(scratch_ / "upper" / "A.REPLAY", matchWithNames({"Ava", "Bo"}));
    writeBytes(scratch_ / "upper" / "notes.txt", "not a match");
    writeBytes(scratch_ / "real" / "x.replay", matchWithNames({"Cy", "Di"}));
    // A relative symlink target is resolved from the link's own folder, so ../real from top/linked
    // is scratch_/real.
    fs::create_directory_symlink("../real", scratch_ / "top" / "linked");
    // "." from top/loop is top itself. The search reaches top a second time through it and must
    // stop there.
    fs::create_directory_symlink(".", scratch_ / "top" / "loop");
    expectCases({
        {"an empty folder", "korvel-host rate empty", 1, "korvel-host rate: nothing matched: no .replay file in empty"},
        {"an empty folder in report", "korvel-host report empty --out out", 1,
         "korvel-host report: nothing matched: no .replay file in empty"},
        {"the extension in any case", "korvel-host rate upper", 0, "upper/A.REPLAY: ok"},
        {"a link to a folder is followed", "korvel-host rate top", 0, "top/linked/x.replay: ok"},
        {"a link to itself is searched once", "korvel-host rate top", 0,
         "korvel-host rate: top/loop: a folder already searched; not searched again"},
    });
}

TEST_F(HostileCli, ARatingWarningShowsTheModulesTextEscaped) {
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    // Standard error is merged into the pipe before grep, so the warning line is found whichever
    // stream it goes to.
    const auto result = run("korvel-host rate good.replay --plugin " +
                            (binDir() / "fixtures" / "NoisyPlugin.so").string() + " 2>&1 | grep warning");
    // The module's row text holds control bytes. The warning is expected to spell each one as a
    // backslash-x escape.
    EXPECT_NE(result.output.find("  warning: row \"Noisy\\x1b[2J: 9\\xc2\\x9b\" shows 9\\xc2\\x9b, the model gives "),
              std::string::npos)
        << result.output;
    // No raw escape byte may reach the output, which would let the module's text act on the
    // terminal.
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
}

}  // namespace

namespace {

// Runs COMMAND with its standard output a pipe whose reader has already gone; the exit code and
// what went to standard error.
korvel::test::CommandResult runIntoAClosedPipe(const std::string& command, const fs::path& errors) {
    // The read end is closed before the fork, so no process can ever read what the child writes to
    // standard output.
    int ends[2];
    // A failed pipe() returns an empty result, which the exit-code check of the caller then
    // rejects.
    if (::pipe(ends) != 0) return {};
    ::close(ends[0]);
    const pid_t child = ::fork();
    // In the child, the pipe's write end becomes file descriptor 1. The shell sends standard error
    // to the errors file. If execl returns at all, the child leaves with 127.
    if (child == 0) {
        ::dup2(ends[1], 1);
        ::execl("/bin/sh", "sh", "-c", (command + " 2>" + errors.string()).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, for instance SIGPIPE left at its default, yields -1 here instead
    // of an exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errors)};
}

TEST_F(HostileCli, AClosedStandardOutputIsOneFailureAndTheFilesAreStillWritten) {
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    const std::string host = (binDir() / "korvel-host").string();
    // runIntoAClosedPipe starts sh in the test's own folder and PATH, so the binary and every file
    // are given by full path.
    const std::string report = host + " report " + (scratch_ / "good.replay").string() + " --out ";

    // Writing to the closed pipe is expected to fail the run with exit 1 and nothing on standard
    // error. The report files must still be complete on disk.
    const auto piped = runIntoAClosedPipe(report + (scratch_ / "piped").string(), scratch_ / "piped.err");
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.output, "");
    EXPECT_TRUE(fs::exists(scratch_ / "piped" / "index.html"));
    EXPECT_TRUE(fs::exists(scratch_ / "piped" / "report.json"));

    // `>&-` closes descriptor 1 entirely, so the write fails with EBADF, which the message names.
    // This differs from the pipe case above.
    const auto closed = run("korvel-host report good.replay --out closed >&-");
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_EQ(closed.output, "korvel-host: cannot write standard output: Bad file descriptor\n");
    // The first byte alone shows report.json was written as a JSON object despite the failure.
    EXPECT_EQ(readFile(scratch_ / "closed" / "report.json").substr(0, 1), "{");
}

}  // namespace

namespace {

// A match with bytes after its body: outside both CRCs, so two such files can share every size and CRC
// and still differ, each whole and valid.
std::vector<std::uint8_t> matchWithTail(const std::string& tail) {
    // The names are fixed, so only the tail tells two such matches apart.
    std::vector<std::uint8_t> bytes = matchWithNames({"Ava", "Bo"});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// "tail" and "TAIL" have the same length, so all three files share sizes and CRCs. a and c are
// byte for byte equal, while b differs. Hence two matches: b kept and named, c left out as a's
// copy.
TEST_F(HostileCli, FilesAlikeInSizesAndCrcsButNotInBytesAreBothKeptAndNamed) {
    fs::create_directories(scratch_ / "in");
    writeBytes(scratch_ / "in" / "a.replay", matchWithTail("tail"));
    writeBytes(scratch_ / "in" / "b.replay", matchWithTail("TAIL"));
    writeBytes(scratch_ / "in" / "c.replay", matchWithTail("tail"));
    expectCases({
        {"both named", "korvel-host report in --out out", 0,
         "korvel-host report: in/b.replay: the same sizes and CRCs as in/a.replay but other bytes; both counted"},
        {"both counted, the true copy once", "korvel-host report in --out out", 0, "2 matches, "},
        {"the true copy is left out", "korvel-host report in --out out", 0,
         "korvel-host report: in/c.replay: the same match as in/a.replay; counted once"},
    });
}

}  // namespace
