// watch [FOLDER...] [--feed [ADDRESS]] [--serve ADDRESS:PORT] [--canvas WxH] ...: wiring of the folder
// watch, the live feed, the live session, the overlay's drawing and the local server.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/base/missing_path.h"
#include "host/base/ordered_work.h"
#include "host/base/path_text.h"
#include "host/base/pixel_size.h"
#include "host/base/terminal_text.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"
#include "host/cli/jobs_option.h"
#include "host/core/config_file.h"
#include "host/feed/feed_address.h"
#include "host/feed_run/client_source.h"
#include "host/rating/replay_rater.h"
#include "host/watch/file_settling.h"
#include "host/watch/folder_wake.h"
#include "host/watch/live_feed.h"
#include "host/watch/live_session.h"
#include "host/watch/match_intake.h"
#include "host/watch/match_line.h"
#include "host/watch/saved_overlay.h"
#include "host/watch/watch_server.h"

namespace korvel::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file is tried once it has stood still this long, and given up as broken after this long unchanged.
constexpr auto kSettle = 150ms;
constexpr auto kGiveUp = 5s;
// How often the folders are listed: soon while a file settles, else as a fallback for what inotify
// does not see (folders made later), and steadily when polling.
constexpr auto kSettlingLook = 100ms;
constexpr auto kQuietLook = 2000ms;
constexpr auto kPollingLook = 500ms;
// With the feed: how soon the end of a live match is seen, and the saved matches waiting for it taken.
constexpr auto kLiveLook = 250ms;

struct WatchOptions {
    std::vector<PathArgument> folders;
    std::string serve = "127.0.0.1:8765";
    bool noServe = false;
    bool listenAnywhere = false;
    bool polling = false;
    int sessionGap = static_cast<int>(report::kSessionGap.count());
    std::vector<std::string> players;
    PathArgument config;
    std::string canvas = "1920x1080";
    std::optional<std::string> feed;  // set, maybe empty: the default address
    JobsOption jobs;
};

bool print(const std::string& line) {
    std::cout << line << '\n' << std::flush;
    return static_cast<bool>(std::cout);
}

struct TakenDue {
    bool announced = false;  // a new match was announced
    bool stopped = false;    // a stop came before every file was taken
    std::size_t taken = 0;   // files taken, in their order
};

// Takes each due file: a new match is announced (when `announce`) or gathered; a broken one reported once.
// The files are read and decoded on `workers` threads and taken here, one at a time, in their order,
// until a stop comes: then no file is started, those under way are dropped, and the rest wait.
TakenDue takeDue(const std::vector<fs::path>& due, watch::MatchIntake& intake, watch::FileSettling& settling,
                 watch::LiveSession& session, std::vector<report::MatchRecord>* gathered, std::size_t workers,
                 const watch::FolderWake& wake) {
    TakenDue result;
    bool& announced = result.announced;
    result.taken = base::forEachInOrder<watch::ReadMatch>(
        due.size(), workers, [&](std::size_t i) { return watch::readMatch(due[i]); },
        [&](std::size_t i, watch::ReadMatch&& read) {
            if (wake.stopCame()) {
                result.stopped = true;
                return false;
            }
            const fs::path& file = due[i];
            auto taken = intake.take(file, std::move(read));
            if (!taken) {
                if (settling.failed(file, watch::WatchClock::now())) {
                    fail("watch", taken.error());
                    session.addBroken({file.string(), taken.error()});
                }
                return true;
            }
            settling.taken(file);
            if (!*taken) return true;  // the same match under another name
            if (gathered) {
                gathered->push_back(std::move(**taken));
            } else {
                print(watch::matchLine(**taken));
                session.add(std::move(**taken));
                announced = true;
            }
            return true;
        });
    return result;
}

