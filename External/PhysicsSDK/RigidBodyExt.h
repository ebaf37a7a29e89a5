#pragma once
// Mass from shapes, forces at points and sweeps of whole bodies.

#include "External/PhysicsSDK/QueryTypes.h"
#include "External/PhysicsSDK/RigidBody.h"

namespace PhysicsSDK {

class Scene;

class RigidBodyExt
{
public:
    // Mass, centre of mass and principal inertia from the body's simulation shapes (and the
    // others when includeNonSimShapes) at uniform density, scaled to `mass`. With massLocalPose,
    // the centre of mass is that point. A body with no such shapes gets the mass, its centre at
    // the actor origin and inertia (1, 1, 1).
    static void setMassAndUpdateInertia(RigidBody& body, float mass, const Vec3* massLocalPose = nullptr,
                                        bool includeNonSimShapes = false);
    // The same at the given density: mass = density × volume.
    static void updateMassAndInertia(RigidBody& body, float density, const Vec3* massLocalPose = nullptr,
                                     bool includeNonSimShapes = false);

    static void addForceAtPos(RigidBody& body, const Vec3& force, const Vec3& position,
                              ForceMode::Enum mode = ForceMode::eFORCE, bool wakeup = true);
    static void addLocalForceAtLocalPos(RigidBody& body, const Vec3& force, const Vec3& position,
                                        ForceMode::Enum mode = ForceMode::eFORCE, bool wakeup = true);
    static Vec3 getVelocityAtPos(const RigidBody& body, const Vec3& position);

    // The closest blocking hit of any of the body's shapes moved along unitDir; shapeIndex names
    // the shape (getShapes order).
    static bool linearSweepSingle(RigidBody& body, const Scene& scene, const Vec3& unitDir, float distance,
                                  HitFlags outputFlags, SweepHit& closestHit, uint32_t& shapeIndex,
                                  const QueryFilterData& filterData = QueryFilterData(),
                                  QueryFilterCallback* filterCall = nullptr, float inflation = 0.0f);
    // Every touch of every shape, up to touchHitsSize (overflow tells when more were found), and
    // the closest block (blockingShapeIndex -1 for none). Answers the number of touches written.
    static uint32_t linearSweepMultiple(RigidBody& body, const Scene& scene, const Vec3& unitDir, float distance,
                                        HitFlags outputFlags, SweepHit* touchHits, uint32_t* touchHitShapeIndices,
                                        uint32_t touchHitsSize, SweepHit& block, int32_t& blockingShapeIndex,
                                        bool& overflow, const QueryFilterData& filterData = QueryFilterData(),
                                        QueryFilterCallback* filterCall = nullptr, float inflation = 0.0f);
};

} // namespace PhysicsSDK
