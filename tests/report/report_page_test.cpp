// Escaping for the page, and hostile names through the whole page and the JSON file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>
#include <vector>

#include "host/base/text_sink.h"
#include "host/report/html_text.h"
#include "host/report/match_report.h"
#include "host/report/report_json.h"
#include "host/report/report_page.h"
#include "tests/report/report_lines.h"

namespace korvel::test {
namespace {

using namespace korvel::report;

using test::match;
using test::rated;

// Each case gives htmlText an input and its exact output: markup and both quotes become entities;
// direction controls, the escape byte, C1 controls and broken UTF-8 become U+FFFD; letters and
// symbols pass.
TEST(HtmlText, MarkupQuotesControlsBrokenBytesAndDirectionChangesAreNeutralised) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"script element", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"attribute breakout with both quotes", "a\"b'c&d", "a&quot;b&#39;c&amp;d"},
        {"right-to-left override", "\u202Eevil", "\uFFFDevil"},
        {"left-to-right embedding and pop", "\u202Ax\u202C", "\uFFFDx\uFFFD"},
        {"isolates", "x\u2066y\u2069", "x\uFFFDy\uFFFD"},
        {"first strong isolate", "\u2068z", "\uFFFDz"},
        {"terminal escape", "\x1b[31m", "\uFFFD[31m"},
        {"C1 control", "a\xC2\x85", "a\uFFFD"},
        {"byte that is not UTF-8", "a\xFF", "a\uFFFD"},
        {"sequence cut short", "\xE2\x98", "\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"letters and symbols pass", "Køwezz ★ ニコ", "Køwezz ★ ニコ"},
        {"right-to-left letters pass (the page isolates them)", "\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cut-short or overlong sequence gives one U+FFFD per byte, as the two-byte cases show.
        EXPECT_EQ(htmlText(c.in), c.out);
    }
}

// One match whose file name, three player names and one error each carry hostile text; ratings 60
// and 50 on team 0 against 30 on team 1, with scores 100, 0 and 50.
MatchReport hostileReport() {
    PlayerLine attribute = rated("\"><img src=x onerror=alert(1)>", 1, 30);  // no ID: its name is in the ID attribute
    return buildMatchReport(
        {match("<b>bold</b>.replay", 2, 1,
               {rated("<script>alert(1)</script>", 0, 60, 100, 7), attribute, rated("\u202Egnp.exe", 0, 50, 50, 8)},
               "2024-03-01 20-00-00")},
        {{"x\u202E.replay", "x\u202E.replay: header size: need 4 bytes at offset 0, have 2"}}, {});
}

TEST(ReportPage, HostileNamesFileNamesAndErrorsAreEscapedEverywhere) {
    const std::string page = reportPage(hostileReport());
    const struct {
        const char* name;
        const char* text;
    } absent[] = {
        {"no element from a name in an attribute", "<img"},
        {"no markup from a file name", "<b>"},
        {"no right-to-left override", "\u202E"},
    };
    // None of these may appear raw anywhere in the page.
    for (const auto& c : absent) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.find(c.text), std::string::npos);
    }
    // One script element, the page's own, last in the body.
    const std::size_t script = page.find("<script");
    ASSERT_NE(script, std::string::npos);
    // A second "<script" would mean some name had become markup.
    EXPECT_EQ(page.find("<script", script + 1), std::string::npos);
    // The page ends with its own script, then the body and the document closing.
    EXPECT_EQ(page.find("</script></body></html>\n"), page.size() - std::string("</script></body></html>\n").size());
    // Names sit in bdi elements, so right-to-left text in one cannot reorder what follows it.
    EXPECT_NE(page.find("<bdi>&lt;script&gt;alert(1)&lt;/script&gt;</bdi>"), std::string::npos);
    // The player without an ID is identified by name, with its quote and angle brackets escaped
    // inside the attribute.
    EXPECT_NE(page.find("data-id=\"name:&quot;&gt;&lt;img src=x onerror=alert(1)&gt;@"), std::string::npos);
    // Only the override character is replaced; the rest of the name stays.
    EXPECT_NE(page.find("<bdi>\uFFFDgnp.exe</bdi>"), std::string::npos);
}

