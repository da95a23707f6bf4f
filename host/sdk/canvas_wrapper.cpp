// CanvasWrapper: forwards a module's drawing to the host's canvas for this frame.
#include "pluginsdk/canvas_wrapper.h"

#include "host/sdk/canvas.h"
#include "host/sdk/trace_call.h"

using korvel::sdk::Quoted;
using korvel::sdk::traceCall;

// Each method below records the call in the host's trace first, then forwards it unchanged to the
// canvas given here.
CanvasWrapper::CanvasWrapper(korvel::core::HostState* host, korvel::sdk::Canvas* canvas)
    : host_(host), canvas_(canvas) {}

Vector2 CanvasWrapper::GetSize() {
    traceCall(host_, "GetSize");
    return canvas_->size();
}

void CanvasWrapper::SetColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha) {
    // The channels are widened to int so they reach the trace as integers rather than as unsigned
    // char.
    traceCall(host_, "SetColor", int{red}, int{green}, int{blue}, int{alpha});
    canvas_->setColor(korvel::base::Rgba{red, green, blue, alpha});
}

void CanvasWrapper::DrawRect(Vector2 start, Vector2 end) {
    traceCall(host_, "DrawRect", start.X, start.Y, end.X, end.Y);
    canvas_->drawRect(start, end);
}

void CanvasWrapper::SetPosition(Vector2 position) {
    traceCall(host_, "SetPosition", position.X, position.Y);
    canvas_->setPosition(position);
}

// The trace gets the text wrapped in Quoted; the canvas gets the same bytes as a string_view that
// lives only for this call.
void CanvasWrapper::DrawString(std::string text, float xScale, float yScale) {
    traceCall(host_, "DrawString", Quoted{text}, xScale, yScale);
    canvas_->drawString(text, xScale, yScale);
}
