#pragma once
// A core swept against triangles one at a time, all in one frame, keeping the nearest first
// contact over the triangles offered: the search under height fields and meshes. Internal to the
// layer.

#include "External/PhysicsSDK/GeometryCore.h"
#include "External/PhysicsSDK/MathTypes.h"

#include <cstdint>

namespace PhysicsSDK {

class TriangleSweep
{
public:
    TriangleSweep(const GeometryCore& core, const Vec3& unitDir, float maxDist);

    // The box the core passes through on its way, in the triangles' frame.
    const Bounds3& sweptBounds() const { return mSwept; }
    // Each triangle is convex, so the gap to it is convex in the distance travelled and its first
    // contact is found by FirstTouch. It is searched only over the stretch of the path where the
    // core's bounding sphere reaches the triangle's, and no further than the best so far, so a
    // long cast over many triangles tests few of them and each briefly. `facing` is the normal
    // taken (normalised here) when the closest points are too near to give one.
    void offer(const Vec3 (&t)[3], uint32_t face, const Vec3& facing);

    // The nearest contact found, taken into the world by the triangles' pose: its distance, the
    // point on the triangle, the normal from it towards the core, and the triangle's face.
    bool answer(const Transform& pose, Contact& out, uint32_t& face) const;

private:
    GeometryCore mCore;
    Vec3 mDir;
    Vec3 mStart;
    float mReach;
    Bounds3 mSwept;
    float mBest;
    bool mFound = false;
    Vec3 mOnSurface, mNormal;
    uint32_t mFace = 0xFFFFFFFFu;
};

// Whether the core touches the solid triangle.
bool CoreTouchesTriangle(const GeometryCore& core, const Vec3 (&t)[3]);

} // namespace PhysicsSDK
