/*
 * Decides which fields of a script class are serialized and what kind each is stored as. Two
 * questions are answered separately: InitializeTransferFieldFromScriptingField fills a field's
 * record from runtime metadata and ends in ShouldTransferField, which accepts or refuses the
 * field, while ClassifyScriptingFieldType maps a class and type code to a storage kind.
 * Classification tries primitives first, then value types, native-backed classes, engine object
 * references and finally nested objects, so a later test sees just what the earlier ones left
 * open. The state shared between calls is the builder's flag, which keeps the depth report to one.
 */
#include "Runtime/Scripting/ScriptingSerializationRules.h"

#include <cstring>
#include <string>

#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingSerializationBackend.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// ECMA-335 type attribute: serializable.
const uint32_t kTypeAttributeSerializable = 0x2000;
// The runtime's code of a pointer-sized integer (IntPtr).
const int kElementNativeInt = 24;

// Both null checks matter: a core class that was not found is null, and must not match a field
// whose class is null too.
bool IsClass(ScriptingClass* klass, ScriptingClass* candidate)
{
    return klass != nullptr && candidate != nullptr && klass == candidate;
}

bool DerivesFromEngineObject(ScriptingClass* klass, const CoreScriptingClasses& core)
{
    return klass != nullptr && core.object != nullptr && scripting_class_has_parent(klass, core.object);
}

// Size of the value without its object header, since the runtime's instance size counts the
// header. With a 16-byte header, an instance size of 28 gives 12, which matches the Vector3 row.
int ScriptValueSize(ScriptingClass* klass)
{
    return scripting_class_instance_size(klass) - scripting_object_header_size();
}

// The first instance field of a native-backed class: a pointer-sized integer holding the native
// value's address. 0 when the class does not have that shape (then it is not serialized).
int NativePointerOffset(ScriptingClass* klass)
{
    std::vector<ScriptingField*> fields;
    scripting_class_get_fields(klass, fields);
    for (ScriptingField* field : fields)
    {
        // Static fields have no place in the instance, so they are passed over before the first
        // field is judged.
        if ((scripting_field_get_flags(field) & kFieldStatic) != 0)
            continue;
        // Only the first instance field counts. If it is of another type the search ends here,
        // even when a pointer-sized integer follows later.
        if (scripting_type_get_type(scripting_field_get_type(field)) != kElementNativeInt)
            return 0;
        // The offset includes the object header, so a real one is above 0 and 0 is free to mean
        // "no such field".
        return scripting_field_get_offset(field);
    }
    return 0;
}

// One core value class with its storage kind, the byte size its script value must have, and the
// meta flags it adds. The class is named by member pointer, so the table can be written without
// reading the core classes until a row is compared.
struct ValueKindRow
{
    ScriptingClass* CoreScriptingClasses::*member;
    ScriptingFieldKind kind;
    int engineSize;
    uint32_t metaFlags;
};

