// Where the test server cuts its writes: several messages in one write, one message over two or three,
// a cut inside a string and right after a backslash, varied from one batch to the next.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvel::feed {

class WriteChunker {
public:
    explicit WriteChunker(std::uint64_t seed = 0x5EED) : state_(seed) {}

    // BATCH (the messages of one tick, back to back) as the pieces to write, in order; together they
    // are BATCH exactly.
    std::vector<std::string_view> cut(std::string_view batch);

private:
    std::uint64_t next();
    std::uint64_t state_;
    std::uint64_t batches_ = 0;
};

}  // namespace korvel::feed
