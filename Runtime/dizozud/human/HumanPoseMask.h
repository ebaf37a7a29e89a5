#pragma once

#include "Runtime/dizozud/Bitset.h"

namespace dizozud
{
namespace human
{
// Which parts of a human pose a layer or copy touches: bit 0 the root, 1 to 52 the body
// muscles, 53 to 56 the goals, 57 and 58 the hands, 59 to 65 the translation DoFs.
struct HumanPoseMask : bitset<66>
{
    static const char* GetTypeString() { return "HumanPoseMask"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(words[0], "word0");
        transfer.Transfer(words[1], "word1");
        transfer.Transfer(words[2], "word2");
    }
};

constexpr int kMaskRootIndex = 0;
constexpr int kMaskGoalStartIndex = 53;

inline HumanPoseMask FullBodyMask()
{
    HumanPoseMask mask;
    mask.set();
    return mask;
}
inline bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.test(kMaskGoalStartIndex);
}
inline bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.test(kMaskGoalStartIndex + 1);
}
}
}
