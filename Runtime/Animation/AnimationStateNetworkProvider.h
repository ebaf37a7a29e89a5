#pragma once

#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"

// The animation module's side of IAnimationStateNetworkProvider: reads and writes the enabled
// flag, weight and time of a legacy animation's states for the networking layer. No data; one
// instance between InitializeAnimationStateNetworkProvider and its clean-up. Main thread.
//
// The count of a record array may come from a peer: it is clamped to the component's state
// count (after the states are built), and a count below 1 touches nothing.
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(AnimationManagerClient& animation) override;
    int GetNetworkAnimationState(AnimationManagerClient& animation, AnimationStateForNetwork* out, int count) override;
    int SetNetworkAnimationState(AnimationManagerClient& animation, const AnimationStateForNetwork* in, int count) override;
};

void InitializeAnimationStateNetworkProvider();
void CleanupAnimationStateNetworkProvider();
