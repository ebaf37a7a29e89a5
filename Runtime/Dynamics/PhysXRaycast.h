#pragma once

#include "Runtime/Interfaces/IRaycast.h"

// The physics module's IRaycast: single and all-hit raycasts through the physics queries, and a
// batched intersection of many short segments (one per particle) against the shapes near the
// whole batch, with one scene query per batch instead of one per segment.
//
// One instance lives from the physics manager's class initialisation to its clean-up, reached
// through GetRaycastInterface. Raycast and RaycastAll belong to the main thread; BatchIntersect
// keeps no state and only reads the scene, so several particle jobs may run it at once, never
// while the scene steps or changes.
class PhysXRaycast : public IRaycast
{
public:
    static void InitializeClass();
    static void CleanupClass();

    int BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results,
                       size_t resultCapacity, uint32_t layerMask, bool includeDynamic, int shapeBudget,
                       int queryTriggerInteraction, bool acceptZeroDistance) override;
    bool Raycast(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction, RaycastHit& hit) override;
    void RaycastAll(const Ray& ray, float distance, int layerMask, int queryTriggerInteraction,
                    std::vector<RaycastHit>& hits) override;
    Derud::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) override;
};
