// Standard output checked to the end: a report lost to a full disk or a closed pipe is a failure, not a success.
#pragma once

#include <streambuf>
#include <vector>

namespace korvel::cli {

// std::cout's buffer while korvel-host runs: writes to file descriptor 1 and keeps the reason of the
// first write that failed, which a later write would otherwise overwrite.
class StandardOutput : public std::streambuf {
public:
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Flushes what is left and closes descriptor 1; on any failed write prints the reason to standard
    // error (the one message for it: commands do not report it themselves) and returns 1, else returns
    // `exitCode`. A closed pipe (EPIPE) returns 1 without a message.
    int finish(int exitCode);

protected:
    int_type overflow(int_type next) override;
    int sync() override;

private:
    bool drain();

    std::vector<char> buffer_;
    std::streambuf* previous_;
    int failure_ = 0;  // errno of the first failed write; 0 while all went well
};

}  // namespace korvel::cli
