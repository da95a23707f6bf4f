// Stage 2: legal and illegal orders of getPlugin, deleteMe, onLoad, onUnload and unload.
#include <exception>
#include <functional>
#include <memory>

#include "host/base/terminal_text.h"
#include "host/canvas/recording_canvas.h"
#include "host/check/check_stages.h"
#include "host/check/child_process.h"
#include "host/check/observed_handles.h"
#include "host/core/game_events.h"
#include "host/core/module_loader.h"
#include "host/session/plugin_session.h"

namespace korvel::check {

namespace {

using BakkesMod::Plugin::BakkesModPlugin;
using Owner = std::shared_ptr<BakkesModPlugin>;

// A check's verdict and its detail, before isolated wraps them into a CheckResult.
struct Finding {
    Verdict verdict;
    std::string detail;
};
Finding pass(std::string detail) { return {Verdict::Passed, std::move(detail)}; }
Finding fail(std::string detail) { return {Verdict::Failed, std::move(detail)}; }

// The order in which the ObservedHandles deleters record releases: gameHost first, then
// variableManager. Comparing with this list for equality requires each release exactly once, so a
// missing or repeated release fails.
const std::vector<std::string> kReleaseOrder{"gameHost", "variableManager"};

// Runs `body` in a child; the verdict is the finding it returns.
CheckResult isolated(const CheckOptions& options, const std::string& name,
                     const std::function<Finding(ChildChannel&)>& body) {
    // Each check gets its own child process, so a crash or hang in the module affects only that
    // check's result.
    const auto outcome = runInChild(
        [&](ChildChannel& channel) {
            const Finding finding = body(channel);
            channel.result(name, finding.verdict, finding.detail);
        },
        options.timeout);
    // Only one name is passed, so front() is this check's result.
    return verdictsFor("lifecycle", {name}, outcome, options.timeout).front();
}

// The same, on the module freshly loaded by the host's loader and unloaded after the check. The
// handles outlive the module: a module may keep a share of one until its own unload.
CheckResult onModule(const CheckOptions& options, const std::string& name,
                     Finding (*check)(core::LoadedModule&, ObservedHandles&, ChildChannel&)) {
    // handles is created before the module and destroyed after it. This lets deleters of shares
    // the module still holds run against live handles when the module unloads.
    return isolated(options, name, [&](ChildChannel& channel) {
        ObservedHandles handles;
        channel.note("loading the module");
        auto loaded = core::loadModule(options.module);
        // A loader refusal becomes this check's failure, and the check function never runs.
        if (!loaded) return fail(loaded.error());
        auto module = std::move(loaded.value());
        const Finding finding = check(*module, handles, channel);
        channel.note("unloading the module");
        // Unloads the module explicitly before the finding is returned, while handles is still
        // alive.
        module.reset();
        return finding;
    });
}

// createEntry returns the address of the module's owner. getPluginCheck requires that address to
// be the same on every call.
Owner* create(core::LoadedModule& module, ChildChannel& channel) {
    channel.note("getPlugin");
    return module.descriptor().createEntry();
}

void release(core::LoadedModule& module, ChildChannel& channel) {
    channel.note("deleteMe");
    module.descriptor().releaseEntry();
}

// Requires a non-null owner address and a live instance, the same address and instance from a
// second call, exactly one share, and an owner emptied by deleteMe.
Finding getPluginCheck(core::LoadedModule& module, ObservedHandles& /*handles*/, ChildChannel& channel) {
    Owner* owner = create(module, channel);
    if (owner == nullptr) return fail("getPlugin returned a null address");
    if (*owner == nullptr) return fail("getPlugin gave an empty owner: no plugin instance");
    BakkesModPlugin* instance = owner->get();
    Owner* again = create(module, channel);
    if (again != owner) return fail("a second getPlugin returned another address");
    if (again->get() != instance) return fail("a second getPlugin made another instance");
    // A count of 1 means the module keeps no share of the instance beyond this owner.
    if (owner->use_count() != 1) {
        return fail("the owner holds " + std::to_string(owner->use_count()) + " shares, expected 1");
    }
    release(module, channel);
    if (*owner != nullptr) return fail("deleteMe left the owner holding the instance");
    return pass("one owner address, one instance, emptied by deleteMe");
}

// A deleteMe with nothing created must not stop a later getPlugin from producing an instance.
Finding deleteMeBeforeGetPlugin(core::LoadedModule& module, ObservedHandles& /*handles*/, ChildChannel& channel) {
    release(module, channel);
    Owner* owner = create(module, channel);
    if (owner == nullptr || *owner == nullptr) return fail("getPlugin after an early deleteMe gave no instance");
    release(module, channel);
    return pass("deleteMe without an instance has no effect");
}

// give installs the recording handles in the instance. Two deleteMe calls must release each handle
// once, not twice.
Finding doubleDeleteMe(core::LoadedModule& module, ObservedHandles& handles, ChildChannel& channel) {
    Owner* owner = create(module, channel);
    handles.give(**owner);
    release(module, channel);
    release(module, channel);
    if (*owner != nullptr) return fail("the owner still holds an instance after deleteMe");
    if (handles.releases() != kReleaseOrder) {
        return fail("handles released: " + listReleases(handles.releases()) +
                    "; expected gameHost, variableManager once");
    }
    return pass("the instance was released once, gameHost before variableManager");
}

// After deleteMe, a second getPlugin must build a new instance whose handles are null. give was
// applied only to the first instance, so leftover handles would mean the old state was reused.
Finding getPluginAfterDeleteMe(core::LoadedModule& module, ObservedHandles& handles, ChildChannel& channel) {
    Owner* owner = create(module, channel);
    handles.give(**owner);
    release(module, channel);
    Owner* again = create(module, channel);
    if (again == nullptr || *again == nullptr) return fail("getPlugin after deleteMe gave no instance");
    if ((*again)->variableManager != nullptr || (*again)->gameHost != nullptr) {
        return fail("the new instance's handles are not empty");
    }
    release(module, channel);
    return pass("a new instance with empty handles");
}

// The host keeps its own copy of the owner. deleteMe may only empty the module's owner, and the
// handles must be released when the host's share, the last one, is dropped.
Finding hostShareOutlivesDeleteMe(core::LoadedModule& module, ObservedHandles& handles, ChildChannel& channel) {
    Owner* owner = create(module, channel);
    Owner share = *owner;
    handles.give(*share);
    release(module, channel);
    if (*owner != nullptr) return fail("deleteMe left the owner holding the instance");
    // An empty release list proves the instance is still alive while the host's share exists.
    if (!handles.releases().empty()) return fail("the instance died at deleteMe although the host held a share");
    channel.note("dropping the host's share");
    share.reset();
    if (handles.releases() != kReleaseOrder) {
        return fail("handles released: " + listReleases(handles.releases()) + "; expected gameHost, variableManager");
    }
    return pass("the instance lived until the host dropped its share");
}

// The module is loaded directly rather than through onModule, and deleteMe is never called.
// Closing the inner scope unloads it, so the releases recorded can only come from the module
// destroying the instance it still owns.
Finding unloadWithoutDeleteMe(const CheckOptions& options, ChildChannel& channel) {
    ObservedHandles handles;
    {
        auto loaded = core::loadModule(options.module);
        if (!loaded) return fail(loaded.error());
        auto module = std::move(loaded.value());
        Owner* owner = create(*module, channel);
        handles.give(**owner);
        channel.note("unloading without deleteMe");
    }
    // handles was declared outside the scope, so it outlives the module and can still be read
    // here.
    if (handles.releases() != kReleaseOrder) {
        return fail("handles released at unload: " + listReleases(handles.releases()) +
                    "; expected gameHost, variableManager");
    }
    return pass("the instance was destroyed when the module unloaded");
}

// Turns a captured exception into text: the what() text of a std::exception, or a fixed phrase for
// anything else.
std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return base::terminalText(thrown.what(), false);
    } catch (...) {
        return "a non-standard exception";
    }
}

