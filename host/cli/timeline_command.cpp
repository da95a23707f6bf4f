// timeline FILE... [--json]: how each saved match unfolded, from its network stream.
#include <iostream>
#include <memory>

#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/timeline_output.h"
#include "host/replay/match_file.h"
#include "host/replay/timeline_cursor.h"

namespace korvel::cli {
namespace {

struct TimelineOptions {
    std::vector<PathArgument> files;
    bool json = false;
};

int run(const TimelineOptions& options) {
    bool allDecoded = true;
    for (const PathArgument& file : options.files) {
        const replay::MatchFile match = replay::readMatchFile(file.path());
        if (!match.header.readable()) {
            fail("timeline", match.header.error);
            allDecoded = false;
            continue;
        }
        if (!match.stream.complete) {
            fail("timeline", base::terminalText(match.stream.error, false));
            allDecoded = false;
        }
        replay::TimelineCursor cursor(match.stream.timeline);
        if (options.json) {
            writeTimelineJson(std::cout, file.text(), cursor);
        } else {
            writeTimelineText(std::cout, file.text(), cursor,
                              {{match.header.stats.team0Score, match.header.stats.team1Score}, match.stream.complete});
        }
    }
    std::cout << std::flush;  // a failed write is reported once, when korvel-host ends
    return allDecoded ? kSuccess : kFailure;
}

}  // namespace

void addTimelineCommand(CLI::App& app, Outcome& outcome) {
    auto options = std::make_shared<TimelineOptions>();
    CLI::App* command =
        addCommand(app, "timeline", "How each saved match unfolded, frame by frame, from its network stream");
    command->add_option("files", options->files, "saved-match files")->required();
    command->add_flag("--json", options->json, "one JSON object a line for each frame where something changed");
    command->callback([options, &outcome] { outcome.exitCode = run(*options); });
}

}  // namespace korvel::cli
