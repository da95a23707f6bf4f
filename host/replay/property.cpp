// Property type names and key lookup.
#include "host/replay/property.h"

#include <array>
#include <utility>

namespace korvel::replay {
namespace {

// One table serves both directions; lookups scan its nine rows in order.
constexpr std::array<std::pair<PropertyType, std::string_view>, 9> kTypeNames{{
    {PropertyType::Int, "IntProperty"},
    {PropertyType::Float, "FloatProperty"},
    {PropertyType::QWord, "QWordProperty"},
    {PropertyType::Str, "StrProperty"},
    {PropertyType::Name, "NameProperty"},
    {PropertyType::Bool, "BoolProperty"},
    {PropertyType::Byte, "ByteProperty"},
    {PropertyType::Array, "ArrayProperty"},
    {PropertyType::Struct, "StructProperty"},
}};

}  // namespace

// A value outside the table gives "?" rather than failing.
std::string_view propertyTypeName(PropertyType type) {
    for (const auto& [t, name] : kTypeNames) {
        if (t == type) return name;
    }
    return "?";
}

// Matching is exact and case-sensitive; any other spelling gives nothing, for the caller to
// refuse.
std::optional<PropertyType> propertyTypeFromName(std::string_view name) {
    for (const auto& [type, text] : kTypeNames) {
        if (text == name) return type;
    }
    return std::nullopt;
}

// The pointer is into `entries` and is valid only while that vector is not resized.
const Property* PropertyList::find(std::string_view key) const {
    for (const Property& property : entries) {
        if (property.key == key) return &property;
    }
    return nullptr;
}

// Counts every repeat, so a result above 1 lets a caller detect a duplicated key that find() would
// hide.
std::size_t PropertyList::count(std::string_view key) const {
    std::size_t n = 0;
    for (const Property& property : entries) n += property.key == key ? 1 : 0;
    return n;
}

}  // namespace korvel::replay
