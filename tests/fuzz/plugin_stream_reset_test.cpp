// The plugin stream fuzz target loads the module once and resets everything between inputs; these
// runs show the reset is whole: every seed gives, after any other input on the shared load, what it
// gives on a fresh load with a fresh GUI context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/plugin_stream_run.h"

namespace korvel::fuzz {
namespace {

struct Input {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<Input> seeds() {
    std::vector<Input> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(KORVEL_PLUGIN_STREAM_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.push_back(
            {entry.path().filename().string(), {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return inputs;
}

StreamOutcome onFreshLoad(const Input& input) {
    check::PanelFrames panel;  // its own GUI context and fonts, as a new process would have
    return runPluginStream(loadFuzzModule(), panel, input.bytes.data(), input.bytes.size());
}

TEST(PluginStreamReset, EachSeedRunsOnTheSharedLoadAsOnAFreshOneWhateverRanBefore) {
    const std::vector<Input> inputs = seeds();
    ASSERT_GE(inputs.size(), 3U);
    std::vector<StreamOutcome> fresh;
    std::size_t frames = 0;
    std::size_t panelFrames = 0;
    for (const Input& input : inputs) {
        fresh.push_back(onFreshLoad(input));
        SCOPED_TRACE(input.name);
        EXPECT_FALSE(fresh.back().violation) << *fresh.back().violation;
        frames += fresh.back().frames;
        panelFrames += fresh.back().panelFrames;
    }
    // Seeds that drew nothing could not show a difference.
    EXPECT_GT(frames, 0U);
    EXPECT_GT(panelFrames, 0U);

    const auto module = loadFuzzModule();
    check::PanelFrames panel;
    // Forwards, then backwards: every seed follows a different input each time, itself included.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < inputs.size(); ++i) order.push_back(i);
    for (std::size_t i = inputs.size(); i-- > 0;) order.push_back(i);
    order.push_back(order.back());
    for (const std::size_t i : order) {
        SCOPED_TRACE(inputs[i].name);
        const StreamOutcome shared = runPluginStream(module, panel, inputs[i].bytes.data(), inputs[i].bytes.size());
        EXPECT_EQ(shared.draws, fresh[i].draws);
        EXPECT_EQ(shared.settings, fresh[i].settings);
        EXPECT_EQ(shared.frames, fresh[i].frames);
        EXPECT_EQ(shared.panelFrames, fresh[i].panelFrames);
        EXPECT_EQ(shared.violation, fresh[i].violation);
    }
}

}  // namespace
}  // namespace korvel::fuzz
