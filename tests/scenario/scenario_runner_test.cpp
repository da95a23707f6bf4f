// Running scenarios through the real module: settings before load, set through the store, frame numbers,
// unload, panel steps and extra snapshot sinks.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/canvas/fan_out_canvas.h"
#include "host/core/setting_store.h"
#include "host/scenario/scenario_reader.h"
#include "host/scenario/scenario_runner.h"
#include "host/scenario/snapshot_summary.h"
#include "tests/support/test_paths.h"

namespace {

using namespace korvel;

constexpr const char* kPlayers =
    R"("players": [{"name": "Ava", "team": 0, "goals": 1, "shots": 2}, {"name": "Dara", "team": 1, "saves": 1}])";

scenario::Scenario parse(const std::string& text) {
    auto scenario = scenario::parseScenario(text, "run.json");
    if (!scenario.ok()) ADD_FAILURE() << scenario.error();
    return scenario.ok() ? scenario.value() : scenario::Scenario{};
}

scenario::RunOptions moduleOptions(bool trace = false) {
    scenario::RunOptions options;
    options.modulePath = korvel::test::pluginModulePath();
    options.trace = trace;
    return options;
}

std::string logOf(const scenario::SnapshotReport& shot) {
    for (const auto& file : shot.files) {
        if (file.fileName == shot.name + ".draws.txt") return file.bytes;
    }
    ADD_FAILURE() << "no draw log for " << shot.name;
    return {};
}

bool hasLine(const std::string& log, const std::string& line) {
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

// Scenario settings reach the host before the module registers its variables: a width given as
// text, an opacity given as a number, an X position, and a name no module knows.
TEST(ScenarioRunner, SettingsSuppliedBeforeLoadAreKeptByRegistration) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(,
        "settings": {"kr_bgWidth": "400", "kr_bgOpacity": 300, "kr_bgX": 50, "kr_unknown": "x"},
        "steps": [{"event": "match-ended", "snapshot": "shown"}]})");
    scenario::ScenarioRunner runner(scenario, moduleOptions());
    auto report = runner.run();
    ASSERT_TRUE(report.ok()) << report.error();
    const std::string log = logOf(report->snapshots.at(0));
    EXPECT_TRUE(hasLine(log, "color 0 0 0 44")) << log;       // 300's low 8 bits
    // Worked: 1920 × 50 / 100 = 960 on the left and 960 + 400 = 1360 on the right, while y 0 and
    // the default height 250 give 0 and 250.
    EXPECT_TRUE(hasLine(log, "rect 960 0 1360 250")) << log;  // x at 50 %, width 400
    // Registration keeps the value held from the scenario, "400", but the default recorded is
    // still the one the module passed, "300".
    const core::Setting* width = runner.host().settings().find("kr_bgWidth");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text, "400");
    EXPECT_EQ(width->defaultText, "300");
    // A value for a name no module registers is held but not registered.
    EXPECT_EQ(runner.host().settings().find("kr_unknown"), nullptr);
}

// A set step changes the store between steps, and the module only notices when it next reads the
// value during a later frame or event.
TEST(ScenarioRunner, SetWritesThroughTheStoreAndThePluginSeesItAtItsNextRead) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"event": "scoreboard-opened", "snapshot": "before"},
        {"set": {"kr_bgX": 25, "kr_bgY": "50", "kr_bgHeight": 100}, "snapshot": "after"},
        {"set": {"kr_alwaysOn": true}},
        {"event": "scoreboard-closed", "snapshot": "always-on-keeps-it"}
    ]})");
    // Tracing is on because the last check reads host().trace().
    scenario::ScenarioRunner runner(scenario, moduleOptions(true));
    auto report = runner.run();
    ASSERT_TRUE(report.ok()) << report.error();
    // Default box before any set: 1920 × 87 / 100 = 1670 (1670.4 truncated), then 1670 + 300 =
    // 1970 on the right, with height 250.
    EXPECT_TRUE(hasLine(logOf(report->snapshots.at(0)), "rect 1670 0 1970 250"));
    // After the set: x 25 % of 1920 = 480, y "50" % of 1080 = 540, the default width 300 gives
    // 780, and height 100 gives 540 + 100 = 640.
    EXPECT_TRUE(hasLine(logOf(report->snapshots.at(1)), "rect 480 540 780 640"));
    // kr_alwaysOn set while shown: closing the scoreboard no longer removes the overlay.
    EXPECT_EQ(report->snapshots.at(2).registrations, 1U);
    // A value given as a JSON string is stored as that text, and true is stored as the integer 1.
    EXPECT_EQ(runner.host().settings().find("kr_bgY")->text, "50");
    EXPECT_EQ(runner.host().settings().find("kr_alwaysOn")->intValue, 1);
    // The console writes the store directly: the module makes no setValue call.
    EXPECT_TRUE(runner.host().trace().matching("setValue").empty());
}

