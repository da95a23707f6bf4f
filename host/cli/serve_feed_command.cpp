// serve-feed FILE.replay... [--listen ADDRESS] [--speed X] [--rate HZ] [--websocket]: saved matches
// played as the game's live stats feed would send them.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/base/path_text.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/number_range.h"
#include "host/feed/feed_server.h"
#include "host/replay/match_file.h"

namespace korvel::cli {
namespace {

// Plays saved matches over a server the way the game's live stats feed sends them. run reads each
// file, reports and skips any file with an unreadable header or no decoded frames, and turns the
// rest into ScriptedMatch entries. buildFeedScript turns those entries into one timed message
// script, which a FeedServer opened on the chosen address serves until it returns. After that, the
// run prints the server's counters. addServeFeedCommand registers the options into a shared struct
// that its callback passes to run.
struct ServeFeedOptions {
    std::vector<PathArgument> files;
    std::string listen;  // empty: the game's own port on loopback
    double speed = 1;
    double rate = 30;
    bool webSocket = false;
};

std::string clockText(double seconds) {
    // Rounded to the nearest second and split into minutes and seconds, with minutes not capped at
    // 60. For example, 125.6 becomes 126 and prints "2:06"; 3725 prints "62:05".
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

int run(const ServeFeedOptions& options) {
    std::vector<feed::ScriptedMatch> matches;
    bool allServed = true;
    for (const PathArgument& file : options.files) {
        // Each file is read whole here, before the server opens.
        replay::MatchFile match = replay::readMatchFile(file.path());
        // A file that cannot be played is said and left out; the others are still served.
        if (!match.header.readable()) {
            fail("serve-feed", match.header.error);  // already made safe by the reader
            allServed = false;
            continue;
        }
        // A readable header with no decoded frames has nothing to play.
        if (match.stream.timeline.frameTimes.empty()) {
            fail("serve-feed", base::terminalText(file.text(), false) + ": no frames decoded from its network stream");
            allServed = false;
            continue;
        }
        if (!match.stream.complete) {
            // What was decoded still plays; the stream's own words say where it stopped.
            note("serve-feed", base::terminalText(match.stream.error, false) + " (serving the frames before it)");
        }
        const replay::MatchStats& stats = match.header.stats;
        // Only the file name is used as the match's name. The timeline is moved out, so match is
        // not used after this.
        matches.push_back({base::utf8FromPath(file.path().filename()), std::move(match.stream.timeline), stats.mapName,
                           stats.matchType, stats.teamSize});
    }
    // With no playable file the reasons are already printed, and the run fails without opening a
    // server.
    if (matches.empty()) return kFailure;
    feed::FeedScriptOptions scriptOptions;
    // The option allows up to 1000, but a rate above the feed's maximum is lowered to it, and the
    // summary prints this lowered value.
    scriptOptions.rate = std::min(options.rate, feed::kMaxStateRate);
    scriptOptions.speed = options.speed;
    std::vector<feed::ScriptedMessage> script = feed::buildFeedScript(matches, scriptOptions);
    // The script's last message time divided by speed; an empty script gives 0. For example, a
    // last message at 300 with speed 2 gives 150, printed as "2:30".
    const double seconds = script.empty() ? 0 : script.back().at / options.speed;

    feed::FeedServerOptions serverOptions;
    serverOptions.speed = options.speed;
    if (!options.listen.empty()) {
        auto address = feed::parseFeedAddress(options.listen);
        // A malformed address is a usage error, not a run failure.
        if (!address) return fail("serve-feed", "--listen: " + address.error(), kUsage);
        serverOptions.listen = *address;
    }
    // The WebSocket choice applies to a given address too; the default WebSocket port replaces the
    // default port only when no --listen was given.
    serverOptions.listen.webSocket = options.webSocket;
    if (options.webSocket && options.listen.empty()) serverOptions.listen.port = feed::kDefaultWebSocketPort;
    auto server = feed::FeedServer::open(serverOptions, std::move(script));
    if (!server) return fail("serve-feed", server.error());
    feed::FeedAddress shown = serverOptions.listen;
    // The port the server reports is the one printed, not necessarily the one asked for.
    shown.port = (*server)->port();
    std::cout << "serving " << matches.size() << (matches.size() == 1 ? " match" : " matches") << " ("
              << clockText(seconds) << " at " << options.speed << "x, " << scriptOptions.rate << " states a second) on "
              << shown.text() << "; it begins when a client connects" << std::endl;
    (*server)->run();
    // Read after run returns, so they cover the whole serving session.
    const feed::FeedServerCounters counters = (*server)->counters();
    std::cout << "served " << counters.messagesSent << " messages to " << counters.accepted
              << (counters.accepted == 1 ? " client" : " clients");
    if (counters.droppedForBacklog > 0) {
        std::cout << "; " << counters.droppedForBacklog << " dropped for reading too slowly";
    }
    std::cout << std::endl;
    // Success needs standard output still good and every file served.
    return std::cout && allServed ? kSuccess : kFailure;
}

}  // namespace

void addServeFeedCommand(CLI::App& app, Outcome& outcome) {
    auto options = std::make_shared<ServeFeedOptions>();
    CLI::App* command = addCommand(
        app, "serve-feed",
        "Serve saved matches as the game's live stats feed would send them, to try the live overlay without the game");
    command->add_option("files", options->files, "saved-match files, served one after the other")->required();
    command
        ->add_option("--listen", options->listen,
                     "address to listen on (default: 127.0.0.1:49123, or :49124 with --websocket)")
        ->type_name("ADDRESS");
    // Both ranges are checked while the command line is parsed, so run never divides by a zero
    // speed.
    command->add_option("--speed", options->speed, "match seconds a second (default: 1)")
        ->type_name("X")
        ->check(decimalRange(0.01, 1000));
    command->add_option("--rate", options->rate, "UpdateState messages a second, at most 120 (default: 30)")
        ->type_name("HZ")
        ->check(decimalRange(0.1, 1000));
    command->add_flag("--websocket", options->webSocket, "serve WebSocket, as the game's second port does");
    command->callback([options, &outcome] { outcome.exitCode = run(*options); });
}

}  // namespace korvel::cli
