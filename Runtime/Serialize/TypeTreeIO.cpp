/*
 * Converts type trees between their stored bytes and the in-memory node array. ReadTypeTree picks
 * the blob or the recursive reader by format version; both reset the tree, fill it and then run
 * ValidateTypeTree over the result. Every failing path leaves the tree as a single root and the
 * reader marked as failed, so callers need only test the returned bool. Writing exists for the
 * blob form alone and does not validate the tree first.
 */
#include "Runtime/Serialize/TypeTreeIO.h"

#include <cstring>
#include <unordered_map>

#include "Runtime/Containers/CommonString.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFileMetadataReader.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

namespace
{
const char kHeaderInvalid[] = "Fatal error while reading file. Header is invalid!";

bool Fail(std::string* reason, const char* text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

bool IsValidStringOffset(const TypeTree& tree, uint32_t offset)
{
    if (offset & TypeTreeNode::kCommonStringBit)
        return (offset & ~TypeTreeNode::kCommonStringBit) < Derud::CommonString::kBufferSize;
    // The own buffer is checked to end with a NUL, so any offset inside it starts a terminated
    // string.
    return offset < tree.GetStringBuffer().size();
}

void SwapNode(TypeTreeNode& node)
{
    // m_Level and m_IsArray are single bytes and have no byte order; every wider field must be
    // listed here. Reading and writing share this function, since swapping twice restores the
    // value.
    SwapEndianBytes(node.m_Version);
    SwapEndianBytes(node.m_TypeStrOffset);
    SwapEndianBytes(node.m_NameStrOffset);
    SwapEndianBytes(node.m_ByteSize);
    SwapEndianBytes(node.m_Index);
    SwapEndianBytes(node.m_MetaFlag);
}

template<class T>
void Append(dynamic_array<uint8_t>& out, T value, bool swap)
{
    if (swap)
        SwapEndianBytes(value);
    // The stored width is sizeof(T), so callers must cast to the exact type of the format, as with
    // the int32_t counts. The value is a copy, and swapping it leaves the caller's variable alone.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The recursive form: one node, then its children, depth counted by the call itself (no shared
// counter, so parses on several threads never disturb each other).
class RecursiveTypeTreeReader
{
public:
    RecursiveTypeTreeReader(TypeTree& tree, SerializedFileMetadataReader& reader, int version)
        : m_Tree(tree), m_Reader(reader), m_Version(version)
    {
    }

    bool ReadNode(int depth)
    {
        // Depths 0 to 49 are accepted, and a node at depth 50 is refused before any of its bytes
        // are read. This bounds the call stack and keeps the depth within m_Level's 8 bits.
        if (depth >= kMaxRecursiveTypeTreeDepth)
            return Invalid();

        std::string type = m_Reader.ReadString();
        std::string name = m_Reader.ReadString();
        // Trees are compared by type name as text, so an old "SInt32" would never match "int". The
        // renaming must come before the strings are interned.
        if (type == "SInt32")
            type = "int";
        else if (type == "UInt32")
            type = "unsigned int";

        TypeTreeNode node;
        node.m_Level = (uint8_t)depth;
        node.m_ByteSize = m_Reader.ReadInt32();
        node.m_Index = -1;
        node.m_MetaFlag = 0;
        // The order of the reads is the format itself. Version 3 stores neither index nor meta
        // flags, so the -1 and 0 set above remain.
        if (m_Version == 3)
        {
            node.m_IsArray = (uint8_t)m_Reader.ReadInt32();
            node.m_Version = (int16_t)m_Reader.ReadInt32();
        }
        else
        {
            // The value is unused but must be consumed, or it would be taken for the index and
            // every later field would shift by four bytes.
            if (m_Version == 2)
                m_Reader.ReadInt32();
            node.m_Index = m_Reader.ReadInt32();
            node.m_IsArray = (uint8_t)m_Reader.ReadInt32();
            node.m_Version = (int16_t)m_Reader.ReadInt32();
            node.m_MetaFlag = m_Reader.ReadUInt32();
        }
        const int32_t childCount = m_Reader.ReadInt32();
        // One check covers all the reads above. It comes before the child count is judged and
        // before anything is added to the tree, as the values mean nothing after a failed read.
        if (m_Reader.Failed())
            return false;
        if (childCount < 0 || childCount > kMaxRecursiveTypeTreeChildren)
            return Invalid();

        node.m_TypeStrOffset = Intern(type);
        node.m_NameStrOffset = Intern(name);
        // The reset tree already has its root, so node 0 is overwritten and not appended. Later
        // nodes are added before their children are read, which gives the pre-order the iterators
        // rely on.
        if (depth == 0)
            m_Tree.GetNode(0) = node;
        else
            m_Tree.AppendNode(node);

        for (int32_t i = 0; i < childCount; ++i)
        {
            if (!ReadNode(depth + 1))
                return false;
        }
        return true;
    }

private:
    // Interning through an index of the strings added so far: a large stored tree must not cost
    // a scan of the whole buffer per name.
    uint32_t Intern(const std::string& text)
    {
        const int64_t common = FindCommonStringOffset(text.c_str());
        if (common >= 0)
            return (uint32_t)common | TypeTreeNode::kCommonStringBit;
        auto found = m_Own.find(text);
        if (found != m_Own.end())
            return found->second;
        const uint32_t offset = m_Tree.AppendOwnString(text.c_str());
        m_Own.emplace(text, offset);
        return offset;
    }

    // For data that was read but breaks a limit: logs the message and fails the reader. A read
    // that runs out of data returns false without this message.
    bool Invalid()
    {
        ErrorString(kHeaderInvalid);
        m_Reader.Fail();
        return false;
    }

    TypeTree& m_Tree;
    SerializedFileMetadataReader& m_Reader;
    int m_Version;
    // Own-buffer offset of each string added by this reader. It starts empty and so expects a
    // freshly reset tree.
    std::unordered_map<std::string, uint32_t> m_Own;
};
}

bool ValidateTypeTree(const TypeTree& tree, std::string* reason)
{
    const size_t count = tree.GetNodeCount();
    if (count == 0)
        return Fail(reason, "no root node");
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    // An empty buffer is allowed; every string offset must then point into the common block.
    if (!strings.empty() && strings.back() != 0)
        return Fail(reason, "the string buffer does not end with a NUL");

    for (size_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        // Depth may rise by one at most but fall by any amount, and only the first node may have
        // depth 0. So 0,1,2,1 passes, while 0,2 skips a level and 0,1,0 has a second root.
        if (i == 0 ? node.m_Level != 0 : (node.m_Level == 0 || node.m_Level > tree.GetNode(i - 1).m_Level + 1))
            return Fail(reason, "the depths do not form a tree");
        if (!IsValidStringOffset(tree, node.m_TypeStrOffset) || !IsValidStringOffset(tree, node.m_NameStrOffset))
            return Fail(reason, "a string offset lies outside its buffer");
        if (node.m_ByteSize < -1)
            return Fail(reason, "a byte size is negative");
        if (node.m_IsArray)
        {
            // The size and the element: the readers take the second child as the element.
            TypeTreeIterator first = TypeTreeIterator(&tree, i).Children();
            // This looks ahead at nodes the loop has not checked yet, which works because Children
            // and Next use only depths and stop at the node count. More than two children are not
            // refused.
            if (first.IsNull() || first.Next().IsNull())
                return Fail(reason, "an array node lacks its size or element child");
        }
    }
    return true;
}

bool BlobReadTypeTree(TypeTree& tree, SerializedFileMetadataReader& reader)
{
    // Done first so that the early returns below already leave a single root.
    tree.Reset();
    const int32_t nodeCount = reader.ReadInt32();
    const int32_t stringSize = reader.ReadInt32();
    if (reader.Failed() || nodeCount < 1 || stringSize < 0)
    {
        reader.Fail();
        return false;
    }
    // Checked by division first: 24 x count must not wrap before it is compared with what is left.
    const size_t left = reader.Left();
    // With 100 bytes left, 100 / 24 allows 4 nodes, so a count of 5 is refused; 4 nodes leave 4
    // bytes for strings. The second test runs only when the first has passed, so its subtraction
    // cannot wrap.
    if ((size_t)nodeCount > left / sizeof(TypeTreeNode) ||
        (size_t)stringSize > left - (size_t)nodeCount * sizeof(TypeTreeNode))
    {
        reader.Fail();
        return false;
    }

    dynamic_array<TypeTreeNode> nodes(kMemTempAlloc);
    nodes.resize_uninitialized((size_t)nodeCount);
    reader.ReadBytes(nodes.data(), (size_t)nodeCount * sizeof(TypeTreeNode));
    if (reader.IsSwapped())
    {
        for (TypeTreeNode& node : nodes)
            SwapNode(node);
    }
    // The position must be taken before Skip moves past the strings. They are single bytes and
    // need no swapping, and Assign copies them into the tree's own buffer.
    const char* strings = reinterpret_cast<const char*>(reader.Position());
    reader.Skip((size_t)stringSize);
    if (reader.Failed())
        return false;

    tree.Assign(nodes.data(), nodes.size(), strings, (size_t)stringSize);
    if (!ValidateTypeTree(tree))
    {
        // The checks need the nodes and strings together in a tree, so they run after Assign, and
        // a refused tree is emptied again.
        tree.Reset();
        reader.Fail();
        return false;
    }
    return true;
}

bool ReadRecursiveTypeTree(TypeTree& tree, SerializedFileMetadataReader& reader, int formatVersion)
{
    tree.Reset();
    RecursiveTypeTreeReader recursive(tree, reader, formatVersion);
    // Validation runs only on a completely parsed tree. After a failure part-way, the nodes added
    // so far are dropped by the Reset below.
    if (!recursive.ReadNode(0) || reader.Failed() || !ValidateTypeTree(tree))
    {
        tree.Reset();
        reader.Fail();
        return false;
    }
    return true;
}

bool ReadTypeTree(TypeTree& tree, SerializedFileMetadataReader& reader, int formatVersion)
{
    if (UsesBlobTypeTreeForm(formatVersion))
        return BlobReadTypeTree(tree, reader);
    return ReadRecursiveTypeTree(tree, reader, formatVersion);
}

void BlobWriteTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& out, bool swap)
{
    Append(out, (int32_t)tree.GetNodeCount(), swap);
    Append(out, (int32_t)tree.GetStringBuffer().size(), swap);
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        // Swaps a copy, as the tree is const and must keep its native byte order.
        TypeTreeNode node = tree.GetNode(i);
        if (swap)
            SwapNode(node);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&node);
        out.insert(out.end(), bytes, bytes + sizeof(TypeTreeNode));
    }
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(strings.data());
    // Only the own buffer is written. Names from the common block are stored as their offsets with
    // bit 31 set, and byte offsets are not part of the form.
    out.insert(out.end(), bytes, bytes + strings.size());
}
