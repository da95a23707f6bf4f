// Writes COUNT distinct saved matches into FOLDER for the watch soak (bench/watch_soak.mjs): two teams
// of two, names and counts varied by the match's number, dated a minute apart so they make one session.
// Usage: korvel-watch-soak-files FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/report/report_run.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvel-watch-soak-files FOLDER COUNT\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::atoi(argv[2]);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        char date[32];
        std::snprintf(date, sizeof date, "2024-03-%02d %02d-%02d-00", 1 + i / 1440, (i / 60) % 24, i % 60);
        const std::string names[4] = {"Ava" + n, "Bo" + n, "Cy" + n, "Dee" + n};
        const auto bytes = korvel::test::matchFile({{names[0].c_str(), 0, 0, i % 4, 1, 0, 3, 300},
                                                    {names[1].c_str(), 0, 0, 0, i % 3, 1, 1, 150},
                                                    {names[2].c_str(), 0, 1, 1, 0, i % 5, 2, 200},
                                                    {names[3].c_str(), 0, 1, 0, 0, 0, i % 6, 50}},
                                                   date, i % 4, 1);
        std::ofstream out(folder / ("m" + n + ".replay"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
