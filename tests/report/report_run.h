// Saved-match files written for the report's command tests, and korvel-host report run on them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/replay_writer.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace korvel::test {

namespace fs = std::filesystem;

// One player's row in a written match file. The counts are listed in a different order from the
// one addPlayerCounts takes, which receives score right after team. So {"Ada", 11, 0, 2, 1, 1, 4,
// 420} means team 0, 2 goals, 1 assist, 1 save, 4 shots and score 420.
struct FilePlayer {
    const char* name;
    std::uint64_t onlineId;  // 0: none
    std::int32_t team, goals, assists, saves, shots, score;
};

// Each player becomes its own property list, with Name first and then the counts on the Steam
// platform. The top list always holds TeamSize 2, map Stadium_P and the given date.
inline test::ReplayLayout matchLayout(const std::vector<FilePlayer>& players, const char* date, std::int32_t blue,
                                      std::int32_t orange) {
    using test::ListWriter;
    std::vector<ListWriter> entries;
    for (const FilePlayer& p : players) {
        ListWriter list;
        list.strProp("Name", p.name);
        test::addPlayerCounts(
            list, {"OnlinePlatform_Steam", p.onlineId, p.team, p.score, p.goals, p.assists, p.saves, p.shots, false});
        entries.push_back(list);
    }
    ListWriter top;
    top.intProp("TeamSize", 2);
    // A side with 0 goals gets no Team0Score or Team1Score property at all, so a written 0-3 match
    // stores only Team1Score.
    if (blue != 0) top.intProp("Team0Score", blue);
    if (orange != 0) top.intProp("Team1Score", orange);
    top.arrayProp("PlayerStats", entries).nameProp("MapName", "Stadium_P").strProp("Date", date);
    test::ReplayLayout layout;
    // Only the properties part of the layout is filled; every other part keeps its default.
    layout.properties = top.bytes();
    return layout;
}

inline std::vector<std::uint8_t> matchFile(const std::vector<FilePlayer>& players, const char* date, std::int32_t blue,
                                           std::int32_t orange) {
    return test::buildReplay(matchLayout(players, date, blue, orange));
}

using RunResult = test::HostRun;

class ReportRunTest : public ::testing::Test {
protected:
    // Creating in/ up front lets write place files below it and gives the report a folder to read
    // even before any file is written.
    ReportRunTest() { fs::create_directories(dir_ / "in"); }

    // A name may hold subfolders, as "2024/a.replay" does. The parent folder is created first, and
    // the path returned is the one scratch_ reports for the written file.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path inside = fs::path("in") / name;
        fs::create_directories((dir_ / inside).parent_path());
        return scratch_.write(inside.string(), bytes).string();
    }

    // Reads the whole file as bytes. A file that cannot be opened yields an empty string.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static RunResult run(const std::string& arguments) { return test::runHost("report " + arguments); }

    // Two matches of the same three players a day apart, and a third player once.
    void writeHistory() {
        // In match a, Ada and Dee-less blue win 2-1. Cy has no online id (0), and the name
        // contains angle brackets.
        write("2024/a.replay", matchFile({{"Ada", 11, 0, 2, 1, 1, 4, 420},
                                          {"Bo", 12, 1, 1, 0, 2, 2, 260},
                                          {"<i>Cy</i>", 0, 1, 0, 0, 0, 1, 90}},
                                         "2024-03-01 20-00-00", 2, 1));
        // Blue scores 0 here, so this file has only Team1Score (3).
        write("2024/b.replay",
              matchFile(
                  {{"Ada", 11, 0, 0, 0, 3, 1, 180}, {"Bo", 12, 1, 3, 1, 0, 5, 510}, {"Dee", 14, 0, 0, 1, 1, 2, 150}},
                  "2024-03-02 20-00-00", 0, 3));
    }

    // scratch_ must stay declared before dir_, because dir_ is initialised from scratch_.path() in
    // member order.
    ScratchFolder scratch_{"report"};
    const fs::path dir_ = scratch_.path();
};

}  // namespace korvel::test
