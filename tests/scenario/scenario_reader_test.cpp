// Scenario reading: what a valid file becomes, and the exact message for each kind of bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/core/game_events.h"
#include "host/scenario/builtin_scenario.h"
#include "host/scenario/scenario_reader.h"
#include "host/scenario/snapshot_name.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

using namespace korvel;

// Two players with different names and teams 0 and 1, kept as a bare JSON fragment so withPlayers
// can splice it in; stats steps in the cases below resolve "Ava" and index 0..1 against it, and
// any other name or index fails with "2 players at this step".
constexpr const char* kTwoPlayers = R"("players": [{"name": "Ava", "team": 0}, {"name": "Dara", "team": 1}])";

// Serialising through nlohmann::json gives a quoted JSON string literal with its escapes, so a
// name holding a tab, backslash or quote can be pasted into scenario text and the file stays valid
// JSON; for example a\b becomes "a\\b".
std::string jsonQuote(const std::string& text) { return nlohmann::json(text).dump(); }

// Wraps the caller's steps text, unchecked, after the two fixed players, so steps must already be
// a JSON array; "[]" gives {"players": [...], "steps": []}.
std::string withPlayers(const std::string& steps) {
    return std::string("{") + kTwoPlayers + R"(, "steps": )" + steps + "}";
}

