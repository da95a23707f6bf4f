// korvel-host feed --from a recording: the lines a player reads, the JSON objects, a broken message as one note.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

using nlohmann::json;

// Every message of the recording carries this id, and the expected output names it on the
// match-open line and in the JSON objects.
constexpr const char* kRecordedGuid = "0F3A9C1E5B7D42A8A1C2D3E4F5061728";

json player(const std::string& name, int team, int goals, int shots, int score, const std::string& id) {
    return {{"Name", name},   {"PrimaryId", id}, {"Shortcut", 1}, {"TeamNum", team}, {"Score", score},
            {"Goals", goals}, {"Shots", shots},  {"Assists", 0},  {"Saves", 0}};
}

// A message as the game writes it: Data double-encoded.
std::string message(const std::string& event, const json& data) {
    // The inner dump makes Data a string holding the object's JSON, inside an envelope dumped
    // again.
    return json{{"Event", event}, {"Data", data.dump()}}.dump();
}

// Builds an UpdateState whose Game holds the Blue and Orange team scores and the clock in seconds.
std::string state(const json& players, int time, int blue, int orange) {
    return message("UpdateState", {{"MatchGuid", kRecordedGuid},
                                   {"Players", players},
                                   {"Game",
                                    {{"Teams",
                                      {{{"Name", "Blue"}, {"TeamNum", 0}, {"Score", blue}},
                                       {{"Name", "Orange"}, {"TeamNum", 1}, {"Score", orange}}}},
                                     {"TimeSeconds", time},
                                     {"bOvertime", false},
                                     {"bReplay", false}}}});
}