// A value type the engine copies or converts as one value; anything else (an enum of another base
// type, a script type whose layout does not match the engine's) is left to the nested object test.
ScriptingFieldClassification ClassifyValueType(ScriptingClass* klass, ScriptingField* field, const CoreScriptingClasses& core,
                                               TransferRequestSignature signature, bool& decided)
{
    ScriptingFieldClassification result;
    // `decided` tells the caller whether to stop. Kind none with `decided` true means the field is
    // left out; kind none with `decided` false sends it on to the nested object test.
    decided = false;
    // Compared in this order.
    const ValueKindRow rows[] = {
        {&CoreScriptingClasses::vector3, kFieldKindVector3, 12, kValueTypeNodeMetaFlag},
        {&CoreScriptingClasses::vector2, kFieldKindVector2, 8, kValueTypeNodeMetaFlag},
        {&CoreScriptingClasses::vector4, kFieldKindVector4, 16, kValueTypeNodeMetaFlag},
        {&CoreScriptingClasses::rect, kFieldKindRect, 16, 0},
        {&CoreScriptingClasses::quaternion, kFieldKindQuaternion, 16, kValueTypeNodeMetaFlag},
        {&CoreScriptingClasses::matrix4x4, kFieldKindMatrix4x4, 64, 0},
        {&CoreScriptingClasses::bounds, kFieldKindBounds, 24, 0},
        {&CoreScriptingClasses::color, kFieldKindColor, 16, 0},
        {&CoreScriptingClasses::color32, kFieldKindColor32, 4, 0},
        {&CoreScriptingClasses::layerMask, kFieldKindLayerMask, 4, 0},
    };
    for (const ValueKindRow& row : rows)
    {
        if (!IsClass(klass, core.*row.member))
            continue;
        // A script type whose layout does not match the engine type is not copied in place.
        if (ScriptValueSize(klass) != row.engineSize)
            return result;
        decided = true;
        result.kind = row.kind;
        result.addedMetaFlags = row.metaFlags;
        result.valueSize = row.engineSize;
        return result;
    }
    // A value type that is neither in the table nor an enum falls through with `decided` still
    // false, as a user-defined struct does.
    if (scripting_class_is_enum(klass))
    {
        const int underlying = scripting_type_get_type(scripting_class_enum_basetype(klass));
        if (underlying == kElementI4)
            result.kind = kFieldKindInt32;
        else if (underlying == kElementU1)
            result.kind = kFieldKindUInt8;
        else
            DebugStringToFile(Scripting::ErrorMessageForUnsupportedEnumField(field).c_str(), 0, "", __LINE__, kLogModeError);
        // The binary layouts have no place for other enums: left out (kind none). The text form
        // still gives a [Serializable] one the nested object test.
        const bool textRequest =
            signature.kind == kRequestJSONRead || signature.kind == kRequestJSONWrite;
        // An enum based on a 16-bit integer shows the split: under a streamed binary request this
        // is true and the field is dropped, under JSON it is false and the nested object test
        // follows. The error above is logged in both cases.
        decided = underlying == kElementI4 || underlying == kElementU1 || !textRequest;
    }
    return result;
}
}

// A null class gives 0, which equals none of the element codes the rules compare with.
int ScriptingTypeCodeOfClass(ScriptingClass* klass)
{
    return klass != nullptr ? scripting_type_get_type(scripting_class_get_type(klass)) : 0;
}

bool IsLinearCollection(ScriptingClass* klass)
{
    if (klass == nullptr)
        return false;
    return ScriptingTypeCodeOfClass(klass) == kElementSZArray || Scripting::IsSystemCollectionsGenericList(klass);
}

// Accepts the same two shapes as IsLinearCollection, so a class that passes there gets its element
// class here. The two must be changed together.
ScriptingClass* LinearCollectionElementClass(ScriptingClass* collectionClass)
{
    if (collectionClass == nullptr)
        return nullptr;
    if (ScriptingTypeCodeOfClass(collectionClass) == kElementSZArray)
        return scripting_class_get_element_class(collectionClass);
    if (Scripting::IsSystemCollectionsGenericList(collectionClass))
        return Scripting::ElementClassForListOfT(collectionClass);
    return nullptr;
}

bool CanTransferTypeAsNestedObject(ScriptingClass* klass)
{
    if (klass == nullptr)
        return false;
    // The flag must be on the class itself; base classes are not looked at.
    if ((scripting_class_get_flags(klass) & kTypeAttributeSerializable) == 0)
        return false;
    if (scripting_class_is_abstract(klass) || scripting_class_is_interface(klass))
        return false;
    // Generic classes other than List<T> are not serialized.
    if (scripting_class_is_inflated(klass) || scripting_class_is_generic(klass))
        return false;
    ScriptingImage* image = scripting_class_get_image(klass);
    if (image == scripting_get_corlib())
        return false;
    // Without a manager no assembly can be looked up, so nothing qualifies as nested. An index of
    // -1 marks an image the manager does not list.
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != -1;
}

