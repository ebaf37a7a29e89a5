#pragma once

#include <type_traits>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Graphics/Mesh/Meshes/CompressedAnimationCurve.h"
#include "Runtime/Serialize/SafeBinaryRead.h"

// The clip's stored field list (class version 6), the one list every transfer function runs.
// Only the clip's transfer looks at these two bits, so they live beside it.

// A compressed clip neither writes, reads nor describes its "m_CompressedRotationCurves": such a
// clip then carries no rotation curves in the stream.
constexpr TransferInstructionFlags kSkipCompressedRotationCurves = (TransferInstructionFlags)(1u << 25);
// Recorded on the two curve-quality settings; no transfer acts on it.
constexpr TransferMetaFlags kClipSettingFlag = (TransferMetaFlags)(1u << 4);

template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    std::vector<QuaternionCurve> noRotationCurves;
    std::vector<CompressedAnimationCurve> compressed;
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        // Whatever a reader finds here belongs to no uncompressed clip and is dropped.
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        return;
    }
    transfer.Transfer(noRotationCurves, "m_RotationCurves", kHideInEditorMask);
    if (transfer.HasFlag(kSkipCompressedRotationCurves))
        return;
    if constexpr (TransferFunction::IsWriting())
        CompressCurves(compressed);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
    {
        // A tolerant read of data without the field keeps the rotation curves as they were.
        if (!std::is_same_v<TransferFunction, SafeBinaryRead> || transfer.DidReadLastProperty())
            DecompressCurves(compressed);
    }
}

template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        CachedReader& reader = transfer.GetCachedReader();
        const bool damagedBefore = reader.HasReadOutOfBounds();
        // A streamed read overwrites every field, so the old values can be moved aside; a
        // tolerant one keeps those the data lacks, so they are copied.
        StoredMembers kept = KeepStoredMembers(!std::is_same_v<TransferFunction, SafeBinaryRead>);
        TransferFields(transfer);
        if (!damagedBefore && reader.HasReadOutOfBounds())
            RefuseRead(kept);
    }
    else
    {
        TransferFields(transfer);
    }
}

template<class TransferFunction>
void AnimationClip::TransferFields(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipSettingFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipSettingFlag);
    transfer.Align();
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kHideInEditorMask);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditorMask);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        ConvertOlderVersion(transfer);
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        MakeBindingsFromMuscleClipValues();
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);
}
