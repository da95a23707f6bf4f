// Frames, actor spawns, updates and destructions, kept only as far as the match timeline needs them.
#include "host/replay/stream_decoder.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/replay/attribute_layouts.h"
#include "host/replay/bit_reader.h"
#include "host/replay/byte_reader.h"
#include "host/replay/class_tables.h"

namespace korvel::replay {
namespace {

// Used when the header has no MaxChannels property holding a 32-bit int. run checks whichever
// value is used.
constexpr std::int32_t kDefaultChannels = 1023;
// Each frame holds at least its two 32-bit times and the bit that ends it.
constexpr std::uint64_t kMinFrameBits = 65;

// atLeast compares the three numbers lexicographically through std::tie. For example, 868.20.0 is
// at least 868.14.0, while 868.13.99 is not.
struct Version {
    std::uint32_t engine = 0, licensee = 0, net = 0;
    bool atLeast(std::uint32_t e, std::uint32_t l, std::uint32_t n) const {
        return std::tie(engine, licensee, net) >= std::tie(e, l, n);
    }
};

// Gives nothing both when the key is absent and when its value is not a 32-bit int.
std::optional<std::int32_t> intProperty(const PropertyList& properties, std::string_view key) {
    const Property* property = properties.find(key);
    if (!property) return std::nullopt;
    if (const auto* value = property->get<std::int32_t>()) return *value;
    return std::nullopt;
}

// A missing net version counts as 0, so every net-based flag takes its oldest setting. For
// example, gameAccountExtra is true and wideVectors false.
StreamFormat streamFormat(const ReplayHeader& header, const MatchStats& stats, const ReplayBody& body) {
    const Version v{header.engineVersion, header.licenseeVersion, header.netVersion.value_or(0)};
    StreamFormat format;
    format.wideVectors = v.net >= 7;
    format.longGameMode = v.atLeast(868, 12, 0);
    format.cameraTransition = v.atLeast(868, 20, 0);
    format.playStationLongId = v.net >= 1;
    format.gameAccountExtra = v.net < 10;
    format.longProductValues = v.atLeast(868, 18, 0);
    format.userColorWord = v.atLeast(868, 23, 8);
    // From 868.20 the spawn name id is always there; from 868.14 it is there only in matches whose
    // type is not "Lan".
    format.spawnNameId = v.atLeast(868, 20, 0) || (v.atLeast(868, 14, 0) && stats.matchType != "Lan");
    if (const Property* build = header.properties.find("BuildVersion")) {
        // This is a string comparison, so the build number is ordered character by character, not
        // numerically.
        if (const auto* text = build->get<std::string>()) format.serverIdText = *text >= "221120.42953.406184";
    }
    // Each product attribute's slot gets its object index. A slot is filled only while it is still
    // below zero, so when a name occurs twice the first index wins.
    for (std::size_t i = 0; i < body.objects.size(); ++i) {
        const std::string& name = body.objects[i];
        std::int64_t* slot = name == "TAGame.ProductAttribute_UserColor_TA"        ? &format.userColor
                             : name == "TAGame.ProductAttribute_Painted_TA"        ? &format.painted
                             : name == "TAGame.ProductAttribute_TeamEdition_TA"    ? &format.teamEdition
                             : name == "TAGame.ProductAttribute_SpecialEdition_TA" ? &format.specialEdition
                             : name == "TAGame.ProductAttribute_TitleID_TA"        ? &format.titleId
                                                                                   : nullptr;
        if (slot && *slot < 0) *slot = static_cast<std::int64_t>(i);
    }
    return format;
}

// A count below zero is no count; frames there may be are not guessed at.
std::string negativeFrames(std::int32_t frames) {
    return "NumFrames is " + std::to_string(frames) + ", not a frame count; the stream is not decoded";
}

// A stream error: where it happened in bits, for the result's message.
struct StreamStop {
    std::uint64_t bit;
    std::string message;
};

// One entry per channel; `object` indexes the body's objects.
struct Actor {
    std::int64_t object = -1;  // -1: channel closed
    std::int32_t player = -1;  // index into the timeline's players for a player actor
};

struct LivePlayer {
    std::int64_t teamLink = -1;  // actor id of the team actor, -1 when not on a team
    std::int64_t watching = -1;  // the team link this player waits on to become a team, -1 none
    bool open = true;
    bool dirty = false;         // to be looked at when this frame ends
    TimelinePlayerState state;  // as the stream has it now
};

// Holds one Actor per channel and one LivePlayer per player actor, and writes frame times,
// players, score and clock changes into the caller's result. Any StreamStop or ReadError thrown
// while decoding ends the run, and frame() and bit() then say where it stopped.
class Decoder {
public:
    Decoder(const ReplayBody& body, const ReplayHeader& header, const MatchStats& stats, StreamDecodeResult& result)
        : body_(body), tables_(body), format_(streamFormat(header, stats, body)),
          reader_(body.stream, body.streamOffset), result_(result), recorder_(result.timeline) {
        channels_ = intProperty(header.properties, "MaxChannels").value_or(kDefaultChannels);
    }

