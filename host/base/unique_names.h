// Names for files written side by side from stems that may repeat: "a", then "a-2", "a-3".
#pragma once

#include <set>
#include <string>

namespace korvel::base {

class UniqueNames {
public:
    // STEM itself the first time, else STEM-N with the smallest N from 2 not yet given.
    std::string take(const std::string& stem);

private:
    std::set<std::string> given_;
};

}  // namespace korvel::base