// Starts a full session and reads its hook and drawable counts before stopping it. Only a drawable
// registered during onLoad, or a failed start, fails the check; the setting and hook counts are
// only reported.
Finding onLoadCheck(const CheckOptions& options, ChildChannel& channel) {
    core::HostState host;
    channel.note("onLoad");
    auto session = session::PluginSession::start(host, options.module);
    if (!session) return fail(session.error());
    const auto hooks = (*session)->game().hookCount();
    const auto drawables = (*session)->game().drawableCount();
    std::size_t settings = 0;
    // Counts only the settings whose registered flag is set.
    for (const auto* setting : host.settings().all()) settings += setting->registered ? 1 : 0;
    channel.note("stopping");
    (*session)->stop();
    if (drawables != 0) return fail("onLoad registered " + std::to_string(drawables) + " drawables");
    return pass("registered " + std::to_string(settings) + " settings and hooked " + std::to_string(hooks) + " events");
}

// onUnload must remove every hook that onLoad added. The hooked paths are read right after
// onUnload, before deleteMe and dropping the share get a chance to unhook anything.
Finding onUnloadCheck(core::LoadedModule& module, ObservedHandles& handles, ChildChannel& channel) {
    Owner* owner = create(module, channel);
    if (owner == nullptr || *owner == nullptr) return fail("getPlugin gave no instance");
    Owner share = *owner;
    handles.give(*share);
    try {
        channel.note("onLoad");
        // If onLoad throws, the check fails immediately.
        share->onLoad();
    } catch (...) {
        return fail("onLoad threw: " + describeError(std::current_exception()));
    }
    std::string thrown;
    try {
        channel.note("onUnload");
        share->onUnload();
    } catch (...) {
        // The exception is held for the report, so cleanup still runs before the check fails.
        thrown = describeError(std::current_exception());
    }
    const auto hooksLeft = handles.game().hookedPaths();
    release(module, channel);
    share.reset();
    // The game is closed only after the instance has been released and the host's share dropped.
    handles.game().close();
    // A throwing onUnload is reported before any leftover hooks.
    if (!thrown.empty()) return fail("onUnload threw: " + thrown);
    if (!hooksLeft.empty()) {
        return fail("onUnload left " + std::to_string(hooksLeft.size()) + " hooks, the first " + hooksLeft.front());
    }
    return pass("onUnload removed every hook");
}

