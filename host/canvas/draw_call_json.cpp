// Built with nlohmann's writer over texts already made valid, so the one escape of JSON is its own.
#include "host/canvas/draw_call_json.h"

#include <nlohmann/json.hpp>

#include "host/canvas/display_text.h"

namespace korvel::canvas {
namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps keys in insertion order, so "call" always comes first, as the header shows. A
// text call carries both the page-safe text and the quoted exact bytes.
Json callObject(const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Kind::Frame: return {{"call", "frame"}, {"frame", call.frame}};
        case DrawCall::Kind::Size: return {{"call", "size"}, {"width", call.a}, {"height", call.b}};
        case DrawCall::Kind::Color: return {{"call", "color"}, {"rgba", {call.a, call.b, call.c, call.d}}};
        case DrawCall::Kind::Rect: return {{"call", "rect"}, {"from", {call.a, call.b}}, {"to", {call.c, call.d}}};
        case DrawCall::Kind::Position: return {{"call", "position"}, {"at", {call.a, call.b}}};
        case DrawCall::Kind::Text:
            return {{"call", "text"},
                    {"text", pageDrawText(call.text)},
                    {"bytes", base::quoteDrawText(call.text)},
                    {"scale", {call.xScale, call.yScale}}};
    }
    // Reached only by a kind outside the listed cases; the default JSON value is null.
    return {};
}

// Every field but frame is compared, so two Frame calls with different indices count as equal;
// this is what lets sameDrawing ignore the frame count.
bool sameCall(const DrawCall& a, const DrawCall& b) {
    return a.kind == b.kind && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.text == b.text &&
           a.xScale == b.xScale && a.yScale == b.yScale;
}

}  // namespace

// dump() with no indent argument writes the whole array on one line.
std::string drawCallsJson(const std::vector<DrawCall>& calls) {
    Json array = Json::array();
    for (const DrawCall& call : calls) array.push_back(callObject(call));
    return array.dump();
}

bool sameDrawing(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b) {
    // Lists of different lengths differ at once; otherwise calls are matched pairwise, in order.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameCall(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace korvel::canvas