    // Both checks come before any allocation. The channel count sizes actors_, and the frame count
    // is bounded by the stream's bits, which also bounds the reserve. For example, a 1000-byte
    // stream has 8000 bits, which allows at most 8000 / 65 = 123 frames.
    void run(std::uint32_t frames) {
        if (channels_ < 1 || channels_ > kMaxChannels) {
            throw StreamStop{
                0, "MaxChannels " + std::to_string(channels_) + " is outside 1.." + std::to_string(kMaxChannels)};
        }
        if (frames > reader_.sizeBits() / kMinFrameBits) {
            throw StreamStop{0, std::to_string(frames) + " frames cannot fit in a stream of " +
                                    std::to_string(body_.stream.size()) + " bytes"};
        }
        // Every channel starts closed (object -1).
        actors_.assign(static_cast<std::size_t>(channels_), Actor{});
        result_.timeline.frameTimes.reserve(frames);
        // frame_ is a member so that a stop can report the frame it happened in.
        for (frame_ = 0; frame_ < frames; ++frame_) decodeFrame();
    }

    std::uint32_t frame() const { return frame_; }
    std::uint64_t bit() const { return reader_.position(); }

private:
    void decodeFrame() {
        const std::uint64_t start = reader_.position();
        const float time = reader_.f32();
        const float delta = reader_.f32();
        // The test is written as a negated range so that a NaN time or delta also fails.
        if (!(time >= 0 && time <= kMaxFrameSeconds) || !(delta >= 0 && delta <= kMaxFrameSeconds)) {
            throw StreamStop{start, "frame time " + std::to_string(time) + " or delta " + std::to_string(delta) +
                                        " is outside 0.." + std::to_string(static_cast<int>(kMaxFrameSeconds)) +
                                        " seconds"};
        }
        // Each actor record is preceded by a 1 bit, and a 0 bit ends the frame. After the channel
        // id, 0 means destroy, 1 then 1 means spawn, and 1 then 0 means update.
        while (reader_.bit()) {
            const std::uint64_t at = reader_.position();
            const std::uint32_t id = reader_.bounded(static_cast<std::uint32_t>(channels_));
            if (!reader_.bit()) {
                destroy(id);
            } else if (reader_.bit()) {
                spawn(id, at);
            } else {
                update(id, at);
            }
        }
        // The frame's time is stored before endFrame, so the frame's recorded changes and its time
        // line up by index.
        result_.timeline.frameTimes.push_back(time);
        endFrame();
    }

    // Destroying a channel that is already closed just resets it again.
    void destroy(std::uint32_t id) {
        Actor& actor = actors_[id];
        closePlayer(actor);
        actor = Actor{};
    }

    // The player is queued in justClosed_ so that endFrame records its final, absent state.
    // Clearing actor.player makes a second close a no-op.
    void closePlayer(Actor& actor) {
        if (actor.player < 0) return;
        LivePlayer& live = live_[static_cast<std::size_t>(actor.player)];
        live.open = false;
        live.state.present = false;
        result_.timeline.players[static_cast<std::size_t>(actor.player)].closedFrame = frame_;
        justClosed_.push_back(actor.player);
        actor.player = -1;
    }

    // The dirty flag keeps a player in dirty_ at most once per frame.
    void markDirty(std::int32_t index) {
        LivePlayer& live = live_[static_cast<std::size_t>(index)];
        if (live.dirty) return;
        live.dirty = true;
        dirty_.push_back(index);
    }

