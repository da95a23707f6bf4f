// korvel-host against hostile and everyday-odd input: FIFOs, devices, full disks, planted links, control
// bytes and numbers past their range. Every case ends in its exit code and a message, never a hang, a
// signal or a silent success, and nothing a case prints holds a raw control byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/hostile/hostile_cli.h"
#include "tests/support/window_environment.h"

namespace {

namespace fs = std::filesystem;
using korvel::test::binDir;
using korvel::test::buildReplay;
using korvel::test::ByteSink;
using korvel::test::HostileCli;
using korvel::test::ListWriter;
using korvel::test::matchWithNames;
using korvel::test::readFile;
using korvel::test::ReplayLayout;
using korvel::test::writeBytes;

// Three limits. A JSON scenario 100000 levels deep stops with an error at 64 levels. A header size
// of 4294967295 is refused against the 1048576-byte limit. The good replay named after the bad one
// is still rated, and the run exits 1 for the one bad file.
TEST_F(HostileCli, MemoryIsBoundedAndEveryReplayIsReported) {
    // 100000 opening brackets followed by 100000 closing ones form a balanced nesting, so depth
    // alone is what must be refused.
    std::string deep(100000, '[');
    writeBytes(scratch_ / "deep.json", deep + std::string(100000, ']'));
    // A header size of 4 GiB - 1 with nothing behind it.
    writeBytes(scratch_ / "huge.replay", std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
    // Two players, Ava on team 0 and Bo on team 1, each with one goal; this gives the "2 players,
    // 2 rated" line.
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    // The first two cases run the same command. One checks the message for the bad file, the other
    // that the good file's line appears in the same output.
    expectCases({
        {"a scenario nested 100000 deep", "korvel-host play deep.json --out out", 1, ": nested deeper than 64 levels"},
        {"a header size of 4 GiB", "korvel-host rate huge.replay good.replay", 1,
         "korvel-host rate: huge.replay: not a saved match (header size 4294967295 at offset 0 is more than the "
         "limit of 1048576 bytes)"},
        {"the file after it is still rated", "korvel-host rate huge.replay good.replay", 1,
         "good.replay: ok, 2 players, 2 rated"},
    });
}

// Opening a FIFO for reading blocks until a writer appears, so the host must check the file type
// before opening. The 60-second timeout in run turns a block into a failure.
TEST_F(HostileCli, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((scratch_ / "fifo").c_str(), 0600), 0);
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    // The folder case searches the scratch folder, which holds the FIFO too. It still exits 0 and
    // lists good.replay.
    expectCases({
        {"a FIFO as a replay", "korvel-host rate fifo good.replay", 1,
         "korvel-host rate: fifo: is a FIFO, not a regular file"},
        {"a FIFO among replays", "korvel-host rate fifo good.replay", 1, "good.replay: ok"},
        {"a FIFO as a scenario", "korvel-host play fifo", 1, "korvel-host play: fifo: is a FIFO, not a regular file"},
        {"a device as a scenario", "korvel-host play /dev/zero", 1,
         "korvel-host play: /dev/zero: is a character device, not a regular file"},
        {"a folder is searched for saved matches", "korvel-host rate .", 0, "./good.replay: ok"},
        {"a FIFO as the live config", "korvel-host live --config fifo --script quit", 1,
         "cannot read configuration: fifo: is a FIFO, not a regular file"},
    });
}

// On Linux, /dev/full accepts opens but every write fails with "No space left on device".
// Redirecting standard output there shows whether each command checks its writes and exits 1
// instead of succeeding.
TEST_F(HostileCli, AFailedWriteIsAFailureNamingThePlace) {
    fs::create_directories(scratch_ / "folder");
    // A folder sits at the exact path where rate --out would write good.draws.txt.
    fs::create_directories(scratch_ / "out2" / "good.draws.txt");
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    const std::string noSpace = "No space left on device";
    expectCases({
        {"panel picture to a device", "korvel-host panel --out /dev/full", 1,
         "cannot write /dev/full: it is a character device, not a regular file"},
        {"model to a full disk", "korvel-host model 1 2 3 4 5 6 >/dev/full", 1,
         "cannot write standard output: " + noSpace},
        {"rate --json to a full disk", "korvel-host rate --json good.replay >/dev/full", 1,
         "cannot write standard output: " + noSpace},
        {"play to a full disk", "korvel-host play --out out >/dev/full", 1, "cannot write standard output: " + noSpace},
        {"check to a full disk", "korvel-host check --rounds 1 --cycles 1 >/dev/full", 1,
         "cannot write standard output: " + noSpace},
        {"model reading a folder", "korvel-host model <folder", 1,
         "korvel-host model: cannot read standard input: Is a directory"},
        {"rate --out where a draw log must go is a folder", "korvel-host rate --out out2 good.replay", 1,
         "cannot write out2/good.draws.txt: it is a folder, not a regular file"},
        {"a live screenshot to a device",
         "env " + korvel::test::windowSanitizerSettings() +
             "SDL_VIDEODRIVER=offscreen korvel-host live --no-config --script frames:1 --script screenshot:/dev/full "
             "--script quit",
         1, "cannot write /dev/full: it is a character device, not a regular file"},
    });
}

// Each link sits at the exact name a command writes and points at victim. "../victim" resolves
// from inside the out folders, "victim" from the scratch folder.
TEST_F(HostileCli, PlantedLinksAreNotWrittenThrough) {
    writeBytes(scratch_ / "victim", "keep me");
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    for (const char* folder : {"play-out", "rate-out"}) fs::create_directories(scratch_ / folder);
    fs::create_symlink("../victim", scratch_ / "play-out" / "01-kick-off.draws.txt");
    fs::create_symlink("../victim", scratch_ / "rate-out" / "good.draws.txt");
    fs::create_symlink("victim", scratch_ / "panel.png");
    const std::string refused = "it is a symbolic link, which is not followed";
    expectCases({
        {"play --out", "korvel-host play --out play-out", 1, "cannot write play-out/01-kick-off.draws.txt: " + refused},
        {"rate --out", "korvel-host rate --out rate-out good.replay", 1,
         "cannot write rate-out/good.draws.txt: " + refused},
        {"panel --out", "korvel-host panel --out panel.png", 1, "cannot write panel.png: " + refused},
    });
    // An unchanged victim shows that no command wrote through any link, even partially.
    EXPECT_EQ(readFile(scratch_ / "victim"), "keep me");
}

// Beyond each needle, expectCases fails on any raw ESC, BEL or CSI byte in the output. The case
// passes only when every control byte is printed in escaped form such as \x1b.
TEST_F(HostileCli, ControlBytesReachTheTerminalEscaped) {
    // A setting named by an escape sequence, and a replay whose property type is U+009B (CSI in C1).
    writeBytes(scratch_ / "key.json", "{\"settings\": {\"\\u001b[2J\": []}, \"steps\": []}");
    // An empty payload; only the property's one-byte type text matters here.
    ByteSink nothing;
    writeBytes(
        scratch_ / "c1.replay",
        buildReplay(ReplayLayout{.properties = ListWriter().rawProp("K", "\x9B", 0, 0, nothing.bytes()).bytes()}));
    // A player name holding a whole escape sequence, which the rating table must print escaped.
    writeBytes(scratch_ / "named.replay", matchWithNames({"\x1B]0;owned\x07", "Bo"}));
    // Closes the shell's double quote after `$(printf '\033')` inserts a real ESC. Each command
    // then appends the rest of the argument and a closing quote.
    const std::string esc = "\"$(printf '\\033')";
    expectCases({
        {"a JSON key in a scenario error", "korvel-host play key.json", 1,
         "key.json: settings.\\x1b[2J: expected a text"},
        {"a file name in rate's errors", "korvel-host rate " + esc + "[31m.replay\"", 1,
         "korvel-host rate: \\x1b[31m.replay: no such file or folder"},
        {"a file name in rate's table", "korvel-host rate named.replay " + esc + "[31m.replay\"", 1,
         "korvel-host rate: \\x1b[31m.replay: no such file or folder"},
        {"a player's name in rate's table", "korvel-host rate named.replay", 0, "\n  \\x1b]0;owned\\x07 "},
        {"a C1 control in a replay error", "korvel-host rate c1.replay", 1, "unknown property type \"\\xc2\\x9b\""},
        {"model's echo of a bad field", "korvel-host model 1 2 " + esc + "[2J\" 4 5 6", 2,
         "\"\\x1b[2J\" is not a whole number"},
        {"a panel --set value", "korvel-host panel --out p.png --set kr_bgX=" + esc + "[2J\"", 0, "kr_bgX \\x1b[2J"},
        {"a module's descriptor in --version",
         "korvel-host --version --plugin " + (binDir() / "fixtures" / "OddTextPlugin.so").string(), 0,
         "name Odd\\x1b[2J text"},
        {"a module's descriptor in check",
         "korvel-host check " + (binDir() / "fixtures" / "OddTextPlugin.so").string() + " --rounds 1 --cycles 1", 0,
         "name \"Odd\\x1b[2J text\", version \"1.0\\xc2\\x9b\""},
    });
}

// Every number must be the whole argument and within its type's range. These usage errors exit 2,
// where the failures in the other tests exit 1.
TEST_F(HostileCli, NumbersAreWholeArgumentsWithinTheirRange) {
    expectCases({
        {"trailing letters in --size", "korvel-host live --size 100x100abc --no-config", 2,
         "--size: height \"100abc\" is not a whole number"},
        {"--size below its range", "korvel-host live --size 20x100 --no-config", 2,
         "--size: width \"20\" is out of range (64..16384)"},
        {"a seed past 64 bits", "korvel-host check --seed 99999999999999999999", 2,
         "--seed: \"99999999999999999999\" is out of range (0..18446744073709551615)"},
        {"a negative seed", "korvel-host check --seed -1", 2,
         "--seed: \"-1\" is out of range (0..18446744073709551615)"},
        {"a count past 32 bits", "korvel-host model 1 2 3 4 5 99999999999", 2,
         "\"99999999999\" is out of range (-2147483648..2147483647)"},
        {"a drag value past 32 bits", "korvel-host panel --out p.png --drag \"Overlay X location=99999999999\"", 2,
         "\"99999999999\" is out of range (-2147483648..2147483647)"},
        {"a fraction as a drag value", "korvel-host panel --out p.png --drag \"Overlay X location=1.5\"", 2,
         "\"1.5\" is not a whole number"},
    });
}

// A fixture module throws from onUnload. Each command must still finish its teardown, then name
// the module and the thrown text and exit 1.
TEST_F(HostileCli, AThrowingOnUnloadIsReportedAfterTheTeardown) {
    writeBytes(scratch_ / "good.replay", matchWithNames({"Ava", "Bo"}));
    writeBytes(scratch_ / "s.json", R"({"steps": [{"frames": 1}]})");
    const std::string plugin = "--plugin " + (binDir() / "fixtures" / "ThrowingUnloadPlugin.so").string();
    const std::string thrown = "ThrowingUnloadPlugin.so: onUnload threw: fixture refuses to unload";
    expectCases({
        {"play", "korvel-host play s.json --out out " + plugin, 1, thrown},
        {"rate", "korvel-host rate good.replay " + plugin, 1, thrown},
        {"live, scripted and headless",
         "env " + korvel::test::windowSanitizerSettings() +
             "SDL_VIDEODRIVER=offscreen korvel-host"
             " live --no-config --script frames:1 --script quit " +
             plugin,
         1, thrown},
    });
}

// The run starts in the background with 100000 frames to go. It polls up to 600 times, 0.1 s
// apart, for the first screenshot, then sends SIGHUP and waits. It prints the exit status, so both
// the status and the saved settings file can be checked.
TEST_F(HostileCli, ClosingTheTerminalSavesTheLiveSettings) {
    // A long headless run; once its first screenshot is there, the terminal "closes" (SIGHUP).
    const auto result = run("sh -c 'env " + korvel::test::windowSanitizerSettings() +
                            "SDL_VIDEODRIVER=offscreen korvel-host live --config settings.cfg --script frames:1 "
                            "--script screenshot:ready.png --script frames:100000 & live=$!; "
                            "for i in $(seq 600); do [ -f ready.png ] && break; sleep 0.1; done; "
                            "kill -HUP $live; wait $live; echo exit $?'");
    // A hangup must end the run with status 0, not be killed by the signal.
    EXPECT_NE(result.output.find("exit 0"), std::string::npos) << result.output;
    // The saved settings hold kr_enableBool "1".
    EXPECT_NE(readFile(scratch_ / "settings.cfg").find("kr_enableBool \"1\"\n"), std::string::npos)
        << readFile(scratch_ / "settings.cfg");
}

// Without DISPLAY or WAYLAND_DISPLAY, an interactive live run exits 1 with a one-line message, and
// SDL's offscreen and dummy drivers count as no display. With --script it may run headless; the
// empty needle accepts any output.
TEST_F(HostileCli, LiveWithoutADisplayRefusesToRunUnseen) {
    // The empty SDL_VIDEODRIVER= is completed by each case with a driver name.
    const std::string headless =
        "env -u DISPLAY -u WAYLAND_DISPLAY " + korvel::test::windowSanitizerSettings() + "SDL_VIDEODRIVER=";
    const std::string live = "korvel-host live --no-config";
    expectCases({
        {"no display and no driver chosen: one line", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + live, 1,
         "korvel-host live: cannot open a window: no display (set DISPLAY, or run under xvfb-run; --script runs "
         "may run headless)\n"},
        {"SDL's offscreen driver", headless + "offscreen " + live, 1,
         "no display (SDL's \"offscreen\" video driver draws nowhere"},
        {"SDL's dummy driver", headless + "dummy " + live, 1, "no display (SDL's \"dummy\" video driver draws nowhere"},
        {"a scripted run may stay headless", headless + "offscreen " + live + " --script frames:2 --script quit", 0,
         ""},
    });
}

}  // namespace
