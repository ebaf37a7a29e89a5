/*
 * Pins down type trees, the lists of nodes that describe how an object is laid out in a stream.
 * Small structs with a templated Transfer are run through BuildTree, and the recorded tree is
 * compared as a text dump, walked with iterators or checked for compatibility with a changed copy.
 * The other half feeds bytes, written by hand or by BlobWriteTypeTree, to the blob and recursive
 * parsers through ParseBlob and ParseRecursive. Those tests cover both byte orders and check that
 * damaged input is refused. Node numbers in the tests are positions in depth-first order, so a
 * field added to a struct shifts the numbers after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIO.h"

using namespace sftest;

namespace
{
// Set in a string offset, this bit selects the block of common names; clear, the offset counts
// into the tree's own string buffer.
constexpr uint32_t kCommon = TypeTreeNode::kCommonStringBit;

struct IntAndFloat
{
    // Supplies the type name when the struct is a field of another one, as in the "m_Inner
    // IntAndFloat" line of Nested's dump. The structs without it are used as roots only, where
    // BuildTree is given the name.
    static const char* GetTypeString() { return "IntAndFloat"; }
    int a = 0;
    float b = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

struct IntFloatString
{
    int a = 0;
    float b = 0;
    DerudStr text;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(text, "m_Text");
    }
};

struct WithReference
{
    PPtr<Object> target;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(target, "m_Target");
    }
};

struct AlignedBytes
{
    std::vector<uint8_t> bytes;
    int after = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        // The flag is passed for the whole field, so it must end up on the m_Bytes node and not on
        // the nodes below it.
        transfer.Transfer(bytes, "m_Bytes", kAlignBytesFlag);
        transfer.Transfer(after, "m_After");
    }
};

// Combines the cases where the tree gets deep: a struct in a struct, a map with string values, a
// version and an explicit Align. Its tree has 14 nodes, with m_Inner at 1, m_Table at 4 and m_Flag
// at 13; several tests rely on these positions.
struct Nested
{
    IntAndFloat inner;
    std::map<int, DerudStr> table;
    uint8_t flag = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        // Applies to the node of Nested itself, so the root reads version 3 while m_Inner keeps 1.
        transfer.SetVersion(3);
        transfer.Transfer(inner, "m_Inner");
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(flag, "m_Flag");
        // Recorded as kAlignBytesFlag on the field visited last, which is why m_Flag shows 0x4000
        // although it was transferred without flags.
        transfer.Align();
    }
};

// The debug field sits between two ordinary ones so that a gap in the numbering would show on the
// field after it.
struct DebugFields
{
    int visible = 0;
    int debug = 0;
    int last = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(visible, "visible");
        transfer.Transfer(debug, "debug", kDebugPropertyMask);
        transfer.Transfer(last, "last");
    }
};

struct Typeless
{
    unsigned size = 0;
    StreamingInfo info;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.TransferTypeless(&size, "m_Data");
        transfer.TransferTypelessData(size, nullptr);
        transfer.TransferResourceImage(kResourceImageGraphics, "m_Stream", info, nullptr, 0);
    }
};

// Builds one node of the blob form. The type and name are string offsets, with kCommon added for
// common names; version 1 and index -1 are fixed because the corruption cases don't vary them.
TypeTreeNode Node(uint8_t level, uint32_t type, uint32_t name, int32_t size, uint8_t isArray = 0, uint32_t flags = 0)
{
    TypeTreeNode node{};
    node.m_Version = 1;
    node.m_Level = level;
    node.m_IsArray = isArray;
    node.m_TypeStrOffset = type;
    node.m_NameStrOffset = name;
    node.m_ByteSize = size;
    node.m_Index = -1;
    node.m_MetaFlag = flags;
    return node;
}

bool ParseBlob(const std::vector<uint8_t>& bytes, TypeTree& tree, bool swap = false)
{
    // The reader gets exactly the range of the vector, so a count or size that reaches further
    // must make the parse fail. Pass swap as true when the bytes are in the other byte order.
    SerializedFileMetadataReader reader(bytes.data(), bytes.data() + bytes.size(), swap);
    return BlobReadTypeTree(tree, reader);
}
}

// --- strings -----------------------------------------------------------------------------------

TEST(TypeTreeStrings, CommonNamesAreStoredAsTheirFormatOffsets)
{
    // These offsets are part of the file format: a stored tree names them by number.
    const std::pair<const char*, uint32_t> expected[] = {
        {"AABB", 0}, {"Array", 49}, {"Base", 55}, {"int", 222}, {"m_Name", 427}, {"PPtr<GameObject>", 564},
        {"string", 840}, {"UInt8", 928}, {"vector", 981}, {"m_ScriptingClassIdentifier", 1015},
    };
    TypeTree tree;
    for (const auto& entry : expected)
    {
        EXPECT_EQ(tree.CreateString(entry.first), entry.second | kCommon) << entry.first;
        EXPECT_STREQ(tree.GetString(entry.second | kCommon), entry.first);
    }
    // Every name above was found in the common block, so nothing was added to the tree's own
    // buffer.
    EXPECT_TRUE(tree.GetStringBuffer().empty());
}

TEST(TypeTreeStrings, OwnNamesAreStoredOnce)
{
    TypeTree tree;
    const uint32_t first = tree.CreateString("m_MyField");
    const uint32_t other = tree.CreateString("m_Other");
    EXPECT_EQ(tree.CreateString("m_MyField"), first);
    EXPECT_EQ(first & kCommon, 0u);
    // Each name is stored once with its NUL: 9 + 1 for "m_MyField" and 7 + 1 for "m_Other" make 18
    // bytes, although CreateString ran three times.
    EXPECT_EQ(tree.GetStringBuffer().size(), std::string("m_MyField").size() + 1 + std::string("m_Other").size() + 1);
    EXPECT_STREQ(tree.GetString(other), "m_Other");
    // An offset that names nothing reads as empty, never outside the buffer.
    EXPECT_STREQ(tree.GetString(5000), "");
    EXPECT_STREQ(tree.GetString(5000 | kCommon), "");
}

// --- shapes recorded by ProxyTransfer -------------------------------------------------------------

TEST(ProxyTransferShape, FixedFieldsSumAndAStringMakesTheRootVariable)
{
    IntAndFloat fixed;
    TypeTree tree;
    BuildTree(fixed, tree, "IntAndFloat");
    EXPECT_EQ(tree.Root()->m_ByteSize, 8);
    EXPECT_EQ(Dump(tree), "Base IntAndFloat 8 0x0\n"
                          "  a int 4 0x0\n"
                          "  b float 4 0x0\n");

    IntFloatString variable;
    // The tree still holds the previous shape here, so BuildTree has to replace the contents, not
    // append to them.
    BuildTree(variable, tree, "IntFloatString");
    // One string makes the root's size -1, since a variable size spreads to every ancestor. The
    // string's Array carries 0x4001, which is kAlignBytesFlag plus kHideInEditorMask. Its children
    // inherit only the 0x1, and its ancestors get kAnyChildUsesAlignBytesFlag, 0x8000.
    EXPECT_EQ(Dump(tree), "Base IntFloatString -1 0x8000\n"
                          "  a int 4 0x0\n"
                          "  b float 4 0x0\n"
                          "  m_Text string -1 0x8000\n"
                          "    Array Array -1 0x4001 []\n"
                          "      size int 4 0x1\n"
                          "      data char 1 0x1\n");
}

TEST(ProxyTransferShape, AReferenceIsFileIDAndPathID)
{
    WithReference value;
    TypeTree tree;
    BuildTree(value, tree, "WithReference");
    // The size is the sum of the streamed parts, 4 + 8 = 12, with no padding between the two.
    EXPECT_EQ(Dump(tree), "Base WithReference 12 0x0\n"
                          "  m_Target PPtr<Object> 12 0x0\n"
                          "    m_FileID int 4 0x1\n"
                          "    m_PathID SInt64 8 0x1\n");
}

TEST(ProxyTransferShape, AlignmentBelongsToTheFieldNotItsParts)
{
    // The streamed layout pads once after the byte array; were the flag inherited, the tree would
    // claim padding after every byte and the tolerant reader would walk the wrong positions.
    AlignedBytes value;
    TypeTree tree;
    BuildTree(value, tree, "AlignedBytes");
    // Unlike a string, whose Array node holds the align flag, the vector has it on the field's own
    // node and its Array shows 0x0. The root gets 0x8000 because a descendant is aligned.
    EXPECT_EQ(Dump(tree), "Base AlignedBytes -1 0x8000\n"
                          "  m_Bytes vector -1 0x4000\n"
                          "    Array Array -1 0x0 []\n"
                          "      size int 4 0x0\n"
                          "      data UInt8 1 0x0\n"
                          "  m_After int 4 0x0\n");
}

TEST(ProxyTransferShape, NestedStructsMapsVersionsAndAlign)
{
    Nested value;
    TypeTree tree;
    BuildTree(value, tree, "Nested");
    // The 0x4000 bit deep inside the map's string value raises 0x8000 on each node above it, up to
    // the root. m_Inner has no aligned descendant and a fixed size, so it stays at 8 bytes and
    // 0x0.
    EXPECT_EQ(Dump(tree), "Base Nested -1 0x8000\n"
                          "  m_Inner IntAndFloat 8 0x0\n"
                          "    a int 4 0x0\n"
                          "    b float 4 0x0\n"
                          "  m_Table map -1 0x8000\n"
                          "    Array Array -1 0x8000 []\n"
                          "      size int 4 0x0\n"
                          "      data pair -1 0x8000\n"
                          "        first int 4 0x0\n"
                          "        second string -1 0x8000\n"
                          "          Array Array -1 0x4001 []\n"
                          "            size int 4 0x1\n"
                          "            data char 1 0x1\n"
                          "  m_Flag UInt8 1 0x4000\n");
    EXPECT_EQ(tree.Root()->m_Version, 3);
    EXPECT_EQ(tree.GetNode(1).m_Version, 1);
}

TEST(ProxyTransferShape, TypelessDataAndResourceImages)
{
    Typeless value;
    TypeTree tree;
    BuildTree(value, tree, "Typeless");
    // The typeless block is itself the array node, with size and data directly below it and no
    // "Array" level between. m_Stream shows 0xc000 because it is aligned itself (0x4000) and also
    // contains the aligned Array of its path string (0x8000).
    EXPECT_EQ(Dump(tree), "Base Typeless -1 0x8000\n"
                          "  m_Data TypelessData -1 0x4000 []\n"
                          "    size int 4 0x0\n"
                          "    data UInt8 1 0x0\n"
                          "  m_Stream StreamingInfo -1 0xc000\n"
                          "    offset unsigned int 4 0x0\n"
                          "    size unsigned int 4 0x0\n"
                          "    path string -1 0x8000\n"
                          "      Array Array -1 0x4001 []\n"
                          "        size int 4 0x1\n"
                          "        data char 1 0x1\n");
}

TEST(ProxyTransferShape, NumberingSkipsDebugFieldsOnlyWhenAsked)
{
    DebugFields value;
    TypeTree tree;
    BuildTree(value, tree, "DebugFields");
    // Without the flag, the index equals the node's position, debug field included.
    EXPECT_EQ(tree.GetNode(2).m_Index, 2);
    EXPECT_EQ(tree.GetNode(3).m_Index, 3);

    BuildTree(value, tree, "DebugFields", kIgnoreDebugPropertiesForIndex);
    EXPECT_EQ(tree.GetNode(0).m_Index, 0);
    EXPECT_EQ(tree.GetNode(1).m_Index, 1);
    // The debug node keeps its place in the tree but gets no number, and the next field takes the
    // 2 it would have had. Position and m_Index therefore differ from here on.
    EXPECT_EQ(tree.GetNode(2).m_Index, -1);
    EXPECT_EQ(tree.GetNode(3).m_Index, 2);
}

TEST(ProxyTransferShape, ByteOffsetsOfFieldsInsideTheObject)
{
    Nested value;
    TypeTree tree;
    BuildTree(value, tree, "Nested");
    // Measures a field's distance from the start of the whole object, not of the struct that
    // directly holds it, so value.inner.b is compared as an offset within Nested.
    auto offset = [&](const void* field) {
        return (uint32_t)(reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&value));
    };
    EXPECT_EQ(TypeTreeIterator(&tree, 0).ByteOffset(), 0u);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).ByteOffset(), offset(&value.inner));
    EXPECT_EQ(TypeTreeIterator(&tree, 3).ByteOffset(), offset(&value.inner.b));
    EXPECT_EQ(TypeTreeIterator(&tree, 4).ByteOffset(), offset(&value.table));
    // The element that describes a container's elements is not part of the object.
    EXPECT_EQ(TypeTreeIterator(&tree, 7).ByteOffset(), TypeTree::kUnknownByteOffset);
    EXPECT_EQ(TypeTreeIterator(&tree, 13).ByteOffset(), offset(&value.flag));
}

// --- iterator ----------------------------------------------------------------------------------

TEST(TypeTreeIteratorTest, SiblingsStopAtTheEndOfTheirParent)
{
    Nested value;
    TypeTree tree;
    BuildTree(value, tree, "Nested");
    // Children yields the first child; its siblings are then reached with Next.
    const TypeTreeIterator inner = tree.Root().Children();
    ASSERT_STREQ(inner.Name(), "m_Inner");
    const TypeTreeIterator b = inner.Children().Next();
    ASSERT_STREQ(b.Name(), "b");
    // The last child of m_Inner: no next, although m_Table (a sibling of the parent) follows.
    EXPECT_TRUE(b.Next().IsNull());
    EXPECT_EQ(b.Father(), inner);
    // Last moves to the final sibling at the same level, so it gives b inside m_Inner but m_Flag
    // when called on m_Inner itself.
    EXPECT_EQ(inner.Children().Last(), b);
    EXPECT_STREQ(inner.Last().Name(), "m_Flag");
    EXPECT_TRUE(tree.Root().Father().IsNull());
    EXPECT_TRUE(tree.Root().Next().IsNull());
    EXPECT_TRUE(b.Children().IsNull());
    // A null iterator may be asked for its children and gives null again, so a chain of calls
    // needs no check at each step.
    EXPECT_TRUE(TypeTreeIterator().Children().IsNull());
}

TEST(TypeTreeIteratorTest, FindsDottedPathsAmongChildren)
{
    Nested value;
    TypeTree tree;
    BuildTree(value, tree, "Nested");
    EXPECT_STREQ(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Inner.b").Type(), "float");
    EXPECT_STREQ(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Flag").Type(), "UInt8");
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Inner.c").IsNull());
    // The search starts among the root's direct children and doesn't descend by itself: b exists,
    // but only as "m_Inner.b".
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "b").IsNull());
    // The trailing dot leaves an empty last part, which must match no child instead of returning
    // m_Inner.
    EXPECT_TRUE(FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Inner.").IsNull());
}

// --- compatibility -----------------------------------------------------------------------------

TEST(TypeTreeCompatibility, OnlyLayoutRelevantDifferencesCount)
{
    IntFloatString value;
    TypeTree reference;
    BuildTree(value, reference, "IntFloatString");

    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything; each gets
        // the tree to change as its argument.
        void (*change)(TypeTree&);
        bool compatible;
    };
    // The positions refer to IntFloatString's tree: 0 is the root, 1 is a, 2 is b, 3 is m_Text and
    // 4 is the string's Array, the node that carries the align flag. The hide flag, the index and
    // the array mark don't alter the bytes in the stream, so these changes must stay compatible.
    const Case cases[] = {
        {"the same tree", [](TypeTree&) {}, true},
        {"another index", [](TypeTree& t) { t.GetNode(2).m_Index = 77; }, true},
        {"meta flag 0x1", [](TypeTree& t) { t.GetNode(1).m_MetaFlag |= kHideInEditorMask; }, true},
        {"the array flag", [](TypeTree& t) { t.GetNode(4).m_IsArray = 0; }, true},
        {"the align flag", [](TypeTree& t) { t.GetNode(4).m_MetaFlag &= ~(uint32_t)kAlignBytesFlag; }, false},
        {"a byte size", [](TypeTree& t) { t.GetNode(2).m_ByteSize = 8; }, false},
        {"a version", [](TypeTree& t) { t.GetNode(0).m_Version = 2; }, false},
        {"a name", [](TypeTree& t) { t.GetNode(1).m_NameStrOffset = t.CreateString("other"); }, false},
        {"a type", [](TypeTree& t) { t.GetNode(1).m_TypeStrOffset = t.CreateString("unsigned int"); }, false},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps one change from leaking into the next.
        TypeTree changed = reference;
        c.change(changed);
        EXPECT_EQ(IsStreamedBinaryCompatible(reference.Root(), changed.Root()), c.compatible) << c.what;
        // The result must not depend on which tree is passed first.
        EXPECT_EQ(IsStreamedBinaryCompatible(changed.Root(), reference.Root()), c.compatible) << c.what;
    }

    // One more field on one side.
    IntAndFloat shorter;
    TypeTree other;
    BuildTree(shorter, other, "IntFloatString");
    // The shorter tree was given the same type name, and this gives it the same root size too.
    // Otherwise 8 against -1 would already tell the roots apart, and the missing m_Text would go
    // untested.
    other.GetNode(0).m_ByteSize = -1;
    EXPECT_FALSE(IsStreamedBinaryCompatible(reference.Root(), other.Root()));
}

// --- blob form ---------------------------------------------------------------------------------

TEST(TypeTreeBlob, RoundTripsInBothByteOrders)
{
    Nested value;
    TypeTree tree;
    BuildTree(value, tree, "Nested");
    // No node refers to this string, so it survives the round trip only if the buffer is written
    // whole and not rebuilt from the names in use.
    tree.CreateString("unused own string");
    for (bool swap : {false, true})
    {
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        BlobWriteTypeTree(tree, blob, swap);
        // Two 4-byte counts, then 24 bytes per node, then the strings. Nested's 14 nodes give 8 +
        // 336 = 344 bytes before the string buffer.
        EXPECT_EQ(blob.size(), 8 + 24 * tree.GetNodeCount() + tree.GetStringBuffer().size());
        TypeTree read;
        ASSERT_TRUE(ParseBlob(std::vector<uint8_t>(blob.begin(), blob.end()), read, swap));
        EXPECT_TRUE(read.Equals(tree)) << Dump(read);
    }
}

TEST(TypeTreeBlob, HandMadeBigEndianBlob)
{
    // Root "Base" of type "MyClass" (own string at 0) with one int child "m_Value" (own at 8).
    Builder b(true);
    // Node count first, then string buffer size: "MyClass" and "m_Value" take 8 bytes each with
    // their NULs, hence 16 and the second name's offset of 8.
    b.I32(2).I32(16);
    // The stored field order is version (2 bytes), level and array mark (1 each), then type, name,
    // byte size, index and meta flags (4 each), 24 bytes in all. 55 and 222 are the common offsets
    // of "Base" and "int".
    b.I16(5).U8(0).U8(0).U32(0).U32(55 | kCommon).I32(4).I32(0).U32(0);
    b.I16(1).U8(1).U8(0).U32(222 | kCommon).U32(8).I32(4).I32(1).U32(0x4000);
    b.Str("MyClass").Str("m_Value");
    TypeTree tree;
    ASSERT_TRUE(ParseBlob(b.Bytes(), tree, true));
    EXPECT_EQ(Dump(tree), "Base MyClass 4 0x0\n"
                          "  m_Value int 4 0x4000\n");
    EXPECT_EQ(tree.Root()->m_Version, 5);
    EXPECT_EQ(tree.GetNode(1).m_Index, 1);
}

TEST(TypeTreeBlob, CorruptBlobsAreRefused)
{
    // A valid two-node tree, then one change per case.
    const std::string strings = std::string("Root") + '\0';
    // Offset 0 names "Root" in the own buffer, used as the root's type and as the child's name.
    // The buffer is 5 bytes long, so 5 is the first own offset that must be refused.
    const std::vector<TypeTreeNode> good = {Node(0, 0, 55 | kCommon, 4), Node(1, 222 | kCommon, 0, 4)};
    struct Case
    {
        const char* what;
        std::vector<TypeTreeNode> nodes;
        std::string strings;
        int32_t countOverride;   // 0: the real count
        int32_t stringSizeOverride;
    };
    // Returns a copy of the good nodes with one of them changed, so each case has a single reason
    // to fail.
    auto with = [&](size_t index, auto change) {
        std::vector<TypeTreeNode> nodes = good;
        change(nodes[index]);
        return nodes;
    };
    // The wrapping count is chosen so that 24 x 0x0AAAAAAB is 2^32 + 8: in 32 bits that looks like
    // only 8 bytes, which the blob does contain, so the size check needs wider arithmetic. The
    // array cases rest on the rule that an array node needs two children, its size and its
    // element.
    const Case cases[] = {
        {"no nodes", {}, strings, 0, 0},
        {"negative count", good, strings, -1, 0},
        {"count whose 24 x count wraps 32 bits", good, strings, 0x0AAAAAAB, 0},
        {"largest count", good, strings, 0x7FFFFFFF, 0},
        {"string size past the end", good, strings, 0, 1000},
        {"negative string size", good, strings, 0, -3},
        {"own string offset outside the buffer", with(1, [](TypeTreeNode& n) { n.m_NameStrOffset = 5; }), strings, 0, 0},
        {"common offset outside the block", with(1, [](TypeTreeNode& n) { n.m_TypeStrOffset = 1043 | kCommon; }), strings, 0, 0},
        {"root not at depth 0", with(0, [](TypeTreeNode& n) { n.m_Level = 1; }), strings, 0, 0},
        {"depth jumps by two", with(1, [](TypeTreeNode& n) { n.m_Level = 2; }), strings, 0, 0},
        {"a second root", with(1, [](TypeTreeNode& n) { n.m_Level = 0; }), strings, 0, 0},
        {"array without children", with(1, [](TypeTreeNode& n) { n.m_IsArray = 1; }), strings, 0, 0},
        {"array with only its size", with(0, [](TypeTreeNode& n) { n.m_IsArray = 1; }), strings, 0, 0},
        {"byte size below -1", with(1, [](TypeTreeNode& n) { n.m_ByteSize = -7; }), strings, 0, 0},
        {"string buffer without its last NUL", good, "Root", 0, 0},
    };
    for (const Case& c : cases)
    {
        Builder b;
        // An override replaces only the number in the header; the nodes and strings that follow
        // keep their real length.
        b.I32(c.countOverride != 0 ? c.countOverride : (int32_t)c.nodes.size());
        b.I32(c.stringSizeOverride != 0 ? c.stringSizeOverride : (int32_t)c.strings.size());
        for (const TypeTreeNode& node : c.nodes)
        {
            // Nodes are copied out as they lie in memory, which works because the struct has the
            // layout of the stored 24-byte node and the blob is then read without swapping.
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&node);
            b.Raw(std::vector<uint8_t>(bytes, bytes + sizeof(node)));
        }
        b.Raw(std::vector<uint8_t>(c.strings.begin(), c.strings.end()));
        TypeTree tree;
        EXPECT_FALSE(ParseBlob(b.Bytes(), tree)) << c.what;
        // A refused blob leaves a tree with just one node, never a partly filled one.
        EXPECT_EQ(tree.GetNodeCount(), 1u) << c.what;
    }

    // And every truncation of the good blob.
    Builder whole;
    whole.I32(2).I32((int32_t)strings.size());
    for (const TypeTreeNode& node : good)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&node);
        whole.Raw(std::vector<uint8_t>(bytes, bytes + sizeof(node)));
    }
    whole.Raw(std::vector<uint8_t>(strings.begin(), strings.end()));
    TypeTree tree;
    // The uncut blob must parse first, otherwise the failures below would prove nothing about
    // truncation. It has 8 + 48 + 5 = 61 bytes, so the loop tries lengths 0 to 60.
    ASSERT_TRUE(ParseBlob(whole.Bytes(), tree));
    for (size_t size = 0; size < whole.Size(); ++size)
    {
        const std::vector<uint8_t> cut(whole.Bytes().begin(), whole.Bytes().begin() + (long)size);
        EXPECT_FALSE(ParseBlob(cut, tree)) << size;
    }
}

// --- recursive form ----------------------------------------------------------------------------

namespace
{
// One node of the recursive form followed by its children (given as already encoded bytes).
void RecursiveNode(Builder& b, int version, const char* type, const char* name, int32_t size, int32_t isArray,
                   int32_t nodeVersion, uint32_t flags, int32_t index, int childCount)
{
    // Type, name and size open the node in every version, and the child count closes it. The
    // caller must append exactly that many child nodes afterwards, each with its own descendants,
    // because the parser reads them depth first.
    b.Str(type).Str(name).I32(size);
    if (version == 3)
    {
        b.I32(isArray).I32(nodeVersion);
    }
    else
    {
        // Version 2 has one more integer at this point. The parser has to step over it, since the
        // tests expect the same tree from version 2 as from 9 and 11.
        if (version == 2)
            b.I32(12345);
        b.I32(index).I32(isArray).I32(nodeVersion).U32(flags);
    }
    b.I32(childCount);
}

bool ParseRecursive(const std::vector<uint8_t>& bytes, TypeTree& tree, int version, bool swap = false)
{
    SerializedFileMetadataReader reader(bytes.data(), bytes.data() + bytes.size(), swap);
    return ReadRecursiveTypeTree(tree, reader, version);
}

// A chain of `depth` + 1 nodes, each the only child of the previous one.
std::vector<uint8_t> Chain(int depth)
{
    Builder b;
    // Every level but the last announces one child, so Chain(49) gives 50 nodes with the deepest
    // at level 49.
    for (int level = 0; level <= depth; ++level)
        RecursiveNode(b, 11, "Holder", "m_Next", -1, 0, 1, 0, level, level < depth ? 1 : 0);
    return b.Bytes();
}
}

TEST(TypeTreeRecursive, VersionsReadTheirOwnFields)
{
    for (int version : {2, 3, 9, 11})
    {
        for (bool bigEndian : {false, true})
        {
            Builder b(bigEndian);
            // The child counts shape the tree: the root has two children, m_List has one, and its
            // Array has size and data. The stored types SInt32 and UInt32 are expected back as
            // "int" and "unsigned int" in every version.
            RecursiveNode(b, version, "MyClass", "Base", -1, 0, 4, 0x8000, 0, 2);
            RecursiveNode(b, version, "SInt32", "m_Count", 4, 0, 1, 0x1, 1, 0);
            RecursiveNode(b, version, "vector", "m_List", -1, 0, 1, 0x4000, 2, 1);
            RecursiveNode(b, version, "Array", "Array", -1, 1, 1, 0, 3, 2);
            RecursiveNode(b, version, "SInt32", "size", 4, 0, 1, 0, 4, 0);
            RecursiveNode(b, version, "UInt32", "data", 4, 0, 1, 0, 5, 0);
            TypeTree tree;
            ASSERT_TRUE(ParseRecursive(b.Bytes(), tree, version, bigEndian)) << version;
            // Version 3 stores neither index nor meta flags.
            const bool flags = version != 3;
            const std::string expected = std::string("Base MyClass -1 ") + (flags ? "0x8000" : "0x0") + "\n" +
                                         "  m_Count int 4 " + (flags ? "0x1" : "0x0") + "\n" +
                                         "  m_List vector -1 " + (flags ? "0x4000" : "0x0") + "\n" +
                                         "    Array Array -1 0x0 []\n" +
                                         "      size int 4 0x0\n" +
                                         "      data unsigned int 4 0x0\n";
            EXPECT_EQ(Dump(tree), expected) << version << (bigEndian ? " big-endian" : "");
            EXPECT_EQ(tree.Root()->m_Version, 4);
            // Without a stored index, a node keeps -1 instead of being numbered by its position.
            EXPECT_EQ(tree.GetNode(5).m_Index, flags ? 5 : -1);
        }
    }
}

TEST(TypeTreeRecursive, TooManyChildrenOrTooDeepIsAnInvalidHeader)
{
    LogRecorder log;
    TypeTree tree;
    auto children = [](int count) {
        Builder b;
        RecursiveNode(b, 11, "Many", "Base", -1, 0, 1, 0, 0, count);
        for (int i = 0; i < count; ++i)
            RecursiveNode(b, 11, "int", "x", 4, 0, 1, 0, i + 1, 0);
        return b.Bytes();
    };
    // 5000 children is the most a node may have; with the root that makes 5001 nodes.
    EXPECT_TRUE(ParseRecursive(children(5000), tree, 11));
    EXPECT_EQ(tree.GetNodeCount(), 5001u);
    EXPECT_EQ(log.Count("Header is invalid"), 0);
    EXPECT_FALSE(ParseRecursive(children(5001), tree, 11));
    EXPECT_EQ(log.Count("Fatal error while reading file. Header is invalid!"), 1);

    log.Clear();
    // The limit is 50 levels. Chain(49) just fits, while Chain(50) has one node too many.
    EXPECT_TRUE(ParseRecursive(Chain(49), tree, 11));
    EXPECT_EQ(tree.GetNodeCount(), 50u);
    EXPECT_FALSE(ParseRecursive(Chain(50), tree, 11));
    // The failure arises at the deepest level and passes back through all its parents, yet it must
    // be reported once, not once per level.
    EXPECT_EQ(log.Count("Fatal error while reading file. Header is invalid!"), 1);
    // The tree held 50 nodes from the parse before, so this also shows that a failed parse drops
    // the old contents.
    EXPECT_EQ(tree.GetNodeCount(), 1u);
}

TEST(TypeTreeRecursive, TruncatedAndMalformedTreesFail)
{
    Builder b;
    RecursiveNode(b, 11, "MyClass", "Base", -1, 0, 1, 0, 0, 1);
    RecursiveNode(b, 11, "int", "m_A", 4, 0, 1, 0, 1, 0);
    TypeTree tree;
    ASSERT_TRUE(ParseRecursive(b.Bytes(), tree, 11));
    for (size_t size = 0; size < b.Size(); ++size)
    {
        // A cut inside the last name still ends the string; every other cut loses an integer.
        const std::vector<uint8_t> cut(b.Bytes().begin(), b.Bytes().begin() + (long)size);
        EXPECT_FALSE(ParseRecursive(cut, tree, 11)) << size;
    }

    LogRecorder log;
    Builder negative;
    // A negative child count must fail, not be taken as no children.
    RecursiveNode(negative, 11, "MyClass", "Base", -1, 0, 1, 0, 0, -1);
    EXPECT_FALSE(ParseRecursive(negative.Bytes(), tree, 11));

    // An array node whose element is missing.
    Builder array;
    // The array mark is set but only one child follows, the size; as in the blob form, the element
    // is required too.
    RecursiveNode(array, 11, "MyClass", "Base", -1, 1, 1, 0, 0, 1);
    RecursiveNode(array, 11, "int", "size", 4, 0, 1, 0, 1, 0);
    EXPECT_FALSE(ParseRecursive(array.Bytes(), tree, 11));
}

TEST(TypeTreeRecursive, ParsesOnSeveralThreadsAtOnce)
{
    // The nesting depth is counted per parse: deep and shallow parses of the same byte order on
    // two threads never make each other fail or pass wrongly.
    const std::vector<uint8_t> deep = Chain(49);
    const std::vector<uint8_t> tooDeep = Chain(50);
    LogRecorder log;
    // Atomic because all three threads may increment it. Failures are counted here and checked
    // once on the main thread.
    std::atomic<int> wrong{0};
    auto run = [&](const std::vector<uint8_t>& bytes, bool expected) {
        for (int i = 0; i < 300; ++i)
        {
            TypeTree tree;
            if (ParseRecursive(bytes, tree, 11) != expected)
                ++wrong;
        }
    };
    // std::cref avoids a copy of the bytes per thread; the vectors outlive the threads because all
    // of them are joined before the test ends.
    std::thread a(run, std::cref(deep), true);
    std::thread b(run, std::cref(deep), true);
    std::thread c(run, std::cref(tooDeep), false);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The form can't be chosen by a single threshold: 10 uses the blob, 11 goes back to the recursive
// form like 9, and 12 and 15 use the blob again.
TEST(TypeTreeForms, VersionDecidesTheForm)
{
    EXPECT_TRUE(UsesBlobTypeTreeForm(10));
    EXPECT_FALSE(UsesBlobTypeTreeForm(11));
    EXPECT_TRUE(UsesBlobTypeTreeForm(12));
    EXPECT_TRUE(UsesBlobTypeTreeForm(15));
    EXPECT_FALSE(UsesBlobTypeTreeForm(9));
}
