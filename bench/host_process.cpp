// posix_spawn and wait4: the child's own resource use, apart from the benchmark's.
#include "bench/host_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

#include "host/core/module_loader.h"

// posix_spawn passes this process's environment to the child.
extern char** environ;

namespace korvel::bench {

std::string hostBinary() {
    // An empty KORVEL_HOST counts as unset.
    if (const char* host = std::getenv("KORVEL_HOST"); host != nullptr && *host != '\0') return host;
    return (core::defaultModulePath().parent_path() / "korvel-host").string();
}

HostRun runHost(const std::vector<std::string>& arguments) {
    const std::string host = hostBinary();
    std::vector<std::string> words{host};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into words, which outlives the spawn; argv[0] is the host path, and the
    // final null ends the list.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr both go to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    HostRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, host.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn, or a child killed by a signal, returns exitCode -1 with all figures zero.
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return run;
    // Wall time includes the spawn and the wait.
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    run.maxRssMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace korvel::bench
