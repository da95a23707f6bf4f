// Ordered record of every SDK call a module makes, for tests; off unless switched on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::core {

class CallTrace {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    void record(std::string entry);
    // Called with each entry as it is recorded, inside the SDK call: lets a test act at an exact
    // point of a module's work (change the game, or throw from that call). Entries that end a handle's
    // life ("release ...") come from destructors, so the observer must not throw on them.
    void setObserver(std::function<void(const std::string& entry)> observer) { observer_ = std::move(observer); }
    void clear() { entries_.clear(); }
    const std::vector<std::string>& entries() const { return entries_; }

    // Entries that start with `prefix`, in order.
    std::vector<std::string> matching(std::string_view prefix) const;

private:
    bool enabled_ = false;
    std::vector<std::string> entries_;
    std::function<void(const std::string& entry)> observer_;
};

}  // namespace korvel::core