// A short match, a hundredth of a second between lines: Ann (blue) scores; Bo's name carries an
// escape character, which the terminal must never receive.
std::string shortMatch() {
    const std::string bo = "Bo\x1b[31m";
    // Each line has t in seconds and either a connection state or the raw message text; the 0.04
    // line's Data is not valid JSON, and it is the one message the run must report as a note.
    std::vector<json> lines{
        {{"t", 0.0}, {"state", "connected"}},
        {{"t", 0.01}, {"raw", message("MatchCreated", {{"MatchGuid", kRecordedGuid}})}},
        {{"t", 0.02}, {"raw", message("MatchInitialized", {{"MatchGuid", kRecordedGuid}})}},
        {{"t", 0.03},
         {"raw", state({player("Ann", 0, 0, 0, 0, "Steam|1|0"), player(bo, 1, 0, 0, 0, "Steam|2|0")}, 300, 0, 0)}},
        {{"t", 0.04}, {"raw", R"({"Event":"UpdateState","Data":"{nope"})"}},
        {{"t", 0.05},
         {"raw", state({player("Ann", 0, 1, 2, 120, "Steam|1|0"), player(bo, 1, 0, 0, 0, "Steam|2|0")}, 252, 1, 0)}},
        {{"t", 0.06}, {"raw", message("MatchEnded", {{"MatchGuid", kRecordedGuid}, {"WinnerTeamNum", 0}})}},
        {{"t", 0.07}, {"raw", message("MatchDestroyed", {{"MatchGuid", kRecordedGuid}})}},
    };
    std::string text;
    // The recording holds one JSON object per line, in time order.
    for (const json& line : lines) text += line.dump() + "\n";
    return text;
}

class FeedCommand : public ::testing::Test {
protected:
    HostRun feed(const std::string& arguments) {
        // Every run loads the plugin module, so the rows at match end come from the plugin's own
        // drawing.
        return runHost("feed --plugin " + pluginModulePath().string() + " " + arguments);
    }
    ScratchFolder folder{"feed-command"};
};

TEST_F(FeedCommand, FromARecordingSaysEachChangeAndTheDrawnRowsAtTheEnd) {
    const auto recording = folder.write("match.feedrec", shortMatch());
    // 300 s shows as 5:00 and 252 s as 4:12. The broken state adds no stdout line, and each later
    // line repeats the clock of the last good state.
    const auto run = feed("--from " + recording.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // On stdout, Bo's escape character is printed as the four characters of its escaped form.
    const std::string bo = "Bo\\x1b[31m";
    // Ann: 1 goal, 2 shots against nothing; Bo: nothing against them (korvel-host model).
    EXPECT_EQ(run.out, "connected to the game on " + recording.string() +
                           ": a match shows here when it loads\n"
                           "match open: 0F3A9C1E5B7D42A8A1C2D3E4F5061728\n"
                           "5:00  Ann joins blue\n"
                           "5:00  " +
                           bo +
                           " joins orange\n"
                           "4:12  Ann: goals 1, shots 2, points 120\n"
                           "4:12  score 1-0\n"
                           "4:12  match ended\n"
                           "    Ann: 45.18\n"
                           "    " +
                           bo +
                           ": 33.00\n"
                           "match closed\n"
                           "the recording has ended\n");
    // The broken message is reported on stderr with the command's prefix, and the escape character
    // reaches neither stream raw.
    EXPECT_NE(run.err.find("korvel-host feed: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

TEST_F(FeedCommand, JsonIsOneObjectALineWithTheMatchTheEventAndTheRows) {
    const auto recording = folder.write("match.feedrec", shortMatch());
    const auto run = feed("--json --from " + recording.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<json> objects;
    std::istringstream lines(run.out);
    // Each stdout line is parsed on its own, so any line that is not one whole JSON object fails
    // the parse.
    for (std::string line; std::getline(lines, line);) objects.push_back(json::parse(line));
    std::vector<std::string> events;
    for (const json& o : objects) events.push_back(o.at("event"));
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "match-open", "join", "join", "counts", "score",
                                                "match-ended", "match-closed", "ended"}));
    // Object 6 is match-ended, the seventh name in the list above, and it carries the match id,
    // clock, score, rows and players.
    const json& ended = objects.at(6);
    EXPECT_EQ(ended.at("match"), kRecordedGuid);
    EXPECT_EQ(ended.at("clock"), "4:12");
    EXPECT_EQ(ended.at("score"), json::array({1, 0}));
    EXPECT_EQ(ended.at("rows"), json::array({"Ann: 45.18", "Bo\x1b[31m: 33.00"}));
    EXPECT_EQ(ended.at("players").at(0), json({{"name", "Ann"},
                                               {"team", 0},
                                               {"goals", 1},
                                               {"assists", 0},
                                               {"saves", 0},
                                               {"shots", 2},
                                               {"score", 120},
                                               {"bot", false},
                                               {"present", true}}));
    // Object 4 is the counts event, and it names the player whose counts changed.
    EXPECT_EQ(objects.at(4).at("player"), "Ann");
    EXPECT_EQ(objects.at(7).at("match"), "");
}

TEST_F(FeedCommand, ARecordingAndAnAddressTogetherAreAUsageError) {
    // Naming both an address and --from is refused with exit code 2.
    const auto run = feed("127.0.0.1:49123 --from nothing.feedrec");
    EXPECT_EQ(run.exitCode, 2);
}

TEST_F(FeedCommand, AMissingRecordingIsAnErrorNamingIt) {
    // A missing recording fails with exit code 1, and the error names the file.
    const auto run = feed("--from " + (folder / "none.feedrec").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("none.feedrec"), std::string::npos) << run.err;
}

TEST_F(FeedCommand, NothingListeningIsSaidOnceWithWhatToDoAndCtrlCEndsIt) {
    // Port 9 on loopback: the discard port, which nothing here serves. SIGINT after the first lines.
    const auto run = runCommand("timeout --preserve-status -s INT 3 " + hostBinaryPath().string() + " feed --plugin " +
                                pluginModulePath().string() + " 127.0.0.1:9 2>/dev/null");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // rfind at position 0 tests that the output starts with this text.
    EXPECT_EQ(run.output.rfind("nothing listens on 127.0.0.1:9 (", 0), 0U) << run.output;
    EXPECT_NE(run.output.find(": is the game running, with PacketSendRate above 0 in its stats configuration file?"),
              std::string::npos)
        << run.output;
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        // Starting each search one past the last match counts every occurrence of the text in the
        // output.
        for (auto at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("nothing listens"), 1U) << run.output;
    // The retry notice may be missing or shown once, but never repeated.
    EXPECT_LE(count("again until the game answers"), 1U) << run.output;
}

}  // namespace
}  // namespace korvel::test
