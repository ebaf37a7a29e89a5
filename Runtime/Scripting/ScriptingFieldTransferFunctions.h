#pragma once

// The field functions of the script-field serializer: one per field kind and transfer function,
// in a single-field form (the value at the field's address in the current instance) and an
// element form (the collection's ArrayInfo in the run-time info). Private to the serializer's
// command building (ScriptingSerializationCommandsImpl.h), which selects them when a list is
// built.
//
// The stored format they fix: plain values at their size (1- and 2-byte values aligned to 4
// after), strings as int32 byte count + UTF-8 + alignment, references as PPtr, native-backed
// classes as their native value's field list, nested objects inline, collections as int32 count
// then the elements (1- and 2-byte elements packed, aligned after the last).
//
// Garbage collection: every script object a function touches is on its native stack (the
// collector scans stacks conservatively and pins what they reach), and every reference stored
// into managed memory goes through a write barrier. Field addresses are taken again after an
// allocation, never kept across one.

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/TransferPPtrToMonoObject.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace script_serialization
{
template<class TF>
constexpr bool kIsSafeRead = std::is_same_v<TF, SafeBinaryRead>;
template<class TF>
constexpr bool kIsProxy = std::is_same_v<TF, ProxyTransfer>;
template<class TF>
constexpr bool kIsRemap = std::is_same_v<TF, RemapPPtrTransfer>;
template<class TF>
constexpr bool kIsStreamedRead = std::is_same_v<TF, StreamedBinaryRead<false>> || std::is_same_v<TF, StreamedBinaryRead<true>>;
// Transfer functions over a text document (JSON): fields are members looked up by name, nested
// objects and collections of them are members of their own, and a read reports whether the
// member was there (DidReadLastField): an absent member leaves the field as it was.
template<class TF>
concept TextDOMTransfer = TF::kIsTextDOM;
template<class TF>
constexpr bool kIsTextDOM = TextDOMTransfer<TF>;
template<class TF>
constexpr bool kIsTextDOMRead = [] {
    if constexpr (TextDOMTransfer<TF>)
        return TF::IsReading();
    else
        return false;
}();
template<class TF>
constexpr bool kIsTextDOMWrite = kIsTextDOM<TF> && !kIsTextDOMRead<TF>;
template<class TF>
constexpr bool kIsWrite = std::is_same_v<TF, StreamedBinaryWrite<false>> || kIsTextDOMWrite<TF>;

// Whether the value the last Transfer read is to be stored: always for the streamed readers,
// only when the member was there for a text document.
template<class TF>
bool WasRead(TF& transfer)
{
    if constexpr (kIsTextDOMRead<TF>)
        return transfer.DidReadLastField();
    else
        return (void)transfer, true;
}

template<class TF>
TF& TransferOf(RuntimeSerializationCommandInfo& info)
{
    return *static_cast<TF*>(info.transfer);
}

// The field's address in the current instance, null without an instance.
inline char* FieldAddress(const SerializationCommandArguments& arguments, const RuntimeSerializationCommandInfo& info)
{
    return info.instance.address != nullptr ? info.instance.FieldAddress(arguments.staticInfo.fieldOffset) : nullptr;
}

inline ScriptingObject* ReadReference(const void* slot)
{
    ScriptingObject* value = nullptr;
    if (slot != nullptr)
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

// A new object of the class run through its default constructor (what it throws is logged).
inline ScriptingObject* NewConstructedObject(ScriptingClass* klass)
{
    ScriptingObject* object = scripting_object_new(klass);
    if (object != nullptr)
        Scripting::RuntimeObjectInitLogException(object);
    return object;
}

// The tolerant visit of one value: true when a value was stored into `value` (read in place,
// or through the converter of another stored type). Structured values, references, nested
// objects and collections ignore the stored type name.
template<class V>
bool SafeReadValue(SafeBinaryRead& transfer, V& value, const char* name, const char* typeName, bool ignoreTypeName)
{
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    const int result = transfer.BeginTransfer(name, typeName, &converter, ignoreTypeName);
    if (result == SafeBinaryRead::kNotFound)
        return false;
    bool stored = false;
    if (result > 0)
    {
        SerializeTraits<V>::Transfer(value, transfer);
        stored = true;
    }
    else if (converter != nullptr)
        stored = converter(&value, transfer);
    transfer.EndTransfer();
    return stored;
}

// A value record (plain number or fixed-layout value type) at the field's address.
template<class V>
void NormalizeValue(V& value, uint32_t metaFlags)
{
    // A stored boolean byte other than 0 and 1 must not become an invalid script bool.
    if constexpr (std::is_same_v<V, uint8_t>)
    {
        if ((metaFlags & kBooleanFieldMetaFlag) != 0)
            value = value != 0 ? 1 : 0;
    }
    else
        (void)metaFlags;
}

// ---- plain values and fixed-layout value types ---------------------------------------------

template<class V, class TF, bool kAlign>
void Transfer_Builtin(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (kIsRemap<TF>)
    {
        return;
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        char* address = FieldAddress(arguments, info);
        V value{};
        if (address != nullptr)
            std::memcpy(&value, address, sizeof(V));
        const char* name = arguments.staticInfo.fieldName;
        const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
        if constexpr (kIsSafeRead<TF>)
        {
            if (SafeReadValue(transfer, value, name, SerializeTraits<V>::GetTypeString(), !SerializeTraits<V>::IsBasicType()) &&
                address != nullptr)
            {
                NormalizeValue(value, arguments.metaFlags);
                std::memcpy(address, &value, sizeof(V));
            }
        }
        else if constexpr (kIsProxy<TF>)
        {
            transfer.BeginTransfer(name, SerializeTraits<V>::GetTypeString(), address, metaFlags);
            SerializeTraits<V>::Transfer(value, transfer);
            transfer.EndTransfer();
        }
        else
        {
            transfer.Transfer(value, name, metaFlags);
            if constexpr (TF::IsReading())
            {
                if (address != nullptr && WasRead(transfer))
                {
                    NormalizeValue(value, arguments.metaFlags);
                    std::memcpy(address, &value, sizeof(V));
                }
            }
        }
        if constexpr (kAlign)
            transfer.Align();
    }
}

// ---- strings --------------------------------------------------------------------------------

template<class TF>
void Transfer_String(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (kIsRemap<TF>)
    {
        return;
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        const char* name = arguments.staticInfo.fieldName;
        const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
        std::string text;
        if constexpr (kIsWrite<TF>)
            text = scripting_cpp_string_for(static_cast<ScriptingString*>(ReadReference(FieldAddress(arguments, info))));
        bool stored = false;
        if constexpr (kIsSafeRead<TF>)
            stored = SafeReadValue(transfer, text, name, "string", false);
        else if constexpr (kIsProxy<TF>)
        {
            transfer.BeginTransfer(name, "string", FieldAddress(arguments, info), metaFlags);
            SerializeTraits<std::string>::Transfer(text, transfer);
            transfer.EndTransfer();
        }
        else
        {
            transfer.Transfer(text, name, metaFlags);
            stored = TF::IsReading() && WasRead(transfer);
        }
        if (stored && info.instance.address != nullptr)
        {
            ScriptingString* string = scripting_string_new(text.c_str(), (unsigned)text.size());
            scripting_gc_wbarrier_set_ref(FieldAddress(arguments, info), string);
        }
    }
}

// ---- references to engine objects -----------------------------------------------------------

// The script object an id names. A text document's id comes from outside: an object that is not
// of the field's class is never stored into the field (it reads as null).
template<class TF>
ScriptingObject* ResolveReference(TF& transfer, int instanceID, ScriptingClass* fieldClass)
{
    ScriptingObject* object = TransferPPtrToMonoObject(instanceID, fieldClass, nullptr, transfer.GetFlags());
    if constexpr (kIsTextDOM<TF>)
    {
        if (object != nullptr && fieldClass != nullptr && !scripting_class_is_subclass_of(scripting_object_get_class(object), fieldClass))
            return nullptr;
    }
    return object;
}

template<class TF>
void StoreResolvedReference(TF& transfer, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info,
                            int instanceID)
{
    if (info.instance.address == nullptr)
        return;
    ScriptingObject* object = ResolveReference(transfer, instanceID, arguments.commandClass);
    scripting_gc_wbarrier_set_ref(FieldAddress(arguments, info), object);
}

template<class TF>
void Transfer_VuzerArovedObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TF& transfer = TransferOf<TF>(info);
    char* address = FieldAddress(arguments, info);
    PPtr<Object> reference(Scripting::GetInstanceIDFromScriptingWrapper(ReadReference(address)));
    const char* name = arguments.staticInfo.fieldName;
    const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
    if constexpr (kIsRemap<TF>)
    {
        if (metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(metaFlags);
        const int replacement = transfer.GenerateInstanceID(reference.GetInstanceID());
        if (metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
        if (transfer.IsReadingPPtr())
            StoreResolvedReference(transfer, arguments, info, replacement);
    }
    else if constexpr (kIsSafeRead<TF>)
    {
        if (SafeReadValue(transfer, reference, name, arguments.typeName, true))
            StoreResolvedReference(transfer, arguments, info, reference.GetInstanceID());
    }
    else if constexpr (kIsProxy<TF>)
    {
        transfer.BeginTransfer(name, arguments.typeName, address, metaFlags);
        reference.Transfer(transfer);
        transfer.EndTransfer();
    }
    else
    {
        // A text document's member without an id reads as no object.
        if constexpr (kIsTextDOMRead<TF>)
            reference.SetInstanceID(0);
        transfer.Transfer(reference, name, metaFlags);
        if constexpr (TF::IsReading())
        {
            if (WasRead(transfer))
                StoreResolvedReference(transfer, arguments, info, reference.GetInstanceID());
        }
    }
}

// ---- script classes backed by a native value -----------------------------------------------

inline void* NativeValueOf(ScriptingObject* object, int nativePointerOffset)
{
    if (object == nullptr || nativePointerOffset <= 0)
        return nullptr;
    void* native = nullptr;
    std::memcpy(&native, reinterpret_cast<char*>(object) + nativePointerOffset, sizeof(native));
    return native;
}

// Converter_SimpleNativeClass: the field's script object (a null field gets a new constructed
// one, stored) receives the value.
template<class W>
void StoreNativeValueIntoField(const W& value, const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if (info.instance.address == nullptr)
        return;
    ScriptingObject* object = ReadReference(FieldAddress(arguments, info));
    if (object == nullptr)
    {
        object = NewConstructedObject(arguments.commandClass);
        if (object == nullptr)
            return;
        scripting_gc_wbarrier_set_ref(FieldAddress(arguments, info), object);
    }
    if (void* native = NativeValueOf(object, arguments.nativePointerOffset))
        value.Store(native);
    else
        ErrorString(std::string("The script ") + scripting_class_get_name(arguments.commandClass) +
                    " has no native value; the stored value is not applied.");
}

// Values that keep references visit them when remapped; a value with an after-read step runs
// it on the field's object once the object holds the new value.
template<class W>
concept NativeValueWithAfterRead = W::kHasAfterRead;

template<class W>
void AfterNativeValueRead(ScriptingObject* object)
{
    if constexpr (NativeValueWithAfterRead<W>)
        W::AfterRead(object);
}

// The value's references through the remapper (with the field's meta flags), written back
// into the native value when the remapper writes; a null field visits a default value.
template<class W, class TF>
bool RemapNativeValue(TF& transfer, ScriptingObject* object, int nativePointerOffset, TransferMetaFlags metaFlags)
{
    W value;
    void* native = NativeValueOf(object, nativePointerOffset);
    if (native != nullptr)
        value.Load(native);
    if (metaFlags != kNoTransferFlags)
        transfer.PushMetaFlag(metaFlags);
    value.Transfer(transfer);
    if (metaFlags != kNoTransferFlags)
        transfer.PopMetaFlag();
    if (native == nullptr || !transfer.IsReadingPPtr())
        return false;
    value.Store(native);
    return true;
}

template<class W, class TF>
void Transfer_SimpleNativeClass(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
    if constexpr (kIsRemap<TF>)
    {
        // Curves, gradients and rect offsets hold no references.
        if constexpr (W::kMightContainPPtr)
        {
            ScriptingObject* object = ReadReference(FieldAddress(arguments, info));
            if (RemapNativeValue<W>(TransferOf<TF>(info), object, arguments.nativePointerOffset, metaFlags))
                AfterNativeValueRead<W>(object);
        }
        return;
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        const char* name = arguments.staticInfo.fieldName;
        W value;
        bool stored = false;
        if constexpr (kIsWrite<TF>)
        {
            if (void* native = NativeValueOf(ReadReference(FieldAddress(arguments, info)), arguments.nativePointerOffset))
                value.Load(native);
            transfer.Transfer(value, name, metaFlags);
        }
        else if constexpr (kIsProxy<TF>)
        {
            transfer.BeginTransfer(name, W::GetTypeString(), FieldAddress(arguments, info), metaFlags);
            value.Transfer(transfer);
            transfer.EndTransfer();
        }
        else if constexpr (kIsSafeRead<TF>)
        {
            stored = SafeReadValue(transfer, value, name, W::GetTypeString(), true);
        }
        else
        {
            transfer.Transfer(value, name, metaFlags);
            stored = WasRead(transfer);
        }
        if (!stored)
            return;
        StoreNativeValueIntoField(value, arguments, info);
        if (info.instance.address != nullptr)
            AfterNativeValueRead<W>(ReadReference(FieldAddress(arguments, info)));
    }
}

// ---- nested objects --------------------------------------------------------------------------

// The instance a nested-object command works on.
inline GeneralMonoObject GeneralMonoObjectToTransferFor(const SerializationCommandArguments& arguments,
                                                        const RuntimeSerializationCommandInfo& info)
{
    const StaticTransferFieldInfo& field = arguments.staticInfo;
    if (info.instance.address == nullptr)
    {
        if (field.typeCode == kElementValueType)
            return GeneralMonoObject{true, nullptr, field.fieldClass};
        return GeneralMonoObject{true, scripting_object_new(field.fieldClass), field.fieldClass};
    }
    if (field.typeCode == kElementValueType)
        return GeneralMonoObject{false, info.instance.FieldAddress(field.fieldOffset), field.fieldClass};
    return GetOrCreateObjectStoredInField(field.field, info.instance, true);
}

template<class TF>
void Transfer_ManagedObject(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TF& transfer = TransferOf<TF>(info);
    SerializationCommandProvider owned{info.provider->next, info.provider->next + arguments.commandCount};
    info.provider->Skip(arguments.commandCount);
    const char* name = arguments.staticInfo.fieldName;
    const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
    if constexpr (kIsSafeRead<TF>)
    {
        const int result = transfer.BeginTransfer(name, arguments.staticInfo.typeName, nullptr, true);
        if (result == SafeBinaryRead::kNotFound)
            return;
        const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(arguments, info);
        ExecuteSerializationCommands(owned, transfer, nested);
        transfer.EndTransfer();
    }
    else if constexpr (kIsProxy<TF>)
    {
        const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(arguments, info);
        transfer.BeginTransfer(name, arguments.staticInfo.typeName, FieldAddress(arguments, info), metaFlags);
        ExecuteSerializationCommands(owned, transfer, nested);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<TF>)
    {
        const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(arguments, info);
        if (metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(metaFlags);
        ExecuteSerializationCommands(owned, transfer, nested);
        if (metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
    }
    else if constexpr (kIsTextDOM<TF>)
    {
        // Made (and a null field filled) before the member is looked up, in both directions.
        const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(arguments, info);
        const char* typeName = nested.klass != nullptr ? scripting_class_get_name(nested.klass) : "Generic Mono";
        transfer.TransferNestedObject(name, arguments.metaFlags, typeName,
                                      [&] { ExecuteSerializationCommands(owned, transfer, nested); });
    }
    else
    {
        const GeneralMonoObject nested = GeneralMonoObjectToTransferFor(arguments, info);
        ExecuteSerializationCommands(owned, transfer, nested);
    }
}

// ---- collections -----------------------------------------------------------------------------

// The native form of a collection while one field is transferred, gone when the field is done:
// temporary memory.
template<class T>
using NativeBuffer = std::vector<T, stl_allocator<T, kMemTempAlloc>>;

template<class TF>
void TransferField_LinearCollection(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TF& transfer = TransferOf<TF>(info);
    LinearCollectionField collection(info.instance, arguments.staticInfo.field);
    ArrayInfo array;
    if (info.instance.address != nullptr)
        array = collection.GetArray();
    // No array is written as count 0 (the element functions read nothing of an empty array);
    // the remapper stores an empty array into the field when it writes back.
    if constexpr (kIsWrite<TF>)
    {
        if (array.count == -1)
            array.count = 0;
    }
    else if constexpr (kIsRemap<TF>)
    {
        if (array.count == -1)
            array = ArrayInfo{scripting_array_new(arguments.commandClass, 0, 0), 0};
    }
    RuntimeSerializationCommandInfo elementInfo = info;
    elementInfo.arrayInfo = &array;
    arguments.elementFunction(arguments, elementInfo);
    if (info.instance.address == nullptr || array.count == -1)
        return;
    if constexpr (TF::IsReading())
        collection.SetArray(array);
    else if constexpr (kIsRemap<TF>)
    {
        if (transfer.IsReadingPPtr())
            collection.SetArray(array);
    }
    (void)transfer;
}

// A new managed array when the stored count differs from the current one (the old elements are
// not kept), else the current one.
inline void ResizeArrayInfo(ArrayInfo& array, ScriptingClass* elementClass, size_t count)
{
    if (array.array != nullptr && (size_t)array.count == count)
        return;
    array.array = scripting_array_new(elementClass, 0, count);
    array.count = (int)count;
}

// The hand-made nodes of a collection in the type tree: (field, "vector") -> ("Array", "Array")
// -> "size" and "data", which `element` describes.
template<class DescribeElement>
void ProxyCollection(ProxyTransfer& transfer, const char* name, const char* typeName, void* address, TransferMetaFlags metaFlags,
                     bool alignArray, bool alignField, DescribeElement element)
{
    transfer.BeginTransfer(name, typeName, address, metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
    element();
    transfer.EndArrayTransfer();
    if (alignArray)
        transfer.Align();
    transfer.EndTransfer();
    if (alignField)
        transfer.Align();
}

// The type-tree nodes of a collection whose elements are default-constructed values of Element.
template<class Element>
void ProxyCollectionOf(ProxyTransfer& transfer, const char* name, void* address, TransferMetaFlags metaFlags)
{
    ProxyCollection(transfer, name, "vector", address, metaFlags, false, false, [&] {
        Element element;
        transfer.Transfer(element, "data");
    });
}

// Reads a whole collection into `buffer`: true when it is to be stored (the tolerant reader
// found it or converted it, or the streamed reader read it; see WasRead).
template<class TF, class Buffer>
bool ReadCollection(TF& transfer, Buffer& buffer, const char* name, TransferMetaFlags metaFlags)
{
    if constexpr (kIsSafeRead<TF>)
        return SafeReadValue(transfer, buffer, name, "vector", true);
    else
    {
        transfer.Transfer(buffer, name, metaFlags);
        return WasRead(transfer);
    }
}

// Elements that are plain values or fixed-layout value types: one native sequence, one block
// copy each way (the element size was checked against the record's when the list was built).
// Opens like Transfer_String_Elements below: the command table takes one plain function per
// element kind, and each kind fills, reads and proxies its buffer its own way.
template<class V, class TF, bool kAlign>
void Transfer_Builtin_Elements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (kIsRemap<TF>)
    {
        return;
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        ArrayInfo& array = *info.arrayInfo;
        const char* name = arguments.staticInfo.fieldName;
        const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
        NativeBuffer<V> buffer;
        if constexpr (kIsWrite<TF>)
        {
            buffer.resize(array.count > 0 ? (size_t)array.count : 0);
            if (!buffer.empty())
                std::memcpy(buffer.data(), scripting_array_element_ptr(array.array, 0, (int)sizeof(V)), buffer.size() * sizeof(V));
            transfer.Transfer(buffer, name, metaFlags);
            if constexpr (kAlign)
                transfer.Align();
            return;
        }
        else if constexpr (kIsProxy<TF>)
        {
            constexpr bool kByteElements = std::is_same_v<V, uint8_t>;
            ProxyCollection(transfer, name, "vector", FieldAddress(arguments, info), metaFlags, kByteElements, kAlign, [&] {
                V element{};
                transfer.Transfer(element, "data");
            });
            return;
        }
        else
        {
            bool stored = false;
            if constexpr (kIsSafeRead<TF>)
                stored = SafeReadValue(transfer, buffer, name, "vector", true);
            else
            {
                transfer.Transfer(buffer, name, metaFlags);
                if constexpr (kAlign)
                    transfer.Align();
                stored = WasRead(transfer);
            }
            if (!stored)
                return;
            ResizeArrayInfo(array, arguments.commandClass, buffer.size());
            for (V& value : buffer)
                NormalizeValue(value, arguments.metaFlags);
            if (!buffer.empty())
                std::memcpy(scripting_array_element_ptr(array.array, 0, (int)sizeof(V)), buffer.data(), buffer.size() * sizeof(V));
        }
    }
}

// Opens like Transfer_Builtin_Elements above: one plain command function per element kind.
template<class TF>
void Transfer_String_Elements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (kIsRemap<TF>)
    {
        return;
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        ArrayInfo& array = *info.arrayInfo;
        const char* name = arguments.staticInfo.fieldName;
        const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
        NativeBuffer<std::string> buffer;
        if constexpr (kIsWrite<TF>)
        {
            for (int i = 0; i < array.count; ++i)
                buffer.push_back(scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(array.array, i)));
            transfer.Transfer(buffer, name, metaFlags);
        }
        else if constexpr (kIsProxy<TF>)
        {
            ProxyCollectionOf<std::string>(transfer, name, FieldAddress(arguments, info), metaFlags);
        }
        else
        {
            if (!ReadCollection(transfer, buffer, name, metaFlags))
                return;
            ResizeArrayInfo(array, arguments.commandClass, buffer.size());
            for (size_t i = 0; i < buffer.size(); ++i)
                scripting_array_set_ref(array.array, i, scripting_string_new(buffer[i].c_str(), (unsigned)buffer[i].size()));
        }
    }
}

template<class W, class TF>
void Transfer_SimpleNativeClass_Elements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    ArrayInfo& array = *info.arrayInfo;
    const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
    if constexpr (kIsRemap<TF>)
    {
        if constexpr (W::kMightContainPPtr)
        {
            std::vector<ScriptingObject*> remapped;
            for (int i = 0; i < array.count; ++i)
            {
                ScriptingObject* element = scripting_array_get_ref(array.array, i);
                if (RemapNativeValue<W>(TransferOf<TF>(info), element, arguments.nativePointerOffset, metaFlags))
                    remapped.push_back(element);
            }
            // Each element's step runs once the whole collection holds its new values.
            for (ScriptingObject* element : remapped)
                AfterNativeValueRead<W>(element);
        }
        return;
    }
    else
    {
        TF& transfer = TransferOf<TF>(info);
        const char* name = arguments.staticInfo.fieldName;
        NativeBuffer<W> buffer;
        if constexpr (kIsWrite<TF>)
        {
            buffer.resize(array.count > 0 ? (size_t)array.count : 0);
            for (int i = 0; i < array.count; ++i)
            {
                if (void* native = NativeValueOf(scripting_array_get_ref(array.array, i), arguments.nativePointerOffset))
                    buffer[(size_t)i].Load(native);
            }
            transfer.Transfer(buffer, name, metaFlags);
        }
        else if constexpr (kIsProxy<TF>)
        {
            ProxyCollectionOf<W>(transfer, name, FieldAddress(arguments, info), metaFlags);
        }
        else
        {
            if (!ReadCollection(transfer, buffer, name, metaFlags))
                return;
            ResizeArrayInfo(array, arguments.commandClass, buffer.size());
            for (size_t i = 0; i < buffer.size(); ++i)
            {
                ScriptingObject* element = scripting_array_get_ref(array.array, i);
                if (element == nullptr)
                {
                    element = NewConstructedObject(arguments.commandClass);
                    scripting_array_set_ref(array.array, i, element);
                }
                if (void* native = NativeValueOf(element, arguments.nativePointerOffset))
                    buffer[i].Store(native);
            }
            for (size_t i = 0; i < buffer.size(); ++i)
                AfterNativeValueRead<W>(scripting_array_get_ref(array.array, i));
        }
    }
}

template<class TF>
void StoreResolvedReferences(TF& transfer, const SerializationCommandArguments& arguments, ArrayInfo& array,
                             const NativeBuffer<int>& ids)
{
    ResizeArrayInfo(array, arguments.commandClass, ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        scripting_array_set_ref(array.array, i, ResolveReference(transfer, ids[i], arguments.commandClass));
}

template<class TF>
void Transfer_VuzerArovedObject_Elements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TF& transfer = TransferOf<TF>(info);
    ArrayInfo& array = *info.arrayInfo;
    const char* name = arguments.staticInfo.fieldName;
    const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
    NativeBuffer<int> ids;
    for (int i = 0; i < array.count; ++i)
        ids.push_back(Scripting::GetInstanceIDFromScriptingWrapper(scripting_array_get_ref(array.array, i)));
    if constexpr (kIsRemap<TF>)
    {
        if (metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(metaFlags);
        for (int& id : ids)
            id = transfer.GenerateInstanceID(id);
        if (metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
        if (transfer.IsReadingPPtr())
            StoreResolvedReferences(transfer, arguments, array, ids);
    }
    else if constexpr (kIsProxy<TF>)
    {
        ProxyCollection(transfer, name, "vector", FieldAddress(arguments, info), metaFlags, false, false, [&] {
            PPtr<Object> element;
            transfer.BeginTransfer("data", arguments.typeName, nullptr, kNoTransferFlags);
            element.Transfer(transfer);
            transfer.EndTransfer();
        });
    }
    else if constexpr (kIsSafeRead<TF>)
    {
        if (transfer.BeginTransfer(name, "vector", nullptr, true) == SafeBinaryRead::kNotFound)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            NativeBuffer<int> read((size_t)count, 0);
            for (int& id : read)
            {
                PPtr<Object> element;
                if (SafeReadValue(transfer, element, "data", arguments.typeName, true))
                    id = element.GetInstanceID();
            }
            transfer.EndArrayTransfer();
            StoreResolvedReferences(transfer, arguments, array, read);
        }
        transfer.EndTransfer();
    }
    else
    {
        NativeBuffer<PPtr<Object>> references;
        if constexpr (!kIsTextDOMRead<TF>)
        {
            for (int id : ids)
                references.push_back(PPtr<Object>(id));
        }
        transfer.Transfer(references, name, metaFlags);
        if constexpr (TF::IsReading())
        {
            if (!WasRead(transfer))
                return;
            ids.clear();
            for (const PPtr<Object>& reference : references)
                ids.push_back(reference.GetInstanceID());
            StoreResolvedReferences(transfer, arguments, array, ids);
        }
    }
}

// One element of a collection of nested objects: a value-type element in place (no header), a
// null reference-type element replaced by a new constructed object stored into the array.
inline GeneralMonoObject ElementObject(const ArrayInfo& array, int index, const SerializationCommandArguments& arguments)
{
    if (arguments.commandTypeCode == kElementValueType)
        return GeneralMonoObject{false, scripting_array_element_ptr(array.array, (uintptr_t)index, arguments.elementSize),
                                 arguments.commandClass};
    ScriptingObject* element = scripting_array_get_ref(array.array, (uintptr_t)index);
    if (element == nullptr)
    {
        element = NewConstructedObject(arguments.commandClass);
        scripting_array_set_ref(array.array, (uintptr_t)index, element);
    }
    return GeneralMonoObject{true, element, arguments.commandClass};
}

template<class TF>
void Transfer_ManagedObject_Elements(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    TF& transfer = TransferOf<TF>(info);
    ArrayInfo& array = *info.arrayInfo;
    SerializationCommandProvider owned{info.provider->next, info.provider->next + arguments.commandCount};
    info.provider->Skip(arguments.commandCount);
    const char* name = arguments.staticInfo.fieldName;
    const TransferMetaFlags metaFlags = (TransferMetaFlags)arguments.metaFlags;
    auto runElements = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            SerializationCommandProvider run = owned;
            ExecuteSerializationCommands(run, transfer, ElementObject(array, i, arguments));
        }
    };
    if constexpr (kIsTextDOMWrite<TF>)
    {
        const int count = array.count > 0 ? array.count : 0;
        transfer.TransferObjectArray(name, arguments.metaFlags, count, [&](int i) {
            SerializationCommandProvider run = owned;
            ExecuteSerializationCommands(run, transfer, ElementObject(array, i, arguments));
        });
    }
    else if constexpr (kIsTextDOMRead<TF>)
    {
        transfer.TransferObjectArray(
            name, arguments.metaFlags, arguments.typeName,
            [&](int count) { ResizeArrayInfo(array, arguments.commandClass, (size_t)count); },
            [&](int i) {
                SerializationCommandProvider run = owned;
                ExecuteSerializationCommands(run, transfer, ElementObject(array, i, arguments));
            });
    }
    else if constexpr (kIsWrite<TF>)
    {
        int32_t count = array.count > 0 ? array.count : 0;
        transfer.Transfer(count, "size");
        runElements(count);
    }
    else if constexpr (kIsStreamedRead<TF>)
    {
        int32_t count = 0;
        transfer.ReadArrayCount(count, 1);
        ResizeArrayInfo(array, arguments.commandClass, (size_t)count);
        runElements(count);
    }
    else if constexpr (kIsSafeRead<TF>)
    {
        if (transfer.BeginTransfer(name, arguments.typeName, nullptr, true) == SafeBinaryRead::kNotFound)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            ResizeArrayInfo(array, arguments.commandClass, (size_t)count);
            for (int i = 0; i < count; ++i)
            {
                if (transfer.BeginTransfer("data", arguments.typeName, nullptr, true) == SafeBinaryRead::kNotFound)
                    continue;
                SerializationCommandProvider run = owned;
                ExecuteSerializationCommands(run, transfer, ElementObject(array, i, arguments));
                transfer.EndTransfer();
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (kIsProxy<TF>)
    {
        const char* elementName = arguments.typeName != nullptr ? arguments.typeName : "Generic Mono";
        transfer.BeginTransfer(name, elementName, FieldAddress(arguments, info), metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferFlags);
        transfer.BeginTransfer("data", elementName, nullptr, kNoTransferFlags);
        const GeneralMonoObject description =
            arguments.commandTypeCode == kElementValueType
                ? GeneralMonoObject{true, nullptr, arguments.commandClass}
                : GeneralMonoObject{true, scripting_object_new(arguments.commandClass), arguments.commandClass};
        SerializationCommandProvider run = owned;
        ExecuteSerializationCommands(run, transfer, description);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<TF>)
    {
        if (metaFlags != kNoTransferFlags)
            transfer.PushMetaFlag(metaFlags);
        runElements(array.count);
        if (metaFlags != kNoTransferFlags)
            transfer.PopMetaFlag();
    }
    (void)runElements;
}

// ---- the serialization callbacks ------------------------------------------------------------

template<class TF>
void InvokeMethod(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    bool call = false;
    if constexpr (kIsWrite<TF>)
        call = arguments.callBeforeWriting;
    else if constexpr (kIsStreamedRead<TF> || kIsSafeRead<TF> || kIsTextDOMRead<TF>)
        call = arguments.callAfterReading;
    else if constexpr (kIsRemap<TF>)
        call = arguments.callBeforeWriting || (arguments.callAfterReading && TransferOf<TF>(info).IsReadingPPtr());
    // The runtime takes the address of a value's data as the `this` of a value type's method:
    // a value stored inline (a struct field) is called in place, so what the callback changes
    // stays in its holder, and a boxed value (the root of a call) on the data inside its box.
    ScriptingObject* target = static_cast<ScriptingObject*>(info.instance.address);
    if (!call || target == nullptr)
        return;
    if (info.instance.hasHeader && info.instance.klass != nullptr && scripting_class_is_valuetype(info.instance.klass))
        target = static_cast<ScriptingObject*>(scripting_object_unbox(target));
    ScriptingInvocationNoArgs invocation(target, arguments.method);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}
}
