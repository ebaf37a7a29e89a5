#pragma once

// The template definitions of ScriptingSerializationCommands.h: building a class's command list
// and running it. ScriptingSerializationCommands.cpp instantiates them for the six binary
// transfer functions; a module with transfer functions of its own (JSONSerialize) includes this
// and instantiates them for its own, so one set of rules decides which field gets which command
// for every transfer function.

#include <set>
#include <string>
#include <vector>

#include "Runtime/Scripting/CachedSerializationData.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingFieldTransferFunctions.h"
#include "Runtime/Scripting/ScriptingGUIStyleValue.h"
#include "Runtime/Scripting/ScriptingSerializationCommands.h"
#include "Runtime/Scripting/ScriptingSerializationRules.h"

namespace script_serialization
{
// "PPtr<$Name>" for a referenced class, "PPtr<$>" for none, kept for the life of the process
// (command lists hold the pointer). Any thread.
const char* ReferenceTypeName(ScriptingClass* klass);
}

// ---- running a list ----------------------------------------------------------------------------

template<class TransferFunction>
void ExecuteSerializationCommands(SerializationCommandProvider& provider, TransferFunction& transfer,
                                  const GeneralMonoObject& instance)
{
    while (provider.next < provider.end)
    {
        const SerializationCommand& command = *provider.next++;
        RuntimeSerializationCommandInfo info;
        info.instance = instance;
        info.provider = &provider;
        info.transfer = &transfer;
        command.function(command.arguments, info);
    }
}

template<class TransferFunction>
void ExecuteSerializationCommands(const SerializationCommandList& commands, TransferFunction& transfer,
                                  const GeneralMonoObject& instance)
{
    SerializationCommandProvider provider{commands.begin(), commands.end()};
    ExecuteSerializationCommands(provider, transfer, instance);
}

// ---- signatures --------------------------------------------------------------------------------

template<class TransferFunction>
TransferRequestSignature GetTransferRequestSignature()
{
    using namespace script_serialization;
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<false>>)
        return {kRequestStreamedBinaryRead, 0};
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead<true>>)
        return {kRequestStreamedBinaryReadSwapped, 0};
    else if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite<false>>)
        return {kRequestStreamedBinaryWrite, 0};
    else if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        return {kRequestSafeBinaryRead, 0};
    else if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        return {kRequestProxyTransfer, 0};
    else if constexpr (kIsTextDOMRead<TransferFunction>)
        return {kRequestJSONRead, 0};
    else if constexpr (kIsTextDOMWrite<TransferFunction>)
        return {kRequestJSONWrite, 0};
    else
        return {kRequestRemapPPtrTransfer, 1};
}

// ---- choosing the field functions --------------------------------------------------------------

namespace script_serialization
{
template<class TF, bool kElements>
struct Helper
{
    template<class V, bool kAlign>
    static SerializationCommandFunction Value()
    {
        if constexpr (kElements)
            return &Transfer_Builtin_Elements<V, TF, kAlign>;
        else
            return &Transfer_Builtin<V, TF, kAlign>;
    }
    template<class W>
    static SerializationCommandFunction Native()
    {
        if constexpr (kElements)
            return &Transfer_SimpleNativeClass_Elements<W, TF>;
        else
            return &Transfer_SimpleNativeClass<W, TF>;
    }

