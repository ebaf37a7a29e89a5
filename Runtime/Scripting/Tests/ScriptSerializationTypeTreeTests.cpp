// The type-tree nodes ProxyTransfer records for script fields.

#include "Runtime/Scripting/Tests/ScriptSerializationTestFixture.h"

using namespace script_serialization_test;

namespace
{
// One row gives the node expected for one field of the C# class AllKinds.
struct NodeCase
{
    const char* field;
    const char* type;
    // -1 is a real expected value, recorded for nodes without a fixed size such as strings and
    // collections. Inner has it too, because it holds a string.
    int byteSize;        // -2: not checked
    uint32_t metaFlags;  // bits that must be set (besides 0x800)
    bool aligned;
    int version;
};

// Combines the fixture with a row parameter, so SetUp and TearDown, including the assembly load,
// run again for each row.
class ScriptSerializationTypeTree : public ScriptSerializationTest, public ::testing::WithParamInterface<NodeCase>
{
};

TEST_P(ScriptSerializationTypeTree, FieldNode)
{
    const NodeCase& c = GetParam();
    TypeTree tree;
    FieldTypeTree(Class("AllKinds"), tree);
    const TypeTreeIterator node = Child(tree.Root(), c.field);
    // Fatal, because the checks below go through the node and a null iterator has none to give.
    ASSERT_FALSE(node.IsNull()) << c.field;
    EXPECT_STREQ(node.Type(), c.type);
    if (c.byteSize != -2)
    {
        EXPECT_EQ(node->m_ByteSize, c.byteSize);
    }
    // Masking both sides makes this a test for missing bits only. For "flag" the mask is 0x800 |
    // 0x100 = 0x900, so the node passes with any further bits set.
    EXPECT_EQ(node->m_MetaFlag & (0x800u | c.metaFlags), 0x800u | c.metaFlags);
    // Compared as a yes or no because the mask above can't notice an extra bit: a row with false
    // fails if the node is aligned.
    EXPECT_EQ((node->m_MetaFlag & kAlignBytesFlag) != 0, c.aligned);
    EXPECT_EQ(node->m_Version, c.version);
}

// Sizes follow from the parts: v3 is 3 floats of 4 bytes = 12, bounds is two such vectors = 24,
// matrix is 16 floats = 64. One- and two-byte values align afterwards, while four- and eight-byte
// values don't. color and color32 share the type name ColorRGBA, so only size and version (16
// bytes and 1, 4 bytes and 2) tell them apart. A list of plain classes takes its element's name,
// as "inners" does, where other collections are called "vector".
INSTANTIATE_TEST_SUITE_P(
    AllKinds, ScriptSerializationTypeTree,
    ::testing::Values(NodeCase{"flag", "UInt8", 1, 0x100, true, 1}, NodeCase{"letter", "UInt16", 2, 0x2000000, true, 1},
                      NodeCase{"s8", "SInt8", 1, 0, true, 1}, NodeCase{"s16", "SInt16", 2, 0, true, 1},
                      NodeCase{"u32", "unsigned int", 4, 0, false, 1}, NodeCase{"i64", "SInt64", 8, 0, false, 1},
                      NodeCase{"u64", "UInt64", 8, 0, false, 1}, NodeCase{"f64", "double", 8, 0, false, 1},
                      NodeCase{"text", "string", -1, 0, false, 1}, NodeCase{"v3", "Vector3f", 12, 0x200000, false, 1},
                      NodeCase{"rotation", "Quaternionf", 16, 0x200000, false, 1}, NodeCase{"rect", "Rectf", 16, 0, false, 2},
                      NodeCase{"matrix", "Matrix4x4f", 64, 0, false, 1}, NodeCase{"bounds", "AABB", 24, 0, false, 1},
                      NodeCase{"color", "ColorRGBA", 16, 0, false, 1}, NodeCase{"color32", "ColorRGBA", 4, 0, false, 2},
                      NodeCase{"ints", "vector", -1, 0, false, 1}, NodeCase{"bytes", "vector", -1, 0, true, 1},
                      NodeCase{"bools", "vector", -1, 0x100, true, 1}, NodeCase{"inner", "Inner", -1, 0, false, 1},
                      NodeCase{"innerStruct", "InnerStruct", -1, 0, false, 1}, NodeCase{"inners", "Inner", -1, 0, false, 1},
                      NodeCase{"reference", "PPtr<$GameObject>", 12, 0, false, 1},
                      NodeCase{"references", "vector", -1, 0, false, 1}, NodeCase{"gradient", "GradientNEW", -2, 0, false, 1}));

TEST_F(ScriptSerializationTest, StructuredNodesHaveTheirChildren)
{
    TypeTree tree;
    FieldTypeTree(Class("AllKinds"), tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(ChildNames(Child(root, "v4")), (std::vector<std::string>{"x", "y", "z", "w"}));
    EXPECT_EQ(ChildNames(Child(root, "rect")), (std::vector<std::string>{"x", "y", "width", "height"}));
    EXPECT_EQ(ChildNames(Child(root, "bounds")), (std::vector<std::string>{"m_Center", "m_Extent"}));
    EXPECT_EQ(ChildNames(Child(root, "color")), (std::vector<std::string>{"r", "g", "b", "a"}));
    // Unlike color with its four float children, color32 is stored as one packed integer, so it
    // has a single child.
    const TypeTreeIterator rgba = Child(Child(root, "color32"), "rgba");
    ASSERT_FALSE(rgba.IsNull());
    EXPECT_STREQ(rgba.Type(), "unsigned int");
    EXPECT_NE(rgba->m_MetaFlag & 1u, 0u);
    EXPECT_EQ(ChildNames(Child(root, "reference")), (std::vector<std::string>{"m_FileID", "m_PathID"}));
    EXPECT_EQ(ChildNames(Child(root, "inner")), (std::vector<std::string>{"value", "label", "offset", "target"}));
    // Only the number of children is checked here, 26 in total; a renamed child would not be
    // noticed.
    EXPECT_EQ(ChildNames(Child(root, "gradient")).size(), 8u + 8u + 8u + 2u);

    // A string: (name, "string") -> ("Array", meta 1) -> "size", ("data", "char").
    const TypeTreeIterator textArray = Child(Child(root, "text"), "Array");
    ASSERT_FALSE(textArray.IsNull());
    EXPECT_NE(textArray->m_MetaFlag & 1u, 0u);
    EXPECT_STREQ(Child(textArray, "data").Type(), "char");

    // Collections: ("Array", "Array") -> "size", "data" of the element's type.
    auto elementType = [&](const char* field) {
        const TypeTreeIterator array = Child(Child(root, field), "Array");
        return array.IsNull() ? std::string("<none>") : std::string(Child(array, "data").Type());
    };
    EXPECT_EQ(elementType("ints"), "int");
    EXPECT_EQ(elementType("strings"), "string");
    EXPECT_EQ(elementType("points"), "Vector3f");
    EXPECT_EQ(elementType("references"), "PPtr<$GameObject>");
    EXPECT_EQ(elementType("behaviourList"), "PPtr<$RezuZarozuzer>");
    EXPECT_EQ(elementType("inners"), "Inner");
    EXPECT_EQ(elementType("structList"), "InnerStruct");
    EXPECT_EQ(elementType("gradients"), "GradientNEW");
    const TypeTreeIterator bytesArray = Child(Child(root, "bytes"), "Array");
    EXPECT_NE(bytesArray->m_MetaFlag & kAlignBytesFlag, 0u);   // byte elements: the array aligns too
    // An element of the list has the same four children as the single "inner" field above, so a
    // class is described alike in both places.
    EXPECT_EQ(ChildNames(Child(Child(Child(root, "inners"), "Array"), "data")),
              (std::vector<std::string>{"value", "label", "offset", "target"}));
}

TEST_F(ScriptSerializationTest, ReferenceTypeNameOfAComponentClass)
{
    TypeTree tree;
    FieldTypeTree(Class("TextureHolder"), tree);
    // The class name after the $ is that of the referenced script class, in the same form as the
    // GameObject reference in the table above.
    EXPECT_STREQ(Child(tree.Root(), "someTransform").Type(), "PPtr<$Transform>");
    EXPECT_STREQ(Child(tree.Root(), "someBehaviour").Type(), "PPtr<$RezuZarozuzer>");
}

TEST_F(ScriptSerializationTest, ProxyWithAnInstanceRecordsFieldOffsetsInTheScriptObject)
{
    RezuZarozuzer* behaviour = MakeScript("BoolThenInt");
    TypeTree tree;
    // This goes through the whole component and not FieldTypeTree, so a live instance is present
    // and offsets can be recorded. The script's fields still end up directly under the root.
    GenerateTypeTree(*behaviour, tree, kNoTransferInstructionFlags);
    const TypeTreeIterator after = Child(tree.Root(), "after");
    ASSERT_FALSE(after.IsNull());
    // The top bit marks an offset inside the script object; the lower 31 bits are the offset. A
    // field at 20 is recorded as 0x80000014. The expected offset is asked of the runtime because
    // padding after the bool is its decision.
    EXPECT_EQ(after.ByteOffset(),
              (uint32_t)scripting_field_get_offset(Field(behaviour->GetInstance(), "after")) | 0x80000000u);
}
}
