#pragma once

#include "Runtime/AI/Internal/NavMesh/NavMeshTypes.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstdint>
#include <vector>

enum NavMeshPathStatus
{
    kPathComplete = 0,
    kPathPartial = 1,
    kPathInvalid = 2,
};

// A polygon corridor found by the manager, filled by scripts and handed to agents.
class NavMeshPath
{
public:
    // The mesh's change counter when the path was computed; 0 marks it stale.
    uint32_t timeStamp = 0;
    int status = kPathInvalid;
    std::vector<dtPolyRef> polygons;
    Vector3f sourcePosition = Vector3f(0, 0, 0);
    Vector3f targetPosition = Vector3f(0, 0, 0);

    void ReservePolygons(size_t n) { polygons.reserve((n + 31) / 32 * 32); }
};

// The record queries return to scripts; NotFound is what a query that found nothing leaves.
struct NavMeshHit
{
    Vector3f position = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f normal = Vector3f(0, 0, 0);
    float distance = INFINITY;
    int mask = 0;
    bool hit = false;

    static NavMeshHit NotFound() { return NavMeshHit(); }
};
