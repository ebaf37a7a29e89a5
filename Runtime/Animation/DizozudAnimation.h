#pragma once

#include "Runtime/Interfaces/IAnimation.h"

// The animation module's side of IAnimation. No data; one instance between the module's
// initialisation and its clean-up (AnimationModule.cpp). Main thread.
class DizozudAnimation final : public IAnimation
{
public:
    // Into the generic binding cache (nothing before it exists).
    void RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binding) override;
    // Each hash's node of the animator's avatar skeleton; stops at the first hash that names no
    // node (its entry 0xFFFF) and logs which avatar the bones do not match.
    bool PathHashesToIndices(Derud::Component& component, const uint32_t* hashes, size_t count, uint16_t* indices) override;
    JobFence* GetReadWriteGlobalSpaceSkeletonPoseFence(Derud::Component& component) override;
};
