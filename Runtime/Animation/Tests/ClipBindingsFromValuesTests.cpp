/*
 * Runs AppendBindingsFromValues over small hand-made value lists and compares the bindings it
 * appends, field by field, with a table. A value typed with a transform keyword opens a group of
 * three values for position or scale and four for rotation, and the group yields one binding; a
 * value of another type yields one of its own. A last test pins the keyword hash the input helpers
 * rely on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/ClipBindingsFromValues.h"

namespace
{
struct Value
{
    uint32_t m_ID;
    uint32_t m_TypeID;
};

const uint32_t kFloat = 0x1234u;  // any type id that names no transform value

Value Position(uint32_t path) { return {path, AnimationKeywordID("PositionX")}; }
Value Rotation(uint32_t path) { return {path, AnimationKeywordID("QuaternionX")}; }
Value Scale(uint32_t path) { return {path, AnimationKeywordID("ScaleX")}; }
Value Other(uint32_t id) { return {id, kFloat}; }

struct Expected
{
    uint32_t path;
    uint32_t attribute;
    uint16_t classID;
};

TEST(ClipBindingsFromValuesTest, EachTransformGroupAndEachOtherValueMakesOneBinding)
{
    struct Case
    {
        const char* name;
        std::vector<Value> values;
        std::vector<Expected> bindings;
    };
    // Transform groups expect class 4, the first value's ID as path and attribute 1, 2 or 3 for
    // position, rotation or scale; other values expect class 95, path 0 and their ID as attribute.
    // In the second case the groups take values 0 to 2 and 3 to 6, so value 7 with ID 55 makes the
    // third binding.
    const Case cases[] = {
        {"none", {}, {}},
        {"position, rotation, one other value",
         {Position(7), Other(0), Other(0), Rotation(8), Other(0), Other(0), Other(0), Other(55)},
         {{7, 1, 4}, {8, 2, 4}, {0, 55, 95}}},
        {"scale then two others", {Scale(9), Other(0), Other(0), Other(3), Other(4)}, {{9, 3, 4}, {0, 3, 95}, {0, 4, 95}}},
        // Groups cut short by the end of the stored values: the cursor steps past the count.
        {"position as the last value", {Other(1), Position(7)}, {{0, 1, 95}, {7, 1, 4}}},
        {"position one short", {Position(7), Other(0)}, {{7, 1, 4}}},
        {"rotation two short", {Other(2), Rotation(8), Other(0)}, {{0, 2, 95}, {8, 2, 4}}},
        {"scale as the only value", {Scale(9)}, {{9, 3, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The values end where the stored array ends: nothing lies behind them to read.
        std::vector<Value> stored(c.values);
        stored.shrink_to_fit();
        std::vector<VuzerAroved::Animation::GenericBinding> bindings(1);  // appended behind what is there
        // The result counts the appended bindings only, so it is one less than bindings.size().
        EXPECT_EQ(c.bindings.size(), AppendBindingsFromValues(stored.data(), stored.size(), bindings));
        ASSERT_EQ(c.bindings.size() + 1, bindings.size());
        for (size_t i = 0; i < c.bindings.size(); ++i)
        {
            const VuzerAroved::Animation::GenericBinding& b = bindings[i + 1];
            EXPECT_EQ(c.bindings[i].path, b.path) << i;
            EXPECT_EQ(c.bindings[i].attribute, b.attribute) << i;
            EXPECT_EQ(c.bindings[i].classID, b.classID) << i;
            EXPECT_EQ(0, b.customType) << i;
            EXPECT_EQ(0, b.isPPtrCurve) << i;
            EXPECT_EQ(0, b.script.GetInstanceID()) << i;
        }
    }
}

TEST(ClipBindingsFromValuesTest, KeywordIDsAreTheStandardCRC32OfTheText)
{
    EXPECT_EQ(0xCBF43926u, AnimationKeywordID("123456789"));  // the CRC-32 check value
}
}  // namespace
