/*
 * Holds one hand's pose as a flat record and serialises it field by field, in declaration order
 * and under fixed names.
 */
#pragma once

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/human/HandNames.h"

namespace dizozud
{
namespace hand
{
// One hand's pose: the grab transform, the 20 finger muscles and the four hand controls.
struct HandPose
{
    math::trsX m_GrabX;
    float m_DoFArray[kLastDoF] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    static const char* GetTypeString() { return "HandPose"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticArray(m_DoFArray, "m_DoFArray", transfer);
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
};
// The transform takes 48 bytes, the 20 muscles 80 and the four controls 16, so adding a muscle or
// a float trips this check.
static_assert(sizeof(HandPose) == 144, "the hand pose keeps its size");
}
}
