// Stage 1: the module opens and its `exports` record holds what the host needs, before any call.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/base/file_kind.h"
#include "host/base/missing_path.h"
#include "host/base/terminal_text.h"
#include "host/check/check_stages.h"
#include "host/check/child_process.h"
#include "host/core/module_loader.h"
#include "pluginsdk/plugin_descriptor.h"

namespace korvel::check {

namespace {

// The eight check names in the order inspect reports them. skipFrom takes an index into this list
// and skips that check and every later one, so the list must keep the same order as the result
// calls below. verdictsFor receives the same list.
const std::vector<std::string> kNames{
    "descriptor.open",  "descriptor.exports",   "descriptor.interfaceVersion", "descriptor.typeCode",
    "descriptor.texts", "descriptor.classText", "descriptor.entries",          "descriptor.hostAccepts",
};

// A null pointer and an empty text both count as unset.
bool textIsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

// Every return path reports each of the eight names once. When a check fails early, skipFrom marks
// every later check as Skipped with the reason for the stop.
void inspect(const std::filesystem::path& path, ChildChannel& channel) {
    // Captures channel by reference; reason is the detail shown for every skipped check.
    const auto skipFrom = [&](std::size_t first, const std::string& reason) {
        for (std::size_t i = first; i < kNames.size(); ++i) channel.result(kNames[i], Verdict::Skipped, reason);
    };
    // dlopen searches the library paths for a name with no slash. A bare "plugin.so" is therefore
    // turned into "./plugin.so" so the file in the current directory is the one opened, while
    // "dir/plugin.so" is kept as it is.
    const std::string openPath = path.has_parent_path() ? path.string() : "./" + path.string();
    // dlopen would wait on a FIFO for a writer, the whole timeout long: refused as the loader does.
    struct stat status {};
    // When stat fails for a reason other than a missing path, such as a permission error, the code
    // falls through to dlopen, which reports its own reason.
    const bool statusRead = ::stat(openPath.c_str(), &status) == 0;
    if (!statusRead && base::isMissingPath(errno)) {
        channel.result(kNames[0], Verdict::Failed, "not a loadable module: " + std::string(base::kNoSuchPath));
        skipFrom(1, "skipped: the module does not open");
        return;
    }
    // Directories, FIFOs and device files stop here, and the message names their kind.
    if (statusRead && !S_ISREG(status.st_mode)) {
        channel.result(
            kNames[0], Verdict::Failed,
            "not a loadable module: it is " + std::string(base::fileKindName(status.st_mode)) + ", not a regular file");
        skipFrom(1, "skipped: the module does not open");
        return;
    }
    channel.note("opening " + base::terminalText(path.string(), false));
    // Clears any earlier error, so the dlerror call after a failed dlopen reports this call's
    // reason.
    dlerror();
    // RTLD_NOW resolves every undefined symbol at open, so a module with a missing dependency
    // fails here rather than at a later call. RTLD_LOCAL keeps its symbols out of later lookups.
    void* handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror can return null, and the text falls back to "unknown reason" in that case.
        const char* why = dlerror();
        channel.result(kNames[0], Verdict::Failed,
                       std::string("not a loadable module: ") + (why ? why : "unknown reason"));
        skipFrom(1, "skipped: the module does not open");
        return;
    }
    channel.result(kNames[0], Verdict::Passed, "opens with dlopen");

    // The address of the data symbol `exports` is read as the descriptor. Its fields stay readable
    // only while the handle is open, so every read below happens before dlclose.
    const auto* descriptor = static_cast<const PluginDescriptor*>(dlsym(handle, "exports"));
    if (descriptor == nullptr) {
        channel.result(kNames[1], Verdict::Failed, "no `exports` symbol");
        skipFrom(2, "skipped: no `exports` descriptor");
        return;
    }
    channel.result(kNames[1], Verdict::Passed, "`exports` found");
    channel.note("reading `exports`");

    // Version and type code are judged separately: both get a verdict even when the first one
    // fails.
    const auto version = descriptor->interfaceVersion;
    channel.result(
        kNames[2], version == kPluginInterfaceVersion ? Verdict::Passed : Verdict::Failed,
        "interface version " + std::to_string(version) + ", expected " + std::to_string(kPluginInterfaceVersion));
    const auto type = descriptor->typeCode;
    channel.result(kNames[3], type == kPluginTypeCode ? Verdict::Passed : Verdict::Failed,
                   "type code " + std::to_string(type) + ", expected " + std::to_string(kPluginTypeCode));

    // sourcePath only has to be non-null, while the three texts must also be non-empty.
    const bool textsSet = descriptor->sourcePath != nullptr && textIsSet(descriptor->classText) &&
                          textIsSet(descriptor->displayText) && textIsSet(descriptor->versionText);
    if (textsSet) {
        channel.result(kNames[4], Verdict::Passed,
                       "class " + base::terminalText(descriptor->classText, true) + ", name " +
                           base::terminalText(descriptor->displayText, true) + ", version " +
                           base::terminalText(descriptor->versionText, true));
        // stem drops the directory and the last extension. For example, "dir/KrPlugin.so" gives
        // "KrPlugin", which is compared byte for byte with classText.
        const std::string stem = path.stem().string();
        channel.result(kNames[5], stem == descriptor->classText ? Verdict::Passed : Verdict::Failed,
                       "class text " + base::terminalText(descriptor->classText, true) + ", file name " +
                           base::terminalText(stem, true));
    } else {
        channel.result(kNames[4], Verdict::Failed, "a text of the descriptor is missing or empty");
        // Without a class text there is nothing to compare the file name with.
        channel.result(kNames[5], Verdict::Skipped, "skipped: no class text");
    }

    // The entries are cast to void* so they can be compared with the addresses dlsym returns.
    const void* create = reinterpret_cast<const void*>(descriptor->createEntry);
    const void* release = reinterpret_cast<const void*>(descriptor->releaseEntry);
    const void* getPlugin = dlsym(handle, "getPlugin");
    const void* deleteMe = dlsym(handle, "deleteMe");
    // Null entries are checked first. After that, if the module also exports getPlugin or
    // deleteMe, those exports must be exactly the descriptor's entries. An absent export is
    // accepted.
    if (create == nullptr || release == nullptr) {
        channel.result(kNames[6], Verdict::Failed, "the create or release entry is null");
    } else if ((getPlugin != nullptr && getPlugin != create) || (deleteMe != nullptr && deleteMe != release)) {
        channel.result(kNames[6], Verdict::Failed, "the entries are not the exported getPlugin and deleteMe");
    } else {
        channel.result(kNames[6], Verdict::Passed, "create and release entries set");
    }

    // The host's loader refuses a module that is open already, so this look ends first.
    dlclose(handle);
    channel.note("loading through the host");
    // The module was closed above, so the host's loader opens the path afresh.
    auto loaded = core::loadModule(path);
    channel.result(kNames[7], loaded ? Verdict::Passed : Verdict::Failed,
                   loaded ? "the host's loader accepts the module" : loaded.error());
}

}  // namespace

// The earlier results are ignored: this stage comes first and has no gate.
std::vector<CheckResult> descriptorStage(const CheckOptions& options, const std::vector<CheckResult>& /*earlier*/) {
    // inspect runs in a child process limited by options.timeout. verdictsFor turns that outcome
    // into one result for each name in kNames.
    const auto outcome = runInChild([&](ChildChannel& channel) { inspect(options.module, channel); }, options.timeout);
    return verdictsFor("descriptor", kNames, outcome, options.timeout);
}

}  // namespace korvel::check
