// Reads the rows back from the draw log: every text between the title and the next title.
#include "host/feed_run/drawn_rows.h"

namespace korvel::feed_run {

std::vector<std::string> drawnRows(const std::vector<canvas::DrawCall>& calls) {
    std::vector<std::string> rows;
    const std::string* title = nullptr;
    for (const canvas::DrawCall& call : calls) {
        if (call.kind != canvas::DrawCall::Kind::Text) continue;
        if (title == nullptr) {
            title = &call.text;
        } else if (call.text == *title) {
            break;
        } else {
            rows.push_back(call.text);
        }
    }
    return rows;
}

}  // namespace korvel::feed_run