    // The optional 32-bit name id and one more bit are skipped, then the object index is checked
    // against the tables before it is used to look up the class. Location and rotation are read
    // only if the class spawns with them.
    void spawn(std::uint32_t id, std::uint64_t at) {
        if (format_.spawnNameId) reader_.skip(32);
        reader_.skip(1);
        const std::int32_t object = reader_.i32();
        if (object < 0 || static_cast<std::size_t>(object) >= tables_.objectCount()) {
            throw StreamStop{at, "actor " + std::to_string(id) + " spawned as object " + std::to_string(object) +
                                     ", beyond the " + std::to_string(tables_.objectCount()) + " objects"};
        }
        const ObjectClass& kind = tables_.forObject(static_cast<std::uint32_t>(object));
        if (kind.spawnLocation) skipVector(reader_, format_);
        if (kind.spawnRotation) skipRotation(reader_);

        Actor& actor = actors_[id];
        // Keyframes spawn every open actor again: the same actor, not a new one.
        if (actor.object == object) return;
        // A different object on a channel that is still open replaces the old actor, closing its
        // player first.
        closePlayer(actor);
        actor = Actor{object, -1};
        if (kind.kind == ActorKind::Player) {
            if (result_.timeline.players.size() >= kMaxPlayerActors) {
                throw StreamStop{at, "more than " + std::to_string(kMaxPlayerActors) + " player actors"};
            }
            // The new player's index is the timeline's size before push_back, and live_ grows
            // alongside it, keeping the two parallel.
            actor.player = static_cast<std::int32_t>(result_.timeline.players.size());
            result_.timeline.players.push_back(TimelinePlayer{id, frame_, std::nullopt, {}, {}});
            live_.emplace_back();
            markDirty(actor.player);
        } else if (kind.kind == ActorKind::Team && kind.teamIndex >= 0) {
            // A team arriving on this channel can settle players whose team link already named it.
            wakeWatchers(id);
        }
    }

    // Players whose team link named this channel before a team was there look again at the frame's end.
    void wakeWatchers(std::uint32_t id) {
        // Entries are stale when the player has since watched another channel or closed. Those
        // players are passed over, and the whole entry is erased either way.
        const auto found = watchers_.find(id);
        if (found == watchers_.end()) return;
        for (const std::int32_t index : found->second) {
            LivePlayer& live = live_[static_cast<std::size_t>(index)];
            if (live.watching != id) continue;
            live.watching = -1;
            if (live.open && live.teamLink == id) markDirty(index);
        }
        watchers_.erase(found);
    }

    // Attribute records are read while a 1 bit precedes them. An unknown stream id or an attribute
    // without a known layout stops decoding, because the value's bit length cannot be known and
    // nothing after it can be located.
    void update(std::uint32_t id, std::uint64_t at) {
        Actor& actor = actors_[id];
        if (actor.object < 0) {
            throw StreamStop{at, "update for actor " + std::to_string(id) + ", which is not open"};
        }
        const ObjectClass& kind = tables_.forObject(static_cast<std::uint32_t>(actor.object));
        while (reader_.bit()) {
            const std::uint64_t attributeAt = reader_.position();
            const std::uint32_t streamId = reader_.bounded(kind.streamIdLimit);
            const StreamAttribute* found = kind.find(streamId);
            if (!found) {
                throw StreamStop{attributeAt, "actor " + std::to_string(id) + " (" +
                                                  tables_.objectName(static_cast<std::uint32_t>(actor.object)) +
                                                  ") has no attribute with stream id " + std::to_string(streamId)};
            }
            const StreamAttribute& attribute = *found;
            if (!attribute.known) {
                throw StreamStop{attributeAt,
                                 "attribute " + body_.objects[attribute.attributeObject] + " has no known layout"};
            }
            if (attribute.role == AttributeRole::None) {
                skipAttribute(reader_, attribute.type, format_);
            } else {
                keep(actor, kind, attribute, attributeAt);
            }
        }
    }

