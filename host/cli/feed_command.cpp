// feed [ADDRESS] [--json] [--record FILE] [--from RECORDING]: the live match on the terminal.
#include <iostream>
#include <memory>
#include <optional>

#include "host/base/stop_signals.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/feed/feed_recording.h"
#include "host/feed_run/client_source.h"
#include "host/feed_run/feed_follow.h"
#include "host/feed_run/recording_source.h"

namespace korvel::cli {
namespace {

struct FeedOptions {
    std::string address;
    bool json = false;
    PathArgument record;
    PathArgument from;
};

// Returns the exit code. A recording given with --from is played back, and nothing else in the
// options is used. Otherwise the live client is followed, and each message may be recorded.
int follow(const FeedOptions& options, const GlobalOptions& global) {
    feed_run::FeedFollowOptions follow;
    follow.modulePath = global.modulePath();
    follow.json = options.json;
    // Before the client's thread starts, so that Ctrl-C reaches the wait and not the reader.
    const base::StopSignals stop;
    // The flag is read again each time followFeed polls, so a Ctrl-C that arrives mid-run is seen
    // at the next poll.
    const auto stopped = [&] { return stop.requested().load(); };
    // The callback has already refused --from together with ADDRESS or --record, so this branch
    // needs no check of them.
    if (!options.from.empty()) {
        auto reader = feed::RecordingReader::open(options.from.path());
        if (!reader) return fail("feed", reader.error());
        feed_run::RecordingSource source(std::move(reader.value()), options.from.text());
        auto ran = feed_run::followFeed(follow, source, stopped, std::cout, std::cerr);
        return ran ? kSuccess : fail("feed", ran.error());
    }
    // A bad ADDRESS is a usage error (exit 2), and it is reported before any recording file is
    // created.
    auto address = feed::parseFeedAddress(options.address);
    if (!address) return fail("feed", "ADDRESS: " + address.error(), kUsage);
    // recordError keeps only the first write or finish error; once it is set, nothing more is
    // written.
    std::optional<feed::RecordingWriter> recording;
    std::optional<std::string> recordError;
    if (!options.record.empty()) {
        auto opened = feed::RecordingWriter::open(options.record.path());
        if (!opened) return fail("feed", opened.error());
        recording.emplace(std::move(opened.value()));
    }
    feed::FeedClientOptions client;
    client.address = address.value();
    // Written on the draining thread, never the reader's: a slow disk cannot hold up the game.
    feed_run::ClientSource source(client, [&](const feed::FeedItem& raw) {
        // After a failed write, later items are dropped rather than written past the gap. The stop
        // predicate below then ends the run.
        if (!recording || recordError) return;
        if (auto written = recording->write(raw); !written) recordError = written.error();
    });
    // The run stops on a signal or on a recording failure, so a broken --record does not quietly
    // go on following without recording.
    auto ran = feed_run::followFeed(
        follow, source, [&] { return stopped() || recordError.has_value(); }, std::cout, std::cerr);
    // Finish runs only when every write succeeded. A failing finish becomes the recording error,
    // like a failing write.
    if (recording && !recordError) {
        if (auto finished = recording->finish(); !finished) recordError = finished.error();
    }
    // Only one failure is reported: a failed follow comes before a recording error.
    if (!ran) return fail("feed", ran.error());
    if (recordError) return fail("feed", *recordError);
    // "recorded to" is printed only when the recording was written and finished without error.
    if (recording) std::cout << "recorded to " << base::terminalText(options.record.text(), false) << '\n';
    return kSuccess;
}

}  // namespace

// The options live in a shared_ptr because the callback runs after this function returns, when
// parsing ends.
void addFeedCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    auto options = std::make_shared<FeedOptions>();
    CLI::App* command = addCommand(app, "feed",
                                   "Follow a live match from the game's stats feed: a line for each change, every "
                                   "player's rating as the overlay draws it when the match ends",
                                   &global);
    command->add_option("address", options->address,
                        "where the feed is: HOST:PORT for raw TCP (default 127.0.0.1:49123), ws://HOST:PORT/ for "
                        "the WebSocket port");
    command->add_flag("--json", options->json,
                      "one JSON object a line, as timeline --json, with the match, the "
                      "event and the overlay's rows as drawn");
    command->add_option("--record", options->record, "keep every message with its receive time in FILE")
        ->type_name("FILE");
    command->add_option("--from", options->from, "play a recording (made with --record) back at its own pace")
        ->type_name("RECORDING");
    // A ValidationError thrown here comes out of app.parse as a CLI::ParseError. main reports it
    // as a usage error with exit 2.
    command->callback([options, &global, &outcome] {
        if (!options->from.empty() && (!options->address.empty() || !options->record.empty())) {
            throw CLI::ValidationError("--from", "plays a recording: no ADDRESS and no --record with it");
        }
        outcome.exitCode = follow(*options, global);
    });
}

}  // namespace korvel::cli
