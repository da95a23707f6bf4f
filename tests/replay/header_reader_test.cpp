// The header layout: framing, versions, every property type and the quirks of old and new builds.
#include <gtest/gtest.h>

#include "test_support.h"

namespace korvel::test {
namespace {

using namespace korvel::replay;

using test::buildReplay;
using test::ListWriter;
using test::readBytes;
using test::readLayout;
using test::ReplayLayout;
using test::withProperties;

TEST(HeaderReader, DecodesEveryPropertyType) {
    // inner and element are built first because the struct and array properties take finished
    // lists.
    ListWriter inner;
    inner.intProp("Inner", 7);
    ListWriter element;
    element.strProp("Label", "first");
    ListWriter list;
    // One property of each of the ten types, so exactly ten entries must come back.
    list.intProp("Int", -5)
        .floatProp("Float", 30.5f)
        .qwordProp("QWord", 15633594671552264637ull)
        .strProp("Str", "text")
        .nameProp("Name", "Stadium_P")
        .boolProp("BoolTrue", true)
        .boolProp("BoolFalse", false)
        .byteProp("Byte", "OnlinePlatform", "OnlinePlatform_Steam")
        .arrayProp("Array", {element, ListWriter()})
        .structProp("Struct", "UniqueNetId", inner);

    const ReplayReadResult result = readLayout(withProperties(list));
    ASSERT_TRUE(result.readable()) << result.error;
    // Without player statistics the read succeeds with NoStats instead of Ok.
    EXPECT_EQ(result.status, ReplayStatus::NoStats);
    EXPECT_TRUE(result.warnings.empty()) << test::joined(result.warnings);
    const PropertyList& top = result.header.properties;
    ASSERT_EQ(top.entries.size(), 10u);

    // Pairs each key with its expected type, so a mismatch names the key in the trace.
    const struct {
        const char* key;
        PropertyType type;
    } types[] = {{"Int", PropertyType::Int},        {"Float", PropertyType::Float}, {"QWord", PropertyType::QWord},
                 {"Str", PropertyType::Str},        {"Name", PropertyType::Name},   {"BoolTrue", PropertyType::Bool},
                 {"BoolFalse", PropertyType::Bool}, {"Byte", PropertyType::Byte},   {"Array", PropertyType::Array},
                 {"Struct", PropertyType::Struct}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.key);
        // find returns a pointer that is null for an absent key, so it is checked before being
        // used.
        ASSERT_NE(top.find(t.key), nullptr);
        EXPECT_EQ(top.find(t.key)->type, t.type);
    }
    EXPECT_EQ(*top.find("Int")->get<std::int32_t>(), -5);
    EXPECT_EQ(*top.find("Float")->get<float>(), 30.5f);
    EXPECT_EQ(*top.find("QWord")->get<std::uint64_t>(), 15633594671552264637ull);
    EXPECT_EQ(*top.find("Str")->get<std::string>(), "text");
    EXPECT_EQ(*top.find("Name")->get<std::string>(), "Stadium_P");
    EXPECT_TRUE(*top.find("BoolTrue")->get<bool>());
    EXPECT_FALSE(*top.find("BoolFalse")->get<bool>());
    const ByteValue& byte = *top.find("Byte")->get<ByteValue>();
    EXPECT_EQ(byte.enumType, "OnlinePlatform");
    EXPECT_EQ(byte.value, "OnlinePlatform_Steam");
    // A Byte written with a named enum type keeps its value as text and carries no raw byte.
    EXPECT_FALSE(byte.raw.has_value());
    const ArrayValue& array = *top.find("Array")->get<ArrayValue>();
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(*array[0].find("Label")->get<std::string>(), "first");
    // The second array element is an empty list; it must come back as an element with no entries,
    // not be dropped.
    EXPECT_TRUE(array[1].entries.empty());
    const StructValue& structValue = *top.find("Struct")->get<StructValue>();
    EXPECT_EQ(structValue.type, "UniqueNetId");
    EXPECT_EQ(*structValue.fields.find("Inner")->get<std::int32_t>(), 7);
}

TEST(HeaderReader, ReadsNetVersionOnlyFromEngine868Licensee18) {
    const struct {
        std::uint32_t engine, licensee;
        std::optional<std::uint32_t> net;
    } cases[] = {{867, 9, {}}, {868, 17, {}}, {868, 18, 0}, {868, 22, 7}, {868, 32, 11}, {0, 0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.engine) + "." + std::to_string(c.licensee));
        ReplayLayout layout = withProperties(ListWriter().intProp("TeamSize", 2));
        layout.engine = c.engine;
        layout.licensee = c.licensee;
        layout.net = c.net;
        const ReplayReadResult result = readLayout(layout);
        ASSERT_TRUE(result.readable()) << result.error;
        EXPECT_EQ(result.header.engineVersion, c.engine);
        EXPECT_EQ(result.header.licenseeVersion, c.licensee);
        EXPECT_EQ(result.header.netVersion, c.net);
        EXPECT_EQ(result.header.className, "TAGame.Replay_Soccar_TA");
        EXPECT_EQ(*result.header.properties.find("TeamSize")->get<std::int32_t>(), 2);
    }
}

