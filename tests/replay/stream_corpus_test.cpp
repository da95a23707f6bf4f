// The network stream over the sample corpus (KORVEL_REPLAY_CORPUS): every good file decodes to its last frame and
// agrees with its header except where the format note explains why; broken files fail with a clear error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/replay/replay_reader.h"
#include "host/replay/stream_decoder.h"
#include "tests/support/stream_agreement.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

namespace fs = std::filesystem;
using HD = HeaderDifference;
using SO = StreamOnlyState;

// From the format note's table of measured results per file: header players, how many agree exactly,
// each explained difference, and each player the stream has that the header does not name.
struct ExpectedAgreement {
    // The corpus file's base name: the test appends ".replay" to find it, passes it to the reader
    // as the file's name and uses it as the failure trace.
    std::string file;
    // How many header players compareWithHeader reports, 0 for files whose header lists none; the
    // loop counts each of them either in exact or, by name, in differences, so in every row
    // headerPlayers is exact plus the size of differences, e.g. rt_7109: 5 = 3 + 2.
    std::size_t headerPlayers;
    std::size_t exact;
    // Keyed by the player's name as the header's statistics spell it, so two header players
    // sharing a name would collapse into one entry.
    std::map<std::string, HD> differences;
    // Keyed by the player's last name in the stream; the test skips this comparison for files
    // without header player statistics, and every row with 0 header players leaves it empty.
    std::map<std::string, SO> streamOnly;
};

