// Ordered record of every SDK call a module makes, for tests; off unless switched on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel::host {

class CallTrace {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    void record(std::string entry);
    void clear() { entries_.clear(); }
    const std::vector<std::string>& entries() const { return entries_; }

    // Entries that start with `prefix`, in order.
    std::vector<std::string> matching(std::string_view prefix) const;

private:
    bool enabled_ = false;
    std::vector<std::string> entries_;
};

}  // namespace korvel::host
