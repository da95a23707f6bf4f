// Recordings of the feed, for a bug report and for playing a session back: one JSON object a line,
// {"t": seconds since the recording began, "raw": the message as received} (or "hex" for a message
// that is not UTF-8, or "state" for a connection change).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/base/input_file.h"
#include "host/base/output_file.h"
#include "host/base/result.h"
#include "host/feed/feed_framer.h"
#include "host/feed/feed_queue.h"

namespace korvel::feed {

// Written to a temporary beside the file and renamed into place by finish(), like every file the
// host writes: a recording is whole or absent, never a torn last line. Each line is written as it
// comes, so nothing waits for the end in memory.
class RecordingWriter {
public:
    static Result<RecordingWriter> open(const std::filesystem::path& path);

    // Records a message or a connection change; `t` is counted from the first item's receive time.
    Result<std::monostate> write(const FeedItem& item);
    Result<std::monostate> finish();

private:
    explicit RecordingWriter(base::AtomicOutput output) : output_(std::move(output)) {}

    base::AtomicOutput output_;
    std::optional<FeedClock::time_point> start_;
    std::string line_;
};

// A message of the framer's cap with every byte written as a six-character escape, and the rest of its line.
inline constexpr std::size_t kMaxRecordingLineBytes = 6 * kMaxMessageBytes + 256;

struct RecordedItem {
    double t = 0;   // seconds since the recording began
    FeedItem item;  // a message (receivedAt left unset) or a connection change
};

class RecordingReader {
public:
    // Errors as base::InputFile's ("PATH: is a FIFO, not a regular file").
    static Result<RecordingReader> open(const std::filesystem::path& path);

    // The next item, nothing at the end; an error names the line ("PATH:12: ...") and the reader stays
    // usable: the next call reads the line after it.
    Result<std::optional<RecordedItem>> next();

private:
    RecordingReader(std::filesystem::path path, std::unique_ptr<base::InputFile> file)
        : path_(std::move(path)), file_(std::move(file)) {}
    Result<std::optional<std::string>> nextLine();

    std::filesystem::path path_;
    std::unique_ptr<base::InputFile> file_;
    std::string buffer_;
    std::size_t consumed_ = 0;
    std::size_t lineNumber_ = 0;
    bool ended_ = false;
    double lastT_ = 0;
};

}  // namespace korvel::feed
