/*
 * Upgrades data read from older clips: a table maps each old root attribute to its current name,
 * and a small test turns a stored type number into the legacy flag.
 */
#include "Runtime/Animation/AnimationClipConversions.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassIDs.h"

namespace
{
struct Rename
{
    const char* stored;
    const char* current;
};

const Rename kRootMotionRenames[] = {
    {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
    {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
};
}

int RenameOldRootMotionCurves(std::vector<AnimationClip::FloatCurve>& curves)
{
    int renamed = 0;
    for (AnimationClip::FloatCurve& curve : curves)
    {
        if (curve.classID != CLASS_Animator)
            continue;
        for (const Rename& rename : kRootMotionRenames)
        {
            // Compares the whole text, so "MotionT.xy" stays as it is. No current name equals a
            // stored one, so a second run renames nothing.
            if (curve.attribute == rename.stored)
            {
                curve.attribute = rename.current;
                ++renamed;
                break;
            }
        }
    }
    return renamed;
}

bool IsLegacyAnimationType(bool present, int animationType)
{
    return !present || animationType == 1;
}
