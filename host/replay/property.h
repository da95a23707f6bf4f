// The header's property tree: typed values and nested lists, keys kept in file order (they may repeat).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvel::replay {

enum class PropertyType { Int, Float, QWord, Str, Name, Bool, Byte, Array, Struct };

// "IntProperty", "FloatProperty", ... as the file spells them.
std::string_view propertyTypeName(PropertyType type);
std::optional<PropertyType> propertyTypeFromName(std::string_view name);

struct Property;

// A sequence of properties as stored (the closing "None" is not kept).
struct PropertyList {
    std::vector<Property> entries;

    // The first property with this key, or null.
    const Property* find(std::string_view key) const;
    // How many properties have this key (a hostile header may repeat one).
    std::size_t count(std::string_view key) const;
};

// An enumeration value: normally type and value ("OnlinePlatform", "OnlinePlatform_Steam").
struct ByteValue {
    std::string enumType;             // "None" in the raw-byte form; empty in the one-string form
    std::string value;                // the enumeration value; empty in the raw-byte form
    std::optional<std::uint8_t> raw;  // the single byte after "None"
};

struct StructValue {
    std::string type;  // e.g. "UniqueNetId"
    PropertyList fields;
};

using ArrayValue = std::vector<PropertyList>;

// Int, Float, QWord, Str and Name (both text), Bool, Byte, Array, Struct.
using PropertyValue =
    std::variant<std::int32_t, float, std::uint64_t, std::string, bool, ByteValue, ArrayValue, StructValue>;

struct Property {
    std::string key;
    PropertyType type = PropertyType::Int;
    std::uint32_t size = 0;   // as stored; not reliable, never used to skip
    std::uint32_t index = 0;  // static-array index, normally 0
    PropertyValue value;

    // The value when it has that C++ type, else null (Str and Name are both std::string).
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&value);
    }
};

}  // namespace korvel::replay
