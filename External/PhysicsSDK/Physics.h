#pragma once
// The physics object: makes scenes, actors and materials. One at a time, on a live foundation.

#include "External/PhysicsSDK/Foundation.h"
#include "External/PhysicsSDK/MathTypes.h"

#include <vector>

namespace PhysicsSDK {

class ConvexMesh;
class HeightField;
struct HeightFieldDesc;
class Joint;
class RigidActor;
class InputStream;
class Material;
class TriangleMesh;
class RigidDynamic;
class RigidStatic;
class Scene;
struct SceneDesc;

// The sizes the defaults of scenes and shapes are scaled by.
struct ToleranceScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
    bool isValid() const { return length > 0 && mass > 0 && speed > 0; }
};

class Physics
{
public:
    // Null, reported, for a description that is not valid.
    Scene* createScene(const SceneDesc& desc);
    // Null when the SDK is out of actors (the test hook FailNextActorCreation) or for a pose that
    // is not valid (reported).
    RigidStatic* createRigidStatic(const Transform& pose);
    RigidDynamic* createRigidDynamic(const Transform& pose);
    Material* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    // From a cooked stream; null, reported, for a stream that is not a whole cooked mesh of the
    // kind (wrong magic or version, truncated, counts past the data, indices beyond the
    // vertices, positions that are not finite). The caller holds the one reference.
    ConvexMesh* createConvexMesh(InputStream& stream);
    TriangleMesh* createTriangleMesh(InputStream& stream);
    // A copy of the description's samples; null, reported, for a description that is not valid.
    // The caller holds the one reference.
    HeightField* createHeightField(const HeightFieldDesc& desc);

    // Materials not released, in creation order.
    uint32_t getNbMaterials() const { return uint32_t(mMaterials.size()); }
    uint32_t getMaterials(Material** buffer, uint32_t size, uint32_t start = 0) const;
    uint32_t getNbScenes() const { return mSceneCount; }

    const ToleranceScale& getTolerancesScale() const { return mScale; }
    Foundation& getFoundation() const { return *mFoundation; }

    void release();

    // ---- layer internals ----
    void forgetMaterial(Material& material);
    void sceneReleased() { --mSceneCount; }
    // Joints live here, not in a scene: their scene follows their actors.
    void addJoint(Joint& joint) { mJoints.push_back(&joint); }
    void forgetJoint(Joint& joint);
    uint32_t getNbJoints() const { return uint32_t(mJoints.size()); }
    void prepareJoints(Scene& scene, float dt);
    // The joints of the scene that broke in its step, in creation order.
    void finishJoints(Scene& scene, float dt, std::vector<Joint*>& broken);
    void sceneGoing(Scene& scene);
    void actorGoing(RigidActor& actor);

private:
    friend Physics* CreatePhysics(uint32_t, Foundation&, const ToleranceScale&);
    Physics(Foundation& foundation, const ToleranceScale& scale) : mFoundation(&foundation), mScale(scale) {}
    bool actorAvailable(const Transform& pose, const char* operation) const;

    Foundation* mFoundation;
    ToleranceScale mScale;
    std::vector<Material*> mMaterials;
    std::vector<Joint*> mJoints;   // in creation order
    uint32_t mSceneCount = 0;
};

// Null when the version differs, the scale is not valid, a physics object exists already, or the
// test hook SetFailPhysicsCreation is set.
Physics* CreatePhysics(uint32_t version, Foundation& foundation, const ToleranceScale& scale);

} // namespace PhysicsSDK
