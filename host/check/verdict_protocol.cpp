// The child's lines to the parent: "N note" and "R name<TAB>verdict<TAB>detail", one a line.
#include "host/check/verdict_protocol.h"

#include <unistd.h>

#include <cerrno>

namespace korvel::check {

namespace {

// A tab or line break would end the line early or shift the tab-separated fields that
// readChildLine splits on, so each becomes a space.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return line;
}

// A write interrupted by a signal is retried. Any other error, or a write of zero bytes, drops the
// rest of the data without reporting it, so the parent may get a partial line.
void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

std::string_view verdictTag(Verdict verdict) { return verdictName(verdict); }

// Matches the text against verdictName of each of the five verdicts in turn. An unknown name
// returns false and leaves `verdict` unchanged.
bool parseVerdict(std::string_view text, Verdict& verdict) {
    for (Verdict candidate :
         {Verdict::Passed, Verdict::Failed, Verdict::Crashed, Verdict::TimedOut, Verdict::Skipped}) {
        if (verdictName(candidate) == text) {
            verdict = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

void readChildLine(std::string_view line, ChildLines& outcome) {
    if (line.size() < 2) return;
    // The tag and its space fill the first two bytes. For "R x\tPassed\tok", body is
    // "x\tPassed\tok": the name is "x", the verdict "Passed" and the detail "ok".
    const std::string_view body = line.substr(2);
    if (line[0] == 'N') {
        outcome.lastNote.assign(body);
        return;
    }
    if (line[0] != 'R') return;
    const auto firstTab = body.find('\t');
    // Without a first tab, secondTab stays npos, so the line is dropped.
    const auto secondTab = firstTab == std::string_view::npos ? firstTab : body.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return;
    ChildVerdict verdict;
    verdict.name.assign(body.substr(0, firstTab));
    if (!parseVerdict(body.substr(firstTab + 1, secondTab - firstTab - 1), verdict.verdict)) return;
    verdict.detail.assign(body.substr(secondTab + 1));
    outcome.verdicts.push_back(std::move(verdict));
}

void ChildChannel::note(std::string_view text) { send('N', oneLine(text)); }

void ChildChannel::result(std::string_view name, Verdict verdict, std::string_view detail) {
    send('R', oneLine(name) + '\t' + std::string(verdictTag(verdict)) + '\t' + oneLine(detail));
}

void ChildChannel::send(char tag, std::string_view text) {
    std::string line;
    // The three extra bytes are the tag, the space and the newline.
    line.reserve(text.size() + 3);
    line += tag;
    line += ' ';
    line += text;
    line += '\n';
    writeAll(fd_, line);
}

}  // namespace korvel::check
