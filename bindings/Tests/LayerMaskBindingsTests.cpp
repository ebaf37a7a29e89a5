// The script LayerMask through the started runtime over a tag manager read from layer data
// (defaults, two user layers, the rest unnamed), and without one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

namespace
{
std::string Text(const char* op, const std::vector<float>& inputs, const char* text = nullptr)
{
    return value_probe::Text("LayerProbe", op, inputs, text);
}

// A loaded tag manager in its context slot for the fixture's tests, emptied afterwards.
class ScriptLayers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kTagManager));
        m_Tags = CreateObjectFromCode<TagManager>();
        ASSERT_NE(nullptr, m_Tags);
        TagManagerFileData data;
        m_Tags->BeginFileRead(data);
        data.layers[8] = DerudStr("Characters");
        data.layers[31] = DerudStr("Top Layer");
        m_Tags->ReadFileData(data);
        SetManagerPtrInContext(ManagerContext::kTagManager, m_Tags);
        bindings_test::ResetLog();
    }

    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTagManager, nullptr);
        DestroySingleObject(m_Tags);
    }

    TagManager* m_Tags = nullptr;
};

struct NameCase
{
    const char* name;
    const char* layer;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptNameToLayer : public ScriptLayers, public testing::WithParamInterface<NameCase>
{
};

TEST_P(ScriptNameToLayer, FindsTheNamedLayersOnly)
{
    EXPECT_EQ(GetParam().layer, Text("NameToLayer", {}, GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScriptNameToLayer,
    testing::Values(NameCase{"Default", "0"}, NameCase{"TransparentFX", "1"}, NameCase{"Ignore Raycast", "2"}, NameCase{"Water", "4"},
        NameCase{"UI", "5"}, NameCase{"Characters", "8"}, NameCase{"Top Layer", "31"},
        // Names are exact: case and spaces count.
        NameCase{"water", "-1"}, NameCase{"Water ", "-1"}, NameCase{"Nowhere", "-1"},
        // The unnamed layers 9..30 are kept under "" by the tag manager; they have no name.
        NameCase{"", "-1"}, NameCase{"<null>", "-1"}));

TEST_F(ScriptLayers, LayerToNameGivesTheNameOrNothing)
{
    EXPECT_EQ("[Default]", Text("LayerToName", {0}));
    EXPECT_EQ("[Characters]", Text("LayerToName", {8}));
    EXPECT_EQ("[Top Layer]", Text("LayerToName", {31}));
    EXPECT_EQ("[]", Text("LayerToName", {3}));
    EXPECT_EQ("[]", Text("LayerToName", {20}));
    EXPECT_EQ(0, bindings_test::LoggedCount("Layer index out of bounds"));
    // Outside 0..31 (a negative layer included): the empty name, and the tag manager's error.
    EXPECT_EQ("[]", Text("LayerToName", {32}));
    EXPECT_EQ("[]", Text("LayerToName", {-1}));
    EXPECT_EQ(2, bindings_test::LoggedCount("Layer index out of bounds"));
}

TEST_F(ScriptLayers, GetMaskSetsTheBitsOfTheNamedLayersAndSkipsTheRest)
{
    EXPECT_EQ("0", Text("GetMask", {}, ""));
    EXPECT_EQ("1", Text("GetMask", {}, "Default"));
    EXPECT_EQ("17", Text("GetMask", {}, "Default|Water"));
    EXPECT_EQ("272", Text("GetMask", {}, "Water|Nowhere|Characters"));
    // Bit 31 is the sign bit of the int.
    EXPECT_EQ(std::to_string((int)0x80000000u), Text("GetMask", {}, "Top Layer"));
    EXPECT_EQ("16", Text("GetMask", {}, "Water|Water"));
    EXPECT_EQ("0", Text("GetMask", {}, "|Nowhere"));
    EXPECT_EQ("ArgumentNullException", Text("GetMask", {}, "<null>"));
}

TEST(ScriptLayersWithoutTagManager, NoLayerHasAName)
{
    ASSERT_EQ(nullptr, GetManagerPtrFromContext(ManagerContext::kTagManager));
    EXPECT_EQ("-1", Text("NameToLayer", {}, "Default"));
    EXPECT_EQ("[]", Text("LayerToName", {0}));
    EXPECT_EQ("0", Text("GetMask", {}, "Default|UI"));
}

TEST(ScriptLayerMask, ConvertsToAndFromInt)
{
    bindings_test::ExpectFloats({12, 12, -3, -3}, value_probe::Run("LayerProbe", "Implicit", {12, -3}), 0, "implicit");
    ScriptingClass* mask = value_probe::EngineClass("VuzerAroved", "LayerMask");
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(4, scripting_class_array_element_size(mask));
}

TEST(ScriptLayerMaskRegistration, BothMembersHaveBodies)
{
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.LayerMask::LayerToName"));
    EXPECT_TRUE(IsInternalCallRegistered("VuzerAroved.LayerMask::NameToLayer"));
}
}
