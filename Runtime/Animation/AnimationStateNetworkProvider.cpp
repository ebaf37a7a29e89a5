/*
 * Copies playback records between a component's animation states and a caller's array, matching
 * them by index, and registers the provider object through which this is reached. Initialization
 * must come before use, and cleanup takes the provider away again.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationManagerClient.h"

namespace
{
// How many of `count` records the component can take: never more than it has states.
int ClampToStateCount(AnimationManagerClient& animation, int count)
{
    // A negative count gives 0, so the copy loops do not run; 5 records for 3 states give 3.
    if (count < 1)
        return 0;
    return std::min(count, animation.GetNetworkStateCount());
}
}

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(AnimationManagerClient& animation)
{
    return animation.GetNetworkStateCount();
}

int AnimationStateNetworkProvider::GetNetworkAnimationState(AnimationManagerClient& animation, AnimationStateForNetwork* out, int count)
{
    const int used = ClampToStateCount(animation, count);
    for (int i = 0; i < used; ++i)
        out[i] = animation.GetNetworkState(i);
    return used;
}

int AnimationStateNetworkProvider::SetNetworkAnimationState(AnimationManagerClient& animation, const AnimationStateForNetwork* in, int count)
{
    const int used = ClampToStateCount(animation, count);
    for (int i = 0; i < used; ++i)
        animation.SetNetworkState(i, in[i]);
    return used;
}

void InitializeAnimationStateNetworkProvider()
{
    SetIAnimationStateNetworkProvider(DERUD_NEW(AnimationStateNetworkProvider, kMemAnimation)());
}

void CleanupAnimationStateNetworkProvider()
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    // Unregistered before it is deleted, so the getter does not hand out a pointer to a destroyed
    // provider. Without a registered provider, nothing is deleted.
    SetIAnimationStateNetworkProvider(nullptr);
    if (provider != nullptr)
        DERUD_DELETE(static_cast<AnimationStateNetworkProvider*>(provider), kMemAnimation);
}
