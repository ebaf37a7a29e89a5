#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include <rapidjson/error/error.h>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/JSONSerialize/JSONAllocator.h"
#include "Runtime/JSONSerialize/JSONScalarForms.h"
#include "Runtime/JSONSerialize/JSONStructureForms.h"
#include "Runtime/JSONSerialize/JSONTransferTypes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFlags.h"

class AllowNameConversions;

// The JSON reading transfer function: parses a text into a document once, then each named
// Transfer looks its member up in the current node (by name, old names of renamed fields
// included) and converts it into the value. Reading never fails: an absent member leaves the
// value as it was (and DidReadLastField false), a member of another kind converts by the rules
// of JSONScalarForms.h. The script-field serializer asks DidReadLastField after each Transfer
// to decide whether to store what was read.
//
// One reader serves one read of one object on one thread; it owns its document, which (parsed
// in place) points into the caller's text, so the text must outlive the reader.
class JSONRead
{
public:
    // Marks a transfer function over a text document (named members, nested objects by name).
    static constexpr bool kIsTextDOM = true;
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }

    // `text` is NUL-terminated UTF-8; in place, it is changed and must stay alive and writable.
    JSONRead(char* text, TransferInstructionFlags flags, MemLabelIdentifier label, bool inSitu);
    JSONRead(const JSONRead&) = delete;
    JSONRead& operator=(const JSONRead&) = delete;

    rapidjson::ParseErrorCode GetParseError() const { return m_ParseError; }
    bool IsRootObject() const { return m_Document.IsObject(); }
    TransferInstructionFlags GetFlags() const { return m_Flags; }
    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }
    bool DidReadLastField() const { return m_DidReadLastField; }
    // A table of old field names consulted before the global one (not owned; null: none).
    void SetOwnNameConversions(const AllowNameConversions* conversions) { m_OwnNameConversions = conversions; }
    // The data version of the value being read: its "serializedVersion" member, 1 without one.
    int GetDataVersion();
    // The version the type being read declares; recorded only.
    void SetVersion(int version) { m_DeclaredVersion = version; }
    int GetDeclaredVersion() const { return m_DeclaredVersion; }
    void Align() {}

    template<class T>
    void Transfer(T& value, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        NamedRead(name, metaFlags, json_detail::TypeNameOf<T>(), [&] { ConvertNode(value, false); });
    }

    // Fills a container from the current node: null empties it, an array gives one element per
    // array element (existing elements keep what the array does not say), anything else is
    // reported ("Unexpected node type.") and leaves it as it was.
    template<class C>
    void TransferSTLStyleArray(C& container, TransferMetaFlags metaFlags = kNoTransferFlags);

    // A nested object: when the member is there, `run` reads the nested fields with the member
    // as the current node.
    template<class Run>
    void TransferNestedObject(const char* name, uint32_t metaFlags, const char* typeName, Run run)
    {
        NamedRead(name, metaFlags, typeName, run);
    }

    // A collection of nested objects: null gives resize(0); an array of n gives resize(n), then
    // element(i) for each with element i as the current node; anything else is reported and
    // changes nothing.
    template<class Resize, class Element>
    void TransferObjectArray(const char* name, uint32_t metaFlags, const char* elementTypeName, Resize resize, Element element);

    const JSONValue* GetValueForKey(const JSONValue* node, const char* name);
    const JSONValue* GetValueForKeyWithNameConversion(const JSONValue* node, const char* name);
    const JSONValue& GetDocumentRoot() const { return m_Document; }

private:
    struct MetaFlagAndVersion
    {
        int version;
        uint32_t metaFlags;
    };

    template<class Convert>
    void NamedRead(const char* name, uint32_t metaFlags, const char* typeName, Convert convert);
    template<class T>
    void ConvertNode(T& value, bool asElement);
    uint32_t CurrentMetaFlags() const { return m_MetaFlags.back().metaFlags; }

    TransferInstructionFlags m_Flags;
    MemLabelIdentifier m_Label;
    int m_DeclaredVersion = 0;
    const char* m_CurrentTypeName = nullptr;
    bool m_DidReadLastField = false;
    const JSONValue* m_CurrentNode = nullptr;
    dynamic_array<MetaFlagAndVersion> m_MetaFlags;
    const AllowNameConversions* m_OwnNameConversions = nullptr;
    JSONDocument m_Document;
    uint32_t m_ArrayElementCounter = 0;
    rapidjson::ParseErrorCode m_ParseError = rapidjson::kParseErrorNone;
};

// A field carrying this meta flag is neither read nor written.
const uint32_t kJSONIgnoreMetaFlag = 0x80000;
// A single boolean field is handed over as a byte with this flag; its JSON form is true/false.
const uint32_t kJSONBooleanMetaFlag = 0x100;

