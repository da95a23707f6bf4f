// One line on a terminal's standard error, rewritten in place as a command goes through its files.
#pragma once

#include <cstddef>
#include <string>

namespace korvel::cli {

// Silent when standard error is a file or a pipe; cleared when it goes.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // "DOING DONE/TOTAL: FILE", the file's name made safe for the terminal.
    void showFile(const char* doing, std::size_t done, std::size_t total, const std::string& file);
    // "[####------] DONE/TOTAL", a bar of 30 cells, then " UNIT" when one is given.
    void showBar(std::size_t done, std::size_t total, const char* unit = nullptr);
    void clear();

private:
    void show(const std::string& text);

    bool shown_;
};

}  // namespace korvel::cli