TEST(HeaderReader, Version0FilesHaveFourByteBoolsAndOneStringBytes) {
    ListWriter list;
    list.legacyBoolProp("bFalse", 0)
        .legacyBoolProp("bTrue", 1)
        .byteOneStringProp("Platform", "OnlinePlatform_Steam")
        .intProp("After", 9);
    ReplayLayout layout = withProperties(list);
    layout.engine = 0;
    // Engine and licensee 0 select the old layout, with four-byte bools and byte properties stored
    // as one string.
    layout.licensee = 0;
    layout.net.reset();

    const ReplayReadResult result = readLayout(layout);
    ASSERT_TRUE(result.readable()) << result.error;
    EXPECT_TRUE(result.header.legacyLayout());
    const PropertyList& top = result.header.properties;
    EXPECT_FALSE(*top.find("bFalse")->get<bool>());
    EXPECT_TRUE(*top.find("bTrue")->get<bool>());
    const ByteValue& platform = *top.find("Platform")->get<ByteValue>();
    // The one-string form has no enum type, so enumType stays empty and the string becomes the
    // value.
    EXPECT_EQ(platform.enumType, "");
    EXPECT_EQ(platform.value, "OnlinePlatform_Steam");
    // After reads 9 only if each old-form property used exactly its own bytes.
    EXPECT_EQ(*top.find("After")->get<std::int32_t>(), 9);
}

TEST(HeaderReader, ByteWithNoneTypeCarriesOneRawByte) {
    const ReplayReadResult result =
        readLayout(withProperties(ListWriter().byteRawProp("Term", 0xAB).intProp("After", 1)));
    ASSERT_TRUE(result.readable()) << result.error;
    const ByteValue& term = *result.header.properties.find("Term")->get<ByteValue>();
    EXPECT_EQ(term.enumType, "None");
    EXPECT_EQ(term.value, "");
    EXPECT_EQ(term.raw, std::uint8_t{0xAB});
    EXPECT_EQ(*result.header.properties.find("After")->get<std::int32_t>(), 1);
}

TEST(HeaderReader, KeepsNestedStructsAndRepeatedKeysInOrder) {
    // modernMatch gives five player entries with nested structs.
    const ReplayReadResult result = readLayout(test::modernMatch());
    ASSERT_TRUE(result.readable()) << result.error;
    const ArrayValue& players = *result.header.properties.find("PlayerStats")->get<ArrayValue>();
    ASSERT_EQ(players.size(), 5u);
    const StructValue& id = *players[0].find("PlayerID")->get<StructValue>();
    EXPECT_EQ(id.type, "UniqueNetId");
    const StructValue& npId = *id.fields.find("NpId")->get<StructValue>();
    EXPECT_EQ(npId.type, "SceNpId");
    const StructValue& handle = *npId.fields.find("Handle")->get<StructValue>();
    EXPECT_EQ(handle.type, "SceNpOnlineId");

    std::vector<std::pair<std::string, std::uint32_t>> keys;
    for (const Property& p : handle.fields.entries) keys.emplace_back(p.key, p.index);
    // Repeated keys keep their order and their own index: Data at 0 and 1, then Dummy three times
    // at 0.
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {{"Data", 0},  {"Data", 1},  {"Term", 0},
                                                                         {"Dummy", 0}, {"Dummy", 0}, {"Dummy", 0}};
    EXPECT_EQ(keys, expected);
    // Platform occurs inside PlayerID and in the entry itself; each list keeps its own.
    EXPECT_EQ(id.fields.find("Platform")->get<ByteValue>()->value, "OnlinePlatform_Steam");
    EXPECT_EQ(players[0].find("Platform")->get<ByteValue>()->value, "OnlinePlatform_Steam");
}

