/*
 * Gathers appended text in one buffer and hands it to a drain in order: appends drain it once it
 * reaches the chunk size, and flush() drains the remainder.
 */
#include "host/base/text_sink.h"

#include <utility>

namespace korvel::base {

TextSink::TextSink(Drain drain, std::size_t chunkBytes) : drain_(std::move(drain)), chunkBytes_(chunkBytes) {
    buffer_.reserve(chunkBytes_);
}

TextSink& TextSink::operator+=(std::string_view text) {
    buffer_ += text;
    // One append longer than the chunk size goes to the drain whole, as one chunk.
    if (buffer_.size() >= chunkBytes_) flush();
    return *this;
}

void TextSink::flush() {
    if (buffer_.empty()) return;
    drain_(buffer_);
    buffer_.clear();
}

std::string collectText(const std::function<void(TextSink&)>& write) {
    std::string text;
    TextSink sink([&](std::string_view chunk) { text += chunk; });
    write(sink);
    // Without this final flush, text below the chunk size would never reach the string.
    sink.flush();
    return text;
}

}  // namespace korvel::base
