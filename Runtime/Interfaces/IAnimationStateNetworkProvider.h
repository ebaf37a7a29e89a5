#pragma once

// The engine core's door to the network synchronisation of animation states. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

// The slot: null until the animation module's network provider set-up stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