int run(const WatchOptions& options, const GlobalOptions& global) {
    const std::vector<std::string> folders = texts(options.folders);
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::file_status status = fs::status(base::pathFromUtf8(folder), error);
        if (status.type() == fs::file_type::not_found || base::isMissingPath(error))
            return fail("watch", base::terminalText(folder, false) + ": " + std::string(base::kNoSuchPath), kUsage);
        if (error) return fail("watch", base::terminalText(folder, false) + ": cannot read: " + error.message());
        if (!fs::is_directory(status))
            return fail("watch", base::terminalText(folder, false) + ": not a folder", kUsage);
    }
    if (folders.empty() && !options.feed)
        return fail("watch", "give a folder of saved matches, --feed, or both", kUsage);
    if (options.sessionGap < 1) return fail("watch", "--session-gap: at least 1 minute", kUsage);
    std::optional<feed::FeedAddress> feedAddress;
    if (options.feed) {
        auto address = feed::parseFeedAddress(*options.feed);
        if (!address) return fail("watch", "--feed: " + address.error(), kUsage);
        feedAddress = *address;
    }
    const auto canvas = base::parsePixelSize(options.canvas, base::kCanvasSizeLimits);
    if (!canvas) return fail("watch", "--canvas: " + canvas.error(), kUsage);
    std::optional<watch::ServeOptions> serve;
    if (!options.noServe) {
        auto parsed = watch::parseServeAddress(options.serve, options.listenAnywhere);
        if (!parsed) return fail("watch", parsed.error(), kUsage);
        serve = *parsed;
        serve->players = options.players;
    }
    // First, before any thread starts: the stop signals are read from a descriptor from here on.
    auto wake = watch::FolderWake::open(folders, options.polling);
    if (!wake) return fail("watch", wake.error());
    const fs::path config = options.config.empty() ? core::defaultConfigPath() : options.config.path();
    watch::LiveSession session(std::chrono::minutes(options.sessionGap), *canvas);

    // The plugin is one instance called from one thread: with the feed, the live runner's; saved matches
    // are then rated on it between two frames, and only while no live match is open (a rating plays a
    // match's end, which would end the live overlay).
    std::unique_ptr<watch::LiveFeed> live;
    std::unique_ptr<rating::ReplayRater> rater;
    if (feedAddress) {
        auto settings = watch::savedSettings(config);
        if (!settings) return fail("watch", settings.error());
        feed::FeedClientOptions client;
        client.address = *feedAddress;
        auto started = watch::LiveFeed::start({global.modulePath(), *canvas, std::move(*settings)},
                                              std::make_unique<feed_run::ClientSource>(client), session);
        if (!started) return fail("watch", started.error());
        live = std::move(*started);
        rater = rating::ReplayRater::borrow(live->caller());
    } else {
        auto started = rating::ReplayRater::start(global.modulePath());
        if (!started) return fail("watch", started.error());
        rater = std::move(*started);
    }

    // The viewer's canvas and saved settings, which ratings never see.
    std::optional<watch::SavedOverlay> overlay;
    if (serve) overlay.emplace(*rater, *canvas, config);

    watch::MatchIntake intake(*rater);
    watch::FileSettling settling(kSettle, kGiveUp);
    const auto showLatest = [&] {
        if (!overlay) return;
        const std::optional<report::MatchRecord> latest = session.view().latest;
        if (!latest) return;
        if (auto shown = overlay->show(*latest, session.overlay()); !shown) fail("watch", shown.error());
    };
    std::unique_ptr<watch::WatchServer> server;
    // What was started stops; LAST is the closing line.
    const auto finish = [&](const std::string& last) -> int {
        session.stop();
        if (server) server->stop();
        if (auto stopped = rater->stop(); !stopped) return fail("watch", stopped.error());
        if (live) {
            if (auto stopped = live->stop(); !stopped) return fail("watch", stopped.error());
        }
        print(last);
        return kSuccess;
    };
    {
        std::vector<report::MatchRecord> found;
        std::vector<std::string> notes;
        const auto listing = watch::listReplayFiles(folders, &notes);
        for (const std::string& note : notes) fail("watch", note);
        settling.listed(listing, watch::WatchClock::now(), true);
        const std::vector<fs::path> due = settling.due(watch::WatchClock::now());
        const TakenDue first = takeDue(due, intake, settling, session, &found, options.jobs.workers(), **wake);
        if (first.stopped) {
            return finish("stopped while reading the folders: " + std::to_string(first.taken) + " of " +
                          std::to_string(due.size()) + " files read");
        }
        const std::size_t count = found.size();
        session.fill(std::move(found));
        showLatest();
        const watch::SessionView view = session.view();
        print("watching " + std::to_string(folders.size()) + (folders.size() == 1 ? " folder" : " folders") +
              (wake->get()->polling() ? " (polling)" : "") + ": " + std::to_string(count) + " matches there, " +
              std::to_string(view.matchCount) + " in the current session");
    }

    if (serve) {
        auto started = watch::WatchServer::start(session, *serve);
        if (!started) return fail("watch", started.error());
        server = std::move(*started);
        const std::string host =
            serve->address.find(':') != std::string::npos ? "[" + serve->address + "]" : serve->address;
        const std::string base = "http://" + host + ":" + std::to_string(server->port());
        if (options.listenAnywhere) {
            note("watch", "WARNING: serving on " + base::terminalText(serve->address, false) +
                              ", reachable from other machines; anyone who can reach it sees this session");
        }
        print("serving " + base::terminalText(base, false) + "/ (overlay: " + base::terminalText(base, false) +
              "/overlay)");
    }
    if (feedAddress) {
        print("following the game's live feed at " + base::terminalText(feedAddress->text(), false) +
              ": while a match is open, the overlay draws it");
    }

    // inotify names the files that changed; the whole listing runs only now and then, for what it missed.
    const auto listEvery = wake->get()->polling() ? kPollingLook : kQuietLook;
    auto nextListing = watch::WatchClock::now() + listEvery;
    for (;;) {
        const auto untilListing = nextListing - watch::WatchClock::now();
        auto look =
            settling.anyWaiting() ? std::min<watch::WatchClock::duration>(kSettlingLook, untilListing) : untilListing;
        if (live) look = std::min<watch::WatchClock::duration>(look, kLiveLook);
        const watch::Wake woke = (*wake)->wait(
            std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(look)));
        if (woke.woken == watch::Woken::Stop) break;
        const auto now = watch::WatchClock::now();
        if (woke.listAll || now >= nextListing) {
            settling.listed(watch::listReplayFiles(folders), now);
            nextListing = now + listEvery;
        } else {
            for (const fs::path& file : woke.changed) {
                if (const auto stamp = watch::stampOf(file)) settling.seen({file, *stamp}, now);
            }
        }
        if (live) {
            live->refresh();
            if (live->matchOpen()) continue;  // saved matches wait for the live one to end
        }
        const TakenDue taken =
            takeDue(settling.due(now), intake, settling, session, nullptr, options.jobs.workers(), **wake);
        if (taken.announced) showLatest();
        if (taken.stopped) break;
    }
    return finish("stopped: " + std::to_string(session.view().lastEvent) + " new matches while watching");
}

}  // namespace

