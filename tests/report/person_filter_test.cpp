// A person across the sample matches: --player and --with find them by any name they played under or by ID,
// and the players table gives them one row. Expected counts are from the files' own tables (expected.tsv,
// MANIFEST.tsv), noted at each case.
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "tests/report/report_run.h"

namespace korvel::test {
namespace {

namespace fs = std::filesystem;

class PersonFilterTest : public ReportRunTest {
protected:
    void SetUp() override {
        corpus_ = KORVEL_REPLAY_CORPUS;
        if (corpus_.empty() || !fs::is_directory(corpus_)) GTEST_SKIP() << "no sample corpus configured";
    }

    // The report over `files` (sample names without .replay) with `options`; report.json parsed.
    nlohmann::json report(const std::vector<std::string>& files, const std::string& options) {
        std::string list;
        for (const std::string& file : files) list += " " + (corpus_ / (file + ".replay")).string();
        fs::remove_all(dir_ / "out");
        const RunResult result = run(list + " " + options + " --out " + (dir_ / "out").string());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(read(dir_ / "out" / "report.json"));
    }

    fs::path corpus_;
};

// Steam 76561197960464457 under five names: Nadir (rt_0008 in expected.tsv; rt_946f, whose header has no
// players, by the stream), "Nadir | gizmo.gg" (rt_2266), "€-16" (rt_27b6), Gompers (rt_6688 in
// expected.tsv; rt_504e, no PlayerStats), Gandorf (rt_1a12, no PlayerStats). cb_XBOX_PARTY is without him.
const std::vector<std::string> kNadir{"rt_0008", "rt_946f", "rt_2266", "rt_27b6",
                                      "rt_6688", "rt_504e", "rt_1a12", "cb_XBOX_PARTY"};
// Steam 76561197998150808: Destiphy in four cb_ files, "ball" in cb_PLAYERNAME_BALL (expected.tsv).
const std::vector<std::string> kBall{
    "cb_0_SAVES",         "cb_1_EPIC_SAVE", "cb_DEFAULT_3_ON_3_AROUND_58_HITS", "cb_GROUNDED_PASS_GOAL",
    "cb_PLAYERNAME_BALL", "cb_XBOX_PARTY"};

TEST_F(PersonFilterTest, PlayerAndWithFindAPersonByAnyNameTheyPlayedUnderOrByTheirId) {
    struct Case {
        const char* name;
        const std::vector<std::string>* files;
        std::string options;
        std::size_t matches;
    };
    const Case cases[] = {
        {"a name he played under in some matches", &kNadir, "--player nadir", 7},
        {"a name only the stream knows", &kNadir, "--player GANDORF", 7},
        {"another name", &kNadir, "--player €-16", 7},
        {"the account's number", &kNadir, "--player 76561197960464457", 7},
        {"the ID", &kNadir, "--player Steam:76561197960464457", 7},
        {"with: the same person", &kNadir, "--with gompers", 7},
        {"ball, also played as Destiphy", &kBall, "--player ball", 5},
        {"Destiphy, later ball", &kBall, "--player destiphy", 5},
        {"with both of his names: one person", &kBall, "--with ball --with Destiphy", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json json = report(*c.files, c.options);
        EXPECT_EQ(json.at("matches").size(), c.matches);
    }
}

TEST_F(PersonFilterTest, ThePlayersTableHasOneRowPerPersonWithEveryName) {
    struct Case {
        const char* name;
        const std::vector<std::string>* files;
        std::string id;
        std::size_t matches;
        std::vector<std::string> names;  // newest first
    };
    const Case cases[] = {
        {"Nadir", &kNadir, "Steam:76561197960464457", 7, {}},
        {"ball", &kBall, "Steam:76561197998150808", 5, {"ball", "Destiphy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json json = report(*c.files, "--player " + std::string(c.name));
        const nlohmann::json& first = json.at("players").at(0);
        EXPECT_EQ(first.at("id"), c.id);
        EXPECT_EQ(first.at("matches"), c.matches);
        EXPECT_EQ(first.at("named"), true);
        if (!c.names.empty()) {
            EXPECT_EQ(first.at("names"), c.names);
        }
        std::size_t rows = 0;  // rows that carry one of the person's names
        for (const nlohmann::json& player : json.at("players"))
            for (const nlohmann::json& name : first.at("names"))
                if (player.at("names").at(0) == name) ++rows;
        EXPECT_EQ(rows, 1U);
    }
}

// bx_partial_windows_1252: cslaught19 (PlayStation, 2016) joined orange twice; the stream's ids are his
// online name both times, so he is one person; the split-screen guest caudillman6000³(2) shares his host's
// Steam ID and is a player of his own.
TEST_F(PersonFilterTest, APlayerWhoCameBackIsOnePersonAndASplitScreenGuestAnother) {
    const nlohmann::json json = report({"bx_partial_windows_1252"}, "");
    std::map<std::string, std::pair<std::string, std::size_t>> byName;  // first name -> id, rows
    for (const nlohmann::json& player : json.at("players")) {
        auto& [id, rows] = byName[player.at("name").get<std::string>()];
        id = player.at("id").get<std::string>();
        ++rows;
    }
    EXPECT_EQ(byName["cslaught19"], std::make_pair(std::string("PlayStation:cslaught19"), std::size_t{1}));
    EXPECT_EQ(byName["caudillman6000³"], std::make_pair(std::string("Steam:76561198033459682"), std::size_t{1}));
    EXPECT_EQ(byName["caudillman6000³(2)"], std::make_pair(std::string("Steam:76561198033459682/1"), std::size_t{1}));
}

}  // namespace
}  // namespace korvel::test
