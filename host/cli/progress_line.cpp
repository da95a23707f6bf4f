// The progress line: "\r" and erase-line before each text, so the terminal keeps one line.
#include "host/cli/progress_line.h"

#include <unistd.h>

#include <iostream>

#include "host/base/terminal_text.h"
#include "host/base/terminal_width.h"

namespace korvel::cli {
namespace {

constexpr std::size_t kBarWidth = 30;

}  // namespace

ProgressLine::ProgressLine() : shown_(isatty(STDERR_FILENO) != 0) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::showFile(const char* doing, std::size_t done, std::size_t total, const std::string& file) {
    if (shown_)
        show(doing + (' ' + std::to_string(done)) + '/' + std::to_string(total) + ": " +
             base::terminalText(file, false));
}

void ProgressLine::showBar(std::size_t done, std::size_t total, const char* unit) {
    if (!shown_) return;
    const std::size_t filled = total == 0 || done >= total ? kBarWidth : done * kBarWidth / total;
    show('[' + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " + std::to_string(done) + '/' +
         std::to_string(total) + (unit != nullptr ? std::string(" ") + unit : std::string()));
}

void ProgressLine::clear() { show(""); }

// Cut one short of the width: a line that fills the last column leaves some terminals a line down.
void ProgressLine::show(const std::string& text) {
    if (!shown_) return;
    const std::size_t columns = base::terminalColumns(STDERR_FILENO).value_or(80);
    std::cerr << "\r\033[K" << base::cutToColumns(text, columns > 1 ? columns - 1 : 1) << std::flush;
}

}  // namespace korvel::cli
