// The script RectOffset through the started runtime: the four fields and their sums, growing and
// shrinking rectangles, the records owned by a style, the "GetRef" checks and the layout.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/RectOffsetBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

using bindings_test::ExpectFloats;
using bindings_test::ProbeCase;

namespace
{
class ScriptRectOffset : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ScriptRectOffset, GivesTheDocumentedResult)
{
    const ProbeCase& c = GetParam();
    ExpectFloats(c.expected, value_probe::Run("RectOffsetProbe", c.op, c.inputs), c.tolerance, c.op);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, ScriptRectOffset,
    testing::Values(
        // left, right, top, bottom, horizontal, vertical
        ProbeCase{"Default", {}, {0, 0, 0, 0, 0, 0}, 0},
        ProbeCase{"Construct", {1, 2, 3, 4}, {1, 2, 3, 4, 3, 7}, 0},
        ProbeCase{"Construct", {-5, 2, 10, -10}, {-5, 2, 10, -10, -3, 0}, 0},
        ProbeCase{"Setters", {7, 8, 9, 10}, {7, 8, 9, 10, 15, 19}, 0},
        // Add grows: (x - left, y - top, width + left + right, height + top + bottom).
        ProbeCase{"Add", {1, 2, 3, 4, 10, 20, 100, 50}, {9, 17, 103, 57}, 0},
        ProbeCase{"Remove", {1, 2, 3, 4, 10, 20, 100, 50}, {11, 23, 97, 43}, 0},
        // Negative offsets reverse the direction; a rectangle may shrink past zero size.
        ProbeCase{"Add", {-1, -1, -2, -2, 0, 0, 1, 1}, {1, 2, -1, -3}, 0},
        ProbeCase{"Remove", {5, 5, 0, 0, 0, 0, 4, 4}, {5, 0, -6, 4}, 0},
        // A view over the record of a style writes through to it and does not free it.
        ProbeCase{"StyleOwned", {1, 2, 3, 4}, {1000, 2, 3, 4, 1002, 7}, 0}));

TEST(ScriptRectOffset, SumsWrapLikeScriptIntegers)
{
    // 2^31 - 1 + 1 wraps to the most negative int rather than being undefined; Add converts
    // each offset on its own, so its width does not wrap.
    EXPECT_EQ("-2147483648 -2 2147483648", value_probe::Text("RectOffsetProbe", "Sums", {}, "2147483647 1 -1 -1"));
    EXPECT_EQ("-2 0 4294967296", value_probe::Text("RectOffsetProbe", "Sums", {}, "2147483647 2147483647 0 0"));
}

TEST(ScriptRectOffset, TextAndFailures)
{
    EXPECT_EQ("RectOffset (l:1 r:2 t:3 b:4)", value_probe::Text("RectOffsetProbe", "ToString", {1, 2, 3, 4}));
    std::string expected;
    for (int i = 0; i < 9; ++i)
        expected += "NullReferenceException: GetRef|";
    EXPECT_EQ(expected + "zero", value_probe::Text("RectOffsetProbe", "AfterCleanup", {1, 2, 3, 4}));
    EXPECT_EQ("NullReferenceException: GetRef", value_probe::Text("RectOffsetProbe", "NullSelf"));
    EXPECT_EQ("collected", value_probe::Text("RectOffsetProbe", "Finalised"));
}

TEST(ScriptRectOffset, ThePointerIsTheFirstField)
{
    ScriptingClass* offset = value_probe::EngineClass("VuzerAroved", "RectOffset");
    ASSERT_NE(nullptr, offset);
    ScriptingField* first = value_probe::FirstInstanceField(offset);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("m_Ptr", scripting_field_get_name(first));
    EXPECT_EQ(16u, sizeof(RectOffset));
    for (const char* member : {"Init", "Cleanup", "get_left", "set_left", "get_right", "set_right", "get_top", "set_top", "get_bottom",
             "set_bottom", "get_horizontal", "get_vertical", "INTERNAL_CALL_Add", "INTERNAL_CALL_Remove"})
        EXPECT_TRUE(IsInternalCallRegistered((std::string("VuzerAroved.RectOffset::") + member).c_str())) << member;
}
}
