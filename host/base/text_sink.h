// Text made piece by piece and passed on in chunks, so that a long page or document never sits whole in
// memory beside the facts it is made from.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvel::base {

class TextSink {
public:
    using Drain = std::function<void(std::string_view)>;

    // DRAIN receives the text in order: a chunk whenever about CHUNK_BYTES have gathered, the rest on flush().
    explicit TextSink(Drain drain, std::size_t chunkBytes = 64 * 1024);
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    TextSink& operator+=(std::string_view text);
    // Passes on what has gathered; the sink may be written to again afterwards.
    void flush();

private:
    Drain drain_;
    std::size_t chunkBytes_;
    std::string buffer_;
};

// What WRITE puts into a sink, as one string: for small pages and for tests.
std::string collectText(const std::function<void(TextSink&)>& write);

}  // namespace korvel::base