// One parse covers every top-level field and every step kind, then checks each step's variant
// alternative in file order; the second argument is only the label that ends up in source and in
// error messages.
TEST(ScenarioReader, ReadsEveryFieldAndStepKind) {
    auto scenario = scenario::parseScenario(R"({
        "canvas": [1280, 720],
        "settings": {"kr_bgX": "50", "kr_bgWidth": 400, "kr_bgY": 12.5, "kr_alwaysOn": true},
        "online": false,
        "players": [{"name": "Ava", "team": 0, "goals": 2, "shots": -3}, {"name": "Zed", "team": 255}],
        "steps": [
            {"event": "match-ended"},
            {"event": "Function Any.Path"},
            {"stats": {"player": "Zed", "saves": 4}},
            {"stats": {"player": 0, "goals": 7, "assists": 1}},
            {"set": {"kr_bgOpacity": 300, "kr_bgX": "87.9"}},
            {"online": true},
            {"players": [{"name": "Solo", "team": 1}]},
            {"stats": {"player": "Solo", "shots": 1}},
            {"frames": 3, "snapshot": "three"},
            {"snapshot": "end"},
            {"panel": {"click": ["Always on", "Enable plugin"], "drag": {"Overlay X location": 50}, "hover": "Always on"},
             "snapshot": "settings"},
            {"unload": true}
        ]})",
                                            "ok.json");
    // ASSERT rather than EXPECT because every later line dereferences the result, which would be
    // invalid on failure; the reader's message is streamed so a failing run shows why.
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    EXPECT_EQ(scenario->source, "ok.json");
    EXPECT_EQ(scenario->canvas.X, 1280);
    EXPECT_EQ(scenario->canvas.Y, 720);
    // Four settings, one per JSON value kind: a text, an integer, a fractional number and a
    // boolean.
    ASSERT_EQ(scenario->settings.size(), 4U);
    // File order, with numbers in JSON notation and booleans as 1 or 0.
    EXPECT_EQ(scenario->settings[0].name, "kr_bgX");
    EXPECT_EQ(scenario->settings[0].text, "50");
    EXPECT_EQ(scenario->settings[1].text, "400");
    EXPECT_EQ(scenario->settings[2].text, "12.5");
    EXPECT_EQ(scenario->settings[3].text, "1");
    EXPECT_FALSE(scenario->online);
    ASSERT_EQ(scenario->players.size(), 2U);
    EXPECT_EQ(scenario->players[0].goals, 2);
    // Counts are not clamped at read time, so a negative shots value of -3 comes back as -3.
    EXPECT_EQ(scenario->players[0].shots, -3);
    // 255 is the top of the team range; the refusal cases show 256 and -1 rejected.
    EXPECT_EQ(scenario->players[1].team, 255);
    // Twelve steps, one per array entry, including the step that holds only a snapshot.
    ASSERT_EQ(scenario->steps.size(), 12U);

    const auto& steps = scenario->steps;
    // An alias is stored as the path core::resolveGameEvent gives for it, while text starting with
    // "Function " is kept verbatim, as the next check shows.
    EXPECT_EQ(std::get<scenario::EventAction>(*steps[0].action).path, *core::resolveGameEvent("match-ended"));
    EXPECT_EQ(std::get<scenario::EventAction>(*steps[1].action).path, "Function Any.Path");
    const auto& byName = std::get<scenario::StatsAction>(*steps[2].action);
    // "Zed" is the second player in the starting array, so the name resolves to index 1.
    EXPECT_EQ(byName.playerIndex, 1U);
    EXPECT_EQ(byName.saves, 4);
    // Counts the step does not name stay empty optionals rather than becoming zero.
    EXPECT_FALSE(byName.goals.has_value());
    // A numeric player is taken as the index itself, here 0.
    EXPECT_EQ(std::get<scenario::StatsAction>(*steps[3].action).playerIndex, 0U);
    // set keeps file order and converts values the same way as top-level settings; 300 is kept as
    // given with no range check on the value.
    const auto& set = std::get<scenario::SetAction>(*steps[4].action);
    ASSERT_EQ(set.values.size(), 2U);
    EXPECT_EQ(set.values[0].name, "kr_bgOpacity");
    EXPECT_EQ(set.values[0].text, "300");
    EXPECT_EQ(set.values[1].text, "87.9");
    EXPECT_TRUE(std::get<scenario::OnlineAction>(*steps[5].action).online);
    EXPECT_EQ(std::get<scenario::PlayersAction>(*steps[6].action).players.at(0).name, "Solo");
    // Names resolve against the player array the step meets, not the one the file starts with.
    EXPECT_EQ(std::get<scenario::StatsAction>(*steps[7].action).playerIndex, 0U);
    // A snapshot may share a step with one action; the "two actions" case below shows that any
    // other pair is refused.
    EXPECT_EQ(std::get<scenario::FramesAction>(*steps[8].action).count, 3);
    EXPECT_EQ(steps[8].snapshot, "three");
    // A step holding only "snapshot" has an empty action while its snapshot name is still set.
    EXPECT_FALSE(steps[9].action.has_value());
    EXPECT_EQ(steps[9].snapshot, "end");
    // click keeps its list order, drag's object becomes ordered label and integer pairs, and hover
    // is a single label.
    const auto& panel = std::get<scenario::PanelAction>(*steps[10].action);
    EXPECT_EQ(panel.clicks, (std::vector<std::string>{"Always on", "Enable plugin"}));
    ASSERT_EQ(panel.drags.size(), 1U);
    EXPECT_EQ(panel.drags[0].first, "Overlay X location");
    EXPECT_EQ(panel.drags[0].second, 50);
    EXPECT_EQ(panel.hover, "Always on");
    EXPECT_EQ(steps[10].snapshot, "settings");
    EXPECT_TRUE(std::holds_alternative<scenario::UnloadAction>(*steps[11].action));
    // Each step records its position in the steps array, the same number the error messages print
    // as steps[N].
    EXPECT_EQ(steps[11].index, 11U);
    // True here because of the panel step; the minimal file below gives false.
    EXPECT_TRUE(scenario->hasPanelSteps());
}

// Only "steps" is required; every other top-level key takes the default checked here.
TEST(ScenarioReader, DefaultsAreAFullHdCanvasAnOnlineGameAndNoPlayers) {
    auto scenario = scenario::parseScenario(R"({"steps": []})", "min.json");
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    EXPECT_EQ(scenario->canvas.X, 1920);
    EXPECT_EQ(scenario->canvas.Y, 1080);
    EXPECT_TRUE(scenario->online);
    EXPECT_TRUE(scenario->players.empty());
    EXPECT_TRUE(scenario->settings.empty());
    EXPECT_FALSE(scenario->hasPanelSteps());
}

