#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Serialize/TransferFlags.h"

// The records of the script-field serializer: how one request is named, what the rules learn
// about one field, the command a field becomes, and what a command runs over. Plain records:
// commands are copied freely (nested lists are appended to their parent's).
//
// Handles (classes, fields, names) belong to the runtime and live as long as the process;
// script objects appear only in the run-time records, which live on the stack of one transfer.

class AllowNameConversions;
struct CoreScriptingClasses;
struct SerializationCommand;
struct RuntimeSerializationCommandInfo;

// ECMA-335 element type codes the rules compare with.
enum ScriptingElementType
{
    kElementBoolean = 2,
    kElementChar = 3,
    kElementI1 = 4,
    kElementU1 = 5,
    kElementI2 = 6,
    kElementU2 = 7,
    kElementI4 = 8,
    kElementU4 = 9,
    kElementI8 = 10,
    kElementU8 = 11,
    kElementR4 = 12,
    kElementR8 = 13,
    kElementString = 14,
    kElementValueType = 17,
    kElementClass = 18,
    kElementSZArray = 29,
};

// ECMA-335 field attribute bits.
enum ScriptingFieldAttribute
{
    kFieldAccessMask = 0x7,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldNotSerialized = 0x80,
};

// The meta flags the serializer gives script fields.
enum ScriptingSerializationMetaFlags : uint32_t
{
    kScriptFieldMetaFlag = 0x800,
    kBooleanFieldMetaFlag = 0x100,
    kCharFieldMetaFlag = 0x2000000,
    kValueTypeNodeMetaFlag = 0x200000,
};

// Nested objects and collections at this depth or deeper are left out (with one report).
const int kMaxSerializationDepth = 8;

// Names one transfer request: the transfer kind and whether only references are visited.
struct TransferRequestSignature
{
    uint8_t kind = 0;
    uint8_t referencesOnly = 0;

    bool operator==(const TransferRequestSignature& other) const
    {
        return kind == other.kind && referencesOnly == other.referencesOnly;
    }
};

enum TransferRequestKind : uint8_t
{
    kRequestStreamedBinaryRead = 1,
    kRequestStreamedBinaryReadSwapped = 2,
    kRequestStreamedBinaryWrite = 3,
    kRequestSafeBinaryRead = 5,
    kRequestProxyTransfer = 6,
    kRequestRemapPPtrTransfer = 7,
    kRequestJSONWrite = 8,
    kRequestJSONRead = 9,
};

// One field of the class being walked, as the rules see it.
struct TransferField_Info
{
    ScriptingField* field = nullptr;
    ScriptingClass* fieldClass = nullptr;
    ScriptingType* fieldType = nullptr;
    int typeCode = 0;
    int attributeFlags = 0;
    const char* name = "";
    TransferRequestSignature signature;
    uint32_t metaFlags = 0;
    int depth = 0;
    const CoreScriptingClasses* coreClasses = nullptr;
};

// An array or List<T> field: the field and its element.
struct TransferArrayField_Info : TransferField_Info
{
    ScriptingClass* elementClass = nullptr;
    int elementTypeCode = 0;
};

// What a command knows of its field once the list is built.
struct StaticTransferFieldInfo
{
    ScriptingField* field = nullptr;
    const char* fieldName = "";
    // The field's class name without namespace.
    const char* typeName = "";
    ScriptingClass* fieldClass = nullptr;
    int typeCode = 0;
    // As the runtime reports it (the object header counted).
    int fieldOffset = 0;

    void SetField(ScriptingField* field);
};

typedef void (*SerializationCommandFunction)(const struct SerializationCommandArguments& arguments,
                                             RuntimeSerializationCommandInfo& info);

struct SerializationCommandArguments
{
    StaticTransferFieldInfo staticInfo;
    uint32_t metaFlags = 0;
    // The field's class, or for a collection the element class.
    ScriptingClass* commandClass = nullptr;
    int commandTypeCode = 0;
    // Collections of nested objects: the element class's name. References: "PPtr<$Name>".
    const char* typeName = nullptr;
    SerializationCommandFunction elementFunction = nullptr;
    // Nested objects (and collections of them): how many of the following commands are theirs.
    int commandCount = 0;
    ScriptingMethod method;
    bool callBeforeWriting = false;
    bool callAfterReading = false;
    // Native-backed classes: the offset of the field holding the native value's address.
    int nativePointerOffset = 0;
    // Element size in a managed array (value kinds in collections).
    int elementSize = 0;
};

struct SerializationCommand
{
    SerializationCommandFunction function = nullptr;
    SerializationCommandArguments arguments;
};

typedef dynamic_array<SerializationCommand> SerializationCommandList;

// The instance a list runs over: a script object (with header), or a value stored inline in
// another object or an array (without).
struct GeneralMonoObject
{
    bool hasHeader = true;
    void* address = nullptr;
    ScriptingClass* klass = nullptr;

    ScriptingObject* AsObject() const { return hasHeader ? static_cast<ScriptingObject*>(address) : nullptr; }
    // The address of a field of this instance from its runtime offset.
    char* FieldAddress(int fieldOffset) const;
};

// A managed array and its element count; count -1: no array.
struct ArrayInfo
{
    ScriptingArray* array = nullptr;
    int count = -1;
};

// A cursor over a run of commands. While a command runs the cursor points at the one after it.
struct SerializationCommandProvider
{
    const SerializationCommand* next = nullptr;
    const SerializationCommand* end = nullptr;

    int CommandsLeft() const { return (int)(end - next); }
    // Skips the `count` commands that belong to the command that just ran.
    void Skip(int count);
};

struct RuntimeSerializationCommandInfo
{
    GeneralMonoObject instance;
    SerializationCommandProvider* provider = nullptr;
    void* transfer = nullptr;
    ArrayInfo* arrayInfo = nullptr;
};

struct BuildSerializationCommandQueueArgs
{
    ScriptingClass* walkedClass = nullptr;
    ScriptingClass* rootClass = nullptr;
    const CoreScriptingClasses* coreClasses = nullptr;
    int depth = 0;
    TransferRequestSignature signature;
};

struct SerializationCommandQueueBuilder
{
    SerializationCommandList commands{kMemDynamicArray};
    bool depthErrorReported = false;
};
