// Drives a loaded plugin with a stream of host actions and checks the host's invariants after each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/core/host_state.h"
#include "host/session/plugin_session.h"

namespace korvel::check {
class PanelFrames;
}

namespace korvel::check {

// Where the stream's choices come from: a seeded engine for `check`, the fuzzer's bytes for fuzzing.
class ChoiceSource {
public:
    virtual ~ChoiceSource() = default;
    // A number in [0, bound); bound > 0.
    virtual std::uint64_t below(std::uint64_t bound) = 0;
    virtual bool exhausted() const { return false; }
};

// mt19937_64 is fixed by the standard, so a seed replays the same stream on every machine.
class SeededChoices : public ChoiceSource {
public:
    explicit SeededChoices(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t below(std::uint64_t bound) override { return engine_() % bound; }

private:
    std::mt19937_64 engine_;
};

// Reads choices from a byte string; zeros once the bytes run out.
class ByteChoices : public ChoiceSource {
public:
    ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t below(std::uint64_t bound) override;
    bool exhausted() const override { return offset_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// One host action of a stream.
struct StreamStep {
    enum class Kind { Event, Frame, Setting, Players, Online, Panel };
    Kind kind = Kind::Frame;
    std::size_t event = 0;              // Event: index into kGameEvents; past its end, an unhooked path
    int width = 0;                      // Frame
    int height = 0;                     // Frame
    std::string name;                   // Setting
    std::string text;                   // Setting
    std::vector<core::Player> players;  // Players
    bool online = true;                 // Online
    float x = 0.0F;                     // Panel: the mouse in the settings window
    float y = 0.0F;                     // Panel
    bool buttonDown = false;            // Panel
};

// The digest of nothing.
inline constexpr std::uint64_t kDigestStart = 14695981039346656037ULL;
// The bytes' hash mixed into `digest`; the same within one build, not across builds.
std::uint64_t digestBytes(std::uint64_t digest, const void* bytes, std::size_t size);

// Runs steps against one started session. Every step is one host action: an event, a frame, a
// setting write, a new player array, or the online game switching.
class PluginStream {
public:
    // With `panel`, panel steps draw the module's settings panel; without, they do nothing.
    PluginStream(core::HostState& host, session::PluginSession& session, PanelFrames* panel = nullptr);

    // The next step the choices pick; nothing happens until it is applied.
    static StreamStep choose(ChoiceSource& choices);
    // "frame 1920x1080", "event match-ended", "set kr_bgX \"nan\"", …
    static std::string describe(const StreamStep& step);
    void apply(const StreamStep& step);
    // The first broken invariant since the stream began, if any.
    const std::optional<std::string>& violation() const { return violation_; }

    // Stops the session and checks what must hold after unload.
    void finish();

    // Building blocks, also used on their own.
    void fireEvent(std::size_t index);  // index 7: a path the plugin never hooks
    void drawFrame(int width, int height);
    void writeSetting(const std::string& name, const std::string& text);
    void setPlayers(std::vector<core::Player> players);
    void setOnline(bool online);
    void drawPanel(float x, float y, bool buttonDown);
    std::size_t panelFrames() const { return panelFrames_; }
    std::size_t framesDrawn() const { return frames_; }
    std::size_t canvasCalls() const { return canvasCalls_; }
    // A hash of every call drawn so far, in order: equal streams over equal states draw equal digests.
    std::uint64_t drawDigest() const { return drawDigest_; }

private:
    // `what` describes the step, called only when an invariant broke.
    template <typename Describe>
    void checkInvariants(const Describe& what, std::size_t drawablesBefore, bool drawablesMayChange);
    void fail(const std::string& what, const std::string& why);

    core::HostState* host_;
    session::PluginSession* session_;
    std::vector<std::string> hookedPaths_;  // as onLoad left them
    struct TrackedSetting {
        const core::Setting* setting = nullptr;  // in the host's store, which never drops one
        std::string text;                        // what the host expects it to hold
    };
    std::map<std::string, TrackedSetting> settings_;  // by registered name
    std::optional<std::string> violation_;
    PanelFrames* panel_;
    bool buttonWasDown_ = true;  // the GUI context may have seen a press before this stream
    std::size_t panelFrames_ = 0;
    std::size_t frames_ = 0;
    std::size_t canvasCalls_ = 0;
    std::uint64_t drawDigest_ = kDigestStart;
};

}  // namespace korvel::check
