// Dynamic libraries on Windows: LoadLibraryExW, GetProcAddress, FreeLibrary.
#include <windows.h>

#include <string>
#include <system_error>

#include "host/core/dynamic_library.h"
#include "host/core/module_loader.h"

namespace korvel::core {

namespace {

// The system's message for an error code, without its trailing full stop and line break.
std::string systemMessage(DWORD code) {
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message + " (error " + std::to_string(code) + ")";
}

}  // namespace

bool isLibraryLoaded(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    HMODULE handle = nullptr;
    // Looked up by full path, leaving the reference count alone.
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, (error ? path : absolute).wstring().c_str(),
                              &handle) != 0;
}

Result<void*> openLibrary(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // The module's own folder is searched for its dependencies first, as a host loading plugins
    // from a plugin folder expects; a failed load reports instead of showing an error box.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle =
        LoadLibraryExW((error ? path : absolute).wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = GetLastError();
    SetErrorMode(previousMode);
    if (handle == nullptr) return Error{systemMessage(code)};
    return static_cast<void*>(handle);
}

void* findLibrarySymbol(void* handle, const char* name) {
    // Data exports such as the descriptor come back through the same call as functions.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

std::filesystem::path runningBinaryFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::filesystem::current_path();
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);  // the path was cut: try again with more room
    }
}

const char* moduleFileSuffix() { return ".dll"; }

}  // namespace korvel::core