// The first step, a frame, gets the module loaded. The error path names the step index and the
// key, so the valid kr_bgX next to it does not hide the bad name.
TEST(ScenarioRunner, SetOfAnUnregisteredNameIsAnErrorNamingTheStep) {
    const scenario::Scenario scenario = parse(R"({"steps": [{"frames": 1}, {"set": {"kr_bgX": 5, "kr_bgZ": 1}}]})");
    auto report = scenario::runScenario(scenario, moduleOptions());
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(), "run.json: steps[1].set.kr_bgZ: no setting of that name is registered");
}

// Traced from the expected numbers: a step that only fires an event draws no frame, and a snapshot
// draws one more frame after its step's frames. So frame 0 is "first", frames 1 to 3 then 4 is
// "after-three", frames 5 and 6 follow, and 7 is "last", which makes 8 frames in all.
TEST(ScenarioRunner, FrameNumbersCountEveryFrameOfTheRun) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"snapshot": "first"},
        {"event": "match-ended"},
        {"frames": 3, "snapshot": "after-three"},
        {"frames": 2},
        {"snapshot": "last"}
    ]})");
    auto report = scenario::runScenario(scenario, moduleOptions());
    ASSERT_TRUE(report.ok()) << report.error();
    ASSERT_EQ(report->snapshots.size(), 3U);
    EXPECT_EQ(report->snapshots[0].frame, 0);
    EXPECT_EQ(report->snapshots[1].frame, 4);
    EXPECT_EQ(report->snapshots[2].frame, 7);
    EXPECT_EQ(report->frames, 8);
    EXPECT_EQ(logOf(report->snapshots[0]), "frame 0\n");  // nothing registered yet
    const std::string log = logOf(report->snapshots[2]);
    // The log has to start with the frame line, then the canvas size, then the default opacity of
    // 173.
    EXPECT_EQ(log.rfind("frame 7\nsize 1920 1080\ncolor 0 0 0 173\n", 0), 0U) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 11);  // frame, box, title, two rows
}

TEST(ScenarioRunner, FrameNumbersPast32BitsReachTheDrawLogWhole) {
    // A run of 2^31 frames takes hours; the numbers it would reach travel the same way.
    const struct {
        std::int64_t frame;
        const char* line;
    } cases[] = {
        {2147483647, "frame 2147483647\n"}, {2147483648, "frame 2147483648\n"}, {4294967296 + 5, "frame 4294967301\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh recording canvas for each case sits behind a fan-out canvas, so beginFrame has
        // to pass through the fan-out. The only call it records formats as the single frame line.
        canvas::RecordingCanvas log({1920, 1080});
        canvas::FanOutCanvas canvas({&log});
        canvas.beginFrame(c.frame);
        EXPECT_EQ(canvas::formatDrawLog(log.calls()), c.line);
    }
    // Both frame counters have to stay 64-bit, so narrowing either one breaks the build instead of
    // wrapping at run time.
    static_assert(sizeof(scenario::RunReport::frames) == 8 && sizeof(scenario::SnapshotReport::frame) == 8);
}

TEST(ScenarioRunner, StatsChangeOnlyTheNamedCountsAndPlayersReplaceTheArray) {
    {
        const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
            {"stats": {"player": "Ava", "saves": 5}}, {"stats": {"player": 1, "goals": 3}}]})");
        scenario::ScenarioRunner runner(scenario, moduleOptions());
        ASSERT_TRUE(runner.run().ok());
        const auto& players = runner.host().match().players();
        EXPECT_EQ(players[0].goals, 1);
        EXPECT_EQ(players[0].shots, 2);
        EXPECT_EQ(players[0].saves, 5);
        EXPECT_EQ(players[1].goals, 3);
        EXPECT_EQ(players[1].saves, 1);
    }
    // One module instance per process at a time: the first runner is gone before the second loads it.
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"players": [{"name": "Zed", "team": 255}]}, {"online": false}]})");
    // Here the players step replaces the whole array, so only Zed remains, and the online step
    // switches the match offline.
    scenario::ScenarioRunner runner(scenario, moduleOptions());
    ASSERT_TRUE(runner.run().ok());
    EXPECT_FALSE(runner.host().match().online());
    ASSERT_EQ(runner.host().match().players().size(), 1U);
    EXPECT_EQ(runner.host().match().players()[0].name, "Zed");
}

