// Which messages are snapshots, told from the envelope's top level without decoding it: the reading
// thread marks them so a backlog can drop superseded snapshots and never an event.
#pragma once

#include <string_view>

namespace korvel::feed {

// True when TEXT, one framed object, is an envelope whose one "Event" member is "UpdateState". Anything
// else, an envelope it cannot read included, is false: kept as an event is kept.
bool isUpdateStateEnvelope(std::string_view text);

}  // namespace korvel::feed