    // Reads a value the timeline keeps; a role on an unexpected type is read by its own layout.
    void keep(Actor& actor, const ObjectClass& kind, const StreamAttribute& attribute, std::uint64_t at) {
        using T = AttributeType;
        // Any kept attribute on a player actor marks that player dirty, even when the value is
        // unchanged.
        LivePlayer* live = actor.player >= 0 ? &live_[static_cast<std::size_t>(actor.player)] : nullptr;
        if (live) markDirty(actor.player);
        switch (attribute.type) {
            case T::Int: {
                const std::int32_t value = reader_.i32();
                // Every int except SecondsRemaining must lie within 0..kMaxCount, whatever its
                // role.
                if (attribute.role != AttributeRole::SecondsRemaining && (value < 0 || value > kMaxCount)) {
                    throw StreamStop{at, "attribute " + body_.objects[attribute.attributeObject] + " is " +
                                             std::to_string(value) + ", not a count (0.." + std::to_string(kMaxCount) +
                                             ")"};
                }
                if (live) {
                    switch (attribute.role) {
                        case AttributeRole::Goals: live->state.goals = value; break;
                        case AttributeRole::Assists: live->state.assists = value; break;
                        case AttributeRole::Saves: live->state.saves = value; break;
                        case AttributeRole::Shots: live->state.shots = value; break;
                        case AttributeRole::MatchScore: live->state.score = value; break;
                        default: break;
                    }
                } else if (attribute.role == AttributeRole::TeamScore && kind.kind == ActorKind::Team &&
                           kind.teamIndex >= 0) {
                    auto& score = result_.timeline.finalScore[static_cast<std::size_t>(kind.teamIndex)];
                    if (score != value) {
                        score = value;
                        result_.timeline.scoreChanges.push_back({frame_, kind.teamIndex, value});
                    }
                } else if (attribute.role == AttributeRole::SecondsRemaining && kind.kind == ActorKind::GameEvent) {
                    clock_.secondsRemaining = value;
                    clockChanged_ = true;
                }
                return;
            }
            case T::Bool: {
                const bool value = reader_.bit();
                if (live && attribute.role == AttributeRole::Bot) live->state.bot = value;
                if (attribute.role == AttributeRole::OverTime && kind.kind == ActorKind::GameEvent) {
                    clock_.overtime = value;
                    clockChanged_ = true;
                }
                return;
            }
            case T::String: {
                std::string value = readStreamString(reader_);
                if (live && attribute.role == AttributeRole::PlayerName) live->state.name = std::move(value);
                return;
            }
            case T::ActorRef: {
                const bool isActor = reader_.bit();
                const std::int32_t value = reader_.i32();
                // A reference flagged as not an actor clears the link to -1, so resolveTeam will
                // mark the player absent.
                if (live && attribute.role == AttributeRole::PlayerTeam) live->teamLink = isActor ? value : -1;
                return;
            }
            case T::UniqueId: {
                // An id sent for a non-player actor, or with another role, is still read through,
                // so the bits stay aligned.
                if (!live || attribute.role != AttributeRole::PlayerId) {
                    skipAttribute(reader_, attribute.type, format_);
                    return;
                }
                // The id stays with the actor; one sent again (the same, in the samples) replaces it.
                result_.timeline.players[static_cast<std::size_t>(actor.player)].account =
                    readUniqueId(reader_, format_);
                return;
            }
            // Any other type is read by its layout and dropped.
            default: skipAttribute(reader_, attribute.type, format_); return;
        }
    }

    // Team links resolve once the team actor exists, which can be frames after the link arrives: only
    // players something happened to are looked at, so a frame's end costs what the frame held.
    void endFrame() {
        std::sort(dirty_.begin(), dirty_.end());  // spawn order, as the game's array
        // Counts each player looked at per frame, so the total reflects work done rather than
        // players present.
        result_.playersLookedAt += dirty_.size();
        for (const std::int32_t index : dirty_) {
            LivePlayer& live = live_[static_cast<std::size_t>(index)];
            live.dirty = false;
            if (!live.open) continue;  // recorded below, as it closed
            // The team is resolved before recording, so the recorded state carries this frame's
            // team and presence.
            resolveTeam(index, live);
            recorder_.record(frame_, static_cast<std::uint32_t>(index), live.state);
        }
        dirty_.clear();
        // Closed players are recorded after the open ones, each with present already cleared by
        // closePlayer.
        for (const std::int32_t index : justClosed_) {
            LivePlayer& live = live_[static_cast<std::size_t>(index)];
            recorder_.record(frame_, static_cast<std::uint32_t>(index), live.state);
        }
        justClosed_.clear();
        // A clock change is pushed only when it differs from the last one pushed, and it is
        // stamped with this frame.
        if (clockChanged_) {
            if (result_.timeline.clockChanges.empty() ||
                result_.timeline.clockChanges.back().secondsRemaining != clock_.secondsRemaining ||
                result_.timeline.clockChanges.back().overtime != clock_.overtime) {
                clock_.frame = frame_;
                result_.timeline.clockChanges.push_back(clock_);
            }
            clockChanged_ = false;
        }
    }