// The range ends are inclusive: 320x200 and 7680x4320 pass, and frames of 999999 plus 1 total
// exactly 1000000, the cap on frames summed over all steps rather than per step.
TEST(ScenarioReader, TheCanvasAndFrameLimitsThemselvesAreAccepted) {
    for (const char* text : {R"({"canvas": [320, 200], "steps": []})", R"({"canvas": [7680, 4320], "steps": []})",
                             R"({"steps": [{"frames": 999999}, {"frames": 1}]})"}) {
        SCOPED_TRACE(text);
        const auto scenario = scenario::parseScenario(text, "edge.json");
        EXPECT_TRUE(scenario.ok()) << scenario.error();
    }
}

// Each case parses its text under the same label and compares the whole error, which starts with
// the label, then a location path when there is one, then the problem.
TEST(ScenarioReader, RefusesBadInputWithTheFileThePlaceAndTheProblem) {
    // what names the case for SCOPED_TRACE, text is the scenario and message is the full expected
    // error.
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Syntax errors carry line:column where the parser stopped, while a number overflow has none.
    // Duplicate keys are reported with the path of the object holding them. The frame total is
    // reported at the step that crosses it: 1000000 then 1 reaches 1000001 at steps[1]. Player
    // names resolve against the list current at that step, so after a players step "Ava" is gone
    // and the count reads "1 player".
    const Case cases[] = {
        // Malformed JSON: line and column of the parser's stop.
        {"trailing comma", "{\"steps\": [\n  {\"event\": \"match-ended\"},\n]}",
         "bad.json:3:1: malformed JSON: syntax error while parsing value - unexpected ']'; expected '[', '{', or a "
         "literal"},
        {"empty file", "",
         "bad.json:1:1: malformed JSON: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"unclosed object", "{\"steps\": []",
         "bad.json:1:13: malformed JSON: syntax error while parsing object - "
         "unexpected end of input; expected '}'"},
        {"number beyond a double", R"({"canvas": [1e400, 1080], "steps": []})",
         "bad.json: malformed JSON: number overflow parsing '1e400'"},
        {"duplicate top-level key", R"({"steps": [], "steps": []})", "bad.json: the key \"steps\" appears twice"},
        {"duplicate key in a step",
         withPlayers(R"([{"frames": 1}, {"stats": {"player": "Ava", "goals": 1, "goals": 2}}])"),
         "bad.json: steps[1].stats: the key \"goals\" appears twice"},
        // The file as a whole.
        {"not an object", "[1, 2]", "bad.json: the file must hold one JSON object, got an array"},
        {"no steps", "{}", "bad.json: missing \"steps\""},
        {"unknown top-level key", R"({"steps": [], "player": []})",
         "bad.json: unknown key \"player\" (expected canvas, settings, online, players, steps)"},
        {"steps not an array", R"({"steps": {}})", "bad.json: steps: expected an array of steps, got an object"},
        {"canvas not a pair", R"({"canvas": [1920], "steps": []})",
         "bad.json: canvas: expected [width, height], got an array of 1 values"},
        {"canvas zero", R"({"canvas": [0, 1080], "steps": []})", "bad.json: canvas[0]: 0 is out of range (320..7680)"},
        {"canvas huge", R"({"canvas": [1920, 100000], "steps": []})",
         "bad.json: canvas[1]: 100000 is out of range (200..4320)"},
        // live's bounds, held from both sides.
        {"canvas one past the widest", R"({"canvas": [7681, 1080], "steps": []})",
         "bad.json: canvas[0]: 7681 is out of range (320..7680)"},
        {"canvas one under the lowest", R"({"canvas": [1920, 199], "steps": []})",
         "bad.json: canvas[1]: 199 is out of range (200..4320)"},
        {"frames past the total", R"({"steps": [{"frames": 1000000}, {"frames": 1}]})",
         "bad.json: steps: 1000001 frames by steps[1], more than the limit of 1000000 in all"},
        {"canvas text", R"({"canvas": "1920x1080", "steps": []})",
         "bad.json: canvas: expected [width, height], got a text"},
        {"setting null", R"({"settings": {"kr_bgX": null}, "steps": []})",
         "bad.json: settings.kr_bgX: expected a text, a number or true/false, got null"},
        {"settings array", R"({"settings": ["kr_bgX"], "steps": []})",
         "bad.json: settings: expected an object of setting names and values, got an array"},
        {"online text", R"({"online": "yes", "steps": []})", "bad.json: online: expected true or false, got a text"},
        {"player without team", R"({"players": [{"name": "Ava"}], "steps": []})",
         "bad.json: players[0]: missing \"team\""},
        {"player without name", R"({"players": [{"team": 0}], "steps": []})", "bad.json: players[0]: missing \"name\""},
        {"team 256", R"({"players": [{"name": "A", "team": 256}], "steps": []})",
         "bad.json: players[0].team: 256 is out of range (0..255)"},
        {"team -1", R"({"players": [{"name": "A", "team": -1}], "steps": []})",
         "bad.json: players[0].team: -1 is out of range (0..255)"},
        {"goals beyond 32 bits", R"({"players": [{"name": "A", "team": 0, "goals": 2147483648}], "steps": []})",
         "bad.json: players[0].goals: 2147483648 is out of range (-2147483648..2147483647)"},
        {"goals beyond 64 bits",
         R"({"players": [{"name": "A", "team": 0, "goals": 99999999999999999999}], "steps": []})",
         "bad.json: players[0].goals: expected an integer, got a number too large for an integer"},
        {"goals with a fraction", R"({"players": [{"name": "A", "team": 0, "goals": 1.5}], "steps": []})",
         "bad.json: players[0].goals: expected an integer, got a number with a fraction"},
        {"name not text", R"({"players": [{"name": 7, "team": 0}], "steps": []})",
         "bad.json: players[0].name: expected a text, got an integer"},
        {"misspelt player key", R"({"players": [{"name": "A", "team": 0, "goal": 1}], "steps": []})",
         "bad.json: players[0]: unknown key \"goal\" (expected name, team, goals, assists, saves, shots)"},
        // Steps.
        {"step not an object", R"({"steps": ["match-ended"]})", "bad.json: steps[0]: expected an object, got a text"},
        {"empty step", R"({"steps": [{}]})",
         "bad.json: steps[0]: empty step (expected one of event, stats, set, online, players, frames, panel, unload, "
         "snapshot)"},
        {"unknown step key", R"({"steps": [{"frames": 1}, {"evnt": "match-ended"}]})",
         "bad.json: steps[1]: unknown key \"evnt\" (expected event, stats, set, online, players, frames, panel, "
         "unload, "
         "snapshot)"},
        {"two actions", R"({"steps": [{"event": "match-ended", "frames": 2}]})",
         "bad.json: steps[0]: \"event\" and \"frames\" in one step (one action per step, optionally with "
         "\"snapshot\")"},
        {"unknown event alias", R"({"steps": [{"event": "kickoff"}]})",
         "bad.json: steps[0].event: unknown event alias \"kickoff\" (expected scoreboard-opened, scoreboard-closed, "
         "game-started, match-ended, exit-to-main-menu, freeplay-map, loading-screen, or a \"Function ...\" path)"},
        {"event not text", R"({"steps": [{"event": 4}]})", "bad.json: steps[0].event: expected a text, got an integer"},
        {"unknown player name", withPlayers(R"([{"stats": {"player": "Zed", "goals": 1}}])"),
         "bad.json: steps[0].stats.player: no player named \"Zed\" (2 players at this step)"},
        {"player gone after players step",
         withPlayers(R"([{"players": [{"name": "Solo", "team": 0}]}, {"stats": {"player": "Ava", "goals": 1}}])"),
         "bad.json: steps[1].stats.player: no player named \"Ava\" (1 player at this step)"},
        {"player index too large", withPlayers(R"([{"stats": {"player": 2, "goals": 1}}])"),
         "bad.json: steps[0].stats.player: index 2 is out of range (2 players at this step)"},
        {"player index negative", withPlayers(R"([{"stats": {"player": -1, "goals": 1}}])"),
         "bad.json: steps[0].stats.player: index -1 is out of range (2 players at this step)"},
        {"ambiguous name", R"({"players": [{"name": "Ava", "team": 0}, {"name": "Ava", "team": 1}],
                               "steps": [{"stats": {"player": "Ava", "goals": 1}}]})",
         "bad.json: steps[0].stats.player: 2 players are named \"Ava\"; name the player by index"},
        {"player as boolean", withPlayers(R"([{"stats": {"player": true, "goals": 1}}])"),
         "bad.json: steps[0].stats.player: expected a player's name or index, got true"},
        {"stats without player", withPlayers(R"([{"stats": {"goals": 1}}])"),
         "bad.json: steps[0].stats: missing \"player\""},
        {"stats without counts", withPlayers(R"([{"stats": {"player": "Ava"}}])"),
         "bad.json: steps[0].stats: changes no count (give goals, assists, saves or shots)"},
        {"stats count as text", withPlayers(R"([{"stats": {"player": "Ava", "shots": "3"}}])"),
         "bad.json: steps[0].stats.shots: expected an integer, got a text"},
        {"empty set", R"({"steps": [{"set": {}}]})", "bad.json: steps[0].set: names no setting"},
        {"set value array", R"({"steps": [{"set": {"kr_bgX": [1]}}]})",
         "bad.json: steps[0].set.kr_bgX: expected a text, a number or true/false, got an array"},
        {"online step text", R"({"steps": [{"online": 1}]})",
         "bad.json: steps[0].online: expected true or false, got an integer"},
        {"players step bad team", R"({"steps": [{"players": [{"name": "A", "team": 300}]}]})",
         "bad.json: steps[0].players[0].team: 300 is out of range (0..255)"},
        {"zero frames", R"({"steps": [{"frames": 0}]})", "bad.json: steps[0].frames: 0 is out of range (1..1000000)"},
        {"frames text", R"({"steps": [{"frames": "10"}]})",
         "bad.json: steps[0].frames: expected an integer, got a text"},
        {"unload false", R"({"steps": [{"unload": false}]})", "bad.json: steps[0].unload: expected true, got false"},
        {"unload twice", R"({"steps": [{"unload": true}, {"frames": 1}, {"unload": true}]})",
         "bad.json: steps[2].unload: the plugin is already unloaded at steps[0]"},
        {"panel after unload", R"({"steps": [{"unload": true}, {"panel": {"hover": "Always on"}}]})",
         "bad.json: steps[1].panel: the plugin is unloaded at steps[0]"},
        {"panel doing nothing", R"({"steps": [{"panel": {}}]})",
         "bad.json: steps[0].panel: does nothing (give click, drag or hover)"},
        {"panel unknown key", R"({"steps": [{"panel": {"press": ["Always on"]}}]})",
         "bad.json: steps[0].panel: unknown key \"press\" (expected click, drag, hover)"},
        {"panel click not a list", R"({"steps": [{"panel": {"click": "Always on"}}]})",
         "bad.json: steps[0].panel.click: expected an array of widget labels, got a text"},
        {"panel click empty label", R"({"steps": [{"panel": {"click": ["Always on", ""]}}]})",
         "bad.json: steps[0].panel.click[1]: the widget label is empty"},
        {"panel drag not a number", R"({"steps": [{"panel": {"drag": {"Overlay X location": "50"}}}]})",
         "bad.json: steps[0].panel.drag.Overlay X location: expected an integer, got a text"},
        {"panel hover number", R"({"steps": [{"panel": {"hover": 3}}]})",
         "bad.json: steps[0].panel.hover: expected a text, got an integer"},
        {"snapshot not text", R"({"steps": [{"snapshot": 1}]})",
         "bad.json: steps[0].snapshot: expected a text, got an integer"},
        {"snapshot name taken", R"({"steps": [{"snapshot": "end"}, {"frames": 2, "snapshot": "end"}]})",
         "bad.json: steps[1].snapshot: \"end\" is already taken by steps[0]"},
        {"snapshot name taken in another case", R"({"steps": [{"snapshot": "End"}, {"frames": 2, "snapshot": "end"}]})",
         "bad.json: steps[1].snapshot: \"end\" is already taken by steps[0] (as \"End\"; file names may not differ "
         "only in case)"},
        // Names are printed safely: a C1 control (U+009B starts terminal commands) and a broken byte are escaped.
        {"control characters in an unknown player name",
         withPlayers(R"([{"stats": {"player": "A\u009b2J\u001b[0m\\", "goals": 1}}])"),
         "bad.json: steps[0].stats.player: no player named \"A\\xc2\\x9b2J\\x1b[0m\\\\\" (2 players at this step)"},
    };
    // ASSERT_FALSE below returns from the whole test, so one case that wrongly parses also stops
    // the cases after it; error() is only read from a failed result.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // "bad.json" is only a label; parseScenario takes the text directly and nothing is read
        // from disk.
        auto scenario = scenario::parseScenario(testCase.text, "bad.json");
        ASSERT_FALSE(scenario.ok());
        EXPECT_EQ(scenario.error(), testCase.message);
    }
}

