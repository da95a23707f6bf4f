// Quoting of text arguments in the call trace.
#include "host/sdk/trace_call.h"

#include "host/base/draw_log_text.h"

namespace korvel::sdk {

std::string quoteTraceText(std::string_view text) { return base::quoteDrawText(text); }

}  // namespace korvel::sdk
