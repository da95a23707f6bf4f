// Writing and reading recordings, one line per item, every line bounded before it is kept.
#include "host/feed/feed_recording.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "host/feed/json_text_bounds.h"

namespace korvel::feed {

namespace {

using nlohmann::json;

constexpr std::size_t kReadStep = 64 * 1024;

// Two lowercase digits per byte, high half first, so the text doubles in length; bytesOfHex below
// reverses it.
std::string hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        out += kDigits[static_cast<unsigned char>(byte) >> 4];
        out += kDigits[static_cast<unsigned char>(byte) & 0xF];
    }
    return out;
}

// Accepts either case; an odd length or any character outside the hex digits gives nullopt rather
// than a partial result.
std::optional<std::string> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const int high = digit(hex[at]);
        const int low = digit(hex[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

// The inverse of connectionStateName over the four states, so a recorded name reads back as the
// state written; any other name gives nullopt.
std::optional<ConnectionState> stateNamed(std::string_view name) {
    for (const ConnectionState state :
         {ConnectionState::waiting, ConnectionState::connected, ConnectionState::lost, ConnectionState::retrying}) {
        if (connectionStateName(state) == name) return state;
    }
    return std::nullopt;
}

}  // namespace

Result<RecordingWriter> RecordingWriter::open(const std::filesystem::path& path) {
    Result<base::AtomicOutput> output = base::AtomicOutput::open(path);
    if (!output) return Error{output.error()};
    return RecordingWriter(std::move(*output));
}

Result<std::monostate> RecordingWriter::write(const FeedItem& item) {
    // Dropped notes leave no line; the call still succeeds.
    if (item.kind == FeedItem::Kind::dropped) return std::monostate{};
    // Messages keep their arrival time; a connection change is stamped when written. The first
    // item fixes the start, and a time before it, such as a message received before an
    // earlier-written change, is recorded as 0.
    const FeedClock::time_point at = item.kind == FeedItem::Kind::message ? item.receivedAt : FeedClock::now();
    if (!start_) start_ = at;
    const double t = std::max(0.0, std::chrono::duration<double>(at - *start_).count());
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "{\"t\":%.6f,", t);
    line_ = stamp;
    if (item.kind == FeedItem::Kind::message) {
        // Text that withStandInsForBadBytes flags is kept byte for byte as hex; other text goes
        // through the strict default dump as a JSON string.
        if (withStandInsForBadBytes(item.text)) {
            line_ += "\"hex\":\"" + hexOf(item.text) + "\"";
        } else {
            line_ += "\"raw\":" + json(item.text).dump();
        }
    } else {
        line_ += "\"state\":\"" + std::string(connectionStateName(item.state)) + "\"";
        if (!item.detail.empty())
            line_ += ",\"detail\":" + json(item.detail).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    line_ += "}\n";
    // The whole line goes out in one write, with line_ reused so its capacity carries over.
    return output_.write(line_);
}

Result<std::monostate> RecordingWriter::finish() { return output_.commit(); }

Result<RecordingReader> RecordingReader::open(const std::filesystem::path& path) {
    Result<std::unique_ptr<base::InputFile>> file = base::InputFile::open(path);
    if (!file) return Error{file.error()};
    return RecordingReader(path, std::move(*file));
}

// Returns each line without its newline and counts every line it returns or skips in lineNumber_,
// which next's errors cite. Consumed bytes are erased only when no newline is left, just before
// reading more.
Result<std::optional<std::string>> RecordingReader::nextLine() {
    while (true) {
        const std::size_t newline = buffer_.find('\n', consumed_);
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(consumed_, newline - consumed_);
            consumed_ = newline + 1;
            ++lineNumber_;
            return std::optional<std::string>(std::move(line));
        }
        // Only a line still without its newline is measured here; a complete line past the cap is
        // returned and left to next's bounds check.
        if (buffer_.size() - consumed_ > kMaxRecordingLineBytes) {
            // Skip the rest of this over-long line, then report it once.
            buffer_.clear();
            consumed_ = 0;
            ++lineNumber_;
            // Discards read after read until a newline turns up, keeping only what follows it, or
            // until the file ends.
            while (!ended_) {
                Result<std::size_t> read = file_->readInto(buffer_, kReadStep);
                if (!read) return Error{read.error()};
                ended_ = *read == 0;
                const std::size_t end = buffer_.find('\n');
                if (end != std::string::npos) {
                    buffer_.erase(0, end + 1);
                    break;
                }
                buffer_.clear();
            }
            return Error{path_.string() + ":" + std::to_string(lineNumber_) + ": a line longer than " +
                         std::to_string(kMaxRecordingLineBytes) + " bytes"};
        }
        if (ended_) {
            // A last line with no newline is still returned; nothing left means the end.
            if (consumed_ >= buffer_.size()) return std::optional<std::string>();
            std::string line = buffer_.substr(consumed_);
            consumed_ = buffer_.size();
            ++lineNumber_;
            return std::optional<std::string>(std::move(line));
        }
        if (consumed_ > 0) {
            buffer_.erase(0, consumed_);
            consumed_ = 0;
        }
        Result<std::size_t> read = file_->readInto(buffer_, kReadStep);
        if (!read) return Error{read.error()};
        ended_ = *read == 0;
    }
}

