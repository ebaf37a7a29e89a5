#pragma once

#include <cstdint>

// One animator layer's state as script code receives it (copied into the script struct of the
// same name, 36 bytes in this order).
struct AnimatorStateInfo
{
    int32_t nameHash;       // the state's short name id
    int32_t pathHash;       // the state's path id
    int32_t fullPathHash;
    float normalizedTime;
    float length;
    float speed;
    float speedMultiplier;
    int32_t tagHash;
    int32_t loop;           // 0 or 1
};
static_assert(sizeof(AnimatorStateInfo) == 36, "the script struct is 36 bytes");
