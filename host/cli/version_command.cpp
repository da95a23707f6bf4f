// --version: the host's version and, with --plugin, the module's descriptor.
#include <iostream>

#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/core/module_loader.h"
#include "host/korvel_version.h"

namespace korvel::cli {

void printVersion(const GlobalOptions& global, Outcome& outcome) {
    std::cout << "korvel-host " << kKorvelVersion << '\n';
    if (global.pluginPath.empty()) return;
    auto module = core::loadModule(global.modulePath());
    if (!module) {
        outcome.exitCode = fail("", module.error());
        return;
    }
    const auto& info = (*module)->info();
    // The descriptor's texts are the module's, and may hold any bytes.
    using base::terminalText;
    std::cout << "module " << terminalText(global.pluginPath.text(), false) << '\n'
              << "  interfaceVersion " << info.interfaceVersion << '\n'
              << "  class " << terminalText(info.classText, false) << '\n'
              << "  name " << terminalText(info.displayText, false) << '\n'
              << "  version " << terminalText(info.versionText, false) << '\n'
              << "  typeCode " << info.typeCode << '\n'
              << "  source " << terminalText(info.sourcePath, false) << '\n';
}

}  // namespace korvel::cli