Result<std::optional<RecordedItem>> RecordingReader::next() {
    while (true) {
        Result<std::optional<std::string>> line = nextLine();
        if (!line) return Error{line.error()};
        if (!*line) return std::optional<RecordedItem>();
        // Blank lines are skipped but still counted, so line numbers match the file; an error
        // returns after its line is consumed, so the next call moves on.
        std::string_view text = **line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::string where = path_.string() + ":" + std::to_string(lineNumber_) + ": ";
        // The bounds check runs on the raw text before json::parse sees it.
        if (jsonTextOutOfBounds(text, 4, kMaxRecordingLineBytes)) return Error{where + "not a recording line"};
        const json value = json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded() || !value.is_object()) return Error{where + "not a JSON object"};
        const auto t = value.find("t");
        // t must be a finite, non-negative number; integers pass too.
        if (t == value.end() || !t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0) {
            return Error{where + "no time \"t\" in seconds"};
        }
        RecordedItem recorded;
        // Played back in order: a time before the previous line's waits for nothing.
        recorded.t = std::max(lastT_, t->get<double>());
        // raw wins over hex, and hex over state, when a line carries more than one; the item keeps
        // the message kind unless state is chosen.
        if (const auto raw = value.find("raw"); raw != value.end() && raw->is_string()) {
            recorded.item.text = raw->get<std::string>();
        } else if (const auto hex = value.find("hex"); hex != value.end() && hex->is_string()) {
            std::optional<std::string> bytes = bytesOfHex(hex->get_ref<const std::string&>());
            if (!bytes) return Error{where + "\"hex\" is not hexadecimal"};
            recorded.item.text = std::move(*bytes);
        } else if (const auto state = value.find("state"); state != value.end() && state->is_string()) {
            const std::optional<ConnectionState> known = stateNamed(state->get_ref<const std::string&>());
            if (!known) return Error{where + "an unknown connection state"};
            recorded.item.kind = FeedItem::Kind::connection;
            recorded.item.state = *known;
            if (const auto detail = value.find("detail"); detail != value.end() && detail->is_string()) {
                recorded.item.detail = detail->get<std::string>();
            }
        } else {
            return Error{where + "neither \"raw\", \"hex\" nor \"state\""};
        }
        // The framer's cap holds for hex-decoded text too; connection items have empty text and
        // always pass.
        if (recorded.item.text.size() > kMaxMessageBytes) return Error{where + "a message longer than 1 MiB"};
        // lastT_ moves only once a line is accepted, so a refused line does not lift the floor.
        lastT_ = recorded.t;
        return std::optional<RecordedItem>(std::move(recorded));
    }
}

}  // namespace korvel::feed
