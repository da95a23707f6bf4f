// File kinds by stat mode.
#include "host/base/file_kind.h"

#include "host/base/file_descriptor.h"

namespace korvel::base {

// The directory test comes first. FIFO, block device and socket are tested only where their macros
// exist, so elsewhere such a mode falls through to "not a plain file".
std::string_view fileKindName(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder";
#if defined(S_ISFIFO)
    if (S_ISFIFO(mode)) return "a FIFO";
#endif
    if (S_ISCHR(mode)) return "a character device";
#if defined(S_ISBLK)
    if (S_ISBLK(mode)) return "a block device";
#endif
#if defined(S_ISSOCK)
    if (S_ISSOCK(mode)) return "a socket";
#endif
    return "not a plain file";
}

}  // namespace korvel::base
