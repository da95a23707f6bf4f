// The names a plugin module must export, mangled as GCC does on Linux and for MinGW alike: the three
// entry names and the members of the plugin base class, which is compiled into every module.
#pragma once

#include <array>
#include <string_view>

namespace korvel::test {

inline constexpr std::array<std::string_view, 17> kRequiredModuleExports{
    "exports",
    "getPlugin",
    "deleteMe",
    "_ZN9BakkesMod6Plugin15BakkesModPluginC1Ev",  // default constructor
    "_ZN9BakkesMod6Plugin15BakkesModPluginC2Ev",
    "_ZN9BakkesMod6Plugin15BakkesModPluginC1ERKS1_",  // copy constructor
    "_ZN9BakkesMod6Plugin15BakkesModPluginC2ERKS1_",
    "_ZN9BakkesMod6Plugin15BakkesModPluginC1EOS1_",  // move constructor
    "_ZN9BakkesMod6Plugin15BakkesModPluginC2EOS1_",
    "_ZN9BakkesMod6Plugin15BakkesModPluginD1Ev",  // destructor
    "_ZN9BakkesMod6Plugin15BakkesModPluginD2Ev",
    "_ZN9BakkesMod6Plugin15BakkesModPluginaSERKS1_",  // copy assignment
    "_ZN9BakkesMod6Plugin15BakkesModPluginaSEOS1_",   // move assignment
    "_ZN9BakkesMod6Plugin15BakkesModPlugin6onLoadEv",
    "_ZN9BakkesMod6Plugin15BakkesModPlugin8onUnloadEv",
    "_ZTVN9BakkesMod6Plugin15BakkesModPluginE",  // virtual table
    "_ZTIN9BakkesMod6Plugin15BakkesModPluginE",  // its type information, which the table points to
};

}  // namespace korvel::test