// Each name is checked twice: directly through snapshotNameProblem, and inside a scenario, where
// the reader must refuse the same names with the same reason.
TEST(ScenarioReader, SnapshotNamesMustBePlainFileNames) {
    struct Case {
        std::string name;
        // A non-empty problem is the exact reason text expected.
        std::string problem;  // empty: accepted
    };
    // The length limit is inclusive: kLongestSnapshotName bytes pass and one more fails. The
    // device-name rule refuses "con" and "Lpt1.final" regardless of case or extension, but not
    // longer words such as "console", nor "com0". Non-ASCII letters such as in "Zoë.v2" are
    // allowed.
    const Case cases[] = {
        {"end", ""},
        {"04-match-end", ""},
        {"Zoë.v2", ""},
        {std::string(scenario::kLongestSnapshotName, 'a'), ""},
        {"", "it is empty"},
        {"../escape", "it contains a path separator"},
        {"a/b", "it contains a path separator"},
        {"a\\b", "it contains a path separator"},
        {"/etc/passwd", "it contains a path separator"},
        {"..", "it contains \"..\""},
        {"end..", "it contains \"..\""},
        {".", "it names the folder itself"},
        {"tab\there", "it contains a control character"},
        {"c:drive", "it contains ':'"},
        {"what?", "it contains '?'"},
        {"con", "it is a device name on Windows"},
        {"Lpt1.final", "it is a device name on Windows"},
        {"console", ""},
        {"com0", ""},
        {std::string(scenario::kLongestSnapshotName + 1, 'a'), "it is longer than 200 bytes"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // value_or("") turns "no problem" into the empty string, so accepted and refused names
        // compare against one column.
        const auto problem = scenario::snapshotNameProblem(testCase.name);
        EXPECT_EQ(problem.value_or(""), testCase.problem);

        // The same rule, reported by the reader with the step; control bytes shown escaped.
        const std::string text = R"({"steps": [{"frames": 1}, {"snapshot": )" + jsonQuote(testCase.name) + "}]}";
        auto scenario = scenario::parseScenario(text, "names.json");
        if (testCase.problem.empty()) {
            EXPECT_TRUE(scenario.ok()) << scenario.error();
        } else {
            ASSERT_FALSE(scenario.ok());
            // rfind from position 0 is a prefix test: the message must begin with the label, the
            // step path and an opening quote. The name between the quotes is printed escaped, so
            // only the fixed reason after it is searched for.
            EXPECT_EQ(scenario.error().rfind("names.json: steps[1].snapshot: \"", 0), 0U) << scenario.error();
            EXPECT_NE(scenario.error().find(" is not a plain file name: " + testCase.problem), std::string::npos)
                << scenario.error();
        }
    }
}

// ScratchFolder gives the test its own folder; the temporary ofstream is destroyed at the end of
// its statement, so good.json is flushed and closed before it is read.
TEST(ScenarioReader, ReadsFilesAndNamesTheOnesItCannotRead) {
    const korvel::test::ScratchFolder folder("scenario-reader");
    const std::filesystem::path& scratch = folder.path();
    std::ofstream(scratch / "good.json") << R"({"steps": [{"snapshot": "end"}]})";
    auto good = scenario::readScenarioFile(scratch / "good.json");
    ASSERT_TRUE(good.ok()) << good.error();
    // For a file, source is the path's string as passed in.
    EXPECT_EQ(good->source, (scratch / "good.json").string());

    auto missing = scenario::readScenarioFile(scratch / "missing.json");
    ASSERT_FALSE(missing.ok());
    // Both failures start with the path as korvel::test::shownPath renders it, then a colon and
    // the reason.
    EXPECT_EQ(missing.error(), korvel::test::shownPath(scratch / "missing.json") + ": no such file or folder");
    // Passing the folder itself checks that anything other than a regular file is refused before
    // its contents are read.
    auto notAFile = scenario::readScenarioFile(scratch);
    ASSERT_FALSE(notAFile.ok());
    EXPECT_EQ(notAFile.error(), korvel::test::shownPath(scratch) + ": is a folder, not a regular file");
}

TEST(ScenarioReader, NestingIsBoundedAndKeysInPathsAreEscaped) {
    // Wraps inner in depth objects, each under the key "a"; nested(2, "1") gives {"a": {"a": 1}}.
    const auto nested = [](int depth, const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "{\"a\": ";
        text += inner;
        for (int i = 0; i < depth; ++i) text += "}";
        return text;
    };
    // The expected path to the 65th level: "a" joined by dots 64 times, one per enclosing key.
    std::string sixtyFourAs = "a";
    for (int i = 1; i < 64; ++i) sixtyFourAs += ".a";
    // Only a prefix of each message is compared, so the 100000-bracket case just needs a refusal
    // whose path starts [0][0][0] without spelling out the rest.
    const struct {
        const char* fault;
        std::string text;
        std::string message;
    } cases[] = {
        {"64 levels are read", nested(64, "1"),
         "deep.json: unknown key \"a\" (expected canvas, settings, online, players, steps)"},
        {"65 levels are refused where the 65th opens", nested(64, "[]"),
         "deep.json: " + sixtyFourAs + ": nested deeper than 64 levels"},
        {"100000 arrays are refused early", std::string(100000, '['), "deep.json: [0][0][0]"},
        {"a key with control bytes in a path", R"({"settings": {"\u001b[2J\u0085": []}, "steps": []})",
         "deep.json: settings.\\x1b[2J\\xc2\\x85: expected a text, a number or true/false, got an array"},
        {"a key with control bytes twice", R"({"settings": {"\u009b": 1, "\u009b": 2}, "steps": []})",
         "deep.json: settings: the key \"\\xc2\\x9b\" appears twice"},
    };
    // With 64 levels the parse gets past the JSON stage and the schema check rejects the top key
    // "a"; nested(64, "[]") opens a 65th level and is refused with that path. Keys in paths and
    // duplicate-key messages are printed escaped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        auto scenario = scenario::parseScenario(c.text, "deep.json");
        ASSERT_FALSE(scenario.ok());
        // If the error is shorter than the expected prefix, substr returns all of it and the
        // comparison fails.
        EXPECT_EQ(scenario.error().substr(0, c.message.size()), c.message);
    }
}

TEST(ScenarioReader, BuiltInMatchIsTheExampleFileAndValid) {
    // Binary mode keeps the file's bytes as they are on disk, so the embedded text must match byte
    // for byte, line endings included.
    std::ifstream file(korvel::test::sourceDir() / "examples" / "default-match.json", std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(scenario::builtinScenarioText(), onDisk);
    auto scenario = scenario::builtinScenario();
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    // The built-in scenario's source label names the example file, and it holds six players.
    EXPECT_EQ(scenario->source, "built-in examples/default-match.json");
    EXPECT_EQ(scenario->players.size(), 6U);
}

TEST(ScenarioReader, EveryExampleIsValid) {
    // Every .json directly inside examples must read as a user file would; other files and
    // subfolders are skipped, and the iteration order does not matter because each file is checked
    // on its own.
    for (const auto& entry : std::filesystem::directory_iterator(korvel::test::sourceDir() / "examples")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        auto scenario = scenario::readScenarioFile(entry.path());
        EXPECT_TRUE(scenario.ok()) << scenario.error();
    }
}

}  // namespace