// After an unload, events and frames still run, but nothing registers or draws. The session object
// is kept, and it reports that it is not running.
TEST(ScenarioRunner, UnloadStopsTheSessionAndLaterFramesDrawNothing) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"event": "match-ended", "snapshot": "shown"},
        {"unload": true},
        {"event": "scoreboard-opened"},
        {"frames": 2, "snapshot": "after-unload"}
    ]})");
    scenario::ScenarioRunner runner(scenario, moduleOptions(true));
    auto report = runner.run();
    ASSERT_TRUE(report.ok()) << report.error();
    const auto& after = report->snapshots.at(1);
    EXPECT_FALSE(after.loaded);
    EXPECT_EQ(after.registrations, 0U);
    // Frames 1 and 2 come from the frames step and the snapshot adds frame 3. The log holds only
    // the frame line, with no size or draw calls.
    EXPECT_EQ(logOf(after), "frame 3\n");
    EXPECT_EQ(scenario::describeSnapshot(after),
              "after-unload (steps[3], frame 3): nothing drawn: the plugin is unloaded\n");
    ASSERT_NE(runner.session(), nullptr);
    EXPECT_FALSE(runner.session()->running());
    // There are seven UnhookEvent calls, the same number as the HookEvent calls OnLoad makes in
    // the registration test.
    EXPECT_EQ(runner.host().trace().matching("UnhookEvent").size(), 7U);
    // Settings outlive the module.
    EXPECT_NE(runner.host().settings().find("kr_bgX"), nullptr);
}

TEST(ScenarioRunner, MissingModuleIsAnErrorThatSaysWhereItLooked) {
    const scenario::Scenario scenario = parse(R"({"steps": []})");
    scenario::RunOptions options;
    // A path that cannot exist. The error has to quote it so the user can see where the runner
    // looked.
    options.modulePath = "/nonexistent/KorvelRatingPlugin.so";
    auto report = scenario::runScenario(scenario, options);
    ASSERT_FALSE(report.ok());
    EXPECT_NE(report.error().find("/nonexistent/KorvelRatingPlugin.so"), std::string::npos) << report.error();
}

// Stands in for the GUI runtime: records what it was asked to do.
class FakePanelDriver : public scenario::PanelDriver {
public:
    // Counts its calls and records the clicks and whether the session was running. A hover on
    // "Missing" fails with the widget message, which the runner prefixes with the file and step
    // path. Otherwise it turns kr_alwaysOn on straight through the store. It adds a picture file
    // only when the step names a snapshot and always adds one summary line.
    korvel::Result<scenario::PanelOutcome> run(const scenario::PanelAction& action,
                                               const std::optional<std::string>& snapshot, core::HostState& host,
                                               session::PluginSession& session) override {
        ++calls;
        lastClicks = action.clicks;
        sawRunningSession = session.running();
        if (action.hover == std::string("Missing")) return korvel::Error{"no widget labelled \"Missing\""};
        // What a real panel click on "Always on" would end in: the plugin's setValue.
        if (core::Setting* setting = host.settings().find("kr_alwaysOn")) host.settings().setInt(*setting, 1);
        scenario::PanelOutcome outcome;
        if (snapshot) outcome.files.push_back({*snapshot + ".png", "picture"});
        outcome.summary.push_back("kr_alwaysOn 1");
        return outcome;
    }

