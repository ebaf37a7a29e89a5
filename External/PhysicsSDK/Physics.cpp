/*
 * Creates the one physics object and, through it, scenes, actors, materials and meshes, turning
 * bad input into a reported error and a null result. The object keeps raw pointers to its
 * materials and joints in creation order, and only a count of its scenes. A joint is listed once
 * for the whole object rather than per scene, so the step and teardown functions walk the full
 * list and pass along the scene or actor concerned.
 */
#include "External/PhysicsSDK/Physics.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/CookedMeshStream.h"
#include "External/PhysicsSDK/HeightField.h"
#include "External/PhysicsSDK/Joint.h"
#include "External/PhysicsSDK/Material.h"
#include "External/PhysicsSDK/RigidDynamic.h"
#include "External/PhysicsSDK/Scene.h"

#include <algorithm>

namespace PhysicsSDK {

namespace {
// Set by CreatePhysics and cleared by release(); while it is set, a further CreatePhysics is
// refused.
Physics* gPhysics = nullptr;
}

Physics* CreatePhysics(uint32_t version, Foundation& foundation, const ToleranceScale& scale)
{
    if (version != kVersion)
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                         "CreatePhysics: version mismatch (asked 0x%08x, this SDK is 0x%08x).", version, kVersion);
        return nullptr;
    }
    if (!scale.isValid())
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "CreatePhysics: invalid tolerance scale.");
        return nullptr;
    }
    if (gPhysics)
    {
        foundation.error(ErrorCode::eINVALID_OPERATION, __FILE__, __LINE__,
                         "CreatePhysics: a physics object exists already.");
        return nullptr;
    }
    // Comes after the argument checks, so bad arguments are still reported; this failure itself
    // gives null with no report.
    if (TestHooks::PhysicsCreationFails())
        return nullptr;
    gPhysics = new Physics(foundation, scale);
    return gPhysics;
}

// The joint loop ends only because a joint's release takes it off mJoints, which is what
// forgetJoint is for. The material loop walks mMaterials itself, so releaseReference must leave
// that list alone; it is emptied afterwards. Nothing may use the object after this call.
void Physics::release()
{
    // Joints the caller left go with the physics object, as its scenes and actors do.
    while (!mJoints.empty())
        mJoints.back()->release();
    for (Material* m : mMaterials)
        m->releaseReference();
    mMaterials.clear();
    if (gPhysics == this)
        gPhysics = nullptr;
    delete this;
}

namespace {
template<class MeshType>
MeshType* ReadMesh(const Foundation& foundation, InputStream& stream, uint32_t kind, const char* operation)
{
    CookedMeshData data;
    std::string error;
    if (!ReadCookedMesh(stream, kind, data, error))
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "%s: %s.", operation, error.c_str());
        return nullptr;
    }
    // The vectors are moved, so the mesh takes over the read buffers without copying them.
    return new MeshType(std::move(data.vertices), std::move(data.indices), std::move(data.remap));
}
}

ConvexMesh* Physics::createConvexMesh(InputStream& stream)
{
    return ReadMesh<ConvexMesh>(*mFoundation, stream, kCookedConvex, "Physics::createConvexMesh");
}

TriangleMesh* Physics::createTriangleMesh(InputStream& stream)
{
    return ReadMesh<TriangleMesh>(*mFoundation, stream, kCookedTriangles, "Physics::createTriangleMesh");
}

HeightField* Physics::createHeightField(const HeightFieldDesc& desc)
{
    return HeightField::create(desc);
}

Scene* Physics::createScene(const SceneDesc& desc)
{
    if (!desc.isValid())
    {
        mFoundation->error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                           "Physics::createScene: scene description is invalid.");
        return nullptr;
    }
    ++mSceneCount;
    return new Scene(*this, desc);
}

// The test hook is asked before the pose is looked at, so a failure it causes is silent even when
// the pose is bad too.
bool Physics::actorAvailable(const Transform& pose, const char* operation) const
{
    if (TestHooks::ConsumeActorFailure())
        return false;
    if (!pose.isSane())
    {
        mFoundation->error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "%s: pose is not valid.", operation);
        return false;
    }
    return true;
}

RigidStatic* Physics::createRigidStatic(const Transform& pose)
{
    if (!actorAvailable(pose, "Physics::createRigidStatic"))
        return nullptr;
    return new RigidStatic(*this, Transform(pose.p, pose.q.getNormalized()));
}

RigidDynamic* Physics::createRigidDynamic(const Transform& pose)
{
    if (!actorAvailable(pose, "Physics::createRigidDynamic"))
        return nullptr;
    return new RigidDynamic(*this, Transform(pose.p, pose.q.getNormalized()));
}

Material* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    // The creator's reference; release() drops it and takes the material off the list.
    Material* m = new Material(*this, staticFriction, dynamicFriction, restitution);
    mMaterials.push_back(m);
    return m;
}

void Physics::forgetMaterial(Material& material)
{
    mMaterials.erase(std::remove(mMaterials.begin(), mMaterials.end(), &material), mMaterials.end());
}

// Fills buffer from its first slot and returns how many it wrote. With 5 materials, start 3 and
// size 4 it writes 2; a start at or past the end writes none.
uint32_t Physics::getMaterials(Material** buffer, uint32_t size, uint32_t start) const
{
    uint32_t n = 0;
    for (uint32_t i = start; i < mMaterials.size() && n < size; ++i)
        buffer[n++] = mMaterials[i];
    return n;
}

void Physics::forgetJoint(Joint& joint)
{
    mJoints.erase(std::remove(mJoints.begin(), mJoints.end(), &joint), mJoints.end());
}

void Physics::prepareJoints(Scene& scene, float dt)
{
    for (Joint* j : mJoints)
        j->prepareStep(scene, dt);
}

// Broken joints are appended, not acted on here, so mJoints stays unchanged while it is walked.
void Physics::finishJoints(Scene& scene, float dt, std::vector<Joint*>& broken)
{
    for (Joint* j : mJoints)
        if (j->finishStep(scene, dt))
            broken.push_back(j);
}

// Joints are detached but stay listed, so they outlive the scene until they are released.
void Physics::sceneGoing(Scene& scene)
{
    for (Joint* j : mJoints)
        if (j->inScene(scene))
            j->detach();
}

void Physics::actorGoing(RigidActor& actor)
{
    for (Joint* j : mJoints)
        j->actorReleased(actor);
}

} // namespace PhysicsSDK
