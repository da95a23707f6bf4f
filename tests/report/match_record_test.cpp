// A match record from a real module run: the header's facts and lines, and no allocation that grows
// with the file's body.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/report/match_record.h"
#include "host/report/page_sections.h"
#include "host/report/report_json.h"
#include "tests/report/report_run.h"
#include "tests/support/allocation_watch.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::ReportRunTest;

class MatchRecordTest : public ReportRunTest {};

TEST_F(MatchRecordTest, FactsAndLinesComeFromTheHeaderAndTheBodyIsNeverHeld) {
    auto rater = rating::ReplayRater::start(test::pluginModulePath());
    ASSERT_TRUE(rater) << rater.error();
    test::ReplayLayout layout = test::matchLayout({{"Ada", 11, 0, 2, 1, 1, 4, 420}, {"Bo", 0, 1, 1, 0, 2, 2, 260}},
                                                  "2024-03-01 20-00-00", 2, 1);
    layout.body.assign(8u << 20, 0x5A);
    const std::string file = write("big.replay", test::buildReplay(layout));

    test::AllocationProbe probe;
    auto record = rateMatch(**rater, file, nullptr, /*headerOnly=*/true);
    const std::size_t largest = probe.largest();
    ASSERT_TRUE(record) << record.error();
    EXPECT_LT(largest, std::size_t{64} << 10);  // the header is under 1 KB; the body is 8 MB
    EXPECT_EQ(record->date, "2024-03-01 20-00-00");
    EXPECT_EQ(record->map, "Stadium_P");
    EXPECT_EQ(record->score[0], 2);
    EXPECT_EQ(record->score[1], 1);
    ASSERT_EQ(record->players.size(), 2U);
    EXPECT_EQ(record->players[0].name, "Ada");
    EXPECT_EQ(record->players[0].onlineId, 11U);
    EXPECT_EQ(record->players[0].score, 420);
    EXPECT_TRUE(record->players[0].hasScore);
    EXPECT_TRUE(record->players[0].rated);
    EXPECT_EQ(record->players[0].rating.size(), 5U);  // "dd.dd" as drawn
    EXPECT_EQ(record->source, replay::StatsSource::HeaderOnly);
}

// With the stream read, a body that does not decode leaves the header's lines as they are.
TEST_F(MatchRecordTest, ABodyThatDoesNotDecodeKeepsTheHeadersLines) {
    auto rater = rating::ReplayRater::start(test::pluginModulePath());
    ASSERT_TRUE(rater) << rater.error();
    test::ReplayLayout layout = test::matchLayout({{"Ada", 11, 0, 2, 1, 1, 4, 420}, {"Bo", 0, 1, 1, 0, 2, 2, 260}},
                                                  "2024-03-01 20-00-00", 2, 1);
    layout.body.assign(4096, 0x5A);
    const std::string file = write("garbage.replay", test::buildReplay(layout));
    auto record = rateMatch(**rater, file);
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->source, replay::StatsSource::HeaderOnly);
    ASSERT_EQ(record->players.size(), 2U);
    EXPECT_EQ(record->players[1].name, "Bo");
    EXPECT_EQ(record->players[1].score, 260);
}

// cb_BOTS_JOINING_AND_LEAVING with its stream: the report's lines are rate's (the end rows as `play` draws
// them, each leaver marked with when they left), in report.json and on the match page, and the array the
// end was drawn with holds the six players on a team at the end.
TEST(MatchRecordRows, LeaversAreMarkedAndTheEndArrayHoldsTheEndsPlayersAlone) {
    const std::filesystem::path file =
        std::filesystem::path(KORVEL_REPLAY_CORPUS) / "cb_BOTS_JOINING_AND_LEAVING.replay";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no sample corpus configured";
    auto rater = rating::ReplayRater::start(test::pluginModulePath());
    ASSERT_TRUE(rater) << rater.error();
    auto record = report::rateMatch(**rater, file);
    ASSERT_TRUE((*rater)->stop());
    ASSERT_TRUE(record) << record.error();
    EXPECT_EQ(record->ratedFrom, rating::RatedFrom::Stream);
    ASSERT_EQ(record->players.size(), 13U);
    EXPECT_EQ(record->players[0].row, "Sciguymjm: 82.13");
    EXPECT_TRUE(record->players[0].atEnd);
    EXPECT_EQ(record->players[6].row, "StarFax: 5.00");
    EXPECT_EQ(record->players[6].leftAt, "2:11");
    EXPECT_EQ(record->endArray.size(), 6U);

    report::MatchReport one;
    one.matches.push_back(*record);
    const std::string json = report::reportJson(one);
    EXPECT_NE(json.find("\"ratedFrom\": \"stream\""), std::string::npos) << json.substr(0, 400);
    EXPECT_NE(json.find("\"leftAt\": \"2:11\""), std::string::npos);
    const std::string table = base::collectText([&](base::TextSink& page) { report::matchTable(*record, page); });
    EXPECT_NE(table.find("5.00 <span class=\"muted\">(left at 2:11)</span>"), std::string::npos) << table;
    EXPECT_EQ(table.find("Rated from the file's header"), std::string::npos);

    // Header-only: today's ratings from the header, and the page says so.
    auto started = rating::ReplayRater::start(test::pluginModulePath());
    ASSERT_TRUE(started) << started.error();
    auto header = report::rateMatch(**started, file, nullptr, /*headerOnly=*/true);
    ASSERT_TRUE((*started)->stop());
    ASSERT_TRUE(header) << header.error();
    EXPECT_EQ(header->ratedFrom, rating::RatedFrom::Header);
    ASSERT_EQ(header->players.size(), 6U);
    const std::string headerTable = base::collectText([&](base::TextSink& page) { report::matchTable(*header, page); });
    EXPECT_NE(headerTable.find("Rated from the file's header: its network stream was not used"), std::string::npos)
        << headerTable;
}

}  // namespace
}  // namespace korvel::test