TEST(ReportPage, SummaryTrustFiguresAndOneRowPerPlayer) {
    const std::string page = reportPage(hostileReport());
    // From and to are equal, as there is one match; its "20-00-00" shows as "20:00".
    EXPECT_NE(page.find("1 match read, 3 players, from 2024-03-01 20:00 to 2024-03-01 20:00"), std::string::npos);
    // Blue won 2-1 with mean 55 against 30; the 60-rated player also has the top score, 100.
    EXPECT_NE(page.find("of 1 decided matches</td><td data-label=\"Rating\">1 of 1 · <strong>100%</strong>"),
              std::string::npos);
    EXPECT_NE(page.find("points, of 1 matches</td><td data-label=\"Rating\">1 of 1 · <strong>100%</strong>"),
              std::string::npos);
    // Counts rows opening with the player class; one per player line.
    std::size_t rows = 0;
    for (std::size_t at = page.find("<tr class=\"player"); at != std::string::npos;
         at = page.find("<tr class=\"player", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 3U);
}

// Three players called Guest: one with an ID, two without, in two matches. Each row says how it differs.
TEST(ReportPage, RowsOfOneNameSayHowTheyDifferAndWhatCannotBeTold) {
    // new.replay has Guest with no ID and Ada with ID 11; old.replay has guest with no ID and
    // Guest with ID 1234567.
    const MatchReport report = buildMatchReport(
        {match("new.replay", 1, 0, {rated("Guest", 0, 40), rated("Ada", 1, 30, 0, 11)}, "2024-03-02 20-00-00"),
         match("old.replay", 0, 1, {rated("guest", 1, 30), rated("Guest", 0, 50, 0, 1234567)}, "2024-03-01 20-00-00")},
        {}, {});
    const std::string page = reportPage(report);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"an ID: its platform and last digits", "<span class=\"muted\">(Steam …4567)</span>"},
        {"the newer without an ID",
         "<span class=\"muted\">(no ID)</span><small>one match only (2024-03-02 20:00, blue): without an ID in the "
         "file, whether this is the same player as another <bdi>Guest</bdi> here cannot be told</small>"},
        {"the older",
         "(2024-03-01 20:00, orange): without an ID in the file, whether this is the same player as "
         "another <bdi>guest</bdi> here cannot be told</small>"},
    };
    // An ID is shown by platform and its last four digits; a name without one is told by its only
    // match's date and team, with the note that it cannot be matched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(page.find(c.text), std::string::npos);
    }
    // Ada's name is not shared, so no note follows her link.
    EXPECT_EQ(page.find("Ada</a> <span"), std::string::npos) << "a name no one else has needs nothing";
}

TEST(ReportJson, HoldsTheListedFields) {
    MatchReport report = hostileReport();
    const nlohmann::json json = nlohmann::json::parse(reportJson(report));
    const nlohmann::json& match = json.at("matches").at(0);
    EXPECT_EQ(match.at("file"), "<b>bold</b>.replay");
    EXPECT_EQ(match.at("date"), "2024-03-01 20-00-00");
    EXPECT_EQ(match.at("map"), "Stadium_P");
    EXPECT_EQ(match.at("teamSize"), 2);
    EXPECT_EQ(match.at("score"), nlohmann::json::array({2, 1}));
    const nlohmann::json& first = match.at("players").at(0);
    // Every player line must carry each of these members.
    const char* lineFields[] = {"id",    "name",    "team",   "platform",      "onlineId",
                                "goals", "assists", "saves",  "shots",         "score",
                                "bot",   "rated",   "rating", "offenseRating", "defenseRating"};
    for (const char* field : lineFields) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(first.contains(field));
    }
    EXPECT_EQ(first.at("name"), "<script>alert(1)</script>");
    EXPECT_EQ(first.at("id"), "Steam:7");  // the person's id in "players"
    // Without an ID the id is "name:", the name, "@", the team and "/match-" with the match's
    // number: here team 1 in match 1.
    EXPECT_EQ(match.at("players").at(1).at("id"), "name:\"><img src=x onerror=alert(1)>@1/match-1");
    // The online ID is written as a string, not a number.
    EXPECT_EQ(first.at("onlineId"), "7");
    EXPECT_EQ(first.at("platform"), "OnlinePlatform_Steam");
    EXPECT_EQ(first.at("score"), 100);
    // rating is rated()'s text with two decimals; offenseRating below is the number.
    EXPECT_EQ(first.at("rating"), "60.00");
    EXPECT_EQ(first.at("offenseRating"), 60.0);

    const nlohmann::json& player = json.at("players").at(0);
    const char* playerFields[] = {"id", "name", "matches", "wins", "meanRating", "bestRating", "latestRating"};
    for (const char* field : playerFields) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(player.contains(field));
    }
    EXPECT_EQ(json.at("schemaVersion"), 4);
    // One set of trust figures: the one with baselines and intervals.
    EXPECT_FALSE(json.contains("calibration"));
    const nlohmann::json& figures = json.at("figures");
    // One match counted: its winning side's mean is higher, and its top-rated player also has the
    // top score.
    EXPECT_EQ(figures.at("counted"), 1);
    EXPECT_EQ(figures.at("winnerHigher").at("matches"), 1);
    EXPECT_EQ(figures.at("winnerHigher").at("rating").at("count"), 1);
    EXPECT_EQ(figures.at("topIsTopScorer").at("matches"), 1);
    EXPECT_EQ(figures.at("topIsTopScorer").at("rating").at("count"), 1);
    // Ratings 60 50 30 against scores 100 50 0: the same order, so 1.
    EXPECT_EQ(figures.at("spearmanWithScore").at("lines"), 3);
    EXPECT_EQ(figures.at("spearmanWithScore").at("rating").at("value"), 1.0);
    // The JSON keeps the file name's U+202E; only the page replaces it.
    EXPECT_EQ(json.at("errors").at(0).at("file"), "x\u202E.replay");
    EXPECT_EQ(json.at("errors").at(0).at("error"), "x\u202E.replay: header size: need 4 bytes at offset 0, have 2");
}

