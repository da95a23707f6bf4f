// Off-canvas notes over a recorded frame, shared by play's summary and the live window's status line.
#include "host/canvas/off_canvas_notes.h"

namespace korvel::canvas {

namespace {

// The largest whole percent of the width at which a box this wide still ends on the canvas, as the
// plugin places it (the left edge truncated to a pixel); -1 when none does.
int largestFittingPercent(int canvasWidth, int boxWidth) {
    for (int percent = 100; percent >= 0; --percent) {
        if (static_cast<long long>(canvasWidth) * percent / 100 + boxWidth <= canvasWidth) return percent;
    }
    return -1;
}

}  // namespace

// A row's start is checked; how far its text reaches depends on the font.
std::vector<std::string> offCanvasNotes(const std::vector<DrawCall>& calls) {
    std::vector<std::string> notes;
    int width = -1;
    int height = -1;
    int rowNumber = -1;  // the title is text 0
    int x = 0;
    int y = 0;
    for (const DrawCall& call : calls) {
        if (call.kind == DrawCall::Kind::Size) {
            width = call.a;
            height = call.b;
        } else if (call.kind == DrawCall::Kind::Position) {
            x = call.a;
            y = call.b;
        } else if (call.kind == DrawCall::Kind::Rect && width >= 0 && notes.empty()) {
            std::string where;
            if (call.c > width)
                where = "its right edge at x " + std::to_string(call.c) + " of " + std::to_string(width);
            if (call.d > height) {
                where += (where.empty() ? "" : ", ") + std::string("its bottom at y ") + std::to_string(call.d) +
                         " of " + std::to_string(height);
            }
            if (call.a < 0 || call.b < 0) where += (where.empty() ? "" : ", ") + std::string("its corner before 0");
            if (where.empty()) continue;
            std::string note = "off screen: the box runs past the canvas (" + where + ")";
            const int fitting = largestFittingPercent(width, call.c - call.a);
            if (call.c > width && fitting >= 0) note += "; kr_bgX " + std::to_string(fitting) + " or less keeps it on";
            notes.push_back(note);
        } else if (call.kind == DrawCall::Kind::Text && ++rowNumber > 0 && width >= 0 &&
                   (x < 0 || y < 0 || x >= width || y >= height)) {
            notes.push_back("off screen: row " + std::to_string(rowNumber) + " starts outside the canvas at (" +
                            std::to_string(x) + ", " + std::to_string(y) + ")");
        }
    }
    return notes;
}

}  // namespace korvel::canvas
