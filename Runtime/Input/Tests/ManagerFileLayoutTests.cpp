/*
 * Pins down how TimeManager and InputManager are laid out when stored, and reads stored records
 * back through the type-tree reader. A tree generated from a live object gives the field names,
 * types, flags and versions; WriteObject gives the matching bytes, and ReadObjectTolerantly feeds
 * both into a fresh object. To imitate an older or partial file, a test alters the tree or builds
 * the bytes by hand. Tree and bytes must still describe the same fields in the same order, or the
 * reader would take one field's bytes for another's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Input/Tests/InputTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace inputtest;

// The managers' records as type trees describe them, and stored data read through the tolerant
// reader (the path for files whose layout differs from the current one).
namespace
{
// Holds bare pointers and copies no text, so the tree or literals the strings come from must
// outlive it.
struct FieldShape
{
    const char* name;
    const char* type;
};

// Collects direct children only, in tree order; a node without children gives an empty vector.
std::vector<FieldShape> ChildrenOf(const TypeTreeIterator& node)
{
    std::vector<FieldShape> children;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        children.push_back({child.Name(), child.Type()});
    return children;
}

// Compares by text and returns the first match, or a default-constructed iterator when there is
// none, so test IsNull before going deeper.
TypeTreeIterator FindChild(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (std::string(child.Name()) == name)
            return child;
    }
    return TypeTreeIterator();
}

void ExpectShapes(const std::vector<FieldShape>& expected, const std::vector<FieldShape>& actual)
{
    // Stops here on a size mismatch, because the loop indexes both vectors by the expected size.
    // The ASSERT leaves just this function; the calling test carries on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_STREQ(expected[i].name, actual[i].name) << i;
        EXPECT_STREQ(expected[i].type, actual[i].type) << i;
    }
}

dynamic_array<uint8_t> WriteObject(Object& object)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter sink(data);
    StreamedBinaryWrite<false> writer;
    writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    // The write has to be completed before the bytes are used. This is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    return data;
}

void ReadObjectTolerantly(Object& object, const TypeTree& stored, dynamic_array<uint8_t>& data)
{
    // The tree describes the bytes, not the object, whose current fields may differ. The whole
    // buffer is one record, starting at offset 0.
    MemoryCacheReader source(data);
    ResourceImageGroup noImages{};
    ReadObjectWithTypeTree(object, stored, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault, noImages);
}

class ManagerFileLayoutTest : public ObjectModelTest
{
};
}

TEST_F(ManagerFileLayoutTest, TimeManagerRecord)
{
    TimeManager& time = MakeTimeManager();
    TypeTree tree;
    GenerateTypeTree(time, tree, kNoTransferInstructionFlags);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("TimeManager", root.Type());
    ExpectShapes({{"Fixed Timestep", "float"}, {"Maximum Allowed Timestep", "float"}, {"m_TimeScale", "float"}},
                 ChildrenOf(root));
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
    {
        // Masks out the one bit of interest, so other flags may change without failing the test.
        EXPECT_EQ(0x800u, child->m_MetaFlag & 0x800u) << child.Name();
        EXPECT_EQ(4, child->m_ByteSize) << child.Name();
    }
}

TEST_F(ManagerFileLayoutTest, InputManagerRecord)
{
    InputManager& input = MakeInputManager();
    TypeTree tree;
    GenerateTypeTree(input, tree, kNoTransferInstructionFlags);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("InputManager", root.Type());
    // The manager and its axis elements carry separate versions, 2 here and 3 on the element
    // below.
    EXPECT_EQ(2, root->m_Version);
    ExpectShapes({{"m_Axes", "vector"}}, ChildrenOf(root));
    const TypeTreeIterator axes = FindChild(root, "m_Axes");
    EXPECT_EQ(0x800u, axes->m_MetaFlag & 0x800u);
    // A vector is nested in the tree: the field holds "Array", whose "data" child describes one
    // element. Both steps are asserted because the element is dereferenced afterwards.
    const TypeTreeIterator array = FindChild(axes, "Array");
    ASSERT_FALSE(array.IsNull());
    const TypeTreeIterator element = FindChild(array, "data");
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ("InputAxis", element.Type());
    EXPECT_EQ(3, element->m_Version);
    ExpectShapes({{"m_Name", "string"},
                  {"descriptiveName", "string"},
                  {"descriptiveNegativeName", "string"},
                  {"negativeButton", "string"},
                  {"positiveButton", "string"},
                  {"altNegativeButton", "string"},
                  {"altPositiveButton", "string"},
                  {"gravity", "float"},
                  {"dead", "float"},
                  {"sensitivity", "float"},
                  {"snap", "bool"},
                  {"invert", "bool"},
                  {"type", "int"},
                  {"axis", "int"},
                  {"joyNum", "int"}},
                 ChildrenOf(element));
    // The stream pads to 4 bytes after "invert".
    EXPECT_NE(0u, FindChild(element, "invert")->m_MetaFlag & kAlignBytesFlag);
}

TEST_F(ManagerFileLayoutTest, TolerantReadOfCurrentDataKeepsEverything)
{
    InputManager& source = MakeInputManager();
    // A value set by hand before writing, so finding it in the loaded object proves that it came
    // from the data and not from the defaults.
    source.GetAxes()[2].SetSensitivity(42.0f);
    TypeTree tree;
    GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
    dynamic_array<uint8_t> data = WriteObject(source);

    InputManager* loaded = CreateObjectFromCode<InputManager>();
    ReadObjectTolerantly(*loaded, tree, data);
    ASSERT_EQ(18u, loaded->GetAxes().size());
    EXPECT_EQ(42.0f, loaded->GetAxes()[2].GetSensitivity());
    // The record stores buttons as strings, so this also covers the way back from name to code:
    // 323 is "mouse 0".
    EXPECT_EQ(323, loaded->GetAxes()[2].GetAltPositiveButton());
    DestroySingleObject(loaded);
}

TEST_F(ManagerFileLayoutTest, VersionOneFileGetsTheInterfaceAxes)
{
    InputManager& source = MakeInputManager();
    // A version-1 file: the same axes without the three interface axes, and version 1 stored.
    source.GetAxes().resize(15);
    TypeTree tree;
    GenerateTypeTree(source, tree, kNoTransferInstructionFlags);
    // Only the root node in the tree is changed; the bytes come from the ordinary writer and the
    // elements keep their own version. It must happen after the tree is generated.
    tree.GetNode(0).m_Version = 1;
    dynamic_array<uint8_t> data = WriteObject(source);

    InputManager* loaded = CreateObjectFromCode<InputManager>();
    ReadObjectTolerantly(*loaded, tree, data);
    const InputManager::Axes& axes = loaded->GetAxes();
    // 15 stored axes plus 3 added ones make 18. Indices 0 to 14 come from the file, and 15 to 17
    // are appended behind them.
    ASSERT_EQ(18u, axes.size());
    EXPECT_EQ("Jump", axes[14].GetName());
    EXPECT_EQ("Submit", axes[15].GetName());
    EXPECT_EQ("Submit", axes[16].GetName());
    EXPECT_EQ("Cancel", axes[17].GetName());
    // 27 is the code named "escape".
    EXPECT_EQ(27, axes[17].GetPositiveButton());
    DestroySingleObject(loaded);
}

TEST_F(ManagerFileLayoutTest, TimeManagerFieldsMissingFromTheFileKeepTheirDefaults)
{
    // A record that stores only the time scale: the tolerant reader leaves the other two fields
    // at the values Reset gave.
    TimeManager& source = MakeTimeManager();
    source.SetTimeScale(0.25f);
    TypeTree full;
    GenerateTypeTree(source, full, kNoTransferInstructionFlags);
    TypeTree stored;
    // Copies the root and the one wanted leaf out of the full tree, and hands them over with the
    // string buffer they were generated with.
    const TypeTreeNode& rootNode = full.GetNode(0);
    TypeTreeIterator scale = FindChild(full.Root(), "m_TimeScale");
    const TypeTreeNode nodes[] = {rootNode, *scale.GetNode()};
    const dynamic_array<char>& strings = full.GetStringBuffer();
    stored.Assign(nodes, 2, strings.data(), strings.size());
    dynamic_array<uint8_t> data(kMemTempAlloc);
    const float value = 0.25f;
    // The record is the four raw bytes of one float, matching the single field in the cut-down
    // tree. The source manager supplies the layout, not the data.
    data.assign((const uint8_t*)&value, (const uint8_t*)&value + sizeof(value));

    TimeManager* loaded = CreateObjectFromCode<TimeManager>();
    // Moves the step away from its default first, so the 0.02 checked below must be the work of
    // Reset and must survive the read.
    loaded->SetFixedDeltaTime(0.05f);
    loaded->Reset();
    ReadObjectTolerantly(*loaded, stored, data);
    EXPECT_EQ(0.25f, loaded->GetTimeScale());
    EXPECT_FLOAT_EQ(0.02f, loaded->GetFixedDeltaTime());
    EXPECT_EQ(1.0f / 3.0f, loaded->GetMaximumDeltaTime());
    DestroySingleObject(loaded);
}