// 78 rows, which the count at the end of the first test must match, so adding or removing a row
// needs that number changed too; a row decides which differences are accepted for its file, and
// any difference not listed fails.
const std::vector<ExpectedAgreement> kExpected{
    {"bx_good_002c", 6, 5, {{"Drogings | Twitch", HD::EndOfMatchBonus}}, {{"ि♠DragonOfFire♠ि", SO::LeftTeam}}},
    {"bx_good_0e62", 0, 0, {}, {}},
    {"bx_good_159a4",
     6,
     6,
     {},
     {{"Casper", SO::LeftTeam},
      {"Saltie", SO::LeftTeam},
      {"mstiff1975", SO::LeftTeam},
      {"tiffanyhoward197", SO::LeftTeam}}},
    {"bx_good_181d6", 6, 6, {}, {{"drowsy_pack9", SO::LeftTeam}}},
    {"bx_good_28fd", 4, 4, {}, {{"Storm", SO::LeftTeam}}},
    {"bx_good_2974", 1, 1, {}, {}},
    {"bx_good_3cdd", 1, 1, {}, {}},
    {"bx_good_3d07e",
     6,
     5,
     {{"TheGoldenGarp", HD::EndOfMatchBonus}},
     {{"Buzz", SO::LeftTeam},
      {"Merlin", SO::LeftTeam},
      {"NoVa_KnighTs", SO::NeverOnTeam},
      {"Sasquatch7802", SO::LeftTeam},
      {"Sticks", SO::LeftTeam}}},
    {"bx_good_4375", 4, 4, {}, {}},
    {"bx_good_52b5", 6, 6, {}, {}},
    {"bx_good_6796", 1, 1, {}, {}},
    {"bx_good_8905", 4, 4, {}, {}},
    {"bx_good_b2a19", 9, 9, {}, {}},
    {"bx_good_b51d", 3, 3, {}, {}},
    {"bx_good_b62e", 0, 0, {}, {}},
    {"bx_good_b82d", 0, 0, {}, {}},
    {"bx_good_c8cf",
     2,
     2,
     {},
     {{"Administrator", SO::NeverOnTeam},
      {"JoshyDev", SO::NeverOnTeam},
      {"Live On Twitch --> ItsBeastyRL", SO::NeverOnTeam}}},
    {"bx_good_confidential_third_wheel_ltm", 6, 6, {}, {}},
    {"bx_good_d50f", 2, 2, {}, {}},
    {"bx_good_e4598",
     5,
     3,
     {{"comagoosie", HD::EndOfMatchBonus}, {"Rainmaker", HD::NotInStream}},
     {{"J Quin", SO::Present},
      {"Player", SO::NeverOnTeam},
      {"Renegade12", SO::LeftClosed},
      {"Yung $H1tTi b0y", SO::Present},
      {"coaster344", SO::LeftTeam}}},
    {"bx_good_logo", 0, 0, {}, {}},
    {"bx_good_multiple_balls", 2, 2, {}, {}},
    {"bx_good_no-frames", 0, 0, {}, {}},
    {"bx_good_rl-254", 4, 4, {}, {}},
    {"bx_good_up_to_no_good", 1, 1, {}, {}},
    {"bx_good_voice_update", 0, 0, {}, {}},
    {"bx_partial_utf-16", 0, 0, {}, {}},
    {"bx_partial_windows_1252",
     6,
     5,
     {{"caudillman6000³(2)", HD::EndOfMatchBonus}},
     {{"Dude", SO::LeftClosed},
      {"Junker", SO::LeftClosed},
      {"Player", SO::NeverOnTeam},
      {"Swabbie", SO::LeftClosed},
      {"cslaught19", SO::LeftClosed},
      {"jerrymouse13", SO::LeftClosed},
      {"pcho409", SO::LeftClosed},
      {"seattles_bestbud", SO::LeftClosed}}},
    {"cb_0_SAVES", 2, 2, {}, {}},
    {"cb_1_EPIC_SAVE", 2, 2, {}, {}},
    {"cb_3_KICKOFFS_4_SHOTS", 1, 1, {}, {}},
    {"cb_5_GOALS_6_KICKOFFS", 1, 1, {}, {}},
    {"cb_BOTS_JOINING_AND_LEAVING",
     6,
     5,
     {{"Zuko LFT", HD::EndOfMatchBonus}},
     {{"Beast", SO::LeftTeam},
      {"Roach", SO::LeftTeam},
      {"Saltie", SO::LeftTeam},
      {"StarFax", SO::LeftTeam},
      {"Storm", SO::LeftTeam}}},
    {"cb_BOTS_NO_POSITION",
     3,
     3,
     {},
     {{"HorizonAchy", SO::LeftTeam}, {"Mauro.", SO::Present}, {"Razalus", SO::LeftTeam}, {"Steelex", SO::LeftTeam}}},
    {"cb_DEFAULT_3_ON_3_AROUND_58_HITS",
     3,
     3,
     {},
     {{"Hogski LFT", SO::Present}, {"Lil' Snable", SO::LeftTeam}, {"Yoshologist", SO::LeftTeam}}},
    {"cb_DROPSHOT_GOAL", 0, 0, {}, {}},
    {"cb_GROUNDED_PASS_GOAL", 2, 2, {}, {}},
    {"cb_NEGATIVE_WASTED_COLLECTION", 4, 3, {{"Over Zero", HD::EndOfMatchBonus}}, {}},
    {"cb_PLAYERNAME_BALL", 1, 1, {}, {}},
    {"cb_SHORT_SAMPLE", 0, 0, {}, {}},
    {"cb_XBOX_PARTY", 4, 4, {}, {}},
    {"cb_crossplatform_party", 4, 4, {}, {}},
    {"rt_0008", 1, 0, {{"Nadir", HD::EndsAtGoal}}, {}},
    {"rt_000b", 2, 2, {}, {}},
    {"rt_0416", 2, 2, {}, {}},
    {"rt_07e9", 1, 0, {{"Nadir", HD::EndsAtGoal}}, {}},
    {"rt_0ad2", 1, 0, {{"Làtíñ-1", HD::EndsAtGoal}}, {}},
    {"rt_0ae9", 6, 6, {}, {}},
    {"rt_1205", 8, 7, {{"Nadir", HD::EndOfMatchBonus}}, {}},
    {"rt_1a12", 0, 0, {}, {}},
    {"rt_1ef9", 4, 3, {{"Aestis", HD::EndOfMatchBonus}}, {}},
    {"rt_2266", 6, 5, {{"hunter^", HD::EndOfMatchBonus}}, {{"Bandit", SO::LeftTeam}, {"Storm", SO::LeftTeam}}},
    {"rt_22ba", 4, 3, {{"rustixote", HD::EndOfMatchBonus}}, {}},
    {"rt_27b6", 1, 0, {{"€-16", HD::EndsAtGoal}}, {}},
    {"rt_2cf8", 2, 2, {}, {}},
    {"rt_35f6", 1, 1, {}, {}},
    {"rt_387f", 6, 6, {}, {}},
    {"rt_3ea1", 2, 2, {}, {}},
    {"rt_4126", 1, 0, {{"Nadir", HD::EndsAtGoal}}, {}},
    {"rt_42f0", 4, 3, {{"rustixote", HD::EndOfMatchBonus}}, {}},
    {"rt_504e", 0, 0, {}, {}},
    {"rt_520e", 2, 1, {{"Lumpy", HD::EndsAtGoal}}, {}},
    {"rt_540d", 2, 1, {{"rustixote", HD::EndOfMatchBonus}}, {{"Famous", SO::Present}, {"Joway", SO::LeftTeam}}},
    {"rt_6210",
     6,
     5,
     {{"chiki briki", HD::EndOfMatchBonus}},
     {{"Armstrong", SO::LeftTeam},
      {"CamelAxis599767", SO::NeverOnTeam},
      {"Khan", SO::LeftTeam},
      {"Sticks", SO::LeftTeam},
      {"TiTo el CRAKK", SO::LeftTeam},
      {"xXSuqerKinggXx", SO::NeverOnTeam}}},
    {"rt_6688", 1, 0, {{"Gompers", HD::NotInStream}}, {}},
    {"rt_6d1b", 4, 3, {{"Nadir", HD::EndOfMatchBonus}}, {}},
    {"rt_7083",
     4,
     3,
     {{"Nutzlich", HD::EndOfMatchBonus}},
     {{"Beast", SO::LeftTeam}, {"Pringles", SO::LeftTeam}, {"Wolfman", SO::LeftTeam}}},
    {"rt_7109", 5, 3, {{"Marley", HD::EndsAtGoal}, {"C-Block", HD::EndsAtGoal}}, {}},
    {"rt_89cb", 2, 1, {{"Nadir", HD::EndOfMatchBonus}}, {{"Dr. Pupper", SO::LeftTeam}, {"I CSLG", SO::Present}}},
    {"rt_8ae5", 1, 0, {{"Nadir", HD::EndsAtGoal}}, {}},
    {"rt_946f", 0, 0, {}, {}},
    {"rt_a52f", 3, 2, {{"Cougar", HD::EndOfMatchBonus}}, {}},
    {"rt_a671",
     4,
     3,
     {{"Mr. LizardWizard", HD::EndOfMatchBonus}},
     {{"AndyLaarkin", SO::LeftTeam}, {"Boomer", SO::LeftTeam}, {"Hanu", SO::LeftClosed}, {"Player", SO::NeverOnTeam}}},
    {"rt_d428",
     6,
     4,
     {{"Sultan", HD::EndOfMatchBonus}, {"Merlin", HD::EndsAtGoal}},
     {{"AlphaForPres2016", SO::NeverOnTeam}, {"Roundhouse", SO::LeftClosed}}},
    {"rt_d7fb", 1, 1, {}, {}},
    {"rt_e80d", 1, 1, {}, {}},
    {"rt_eae3", 5, 3, {{"Outlaw", HD::EndsAtGoal}, {"Caveman", HD::EndsAtGoal}}, {}},
    {"rt_f7b9", 1, 0, {{"Nadir", HD::EndsAtGoal}}, {}},
};

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector rather than
// an exception, leaving a missing corpus file for the reader to reject.
std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points both tests at the corpus directory named by the build and skips them when it is not
// there, so a checkout without the corpus still passes.
class StreamCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        // KORVEL_REPLAY_CORPUS comes from the build as a path; an empty one means no corpus was
        // configured.
        corpus_ = KORVEL_REPLAY_CORPUS;
        // expected.tsv marks the directory as the corpus, so a path that exists without it is
        // treated as unconfigured; GTEST_SKIP in SetUp skips the test body.
        if (corpus_.empty() || !fs::exists(corpus_ / "expected.tsv")) {
            GTEST_SKIP() << "no sample corpus configured (KORVEL_REPLAY_CORPUS)";
        }
    }
    fs::path corpus_;
};

