/*
 * Finds the first triangle a moving core meets by narrowing one best distance. The constructor
 * sets the path and its box, each offer may shorten the best, and answer, called after the offers,
 * moves the winner into the world.
 */
#include "External/PhysicsSDK/TriangleSweep.h"

#include <algorithm>
#include <cmath>

namespace PhysicsSDK {

TriangleSweep::TriangleSweep(const GeometryCore& core, const Vec3& unitDir, float maxDist)
    : mCore(core), mDir(unitDir), mStart(core.center()), mReach(core.boundingRadius()), mBest(maxDist)
{
    // The motion is a straight translation, so the boxes at both ends together enclose the whole
    // path.
    mSwept = core.bounds();
    const Bounds3 end = core.translated(unitDir * maxDist).bounds();
    for (int a = 0; a < 3; ++a)
    {
        mSwept.minimum[a] = std::min(mSwept.minimum[a], end.minimum[a]);
        mSwept.maximum[a] = std::max(mSwept.maximum[a], end.maximum[a]);
    }
}

void TriangleSweep::offer(const Vec3 (&t)[3], uint32_t face, const Vec3& facing)
{
    const Vec3 lo(std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}), std::min({t[0].z, t[1].z, t[2].z}));
    const Vec3 hi(std::max({t[0].x, t[1].x, t[2].x}), std::max({t[0].y, t[1].y, t[2].y}), std::max({t[0].z, t[1].z, t[2].z}));
    const Vec3 centre = (lo + hi) * 0.5f;
    const float within = mReach + (hi - lo).magnitude() * 0.5f;
    const Vec3 toCentre = centre - mStart;
    const float along = toCentre.dot(mDir);
    const float aside2 = toCentre.magnitudeSquared() - along * along;
    if (aside2 > within * within)
        return;
    // Half the chord the path cuts through the joint sphere: reach 2 and offset 1.2 give 1.6, so a
    // centre 5 along is searched from 3.4 to 6.6. The clamp absorbs rounding below zero.
    const float half = std::sqrt(within * within - std::max(aside2, 0.0f));
    const float from = std::max(0.0f, along - half), to = std::min(mBest, along + half);
    if (!(from < to))
        return;
    const auto distanceAt = [&](float s) { return CoreTriangleDistance(mCore.translated(mDir * s), t[0], t[1], t[2]); };
    const auto gapAt = [&](float s) { return distanceAt(from + s).distance - mCore.radius; };
    float touch = 0, apart = 0;
    if (!FirstTouch(gapAt, to - from, touch, apart))
        return;
    // FirstTouch measured from the start of the stretch; these become distances along the whole
    // path.
    touch += from;
    apart += from;
    // On a tie the earlier triangle stays. Before any hit, a touch right at the maximum distance
    // still counts.
    if (mFound && touch >= mBest)
        return;
    ClosestPoints c = distanceAt(apart);
    // Taken before any step back, so the contact point belongs to the touch and only the normal
    // comes from further away.
    mOnSurface = c.onB;
    // Points only just apart give no direction (a box has no radius to lend it one): look from a
    // little further back, and failing that take the triangle's.
    if (c.distance < 1e-3f)
        c = distanceAt(std::max(0.0f, apart - 1e-2f));
    const Vec3 n = c.onA - c.onB;
    mNormal = c.distance >= 1e-3f ? n.getNormalized() : facing.getNormalized();
    mBest = touch;
    mFound = true;
    mFace = face;
}

bool TriangleSweep::answer(const Transform& pose, Contact& out, uint32_t& face) const
{
    // Without a hit, out and face are left untouched.
    if (!mFound)
        return false;
    out.distance = mBest;
    out.position = pose.transform(mOnSurface);
    out.normal = pose.rotate(mNormal);
    face = mFace;
    return true;
}

bool CoreTouchesTriangle(const GeometryCore& core, const Vec3 (&t)[3])
{
    return CoreTriangleDistance(core, t[0], t[1], t[2]).distance <= core.radius;
}

} // namespace PhysicsSDK
