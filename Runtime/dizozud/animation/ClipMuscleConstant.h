#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/animation/Clip.h"
#include "Runtime/dizozud/human/HumanPose.h"

namespace dizozud
{
namespace animation
{
// The number of named muscle clip channels (motion, root, goals, body and finger muscles,
// translation degrees of freedom; MuscleClipTables.h).
constexpr int s_ClipMuscleCurveCount = 155;

// A value's change over a clip: its value at the clip's start and at its stop.
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr size_t kMinimumStreamedByteSize = 8;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// A clip's kernel form: its curves (m_Clip), which curve drives each named muscle channel
// (m_IndexArray, -1 for none), the humanoid delta pose and the root-motion settings. The
// defaults are those of a newly made muscle clip: identity transforms, stop time 1, no curves,
// every channel unbound, and only m_KeepOriginalPositionY set.
struct ClipMuscleConstant
{
    human::HumanPose m_DeltaPose;
    math::trsX m_StartX;
    math::trsX m_LeftFootStartX;
    math::trsX m_RightFootStartX;
    math::float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[s_ClipMuscleCurveCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
// In memory: the stored 1840 bytes spread by 16-byte alignment and 8-byte offsets.
static_assert(sizeof(ClipMuscleConstant) == 1936, "the muscle clip at its 64-bit size");

template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    TransferOffsetPtr(m_Clip, "m_Clip", transfer);
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    TransferStaticArray(m_IndexArray, "m_IndexArray", transfer);
    TransferOffsetPtrArray(m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta", transfer);
    TransferOffsetPtrArray(m_ValueArrayReferencePoseCount, m_ValueArrayReferencePose, "m_ValueArrayReferencePose", transfer);
    transfer.Transfer(m_Mirror, "m_Mirror");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // Stored data says looping by the lowest bit of this byte alone, whatever the rest holds.
        uint8_t loopTime = m_LoopTime ? 1 : 0;
        transfer.TransferWithTypeString(loopTime, "m_LoopTime", "bool");
        m_LoopTime = (loopTime & 1) != 0;
    }
    else
    {
        transfer.Transfer(m_LoopTime, "m_LoopTime");
    }
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    // Before version 2 looping was one setting: a looping blend meant a looping time.
    if (transfer.IsVersionSmallerOrEqual(1))
        m_LoopTime = m_LoopBlend;
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}

// Whether a muscle clip can be evaluated without leaving its arrays: the streamed key stream
// holds whole frames with curve indices below S and ends inside its data, the dense samples
// hold frames x curves values, and every channel names a curve of the clip or none. On failure
// `error` says what is wrong. The clip evaluation trusts a clip that passed.
bool IsValidClipMuscleConstant(const ClipMuscleConstant& constant, const char*& error);
}
}
