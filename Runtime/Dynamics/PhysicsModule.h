#pragma once

#include "Runtime/Interfaces/IPhysics.h"

// The physics module's IPhysics: stateless forwarding to the physics manager, the colliders and
// the bodies and the cloths.
class PhysicsModule : public IPhysics
{
public:
    // A body's pose and velocities as one record, for modules that keep a body in step from
    // outside (network views): set in the order position, rotation, velocity, angular velocity.
    void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) override;
    void GetRigidBodyState(Rigidbody& body, RigidBodyState& state) override;
    Vector3f GetGravity() override;
    void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) override;
    int GetColliderMaterialInstanceID(Collider& collider) override;
    int GetColliderSharedMeshInstanceID(MeshCollider& collider) override;
    bool GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const override;
    ScriptingObject* ConvertContactToMono(const Collision& collision) const override;
    // Meshes cross the interface as the SDK's CollisionMesh; the caller holds the reference
    // each creation gives and releases it through the two release calls.
    PhysicsModuleMesh* CreateNxMeshFromDerudMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix,
                                                 int transformType) override;
    bool BakeNxMeshStreamFromDerudMesh(Mesh* mesh, bool convex, bool targetPlatform, std::vector<uint8_t>& out) override;
    void ReleaseNxTriangleMesh(PhysicsModuleMesh* mesh) override;
    void ReleaseNxConvexMesh(PhysicsModuleMesh* mesh) override;
    void DeleteMemoryStream(PhysicsModuleStream* stream) override;
    PhysicsModuleMesh* CreateNxMeshFromNxStream(bool convex, const uint8_t* bytes, size_t byteCount) override;
    // Height fields cross the interface as the SDK's HeightField, made from a
    // TerrainHeightFieldDescription; null without the SDK or for a description it refuses.
    PhysicsModuleHeightField* CreateNxHeightField(const void* description) override;
    void ReleaseHeightField(PhysicsModuleHeightField* heightField) override;
    void ModifyNxHeightFieldSamples(PhysicsModuleHeightField* heightField, int startColumn, int startRow,
                                    const void* description) override;
    bool GetClothWorldBounds(Derud::Cloth* cloth, Vector3f& center, Vector3f& extents) override;
    // The renderer's skinned buffers to its cloth, read back at once when asked.
    void SetUpSkinnedBuffersOnSkinnedCloth(Derud::Cloth* cloth, void* vertices, void* normals, void* tangents,
                                           size_t stride, bool readBack) override;
};

namespace PhysicsSDK
{
class HeightField;
}

// The SDK height field behind a handle of CreateNxHeightField (null stays null).
PhysicsSDK::HeightField* ToSDKHeightField(PhysicsModuleHeightField* heightField);

// Stores the module's one (static) PhysicsModule in the IPhysics slot, or takes it out again when
// it is the one stored. Both the module's initialisation and the physics manager's class
// initialisation install it, so code that starts only the classes (tests, tools) has it too.
void InstallPhysicsModuleInterface(bool installed);

// The module's hooks, registered with the ModuleManager under "Physics": initialise installs the
// interface, clean-up takes it out. The physics internal calls are registered with the script
// bindings, not here. Main thread, at start-up and shut-down.
void RegisterModule_Physics();
void InitializeModule_Physics();
void CleanupModule_Physics();
