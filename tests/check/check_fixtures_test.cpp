// The checker's verdicts on the real module and on fixture modules that each carry one fault.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/check/module_checker.h"
#include "host/check/process_resources.h"
#include "tests/support/test_paths.h"

namespace {

using korvel::check::CheckOptions;
using korvel::check::CheckResult;
using korvel::check::Verdict;

// detail is matched as a substring with find, so an empty detail would match any text.
struct Expected {
    Verdict verdict;
    std::string detail;  // a part of the detail text
};

// These 13 checks run after the descriptor checks, in order; together with the descriptor checks
// they make up the 21 results expectVerdicts wants.
const std::vector<std::string> kAfterDescriptor{
    "lifecycle.getPlugin",
    "lifecycle.deleteMeBeforeGetPlugin",
    "lifecycle.doubleDeleteMe",
    "lifecycle.getPluginAfterDeleteMe",
    "lifecycle.hostShareOutlivesDeleteMe",
    "lifecycle.unloadWithoutDeleteMe",
    "lifecycle.onLoad",
    "lifecycle.onUnload",
    "lifecycle.unload",
    "cycles.loadUnload",
    "stream.random",
    "stream.hostileSettings",
    "stream.panelDraws",
};

// Every check after `first` in kAfterDescriptor skipped, with a reason containing `reason`.
void skipFrom(std::map<std::string, Expected>& expected, const std::string& first, const std::string& reason) {
    // Once `first` is reached, it and every later name are marked; names already in the map keep
    // their own expectation.
    bool on = false;
    for (const auto& name : kAfterDescriptor) {
        // For example, skipFrom(expected, "lifecycle.onUnload", r) leaves getPlugin through onLoad
        // expected to pass and marks the six names from onUnload to stream.panelDraws as Skipped.
        on = on || name == first;
        if (on && expected.count(name) == 0) expected[name] = {Verdict::Skipped, reason};
    }
}

std::vector<CheckResult> check(const std::string& module, int timeoutMs = 30000) {
    CheckOptions options;
    // Only the name "KorvelRatingPlugin" selects the real module; any other name is looked up
    // among the built fixtures.
    options.module = module == "KorvelRatingPlugin" ? korvel::test::pluginModulePath()
                                                    : korvel::test::binDir() / "fixtures" / (module + ".so");
    // Fixed seed, rounds and cycles make every verdict reproducible; the 10 cycles are what the
    // details "cycle 1 of 10" and "growth over 10 cycles" quote.
    options.seed = 5;
    options.rounds = 300;
    options.cycles = 10;
    options.timeout = std::chrono::milliseconds(timeoutMs);
    return korvel::check::checkModule(options);
}

// Each listed check has its verdict and detail; every other check passed.
void expectVerdicts(const std::vector<CheckResult>& results, std::map<std::string, Expected> expected) {
    EXPECT_EQ(results.size(), 21U);
    for (const auto& result : results) {
        SCOPED_TRACE(result.name + ": " + result.detail);
        const auto found = expected.find(result.name);
        // Any check not listed must pass, so a fault that leaks into an unrelated check is caught.
        if (found == expected.end()) {
            EXPECT_EQ(result.verdict, Verdict::Passed);
            continue;
        }
        EXPECT_EQ(result.verdict, found->second.verdict);
        EXPECT_NE(result.detail.find(found->second.detail), std::string::npos);
        // Erasing the match leaves only unseen names behind; a second result with the same name
        // then falls into the "must pass" branch.
        expected.erase(found);
    }
    // Whatever is still in the map never got a result at all.
    for (const auto& [name, rest] : expected) ADD_FAILURE() << "no verdict for " << name;
}

TEST(CheckFixtures, TheRealModuleAndTheMinimalFixturePassEverything) {
    // The minimal fixture's panel draws nothing, which is fine.
    for (const char* module : {"KorvelRatingPlugin", "MinimalPlugin"}) {
        SCOPED_TRACE(module);
        // An empty map means all 21 checks must pass.
        expectVerdicts(check(module), {});
    }
}

TEST(CheckFixtures, DescriptorFaultsStopBeforeAnythingIsCalled) {
    {
        SCOPED_TRACE("NoExportsPlugin");
        // Without the exports symbol, every other descriptor check is skipped with the same
        // reason, and every lifecycle, cycle and stream check is skipped as well.
        std::map<std::string, Expected> expected{{"descriptor.exports", {Verdict::Failed, "no `exports` symbol"}}};
        for (const char* name : {"descriptor.interfaceVersion", "descriptor.typeCode", "descriptor.texts",
                                 "descriptor.classText", "descriptor.entries", "descriptor.hostAccepts"}) {
            expected[name] = {Verdict::Skipped, "no `exports` descriptor"};
        }
        skipFrom(expected, "lifecycle.getPlugin", "skipped");
        expectVerdicts(check("NoExportsPlugin"), expected);
    }
    {
        SCOPED_TRACE("WrongVersionPlugin");
        // A version mismatch fails both the version check and the host's acceptance check with the
        // same text, and nothing in the module is called.
        std::map<std::string, Expected> expected{
            {"descriptor.interfaceVersion", {Verdict::Failed, "interface version 94, expected 95"}},
            {"descriptor.hostAccepts", {Verdict::Failed, "interface version 94, expected 95"}},
        };
        skipFrom(expected, "lifecycle.getPlugin", "skipped");
        expectVerdicts(check("WrongVersionPlugin"), expected);
    }
}

TEST(CheckFixtures, LifecycleAndPanelFaultsGetTheirOwnVerdicts) {
    {
        SCOPED_TRACE("NullPlugin");
        std::map<std::string, Expected> expected{
            {"lifecycle.getPlugin", {Verdict::Failed, "getPlugin returned a null address"}}};
        // The null plugin stops everything after getPlugin; getPlugin itself carries the failure.
        skipFrom(expected, "lifecycle.deleteMeBeforeGetPlugin", "skipped");
        expectVerdicts(check("NullPlugin"), expected);
    }
    {
        SCOPED_TRACE("ThrowingLoadPlugin");
        std::map<std::string, Expected> expected{
            {"lifecycle.onLoad", {Verdict::Failed, "onLoad threw: fixture refuses to load"}}};
        // Checks before onUnload still pass; everything from onUnload on is skipped because the
        // module never finished loading.
        skipFrom(expected, "lifecycle.onUnload", "onLoad did not complete");
        expectVerdicts(check("ThrowingLoadPlugin"), expected);
    }
    {
        SCOPED_TRACE("LeftDrawablePlugin");
        // The three stream checks share this refusal text because each one meets the leftover
        // drawable during unload.
        const std::string late = "while it was being unloaded (refused)";
        // No skipFrom here: a leftover drawable fails the checks that notice it, while the rest
        // still run and pass.
        expectVerdicts(check("LeftDrawablePlugin"),
                       {{"lifecycle.unload", {Verdict::Failed, "a drawable left behind: the module registered 1 "}},
                        {"cycles.loadUnload", {Verdict::Failed, "cycle 1: callables left after unload"}},
                        {"stream.random", {Verdict::Failed, late}},
                        {"stream.hostileSettings", {Verdict::Failed, late}},
                        {"stream.panelDraws", {Verdict::Failed, late}}});
    }
    {
        SCOPED_TRACE("LeftHookPlugin");
        expectVerdicts(
            check("LeftHookPlugin"),
            {{"lifecycle.onUnload",
              {Verdict::Failed, "onUnload left 1 hooks, the first Function ProjectX.GFxShell_X.ExitToMainMenu"}}});
    }
    {
        SCOPED_TRACE("OpenWindowPanelPlugin");
        expectVerdicts(
            check("OpenWindowPanelPlugin"),
            {{"stream.panelDraws", {Verdict::Failed, "panel release at -10,-10: the panel left 1 window(s) open"}}});
    }
}

TEST(CheckFixtures, AModuleThatLeaksAMappingOnEveryLoadFailsTheCyclesPastTheAllocatorsOwn) {
    // Ten cycles leak at least eighteen mappings, far past the few the host's allocator may add.
    if (korvel::check::kAnonymousMappingsGrow) GTEST_SKIP() << "the sanitizer's allocator maps fresh regions anyway";
    expectVerdicts(check("MappingLeakPlugin"), {{"cycles.loadUnload", {Verdict::Failed, "growth over 10 cycles"}}});
}

TEST(CheckFixtures, CrashesAndHangsEndTheirCheckNotTheChecker) {
    {
        SCOPED_TRACE("CrashingRenderPlugin");
        // A crash ends only the check it happens in; the lifecycle checks, run before, still pass.
        expectVerdicts(check("CrashingRenderPlugin"),
                       {{"cycles.loadUnload", {Verdict::Crashed, "crashed with SIGSEGV at cycle 1 of 10"}},
                        {"stream.random", {Verdict::Crashed, "crashed with SIGSEGV at step "}},
                        {"stream.hostileSettings", {Verdict::Crashed, "crashed with SIGSEGV at settings"}},
                        {"stream.panelDraws", {Verdict::Crashed, "crashed with SIGSEGV at step "}}});
    }
    {
        SCOPED_TRACE("HangingEventPlugin");
        // The timeout is cut to 1500 ms so each hang ends quickly, and the detail quotes that same
        // figure.
        expectVerdicts(check("HangingEventPlugin", 1500),
                       {{"lifecycle.unload", {Verdict::TimedOut, "no verdict after 1500 ms at firing every event"}},
                        {"stream.random", {Verdict::TimedOut, "(event exit-to-main-menu)"}},
                        {"stream.hostileSettings", {Verdict::TimedOut, "event 4"}},
                        {"stream.panelDraws", {Verdict::TimedOut, "(event exit-to-main-menu)"}}});
    }
}

TEST(CheckFixtures, OnLoadMayRegisterNoDrawableNotEvenOne) {
    // The fixture base registers none and passes (above, through MinimalPlugin's base); one is a fault.
    std::map<std::string, Expected> expected{{"lifecycle.onLoad", {Verdict::Failed, "onLoad registered 1 drawables"}}};
    // One drawable is enough for onLoad to fail, so everything from onUnload on is skipped just as
    // for a throwing onLoad.
    skipFrom(expected, "lifecycle.onUnload", "onLoad did not complete");
    expectVerdicts(check("OneDrawablePlugin"), expected);
}

TEST(CheckFixtures, WhatTheModulePrintsIsShownApartFromTheVerdicts) {
    const auto results = check("NoisyPlugin");
    expectVerdicts(results, {});
    for (const auto& result : results) {
        EXPECT_NE(result.name, "lifecycle.forged");
        if (result.name != "lifecycle.onLoad") continue;
        // The module's printout is quoted inside the onLoad detail, with control bytes written as
        // \x escapes, so a printed verdict line or a terminal control sequence stays inert text.
        EXPECT_NE(result.detail.find("; the module printed \"  pass    lifecycle.forged: printed by the module\\x0a"
                                     "\\\"checks\\\": []}\\x1b[2J\\x0a\""),
                  std::string::npos)
            << result.detail;
    }
}

#if !defined(_WIN32)
TEST(CheckFixtures, AProcessTheModuleLeavesRunningIsEndedAndNamed) {
    // The fixture's process sleeps ten minutes holding the pipes; each check still ends when its own
    // process does, well inside the timeout.
    const auto results = check("ForkingPlugin", 120000);
    expectVerdicts(results, {});
    for (const auto& result : results) {
        if (result.name != "lifecycle.onLoad") continue;
        // The leftover process is reported as a note on the detail, not as a failed verdict.
        EXPECT_NE(result.detail.find("; a process the module started was still running after the check and was ended"),
                  std::string::npos)
            << result.detail;
    }
}
#endif

}  // namespace
