#pragma once

#include "Runtime/Scripting/ScriptingSerializationTypes.h"

// Which fields of a script class serialize, and as what. Read-only over the runtime's class
// metadata: any thread the runtime knows (the depth report looks up its context object on the
// main thread only).

// What a field (or a collection's element) is stored as.
enum ScriptingFieldKind
{
    kFieldKindNone,
    kFieldKindSInt8,
    kFieldKindUInt8,      // also boolean (meta flag 0x100) and byte enums
    kFieldKindSInt16,
    kFieldKindUInt16,     // also char (meta flag 0x2000000)
    kFieldKindInt32,      // also int enums
    kFieldKindUInt32,
    kFieldKindInt64,
    kFieldKindUInt64,
    kFieldKindFloat,
    kFieldKindDouble,
    kFieldKindVector3,
    kFieldKindVector2,
    kFieldKindVector4,
    kFieldKindRect,
    kFieldKindQuaternion,
    kFieldKindMatrix4x4,
    kFieldKindBounds,
    kFieldKindColor,
    kFieldKindColor32,
    kFieldKindLayerMask,
    kFieldKindString,
    kFieldKindAnimationCurve,
    kFieldKindGradient,
    kFieldKindRectOffset,
    kFieldKindGUIStyle,
    kFieldKindReference,
    kFieldKindNestedObject,
};

struct ScriptingFieldClassification
{
    ScriptingFieldKind kind = kFieldKindNone;
    bool holdsReferences = false;
    uint32_t addedMetaFlags = 0;
    // Native-backed classes: where the script object keeps the native value's address.
    int nativePointerOffset = 0;
    // Value kinds: the size of the script value (checked against the engine type's).
    int valueSize = 0;
};

// The first matching row of the classification table for a class and its type code; `field` is
// the field the class belongs to (for the unsupported-enum report, logged here). An enum of
// another underlying type than int32 or uint8 is not serialized, except for the text requests of
// `signature` (JSON), which give it the nested object test like any other value type.
ScriptingFieldClassification ClassifyScriptingFieldType(ScriptingClass* klass, int typeCode, ScriptingField* field,
                                                        const CoreScriptingClasses& core,
                                                        TransferRequestSignature signature);

bool ShouldTransferField(SerializationCommandQueueBuilder& builder, ScriptingClass* declaringClass, int depth,
                         TransferField_Info& info, const CoreScriptingClasses& core);
bool InitializeTransferFieldFromScriptingField(TransferField_Info& info, ScriptingField* field, ScriptingClass* declaringClass,
                                               const BuildSerializationCommandQueueArgs& args,
                                               SerializationCommandQueueBuilder& builder);
// An array of one dimension, or the base library's List<T>.
bool IsLinearCollection(ScriptingClass* klass);
// A [Serializable], concrete, non-interface class of a loaded script assembly (not the base
// library).
bool CanTransferTypeAsNestedObject(ScriptingClass* klass);
// The element class of an array or List<T> class; null for anything else.
ScriptingClass* LinearCollectionElementClass(ScriptingClass* collectionClass);
// The type code of a class used as a field or element type.
int ScriptingTypeCodeOfClass(ScriptingClass* klass);

// The depth-limit report, at most once per builder (the flag).
void ReportSerializationDepthLimit(SerializationCommandQueueBuilder& builder, ScriptingClass* declaringClass);
