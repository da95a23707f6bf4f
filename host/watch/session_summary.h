// Whom the session page is about and how their session went: the page and /session.json say the same.
#pragma once

#include <string>
#include <vector>

#include "host/report/session_record.h"
#include "host/watch/live_session.h"

namespace korvel::watch {

struct SessionSummary {
    // In most of the session's matches (the first seen of those who fared alike); none when those in
    // most matches fared differently, as the two sides of a single match do.
    const SessionPlayer* player = nullptr;
    std::vector<report::MatchResult> results;  // that player's, one per session.recent, oldest first
    report::SessionRecord record;
};

// `session` must outlive the summary (it points into its players).
SessionSummary summarize(const SessionView& session);

}  // namespace korvel::watch