void addWatchCommand(CLI::App& app, GlobalOptions& global, Outcome& outcome) {
    auto options = std::make_shared<WatchOptions>();
    CLI::App* command = addCommand(app, "watch",
                                   "Watches folders of saved matches: a line per new match, and the session live "
                                   "in a browser and as an overlay for a streaming program",
                                   &global);
    command->add_option("folders", options->folders, "folders the game saves matches into (searched for *.replay)");
    command->add_option("--serve", options->serve, "address and port of the local pages (default: 127.0.0.1:8765)");
    command->add_flag("--no-serve", options->noServe, "print the lines only, serve nothing");
    command->add_flag("--listen-anywhere", options->listenAnywhere,
                      "allow a --serve address other machines can reach (not loopback)");
    command->add_option("--player", options->players, "list this player (name or ID) first in /report; repeatable");
    command->add_option("--session-gap", options->sessionGap,
                        "minutes between matches that start a new session (default: 30)");
    command->add_option("--config", options->config,
                        "the plugin's settings for /overlay (default: " + core::defaultConfigPath().string() + ")");
    command->add_option("--canvas", options->canvas,
                        "the game screen's size in pixels that /overlay draws on: the browser source's size "
                        "(default: 1920x1080)");
    command
        ->add_option("--feed", options->feed,
                     "follow the game's live stats feed at ADDRESS (default 127.0.0.1:49123; ws://HOST:PORT/ for "
                     "its WebSocket port): /overlay draws the live match while one is open")
        ->expected(0, 1);
    command->add_flag("--poll", options->polling, "list the folders twice a second instead of using inotify");
    addJobsOption(*command, options->jobs);
    command->callback([options, &global, &outcome] { outcome.exitCode = run(*options, global); });
}

}  // namespace korvel::cli
