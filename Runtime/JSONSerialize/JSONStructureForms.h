#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingGUIStyleValue.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The member lists of structures whose JSON form is not their stored binary form. One list
// serves both directions, like a Transfer: `transfer` is JSONRead or JSONWrite. Every other
// structure is visited through its own Transfer (SerializeTraits).
// The immediate-mode GUI's style and style state keep their stored member lists; their font and
// texture references are written as "instanceID".
namespace json_detail
{
// A 32-bit colour as four byte members (its stored form is one "rgba" word).
template<class TF>
void JSONForm(TF& transfer, script_serialization::Color32Value& color)
{
    transfer.Transfer(color.r, "r");
    transfer.Transfer(color.g, "g");
    transfer.Transfer(color.b, "b");
    transfer.Transfer(color.a, "a");
}

// Bit fields of the first version kept 16 layers: a set bit 5 there stood for the upper half.
template<class TF>
void JSONForm(TF& transfer, script_serialization::LayerMaskValue& mask)
{
    transfer.SetVersion(2);
    transfer.Transfer(mask.bits, "m_Bits");
    if constexpr (TF::IsReading())
    {
        if (transfer.GetDataVersion() == 1 && (mask.bits & 32u) != 0)
            mask.bits |= 0xFFFF0000u;
    }
}

// An engine-object reference: the instance id as "m_FileID" (ids are valid only within the
// running process); "m_PathID" is written 0 and not read. A transfer for a serialized file
// writes the file-local pair instead and reads it back, a member left out counting as 0.
template<class TF>
void JSONForm(TF& transfer, PPtr<Object>& reference)
{
    int instanceID = reference.GetInstanceID();
    if ((transfer.GetFlags() & kReadWriteFromSerializedFile) != 0)
    {
        LocalSerializedObjectIdentifier local;
        if constexpr (!TF::IsReading())
            InstanceIDToLocalSerializedObjectIdentifier(instanceID, local);
        transfer.Transfer(local.localSerializedFileIndex, "m_FileID");
        transfer.Transfer(local.localIdentifierInFile, "m_PathID");
        if constexpr (TF::IsReading())
        {
            LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
            reference.SetInstanceID(instanceID);
        }
        return;
    }
    long long pathID = 0;
    transfer.Transfer(instanceID, "m_FileID");
    transfer.Transfer(pathID, "m_PathID");
    if constexpr (TF::IsReading())
        reference.SetInstanceID(instanceID);
}

// A style's font or background: the instance id (valid only within the running process). A
// reference given without its id names no object: it is cleared rather than left pointing at
// whatever the style held before.
template<class TF, class Tag>
void JSONForm(TF& transfer, script_serialization::TypedReferenceValue<Tag>& reference)
{
    transfer.Transfer(reference.instanceID, "instanceID");
    if constexpr (TF::IsReading())
    {
        if (!transfer.DidReadLastField())
            reference.instanceID = 0;
    }
}

template<class TF, class T>
void JSONForm(TF& transfer, T& value)
{
    SerializeTraits<T>::Transfer(value, transfer);
}
}
