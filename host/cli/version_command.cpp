// --version: the host's version and, with --plugin, the module's descriptor.
#include <iostream>

#include "host/cli/command.h"
#include "host/core/module_loader.h"
#include "host/korvel_version.h"

namespace korvel::cli {

void printVersion(const GlobalOptions& global, Outcome& outcome) {
    std::cout << "korvel-host " << kKorvelVersion << '\n';
    if (global.pluginPath.empty()) return;
    auto module = host::loadModule(global.modulePath());
    if (!module) {
        std::cerr << "korvel-host: " << module.error() << '\n';
        outcome.exitCode = kFailure;
        return;
    }
    const auto& info = (*module)->info();
    std::cout << "module " << global.pluginPath << '\n'
              << "  interfaceVersion " << info.interfaceVersion << '\n'
              << "  class " << info.classText << '\n'
              << "  name " << info.displayText << '\n'
              << "  version " << info.versionText << '\n'
              << "  typeCode " << info.typeCode << '\n'
              << "  source " << info.sourcePath << '\n';
}

}  // namespace korvel::cli
