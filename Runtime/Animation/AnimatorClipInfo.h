#pragma once

#include <cstdint>

// One clip of an animator layer and its weight, as script arrays hold them (8 bytes).
struct AnimatorClipInfo
{
    int32_t clipInstanceID;
    float weight;
};
static_assert(sizeof(AnimatorClipInfo) == 8, "the script struct is 8 bytes");
