// What `watch` knows while it runs, shared by the watching thread and the server's threads: every match
// taken (for /report), the current session, and the recent events for /events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/report/match_record.h"
#include "host/report/match_report.h"
#include "host/report/match_sessions.h"
#include "host/watch/overlay_board.h"

namespace korvel::watch {

// Memory bounds, whatever the length of the run: past them the oldest go first.
inline constexpr std::size_t kMaxKeptMatches = 20'000;    // for /report, without their match courses
inline constexpr std::size_t kMaxKeptErrors = 1'000;      // broken files listed by /report
inline constexpr std::size_t kMaxRecentMatches = 50;      // of the session, on its page
inline constexpr std::size_t kMaxSessionPlayers = 1'000;  // players summed over the session
inline constexpr std::size_t kMaxKeptEvents = 256;        // for a client that reconnects
// The overlay's canvas unless --canvas says otherwise: a 1080p stream.
inline constexpr base::PixelSize kOverlayCanvas{1920, 1080};

struct WatchEvent {
    std::uint64_t id = 0;  // 1, 2, ... within one run
    std::string data;      // the match as JSON on one line
};

struct EventBatch {
    std::vector<WatchEvent> events;  // oldest first
    bool reset = false;              // the client missed more than is kept, or came from another run
    bool stopped = false;            // the server is stopping
    std::uint64_t last = 0;          // the newest event's id: where the client stands after this batch
};

// A player's sum over the session, for the mean rating.
struct SessionPlayer {
    std::string key;       // the person of their lines (report::PlayerLine::person)
    std::string name;      // as last seen
    std::string rowLabel;  // the last row the plugin drew for them, without its rating: "Ava: "
    std::size_t matches = 0;
    double ratingSum = 0;
};

// Where the live feed and its match stand, for the session page; absent without --feed.
struct LiveView {
    std::string feed;               // "waiting", "connected", "lost", "retrying", "ended", "starting"
    std::string clock;              // the match clock as the status line says it: "4:12", "+0:35", "-:--"
    bool matchOpen = false;         // a match with an id is open
    std::vector<std::string> rows;  // the rows the plugin drew in its latest frame, in order
};

struct SessionView {
    std::size_t matchCount = 0;
    std::string start;                          // stored date of the session's first match
    std::string end;                            // of its last
    std::deque<report::MatchRecord> recent;     // newest last
    std::vector<SessionPlayer> players;         // in order of first appearance
    std::optional<report::MatchRecord> latest;  // the match taken last, dated or not
    std::uint64_t lastEvent = 0;
    std::size_t broken = 0;
    std::optional<LiveView> live;
};

class LiveSession {
public:
    explicit LiveSession(std::chrono::minutes gap = report::kSessionGap, base::PixelSize canvas = kOverlayCanvas)
        : gap_(gap), overlay_(canvas) {}

    // The matches found at start: the session they end with becomes the current one. No events.
    void fill(std::vector<report::MatchRecord> matches);
    // A match taken while watching: kept, added to the session it belongs to, and announced.
    void add(report::MatchRecord match);
    void addBroken(report::FileError error);
    // The live feed's latest state; pages read it with the session.
    void setLive(LiveView live);

    SessionView view() const;
    std::string sessionJson() const;
    report::MatchReport fullReport(const std::vector<std::string>& wanted) const;

    std::uint64_t lastEvent() const;
    // The events after `after`, waiting up to `timeout` when there are none yet.
    EventBatch eventsAfter(std::uint64_t after, std::chrono::milliseconds timeout) const;
    // What /overlay draws; it has a lock of its own, as live frames come far more often than matches.
    OverlayBoard& overlay() { return overlay_; }
    const OverlayBoard& overlay() const { return overlay_; }

    // Wakes every waiting client for good, those of the overlay's drawings too.
    void stop();

private:
    void keep(report::MatchRecord match);
    void joinSession(const report::MatchRecord& match, bool startsNew);
    bool inCurrentSession(const report::MatchRecord& match) const;

    std::chrono::minutes gap_;
    OverlayBoard overlay_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopped_ = false;
    std::deque<report::MatchRecord> kept_;
    std::deque<report::FileError> errors_;
    std::size_t broken_ = 0;
    // The current session: its dated bounds, recent matches and player sums.
    std::optional<std::int64_t> sessionStart_, sessionEnd_;
    std::string startDate_, endDate_;
    std::size_t sessionMatches_ = 0;
    std::deque<report::MatchRecord> recent_;
    std::vector<SessionPlayer> players_;
    std::map<std::string, std::size_t> playerIndex_;  // by online ID, else by name
    std::optional<report::MatchRecord> latest_;
    std::optional<LiveView> live_;
    std::deque<WatchEvent> events_;
    std::uint64_t lastEvent_ = 0;
};

// The match as the events and /session.json give it; its outside texts as a page shows them
// (report::pageText: no control or bidirectional control survives to a page's textContent).
std::string matchJson(const report::MatchRecord& match);
// A session player's row in the overlay's form: the label of the last row the plugin drew for them, and
// the mean rating in its place.
std::string meanRow(const SessionPlayer& player);
// A mean rating as the overlay would show it: two decimals.
std::string ratingText(double rating);

}  // namespace korvel::watch
