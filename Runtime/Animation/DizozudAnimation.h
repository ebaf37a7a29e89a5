#pragma once

#include "Runtime/Interfaces/IAnimation.h"

// The animation module's side of IAnimation. No data; one instance between the module's
// initialisation and its clean-up (AnimationModule.cpp). Main thread.
class DizozudAnimation final : public IAnimation
{
public:
    // Into the generic binding cache (nothing before it exists).
    void RegisterIAnimationBinding(int classID, int customType, animation_binding::IAnimationBinding* binding) override;
};
