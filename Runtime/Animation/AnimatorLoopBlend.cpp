#include "Runtime/Animation/AnimatorLoopBlend.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/generic/ValueArray.h"

bool ClipBlendsItsLoop(AnimationClip& clip)
{
    const dizozud::animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    return muscle != nullptr && muscle->m_LoopTime && muscle->m_LoopBlend;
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
            const math::float4 q = dizozud::ValueLoopQuaternion(math::float4(v[0], v[1], v[2], v[3]), math::float4(a[0], a[1], a[2], a[3]),
                                                                math::float4(b[0], b[1], b[2], b[3]), t);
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