TEST_F(StreamCorpus, EveryGoodFileDecodesToItsLastFrameAndAgreesWithItsHeaderAsExplained) {
    std::size_t filesChecked = 0;
    for (const ExpectedAgreement& expected : kExpected) {
        // The loop runs every file inside one test, so each failure below carries the file's name.
        SCOPED_TRACE(expected.file);
        const auto bytes = readAll(corpus_ / (expected.file + ".replay"));
        const ReplayReadResult read = readReplayBytes(bytes, expected.file);
        // An ASSERT ends the whole test, so the first unreadable or incomplete file leaves the
        // rest of the table unchecked.
        ASSERT_TRUE(read.readable()) << read.error;
        // The decoder takes the reader's header and statistics along with the raw bytes, so the
        // header must be read first.
        const StreamDecodeResult stream = decodeMatchStream(bytes, read.header, read.stats);
        ASSERT_TRUE(stream.complete) << stream.error;
        // Completing is not enough: the timeline must hold one frame time for each frame the
        // decoder expected.
        EXPECT_EQ(stream.timeline.frameTimes.size(), stream.framesExpected);

        // The header's own goal list, matched against the goals the stream shows; any left over
        // end up in unmatchedGoals.
        const auto goals = headerGoals(read.header.properties);
        const StreamAgreement agreement = compareWithHeader(read.stats, goals, stream.timeline, stream.framesExpected);
        EXPECT_EQ(agreement.headerPlayers.size(), expected.headerPlayers);
        // Each header player is either exact (HD::None) or recorded by name with its difference;
        // the map is compared whole, so an unexpected difference and a missing expected one both
        // fail.
        std::size_t exact = 0;
        std::map<std::string, HD> differences;
        for (const HeaderPlayerAgreement& player : agreement.headerPlayers) {
            if (player.difference == HD::None) {
                ++exact;
            } else {
                // headerIndex indexes the header's statistics, so the name is the header's
                // spelling, as in the table.
                differences[read.stats.players[player.headerIndex].name] = player.difference;
            }
        }
        EXPECT_EQ(exact, expected.exact);
        EXPECT_EQ(differences, expected.differences);
        std::map<std::string, SO> streamOnly;
        for (const StreamOnlyPlayer& player : agreement.streamOnly) {
            // streamPlayer indexes the timeline's players, and the name comes from that player's
            // last state in the stream, not from the header.
            const std::string& name = stream.timeline.players[player.streamPlayer].last.name;
            // Several unnamed "Player" actors share one line in the note.
            if (!streamOnly.contains(name)) streamOnly[name] = player.state;
        }
        // The note lists players missing from a header only for headers that list players.
        if (read.stats.hasPlayerStats) {
            EXPECT_EQ(streamOnly, expected.streamOnly);
        }
        // Files with no expected frames have no timeline to score, so the score and goal checks
        // apply only when framesExpected is above 0.
        if (stream.framesExpected > 0) {
            // On failure the message shows the stream's final score, team 0 first.
            EXPECT_TRUE(agreement.scoresAgree) << stream.timeline.finalScore[0] << "-" << stream.timeline.finalScore[1];
            // The streamed message is evaluated only when the expectation fails, that is when the
            // list is not empty, so front() has a goal to show.
            EXPECT_TRUE(agreement.unmatchedGoals.empty())
                << "first unmatched goal at frame " << agreement.unmatchedGoals.front().frame;
        }
        ++filesChecked;
    }
    // 78 is the number of rows in kExpected; reaching it confirms every row went through the loop.
    EXPECT_EQ(filesChecked, 78U);
}

// These files have readable headers but bodies the decoder rejects; the error text is compared
// whole, naming the section, the offset and the allowed range.
TEST_F(StreamCorpus, BrokenFilesStopWithAnErrorNamingWhereAndWhy) {
    struct Case {
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases{
        {"bx_bad_fuzz-corpus", "body: debug info: count 2130706432 at offset 1010890 is outside 0..25000"},
        {"bx_bad_fuzz-large-object-id",
         "body: class net cache: class id 1547 at offset 21567 is beyond the 276 objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = readAll(corpus_ / (c.file + ".replay"));
        const ReplayReadResult read = readReplayBytes(bytes, c.file);
        // The header reads in both files, so the failure comes from the body, not the reader.
        ASSERT_TRUE(read.readable()) << read.error;
        const StreamDecodeResult stream = decodeMatchStream(bytes, read.header, read.stats);
        EXPECT_FALSE(stream.complete);
        // Exact equality: any change to an error's wording, offset or limit in the decoder has to
        // be made here too.
        EXPECT_EQ(stream.error, c.message);
        EXPECT_TRUE(read.stats.hasPlayerStats);  // the header's statistics are still there to use
    }
}

}  // namespace
}  // namespace korvel::test
