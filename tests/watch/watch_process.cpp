// posix_spawn through the shell for the redirections; the shell execs, so the pid is korvel-host's.
#include "tests/watch/watch_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/test_paths.h"

// environ is passed to posix_spawn so the shell, and korvel-host after it, inherit the test's
// whole environment.
extern char** environ;

namespace korvel::test {
namespace {

// Reads the file as raw bytes; a file that cannot be opened, such as one the shell has not created
// yet, yields an empty string.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

WatchProcess::WatchProcess(const std::string& arguments, const std::filesystem::path& folder)
    : out_(folder / "watch-out.txt"), err_(folder / "watch-err.txt") {
    // The arguments are pasted in unquoted, so the shell splits them into words; the > and 2>
    // redirections truncate both files before korvel-host starts.
    const std::string command =
        "exec " + hostBinaryPath().string() + " watch " + arguments + " >" + out_.string() + " 2>" + err_.string();
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    // When the spawn fails, pid_ is set to -1, which every other method treats as no process.
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
}

WatchProcess::~WatchProcess() {
    // Reaping after SIGKILL keeps the killed process from lingering as a zombie once the test
    // ends.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string WatchProcess::out() const { return readAll(out_); }
std::string WatchProcess::err() const { return readAll(err_); }

bool WatchProcess::waitFor(std::string_view text, std::size_t times, bool inError) {
    // 600 rounds of 100 ms give the one-minute limit; the files are checked before the exit test,
    // so text written just before ending still counts.
    for (int i = 0; i < 600; ++i) {
        if (occurrences(inError ? err() : out(), text) >= times) return true;
        // WNOHANG reaps an ended process without waiting; pid_ is then cleared so stop and the
        // destructor leave it alone, and the file is read one final time.
        if (pid_ <= 0 || ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return occurrences(inError ? err() : out(), text) >= times;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int WatchProcess::port() {
    if (!waitFor("serving http://127.0.0.1:")) return 0;
    const std::string text = out();
    const std::size_t at = text.find("serving http://127.0.0.1:") + 25;
    return std::stoi(text.substr(at, text.find('/', at) - at));
}

std::size_t WatchProcess::threads() const {
    if (pid_ <= 0) return 0;
    std::error_code error;
    std::size_t count = 0;
    // Each entry under /proc/PID/task is one thread on Linux; once the process is gone the
    // directory cannot be opened, the error ends the loop, and the count stays 0.
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid_) + "/task", error), end;
         !error && it != end; it.increment(error))
        ++count;
    return count;
}

int WatchProcess::stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // Only a normal exit gives a code; a process killed by the signal, because it does not handle
    // it, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvel::test
