/*
 * Tests a clip's runtime muscle data for loop blending.
 */
#include "Runtime/Animation/AnimatorLoopBlend.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

bool ClipBlendsItsLoop(AnimationClip& clip)
{
    // A null asset yields false, short-circuiting before either flag is read.
    const dizozud::animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    return muscle != nullptr && muscle->m_LoopTime && muscle->m_LoopBlend;
}