ScriptingFieldClassification ClassifyScriptingFieldType(ScriptingClass* klass, int typeCode, ScriptingField* field,
                                                        const CoreScriptingClasses& core,
                                                        TransferRequestSignature signature)
{
    ScriptingFieldClassification result;
    // Primitives and strings are settled by type code alone, before the null test below, so they
    // classify even without a class.
    switch (typeCode)
    {
        case kElementBoolean: result.kind = kFieldKindUInt8; result.addedMetaFlags = kBooleanFieldMetaFlag; return result;
        case kElementChar: result.kind = kFieldKindUInt16; result.addedMetaFlags = kCharFieldMetaFlag; return result;
        case kElementI1: result.kind = kFieldKindSInt8; return result;
        case kElementU1: result.kind = kFieldKindUInt8; return result;
        case kElementI2: result.kind = kFieldKindSInt16; return result;
        case kElementU2: result.kind = kFieldKindUInt16; return result;
        case kElementI4: result.kind = kFieldKindInt32; return result;
        case kElementU4: result.kind = kFieldKindUInt32; return result;
        case kElementI8: result.kind = kFieldKindInt64; return result;
        case kElementU8: result.kind = kFieldKindUInt64; return result;
        case kElementR4: result.kind = kFieldKindFloat; return result;
        case kElementR8: result.kind = kFieldKindDouble; return result;
        case kElementString: result.kind = kFieldKindString; return result;
        default: break;
    }
    if (klass == nullptr)
        return result;
    if (typeCode == kElementValueType)
    {
        bool decided = false;
        // This replaces the whole result. When undecided it comes back as kind none, so the tests
        // below start clean.
        result = ClassifyValueType(klass, field, core, signature, decided);
        if (decided)
            return result;
    }
    if (typeCode == kElementClass)
    {
        IIMGUI* gui = GetIIMGUI();
        const struct
        {
            ScriptingClass* klass;
            ScriptingFieldKind kind;
            bool holdsReferences;
        } nativeRows[] = {
            {core.animationCurve, kFieldKindAnimationCurve, false},
            {core.gradient, kFieldKindGradient, false},
            {core.rectOffset, kFieldKindRectOffset, false},
            // The immediate-mode GUI's style, while that module reports its class: its font and
            // backgrounds are references.
            {gui != nullptr ? gui->GetGUIStyleScriptingClass() : nullptr, kFieldKindGUIStyle, true},
        };
        // A matching row ends the classification even when no native pointer is found: the kind
        // then stays none, and the class is not tried as a nested object. A row whose class is
        // null matches nothing.
        for (const auto& row : nativeRows)
        {
            if (!IsClass(klass, row.klass))
                continue;
            result.nativePointerOffset = NativePointerOffset(klass);
            if (result.nativePointerOffset > 0)
            {
                result.kind = row.kind;
                result.holdsReferences = row.holdsReferences;
            }
            return result;
        }
        // Tested before the nested object rule so that an engine object is stored as a reference,
        // even if its class would also pass as a nested object.
        if (DerivesFromEngineObject(klass, core))
        {
            result.kind = kFieldKindReference;
            result.holdsReferences = true;
            return result;
        }
    }
    // Other type codes end here as kind none. An array (code 29) is one of them: its element class
    // has to be classified instead.
    if ((typeCode == kElementValueType || typeCode == kElementClass) && CanTransferTypeAsNestedObject(klass))
        result.kind = kFieldKindNestedObject;
    return result;
}

