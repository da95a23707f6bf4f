// korvel-host watch running in the background for a test: its output read as it comes, stopped by SIGTERM.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/text_count.h"

namespace korvel::test {

class WatchProcess {
public:
    // Runs `korvel-host watch ARGUMENTS`, its standard output and error in files under `folder`.
    WatchProcess(const std::string& arguments, const std::filesystem::path& folder);
    ~WatchProcess();
    WatchProcess(const WatchProcess&) = delete;
    WatchProcess& operator=(const WatchProcess&) = delete;

    std::string out() const;
    std::string err() const;
    // Waits until the output (or error) holds `text` `times` times; false when it does not come within
    // a minute, or the process ends first.
    bool waitFor(std::string_view text, std::size_t times = 1, bool inError = false);
    // The port in the "serving http://127.0.0.1:PORT/" line; 0 when there is none.
    int port();
    // The threads the process has now; 0 once it has ended.
    std::size_t threads() const;
    // SIGTERM (or `signal`), then the exit code (-1 if it did not end normally).
    int stop(int signal = SIGTERM);

private:
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
};

}  // namespace korvel::test
