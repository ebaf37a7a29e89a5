#pragma once

// The value slots' small conversions that the generic bindings' two files share: quaternions and
// vectors in four floats a slot, turns as rotation vectors, human transforms of seven channels,
// the kernel's value sections laid out by slot, and the slot of a clip set's value.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/dizozud/DizozudMath.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/generic/ValueArray.h"

namespace animatorslots
{
// The curve number of a value a muscle clip's evaluation derives rather than reads.
inline constexpr uint32_t kDerivedCurve = 0xFFFFFFFFu;

inline Quaternionf ReadQuaternion(const float* v)
{
    return Quaternionf(v[0], v[1], v[2], v[3]);
}

inline void StoreQuaternion(float* v, const Quaternionf& q)
{
    v[0] = q.x;
    v[1] = q.y;
    v[2] = q.z;
    v[3] = q.w;
}

inline void StoreVector(float* v, const Vector3f& p)
{
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
    v[3] = 0.0f;
}

// The slot of `slots` bound to the set's value `value` (by its path, class and property), -1 for
// none.
inline int32_t FindSetValueSlot(const std::vector<AnimatorGenericBindings::FloatBinding>& slots, const AnimationSetBindings::Binding& value)
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].pathHash == value.path && slots[i].classID == value.classID && slots[i].attributeHash == value.attribute)
            return (int32_t)i;
    return -1;
}

// The rotation order of a stored euler binding, which keeps none: the order euler curves take.
inline constexpr int16_t kStoredEulerOrder = (int16_t)math::kRotationOrderZXY;

inline constexpr float kRadiansPerDegree = 0.017453292f;

// Values laid out by section into values by slot (four floats each): a position or scale in x,
// y, z (w 0), a rotation as a unit quaternion, a float in x; the slots `mask` leaves out keep
// what `slots` holds. `eulerDegrees`: the quaternions of these euler slots still hold their three
// angles (the kernel's deltas do not convert them).
inline void CopySectionsToSlots(const std::vector<AnimatorGenericBindings::TransformBinding>& kinds, const std::vector<uint32_t>& sectionIndex,
                         size_t floatCount, const dizozud::ValueArray& values, const dizozud::ValueArrayMask& mask, const std::vector<int16_t>* eulerDegrees,
                         std::vector<float>& slots)
{
    for (size_t s = 0; s < kinds.size(); ++s)
    {
        const uint32_t i = sectionIndex[s];
        float* v = slots.data() + 4 * s;
        switch (kinds[s].kind)
        {
            case kAnimatorBindPosition:
                if (!mask.m_PositionValues[i])
                    break;
                StoreVector(v, Vector3f(values.m_PositionValues[i].x, values.m_PositionValues[i].y, values.m_PositionValues[i].z));
                break;
            case kAnimatorBindScale:
                if (!mask.m_ScaleValues[i])
                    break;
                StoreVector(v, Vector3f(values.m_ScaleValues[i].x, values.m_ScaleValues[i].y, values.m_ScaleValues[i].z));
                break;
            default:
            {
                if (!mask.m_QuaternionValues[i])
                    break;
                const math::float4& q = values.m_QuaternionValues[i];
                if (eulerDegrees != nullptr && (*eulerDegrees)[i] != -1)
                {
                    const Vector3f radians(q.x * kRadiansPerDegree, q.y * kRadiansPerDegree, q.z * kRadiansPerDegree);
                    StoreQuaternion(v, NormalizeSafe(EulerToQuaternion(radians, (math::RotationOrder)kStoredEulerOrder)));
                }
                else
                    StoreQuaternion(v, NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)));
                break;
            }
        }
    }
    for (size_t f = 0; f < floatCount && f < values.m_FloatCount; ++f)
        if (mask.m_FloatValues[f])
            slots[4 * (kinds.size() + f)] = values.m_FloatValues[f];
}

inline math::trsX HumanTransformX(const float* v)
{
    return math::trsX(math::float4(v[0], v[1], v[2], 0.0f), math::quatNormalize(math::float4(v[3], v[4], v[5], v[6])),
                      math::float4(1.0f, 1.0f, 1.0f, 1.0f));
}

inline void StoreHumanTransform(float* v, const math::trsX& x)
{
    const float values[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
    std::copy(values, values + 7, v);
}

// A channel of a human transform without a curve or a slot: 0, and 1 for the rotation's w.
inline float IdentityChannel(int k)
{
    return k == 6 ? 1.0f : 0.0f;
}

// A human transform into the channels it has slots for, of values laid out by slot.
inline void WriteHumanTransformSlots(const int32_t* slots, const math::trsX& x, std::vector<float>& values)
{
    float v[7];
    StoreHumanTransform(v, x);
    for (int k = 0; k < 7; ++k)
        if (slots[k] >= 0 && 4 * (size_t)slots[k] < values.size())
            values[4 * (size_t)slots[k]] = v[k];
}
}