    // Read by the tests after the run to check what the runner handed the driver.
    int calls = 0;
    std::vector<std::string> lastClicks;
    bool sawRunningSession = false;
};

// Without options.panel the whole scenario is refused before it starts, so the match-ended step
// before the panel step never runs either.
TEST(ScenarioRunner, PanelStepsNeedADriverAndAreRefusedBeforeAnythingRuns) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"event": "match-ended", "snapshot": "first"},
        {"panel": {"click": ["Always on"]}}
    ]})");
    scenario::ScenarioRunner runner(scenario, moduleOptions());
    auto report = runner.run();
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(),
              "run.json: steps[1].panel: panel steps need the GUI runtime, which this build does not have");
    // A null session shows the refusal came before the module load, not at the panel step.
    EXPECT_EQ(runner.session(), nullptr);  // the module was never loaded
}

TEST(ScenarioRunner, PanelStepsRunThroughTheDriverWhichTakesTheirSnapshot) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"frames": 2},
        {"panel": {"click": ["Always on"]}, "snapshot": "settings"},
        {"event": "game-started", "snapshot": "overlay"}
    ]})");
    FakePanelDriver driver;
    scenario::RunOptions options = moduleOptions();
    options.panel = &driver;
    auto report = scenario::runScenario(scenario, options);
    ASSERT_TRUE(report.ok()) << report.error();
    // The driver is called once, and it receives the click list exactly as the step gave it.
    EXPECT_EQ(driver.calls, 1);
    EXPECT_EQ(driver.lastClicks, std::vector<std::string>{"Always on"});
    EXPECT_TRUE(driver.sawRunningSession);
    ASSERT_EQ(report->snapshots.size(), 2U);
    const auto& panel = report->snapshots[0];
    EXPECT_TRUE(panel.panel);
    // A panel snapshot records frame -1 because it does not come from an overlay frame.
    EXPECT_EQ(panel.frame, -1);
    ASSERT_EQ(panel.files.size(), 1U);
    EXPECT_EQ(panel.files[0].fileName, "settings.png");
    EXPECT_EQ(scenario::describeSnapshot(panel), "settings (steps[1]): settings panel\n  kr_alwaysOn 1\n");
    // The panel picture is no overlay frame; the switch it set makes game-started register.
    EXPECT_EQ(report->snapshots[1].frame, 2);
    EXPECT_EQ(report->snapshots[1].registrations, 1U);

    // The same options, driver included, are reused. The driver's failure becomes the run's error,
    // tied to steps[0].panel.
    const scenario::Scenario failing = parse(R"({"steps": [{"panel": {"hover": "Missing"}}]})");
    auto failed = scenario::runScenario(failing, options);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "run.json: steps[0].panel: no widget labelled \"Missing\"");
}

// A second sink, as the raster canvas will be: same frame, same calls, its own files.
class CountingSink : public scenario::SnapshotSink {
public:
    // Makes a new recording canvas for each snapshot, replacing the one before. The runner draws
    // into the reference returned, and finish has to follow a begin.
    sdk::Canvas& begin(Vector2 size) override {
        canvas_ = std::make_unique<canvas::RecordingCanvas>(size);
        return *canvas_;
    }
    // Keeps the calls for the test and returns one file, named after the snapshot with ".png",
    // whose bytes are the number of calls in decimal text.
    std::vector<scenario::SnapshotFile> finish(const std::string& name) override {
        lastCalls = canvas_->calls();
        return {scenario::SnapshotFile{name + ".png", std::to_string(lastCalls.size())}};
    }
    std::vector<canvas::DrawCall> lastCalls;

private:
    std::unique_ptr<canvas::RecordingCanvas> canvas_;
};

