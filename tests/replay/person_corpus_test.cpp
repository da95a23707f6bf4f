// Who each player is, over the sample corpus: the stream's player ids agree with expected.tsv's OnlineID and
// Platform, and give the Epic accounts the header leaves at 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "host/replay/stats_completion.h"
#include "tests/support/corpus_fixture.h"
#include "tests/support/replay_corpus.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;
namespace fs = std::filesystem;

// expected.tsv's platform enumeration -> the platform word of a person's ID.
const std::map<std::string, std::string> kPlatformWords{
    {"OnlinePlatform_Steam", "Steam"}, {"OnlinePlatform_PS4", "PlayStation"}, {"OnlinePlatform_Dingo", "Xbox"},
    {"OnlinePlatform_NNX", "Switch"},  {"OnlinePlatform_Epic", "Epic"},
};

using PersonCorpus = SampleCorpusTest;

TEST_F(PersonCorpus, HeaderAndStreamGiveOnePersonAndEpicAccountsComeFromTheStream) {
    std::size_t headerIds = 0, streamChecked = 0, epicFromStream = 0, epicWithout = 0;
    std::set<std::string> platforms;
    for (const auto& [file, rows] : expected_) {
        if (file.starts_with("bx_bad") || rows.front().size() < 12 || rows.front()[1] == "NONE" ||
            rows.front()[1] == "ERROR")
            continue;
        SCOPED_TRACE(file);
        const CompletedStats completed = readCompletedStats(corpus_ / file, {}, true);
        const std::vector<PlayerStats>& players = completed.read.stats.players;
        const bool decoded = completed.completion.source != StatsSource::HeaderOnly;
        // Without the stream too: a header's lines that share an account take seats in list order.
        std::set<std::string> headerPeople;
        for (const PlayerStats& player : readCompletedStats(corpus_ / file, {}, false).read.stats.players) {
            if (player.bot) continue;
            EXPECT_TRUE(headerPeople.insert(player.person().text()).second) << player.person().text();
        }
        std::set<std::string> people;
        for (const std::vector<std::string>& row : rows) {
            const std::string& name = row[2];
            const std::string& onlineId = row[10];
            const std::string& platform = row[11];
            const std::size_t index = std::stoul(row[1]);
            ASSERT_LT(index, players.size());
            const PlayerStats* line = &players[index];
            ASSERT_EQ(line->name, name);
            // Two lines of one header are never one person: split-screen guests have their seats.
            EXPECT_TRUE(people.insert(line->person().text()).second) << line->person().text();
            if (row[8] == "1") {
                EXPECT_FALSE(line->account.known()) << name << " is a bot";
                continue;
            }
            if (onlineId != "0") {
                ++headerIds;
                EXPECT_EQ(line->account.platform, kPlatformWords.at(platform)) << name;
                EXPECT_EQ(line->account.id, onlineId) << name;
                if (decoded) {
                    ++streamChecked;
                    const bool same = std::any_of(completed.timeline.players.begin(), completed.timeline.players.end(),
                                                  [&](const TimelinePlayer& p) {
                                                      return p.last.name == name && p.account.id == onlineId &&
                                                             p.account.platform == kPlatformWords.at(platform);
                                                  });
                    EXPECT_TRUE(same) << name << " has another ID in the stream";
                }
                platforms.insert(line->account.platform);
            } else if (platform == "OnlinePlatform_Epic") {
                if (!decoded) continue;
                if (line->account.known()) {
                    ++epicFromStream;
                    EXPECT_EQ(line->account.platform, "Epic") << name;
                    EXPECT_EQ(line->person().text(), "Epic:" + line->account.id);
                } else {
                    ++epicWithout;
                }
            }
        }
    }
    EXPECT_EQ(platforms, (std::set<std::string>{"PlayStation", "Steam", "Switch", "Xbox"}));
    // Counted from expected.tsv: 148 players with an OnlineID, one of them in rt_6688, whose stream is not
    // decoded; all 11 Epic players.
    EXPECT_EQ(headerIds, 148U);
    EXPECT_EQ(streamChecked, 147U);
    EXPECT_EQ(epicFromStream, 11U);
    EXPECT_EQ(epicWithout, 0U);
}

}  // namespace
}  // namespace korvel::test
