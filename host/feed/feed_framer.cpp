// The brace-counting framer: one pass per byte, its state kept between reads.
#include "host/feed/feed_framer.h"

namespace korvel::feed {

namespace {

bool isJsonWhitespace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

}  // namespace

FeedFramer::FeedFramer(std::size_t maxMessageBytes, std::size_t maxDepth)
    : maxMessageBytes_(maxMessageBytes), maxDepth_(maxDepth) {}

void FeedFramer::reset() {
    current_.clear();
    depth_ = 0;
    nesting_ = 0;
    deepest_ = 0;
    inObject_ = false;
    inString_ = false;
    escaped_ = false;
}

void FeedFramer::append(std::string_view bytes, std::vector<Frame>& out) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (!inObject_) {
            const char byte = bytes[at++];
            if (byte != '{') {
                if (!isJsonWhitespace(byte)) ++strayBytes_;
                continue;
            }
            inObject_ = true;
            depth_ = 1;
            nesting_ = 1;
            deepest_ = 1;
            current_.assign(1, '{');
            continue;
        }
        // Inside an object: scan a run, then copy it in one go.
        const std::size_t runStart = at;
        bool complete = false;
        while (at < bytes.size()) {
            const char byte = bytes[at++];
            if (inString_) {
                if (escaped_) {
                    escaped_ = false;
                } else if (byte == '\\') {
                    escaped_ = true;
                } else if (byte == '"') {
                    inString_ = false;
                }
                continue;
            }
            if (byte == '"') {
                inString_ = true;
            } else if (byte == '{' || byte == '[') {
                if (byte == '{') ++depth_;
                ++nesting_;
                if (nesting_ > deepest_) deepest_ = nesting_;
            } else if (byte == '}' || byte == ']') {
                // Only braces end the object, as every client counts; a stray bracket is the parser's to refuse.
                if (nesting_ > 0) --nesting_;
                if (byte == '}' && --depth_ == 0) {
                    complete = true;
                    break;
                }
            }
        }
        const std::size_t run = at - runStart;
        if (current_.size() + run > maxMessageBytes_) {
            // Resynchronise at the next `{` after the byte that passed the cap.
            at = runStart + (maxMessageBytes_ - current_.size());
            out.push_back({Frame::Kind::tooLarge, {}});
            reset();
            continue;
        }
        current_.append(bytes.data() + runStart, run);
        if (complete) {
            if (deepest_ > maxDepth_) {
                out.push_back({Frame::Kind::tooDeep, {}});
            } else {
                out.push_back({Frame::Kind::object, std::move(current_)});
            }
            reset();
        }
    }
}

}  // namespace korvel::feed
