// timeline PATH... [--json]: how each saved match unfolded, from its network stream.
#include <iostream>
#include <memory>

#include "host/base/path_text.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/named_replays.h"
#include "host/cli/timeline_output.h"
#include "host/replay/match_file.h"
#include "host/replay/timeline_cursor.h"

namespace korvel::cli {
namespace {

// Prints how each found replay unfolded, from its network stream. run takes the files from
// findNamedReplays and reads each one. It skips and counts those with unreadable headers, and
// reports partly decoded streams but still prints them. Each match is written as JSON lines or as
// text through timeline_output, using a new cursor per file. A summary line follows when a folder
// was given or more than one file was read.
struct TimelineOptions {
    std::vector<PathArgument> files;
    bool json = false;
};

int run(const TimelineOptions& options) {
    const NamedReplays named = findNamedReplays("timeline", options.files);
    std::size_t decoded = 0;
    std::size_t inPart = 0;
    std::size_t unreadable = 0;
    for (const std::filesystem::path& file : named.found.files) {
        const std::string name = base::utf8FromPath(file);
        const replay::MatchFile match = replay::readMatchFile(file);
        if (!match.header.readable()) {
            fail("timeline", match.header.error);
            ++unreadable;
            continue;
        }
        // A partial stream is still printed below, but it makes the exit code a failure.
        if (match.stream.complete) {
            ++decoded;
        } else {
            fail("timeline", base::terminalText(match.stream.error, false));
            ++inPart;
        }
        // A new cursor per file, so each walk covers the whole match.
        replay::TimelineCursor cursor(match.stream.timeline);
        if (options.json) {
            writeTimelineJson(std::cout, name, cursor);
        } else {
            // The header's scores and the stream's completeness let the text output name a final
            // goal the stream lacks.
            writeTimelineText(std::cout, name, cursor,
                              {{match.header.stats.team0Score, match.header.stats.team1Score}, match.stream.complete});
        }
    }
    std::cout << std::flush;  // a failed write is reported once, when korvel-host ends
    const std::size_t files = decoded + inPart + unreadable;
    // A single named file gets no summary; a folder always gets one, even when it held one file.
    if (named.anyFolder || files > 1) {
        noteLine(filesSummary(files, {{decoded, "decoded"}, {inPart, "decoded in part"}, {unreadable, "unreadable"}}));
    }
    // Refused paths make the run fail even when every file found was decoded.
    return inPart == 0 && unreadable == 0 && named.found.refused.empty() ? kSuccess : kFailure;
}

}  // namespace

void addTimelineCommand(CLI::App& app, Outcome& outcome) {
    auto options = std::make_shared<TimelineOptions>();
    CLI::App* command =
        addCommand(app, "timeline", "How each saved match unfolded, frame by frame, from its network stream");
    command->add_option("paths", options->files, "saved-match files, and folders searched for *.replay at any depth")
        ->required();
    command->add_flag("--json", options->json, "one JSON object a line for each frame where something changed");
    command->callback([options, &outcome] { outcome.exitCode = run(*options); });
}

}  // namespace korvel::cli
