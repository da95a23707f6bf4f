// A recording played back at its own pace: each item handed over once its moment since the start has come.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "host/feed/feed_decoder.h"
#include "host/feed/feed_recording.h"
#include "host/feed_run/feed_source.h"

namespace korvel::feed_run {

class RecordingSource : public FeedSource {
public:
    // SPEED divides the recording's times (1: as recorded); NAME is what statuses say it is.
    RecordingSource(feed::RecordingReader reader, std::string name, double speed = 1.0);

    // Items whose time has come; a line that cannot be read is a note. After the last, an `ended` status.
    void drain(std::vector<FeedItem>& out) override;

private:
    feed::RecordingReader reader_;
    std::string name_;
    double speed_;
    std::optional<std::chrono::steady_clock::time_point> start_;
    std::optional<feed::RecordedItem> pending_;
    feed::FeedDecoder decoder_;
    bool ended_ = false;
};

}  // namespace korvel::feed_run