// With the match online, fires every known event and then "match-ended" once more. Settings are
// recorded before stop, then the check looks for leftovers, late registrations, drawing after stop
// and changed settings.
Finding unloadCheck(const CheckOptions& options, ChildChannel& channel) {
    core::HostState host;
    host.match().setOnline(true);
    auto started = session::PluginSession::start(host, options.module);
    if (!started) return fail(started.error());
    auto& session = **started;
    channel.note("firing every event");
    for (const auto& event : core::kGameEvents) session.fireEvent(event.path);
    session.fireEvent(*core::resolveGameEvent("match-ended"));
    const auto registered = session.game().drawableCount();
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto* setting : host.settings().all()) {
        // Copies each registered setting's name and text before stop, so both can be compared once
        // the module is gone.
        if (setting->registered) values.emplace_back(setting->name, setting->text);
    }
    channel.note("unloading");
    session.stop();
    auto& game = session.game();
    if (game.drawableCount() != 0 || game.hookCount() != 0) {
        return fail(std::to_string(game.drawableCount()) + " drawables and " + std::to_string(game.hookCount()) +
                    " hooks left behind after unload");
    }
    if (game.refusedAfterClose() != 0) {
        return fail("a drawable left behind: the module registered " + std::to_string(game.refusedAfterClose()) +
                    " hook(s) or drawable(s) while it was being unloaded (refused)");
    }
    channel.note("a frame after unload");
    // Any call recorded on this canvas after stop fails the check.
    canvas::RecordingCanvas canvas(Vector2{1920, 1080});
    session.drawFrame(canvas);
    if (!canvas.calls().empty()) return fail("drawn after unload");
    for (const auto& [name, text] : values) {
        const auto* setting = host.settings().find(name);
        if (setting == nullptr || setting->text != text) return fail("setting " + name + " did not survive unload");
    }
    return pass(std::to_string(registered) + " drawable(s) removed at unload; nothing drawn after it; " +
                std::to_string(values.size()) + " settings kept");
}

}  // namespace