    // A link to a channel that holds no team yet waits there, once, until a team is spawned on it.
    void resolveTeam(std::int32_t index, LivePlayer& live) {
        // With no team link, the player is marked absent and nothing waits.
        if (live.teamLink < 0) {
            live.state.present = false;
            return;
        }
        // A link beyond the channel count leaves the state as it was and registers no watcher.
        if (live.teamLink >= channels_) return;
        const Actor& team = actors_[static_cast<std::size_t>(live.teamLink)];
        if (team.object >= 0) {
            const ObjectClass& kind = tables_.forObject(static_cast<std::uint32_t>(team.object));
            if (kind.kind == ActorKind::Team && kind.teamIndex >= 0) {
                live.state.team = kind.teamIndex;
                live.state.present = true;
                return;
            }
        }
        // The watching field keeps a player from being added twice to the same channel's list
        // across frames.
        if (live.watching == live.teamLink) return;
        live.watching = live.teamLink;
        watchers_[static_cast<std::uint32_t>(live.teamLink)].push_back(index);
    }

    const ReplayBody& body_;
    ClassTables tables_;
    StreamFormat format_;
    BitReader reader_;
    StreamDecodeResult& result_;
    std::int32_t channels_ = kDefaultChannels;
    std::vector<Actor> actors_;
    PlayerChangeRecorder recorder_;
    std::vector<LivePlayer> live_;     // parallel to the timeline's players
    std::vector<std::int32_t> dirty_;  // players updated, spawned or woken in this frame
    std::vector<std::int32_t> justClosed_;
    std::unordered_map<std::uint32_t, std::vector<std::int32_t>> watchers_;  // channel → players waiting on it
    ClockChange clock_;
    bool clockChanged_ = false;
    std::uint32_t frame_ = 0;
};

}  // namespace

// A missing NumFrames counts as 0, which yields a complete result with framesExpected 0;
// completeFromStream then treats that as header-only. A negative count returns an error before any
// decoding, with no frame or bit set.
StreamDecodeResult decodeMatchStream(const ReplayBody& body, const ReplayHeader& header, const MatchStats& stats) {
    StreamDecodeResult result;
    const std::int32_t frames = intProperty(header.properties, "NumFrames").value_or(0);
    if (frames < 0) {
        result.error = negativeFrames(frames);
        return result;
    }
    result.framesExpected = static_cast<std::uint32_t>(frames);
    Decoder decoder(body, header, stats, result);
    try {
        decoder.run(result.framesExpected);
        result.complete = true;
        return result;
    } catch (const StreamStop& stop) {
        result.errorBit = stop.bit;
        result.error = stop.message;
    } catch (const ReadError& error) {
        // A ReadError carries no bit, so the reader's position when it threw is used.
        result.errorBit = decoder.bit();
        result.error = error.message();
    }
    // The frame is the zero-based frame being decoded; a stop from run's checks reports frame 0.
    // Both frame and bit are put in front of the message.
    result.errorFrame = decoder.frame();
    result.error = "frame " + std::to_string(result.errorFrame) + ", bit offset " + std::to_string(result.errorBit) +
                   ": " + result.error;
    return result;
}

StreamDecodeResult decodeMatchStream(std::span<const std::uint8_t> file, const ReplayHeader& header,
                                     const MatchStats& stats) {
    // Version 0.0 files hold no frames and an empty body: nothing to decode is no error.
    const std::int32_t frames = intProperty(header.properties, "NumFrames").value_or(0);
    // With no frames the body is never parsed. Zero frames gives a complete result, and a negative
    // count gives the same error as the other overload.
    if (frames <= 0) {
        StreamDecodeResult result;
        result.complete = frames == 0;
        if (frames < 0) result.error = negativeFrames(frames);
        return result;
    }
    const std::size_t start = header.bodyOffset();
    // A missing content size, or a body start past the end of the file, gives no body to parse.
    if (!header.contentSize || start > file.size()) {
        StreamDecodeResult result;
        result.error = "the file has no body";
        return result;
    }
    const std::size_t available = file.size() - start;
    // A body cut short is parsed as far as the file goes. For example, a content size of 5000 with
    // 3000 bytes left parses 3000.
    const std::size_t length = std::min<std::size_t>(available, *header.contentSize);
    try {
        // The body's start offset is passed along with the slice.
        const ReplayBody body = parseReplayBody(file.subspan(start, length), start);
        return decodeMatchStream(body, header, stats);
    } catch (const ReadError& error) {
        StreamDecodeResult result;
        result.error = "body: " + error.message();
        // A body that does not parse reports bit 0 and leaves errorFrame at its default.
        result.errorBit = 0;
        return result;
    }
}

}  // namespace korvel::replay
