// The record a module exports as `exports`: what the host reads before calling anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pluginsdk/bakkesmod_plugin.h"

using PluginCreateEntry = std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>* (*)();
using PluginReleaseEntry = void (*)();

struct PluginDescriptor {
    std::uint64_t interfaceVersion;  // 95 in the low four bytes
    const char* sourcePath;          // compile-time path of the module's main source file
    const char* classText;
    const char* displayText;
    const char* versionText;
    std::uint64_t typeCode;          // 1 in the low four bytes
    PluginCreateEntry createEntry;   // returns the address of the module's owner pointer
    PluginReleaseEntry releaseEntry;
};

inline constexpr std::uint64_t kPluginInterfaceVersion = 95;
inline constexpr std::uint64_t kPluginTypeCode = 1;

static_assert(sizeof(void*) == 8, "modules are 64-bit");
static_assert(sizeof(PluginDescriptor) == 64);
static_assert(offsetof(PluginDescriptor, interfaceVersion) == 0);
static_assert(offsetof(PluginDescriptor, sourcePath) == 8);
static_assert(offsetof(PluginDescriptor, classText) == 16);
static_assert(offsetof(PluginDescriptor, displayText) == 24);
static_assert(offsetof(PluginDescriptor, versionText) == 32);
static_assert(offsetof(PluginDescriptor, typeCode) == 40);
static_assert(offsetof(PluginDescriptor, createEntry) == 48);
static_assert(offsetof(PluginDescriptor, releaseEntry) == 56);