TEST(ScenarioRunner, EverySnapshotSinkSeesTheOneFrameTheModuleDrew) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"event": "match-ended"}, {"event": "scoreboard-opened", "snapshot": "twice"}]})");
    CountingSink sink;
    scenario::RunOptions options = moduleOptions(true);
    options.pictureSinks.push_back(&sink);
    scenario::ScenarioRunner runner(scenario, options);
    auto report = runner.run();
    ASSERT_TRUE(report.ok()) << report.error();
    const auto& shot = report->snapshots.at(0);
    // The runner's own draw log comes first and the extra sink's file comes after it.
    ASSERT_EQ(shot.files.size(), 2U);
    EXPECT_EQ(shot.files[0].fileName, "twice.draws.txt");
    EXPECT_EQ(shot.files[1].fileName, "twice.png");
    // The extra sink received exactly the calls written to the text log.
    EXPECT_EQ(canvas::formatDrawLog(sink.lastCalls), shot.files[0].bytes);
    // Two registrations: render ran twice in the one snapshot frame, not once per sink.
    EXPECT_EQ(runner.host().trace().matching("GetSize").size(), 2U);
    // The events draw no frame, so the one frame is the snapshot's.
    EXPECT_EQ(report->frames, 1);
}

// The reasons for an empty frame are told apart: before match-ended nothing has registered, and
// once offline the two registrations remain but nothing draws.
TEST(ScenarioRunner, SummarySaysWhyNothingIsDrawnAndShowsRepeatedDrawingsOnce) {
    const scenario::Scenario scenario = parse(std::string("{") + kPlayers + R"(, "steps": [
        {"snapshot": "none"},
        {"event": "match-ended"},
        {"event": "scoreboard-opened", "snapshot": "twice"},
        {"online": false, "snapshot": "offline"}
    ]})");
    auto report = scenario::runScenario(scenario, moduleOptions());
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(scenario::describeSnapshot(report->snapshots.at(0)),
              "none (steps[0], frame 0): nothing drawn: no registration in force\n");
    // Worked off-screen hint: with kr_bgX at 84, 1920 × 84 / 100 = 1612 and 1612 + 300 = 1912,
    // which fits within 1920. At 85 the right edge is 1932.
    EXPECT_EQ(scenario::describeSnapshot(report->snapshots.at(1)),
              // Ratings as `korvel-host model 1 0 0 2 0 0` and `model 0 0 1 0 1 2` give them.
              "twice (steps[2], frame 1): 2 registrations in force (the overlay is drawn 2 times)\n"
              "  title  Korvel Rating\n"
              "  row 1  Ava: 45.18  (blue: 1 goal, 0 assists, 0 saves, 2 shots)\n"
              "  row 2  Dara: 39.15  (orange: 0 goals, 0 assists, 1 save, 0 shots)\n"
              "  off screen: the box runs past the canvas (its right edge at x 1970 of 1920); kr_bgX 84 or less "
              "keeps it on\n");
    EXPECT_EQ(scenario::describeSnapshot(report->snapshots.at(2)),
              "offline (steps[3], frame 2): nothing drawn: 2 registrations in force, no online game\n");
}

}  // namespace

namespace {

// The names in the rows come from game data. Control bytes and broken byte sequences are printed
// as \x escapes, a backslash is doubled, and well-formed multibyte text stays as it is.
TEST(SnapshotSummary, PrintsNamesSafelyForTheTerminal) {
    scenario::SnapshotReport shot;
    shot.name = "names";
    shot.step = 4;
    shot.frame = 9;
    shot.registrations = 1;
    shot.online = true;
    const auto text = [](const std::string& bytes) {
        canvas::DrawCall call;
        call.kind = canvas::DrawCall::Kind::Text;
        call.text = bytes;
        return call;
    };
    canvas::DrawCall frame;
    frame.a = 9;
    // The first text call is read as the title and each later one as a row, numbered from 1.
    shot.calls = {frame,
                  text("Korvel Rating"),
                  text("\x1b[31mRed: 1.00"),
                  text("Zo\xc3\xab \xc3: 2.00"),
                  text("\xc2\x9b"
                       "2J\\: 3.00"),
                  text("\xe6\x9d\xb1: 4.00")};
    EXPECT_EQ(scenario::describeSnapshot(shot),
              "names (steps[4], frame 9): 1 registration in force\n"
              "  title  Korvel Rating\n"
              "  row 1  \\x1b[31mRed: 1.00\n"
              "  row 2  Zo\xc3\xab \\xc3: 2.00\n"
              "  row 3  \\xc2\\x9b2J\\\\: 3.00\n"
              "  row 4  \xe6\x9d\xb1: 4.00\n");
}

}  // namespace