TEST(HeaderReader, DecodesLatin1AndUtf16TextToUtf8) {
    ListWriter list;
    // Latin-1 bytes above 0x7F each become two UTF-8 bytes. The UTF-16 text's first character
    // becomes three UTF-8 bytes.
    list.strProp("Latin", "L\xE0t\xED\xF1-1")
        .wideStrProp("Wide", u"\u20AC-16")
        .strProp("Plain", "ascii")
        .rawProp("Empty", "StrProperty", 4, 0, {0, 0, 0, 0});  // length 0: no text, no terminator
    const ReplayReadResult result = readLayout(withProperties(list));
    ASSERT_TRUE(result.readable()) << result.error;
    const PropertyList& top = result.header.properties;
    EXPECT_EQ(*top.find("Latin")->get<std::string>(), "L\xC3\xA0t\xC3\xAD\xC3\xB1-1");
    EXPECT_EQ(*top.find("Wide")->get<std::string>(), "\xE2\x82\xAC-16");
    EXPECT_EQ(*top.find("Plain")->get<std::string>(), "ascii");
    EXPECT_EQ(*top.find("Empty")->get<std::string>(), "");
}

TEST(HeaderReader, DecodesByTypeNotByTheStoredSize) {
    // Sizes and indexes as odd as real files have them: bool 0, a struct's nonsense, a huge value.
    ListWriter list;
    // rawProp takes key, type name, stored size, index and value bytes. The int claims size
    // 0xFFFFFFFF and index 3, and the bool claims size 0 yet carries one value byte.
    list.rawProp("Int", "IntProperty", 0xFFFFFFFF, 3, {1, 0, 0, 0})
        .rawProp("Bool", "BoolProperty", 0, 0, {1})
        .intProp("After", 2);
    const ReplayReadResult result = readLayout(withProperties(list));
    ASSERT_TRUE(result.readable()) << result.error;
    const Property& first = *result.header.properties.find("Int");
    EXPECT_EQ(*first.get<std::int32_t>(), 1);
    // The stored size and index are kept as read, though decoding went by the type alone.
    EXPECT_EQ(first.size, 0xFFFFFFFFu);
    EXPECT_EQ(first.index, 3u);
    EXPECT_EQ(*result.header.properties.find("After")->get<std::int32_t>(), 2);
}

TEST(HeaderReader, ReportsBytesLeftAfterThePropertyList) {
    ReplayLayout layout = withProperties(ListWriter().intProp("TeamSize", 1));
    // Three bytes appended after the list's end leave unread bytes inside the header.
    layout.properties.insert(layout.properties.end(), {0xEE, 0xEE, 0xEE});
    const ReplayReadResult result = readLayout(layout);
    ASSERT_TRUE(result.readable()) << result.error;
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("3 unread header bytes after the property list"), std::string::npos);
}

TEST(HeaderReader, ReadsTheContentFields) {
    ReplayLayout layout = withProperties(ListWriter());
    // Three body bytes must give contentSize 3.
    layout.body = {9, 8, 7};
    const std::vector<std::uint8_t> file = buildReplay(layout);
    const ReplayReadResult result = readBytes(file);
    ASSERT_TRUE(result.readable()) << result.error;
    // headerSize plus 8 must equal the offset where test::headerEnd finds the header's end.
    EXPECT_EQ(result.header.headerSize + 8, test::headerEnd(file));
    EXPECT_EQ(result.header.contentSize, 3u);
    EXPECT_TRUE(result.warnings.empty()) << test::joined(result.warnings);
}

}  // namespace
}  // namespace korvel::test
