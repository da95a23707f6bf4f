// Every command words a match alike, from the sample matches: the date as "2018-09-30 00:40", the arena by
// the name the game shows, teams as blue and orange in text (0 and 1 only in JSON and CSV), a player's
// points as "points", and rate's JSON and CSV carry the match's facts and each player's result.
// The stored dates and level names are what `strings` finds in the files; teams and goals are expected.tsv's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/replay_corpus.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

std::string sample(const char* name) { return (sourceDir() / "examples" / "replays" / name).string(); }

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SameWords, RatesTableSaysTheDateArenaAndTeamsAsShown) {
    const HostRun run = runHost("rate " + sample("rt_eae3.replay"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\n  match: 2016-06-01 09:00, Utopia Coliseum (Dusk), 4v4, score 0-1\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n  Nadir     blue "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n  Caveman orange "), std::string::npos) << run.out;
}

TEST(SameWords, RatesJsonCarriesTheMatchAndEachPlayersResult) {
    const HostRun run = runHost("rate --json " + sample("rt_eae3.replay") + " " + sample("cb_1_EPIC_SAVE.replay"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json files = nlohmann::json::parse(run.out);
    ASSERT_EQ(files.size(), 2u);
    const nlohmann::json& eae3 = files.at(0);
    EXPECT_EQ(eae3.at("date"), "2016-06-01:09-00");
    EXPECT_EQ(eae3.at("shownDate"), "2016-06-01 09:00");
    EXPECT_EQ(eae3.at("map"), "UtopiaStadium_Dusk_P");
    EXPECT_EQ(eae3.at("arena"), "Utopia Coliseum (Dusk)");
    EXPECT_EQ(eae3.at("teamSize"), 4);
    EXPECT_EQ(eae3.at("score"), nlohmann::json::array({0, 1}));
    std::vector<std::string> results;
    for (const auto& p : eae3.at("players"))
        results.push_back(p.at("name").get<std::string>() + " " + std::to_string(p.at("team").get<int>()) + " " +
                          p.at("result").get<std::string>());
    EXPECT_EQ(results, (std::vector<std::string>{"Nadir 0 loss", "Centice 1 win", "Shepard 1 win", "Outlaw 1 win",
                                                 "Caveman 1 win"}));
    const nlohmann::json& epic = files.at(1);
    EXPECT_EQ(epic.at("shownDate"), "2018-09-30 00:40");
    EXPECT_EQ(epic.at("map"), "cs_hw_p");
    EXPECT_EQ(epic.at("arena"), "Rivals Arena");
    EXPECT_EQ(epic.at("teamSize"), 1);
    EXPECT_EQ(epic.at("score"), nlohmann::json::array({1, 0}));
    EXPECT_EQ(epic.at("players").at(0).at("name"), "Destiphy");
    EXPECT_EQ(epic.at("players").at(0).at("result"), "win");
}

TEST(SameWords, RatesCsvCarriesTheMatchAfterThePlayersColumns) {
    const HostRun run = runHost("rate --csv " + sample("cb_1_EPIC_SAVE.replay"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    EXPECT_EQ(header,
              "file,status,error,warnings,name,team,goals,assists,saves,shots,bot,rated,row,rating,offense,"
              "offenseRating,defense,defenseRating,date,shownDate,map,arena,teamSize,blueScore,orangeScore,result,"
              "ratedFrom,atEnd,leftAt,stints");
    const std::string tail = ",2018-09-30 00-40-36,2018-09-30 00:40,cs_hw_p,Rivals Arena,1,1,0,win,stream,1,,1";
    ASSERT_GE(first.size(), tail.size());
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail) << first;
    EXPECT_EQ(first.find(sample("cb_1_EPIC_SAVE.replay") + ",ok,,,Destiphy,0,1,0,1,1,0,1,"), 0u) << first;
}

TEST(SameWords, ReportJsonAndMatchPageSayTheArenaDateAndPoints) {
    ScratchFolder out("same-words-report");
    const HostRun run = runHost("report " + sample("cb_1_EPIC_SAVE.replay") + " --out " + (out / "r").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(fileText(out / "r" / "report.json"));
    const nlohmann::json& match = report.at("matches").at(0);
    EXPECT_EQ(match.at("date"), "2018-09-30 00-40-36");  // as stored, as before
    EXPECT_EQ(match.at("shownDate"), "2018-09-30 00:40");
    EXPECT_EQ(match.at("map"), "cs_hw_p");
    EXPECT_EQ(match.at("arena"), "Rivals Arena");
    EXPECT_EQ(report.at("schemaVersion"),
              4);  // the fields here were added, changing no meaning (4: ids became persons)
    const std::string page = fileText(out / "r" / "matches" / "1.html");
    EXPECT_NE(page.find("2018-09-30 00:40"), std::string::npos);
    EXPECT_NE(page.find("Rivals Arena"), std::string::npos);
    EXPECT_EQ(page.find("cs_hw_p"), std::string::npos);
    EXPECT_NE(page.find("<th>Points</th>"), std::string::npos);
    EXPECT_EQ(page.find("<th>Score</th>"), std::string::npos);
}

// rt_6688 (2015) stores no map name: its page says so in the words the session page uses.
TEST(SameWords, AMatchWithoutAnArenaSaysUnknownArena) {
    const fs::path file = corpusFolder(KORVEL_REPLAY_CORPUS) / "rt_6688.replay";
    if (!fs::exists(file)) GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
    ScratchFolder out("same-words-no-arena");
    // With its drive on Windows, where a path starting with '/' reads as an option.
    const HostRun run =
        runHost("report " + fs::absolute(file).make_preferred().string() + " --out " + (out / "r").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = fileText(out / "r" / "matches" / "1.html");
    EXPECT_NE(page.find("<title>Korvel Rating: 2015-10-27 18:29 · unknown arena</title>"), std::string::npos) << page;
    EXPECT_EQ(page.find("unknown map"), std::string::npos);
    EXPECT_EQ(fileText(out / "r" / "index.html").find("unknown map"), std::string::npos);
}

}  // namespace
}  // namespace korvel::test
