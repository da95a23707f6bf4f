// A single pass over the envelope's top-level members: strings skipped by their escapes, nested
// values by their depth, so a "Data" string that mentions UpdateState says nothing.
#include "host/feed/envelope_event.h"

#include <cstddef>

namespace korvel::feed {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class EnvelopeScan {
public:
    explicit EnvelopeScan(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    }
    bool take(char c) {
        skipSpace();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool done() const { return at_ >= text_.size(); }

    // A string at the cursor; VERBATIM is set when it holds no escape (it is then its own text).
    bool string(std::string_view& verbatim, bool& plain) {
        if (!take('"')) return false;
        const std::size_t start = at_;
        plain = true;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                verbatim = text_.substr(start, at_ - 1 - start);
                return true;
            }
            if (c == '\\') {
                plain = false;
                ++at_;
            }
        }
        return false;
    }

    // Any value at the cursor, up to the comma or brace after it.
    bool skipValue() {
        skipSpace();
        std::size_t depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                std::string_view ignored;
                bool plain = false;
                if (!string(ignored, plain)) return false;
                if (depth == 0) return true;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (depth == 0) return true;  // the envelope's own end: a scalar before it
                --depth;
                if (depth == 0) {
                    ++at_;
                    return true;
                }
            }
            if (c == ',' && depth == 0) return true;
            ++at_;
        }
        return false;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

bool isUpdateStateEnvelope(std::string_view text) {
    EnvelopeScan scan(text);
    if (!scan.take('{')) return false;
    int events = 0;
    bool updateState = false;
    if (scan.take('}')) return false;
    do {
        std::string_view key;
        bool plainKey = false;
        if (!scan.string(key, plainKey) || !scan.take(':')) return false;
        if (!plainKey) return false;  // an escaped key may spell Event: not read here
        if (key == "Event") {
            ++events;
            std::string_view value;
            bool plainValue = false;
            scan.skipSpace();
            if (!scan.string(value, plainValue)) return false;
            updateState = plainValue && value == "UpdateState";
        } else if (!scan.skipValue()) {
            return false;
        }
    } while (scan.take(','));
    if (!scan.take('}')) return false;
    scan.skipSpace();
    return scan.done() && events == 1 && updateState;
}

}  // namespace korvel::feed
