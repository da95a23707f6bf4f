// Quoting of text arguments in the call trace.
#include "host/sdk/trace_call.h"

#include "host/canvas/recording_canvas.h"

namespace korvel::host {

std::string quoteTraceText(std::string_view text) { return quoteDrawText(text); }

}  // namespace korvel::host
