// The verdict protocol between a check's child process and the checker: tagged lines on a pipe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/check/check_result.h"

namespace korvel::check {

// The child's line to the parent: progress notes and verdicts, one line each.
class ChildChannel {
public:
    explicit ChildChannel(int fd) : fd_(fd) {}
    // Where the child is; shown with a crash or timeout that follows.
    void note(std::string_view text);
    void result(std::string_view name, Verdict verdict, std::string_view detail);

private:
    void send(char tag, std::string_view text);
    int fd_;
};

struct ChildVerdict {
    std::string name;
    Verdict verdict = Verdict::Passed;
    std::string detail;
};

// What the child has said so far.
struct ChildLines {
    std::vector<ChildVerdict> verdicts;
    std::string lastNote;  // where the child was last
};

// Reads one line (without its newline) into LINES; a line that is not the protocol's is ignored.
void readChildLine(std::string_view line, ChildLines& lines);

}  // namespace korvel::check
