#pragma once

#include <cstdint>

// One animator layer's transition as script code receives it (24 bytes: the any-state flag is one
// byte followed by padding). Transition type bit value 2 is an entry transition, 4 an exit one.
struct AnimatorTransitionInfo
{
    int32_t fullPathHash;
    int32_t userNameHash;
    int32_t nameHash;
    float normalizedTime;
    bool anyState;
    int32_t transitionType;
};
static_assert(sizeof(AnimatorTransitionInfo) == 24, "the script struct is 24 bytes");