// What is streamed is what printing the whole document would give, for every shape its members take:
// empty arrays, nested objects, a name that is not UTF-8.
TEST(ReportJson, StreamedMemberByMemberItIsTheWholeDocumentAsPrinted) {
    MatchReport broken = hostileReport();
    broken.matches[0].players[0].name = "bad \xFF byte";
    // An empty report, the hostile one, and that one with a byte that is not UTF-8 in a name.
    const MatchReport reports[] = {buildMatchReport({}, {}, {}), hostileReport(), broken};
    for (const MatchReport& report : reports) {
        const std::string streamed = reportJson(report);
        // ordered_json keeps members in their streamed order, so dumping it back with a two-space
        // indent and invalid bytes replaced must give the same bytes, plus a newline.
        const auto parsed = nlohmann::ordered_json::parse(streamed);
        EXPECT_EQ(streamed, parsed.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    }
    // An empty report still has "matches", as an empty array.
    EXPECT_EQ(nlohmann::json::parse(reportJson(reports[0])).at("matches"), nlohmann::json::array());
}

// A match's member as report.json prints it, written out by hand: quotes, backslashes and control
// characters escaped, UTF-8 as it is, a byte that is not UTF-8 and a sequence cut short each one U+FFFD,
// whole floats with ".0", absent values null.
TEST(ReportJson, AMatchWithHostileNamesPrintsExactlyAsWritten) {
    // One of each: quote, backslash, controls with and without short escapes, DEL, é, a stray 0xFF
    // and a lead byte with nothing after it.
    PlayerLine line = rated("q\"b\\s\x01\x1f\t\n\b\f\r\x7f \xC3\xA9 \xFF end \xC3", 0, 61.25F, 7);
    line.offenseRating = 0.1F;
    // 0.1 must print as 0.1, and 50 as 50.0.
    line.defenseRating = 50;
    line.atEnd = false;
    line.leftAt = "2:11";
    line.stints = 2;
    PlayerLine unratedLine = unrated("u", 1);
    // Without a score, "score" prints null.
    unratedLine.hasScore = false;
    MatchRecord record = match("a\"b\\c.replay", 1, 0, {line, unratedLine});
    // An empty map prints null, like the empty date.
    record.map.clear();
    const std::string json = reportJson(buildMatchReport({record}, {{"e\x02.replay", "e\x02.replay: gone"}}, {}));
    const std::string name = R"(q\"b\\s\u0001\u001f\t\n\b\f\r)"
                             "\x7f \xC3\xA9 \xEF\xBF\xBD end \xEF\xBF\xBD";
    // From "matches" to the opening of "players", searched for within the whole output.
    const std::string expected = R"(
  "matches": [
    {
      "file": "a\"b\\c.replay",
      "source": "header-only",
      "playersKnown": true,
      "ratedFrom": "header",
      "date": null,
      "shownDate": null,
      "map": null,
      "arena": null,
      "teamSize": 2,
      "score": [
        1,
        0
      ],
      "winner": 0,
      "picture": null,
      "players": [
        {
          "id": "name:)" + name + R"(@0/match-1",
          "name": ")" + name + R"(",
          "team": 0,
          "platform": "OnlinePlatform_Steam",
          "onlineId": "0",
          "goals": 0,
          "assists": 0,
          "saves": 0,
          "shots": 0,
          "score": 7,
          "bot": false,
          "rated": true,
          "rating": "61.25",
          "offenseRating": 0.1,
          "defenseRating": 50.0,
          "atEnd": false,
          "leftAt": "2:11",
          "stints": 2
        },
        {
          "id": "name:u@1/match-1",
          "name": "u",
          "team": 1,
          "platform": "",
          "onlineId": "0",
          "goals": 0,
          "assists": 0,
          "saves": 0,
          "shots": 0,
          "score": null,
          "bot": false,
          "rated": false,
          "rating": null,
          "offenseRating": null,
          "defenseRating": null,
          "atEnd": true,
          "leftAt": null,
          "stints": 1
        }
      ]
    }
  ],
  "players": [)";
    EXPECT_NE(json.find(expected), std::string::npos) << json;
    // Errors come last, the control byte escaped in file and text alike.
    EXPECT_NE(json.find(R"(
  "errors": [
    {
      "file": "e\u0002.replay",
      "error": "e\u0002.replay: gone"
    }
  ]
}
)"),
              std::string::npos);
}