    // The field (or element) function of a classification, or null (nested objects and
    // anything not serialized: the caller decides).
    static SerializationCommandFunction SerializationFunctionFor(const ScriptingFieldClassification& kind)
    {
        switch (kind.kind)
        {
            case kFieldKindSInt8: return Value<int8_t, true>();
            case kFieldKindUInt8: return Value<uint8_t, true>();
            case kFieldKindSInt16: return Value<int16_t, true>();
            case kFieldKindUInt16: return Value<uint16_t, true>();
            case kFieldKindInt32: return Value<int32_t, false>();
            case kFieldKindUInt32: return Value<uint32_t, false>();
            case kFieldKindInt64: return Value<long long, false>();
            case kFieldKindUInt64: return Value<unsigned long long, false>();
            case kFieldKindFloat: return Value<float, false>();
            case kFieldKindDouble: return Value<double, false>();
            case kFieldKindVector3: return Value<Vector3f, false>();
            case kFieldKindVector2: return Value<Vector2f, false>();
            case kFieldKindVector4: return Value<Vector4f, false>();
            case kFieldKindRect: return Value<RectValue, false>();
            case kFieldKindQuaternion: return Value<Quaternionf, false>();
            case kFieldKindMatrix4x4: return Value<Matrix4x4f, false>();
            case kFieldKindBounds: return Value<BoundsValue, false>();
            case kFieldKindColor: return Value<ColorValue, false>();
            case kFieldKindColor32: return Value<Color32Value, false>();
            case kFieldKindLayerMask: return Value<LayerMaskValue, false>();
            case kFieldKindString:
                if constexpr (kElements)
                    return &Transfer_String_Elements<TF>;
                else
                    return &Transfer_String<TF>;
            case kFieldKindAnimationCurve: return Native<AnimationCurveValue>();
            case kFieldKindGradient: return Native<GradientValue>();
            case kFieldKindRectOffset: return Native<RectOffsetValue>();
            case kFieldKindGUIStyle: return Native<GUIStyleValue>();
            case kFieldKindReference:
                if constexpr (kElements)
                    return &Transfer_VuzerArovedObject_Elements<TF>;
                else
                    return &Transfer_VuzerArovedObject<TF>;
            default: return nullptr;
        }
    }
};

inline bool IsReferencesOnly(const BuildSerializationCommandQueueArgs& args)
{
    return args.signature.referencesOnly != 0;
}

inline void RegisterFormerNames(const TransferField_Info& info, ScriptingClass* declaringClass, AllowNameConversions* renames)
{
    if (renames == nullptr || info.coreClasses == nullptr || info.coreClasses->formerlySerializedAsAttribute == nullptr)
        return;
    for (const std::string& oldName : scripting_field_get_attribute_strings(info.field, info.coreClasses->formerlySerializedAsAttribute))
        renames->Register(scripting_class_get_name(declaringClass), oldName.c_str(), info.name);
}

inline SerializationCommand PrepareCommand(const TransferField_Info& info, ScriptingClass* commandClass, int commandTypeCode,
                                    const ScriptingFieldClassification& kind)
{
    SerializationCommand command;
    command.arguments.staticInfo.SetField(info.field);
    command.arguments.metaFlags = info.metaFlags | kind.addedMetaFlags;
    command.arguments.commandClass = commandClass;
    command.arguments.commandTypeCode = commandTypeCode;
    command.arguments.nativePointerOffset = kind.nativePointerOffset;
    if (kind.kind == kFieldKindReference)
        command.arguments.typeName = ReferenceTypeName(commandClass);
    return command;
}

template<class TF>
void BuildNestedList(ScriptingClass* klass, const BuildSerializationCommandQueueArgs& outer, int depth,
                     SerializationCommandQueueBuilder& nested, AllowNameConversions* renames)
{
    BuildSerializationCommandQueueArgs args = outer;
    args.walkedClass = klass;
    args.rootClass = klass;
    args.depth = depth;
    BuildSerializationCommandQueueFor<TF>(args, nested, renames, false);
}

template<class TF>
void AppendOwnedCommands(SerializationCommandQueueBuilder& builder, SerializationCommand& command,
                         const SerializationCommandQueueBuilder& nested)
{
    command.arguments.commandCount = (int)nested.commands.size();
    builder.commands.push_back(command);
    builder.commands.insert(builder.commands.end(), nested.commands.begin(), nested.commands.end());
}

template<class TF>
void EmitSerializationCommandsForLinearCollectionOfManagedOjbectsField(const TransferArrayField_Info& info,
                                                                      SerializationCommand& command,
                                                                      const BuildSerializationCommandQueueArgs& args,
                                                                      SerializationCommandQueueBuilder& builder,
                                                                      AllowNameConversions* renames)
{
    if (!CanTransferTypeAsNestedObject(info.elementClass))
        return;
    SerializationCommandQueueBuilder nested;
    BuildNestedList<TF>(info.elementClass, args, info.depth, nested, renames);
    if (IsReferencesOnly(args) && nested.commands.empty())
        return;
    command.arguments.elementFunction = &Transfer_ManagedObject_Elements<TF>;
    command.arguments.typeName = scripting_class_get_name(info.elementClass);
    command.arguments.elementSize = scripting_class_array_element_size(info.elementClass);
    AppendOwnedCommands<TF>(builder, command, nested);
}

template<class TF>
void EmitSerializationCommandsForLinearCollectionField(const TransferField_Info& field, const BuildSerializationCommandQueueArgs& args,
                                                       SerializationCommandQueueBuilder& builder, AllowNameConversions* renames)
{
    TransferArrayField_Info info;
    static_cast<TransferField_Info&>(info) = field;
    info.depth = field.depth + 1;
    info.elementClass = LinearCollectionElementClass(field.fieldClass);
    info.elementTypeCode = ScriptingTypeCodeOfClass(info.elementClass);
    if (info.elementClass == nullptr || IsLinearCollection(info.elementClass))
        return;   // arrays of arrays and lists of lists are not serialized

    const ScriptingFieldClassification kind =
        ClassifyScriptingFieldType(info.elementClass, info.elementTypeCode, field.field, *field.coreClasses, field.signature);
    SerializationCommand command = PrepareCommand(info, info.elementClass, info.elementTypeCode, kind);
    command.function = &TransferField_LinearCollection<TF>;
    command.arguments.elementSize = scripting_class_array_element_size(info.elementClass);
    if (SerializationCommandFunction element = Helper<TF, true>::SerializationFunctionFor(kind))
    {
        // Value elements are block-copied: the script element must have the record's size.
        if (kind.valueSize > 0 && command.arguments.elementSize != kind.valueSize)
            return;
        if (IsReferencesOnly(args) && !kind.holdsReferences)
            return;
        command.arguments.elementFunction = element;
        builder.commands.push_back(command);
        return;
    }
    if (kind.kind == kFieldKindNestedObject)
        EmitSerializationCommandsForLinearCollectionOfManagedOjbectsField<TF>(info, command, args, builder, renames);
}

template<class TF>
void EmitSerializationCommandsForField(const TransferField_Info& info, const BuildSerializationCommandQueueArgs& args,
                                       SerializationCommandQueueBuilder& builder, AllowNameConversions* renames)
{
    if (IsLinearCollection(info.fieldClass))
    {
        EmitSerializationCommandsForLinearCollectionField<TF>(info, args, builder, renames);
        return;
    }
    const ScriptingFieldClassification kind = ClassifyScriptingFieldType(info.fieldClass, info.typeCode, info.field, *info.coreClasses, info.signature);
    SerializationCommand command = PrepareCommand(info, info.fieldClass, info.typeCode, kind);
    if (SerializationCommandFunction function = Helper<TF, false>::SerializationFunctionFor(kind))
    {
        if (IsReferencesOnly(args) && !kind.holdsReferences)
            return;
        command.function = function;
        builder.commands.push_back(command);
        return;
    }
    if (kind.kind != kFieldKindNestedObject)
        return;
    SerializationCommandQueueBuilder nested;
    nested.depthErrorReported = builder.depthErrorReported;
    BuildNestedList<TF>(info.fieldClass, args, info.depth + 1, nested, renames);
    builder.depthErrorReported = builder.depthErrorReported || nested.depthErrorReported;
    if (IsReferencesOnly(args) && nested.commands.empty())
        return;
    command.function = &Transfer_ManagedObject<TF>;
    AppendOwnedCommands<TF>(builder, command, nested);
}

template<class TF>
void EmitInvokeInterfaceMethodCommandIfRequired(ScriptingMethod method, ScriptingClass* interfaceClass, ScriptingClass* klass,
                                                SerializationCommandQueueBuilder& builder, bool afterReading, bool beforeWriting)
{
    if (!method || interfaceClass == nullptr || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    ScriptingObject* probe = scripting_object_new(klass);
    if (probe == nullptr)
        return;
    const ScriptingMethod implementation = scripting_object_get_virtual_method(probe, method);
    if (!implementation)
        return;
    SerializationCommand command;
    command.function = &InvokeMethod<TF>;
    command.arguments.method = implementation;
    command.arguments.callAfterReading = afterReading;
    command.arguments.callBeforeWriting = beforeWriting;
    builder.commands.push_back(command);
}

inline bool StopsTheBaseWalk(ScriptingClass* parent, const CoreScriptingClasses& core)
{
    return parent == nullptr || parent == core.rezuZarozuzer || parent == core.scriptableObject || parent == core.object ||
           scripting_class_get_image(parent) == scripting_get_corlib();
}
}

template<class TransferFunction>
void BuildSerializationCommandQueueFor(const BuildSerializationCommandQueueArgs& args, SerializationCommandQueueBuilder& builder,
                                       AllowNameConversions* renames, bool isBaseClass)
{
    using namespace script_serialization;
    const CoreScriptingClasses& core = *args.coreClasses;
    if (!isBaseClass)
        EmitInvokeInterfaceMethodCommandIfRequired<TransferFunction>(core.serializationCallbackReceiverOnBeforeSerialize,
                                                                     core.serializationCallbackReceiver, args.walkedClass,
                                                                     builder, false, true);
    ScriptingClass* parent = scripting_class_get_parent(args.walkedClass);
    if (!StopsTheBaseWalk(parent, core))
    {
        BuildSerializationCommandQueueArgs parentArgs = args;
        parentArgs.walkedClass = parent;
        BuildSerializationCommandQueueFor<TransferFunction>(parentArgs, builder, renames, true);
    }
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(args.walkedClass, fields);
    for (ScriptingField* field : fields)
    {
        TransferField_Info info;
        if (!InitializeTransferFieldFromScriptingField(info, field, args.walkedClass, args, builder))
            continue;
        RegisterFormerNames(info, args.walkedClass, renames);
        EmitSerializationCommandsForField<TransferFunction>(info, args, builder, renames);
    }
    if (!isBaseClass)
        EmitInvokeInterfaceMethodCommandIfRequired<TransferFunction>(core.serializationCallbackReceiverOnAfterDeserialize,
                                                                     core.serializationCallbackReceiver, args.walkedClass,
                                                                     builder, true, false);
}

// ---- the entry point ---------------------------------------------------------------------------

template<class TransferFunction>
void TransferScriptingObject(TransferFunction& transfer, ScriptingObject* instance, ScriptingClass* klass,
                             const MonoScriptCache* scriptCache)
{
    using namespace script_serialization;
    if (klass == nullptr)
        return;
    const TransferRequestSignature signature = GetTransferRequestSignature<TransferFunction>();
    bool depthErrorReported = false;
    const SerializationCommandList* commands = FindCommandsInCache(scriptCache, signature, depthErrorReported);
    const AllowNameConversions* renames = nullptr;
    if (commands != nullptr)
    {
        if (const CachedSerializationData* cache = GetInstalledSerializationCache(scriptCache->scriptingClass))
            renames = cache->renames;
    }

    // Built for this transfer only (no script cache, or a request the cache does not hold: the
    // swapped reader's, always).
    SerializationCommandQueueBuilder local;
    AllowNameConversions localRenames;
    if (commands == nullptr)
    {
        BuildSerializationCommandQueueArgs args;
        args.walkedClass = klass;
        args.rootClass = klass;
        args.coreClasses = &GetCoreScriptingClasses();
        args.depth = 0;
        args.signature = signature;
        local.depthErrorReported = depthErrorReported;
        const bool tolerant = signature.kind == kRequestSafeBinaryRead;
        BuildSerializationCommandQueueFor<TransferFunction>(args, local, tolerant ? &localRenames : nullptr, false);
        commands = &local.commands;
        renames = tolerant ? &localRenames : nullptr;
    }

    const GeneralMonoObject root{true, instance, klass};
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        transfer.SetAllowNameConversions(renames);
        ExecuteSerializationCommands(*commands, transfer, root);
        transfer.SetAllowNameConversions(nullptr);
    }
    else
        ExecuteSerializationCommands(*commands, transfer, root);
}

