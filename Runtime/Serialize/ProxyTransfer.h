#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

// The type-tree builder: runs a class's Transfer without data and records one node per visited
// field (TypeTree.h). The shapes it records:
//  - a basic value: one node of the value's byte size;
//  - a string: (name, "string") -> "Array" (array, meta flag 1, alignment after it) -> "size"
//    ("int") and "data" ("char");
//  - a sequence: (name, "vector") -> "Array" -> "size", "data" (the element's own shape); maps and
//    sets likewise, a map's element being "pair" with "first" and "second";
//  - a reference: (name, "PPtr<Class>") -> "m_FileID" ("int") and "m_PathID" ("SInt64");
//  - typeless data: an array node "TypelessData" -> "size", "data" ("UInt8"), aligned;
//  - a resource image: "StreamingInfo" -> "offset", "size" ("unsigned int"), "path" ("string").
// Byte sizes sum over children (-1 as soon as one is variable). A node with a descendant that
// asks for alignment carries kAnyChildUsesAlignBytesFlag.
//
// A child inherits its parent's meta flags, except the two alignment flags: alignment belongs to
// the one field that asked for it, and the streamed layout pads once after that field, never
// after each of its parts.
//
// Use: construct over a tree that holds a single root, then run the object's
// VirtualRedirectTransfer(ProxyTransfer&) (which begins the root "Base"). GenerateTypeTree does
// both. One pass, one thread.
class ProxyTransfer : public TransferBase
{
public:
    ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, const void* objectStart, size_t objectSize);

    // The script object whose fields the class's Transfer visits too (a script behaviour): nodes
    // whose data lies inside it get their offset with bit 31 set.
    void SetScriptingObject(const void* start, size_t size);

    // Every transfer class declares this protocol for itself (so do SafeBinaryRead, StreamedBinaryRead
    // and StreamedBinaryWrite): the traits call it on the concrete class as templates the
    // compiler inlines (member templates cannot be virtual), so no base class declares them.
    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = kNoTransferFlags);

    template<class T>
    void TransferBasicData(T& data);

    template<class T>
    void TransferSTLStyleArray(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);
    template<class T>
    void TransferSTLStyleMap(T& data, TransferMetaFlags metaFlags = kNoTransferFlags);

    void TransferTypeless(unsigned* byteSize, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    void TransferTypelessData(unsigned, void*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferResourceImage(ActiveResourceImage targetImage, const char* name, StreamingInfo& info, void* buffer,
                               unsigned byteSize);

    // The class's serialization version, stored in the current (class) node.
    void SetVersion(int version);
    // Marks the last child of the current node as followed by alignment.
    void Align();

    // The node protocol, also used directly by the root redirect and by special fields.
    void BeginTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags);
    void EndArrayTransfer();

    // The node being filled (null before the root is begun and after it is ended).
    TypeTreeIterator GetActiveNode() const { return m_ActiveFather; }
    TypeTree& GetTypeTree() { return m_TypeTree; }

private:
    TypeTreeNode& Active() { return m_TypeTree.GetNode(m_ActiveFather); }
    void AssignByteOffset(const TypeTreeIterator& it, const void* data);

    TypeTree& m_TypeTree;
    TypeTreeIterator m_ActiveFather;
    int m_Index;
    uintptr_t m_ObjectStart;
    size_t m_ObjectSize;
    uintptr_t m_ScriptObjectStart;
    size_t m_ScriptObjectSize;
    bool m_RootBegun;
};

template<class T>
void ProxyTransfer::Transfer(T& data, const char* name, TransferMetaFlags metaFlags)
{
    TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
}

template<class T>
void ProxyTransfer::TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, &data, metaFlags);
    SerializeTraits<T>::Transfer(data, *this);
    EndTransfer();
}

template<class T>
void ProxyTransfer::TransferBasicData(T&)
{
    Active().m_ByteSize = (int32_t)sizeof(T);
}

template<class T>
void ProxyTransfer::TransferSTLStyleArray(T& data, TransferMetaFlags metaFlags)
{
    typedef typename SerializeTraits<T>::value_type Element;
    BeginArrayTransfer("Array", "Array", &data, metaFlags);
    // One element describes them all; it lies outside the object, so it gets no byte offset.
    std::remove_const_t<Element> element{};
    Transfer(element, "data");
    EndArrayTransfer();
}

template<class T>
void ProxyTransfer::TransferSTLStyleMap(T& data, TransferMetaFlags metaFlags)
{
    typedef typename SerializeTraits<T>::value_type Element;
    BeginArrayTransfer("Array", "Array", &data, metaFlags);
    std::remove_const_t<Element> element{};
    Transfer(element, "data");
    EndArrayTransfer();
}

// Fills `tree` with the current type tree of `object`: a single root, then the object's
// ProxyTransfer redirect over its address and its class's registered instance size. Main thread
// or the loading thread; the object must not change meanwhile.
void GenerateTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags);

// How GenerateTypeTree finds the script object of a script behaviour (class RezuZarozuzer): the
// scripting layer installs it at start-up; it answers the object's address and its class's
// instance size, or false when the behaviour has none. Without it no script offsets are recorded.
typedef bool GenerateTypeTreeScriptObjectFunction(Object& behaviour, const void*& start, size_t& size);
void SetGenerateTypeTreeScriptObjectFunction(GenerateTypeTreeScriptObjectFunction* function);

// The body of a class's VirtualRedirectTransfer(ProxyTransfer&): the root field "Base" typed
// with the class name around the class's Transfer.
template<class T>
void ProxyTransferRedirect(T& object, ProxyTransfer& transfer)
{
    transfer.BeginTransfer("Base", T::GetClassStringStatic(), &object, kNoTransferFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

// Declares and defines the type-tree slot of a serialized class, for classes whose redirect
// macros do not cover it yet.
#define DECLARE_PROXY_TRANSFER_REDIRECT() \
public:                                   \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;

#define IMPLEMENT_PROXY_TRANSFER_REDIRECT(QualifiedName) \
    void QualifiedName::VirtualRedirectTransfer(ProxyTransfer& transfer) { ProxyTransferRedirect(*this, transfer); }
