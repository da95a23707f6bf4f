// korvel-host rate over the sample corpus: one process per file, and the whole corpus in one
// process (one module load), so the cost per file shows apart from start-up.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/module_loader.h"
#include "tests/support/replay_corpus.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusFiles() {
    return korvel::test::corpusFiles(korvel::test::corpusFolder(KORVEL_BENCH_CORPUS));
}

// KORVEL_HOST in the environment, else the korvel-host built beside this benchmark.
std::string hostBinary() {
    if (const char* host = std::getenv("KORVEL_HOST"); host != nullptr && *host != '\0') return host;
    return (korvel::core::defaultModulePath().parent_path() / "korvel-host").string();
}

// Runs korvel-host with its output thrown away; returns its exit code (-1 when it did not run).
int runHost(const std::vector<std::string>& arguments) {
    const std::string host = hostBinary();
    std::vector<std::string> words{host};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, host.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

constexpr int kUsageExit = 2;  // what korvel-host gives for a command it does not know

void rateFiles(benchmark::State& state, const std::vector<std::string>& arguments, std::size_t files) {
    for (auto _ : state) {
        const int code = runHost(arguments);
        if (code < 0 || code == kUsageExit) {
            state.SkipWithError("korvel-host rate did not run (no rate command in this build?)");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files));
}

// Registered at start-up, one benchmark per corpus file; none without a corpus.
const bool registered = [] {
    const auto files = corpusFiles();
    if (files.empty()) return false;
    std::vector<std::string> all{"rate", "--json", "--accept-bad-crc"};
    for (const auto& file : files) {
        all.push_back(file.string());
        const std::vector<std::string> one{"rate", "--json", "--accept-bad-crc", file.string()};
        benchmark::RegisterBenchmark(("BM_RateFile/" + file.filename().string()).c_str(),
                                     [one](benchmark::State& state) { rateFiles(state, one, 1); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RateWholeCorpus",
                                 [all, count = files.size()](benchmark::State& state) { rateFiles(state, all, count); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