// A long history reaches the file in chunks as it is made, never as one text held whole.
TEST(ReportStreams, ThePageAndTheJsonArriveInBoundedChunks) {
    std::vector<MatchRecord> matches;
    // 400 matches give both outputs enough text to be split many times.
    for (int m = 0; m < 400; ++m) {
        matches.push_back(match("match-" + std::to_string(m) + ".replay", m % 3, 1,
                                {rated("Blue " + std::to_string(m % 7), 0, 40.0F + static_cast<float>(m % 11), m, 1),
                                 rated("Orange " + std::to_string(m % 5), 1, 55.0F, 10, 2)},
                                "2024-03-01 20-" + std::to_string(10 + m % 50) + "-00"));
    }
    const MatchReport report = buildMatchReport(std::move(matches), {}, {});
    // The sink's bound: pieces gather until it is reached.
    constexpr std::size_t kChunk = 64 * 1024;
    // Runs either writer into a sink, keeping each chunk's size and the text joined.
    const auto chunksOf = [&](void (*write)(const MatchReport&, base::TextSink&)) {
        std::vector<std::size_t> sizes;
        std::string whole;
        base::TextSink sink(
            [&](std::string_view chunk) {
                sizes.push_back(chunk.size());
                whole += chunk;
            },
            kChunk);
        write(report, sink);
        // Pushes out what is left below the bound.
        sink.flush();
        return std::pair{sizes, whole};
    };
    const auto [pageChunks, page] = chunksOf(writeReportPage);
    const auto [jsonChunks, json] = chunksOf(writeReportJson);
    // Joined, the chunks equal the one-string forms exactly.
    EXPECT_EQ(page, reportPage(report));
    EXPECT_EQ(json, reportJson(report));
    for (const auto& sizes : {pageChunks, jsonChunks}) {
        // At least four chunks, so the output really arrived in pieces.
        EXPECT_GE(sizes.size(), 4U);
        // Each chunk is the gathered pieces up to the bound, and one piece past it at most.
        for (const std::size_t size : sizes) EXPECT_LT(size, 2 * kChunk);
    }
}

// The latest session's lines say the chosen player's result: a win or a loss on either team.
TEST(ReportSession, EachLineSaysWinOrLossForTheTeamThePlayerWasOn) {
    // Newest first: Me on orange losing 3-1, on orange winning 0-2, on blue losing 0-1, on blue winning 2-1.
    const auto line = [](const char* date, std::int32_t blue, std::int32_t orange, std::int32_t myTeam) {
        // Me and Op are on opposite teams with equal ratings, IDs 5 and 6.
        return match(std::string(date) + ".replay", blue, orange,
                     {rated("Me", myTeam, 50, 0, 5), rated("Op", 1 - myTeam, 50, 0, 6)}, date);
    };
    const MatchReport report =
        buildMatchReport({line("2024-03-01 20-30-00", 3, 1, 1), line("2024-03-01 20-20-00", 0, 2, 1),
                          line("2024-03-01 20-10-00", 0, 1, 0), line("2024-03-01 20-00-00", 2, 1, 0)},
                         {}, {"Me"});
    const std::string page = reportPage(report);
    const std::size_t start = page.find("<section id=\"session\">");
    ASSERT_NE(start, std::string::npos);
    const std::string section = page.substr(start, page.find("</section>", start) - start);
    std::vector<std::string> results;
    constexpr std::string_view kCell = "data-label=\"Result\">";
    // Reads each Result cell's text up to the next tag.
    for (std::size_t at = section.find(kCell); at != std::string::npos; at = section.find(kCell, at + 1)) {
        const std::size_t from = at + kCell.size();
        results.push_back(section.substr(from, section.find('<', from) - from));
    }
    // In the section's order, newest first, as the lines were given.
    EXPECT_EQ(results, (std::vector<std::string>{"loss", "win", "loss", "win"})) << section;
    // Oldest first: win, loss, win, loss; the last a loss.
    EXPECT_NE(section.find("<p id=\"session-record\">For <bdi>Me</bdi>: 2 wins and 2 losses; the last match a "
                           "loss.</p>"),
              std::string::npos)
        << section;
}

}  // namespace
}  // namespace korvel::test
