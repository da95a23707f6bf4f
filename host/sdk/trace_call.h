// Writes one SDK call into the host's call trace, formatting only when the trace is on.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/core/host_state.h"

namespace korvel::sdk {

// A text argument shown in double quotes, byte for byte as the draw log quotes it.
struct Quoted {
    std::string_view text;
};

std::string quoteTraceText(std::string_view text);

namespace trace_detail {

inline void append(std::string& out, std::string_view text) { out += text; }
inline void append(std::string& out, const char* text) { out += text; }
inline void append(std::string& out, const std::string& text) { out += text; }
inline void append(std::string& out, Quoted quoted) { out += quoteTraceText(quoted.text); }
inline void append(std::string& out, bool value) { out += value ? '1' : '0'; }

template <typename Number>
requires std::is_arithmetic_v<Number>
void append(std::string& out, Number value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace trace_detail

// Formats and stores the entry; kept out of line so the check below is all a call pays with the trace off.
template <typename... Args>
[[gnu::noinline, gnu::cold]] void recordCall(core::HostState& host, std::string_view operation, const Args&... args) {
    std::string entry(operation);
    ((entry += ' ', trace_detail::append(entry, args)), ...);
    host.trace().record(std::move(entry));
}

template <typename... Args>
inline void traceCall(core::HostState* host, std::string_view operation, const Args&... args) {
    if (host != nullptr && host->trace().enabled()) [[unlikely]]
        recordCall(*host, operation, args...);
}

}  // namespace korvel::sdk
