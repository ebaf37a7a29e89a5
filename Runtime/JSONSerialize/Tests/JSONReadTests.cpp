/*
 * Pins down how JSONRead turns members of a parsed text into fields: conversions between kinds,
 * missing or ignored members, structures, containers, data versions, renamed fields and the repair
 * of curves and gradients. Most tests wrap a value as member "v" of a small object, read it over a
 * known starting value and compare. The starting value matters, because it separates a field that
 * was set to zero from one that was left alone.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/JSONSerialize/Tests/JSONTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/SafeBinaryRead.h"

using namespace script_serialization;

namespace
{
// Reads member "v" of the text into `value` (which keeps its value when nothing is read);
// answers whether the member was found.
template<class T>
bool ReadOne(const std::string& text, T& value, uint32_t metaFlags = 0)
{
    bool found = false;
    ReadJSON(text, [&](JSONRead& reader) {
        EXPECT_EQ(rapidjson::kParseErrorNone, reader.GetParseError()) << text;
        reader.Transfer(value, "v", (TransferMetaFlags)metaFlags);
        found = reader.DidReadLastField();
    });
    return found;
}

// Wraps the member, so "3.9" is read from {"v":3.9}. Whether the member was found is not reported;
// the start value has to reveal that.
template<class T>
T ReadAs(const std::string& member, T start = T(), uint32_t metaFlags = 0)
{
    T value = start;
    ReadOne("{\"v\":" + member + "}", value, metaFlags);
    return value;
}

TEST(JSONReadTests, IntegersConvertFromAnyValue)
{
    struct Case
    {
        const char* member;
        int expected;
    };
    // Fractions are cut towards zero, texts give their leading integer, and numbers beyond the
    // range stop at the nearest limit. Values with no number in them give 0, which replaces the
    // starting 99.
    const Case cases[] = {
        {"3.9", 3}, {"-3.9", -3}, {"\"12abc\"", 12}, {"\"abc\"", 0}, {"\"  -7\"", -7}, {"1e10", 2147483647},
        {"-1e10", -2147483647 - 1}, {"true", 0}, {"null", 0}, {"[1]", 0}, {"{}", 0}, {"NaN", 0}, {"4294967295", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ReadAs<int>(c.member, 99)) << c.member;

    // Narrow types keep the low byte: 300 - 256 = 44, and 255 becomes -1 when signed. A negative
    // number stops at 0 for unsigned types, while the text "-1" wraps to the largest value.
    EXPECT_EQ(44, ReadAs<unsigned char>("300"));
    EXPECT_EQ(0, ReadAs<unsigned char>("-1"));
    EXPECT_EQ(255, ReadAs<unsigned char>("\"-1\""));
    EXPECT_EQ(-1, ReadAs<signed char>("255"));
    EXPECT_EQ(4294967295u, ReadAs<unsigned>("1e20"));
    EXPECT_EQ(0xFFFF, ReadAs<unsigned short>("\"-1\""));
}

TEST(JSONReadTests, BooleansConvertFromAnyValue)
{
    struct Case
    {
        const char* member;
        bool expected;
    };
    // The text "TRUE" counts in spite of its case, but "yes" does not. Numbers are compared with
    // zero before any rounding, so 0.5 is true.
    const Case cases[] = {{"\"TRUE\"", true}, {"\"yes\"", false}, {"2", true}, {"0", false}, {"0.5", true},
                          {"null", false},    {"true", true},     {"false", false}, {"{}", false}, {"[]", false}};
    for (const Case& c : cases)
    {
        // Starting from the opposite value makes a member that was not read fail the check.
        EXPECT_EQ(c.expected, ReadAs<bool>(c.member, !c.expected)) << c.member;
        // A script bool's byte.
        EXPECT_EQ(c.expected ? 1 : 0, ReadAs<unsigned char>(c.member, 9, kJSONBooleanMetaFlag)) << c.member;
    }
}

TEST(JSONReadTests, FloatsTextsAndStrings)
{
    // Conversion from text stops at the exponent, so "1.5e3" gives 1.5 and not 1500.
    EXPECT_FLOAT_EQ(1.5f, ReadAs<float>("\"1.5e3\""));
    // A double read from text has only float precision; read from a number it keeps all of its
    // own.
    EXPECT_EQ((double)0.1f, ReadAs<double>("\"0.1\""));
    EXPECT_EQ(0.1, ReadAs<double>("0.1"));
    EXPECT_TRUE(std::isnan(ReadAs<float>("NaN")));
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), ReadAs<double>("-Infinity"));
    // A boolean is no number here: the result is 0, not 1, and the starting 5 is overwritten.
    EXPECT_EQ(0.0f, ReadAs<float>("true", 5.0f));

    // Scalars are turned into text, fractions with six decimals. Null and an object give an empty
    // string instead of keeping the old one.
    EXPECT_EQ("42", ReadAs<std::string>("42"));
    EXPECT_EQ("1.500000", ReadAs<std::string>("1.5"));
    EXPECT_EQ("false", ReadAs<std::string>("false"));
    EXPECT_EQ("", ReadAs<std::string>("null", "old"));
    EXPECT_EQ("", ReadAs<std::string>("{}", "old"));
    // The limits of the integer types keep all their digits, which a detour through a double would
    // not allow.
    EXPECT_EQ("4294967295", ReadAs<std::string>("4294967295"));
    EXPECT_EQ("-9223372036854775808", ReadAs<std::string>("-9223372036854775808"));
    EXPECT_EQ("18446744073709551615", ReadAs<std::string>("18446744073709551615"));
    // The string ends at an embedded NUL even though the text goes on after it.
    EXPECT_EQ("ab", ReadAs<std::string>("\"ab\\u0000cd\""));
    EXPECT_EQ("t\"\xc3\xa9", ReadAs<std::string>("\"t\\\"\\u00e9\""));
}

TEST(JSONReadTests, SixtyFourBitIntegersKeepTheirValueOutsideTheRules)
{
    EXPECT_EQ(-5, ReadAs<long long>("-5", 7));
    // The 64 bits are taken over as they are, so the largest unsigned value reads as -1 when
    // signed, and -1 as the largest when unsigned.
    EXPECT_EQ(-1, ReadAs<long long>("18446744073709551615", 7));
    EXPECT_EQ(std::numeric_limits<unsigned long long>::max(), ReadAs<unsigned long long>("-1", 7));
    // Unlike the narrower integers, these are not converted from other kinds. Even 1e3, a whole
    // number, is held as a double and leaves the 7 in place.
    for (const char* member : {"1.5", "1e3", "\"12\"", "true", "null", "[]", "{}", "1e30"})
    {
        EXPECT_EQ(7, ReadAs<long long>(member, 7)) << member;
        EXPECT_EQ(7u, ReadAs<unsigned long long>(member, 7)) << member;
    }
    // Two digits per byte, least significant byte first: a leading 01 followed by zeros is 1.
    // Upper-case digits are accepted.
    EXPECT_EQ(1, ReadAs<long long>("\"0100000000000000\"", 7, kJSONHexInt64MetaFlag));
    EXPECT_EQ(0x0123456789ABCDEFull, ReadAs<unsigned long long>("\"EFCDAB8967452301\"", 7, kJSONHexInt64MetaFlag));
    // Too few digits, letters that are not hex digits, or a number in place of the text leave the
    // value untouched.
    for (const char* member : {"\"01000000\"", "\"01000000000000zz\"", "1", "\"\""})
        EXPECT_EQ(7, ReadAs<long long>(member, 7, kJSONHexInt64MetaFlag)) << member;
}

TEST(JSONReadTests, AbsentAndIgnoredMembersLeaveTheValue)
{
    int value = 5;
    EXPECT_FALSE(ReadOne("{\"w\":1}", value));
    EXPECT_EQ(5, value);
    // An ignored field is not looked up, so it counts as not found although the member is there.
    EXPECT_FALSE(ReadOne("{\"v\":1}", value, kJSONIgnoreMetaFlag));
    EXPECT_EQ(5, value);
    // With duplicate names the first member wins.
    EXPECT_TRUE(ReadOne("{\"v\":1,\"v\":2}", value));
    EXPECT_EQ(1, value);
}

TEST(JSONReadTests, StructuresReadTheirMembersByName)
{
    Vector3f vector(1, 2, 3);
    ReadOne("{\"v\":{\"x\":5}}", vector);
    EXPECT_EQ(Vector3f(5, 2, 3), vector);

    // An array in place of the object gives its elements in order; the position is the
    // reader's, so a second such array goes on from where the first stopped.
    Vector3f first(0, 0, 0), second(7, 8, 9);
    ReadJSON("{\"a\":[1,2,3],\"b\":[4,5,6]}", [&](JSONRead& reader) {
        reader.Transfer(first, "a");
        reader.Transfer(second, "b");
    });
    // The first array uses up positions 0 to 2, so the second vector starts at position 3, past
    // the end of [4,5,6], and keeps 7, 8, 9.
    EXPECT_EQ(Vector3f(1, 2, 3), first);
    EXPECT_EQ(Vector3f(7, 8, 9), second);

    Vector2f shortArray(7, 8);
    ReadOne("{\"v\":[1]}", shortArray);
    // Elements past the end of a short array leave their fields alone, here y at 8.
    EXPECT_EQ(Vector2f(1, 8), shortArray);

    // A number where an object is expected has no members: the structure keeps its values.
    Vector3f untouched(1, 2, 3);
    EXPECT_TRUE(ReadOne("{\"v\":4}", untouched));
    EXPECT_EQ(Vector3f(1, 2, 3), untouched);

    Matrix4x4f matrix;
    ReadOne("{\"v\":{\"e01\":4,\"e10\":1}}", matrix);
    // The name gives row, then column, while storage runs by column: e01 is at 1 * 4 + 0 = 4 and
    // e10 at 0 * 4 + 1 = 1.
    EXPECT_EQ(4.0f, matrix.m_Data[4]);
    EXPECT_EQ(1.0f, matrix.m_Data[1]);

    PPtr<Object> reference(55);
    ReadOne("{\"v\":{\"m_FileID\":1234,\"m_PathID\":99}}", reference);
    // With the default flags m_FileID holds the instance id itself, and m_PathID is not used.
    EXPECT_EQ(1234, reference.GetInstanceID());
}

// A style's font or background: present without its id it names no object; absent it is kept.
TEST(JSONReadTests, AStyleReferenceWithoutItsIdIsCleared)
{
    // The start of 55 tells a cleared reference from a kept one. Only instanceID counts for these
    // types: an m_FileID of 9 still clears them, unlike in a PPtr.
    const struct
    {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"{\"v\":{}}", 0},
        {"{\"v\":{\"m_FileID\":9}}", 0},
        {"{\"v\":{\"instanceID\":7}}", 7},
        {"{\"w\":{}}", 55},
    };
    for (const auto& c : cases)
    {
        TypedReferenceValue<FontReferenceTag> font;
        font.instanceID = 55;
        ReadOne(c.text, font);
        EXPECT_EQ(c.expected, font.instanceID) << c.text;
        TypedReferenceValue<Texture2DReferenceTag> background;
        background.instanceID = 55;
        ReadOne(c.text, background);
        EXPECT_EQ(c.expected, background.instanceID) << c.text;
    }
}

TEST(JSONReadTests, DataVersionsAndBitFields)
{
    struct Case
    {
        const char* text;
        int version;
    };
    // A missing version means 1. A number or a text is accepted, 2.7 is cut to 2, and a value that
    // is neither gives 0.
    const Case cases[] = {{"{}", 1}, {"{\"serializedVersion\":2}", 2}, {"{\"serializedVersion\":\"2\"}", 2},
                          {"{\"serializedVersion\":2.7}", 2}, {"{\"serializedVersion\":true}", 0}};
    for (const Case& c : cases)
    {
        ReadJSON(std::string("{\"v\":") + c.text + "}", [&](JSONRead& reader) {
            LayerMaskValue mask{0};
            reader.Transfer(mask, "v");
            // No case expects -2, so it would show that the callback did not run.
            int version = -2;
            // The version belongs to the object being read, so it is asked for while the nested
            // object is open.
            reader.TransferNestedObject("v", 0, "BitField", [&] { version = reader.GetDataVersion(); });
            EXPECT_EQ(c.version, version) << c.text;
        });
    }
    // Bits stored without a version go through an upgrade: 32 becomes 0xFFFF0000 + 32 =
    // 4294901792, while 16 stays 16. Version 2 keeps the bits as stored.
    EXPECT_EQ(4294901792u, ReadAs<LayerMaskValue>("{\"m_Bits\":32}").bits);
    EXPECT_EQ(32u, ReadAs<LayerMaskValue>("{\"serializedVersion\":\"2\",\"m_Bits\":32}").bits);
    EXPECT_EQ(16u, ReadAs<LayerMaskValue>("{\"m_Bits\":16}").bits);

    // The elements of a container share its entry: the first element's version holds for all.
    const std::vector<LayerMaskValue> masks =
        ReadAs<std::vector<LayerMaskValue>>("[{\"serializedVersion\":\"2\",\"m_Bits\":32},{\"m_Bits\":32}]");
    ASSERT_EQ(2u, masks.size());
    EXPECT_EQ(32u, masks[0].bits);
    EXPECT_EQ(32u, masks[1].bits);
    const std::vector<LayerMaskValue> old = ReadAs<std::vector<LayerMaskValue>>("[{\"m_Bits\":32},{\"serializedVersion\":\"2\",\"m_Bits\":32}]");
    // The second element states version 2 and is upgraded all the same, because the first one
    // stated none.
    EXPECT_EQ(4294901792u, old[1].bits);
}

TEST(JSONReadTests, ContainersByTheKindOfTheirMember)
{
    const std::vector<int> start{1, 2, 3};
    // Null empties a container just as an empty array does; the elements from before do not
    // survive.
    EXPECT_TRUE(ReadAs<std::vector<int>>("null", start).empty());
    EXPECT_TRUE(ReadAs<std::vector<int>>("[]", start).empty());
    EXPECT_EQ((std::vector<int>{4, 5}), ReadAs<std::vector<int>>("[4,5.5]", start));
    {
        ScopedLogCapture capture;
        std::vector<int> kept = start;
        // A member that cannot be a container still counts as found. The old elements stay, and
        // the mismatch is logged once.
        EXPECT_TRUE(ReadOne("{\"v\":\"text\"}", kept));
        EXPECT_EQ(start, kept);
        EXPECT_EQ(1, capture.Count("Unexpected node type."));
    }
    // Bytes (and so booleans) are numbers; true and false as elements read as 0.
    EXPECT_EQ((std::vector<unsigned char>{0, 0}), ReadAs<std::vector<unsigned char>>("[true,true]", {}, kJSONBooleanMetaFlag));
    EXPECT_EQ((std::vector<unsigned char>{1, 0}), ReadAs<std::vector<unsigned char>>("[1,0]", {}, kJSONBooleanMetaFlag));

    // Structure elements keep the members the array does not give.
    const std::vector<Vector3f> vectors = ReadAs<std::vector<Vector3f>>("[{\"x\":9},{\"y\":8}]", {Vector3f(1, 2, 3)});
    ASSERT_EQ(2u, vectors.size());
    // The first element existed before, so it keeps y and z from (1, 2, 3). The second is new and
    // starts from zeros.
    EXPECT_EQ(Vector3f(9, 2, 3), vectors[0]);
    EXPECT_EQ(Vector3f(0, 8, 0), vectors[1]);
}

TEST(JSONReadTests, TrimmedSizingKeepsNoSpareCapacity)
{
    std::vector<int> shrinking{1, 2, 3, 4};
    // A plain resize to 2 would keep room for 4 elements; here the capacity must equal the size.
    json_detail::ResizeTrimmed(shrinking, 2);
    EXPECT_EQ((std::vector<int>{1, 2}), shrinking);
    EXPECT_EQ(2u, shrinking.capacity());
    std::vector<int> growing;
    growing.reserve(8);
    growing.push_back(5);
    // The reserved room for 8 is given up as well. The 5 stays and the added elements are zero.
    json_detail::ResizeTrimmed(growing, 3);
    EXPECT_EQ((std::vector<int>{5, 0, 0}), growing);
    EXPECT_EQ(3u, growing.capacity());
}

TEST(JSONReadTests, RenamedFieldsAreFoundUnderTheirOldNames)
{
    AllowNameConversions own;
    // The old name that has to win is both registered and written second, so neither of those
    // orders would give the expected 1.
    own.Register("Vector3f", "b_old", "x");
    own.Register("Vector3f", "a_old", "x");
    Vector3f vector(0, 0, 0);
    ReadJSON("{\"v\":{\"b_old\":2,\"a_old\":1}}", [&](JSONRead& reader) {
        reader.SetOwnNameConversions(&own);
        reader.Transfer(vector, "v");
    });
    // The old names are tried in byte order.
    EXPECT_EQ(1.0f, vector.x);
}

// Any integer may stand in the text as a curve's rotation order: only the six orders are kept,
// anything else reads as the default order (and the keys still read).
TEST(JSONReadTests, CurveRotationOrdersOutsideTheOrdersReadAsTheDefault)
{
    // The last case is 2^32 + 6: it lies outside the orders whether it is cut to its low 32 bits
    // or stopped at the limit of an int.
    const struct
    {
        const char* stored;
        math::RotationOrder expected;
    } cases[] = {
        {"0", math::kRotationOrderXYZ},
        {"3", (math::RotationOrder)3},
        {"5", (math::RotationOrder)5},
        {"6", math::kRotationOrderDefault},
        {"-1", math::kRotationOrderDefault},
        {"2147483647", math::kRotationOrderDefault},
        {"-2147483648", math::kRotationOrderDefault},
        {"4294967302", math::kRotationOrderDefault},
    };
    for (const auto& c : cases)
    {
        AnimationCurveValue curve;
        curve.value.SetRotationOrder(math::kRotationOrderXYZ);
        const std::string text = std::string("{\"v\":{\"m_Curve\":[{\"time\":0.5,\"value\":2,\"inSlope\":0,\"outSlope\":0}],"
                                             "\"m_PreInfinity\":2,\"m_PostInfinity\":2,\"m_RotationOrder\":")
                                 + c.stored + "}}";
        ASSERT_TRUE(ReadOne(text, curve)) << c.stored;
        EXPECT_EQ(c.expected, curve.value.GetRotationOrder()) << c.stored;
        ASSERT_EQ(1, curve.value.GetKeyCount()) << c.stored;
        EXPECT_EQ(2.0f, curve.value.GetKey(0).value) << c.stored;
    }
}

TEST(JSONReadTests, GradientsWithTooFewKeysAreRepaired)
{
    GradientValue gradient;
    gradient.value.SetNumColorKeys(1);
    gradient.value.SetNumAlphaKeys(1);
    gradient.value.GetKey(0).Set(10, 20, 30, 40);
    // The empty object gives no keys, so the repair works on the single colour key and single
    // alpha key set above. It adds a second key at time 65535 that repeats the first one's colour
    // and alpha.
    ReadOne("{\"v\":{}}", gradient);
    EXPECT_EQ(2, gradient.value.GetNumColorKeys());
    EXPECT_EQ(2, gradient.value.GetNumAlphaKeys());
    EXPECT_EQ(0, gradient.value.GetColorTime(0));
    EXPECT_EQ(65535, gradient.value.GetColorTime(1));
    EXPECT_EQ(10, gradient.value.GetKey(1).r);
    EXPECT_EQ(40, gradient.value.GetKey(1).a);
    EXPECT_EQ(65535, gradient.value.GetAlphaTime(1));
}
}
