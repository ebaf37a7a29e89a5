/*
 * Builds a JSON document in memory and prints it as text. The templates in the header point
 * m_CurrentNode at a fresh value, let it be filled and attach it to its parent through
 * AppendToNode; OutputToString then walks the finished tree. Nodes, copied strings and the
 * output's level stack draw on m_Allocator.
 */
#include "Runtime/JSONSerialize/JSONWriterFlags.h"

#include "Runtime/JSONSerialize/JSONWrite.h"

#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include "Runtime/JSONSerialize/TempBufferWriter.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const size_t kReservedNesting = 64;
// Levels the output's stack holds before it grows (from the writer's allocator).
const size_t kOutputLevels = 32;

typedef rapidjson::Writer<TempBufferWriter, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> CompactWriter;
typedef rapidjson::PrettyWriter<TempBufferWriter, rapidjson::UTF8<>, rapidjson::UTF8<>, JSONAllocator> IndentedWriter;
static_assert((rapidjson::kWriteDefaultFlags & rapidjson::kWriteNanAndInfFlag) != 0, "writers must write NaN and Infinity");
}

JSONWrite::JSONWrite(TransferInstructionFlags flags)
    : m_Flags(flags)
    , m_MetaFlags(kMemTempAlloc)
    , m_Document(&m_Allocator, kJSONStackCapacity, &m_Allocator)
{
    m_MetaFlags.reserve(kReservedNesting);
    // This base entry lets CurrentMetaFlags read the top before any field is open; nested fields
    // OR their own flags onto it.
    m_MetaFlags.push_back(0);
    m_Document.SetObject();
    m_CurrentNode = &m_Document;
}

void JSONWrite::SetVersion(int version)
{
    // The longest int, -2147483648, takes 11 characters and a NUL, so 16 is enough.
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%d", version);
    JSONValue value(text, (rapidjson::SizeType)length, m_Allocator);
    AppendToNode(*m_CurrentNode, "serializedVersion", value);
}

void JSONWrite::TransferStringToCurrentNode(const char* text)
{
    m_CurrentNode->SetString(text, (rapidjson::SizeType)std::strlen(text), m_Allocator);
}

void JSONWrite::AppendToNode(JSONValue& parent, const char* name, JSONValue& value)
{
    if (parent.IsArray())
        parent.PushBack(value, m_Allocator);
    else if (parent.IsObject())
    {
        // The key is copied, so the name need not outlive the call. Existing members are not
        // searched: a name added twice appears twice.
        JSONValue key(name, (rapidjson::SizeType)std::strlen(name), m_Allocator);
        parent.AddMember(key, value, m_Allocator);
    }
    else
    {
        ErrorString("Unexpected node type.");
        value.SetNull();
    }
}

void JSONWrite::OutputToString(DerudStr& text, bool pretty)
{
    TempBufferWriter buffer;
    if (pretty)
    {
        IndentedWriter writer(buffer, &m_Allocator, kOutputLevels);
        writer.SetIndent(' ', 4);
        m_Document.Accept(writer);
    }
    else
    {
        CompactWriter writer(buffer, &m_Allocator, kOutputLevels);
        m_Document.Accept(writer);
    }
    text.assign(buffer.Data(), buffer.Size());
}