template<class Convert>
void JSONRead::NamedRead(const char* name, uint32_t metaFlags, const char* typeName, Convert convert)
{
    m_DidReadLastField = false;
    if ((metaFlags & kJSONIgnoreMetaFlag) != 0)
        return;
    const JSONValue* savedNode = m_CurrentNode;
    const char* savedTypeName = m_CurrentTypeName;
    const JSONValue* found = GetValueForKeyWithNameConversion(m_CurrentNode, name);
    if (found == nullptr)
        return;
    m_CurrentNode = found;
    m_CurrentTypeName = typeName;
    m_MetaFlags.push_back(MetaFlagAndVersion{-1, metaFlags | CurrentMetaFlags()});
    convert();
    m_DidReadLastField = true;
    m_MetaFlags.pop_back();
    m_CurrentNode = savedNode;
    m_CurrentTypeName = savedTypeName;
}

template<class T>
void JSONRead::ConvertNode(T& value, bool asElement)
{
    const JSONValue& node = *m_CurrentNode;
    if constexpr (std::is_same_v<T, bool>)
        value = JSONToBool(node);
    else if constexpr (std::is_same_v<T, unsigned char>)
    {
        // A single boolean's byte must stay 0 or 1 for the script bool it is stored into.
        if (!asElement && (CurrentMetaFlags() & kJSONBooleanMetaFlag) != 0)
            value = JSONToBool(node) ? 1 : 0;
        else
            value = (T)JSONToUInt32(node);
    }
    else if constexpr (json_detail::kIsInteger<T> && sizeof(T) == 8)
    {
        const bool hexForm = (CurrentMetaFlags() & kJSONHexInt64MetaFlag) != 0;
        if constexpr (std::is_signed_v<T>)
        {
            int64_t read = 0;
            if (JSONToInt64(node, hexForm, read))
                value = (T)read;
        }
        else
        {
            uint64_t read = 0;
            if (JSONToUInt64(node, hexForm, read))
                value = (T)read;
        }
    }
    else if constexpr (json_detail::kIsInteger<T> && std::is_signed_v<T>)
        value = (T)JSONToInt32(node);
    else if constexpr (json_detail::kIsInteger<T>)
        value = (T)JSONToUInt32(node);
    else if constexpr (std::is_same_v<T, float>)
        value = JSONToFloat(node);
    else if constexpr (std::is_same_v<T, double>)
        value = JSONToDouble(node);
    else if constexpr (json_detail::kIsString<T>)
    {
        const std::string text = JSONToString(node);
        value.assign(text.data(), text.size());
    }
    else if constexpr (json_detail::IsContainer<T>::value)
        TransferSTLStyleArray(value);
    else
        json_detail::JSONForm(*this, value);
}

template<class C>
void JSONRead::TransferSTLStyleArray(C& container, TransferMetaFlags)
{
    const JSONValue& node = *m_CurrentNode;
    if (node.IsNull())
    {
        json_detail::ResizeTrimmed(container, 0);
        return;
    }
    if (!node.IsArray())
    {
        ErrorString("Unexpected node type.");
        return;
    }
    typedef typename C::value_type Element;
    const rapidjson::SizeType count = node.Size();
    json_detail::ResizeTrimmed(container, count);
    const JSONValue* savedNode = m_CurrentNode;
    const char* savedTypeName = m_CurrentTypeName;
    for (rapidjson::SizeType i = 0; i < count; ++i)
    {
        m_CurrentNode = &node[i];
        m_CurrentTypeName = json_detail::TypeNameOf<Element>();
        ConvertNode(container[i], true);
    }
    m_CurrentNode = savedNode;
    m_CurrentTypeName = savedTypeName;
}

template<class Resize, class Element>
void JSONRead::TransferObjectArray(const char* name, uint32_t metaFlags, const char* elementTypeName, Resize resize, Element element)
{
    NamedRead(name, metaFlags, "Array", [&] {
        const JSONValue& node = *m_CurrentNode;
        if (node.IsNull())
        {
            resize(0);
            return;
        }
        if (!node.IsArray())
        {
            ErrorString("Unexpected node type.");
            return;
        }
        const int count = (int)node.Size();
        resize(count);
        const JSONValue* savedNode = m_CurrentNode;
        for (int i = 0; i < count; ++i)
        {
            m_CurrentNode = &node[(rapidjson::SizeType)i];
            m_CurrentTypeName = elementTypeName != nullptr ? elementTypeName : "Generic Mono";
            element(i);
        }
        m_CurrentNode = savedNode;
    });
}