// ---- cache entries -----------------------------------------------------------------------------

// Builds the class's list for the transfer function into the next entry of a cache being built:
// the built-in entries, and what a module's registered cache builder adds for its own transfer
// functions. The tolerant reader's renames go into the cache's rename table.
template<class TransferFunction>
void WriteQueueForTransferFunctionIntoCache2(ScriptingClass* klass, CachedSerializationData& cache, bool& depthErrorReported)
{
    const TransferRequestSignature signature = GetTransferRequestSignature<TransferFunction>();
    BuildSerializationCommandQueueArgs args;
    args.walkedClass = klass;
    args.rootClass = klass;
    args.coreClasses = &GetCoreScriptingClasses();
    args.depth = 0;
    args.signature = signature;
    SerializationCommandQueueBuilder builder;
    builder.depthErrorReported = depthErrorReported;
    AllowNameConversions* renames = signature.kind == kRequestSafeBinaryRead ? &GetOrCreateRenames(cache) : nullptr;
    BuildSerializationCommandQueueFor<TransferFunction>(args, builder, renames, false);
    cache.AddEntry(signature, builder.commands);
    depthErrorReported = depthErrorReported || builder.depthErrorReported;
}

// The explicit instantiations a file makes for one transfer function.
#define DERUD_SCRIPT_SERIALIZATION_INSTANTIATE(TransferType)                                                              \
    template void TransferScriptingObject<TransferType>(TransferType&, ScriptingObject*, ScriptingClass*,                  \
                                                        const MonoScriptCache*);                                           \
    template void BuildSerializationCommandQueueFor<TransferType>(const BuildSerializationCommandQueueArgs&,               \
                                                                  SerializationCommandQueueBuilder&, AllowNameConversions*, \
                                                                  bool);                                                   \
    template void ExecuteSerializationCommands<TransferType>(const SerializationCommandList&, TransferType&,               \
                                                             const GeneralMonoObject&);                                    \
    template TransferRequestSignature GetTransferRequestSignature<TransferType>();
