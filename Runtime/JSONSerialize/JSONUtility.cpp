/*
 * Moves a script object's fields to JSON text and back by running TransferScriptingObject with a
 * JSON writer or reader. Both reading functions get their reader from CreateReaderFromString,
 * which refuses malformed text and non-object roots before a script object is created or changed.
 * The reader or writer lives only for the one call.
 */
#include "Runtime/JSONSerialize/JSONUtility.h"

#include <memory>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/JSONSerialize/JSONParse.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Object references in instance ids, not file-local identifiers.
const TransferInstructionFlags kJSONInstructionFlags = kSerializeInMemoryCopy;

struct ReaderDeleter
{
    // The memory label must match the one CreateReaderFromString allocates with.
    void operator()(JSONRead* reader) const { DERUD_DELETE(reader, kMemTempAlloc); }
};
typedef std::unique_ptr<JSONRead, ReaderDeleter> ReaderPtr;

// A reader positioned on the root object of the text, or null with `error` set.
ReaderPtr CreateReaderFromString(char* text, DerudStr& error)
{
    // The text is parsed in place during construction, so the buffer must outlive the reader; both
    // callers pass their json argument, which does.
    ReaderPtr reader(DERUD_NEW_ALIGNED(JSONRead, kMemTempAlloc, 16)(text, kJSONInstructionFlags, kMemDefault, true));
    if (reader->GetParseError() != rapidjson::kParseErrorNone)
    {
        error = "JSON parse error: ";
        error += JSONParseErrorMessage(reader->GetParseError());
        return nullptr;
    }
    // Text such as [1, 2] parses without error but has no named members to match to fields.
    if (!reader->IsRootObject())
    {
        error = "JSON must represent an object type.";
        return nullptr;
    }
    return reader;
}
}

void JSONUtility::SerializeObject(ScriptingObject* object, DerudStr& text, bool prettyPrint)
{
    if (object == nullptr)
        return;
    ScriptingClass* klass = scripting_object_get_class(object);
    JSONWrite writer(kJSONInstructionFlags);
    TransferScriptingObject(writer, object, klass, nullptr);
    writer.OutputToString(text, prettyPrint);
}

ScriptingObject* JSONUtility::DeserializeObject(DerudStr& json, ScriptingClass* klass, DerudStr& error)
{
    ReaderPtr reader = CreateReaderFromString(json.data(), error);
    if (reader == nullptr)
        return nullptr;
    ScriptingObject* object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    // The constructor runs before the transfer, so that values from the text replace its defaults
    // and not the other way round.
    Scripting::RuntimeObjectInitLogException(object);
    TransferScriptingObject(*reader, object, klass, nullptr);
    return object;
}

bool JSONUtility::DeserializeObjectOverwriting(DerudStr& json, ScriptingObject* object, DerudStr& error)
{
    ScriptingClass* klass = scripting_object_get_class(object);
    ReaderPtr reader = CreateReaderFromString(json.data(), error);
    if (reader == nullptr)
        return false;
    TransferScriptingObject(*reader, object, klass, nullptr);
    return true;
}
