#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/JSONSerialize/JSONAllocator.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONScalarForms.h"
#include "Runtime/JSONSerialize/JSONStructureForms.h"
#include "Runtime/JSONSerialize/JSONTransferTypes.h"
#include "Runtime/Serialize/TransferFlags.h"

// The JSON writing transfer function: each named Transfer adds a member to the current node (an
// object; an array's elements are appended in order), in the order of the calls; OutputToString
// turns the finished document into compact or indented text.
//
// One writer serves one write on one thread; it owns its document and the allocator the
// document, its values and the output's level stack share.
class JSONWrite
{
public:
    static constexpr bool kIsTextDOM = true;
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }

    explicit JSONWrite(TransferInstructionFlags flags);
    JSONWrite(const JSONWrite&) = delete;
    JSONWrite& operator=(const JSONWrite&) = delete;

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    // Adds "serializedVersion" with the version as decimal text to the current node.
    void SetVersion(int version);
    void Align() {}

    template<class T>
    void Transfer(T& value, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        NamedWrite(name, metaFlags, [&] { FillNode(value, false); });
    }

    // Makes the current node an array of the container's elements.
    template<class C>
    void TransferSTLStyleArray(C& container, TransferMetaFlags metaFlags = kNoTransferFlags);
    // Makes the current node a string holding the text up to its first NUL.
    void TransferStringToCurrentNode(const char* text);

    // A nested object: `run` writes the nested fields into a new object, added under `name`.
    template<class Run>
    void TransferNestedObject(const char* name, uint32_t metaFlags, const char*, Run run)
    {
        NamedWrite(name, metaFlags, run);
    }

    // A collection of nested objects: an array of `count` objects, element(i) writing each.
    template<class Element>
    void TransferObjectArray(const char* name, uint32_t metaFlags, int count, Element element);

    // Attaches `value` (moved, left null) to an array parent as its next element, or to an
    // object parent as a member named `name`; any other parent is reported and the value lost.
    void AppendToNode(JSONValue& parent, const char* name, JSONValue& value);

    // The document as text: compact, or each member on its own line indented by four spaces.
    // NaN and the infinities are written as NaN, Infinity and -Infinity, which the reader takes.
    void OutputToString(DerudStr& text, bool pretty);
    const JSONValue& GetDocumentRoot() const { return m_Document; }

private:
    template<class Fill>
    void NamedWrite(const char* name, uint32_t metaFlags, Fill fill);
    template<class Fill>
    void ElementWrite(Fill fill);
    template<class T>
    void FillNode(T& value, bool asElement);
    uint32_t CurrentMetaFlags() const { return m_MetaFlags.back(); }

    TransferInstructionFlags m_Flags;
    dynamic_array<uint32_t> m_MetaFlags;
    JSONValue* m_CurrentNode = nullptr;
    JSONAllocator m_Allocator;
    JSONDocument m_Document;
};

template<class Fill>
void JSONWrite::NamedWrite(const char* name, uint32_t metaFlags, Fill fill)
{
    if ((metaFlags & kJSONIgnoreMetaFlag) != 0)
        return;
    m_MetaFlags.push_back(metaFlags | CurrentMetaFlags());
    JSONValue* parent = m_CurrentNode;
    JSONValue value(rapidjson::kObjectType);
    m_CurrentNode = &value;
    fill();
    AppendToNode(*parent, name, value);
    m_MetaFlags.pop_back();
    m_CurrentNode = parent;
}

template<class Fill>
void JSONWrite::ElementWrite(Fill fill)
{
    JSONValue* parent = m_CurrentNode;
    JSONValue value(rapidjson::kObjectType);
    m_CurrentNode = &value;
    fill();
    AppendToNode(*parent, "data", value);
    m_CurrentNode = parent;
}

template<class T>
void JSONWrite::FillNode(T& value, bool asElement)
{
    JSONValue& node = *m_CurrentNode;
    if constexpr (std::is_same_v<T, bool>)
        node.SetBool(value);
    else if constexpr (std::is_same_v<T, unsigned char>)
    {
        if (!asElement && (CurrentMetaFlags() & kJSONBooleanMetaFlag) != 0)
            node.SetBool(value != 0);
        else
            node.SetUint(value);
    }
    else if constexpr (json_detail::kIsInteger<T> && sizeof(T) == 8)
    {
        if ((CurrentMetaFlags() & kJSONHexInt64MetaFlag) != 0)
            SetJSONHexUInt64(node, (uint64_t)value, m_Allocator);
        else if constexpr (std::is_signed_v<T>)
            node.SetInt64((int64_t)value);
        else
            node.SetUint64((uint64_t)value);
    }
    else if constexpr (json_detail::kIsInteger<T> && std::is_signed_v<T>)
        node.SetInt((int)value);
    else if constexpr (json_detail::kIsInteger<T>)
        node.SetUint((unsigned)value);
    else if constexpr (std::is_floating_point_v<T>)
        SetJSONDouble(node, (double)value);
    else if constexpr (json_detail::kIsString<T>)
        TransferStringToCurrentNode(value.c_str());
    else if constexpr (json_detail::IsContainer<T>::value)
        TransferSTLStyleArray(value);
    else
        json_detail::JSONForm(*this, value);
}

template<class C>
void JSONWrite::TransferSTLStyleArray(C& container, TransferMetaFlags)
{
    m_CurrentNode->SetArray();
    for (auto& element : container)
        ElementWrite([&] { FillNode(element, true); });
}

template<class Element>
void JSONWrite::TransferObjectArray(const char* name, uint32_t metaFlags, int count, Element element)
{
    NamedWrite(name, metaFlags, [&] {
        m_CurrentNode->SetArray();
        for (int i = 0; i < count; ++i)
            ElementWrite([&] { element(i); });
    });
}
