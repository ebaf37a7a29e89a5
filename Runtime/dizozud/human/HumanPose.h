#pragma once

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/human/HandPose.h"
#include "Runtime/dizozud/human/HumanNames.h"

namespace dizozud
{
namespace human
{
// One IK goal of a pose: its transform, position and rotation weights, and the hint.
struct HumanGoal
{
    math::trsX m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    math::float4 m_HintT;
    float m_HintWeightT = 0.0f;

    static const char* GetTypeString() { return "HumanGoal"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
};

// The humanoid pose: root, look-at, the four goals (in goal order), both hands, the 52 body
// muscles and the 7 translation degrees of freedom. The default is the kernel's rest pose:
// identity transforms, everything else 0.
struct HumanPose
{
    math::trsX m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kLastGoal];
    hand::HandPose m_LeftHandPose;
    hand::HandPose m_RightHandPose;
    float m_DoFArray[kLastDoF] = {};
    math::float4 m_TDoFArray[kLastTDoF];

    static const char* GetTypeString() { return "HumanPose"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticArray(m_GoalArray, "m_GoalArray", transfer);
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticArray(m_DoFArray, "m_DoFArray", transfer);
        TransferStaticArray(m_TDoFArray, "m_TDoFArray", transfer);
    }
};
static_assert(sizeof(HumanGoal) == 96 && sizeof(HumanPose) == 1072, "pose records at their 16-aligned sizes");
}
}
