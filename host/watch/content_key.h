// A saved match known by its bytes, so a copy or a renamed file is not taken for a new match.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace korvel::watch {

struct ContentKey {
    std::uint64_t hash = 0;  // FNV-1a over the bytes
    std::uint64_t size = 0;  // bytes
    friend bool operator==(const ContentKey&, const ContentKey&) = default;
};

struct ContentKeyHash {
    std::size_t operator()(const ContentKey& key) const noexcept {
        return static_cast<std::size_t>(key.hash ^ (key.size * 0x9E3779B97F4A7C15ULL));
    }
};

ContentKey contentKey(std::span<const std::uint8_t> bytes);
ContentKey contentKey(std::string_view bytes);

}  // namespace korvel::watch
