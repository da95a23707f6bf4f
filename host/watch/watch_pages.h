// The live pages: the session page, the overlay for a streaming program's browser source, and the
// one content security policy they are all served with.
#pragma once

#include <string>
#include <string_view>

#include "host/base/pixel_size.h"
#include "host/watch/live_session.h"

namespace korvel::watch {

// 128 random bits as hex, fresh for each page.
std::string pageNonce();
// Nothing from elsewhere: the page's own nonce'd script and style, /events, /draws and /session.json from itself.
std::string contentSecurityPolicy(std::string_view nonce);

std::string sessionPage(const SessionView& session, std::string_view nonce);
// A transparent page of the canvas's size that draws each drawing /draws sends.
std::string overlayPage(base::PixelSize canvas, std::string_view nonce);
// The report's page made to run under the same policy: its inline style and script get the nonce.
std::string withNonce(std::string page, std::string_view nonce);

}  // namespace korvel::watch
