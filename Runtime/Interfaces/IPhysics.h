#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class CapsuleCollider;
class Collider;
class Mesh;
class MeshCollider;
class Rigidbody;
struct Collision;
struct ScriptingObject;
namespace Derud
{
class Cloth;
class GameObject;
}

// Handles the physics module hands out and takes back: a cooked collision mesh, a stream of
// cooked mesh bytes, a height field. Opaque to everyone else.
struct PhysicsModuleMesh;
struct PhysicsModuleStream;
struct PhysicsModuleHeightField;

// The engine core's door to 3D physics, for modules that must work whether or not physics is
// present (meshes, audio, particles, terrain, the scripting bridge). Core code tests the slot and
// skips the feature while it is null. Every default below does nothing and answers nothing, so a
// physics module without an operation (collision meshes, height fields and cloth come later)
// leaves the caller where a missing module would.
//
// Threads: main thread, like the operations the module forwards to; meaningful only while the
// physics manager and SDK exist. Virtual slots in the order declared.
class IPhysics
{
public:
    struct RigidBodyState
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f velocity;
        Vector3f angularVelocity;
    };

    virtual ~IPhysics() = default;

    virtual void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) { (void)body, (void)state; }
    virtual void GetRigidBodyState(Rigidbody& body, RigidBodyState& state) { (void)body, (void)state; }
    virtual Vector3f GetGravity() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) { (void)collider, (void)height; }
    // The world velocity of the game object's own rigid body (exactly class 54, not a parent's):
    // the Doppler of audio sources and listeners on a body. False, velocity untouched, without
    // one; the default knows no bodies.
    virtual bool GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const
    {
        (void)gameObject, (void)velocity;
        return false;
    }
    // The script Collision a collision message hands script code: the recorded contact pair seen
    // from the side it is being delivered to. The default makes none.
    virtual ScriptingObject* ConvertContactToMono(const Collision& collision) const
    {
        (void)collision;
        return nullptr;
    }
    virtual int GetColliderMaterialInstanceID(Collider& collider)
    {
        (void)collider;
        return 0;
    }
    virtual int GetColliderSharedMeshInstanceID(MeshCollider& collider)
    {
        (void)collider;
        return 0;
    }
    virtual PhysicsModuleMesh* CreateNxMeshFromDerudMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix,
                                                         int transformType)
    {
        (void)mesh, (void)convex, (void)matrix, (void)transformType;
        return nullptr;
    }
    // The cooked bytes into `out`; false (and `out` untouched) when nothing could be cooked.
    virtual bool BakeNxMeshStreamFromDerudMesh(Mesh* mesh, bool convex, bool targetPlatform, std::vector<uint8_t>& out)
    {
        (void)mesh, (void)convex, (void)targetPlatform, (void)out;
        return false;
    }
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(Derud::Cloth* cloth, void* vertices, void* normals, void* tangents,
                                                   size_t stride, bool readBack)
    {
        (void)cloth, (void)vertices, (void)normals, (void)tangents, (void)stride, (void)readBack;
    }
    // The cloth's world bounds after its last simulated step; false while it has no simulation.
    virtual bool GetClothWorldBounds(Derud::Cloth* cloth, Vector3f& center, Vector3f& extents)
    {
        (void)cloth, (void)center, (void)extents;
        return false;
    }
    virtual void ReleaseHeightField(PhysicsModuleHeightField* heightField) { (void)heightField; }
    // `description` is a TerrainHeightFieldDescription; null when it does not describe a height
    // field. The caller owns the result and hands it back to ReleaseHeightField.
    virtual PhysicsModuleHeightField* CreateNxHeightField(const void* description)
    {
        (void)description;
        return nullptr;
    }
    virtual void ReleaseNxTriangleMesh(PhysicsModuleMesh* mesh) { (void)mesh; }
    virtual void ReleaseNxConvexMesh(PhysicsModuleMesh* mesh) { (void)mesh; }
    virtual PhysicsModuleMesh* CreateNxMeshFromNxStream(bool convex, const uint8_t* bytes, size_t byteCount)
    {
        (void)convex, (void)bytes, (void)byteCount;
        return nullptr;
    }
    // Null does nothing.
    virtual void DeleteMemoryStream(PhysicsModuleStream* stream) { (void)stream; }
    // Writes a rectangle of samples into an existing height field, starting at (`startColumn`,
    // `startRow`), without shrinking its bounds; `description` describes the rectangle as for CreateNxHeightField.
    // Shapes already made of the height field see the new samples.
    virtual void ModifyNxHeightFieldSamples(PhysicsModuleHeightField* heightField, int startColumn, int startRow,
                                            const void* description)
    {
        (void)heightField, (void)startColumn, (void)startRow, (void)description;
    }
};

// The slot: null until the physics module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
