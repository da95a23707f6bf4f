// Cuts the feed's TCP byte stream into top-level JSON objects: written back to back with no delimiter,
// split across reads and merged within one, braces counted outside strings and escapes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::feed {

inline constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxNestingDepth = 32;

struct Frame {
    enum class Kind {
        object,    // `text` is one whole top-level object
        tooLarge,  // an object passed the size cap; dropped, scanning resumes at the next `{`
        tooDeep,   // an object nested deeper than the bound; dropped whole
    };
    Kind kind = Kind::object;
    std::string text;  // the object's bytes (empty unless kind is object)
};

class FeedFramer {
public:
    explicit FeedFramer(std::size_t maxMessageBytes = kMaxMessageBytes, std::size_t maxDepth = kMaxNestingDepth);

    // Scans BYTES, appending every object they complete to OUT; an unfinished object waits for the next call.
    void append(std::string_view bytes, std::vector<Frame>& out);
    // Forgets a partial object (after a reconnect the next byte starts a new stream).
    void reset();

    // Bytes outside any object that were not whitespace.
    std::size_t strayBytes() const { return strayBytes_; }
    // Bytes of the object being assembled.
    std::size_t pendingBytes() const { return current_.size(); }

private:
    std::size_t maxMessageBytes_;
    std::size_t maxDepth_;
    std::string current_;
    std::size_t depth_ = 0;    // braces open
    std::size_t nesting_ = 0;  // braces and brackets open
    std::size_t deepest_ = 0;
    bool inObject_ = false;
    bool inString_ = false;
    bool escaped_ = false;
    std::size_t strayBytes_ = 0;
};

}  // namespace korvel::feed