void ReportSerializationDepthLimit(SerializationCommandQueueBuilder& builder, ScriptingClass* declaringClass)
{
    // A deep composition cycle can reach the limit through many fields; the flag lets just the
    // first one through to the log.
    if (builder.depthErrorReported)
        return;
    std::string name = scripting_class_get_name(declaringClass);
    const char* nameSpace = scripting_class_get_namespace(declaringClass);
    // The prefix is added only for a non-empty namespace, giving for example "Game::Inventory", or
    // plain "Inventory" without one.
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        name = std::string(nameSpace) + "::" + name;
    int context = 0;
    // On other threads the context stays 0, so the message is still logged but names no script
    // asset.
    if (Thread::CurrentThreadIsMainThread())
    {
        if (MonoScript* script = FindRuntimeScript(declaringClass))
            context = script->GetInstanceID();
    }
    const std::string message = "Serialization depth limit exceeded at '" + name +
                                "'. There may be an object composition cycle in one or more of your serialized classes.";
    DebugStringToFile(message.c_str(), 0, "", __LINE__, kLogModeError, context);
    builder.depthErrorReported = true;
}

bool ShouldTransferField(SerializationCommandQueueBuilder& builder, ScriptingClass* declaringClass, int depth,
                         TransferField_Info& info, const CoreScriptingClasses& core)
{
    // Set before any refusal, replacing the 0 the caller stored.
    info.metaFlags = kScriptFieldMetaFlag;
    // Refuses static, readonly and [NonSerialized] fields whatever their access. A public readonly
    // field has flags 0x26; masked with 0xB0 that leaves 0x20, so it is refused.
    if ((info.attributeFlags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (info.typeCode == kElementClass)
    {
        // Delegates are refused by their common base class.
        ScriptingClass* delegateBase = ScriptCore::GetSystemClass("MulticastDelegate");
        if (delegateBase != nullptr && scripting_class_has_parent(info.fieldClass, delegateBase))
            return false;
        // A field of its own declaring class, such as a node's `next`, would nest without end, so
        // it is dropped without a report. Engine objects are exempt because they are stored as
        // references. Longer cycles, A to B to A, are stopped by the depth limit below.
        if (info.fieldClass == declaringClass && !DerivesFromEngineObject(info.fieldClass, core))
            return false;
    }
    // Depths 0 to 7 pass and 8 is the first refused. Primitives, strings and value types are still
    // accepted at the limit, as their type codes are neither a class nor a collection.
    if (depth >= kMaxSerializationDepth && (info.typeCode == kElementClass || IsLinearCollection(info.fieldClass)))
    {
        ReportSerializationDepthLimit(builder, declaringClass);
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    // Access is a 3-bit number, not separate bits, so it is masked and compared whole: only 6 is
    // public. Other fields need an attribute, on the declaring class or on the field itself.
    if ((info.attributeFlags & kFieldAccessMask) == kFieldPublic)
        return true;
    if (core.serializePrivateVariables != nullptr && scripting_class_has_attribute(declaringClass, core.serializePrivateVariables))
        return true;
    return core.serializeField != nullptr && scripting_field_has_attribute(declaringClass, info.field, core.serializeField);
}

bool InitializeTransferFieldFromScriptingField(TransferField_Info& info, ScriptingField* field, ScriptingClass* declaringClass,
                                               const BuildSerializationCommandQueueArgs& args,
                                               SerializationCommandQueueBuilder& builder)
{
    // The record must be filled before the final call, which reads its class, type code,
    // attributes and name. `args.coreClasses` must not be null, as it is dereferenced there. The
    // record stays filled when the result is false.
    info.field = field;
    info.fieldType = scripting_field_get_type(field);
    info.fieldClass = scripting_type_get_class_or_element_class(info.fieldType);
    info.typeCode = scripting_type_get_type(info.fieldType);
    info.attributeFlags = (int)scripting_field_get_flags(field);
    info.name = scripting_field_get_name(field);
    info.signature = args.signature;
    info.metaFlags = 0;
    info.depth = args.depth;
    info.coreClasses = args.coreClasses;
    return ShouldTransferField(builder, declaringClass, args.depth, info, *args.coreClasses);
}
