/*
 * Keeps a tree as one flat array of nodes in visit order, where parent, child and sibling links
 * are not stored but worked out from the depths of nearby nodes. Iterators are pairs of tree and
 * index that scan this array and turn null when no such node exists. Each string is an offset
 * whose top bit selects the shared common block or the tree's own buffer; CreateString makes that
 * choice and GetString resolves it. Byte offsets sit in a separate array that may be shorter than
 * the node array. The comparison and the path search at the end walk the tree through iterators
 * alone.
 */
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

#include "Runtime/Containers/CommonString.h"
#include "Runtime/Containers/CommonStringTable.h"

namespace
{
TypeTreeNode MakeDefaultNode(uint8_t level)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Level = level;
    node.m_IsArray = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}
}

const char* GetCommonStringFromOffset(uint32_t offset)
{
    offset &= ~TypeTreeNode::kCommonStringBit;
    // Only the range is checked: an offset in the middle of a name yields the tail of that name.
    if (offset >= Derud::CommonString::kBufferSize)
        return nullptr;
    return Derud::CommonString::BufferBegin + offset;
}

int64_t FindCommonStringOffset(const char* text)
{
    if (text == nullptr)
        return -1;
    if (const CommonStringTable* table = GetCommonStringTable())
    {
        const char* found = table->FindCommonString(text);
        return found != nullptr ? (int64_t)Derud::CommonString::GetOffset(found) : -1;
    }
    // No process table (tools and tests without run-time initialisation): the block is small.
    // The final empty string is not a common name.
    const char* p = Derud::CommonString::BufferBegin;
    const char* last = Derud::CommonString::BufferEnd - 1;
    while (p < last)
    {
        if (std::strcmp(p, text) == 0)
            return (int64_t)(p - Derud::CommonString::BufferBegin);
        // Steps over the text and its NUL to the next name: in a block starting "int", "float", p
        // moves from 0 to 4.
        p += std::strlen(p) + 1;
    }
    return -1;
}

// --- iterator ----------------------------------------------------------------------------------

