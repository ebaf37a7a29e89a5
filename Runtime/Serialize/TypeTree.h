#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFlags.h"

// A type tree: the self-description of a serialized class, one node per visited field in visit
// order (pre-order: each node is followed by its subtree; node 0 is the root). Built by
// ProxyTransfer, stored in serialized files (TypeTreeIO.h), read back by the tolerant reader.
//
// Strings are offsets: bit 31 set = into the common string block (CommonString.h), clear = into
// the tree's own string buffer. Those offsets are part of the file format.
//
// Threading: built by one thread; immutable afterwards and then readable from any thread.

// 24 bytes; exactly this layout is stored in files in the blob form.
struct TypeTreeNode
{
    // The class's serialization version for a class node, 1 otherwise.
    int16_t m_Version;
    uint8_t m_Level;     // depth: 0 for the root, parent's + 1
    uint8_t m_IsArray;   // an array's first child is its "size", its second its element
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    // Bytes of the field in the streamed layout (padding not counted); -1 when variable.
    int32_t m_ByteSize;
    // Running number among numbered nodes in visit order; -1 when not numbered.
    int32_t m_Index;
    uint32_t m_MetaFlag;   // TransferMetaFlags

    static constexpr uint32_t kCommonStringBit = 0x80000000u;
};

static_assert(sizeof(TypeTreeNode) == 24, "a type tree node is stored as 24 bytes");

class TypeTree;

// (tree, node index); the null iterator has no tree. Cheap to copy; valid while the tree lives
// and is not changed.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Index(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTypeTree() const { return m_Tree; }
    size_t GetNodeIndex() const { return m_Index; }

    const TypeTreeNode* GetNode() const;
    const TypeTreeNode* operator->() const { return GetNode(); }
    const char* Name() const;
    const char* Type() const;
    // The first child: the next node when its depth is one more; else null.
    TypeTreeIterator Children() const;
    // The next sibling: the first following node of the same depth, stopping at a node of smaller
    // depth; else null.
    TypeTreeIterator Next() const;
    // The nearest preceding node of depth one less; null for the root.
    TypeTreeIterator Father() const;
    // The last sibling reachable by Next from here (this one when it has none).
    TypeTreeIterator Last() const;
    // The node's byte offset in the object (bit 31: in the script object); -1 when unknown.
    uint32_t ByteOffset() const;

    friend bool operator==(const TypeTreeIterator& a, const TypeTreeIterator& b)
    {
        return a.m_Tree == b.m_Tree && (a.m_Tree == nullptr || a.m_Index == b.m_Index);
    }

private:
    const TypeTree* m_Tree;
    size_t m_Index;
};

class TypeTree
{
public:
    static constexpr uint32_t kUnknownByteOffset = 0xFFFFFFFFu;

    explicit TypeTree(MemLabelIdentifier label = kMemTypeTree);
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Back to a single root (version 1, depth 0, not an array, both strings at offset 0 of the
    // own buffer, byte size -1, index -1, meta flags 0); the buffers are emptied.
    void Reset();

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    // Appends a node at the end of the array with depth = parent's + 1 and the defaults of a new
    // root. Children must therefore be added in pre-order.
    TypeTreeIterator AddChild(const TypeTreeIterator& parent);

    void AssignTypeString(const TypeTreeIterator& it, const char* text);
    void AssignNameString(const TypeTreeIterator& it, const char* text);
    // Grows the offset array with unknown entries as needed.
    void AssignByteOffset(const TypeTreeIterator& it, uint32_t offset);

    // The offset a string is stored under: the common block's (with bit 31) when the text is one
    // of the common names; else the offset of an equal string already in the own buffer; else the
    // text is appended with its NUL.
    uint32_t CreateString(const char* text);
    // Appends text to the own buffer without looking for an equal string (readers that keep their
    // own index of what they added); returns its offset.
    uint32_t AppendOwnString(const char* text);
    // The text of an offset, or "" for an offset that does not name a string (never null).
    const char* GetString(uint32_t offset) const;

    TypeTreeNode& GetNode(size_t index) { return m_Nodes[index]; }
    const TypeTreeNode& GetNode(size_t index) const { return m_Nodes[index]; }
    TypeTreeNode& GetNode(const TypeTreeIterator& it) { return m_Nodes[it.GetNodeIndex()]; }
    size_t GetNodeCount() const { return m_Nodes.size(); }

    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<uint32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    uint32_t GetByteOffset(size_t index) const
    {
        return index < m_ByteOffsets.size() ? m_ByteOffsets[index] : kUnknownByteOffset;
    }
    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }

    // Replaces nodes and strings (the readers of stored trees; validation is theirs). The byte
    // offsets are cleared.
    void Assign(const TypeTreeNode* nodes, size_t nodeCount, const char* strings, size_t stringSize);
    // Appends a node as is (readers of the recursive form).
    TypeTreeNode& AppendNode(const TypeTreeNode& node);

    // Same nodes and same strings (compared as text, whichever buffer holds them).
    bool Equals(const TypeTree& other) const;

private:
    MemLabelIdentifier m_Label;
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
};

// The text of a common-string offset (bit 31 may be set or not), or null when the offset is
// outside the block.
const char* GetCommonStringFromOffset(uint32_t offset);
// The offset (without bit 31) of text in the common block, or -1 when it is not a common name.
// Uses the process table when it exists, otherwise scans the block.
int64_t FindCommonStringOffset(const char* text);

// True when the two nodes have the same byte size, version, name, type name and alignment flag,
// and their children, taken pairwise in order, are all compatible, with the same number of
// children on both sides. Other meta flags, the index and the array flag are not compared.
bool IsStreamedBinaryCompatible(const TypeTreeIterator& a, const TypeTreeIterator& b);

// The descendant of `node` named by a dotted path ("m_Data.m_Value"): each part is a child's
// name. The null iterator when a part is not found.
TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& node, const char* path);