// Gates: a refusal by the host's loader skips all nine checks. A getPlugin that fails skips the
// eight instance checks. An onLoad that fails skips onUnload and unload.
std::vector<CheckResult> lifecycleStage(const CheckOptions& options, const std::vector<CheckResult>& earlier) {
    const std::vector<std::string> instanceChecks{
        "lifecycle.deleteMeBeforeGetPlugin",
        "lifecycle.doubleDeleteMe",
        "lifecycle.getPluginAfterDeleteMe",
        "lifecycle.hostShareOutlivesDeleteMe",
        "lifecycle.unloadWithoutDeleteMe",
        "lifecycle.onLoad",
        "lifecycle.onUnload",
        "lifecycle.unload",
    };
    // getPlugin first, then the instance checks; this full list is what the loader gate skips.
    std::vector<std::string> all{"lifecycle.getPlugin"};
    all.insert(all.end(), instanceChecks.begin(), instanceChecks.end());
    if (!passed(earlier, "descriptor.hostAccepts"))
        return skipped("lifecycle", all, "skipped: the host refuses the module");

    // getPlugin runs alone first because every later check depends on a usable instance.
    std::vector<CheckResult> results{onModule(options, "lifecycle.getPlugin", getPluginCheck)};
    if (results.back().verdict != Verdict::Passed) {
        auto rest = skipped("lifecycle", instanceChecks, "skipped: getPlugin gave no usable instance");
        results.insert(results.end(), rest.begin(), rest.end());
        return results;
    }
    results.push_back(onModule(options, "lifecycle.deleteMeBeforeGetPlugin", deleteMeBeforeGetPlugin));
    results.push_back(onModule(options, "lifecycle.doubleDeleteMe", doubleDeleteMe));
    results.push_back(onModule(options, "lifecycle.getPluginAfterDeleteMe", getPluginAfterDeleteMe));
    results.push_back(onModule(options, "lifecycle.hostShareOutlivesDeleteMe", hostShareOutlivesDeleteMe));
    // Adapts a check that takes options into the body isolated expects. The lambda captures
    // options by reference and is only called during isolated, while options is still alive.
    const auto withOptions = [&](Finding (*check)(const CheckOptions&, ChildChannel&)) {
        return [&options, check](ChildChannel& channel) { return check(options, channel); };
    };
    results.push_back(isolated(options, "lifecycle.unloadWithoutDeleteMe", withOptions(unloadWithoutDeleteMe)));
    // onUnload and unload both need onLoad to complete, so its verdict decides whether they run.
    results.push_back(isolated(options, "lifecycle.onLoad", withOptions(onLoadCheck)));
    if (results.back().verdict != Verdict::Passed) {
        auto rest =
            skipped("lifecycle", {"lifecycle.onUnload", "lifecycle.unload"}, "skipped: onLoad did not complete");
        results.insert(results.end(), rest.begin(), rest.end());
        return results;
    }
    results.push_back(onModule(options, "lifecycle.onUnload", onUnloadCheck));
    results.push_back(isolated(options, "lifecycle.unload", withOptions(unloadCheck)));
    return results;
}

}  // namespace korvel::check
