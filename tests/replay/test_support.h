// Small helpers shared by the reader's tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/replay/replay_reader.h"
#include "tests/support/replay_writer.h"

namespace korvel::test {

// Reads built bytes under the fixed name "synthetic.replay", passing any read options on.
inline replay::ReplayReadResult readBytes(const std::vector<std::uint8_t>& file, replay::ReadOptions options = {}) {
    return replay::readReplayBytes(file, "synthetic.replay", options);
}

inline replay::ReplayReadResult readLayout(const ReplayLayout& layout, replay::ReadOptions options = {}) {
    return readBytes(buildReplay(layout), options);
}

// A layout with only its properties section filled, from the list writer's bytes.
inline ReplayLayout withProperties(const ListWriter& list) {
    ReplayLayout layout;
    layout.properties = list.bytes();
    return layout;
}

// Ends every line with a newline, the last included; an empty list gives "".
inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace korvel::test
