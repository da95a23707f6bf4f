// live --feed run by script without a display: a sample match served on loopback by the faithful feed
// server; Tab held shows the overlay, the match end shows it with the feed's counts, the status line says where the feed stands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/feed/feed_server.h"
#include "host/replay/match_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tests/support/window_environment.h"

namespace {

std::string feedFileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> feedStatusLines(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("status: ", 0) == 0) found.push_back(line);
    }
    return found;
}

TEST(LiveFeed, TabHeldAndTheMatchEndShowTheFeedsPlayers) {
    korvel::test::ScratchFolder folder("live-feed");
    const auto path = korvel::test::sourceDir() / "examples" / "replays" / "cb_1_EPIC_SAVE.replay";
    const korvel::replay::MatchFile file = korvel::replay::readMatchFile(path);
    ASSERT_TRUE(file.stream.complete);
    korvel::feed::ScriptedMatch match{"cb_1_EPIC_SAVE", file.stream.timeline, "", "Online", std::nullopt};
    korvel::feed::FeedScriptOptions script;
    script.rate = 60;
    script.speed = 4;  // the window's frames keep up: several between the kick-off and the end
    korvel::feed::FeedServerOptions serve;
    serve.listen.port = 0;
    serve.speed = script.speed;
    auto server = korvel::feed::FeedServer::open(serve, korvel::feed::buildFeedScript({match}, script));
    ASSERT_TRUE(server) << (server ? "" : server.error());
    (*server)->start();

    const auto held = folder / "held.txt";
    const auto released = folder / "released.txt";
    const auto end = folder / "end.txt";
    const auto result = korvel::test::runCommand(
        "env " + korvel::test::windowSanitizerSettings() + "SDL_VIDEODRIVER=offscreen " +
        korvel::test::hostBinaryPath().string() + " live --plugin " + korvel::test::pluginModulePath().string() +
        " --no-config --feed 127.0.0.1:" + std::to_string((*server)->port()) +
        " --script until:game-started --script status --script hold:Tab --script frames:2 --script draws:" +
        held.string() + " --script release:Tab --script frames:2 --script draws:" + released.string() +
        " --script until:match-ended --script frames:2 --script status --script draws:" + end.string() +
        " --script quit 2>&1");
    (*server)->stop();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto status = feedStatusLines(result.output);
    ASSERT_EQ(status.size(), 2U) << result.output;
    EXPECT_NE(status[0].find(" | feed connected, match "), std::string::npos) << status[0];
    // The sample is a clip: its clock stands at 0:11 when it ends (as `timeline` shows it).
    EXPECT_NE(status[1].find(" | feed connected, match 0:11"), std::string::npos) << status[1];

    const std::string title = "text 2 2 \"Korvel Rating\"";
    EXPECT_NE(feedFileText(held).find(title), std::string::npos) << feedFileText(held);
    EXPECT_EQ(feedFileText(released).find(title), std::string::npos) << feedFileText(released);
    // The end as `play` draws it (live --replay's test has the same rows).
    const std::string last = feedFileText(end);
    EXPECT_NE(last.find("\"Destiphy: 48.46\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"Foamer: 33.75\""), std::string::npos) << last;
}

}  // namespace
