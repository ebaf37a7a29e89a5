#include "Runtime/Physics2D/Physics2DQueryFilter.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
float Finite(float depth)
{
    if (depth == -INFINITY)
        return -FLT_MAX;
    if (depth == INFINITY)
        return FLT_MAX;
    return depth;
}
}

Physics2DQueryFilter Physics2DQueryFilter::Make(int layerMask, float minDepth, float maxDepth)
{
    Physics2DQueryFilter filter;
    filter.layerMask = layerMask;
    filter.minDepth = Finite(minDepth);
    filter.maxDepth = Finite(maxDepth);
    if (!(filter.minDepth < filter.maxDepth))
        std::swap(filter.minDepth, filter.maxDepth);
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    filter.hitTriggers = settings == nullptr || settings->GetQueriesHitTriggers();
    return filter;
}

Collider2D* Physics2DQueryFilter::Accept(const b2Fixture& fixture) const
{
    if (fixture.IsSensor() && !hitTriggers)
        return nullptr;
    Collider2D* collider = GetColliderOfFixture(fixture);
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return nullptr;
    const unsigned layer = collider->GetGameObject().GetLayer();
    if (layer > 31 || (uint32_t(layerMask) & (1u << layer)) == 0)
        return nullptr;
    const float z = ColliderDepth(*collider);
    return z >= minDepth && z <= maxDepth ? collider : nullptr;
}

float ColliderDepth(const Collider2D& collider)
{
    return collider.GetGameObject().QueryComponent<::Transform>()->GetPosition().z;
}

void SortCollidersByDepth(std::vector<Collider2D*>& colliders)
{
    std::stable_sort(colliders.begin(), colliders.end(),
                     [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
}
