/*
 * Resolves a pair's surface value by the higher combine mode, and deletes a material once its
 * reference count falls to zero.
 */
#include "External/PhysicsSDK/Material.h"

#include "External/PhysicsSDK/Physics.h"

#include <algorithm>

namespace PhysicsSDK {

float CombineMode::Combine(Enum a, Enum b, float va, float vb)
{
    switch (std::max(a, b))
    {
    case eMIN: return std::min(va, vb);
    case eMULTIPLY: return va * vb;
    case eMAX: return std::max(va, vb);
    case eAVERAGE:
    default: return (va + vb) * 0.5f;
    }
}

void Material::release()
{
    if (mReleasedByUser)
        return;
    mReleasedByUser = true;
    mPhysics->forgetMaterial(*this);
    // Must stay last, because dropping the final reference deletes this object.
    releaseReference();
}

void Material::releaseReference()
{
    if (--mReferences == 0)
        delete this;
}

} // namespace PhysicsSDK
