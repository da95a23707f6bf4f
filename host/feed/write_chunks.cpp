// The chunker: four ways to cut, taken in turn so that every run has each of them.
#include "host/feed/write_chunks.h"

#include <algorithm>

namespace korvel::feed {

std::uint64_t WriteChunker::next() {
    // xorshift64*: varied cut points, the same for the same seed.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
}

std::vector<std::string_view> WriteChunker::cut(std::string_view batch) {
    std::vector<std::size_t> cuts;
    const std::uint64_t way = batches_++ % 4;
    if (batch.size() >= 2) {
        if (way == 1) {
            // Right after a backslash (inside Data's escaped text).
            const std::size_t slash = batch.find('\\', static_cast<std::size_t>(next() % batch.size()));
            const std::size_t at = slash != std::string_view::npos ? slash : batch.find('\\');
            if (at != std::string_view::npos && at + 1 < batch.size()) cuts.push_back(at + 1);
        } else if (way == 2) {
            // Inside a string: just after an opening quote.
            const std::size_t quote = batch.find('"', static_cast<std::size_t>(next() % batch.size()));
            if (quote != std::string_view::npos && quote + 1 < batch.size()) cuts.push_back(quote + 1);
        } else if (way == 3) {
            // Two or three pieces at any byte.
            const std::size_t pieces = 1 + next() % 2;
            for (std::size_t n = 0; n < pieces; ++n) cuts.push_back(1 + next() % (batch.size() - 1));
        }
        // way 0: the whole batch, several messages, in one write.
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (const std::size_t at : cuts) {
        pieces.push_back(batch.substr(from, at - from));
        from = at;
    }
    pieces.push_back(batch.substr(from));
    return pieces;
}

}  // namespace korvel::feed