const TypeTreeNode* TypeTreeIterator::GetNode() const
{
    return m_Tree != nullptr ? &m_Tree->GetNode(m_Index) : nullptr;
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree != nullptr ? m_Tree->GetString(GetNode()->m_NameStrOffset) : "";
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree != nullptr ? m_Tree->GetString(GetNode()->m_TypeStrOffset) : "";
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    if (m_Tree == nullptr || m_Index + 1 >= m_Tree->GetNodeCount())
        return TypeTreeIterator();
    // Pre-order puts a first child directly behind its parent, so one look is enough. With depths
    // 0,1,2,1 node 1 has child 2, while node 2 is followed by a shallower node and has none.
    if (m_Tree->GetNode(m_Index + 1).m_Level != GetNode()->m_Level + 1)
        return TypeTreeIterator();
    return TypeTreeIterator(m_Tree, m_Index + 1);
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const uint8_t level = GetNode()->m_Level;
    const size_t count = m_Tree->GetNodeCount();
    // Deeper nodes are descendants of this one and are passed over: with depths 0,1,2,2,1 the
    // sibling of node 1 is node 4. The cost grows with the size of the subtree.
    for (size_t i = m_Index + 1; i < count; ++i)
    {
        const uint8_t other = m_Tree->GetNode(i).m_Level;
        if (other == level)
            return TypeTreeIterator(m_Tree, i);
        // A smaller depth ends the parent's subtree. With depths 0,1,2,1,2 the search from node 2
        // must stop at node 3, or it would return node 4, which has another father.
        if (other < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Father() const
{
    if (m_Tree == nullptr || m_Index == 0)
        return TypeTreeIterator();
    const uint8_t level = GetNode()->m_Level;
    // The test decrements i after comparing it, so the first node looked at is m_Index - 1 and the
    // last is 0, without using a wrapped unsigned index.
    for (size_t i = m_Index; i-- > 0;)
    {
        if (m_Tree->GetNode(i).m_Level + 1 == level)
            return TypeTreeIterator(m_Tree, i);
        // In a proper pre-order the father is met before any other shallower node. This stop
        // matters when a depth is skipped: with depths 0,2 node 1 has no father and the result is
        // null.
        if (m_Tree->GetNode(i).m_Level < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); !next.IsNull(); next = next.Next())
        last = next;
    return last;
}

uint32_t TypeTreeIterator::ByteOffset() const
{
    return m_Tree != nullptr ? m_Tree->GetByteOffset(m_Index) : TypeTree::kUnknownByteOffset;
}

// --- tree --------------------------------------------------------------------------------------

TypeTree::TypeTree(MemLabelIdentifier label)
    : m_Label(label)
    , m_Nodes(label)
    , m_StringBuffer(label)
    , m_ByteOffsets(label)
{
    // Node 0 exists from the start, so Root() can be used at once. Its string offsets of 0 read as
    // "" while the own buffer is empty.
    m_Nodes.push_back(MakeDefaultNode(0));
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Label(other.m_Label)
    , m_Nodes(other.m_Nodes, other.m_Label)
    , m_StringBuffer(other.m_StringBuffer, other.m_Label)
    , m_ByteOffsets(other.m_ByteOffsets, other.m_Label)
{
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this != &other)
    {
        // m_Label is not assigned: the target keeps the label it was constructed with.
        m_Nodes = other.m_Nodes;
        m_StringBuffer = other.m_StringBuffer;
        m_ByteOffsets = other.m_ByteOffsets;
    }
    return *this;
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    m_Nodes.push_back(MakeDefaultNode(0));
}

TypeTreeIterator TypeTree::AddChild(const TypeTreeIterator& parent)
{
    // The new node always lands at the end, so the parent must be the last node or one of its
    // ancestors. After a root with children A and B, adding to A would place a node of depth 2
    // behind B, and it would read as a child of B.
    const uint8_t level = (uint8_t)(m_Nodes[parent.GetNodeIndex()].m_Level + 1);
    m_Nodes.push_back(MakeDefaultNode(level));
    return TypeTreeIterator(this, m_Nodes.size() - 1);
}

uint32_t TypeTree::CreateString(const char* text)
{
    if (text == nullptr)
        text = "";
    const int64_t common = FindCommonStringOffset(text);
    if (common >= 0)
        return (uint32_t)common | TypeTreeNode::kCommonStringBit;

    const size_t length = std::strlen(text);
    const char* buffer = m_StringBuffer.data();
    const size_t size = m_StringBuffer.size();
    // Walks the own buffer one whole string at a time. Comparing lengths first keeps "m_Data" from
    // matching "m_DataSize", and since only string starts are tried, "Value" is not found inside
    // "m_Value".
    for (size_t offset = 0; offset < size;)
    {
        const char* candidate = buffer + offset;
        // The bound keeps the scan inside the buffer even when its last string has no NUL, which
        // Assign does not check.
        const size_t candidateLength = strnlen(candidate, size - offset);
        if (candidateLength == length && std::memcmp(candidate, text, length) == 0)
            return (uint32_t)offset;
        offset += candidateLength + 1;
    }
    return AppendOwnString(text);
}

uint32_t TypeTree::AppendOwnString(const char* text)
{
    // The old size is the new string's offset: with "ab" stored in 3 bytes, "cd" gets offset 3 and
    // the buffer grows to 6. The NUL is copied too, because GetString hands out plain pointers
    // into the buffer. Text must not be null here, unlike in CreateString.
    const uint32_t offset = (uint32_t)m_StringBuffer.size();
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + std::strlen(text) + 1);
    return offset;
}

const char* TypeTree::GetString(uint32_t offset) const
{
    if (offset & TypeTreeNode::kCommonStringBit)
    {
        const char* common = GetCommonStringFromOffset(offset);
        return common != nullptr ? common : "";
    }
    // Stored trees are validated when read (every own offset starts a terminated string); this
    // bound keeps a hand-built tree from reading outside its buffer.
    if (offset >= m_StringBuffer.size())
        return "";
    return m_StringBuffer.data() + offset;
}

void TypeTree::AssignTypeString(const TypeTreeIterator& it, const char* text)
{
    const uint32_t offset = CreateString(text);
    // A string assigned earlier stays in the buffer, since other nodes may share its offset.
    m_Nodes[it.GetNodeIndex()].m_TypeStrOffset = offset;
}

void TypeTree::AssignNameString(const TypeTreeIterator& it, const char* text)
{
    const uint32_t offset = CreateString(text);
    m_Nodes[it.GetNodeIndex()].m_NameStrOffset = offset;
}

void TypeTree::AssignByteOffset(const TypeTreeIterator& it, uint32_t offset)
{
    const size_t index = it.GetNodeIndex();
    // Setting index 4 in an array of 2 grows it to 5 and leaves entries 2 and 3 unknown. Nodes
    // past the end need no entry, as GetByteOffset reports them as unknown.
    if (m_ByteOffsets.size() <= index)
        m_ByteOffsets.resize_initialized(index + 1, kUnknownByteOffset);
    m_ByteOffsets[index] = offset;
}

void TypeTree::Assign(const TypeTreeNode* nodes, size_t nodeCount, const char* strings, size_t stringSize)
{
    m_Nodes.assign(nodes, nodes + nodeCount);
    m_StringBuffer.assign(strings, strings + stringSize);
    // The entries belong to the former nodes by index and would describe the wrong fields after
    // the replacement.
    m_ByteOffsets.clear();
}

TypeTreeNode& TypeTree::AppendNode(const TypeTreeNode& node)
{
    m_Nodes.push_back(node);
    // The reference is good only until the next node is added, which may move the array.
    return m_Nodes.back();
}

bool TypeTree::Equals(const TypeTree& other) const
{
    if (m_Nodes.size() != other.m_Nodes.size())
        return false;
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const TypeTreeNode& a = m_Nodes[i];
        const TypeTreeNode& b = other.m_Nodes[i];
        if (a.m_Version != b.m_Version || a.m_Level != b.m_Level || a.m_IsArray != b.m_IsArray ||
            a.m_ByteSize != b.m_ByteSize || a.m_Index != b.m_Index || a.m_MetaFlag != b.m_MetaFlag)
            return false;
        // Offsets may differ for equal text, because they depend on the order in which strings
        // were added. Byte offsets are left out of the comparison altogether.
        if (std::strcmp(GetString(a.m_TypeStrOffset), other.GetString(b.m_TypeStrOffset)) != 0 ||
            std::strcmp(GetString(a.m_NameStrOffset), other.GetString(b.m_NameStrOffset)) != 0)
            return false;
    }
    return true;
}

// --- comparisons -------------------------------------------------------------------------------

bool IsStreamedBinaryCompatible(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const TypeTreeNode& na = *a.GetNode();
    const TypeTreeNode& nb = *b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version)
        return false;
    // Alignment adds padding that the byte size does not count, so fields of equal size could
    // still be laid out differently in the stream.
    if ((na.m_MetaFlag & kAlignBytesFlag) != (nb.m_MetaFlag & kAlignBytesFlag))
        return false;
    if (std::strcmp(a.Name(), b.Name()) != 0 || std::strcmp(a.Type(), b.Type()) != 0)
        return false;
    TypeTreeIterator ca = a.Children();
    TypeTreeIterator cb = b.Children();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!IsStreamedBinaryCompatible(ca, cb))
            return false;
        ca = ca.Next();
        cb = cb.Next();
    }
    // Both lists must run out together: with two children against three, cb is still set here and
    // the result is false.
    return ca.IsNull() && cb.IsNull();
}

TypeTreeIterator FindAttributeInTypeTreeNoArrays(const TypeTreeIterator& node, const char* path)
{
    if (node.IsNull() || path == nullptr)
        return TypeTreeIterator();
    const char* dot = std::strchr(path, '.');
    // Only the part before the first dot is matched at this level: "m_Data.m_Value" gives length
    // 6, and the recursion goes on with "m_Value".
    const size_t length = dot != nullptr ? (size_t)(dot - path) : std::strlen(path);
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name();
        // The first child with the right name decides. If the rest of the path is not found below
        // it, later siblings of the same name are not tried.
        if (std::strlen(name) == length && std::memcmp(name, path, length) == 0)
            return dot != nullptr ? FindAttributeInTypeTreeNoArrays(child, dot + 1) : child;
    }
    return TypeTreeIterator();
}
