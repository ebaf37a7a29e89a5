/*
 * Supports reading a clip: it sets the old members aside, puts them back when the read runs past
 * its data, and upgrades what older versions stored. KeepStoredMembers runs before the fields are
 * read and RefuseRead after them. The two conversions run in the middle of a tolerant read, each
 * at a fixed point: ConvertOlderVersion after the float curves but before the muscle clip,
 * MakeBindingsFromMuscleClipValues once the stored bindings are in.
 */
#include "Runtime/Animation/AnimationClipTransfer.h"

#include "Runtime/Animation/AnimationClipConversions.h"
#include "Runtime/Animation/ClipBindingsFromValues.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
template<class T>
T Keep(T& member, bool move)
{
    if (!move)
        return member;
    T kept = std::move(member);
    // A moved-from object is valid but its content is unspecified, so the member is reset to a
    // fresh value before the read fills it.
    member = T();
    return kept;
}
}

AnimationClip::StoredMembers AnimationClip::KeepStoredMembers(bool move)
{
    StoredMembers kept;
    // The name and the plain settings are copied in both modes; `move` matters just for the
    // containers and the binding constant.
    kept.name = m_Name;
    kept.legacy = m_Legacy;
    kept.compressed = m_Compressed;
    kept.useHighQualityCurve = m_UseHighQualityCurve;
    kept.sampleRate = m_SampleRate;
    kept.wrapMode = m_WrapMode;
    kept.bounds = m_Bounds;
    kept.rotationCurves = Keep(m_RotationCurves, move);
    kept.eulerCurves = Keep(m_EulerCurves, move);
    kept.positionCurves = Keep(m_PositionCurves, move);
    kept.scaleCurves = Keep(m_ScaleCurves, move);
    kept.floatCurves = Keep(m_FloatCurves, move);
    kept.pptrCurves = Keep(m_PPtrCurves, move);
    kept.events = Keep(m_Events, move);
    kept.bindingConstant = Keep(m_ClipBindingConstant, move);
    return kept;
}

// Moves the containers out of `kept`, so it can be used once per KeepStoredMembers. Members added
// there must be put back here too.
void AnimationClip::RefuseRead(StoredMembers& kept)
{
    m_Name = kept.name;
    m_Legacy = kept.legacy;
    m_Compressed = kept.compressed;
    m_UseHighQualityCurve = kept.useHighQualityCurve;
    m_SampleRate = kept.sampleRate;
    m_WrapMode = kept.wrapMode;
    m_Bounds = kept.bounds;
    m_RotationCurves = std::move(kept.rotationCurves);
    m_EulerCurves = std::move(kept.eulerCurves);
    m_PositionCurves = std::move(kept.positionCurves);
    m_ScaleCurves = std::move(kept.scaleCurves);
    m_FloatCurves = std::move(kept.floatCurves);
    m_PPtrCurves = std::move(kept.pptrCurves);
    m_Events = std::move(kept.events);
    m_ClipBindingConstant = std::move(kept.bindingConstant);
    // Built after the name is restored, so the message does not show a name taken from the damaged
    // data.
    const std::string message =
        std::string("The animation clip '") + GetName() + "' could not be read (its stored data is damaged or cut short); it keeps the curves and events it had.";
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

void AnimationClip::ConvertOlderVersion(SafeBinaryRead& transfer)
{
    // Judged on the float curves just read and the muscle clip held before the read.
    if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
        RenameOldRootMotionCurves(m_FloatCurves);
    // The version tests overlap: data of version 4 gets both conversions, version 5 this one
    // alone.
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        int animationType = 0;
        transfer.Transfer(animationType, "m_AnimationType");
        // Replaces the value read for "m_Legacy" earlier. DidReadLastProperty speaks of the latest
        // transfer, so no other field may be read in between.
        m_Legacy = IsLegacyAnimationType(transfer.DidReadLastProperty(), animationType);
    }
}

void AnimationClip::MakeBindingsFromMuscleClipValues()
{
    // Stored bindings already describe the muscle clip's curves: adding the values' bindings to
    // them would give the curves twice as many bindings as they have.
    if (!m_ClipBindingConstant.genericBindings.empty())
        return;
    dizozud::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    // Tested from the outside in, as each pointer is reached through the one before it.
    if (constant == nullptr || constant->m_Clip.IsNull() || constant->m_Clip->m_Binding.IsNull())
        return;
    const dizozud::ValueArrayConstant& values = *constant->m_Clip->m_Binding;
    if (values.m_Count == 0 || values.m_ValueArray.IsNull())
        return;
    AppendBindingsFromValues(values.m_ValueArray.Get(), values.m_Count, m_ClipBindingConstant.genericBindings);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
