/*
 * Builds a type tree by walking an object's transfer and recording the shape of each field.
 * GenerateTypeTree empties the tree, tells the proxy which memory the object and its script object
 * occupy, then lets the object visit its fields. BeginTransfer opens a node under the active
 * father and makes it the active one; EndTransfer closes it and folds its size and alignment into
 * its father. Begin and end calls must therefore nest, under a single root.
 */
#include "Runtime/Serialize/ProxyTransfer.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
// Flags a child does not inherit: alignment is a property of the one field that asked for it.
const uint32_t kNotInheritedMetaFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
}

// With a null start the size is forced to 0, so the range matches no address.
ProxyTransfer::ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, const void* objectStart, size_t objectSize)
    : m_TypeTree(tree)
    , m_ActiveFather()
    , m_Index(0)
    , m_ObjectStart(reinterpret_cast<uintptr_t>(objectStart))
    , m_ObjectSize(objectStart != nullptr ? objectSize : 0)
    , m_ScriptObjectStart(0)
    , m_ScriptObjectSize(0)
    , m_RootBegun(false)
{
    m_Flags = flags;
}

// Must run before the fields are visited, because offsets are assigned as each node opens.
void ProxyTransfer::SetScriptingObject(const void* start, size_t size)
{
    m_ScriptObjectStart = reinterpret_cast<uintptr_t>(start);
    m_ScriptObjectSize = start != nullptr ? size : 0;
}

// An offset is relative to whichever range holds the address, and the top bit marks the script
// object's. With a script object at 0x5000, a field at 0x5018 gets 0x80000018. An address in
// neither range, such as a local variable's, is given no offset.
void ProxyTransfer::AssignByteOffset(const TypeTreeIterator& it, const void* data)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(data);
    if (data == nullptr)
        return;
    if (address >= m_ObjectStart && address - m_ObjectStart < m_ObjectSize)
        m_TypeTree.AssignByteOffset(it, (uint32_t)(address - m_ObjectStart));
    else if (address >= m_ScriptObjectStart && address - m_ScriptObjectStart < m_ScriptObjectSize)
        m_TypeTree.AssignByteOffset(it, (uint32_t)(address - m_ScriptObjectStart) | 0x80000000u);
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags)
{
    TypeTreeIterator node;
    uint32_t flags = (uint32_t)metaFlags;
    if (!m_RootBegun)
    {
        m_RootBegun = true;
        node = m_TypeTree.Root();
    }
    else if (m_ActiveFather.IsNull())
    {
        // The active father stays null here, so the matching EndTransfer returns without touching
        // the tree.
        ErrorString("ProxyTransfer: a field was visited after the root was ended");
        return;
    }
    else
    {
        const uint32_t inherited = Active().m_MetaFlag & ~kNotInheritedMetaFlags;
        node = m_TypeTree.AddChild(m_ActiveFather);
        // The any-child flag is dropped even if the caller passed it: only EndTransfer and Align
        // set it, from the children actually visited.
        flags = (flags | inherited) & ~(uint32_t)kAnyChildUsesAlignBytesFlag;
    }

    TypeTreeNode& created = m_TypeTree.GetNode(node);
    created.m_MetaFlag = flags;
    created.m_ByteSize = 0;
    m_TypeTree.AssignTypeString(node, typeName);
    m_TypeTree.AssignNameString(node, name);

    TypeTreeNode& filled = m_TypeTree.GetNode(node);
    // A skipped debug property does not use up a number: three nodes with the middle one skipped
    // get 0, -1, 1.
    if ((filled.m_MetaFlag & kDebugPropertyMask) && (m_Flags & kIgnoreDebugPropertiesForIndex))
        filled.m_Index = -1;
    else
        filled.m_Index = m_Index++;

    AssignByteOffset(node, data);
    m_ActiveFather = node;
}

void ProxyTransfer::EndTransfer()
{
    if (m_ActiveFather.IsNull())
        return;
    // Copied before the father becomes active, since the child's size and flags are folded in
    // below. Sizes add up, 4 and 8 giving 12, but one -1 makes every enclosing size -1.
    const TypeTreeNode child = *m_ActiveFather.GetNode();
    m_ActiveFather = m_ActiveFather.Father();
    if (m_ActiveFather.IsNull())
        return;
    TypeTreeNode& father = Active();
    if (father.m_ByteSize == -1 || child.m_ByteSize == -1)
        father.m_ByteSize = -1;
    else
        father.m_ByteSize += child.m_ByteSize;
    // A descendant that aligns makes the father's size depend on where it starts.
    if (child.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag))
        father.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

// Leaves the array node open after its "size" child, so the caller adds the element next and then
// calls EndArrayTransfer.
void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, data, metaFlags);
    if (m_ActiveFather.IsNull())
        return;
    Active().m_IsArray = 1;

    int32_t size = 0;
    BeginTransfer("size", "int", nullptr, kNoTransferFlags);
    TransferBasicData(size);
    EndTransfer();
}

void ProxyTransfer::EndArrayTransfer()
{
    if (m_ActiveFather.IsNull())
        return;
    // Replaces the sum of the count and one element, which says nothing about the array's real
    // length.
    Active().m_ByteSize = -1;
    EndTransfer();
    // The array's own node ended with -1; its father took that through EndTransfer.
}

void ProxyTransfer::TransferTypeless(unsigned*, const char* name, TransferMetaFlags metaFlags)
{
    // One byte element describes the whole block, whatever its length.
    BeginArrayTransfer(name, "TypelessData", nullptr, metaFlags);
    uint8_t element = 0;
    Transfer(element, "data");
    EndArrayTransfer();
    Align();
}

void ProxyTransfer::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, unsigned)
{
    Transfer(info, name);
    Align();
}

void ProxyTransfer::SetVersion(int version)
{
    if (!m_ActiveFather.IsNull())
        Active().m_Version = (int16_t)version;
}

// Acts on the last child already closed, so it must follow that field's transfer. That child's
// EndTransfer has already passed its flags up, hence the father is marked here directly.
void ProxyTransfer::Align()
{
    if (m_ActiveFather.IsNull())
        return;
    TypeTreeIterator child = m_ActiveFather.Children();
    if (child.IsNull())
        return;
    const TypeTreeIterator last = child.Last();
    m_TypeTree.GetNode(last).m_MetaFlag |= kAlignBytesFlag;
    Active().m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

namespace
{
// Written at start-up by the scripting layer, read afterwards (no lock).
GenerateTypeTreeScriptObjectFunction* s_ScriptObjectFunction = nullptr;
}

void SetGenerateTypeTreeScriptObjectFunction(GenerateTypeTreeScriptObjectFunction* function)
{
    s_ScriptObjectFunction = function;
}

void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags)
{
    tree.Reset();
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    // Without a known size no field falls inside the object, and the tree is built without those
    // offsets.
    const size_t size = rtti != nullptr && rtti->size > 0 ? (size_t)rtti->size : 0;
    ProxyTransfer proxy(tree, flags, &object, size);
    if (object.GetClassID() == CLASS_RezuZarozuzer && s_ScriptObjectFunction != nullptr)
    {
        const void* scriptStart = nullptr;
        size_t scriptSize = 0;
        if (s_ScriptObjectFunction(object, scriptStart, scriptSize))
            proxy.SetScriptingObject(scriptStart, scriptSize);
    }
    object.VirtualRedirectTransfer(proxy);
}
