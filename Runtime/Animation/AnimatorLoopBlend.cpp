#include "Runtime/Animation/AnimatorLoopBlend.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

bool ClipBlendsItsLoop(AnimationClip& clip)
{
    const dizozud::animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    return muscle != nullptr && muscle->m_LoopTime && muscle->m_LoopBlend;
}

namespace
{
Quaternionf Read(const float* v)
{
    return Quaternionf(v[0], v[1], v[2], v[3]);
}
}

void ApplyLoopBlend(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& values, const AnimatorValueBuffer& start,
                    const AnimatorValueBuffer& stop, float t)
{
    const size_t count = bindings.GetSlotCount();
    for (size_t s = 0; s < count; ++s)
    {
        // A slot the clip reaches is reached at every time of it: start and stop hold it too.
        if (!(values.weights[s] > 0.0f) || !(start.weights[s] > 0.0f) || !(stop.weights[s] > 0.0f))
            continue;
        if (bindings.IsHumanPoseTransformSlot(s))
            continue;
        float* v = values.Slot(s);
        const float* a = start.Slot(s);
        const float* b = stop.Slot(s);
        if (bindings.IsRotationSlot(s))
        {
            const Quaternionf d = Conjugate(Read(b)) * Read(a);
            const Quaternionf step = NormalizeSafe(Quaternionf(t * d.x, t * d.y, t * d.z, d.w));
            const Quaternionf q = NormalizeSafe(Read(v) * step);
            v[0] = q.x;
            v[1] = q.y;
            v[2] = q.z;
            v[3] = q.w;
        }
        else
            for (int k = 0; k < 3; ++k)
                v[k] += t * (a[k] - b[k]);
    }
    bindings.LoopHumanPoseTransforms(values, start, stop, t);
}
