// Names for files written side by side from stems that may repeat.
#include "host/base/unique_names.h"

namespace korvel::base {

std::string UniqueNames::take(const std::string& stem) {
    std::string name = stem;
    for (int n = 2; !given_.insert(name).second; ++n) name = stem + "-" + std::to_string(n);
    return name;
}

}  // namespace korvel::base
