/*
 * Decides which fixtures a 2D query may report and puts colliders in depth order. Make builds the
 * filter and reads the trigger setting at that moment; Accept then judges one fixture at a time,
 * leaving the transform lookup until last. Filter and sort share ColliderDepth, so both mean the
 * same z.
 */
#include "Runtime/Physics2D/Physics2DQueryFilter.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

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
    // A NaN bound also lands here; it stays in the range after the swap, and Accept's comparisons
    // then reject every collider.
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
    // The bound is tested first because shifting a 32-bit value by 32 or more is undefined. Layer
    // 5 tests bit 0x20.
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
    if (colliders.size() < 2)
        return;
    // Each depth is a walk up the transform hierarchy: taken once per collider, not per
    // comparison. The storage is kept between queries (main thread only).
    static std::vector<std::pair<float, Collider2D*>> byDepth;
    byDepth.clear();
    for (Collider2D* collider : colliders)
        byDepth.emplace_back(ColliderDepth(*collider), collider);
    // Compares depth alone; comparing whole pairs would order equals by address.
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < colliders.size(); ++i)
        colliders[i] = byDepth[i].second;
}
