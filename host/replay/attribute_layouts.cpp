// One case per attribute layout, in the stream's field order; only lengths that come from the stream are checked.
#include "host/replay/attribute_layouts.h"

#include <vector>

#include "host/replay/byte_reader.h"
#include "host/replay/stream_decoder.h"
#include "host/replay/utf.h"

namespace korvel::replay {
namespace {

// The third-party host form of a reservation name stops at a zero byte or this many characters.
constexpr int kMaxHostName = 255;

// The ReadError's file offset is the byte that holds bit `at` (at >> 3 plus the reader's
// fileOffset), while the message keeps the exact bit; e.g. at = 83 with fileOffset 1000 reports
// byte 1010 and "at bit offset 83".
[[noreturn]] void fail(const BitReader& reader, std::uint64_t at, std::string message) {
    throw ReadError(reader.fileOffset() + static_cast<std::size_t>(at >> 3),
                    message + " at bit offset " + std::to_string(at));
}

void skipString(BitReader& reader) {
    // The position is taken before the length is read, so a failure names the string's start
    // rather than the bit after its length field.
    const std::uint64_t at = reader.position();
    const std::int32_t length = reader.i32();
    // A negative length counts two-byte characters, so -5 means 10 bytes. Widening to int64 before
    // negating keeps INT32_MIN from overflowing; it becomes 2^32 bytes, which the limit check
    // rejects.
    const std::uint64_t bytes =
        length >= 0 ? std::uint64_t(length) : 2 * std::uint64_t(-static_cast<std::int64_t>(length));
    // The limit is checked before skipping, so an oversized length reports its size; a length
    // under the limit that runs past the stream's end still fails in skip as an overrun.
    if (bytes > kMaxStreamStringBytes) {
        fail(reader, at,
             "text of " + std::to_string(bytes) + " bytes is longer than the limit of " +
                 std::to_string(kMaxStreamStringBytes));
    }
    reader.skip(bytes * 8);
}

// Skips a fixed 33 bits. ActorRef, LogoData and StatEvent values use this, and the demolish and
// explosion layouts embed it.
void skipActorRef(BitReader& reader) { reader.skip(33); }

// The account behind a remote id; what the game adds beside the number is passed over.
OnlineAccount readRemoteId(BitReader& reader, std::uint8_t system, const StreamFormat& format) {
    // Every numbered account gets the platform text from streamPlatform and seat 0; readUniqueId
    // sets the real seat after the remote id.
    const auto numbered = [&](std::uint64_t id) {
        return OnlineAccount{std::string(streamPlatform(system)), std::to_string(id), 0};
    };
    switch (system) {
        // System 0 has a 24-bit body and yields an empty account, which readUniqueId turns into no
        // account because its id is empty.
        case 0: reader.skip(24); return {};
        case 1:
        case 4:
        case 5: return numbered(reader.u64());
        case 2: {
            // Files of 2016 give every PlayStation player the number 1 (or 0): there the online name is the account.
            std::vector<std::uint8_t> name(16);
            for (auto& byte : name) byte = reader.u8();
            while (!name.empty() && name.back() == 0) name.pop_back();
            // The gap between the name and the id is 16 bytes with playStationLongId, else 8.
            reader.skip(8 * (format.playStationLongId ? 16 : 8));
            const std::uint64_t id = reader.u64();
            // Only an id above 1 becomes the account number; with 0 or 1 the trimmed name is the
            // id, and an all-zero name gives no account.
            if (id > 1) return numbered(id);
            if (name.empty()) return {};
            return {std::string(streamPlatform(system)), latin1ToUtf8(name), 0};
        }
        case 6: {
            const std::uint64_t id = reader.u64();
            reader.skip(8 * 24);
            return numbered(id);
        }
        case 7: {
            const std::uint64_t id = reader.u64();
            // The 24 extra bytes follow the id only when gameAccountExtra is set; otherwise the
            // seat byte comes directly after it.
            if (format.gameAccountExtra) reader.skip(8 * 24);
            return numbered(id);
        }
        // The id is a stream string and may be empty, which readUniqueId then treats as no
        // account.
        case 11: return {std::string(streamPlatform(system)), readStreamString(reader), 0};
        default: break;
    }
    // The error points 8 bits back, at the platform byte: every caller reads that byte immediately
    // before calling.
    fail(reader, reader.position() - 8, "unknown platform " + std::to_string(system) + " in a player id");
}

// readRemoteId's widths, without making the account.
void skipRemoteId(BitReader& reader, std::uint8_t system, const StreamFormat& format) {
    // These widths must stay in step with readRemoteId, or every later attribute decodes from the
    // wrong bit. For example, system 2 with playStationLongId skips 16 + 16 + 8 bytes, which is
    // 320 bits.
    switch (system) {
        case 0: reader.skip(24); return;
        case 1:
        case 4:
        case 5: reader.skip(64); return;
        case 2: reader.skip(8 * (16 + (format.playStationLongId ? 16 : 8) + 8)); return;
        case 6: reader.skip(64 + 8 * 24); return;
        case 7: reader.skip(64 + (format.gameAccountExtra ? 8 * 24 : 0)); return;
        case 11: skipString(reader); return;
        default: break;
    }
    fail(reader, reader.position() - 8, "unknown platform " + std::to_string(system) + " in a player id");
}

void skipUniqueId(BitReader& reader, const StreamFormat& format) {
    const std::uint8_t system = reader.u8();
    skipRemoteId(reader, system, format);
    reader.skip(8);  // split-screen seat
}

void skipReservation(BitReader& reader, const StreamFormat& format) {
    // For system 0, the 24 bits are kept rather than skipped, because a non-zero value means a
    // host name follows later.
    reader.skip(3);
    const std::uint8_t system = reader.u8();
    std::uint32_t splitScreen = 0;
    if (system == 0) {
        splitScreen = static_cast<std::uint32_t>(reader.bits(24));
    } else {
        skipRemoteId(reader, system, format);
    }
    reader.skip(8);
    // An account with a platform has a stream-string name. System 0 with a non-zero split-screen
    // value has a zero-terminated name: at most 255 bytes are read, and the zero byte is consumed
    // when it falls within them. System 0 with a zero value has no name.
    if (system != 0) {
        skipString(reader);
    } else if (splitScreen != 0) {
        for (int i = 0; i < kMaxHostName && reader.u8() != 0; ++i) {}
    }
    // Two trailing bits always; longGameMode files carry six more.
    reader.skip(2);
    if (format.longGameMode) reader.skip(6);
}

void skipRigidBody(BitReader& reader, const StreamFormat& format) {
    // A sleeping body carries one vector and the 48- or 56-bit rotation block; two more vectors
    // follow only when it is awake.
    const bool sleeping = reader.bit();
    skipVector(reader, format);
    reader.skip(format.wideVectors ? 56 : 48);
    if (!sleeping) {
        skipVector(reader, format);
        skipVector(reader, format);
    }
}

void skipLoadout(BitReader& reader) {
    // The word count grows with the version byte: version 10 reads 7 words, 16 reads 11, and 22
    // reads 16 (7+1+3+1+1+3).
    const std::uint8_t version = reader.u8();
    unsigned words = 7;
    if (version > 10) words += 1;
    if (version >= 16) words += 3;
    if (version >= 17) words += 1;
    if (version >= 19) words += 1;
    if (version >= 22) words += 3;
    reader.skip(32 * words);
}

void skipProduct(BitReader& reader, const StreamFormat& format) {
    reader.skip(1);
    // The object id is widened to int64, so it is never negative and never matches -1; classes the
    // file lacks fall through to the no-value case.
    const std::int64_t object = reader.u32();
    if (object == format.userColor) {
        // The user colour is either a plain 32-bit word or a flag bit with 31 more bits only when
        // the flag is set.
        if (format.userColorWord) {
            reader.skip(32);
        } else if (reader.bit()) {
            reader.skip(31);
        }
    } else if (object == format.painted || object == format.teamEdition) {
        if (format.longProductValues) {
            reader.skip(31);
        } else {
            // Older values are bounded below 14: 3 bits always, and a fourth only when the value
            // is under 6 (value + 8 < 14).
            reader.bounded(14);
        }
    } else if (object == format.specialEdition) {
        reader.skip(31);
    } else if (object == format.titleId) {
        skipString(reader);
    }
    // Any other product attribute carries no value.
}

void skipOnlineLoadout(BitReader& reader, const StreamFormat& format) {
    // A byte holds the slot count, and each slot has a byte for its product count, so there are at
    // most 255 × 255 products.
    const unsigned slots = reader.u8();
    for (unsigned slot = 0; slot < slots; ++slot) {
        const unsigned products = reader.u8();
        for (unsigned i = 0; i < products; ++i) skipProduct(reader, format);
    }
}

void skipDemolish(BitReader& reader, const StreamFormat& format) {
    // Two actor references, then two vectors.
    reader.skip(33 + 33);
    skipVector(reader, format);
    skipVector(reader, format);
}

void skipExplosion(BitReader& reader, const StreamFormat& format) {
    reader.skip(33);
    skipVector(reader, format);
}

void skipPickupInstigator(BitReader& reader) {
    // The instigator's 32 bits are present only when the flag bit before them is set.
    if (reader.bit()) reader.skip(32);
}

}  // namespace

void skipVector(BitReader& reader, const StreamFormat& format) {
    // The size is bounded by 20, or 22 for wide vectors; each of the three components then takes
    // size + 2 bits, so size 14 skips 48 bits.
    const std::uint32_t size = reader.bounded(format.wideVectors ? 22 : 20);
    reader.skip(3 * (size + 2));
}

void skipRotation(BitReader& reader) {
    // Each of the three components is a flag bit with a byte only when the flag is set, so a
    // rotation takes 3 to 27 bits.
    for (int i = 0; i < 3; ++i) {
        if (reader.bit()) reader.skip(8);
    }
}

std::string readStreamString(BitReader& reader) {
    const std::uint64_t at = reader.position();
    const std::int32_t length = reader.i32();
    const bool wide = length < 0;
    const std::uint64_t count = wide ? 2 * std::uint64_t(-static_cast<std::int64_t>(length)) : std::uint64_t(length);
    if (count > kMaxStreamStringBytes) {
        fail(reader, at,
             "text of " + std::to_string(count) + " bytes is longer than the limit of " +
                 std::to_string(kMaxStreamStringBytes));
    }
    // Checking the remaining bits before allocating stops a length that is under the limit but
    // past the stream's end from allocating its buffer; overrun then throws with the full bit
    // count wanted.
    if (count * 8 > reader.remaining()) reader.overrun(count * 8);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (auto& byte : bytes) byte = reader.u8();
    std::span<const std::uint8_t> text(bytes);
    if (wide) {
        // Wide text drops trailing zero pairs only, so an odd zero byte inside a final pair stays
        // part of the text.
        while (text.size() >= 2 && text[text.size() - 1] == 0 && text[text.size() - 2] == 0)
            text = text.first(text.size() - 2);
        return utf16leToUtf8(text);
    }
    while (!text.empty() && text.back() == 0) text = text.first(text.size() - 1);
    return latin1ToUtf8(text);
}

OnlineAccount readUniqueId(BitReader& reader, const StreamFormat& format) {
    const std::uint8_t system = reader.u8();
    OnlineAccount account = readRemoteId(reader, system, format);
    account.seat = reader.u8();
    // An Epic id the game left empty is no account.
    if (account.id.empty()) return {};
    return account;
}

void skipAttribute(BitReader& reader, AttributeType type, const StreamFormat& format) {
    using T = AttributeType;
    // Each case must consume exactly its type's bits, because the next value begins where this one
    // stops.
    switch (type) {
        case T::Bool: reader.skip(1); return;
        case T::Byte: reader.skip(8); return;
        case T::Int:
        case T::Float:
        case T::ReplicatedBoost: reader.skip(32); return;
        case T::Int64:
        case T::Impulse: reader.skip(64); return;
        case T::String: skipString(reader); return;
        case T::Enum: reader.skip(11); return;
        case T::PlayerHistoryKey: reader.skip(14); return;
        case T::FlaggedByte: reader.skip(9); return;
        case T::ActorRef:
        case T::LogoData:
        case T::StatEvent: skipActorRef(reader); return;
        case T::Location: skipVector(reader, format); return;
        case T::Rotation: skipRotation(reader); return;
        case T::GameMode: reader.skip(format.longGameMode ? 8 : 2); return;
        case T::QWordOrString:
            if (format.serverIdText) {
                skipString(reader);
            } else {
                reader.skip(64);
            }
            return;
        case T::UniqueId: skipUniqueId(reader, format); return;
        // Unlike UniqueId, system 0 here is the whole value: neither the 24-bit body nor a seat
        // byte follows.
        case T::PartyLeader: {
            const std::uint8_t system = reader.u8();
            if (system != 0) {
                skipRemoteId(reader, system, format);
                reader.skip(8);
            }
            return;
        }
        case T::Reservation: skipReservation(reader, format); return;
        case T::RigidBody: skipRigidBody(reader, format); return;
        case T::Loadout: skipLoadout(reader); return;
        case T::TeamLoadout:
            skipLoadout(reader);
            skipLoadout(reader);
            return;
        case T::LoadoutOnline: skipOnlineLoadout(reader, format); return;
        // Two online loadouts, then two more bits.
        case T::LoadoutsOnline:
            skipOnlineLoadout(reader, format);
            skipOnlineLoadout(reader, format);
            reader.skip(2);
            return;
        // Six 32-bit values, or seven when cameraTransition is set.
        case T::CamSettings: reader.skip(32 * (format.cameraTransition ? 7 : 6)); return;
        case T::Demolish: skipDemolish(reader, format); return;
        case T::DemolishFx:
            reader.skip(33);
            skipDemolish(reader, format);
            return;
        case T::DemolishExtended:
            // 166 fixed bits (two 33-bit references, one bit, three more references) come before
            // the two vectors.
            reader.skip(33 * 2 + 1 + 33 * 3);
            skipVector(reader, format);
            skipVector(reader, format);
            return;
        case T::Explosion: skipExplosion(reader, format); return;
        case T::ExtendedExplosion:
            skipExplosion(reader, format);
            reader.skip(33);
            return;
        case T::ClubColors: reader.skip(9 + 9); return;
        case T::TeamPaint: reader.skip(24 + 64); return;
        case T::MusicStinger: reader.skip(1 + 32 + 8); return;
        // Pickup and PickupNew share the instigator and differ only in what follows: 1 bit or 8.
        case T::Pickup:
            skipPickupInstigator(reader);
            reader.skip(1);
            return;
        case T::PickupNew:
            skipPickupInstigator(reader);
            reader.skip(8);
            return;
        case T::PickupInfo: reader.skip(100); return;
        // Three strings, with a 64-bit field between the first and second, and one trailing bit.
        case T::PrivateMatchSettings:
            skipString(reader);
            reader.skip(64);
            skipString(reader);
            skipString(reader);
            reader.skip(1);
            return;
        case T::Welded:
            reader.skip(33);
            skipVector(reader, format);
            reader.skip(32);
            skipRotation(reader);
            return;
        // A fixed 163 bits: 2, then five 32-bit words, then 1.
        case T::Title: reader.skip(2 + 5 * 32 + 1); return;
        case T::RepStatTitle:
            reader.skip(1);
            skipString(reader);
            reader.skip(1 + 64);
            return;
        case T::AppliedDamage:
            reader.skip(8);
            skipVector(reader, format);
            reader.skip(64);
            return;
        // 41 fixed bits come before the vector, and 2 bits after it.
        case T::DamageState:
            reader.skip(8 + 1 + 32);
            skipVector(reader, format);
            reader.skip(2);
            return;
    }
}

}  // namespace korvel::replay
