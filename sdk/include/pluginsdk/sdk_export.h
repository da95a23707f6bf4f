// Symbol visibility for the SDK library's wrappers and for the plugin base compiled into modules.
#pragma once

#if defined(_WIN32)
#if defined(PLUGINSDK_BUILDING_LIBRARY)
#define PLUGINSDK_API __declspec(dllexport)
#else
#define PLUGINSDK_API __declspec(dllimport)
#endif
#if defined(PLUGINSDK_MODULE_BUILD)
#define PLUGIN_BASE_API __declspec(dllexport)
#else
#define PLUGIN_BASE_API
#endif
#define PLUGIN_INTERFACE_API
#define PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGINSDK_API __attribute__((visibility("default")))
#define PLUGIN_BASE_API __attribute__((visibility("default")))
// Interfaces the host casts to across the module boundary need one shared type identity.
#define PLUGIN_INTERFACE_API __attribute__((visibility("default")))
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Host-side state that wrappers refer to; opaque to modules.
namespace korvel::core {
class HostState;
class ModuleGame;
struct Setting;
struct Player;
struct PlayerArray;
}  // namespace korvel::core
namespace korvel::sdk {
class Canvas;
}  // namespace korvel::sdk
