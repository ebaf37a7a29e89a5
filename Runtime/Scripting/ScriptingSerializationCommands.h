#pragma once

#include "Runtime/Scripting/ScriptingSerializationTypes.h"

class AllowNameConversions;
class MonoScriptCache;
class ProxyTransfer;
class RemapPPtrTransfer;
class SafeBinaryRead;
template<bool kSwap>
class StreamedBinaryRead;
template<bool kSwap>
class StreamedBinaryWrite;

// The serializer of script objects' fields. A script class has no Transfer of its own: for each
// transfer function its serialized fields become a flat list of commands (one per field, nested
// objects flattened into their parent's list), built once per class and request and kept in the
// class's cache (CachedSerializationData.h), and running the list visits the fields as a
// hand-written Transfer would.
//
// Instantiated for the six transfer functions StreamedBinaryWrite<false>, StreamedBinaryRead<false>,
// StreamedBinaryRead<true>, SafeBinaryRead, ProxyTransfer and RemapPPtrTransfer.
//
// Threads: building reads only class metadata (any thread the runtime knows); running a list
// calls script code (constructors of null nested objects, the serialization callbacks) on the
// calling thread. Script objects are held only on the stack of the running transfer.

// The fields of `instance` (null: a type tree from the class alone) of class `klass`, through
// the class's cached lists when `scriptCache` is given.
template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, ScriptingObject* instance, ScriptingClass* klass,
                             const MonoScriptCache* scriptCache);

// The request signature of a transfer function.
template<class TransferFunction>
TransferRequestSignature GetTransferRequestSignature();

// Appends the commands of `args.walkedClass` (its bases first) to the builder. Renames found on
// fields ("FormerlySerializedAs") go into `renames` when it is given (tolerant reading only).
template<class TransferFunction>
void BuildSerializationCommandQueueFor(const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder,
                                       AllowNameConversions* renames, bool isBaseClass);

// Runs a list (or the rest of a provider's run) over an instance.
template<class TransferFunction>
void ExecuteSerializationCommands(const SerializationCommandList& commands, TransferFunction& transfer,
                                  const GeneralMonoObject& instance);
template<class TransferFunction>
void ExecuteSerializationCommands(SerializationCommandProvider& provider, TransferFunction& transfer,
                                  const GeneralMonoObject& instance);

// The object a class-typed field holds; a null field gets a new object of the field's class,
// run through its default constructor (what it throws is logged), stored when `storeIfCreated`.
// {true, null, null} for an owner without object.
GeneralMonoObject GetOrCreateObjectStoredInField(ScriptingField* field, const GeneralMonoObject& owner, bool storeIfCreated);

// An array or List<T> field of an instance.
class LinearCollectionField
{
public:
    LinearCollectionField(const GeneralMonoObject& owner, ScriptingField* field);

    // The stored array and its count ({null, -1} when there is none).
    ArrayInfo GetArray() const;
    // Stores the array (a list also gets its size and version, and is stored into the owner).
    void SetArray(const ArrayInfo& info);
    ScriptingClass* GetElementClass() const { return m_ElementClass; }

private:
    GeneralMonoObject m_Owner;
    ScriptingField* m_Field;
    ScriptingField* m_ArrayField;
    GeneralMonoObject m_Holder;
    bool m_IsArray;
    ScriptingClass* m_ElementClass;
};

#define DERUD_SCRIPT_SERIALIZATION_EXTERN(TransferType)                                                                   \
    extern template void TransferScriptingObject<TransferType>(TransferType&, ScriptingObject*, ScriptingClass*,           \
                                                               const MonoScriptCache*);                                    \
    extern template void BuildSerializationCommandQueueFor<TransferType>(const BuildSerializationCommandQueueArgs&,        \
                                                                         SerializationCommandQueueBuilder&,                \
                                                                         AllowNameConversions*, bool);                     \
    extern template void ExecuteSerializationCommands<TransferType>(const SerializationCommandList&, TransferType&,        \
                                                                    const GeneralMonoObject&);                             \
    extern template TransferRequestSignature GetTransferRequestSignature<TransferType>();

DERUD_SCRIPT_SERIALIZATION_EXTERN(StreamedBinaryWrite<false>)
DERUD_SCRIPT_SERIALIZATION_EXTERN(StreamedBinaryRead<false>)
DERUD_SCRIPT_SERIALIZATION_EXTERN(StreamedBinaryRead<true>)
DERUD_SCRIPT_SERIALIZATION_EXTERN(SafeBinaryRead)
DERUD_SCRIPT_SERIALIZATION_EXTERN(ProxyTransfer)
DERUD_SCRIPT_SERIALIZATION_EXTERN(RemapPPtrTransfer)
#undef DERUD_SCRIPT_SERIALIZATION_EXTERN