namespace {

using korvel::canvas::DrawCall;

// A frame as the plugin draws it on a WxH canvas: the box, the title, then one row per y.
std::vector<canvas::DrawCall> overlayCalls(int width, int height, int left, int top, int right, int bottom,
                                           std::vector<int> rowYs) {
    // The list is laid out as frame, canvas size, box, then title position 15 pixels in from the
    // box's top-left corner, then the title at scale 2. Each row is drawn at scale 1.5 with the
    // same sample text.
    std::vector<canvas::DrawCall> calls = {{canvas::DrawCall::Kind::Frame, 0, 0, 0, 0, 0, "", 0, 0},
                                           {canvas::DrawCall::Kind::Size, 0, width, height, 0, 0, "", 0, 0},
                                           {canvas::DrawCall::Kind::Rect, 0, left, top, right, bottom, "", 0, 0},
                                           {canvas::DrawCall::Kind::Position, 0, left + 15, top + 15, 0, 0, "", 0, 0},
                                           {canvas::DrawCall::Kind::Text, 0, 0, 0, 0, 0, "Korvel Rating", 2, 2}};
    // Each y adds a position call, 15 pixels right of the box's left edge, and then the row text.
    for (const int y : rowYs) {
        calls.push_back({canvas::DrawCall::Kind::Position, 0, left + 15, y, 0, 0, "", 0, 0});
        calls.push_back({canvas::DrawCall::Kind::Text, 0, 0, 0, 0, 0, "Ava: 41.33", 1.5F, 1.5F});
    }
    return calls;
}

TEST(SnapshotSummary, SaysWhereTheBoxOrARowRunsPastTheCanvas) {
    struct Case {
        const char* fault;
        std::vector<canvas::DrawCall> calls;
        const char* notes;  // the lines after the rows
    };
    // Expected X values by hand: 1920 * 84 / 100 = 1612 (+300 = 1912 fits), 85 gives 1632 (+300 = 1932);
    // 1280 * 76 / 100 = 972 (+300 = 1272), 77 gives 985 (1285).
    const Case cases[] = {
        {"box inside the canvas said to run past it", overlayCalls(1920, 1080, 1612, 0, 1912, 250, {50}), ""},
        {"default box at 1920 not reported", overlayCalls(1920, 1080, 1670, 0, 1970, 250, {50}),
         "  off screen: the box runs past the canvas (its right edge at x 1970 of 1920); kr_bgX 84 or less keeps it "
         "on\n"},
        {"default box at 1280 not reported", overlayCalls(1280, 720, 1113, 0, 1413, 250, {50}),
         "  off screen: the box runs past the canvas (its right edge at x 1413 of 1280); kr_bgX 76 or less keeps it "
         "on\n"},
        {"box past the bottom not reported", overlayCalls(1920, 1080, 0, 1000, 300, 1250, {1035}),
         "  off screen: the box runs past the canvas (its bottom at y 1250 of 1080)\n"},
        {"row starting below the canvas not reported", overlayCalls(1920, 1080, 0, 900, 300, 1080, {935, 1075, 1095}),
         "  off screen: row 3 starts outside the canvas at (15, 1095)\n"},
    };
    // For the 1280 case: 1280 × 87 / 100 = 1113 after truncation, and 1113 + 300 = 1413. For the
    // bottom case: 1000 + 250 = 1250, past 1080. In the row case the bottom edge sits exactly at
    // 1080 and is not reported, and only the row at y 1095 is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        korvel::scenario::SnapshotReport shot;
        shot.name = "end";
        shot.frame = 0;
        shot.online = true;
        shot.registrations = 1;
        shot.calls = c.calls;
        const std::string text = korvel::scenario::describeSnapshot(shot);
        // Everything from the first off-screen line onward is compared. When there is none the
        // result is empty, which matches the case with no fault.
        const std::size_t afterRows = text.find("\n  off screen");
        EXPECT_EQ(afterRows == std::string::npos ? "" : text.substr(afterRows + 1), c.notes) << text;
    }
}

}  // namespace
