#pragma once

#include "Runtime/Serialize/PPtrTransfer.h"

class AnimationClip;

// One pair of an override controller: the base controller's clip and its replacement (which may
// be empty: the pair then plays the original).
struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    // The replacement when it resolves, else the original.
    PPtr<AnimationClip> GetEffectiveClip() const;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_OriginalClip, "m_OriginalClip");
        transfer.Transfer(m_OverrideClip, "m_OverrideClip");
    }
};
