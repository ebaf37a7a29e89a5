/*
 * Parses the text once on construction and then answers lookups of members and data versions for
 * the templates in the header. Lookups start from the current node, which NamedRead moves to a
 * member and back again. NamedRead also pushes a meta-flag entry per member, and the data version
 * is cached in the top entry, so it belongs to the value being read.
 */
#include "Runtime/JSONSerialize/JSONRead.h"

#include "Runtime/JSONSerialize/JSONParse.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The meta-flag stack is reserved for this many nested values up front.
const size_t kReservedNesting = 64;

bool NameEquals(const JSONValue& key, const char* name, size_t length)
{
    return key.GetStringLength() == length && std::memcmp(key.GetString(), name, length) == 0;
}

// The integer a version member holds, in either form the writers use.
int VersionOf(const JSONValue& value)
{
    if (value.IsInt())
        return value.GetInt();
    // Takes numbers that are not stored as an int, such as 2.0.
    if (value.IsNumber())
        return JSONToInt32(value);
    if (value.IsString())
        return StringToInt(JSONToString(value));
    // A version of any other kind counts as 0, unlike an absent one, which counts as 1.
    return 0;
}
}

JSONRead::JSONRead(char* text, TransferInstructionFlags flags, MemLabelIdentifier label, bool inSitu)
    : m_Flags(flags)
    , m_Label(label)
    , m_MetaFlags(kMemTempAlloc)
    , m_Document(nullptr, kJSONStackCapacity, nullptr)
{
    m_MetaFlags.reserve(kReservedNesting);
    // The entry of the root: it keeps the stack from being empty when back() is called. A version
    // of -1 means not looked up yet.
    m_MetaFlags.push_back(MetaFlagAndVersion{-1, 0});
    m_ParseError = ParseJSONText(m_Document, text, inSitu);
    // After a failed parse the root is null, so every lookup finds nothing and values stay as they
    // were.
    m_CurrentNode = &m_Document;
}

int JSONRead::GetDataVersion()
{
    MetaFlagAndVersion& top = m_MetaFlags.back();
    if (top.version != -1)
        return top.version;
    const JSONValue* member = GetValueForKey(m_CurrentNode, "serializedVersion");
    top.version = member != nullptr ? VersionOf(*member) : 1;
    return top.version;
}

const JSONValue* JSONRead::GetValueForKey(const JSONValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsObject())
    {
        const size_t length = std::strlen(name);
        // The members are scanned in text order and the first match wins: {"a":1,"a":2} gives 1
        // for "a".
        for (JSONValue::ConstMemberIterator member = node->MemberBegin(); member != node->MemberEnd(); ++member)
        {
            if (NameEquals(member->name, name, length))
                return &member->value;
        }
        return nullptr;
    }
    // A structure given as an array takes its members from the elements in order; the position
    // is the reader's, shared by every such array of the text.
    if (node->IsArray())
    {
        // An array that has run out reads like an absent member.
        if (m_ArrayElementCounter >= node->Size())
            return nullptr;
        return &(*node)[m_ArrayElementCounter++];
    }
    return nullptr;
}

const JSONValue* JSONRead::GetValueForKeyWithNameConversion(const JSONValue* node, const char* name)
{
    // The current name wins over old ones, even when the text holds both.
    if (const JSONValue* found = GetValueForKey(node, name))
        return found;
    // Old names are filed by type, so without a current type there is nothing to search.
    if (m_CurrentTypeName == nullptr)
        return nullptr;
    // The reader's own table comes first, so its old names are tried before the global ones.
    const AllowNameConversions* tables[2] = {m_OwnNameConversions, &GetGlobalAllowNameConversions()};
    for (const AllowNameConversions* table : tables)
    {
        const AllowNameConversions::OldNames* oldNames = GetAllowNameConversions(table, m_CurrentTypeName, name);
        if (oldNames == nullptr)
            continue;
        for (const std::string& oldName : *oldNames)
        {
            if (const JSONValue* found = GetValueForKey(node, oldName.c_str()))
                return found;
        }
    }
    return nullptr;
}
