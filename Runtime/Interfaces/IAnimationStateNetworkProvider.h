#pragma once

class AnimationManagerClient;
struct AnimationStateForNetwork;

// The engine core's door to the network synchronisation of animation states. The operations are declared by the module that implements
// them; core code only tests the slot and skips the feature while it is null.
//
// The legacy networking layer's serializer takes the count from GetNetworkAnimationStateCount and
// passes arrays of that many records; a count from elsewhere (a peer's message) is clamped to the
// component's state count by the implementation, so no array is read or written past its end
// on the component's side.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;

    // Without the module: no states, nothing read or written.
    virtual int GetNetworkAnimationStateCount(AnimationManagerClient& /*animation*/) { return 0; }
    // Fills out[0 .. min(count, state count)); returns how many records were written.
    virtual int GetNetworkAnimationState(AnimationManagerClient& /*animation*/, AnimationStateForNetwork* /*out*/, int /*count*/) { return 0; }
    // Applies in[0 .. min(count, state count)); returns how many records were applied.
    virtual int SetNetworkAnimationState(AnimationManagerClient& /*animation*/, const AnimationStateForNetwork* /*in*/, int /*count*/) { return 0; }
};

// The slot: null until the animation module's network provider set-up stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
