#pragma once

// One legacy animation state as the networking layer exchanges it: what a peer sends for each
// state of an Animation, in the order of the component's states.
struct AnimationStateForNetwork
{
    bool enabled = false;  // the state plays
    float weight = 0.0f;   // current blend weight
    float time = 0.0f;     // unwrapped time in seconds, narrowed from the state's double
};
