/*
 * Answers other modules' physics calls by passing them on to bodies, colliders, cloths, the
 * physics manager and the SDK. One static PhysicsModule serves them all: the static registration
 * gives the ModuleManager its hooks, and these put the object into the IPhysics slot and take it
 * out again. Meshes, height fields and streams leave as handles that are plain pointers under
 * another type, and come back here to be cast and released. A null mesh, height field or cloth
 * gives null, false or no action.
 */
#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Dynamics/Cloth.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/HeightField.h"
#include "External/PhysicsSDK/Physics.h"
#include "Runtime/Interfaces/TerrainHeightFieldDescription.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/CollisionToScript.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Player/ModuleManager.h"

void PhysicsModule::SetRigidBodyState(Rigidbody& body, const RigidBodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidBodyState(Rigidbody& body, RigidBodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    // Zero gravity stands in while no manager exists, so callers need no check of their own.
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetSettings().GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void PhysicsModule::CapsuleColliderSetHeight(CapsuleCollider& collider, float height)
{
    collider.SetHeight(height);
}

int PhysicsModule::GetColliderMaterialInstanceID(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

int PhysicsModule::GetColliderSharedMeshInstanceID(MeshCollider& collider)
{
    return collider.GetSharedMesh().GetInstanceID();
}

bool PhysicsModule::GetRigidBodyVelocity(const Derud::GameObject& gameObject, Vector3f& velocity) const
{
    // Asks for the exact type Rigidbody. Without one the answer is false and velocity keeps the
    // caller's value.
    const Rigidbody* body = gameObject.QueryComponentExactType<Rigidbody>();
    if (!body)
        return false;
    velocity = body->GetVelocity();
    return true;
}

ScriptingObject* PhysicsModule::ConvertContactToMono(const Collision& collision) const
{
    // The leading :: picks the free function; without it the name would find this member and the
    // call would recurse without end.
    return ::ConvertContactToMono(collision);
}

namespace
{
// Its address is also its identity: InstallPhysicsModuleInterface compares the slot with it before
// emptying the slot.
PhysicsModule gPhysicsModule;
}

void PhysicsModule::SetUpSkinnedBuffersOnSkinnedCloth(Derud::Cloth* cloth, void* vertices, void* normals,
                                                      void* tangents, size_t stride, bool readBack)
{
    if (!cloth)
        return;
    // The buffers are set before the optional read-back, so the read-back works with the ones from
    // this call.
    cloth->SetUpSkinnedBuffers(vertices, normals, tangents, stride);
    if (readBack)
        cloth->ReadBackSkinnedBuffers();
}

bool PhysicsModule::GetClothWorldBounds(Derud::Cloth* cloth, Vector3f& center, Vector3f& extents)
{
    // A cloth without a running simulation has no bounds to give; center and extents are then left
    // untouched.
    if (!cloth || !cloth->HasSimulation())
        return false;
    center = cloth->GetBoundsCenter();
    extents = cloth->GetBoundsExtents();
    return true;
}

void InstallPhysicsModuleInterface(bool installed)
{
    // Removal checks the slot first: an IPhysics that someone else stored there stays. Installing
    // twice just stores the same pointer again.
    if (installed)
        SetIPhysics(&gPhysicsModule);
    else if (GetIPhysics() == &gPhysicsModule)
        SetIPhysics(nullptr);
}

void InitializeModule_Physics()
{
    InstallPhysicsModuleInterface(true);
}

void CleanupModule_Physics()
{
    InstallPhysicsModuleInterface(false);
}

void RegisterModule_Physics()
{
    ModuleManager& manager = ModuleManager::Get();
    // The unary plus turns the captureless lambda into a plain function pointer; the callback
    // itself does nothing.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeModule_Physics);
    manager.m_CleanupCallbacks.Register(&CleanupModule_Physics);
}

// Constructed during static initialisation, so it passes on just a name and a function; the hooks
// themselves are registered when RegisterModule_Physics runs.
static StaticModuleRegistration s_PhysicsModule("Physics", &RegisterModule_Physics);

namespace
{
PhysicsModuleMesh* ToModuleMesh(PhysicsSDK::CollisionMesh* mesh)
{
    // Changes the type, not the address. The result may be handed around and compared, but has to
    // be cast back to CollisionMesh before use.
    return reinterpret_cast<PhysicsModuleMesh*>(mesh);
}
}

PhysicsModuleMesh* PhysicsModule::CreateNxMeshFromDerudMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix,
                                                            int transformType)
{
    return mesh ? ToModuleMesh(CreatePxMeshFromDerudMesh(*mesh, convex, matrix, transformType)) : nullptr;
}

bool PhysicsModule::BakeNxMeshStreamFromDerudMesh(Mesh* mesh, bool convex, bool targetPlatform, std::vector<uint8_t>& out)
{
    if (!mesh)
        return false;
    // Baked into a local vector and swapped in on success, so a failed bake leaves the caller's
    // bytes as they were. An empty result is the sign of failure.
    std::vector<uint8_t> baked;
    BakePxMeshStreamFromDerudMesh(*mesh, convex, targetPlatform, baked);
    if (baked.empty())
        return false;
    out.swap(baked);
    return true;
}

void PhysicsModule::ReleaseNxTriangleMesh(PhysicsModuleMesh* mesh)
{
    if (mesh)
        reinterpret_cast<PhysicsSDK::CollisionMesh*>(mesh)->release();
}

void PhysicsModule::ReleaseNxConvexMesh(PhysicsModuleMesh* mesh)
{
    // Convex and triangle meshes are both CollisionMesh behind the handle, so one release path
    // does for both.
    ReleaseNxTriangleMesh(mesh);
}

void PhysicsModule::DeleteMemoryStream(PhysicsModuleStream* stream)
{
    // The cast back to MemoryStream comes first so that delete runs the right destructor; deleting
    // null does nothing.
    delete reinterpret_cast<MemoryStream*>(stream);
}

namespace
{
// Null for a description the SDK has no format for (negative sizes or stride included).
bool ToSDKDescription(const void* description, PhysicsSDK::HeightFieldDesc& out)
{
    if (description == nullptr)
        return false;
    const TerrainHeightFieldDescription& d = *static_cast<const TerrainHeightFieldDescription*>(description);
    // The signs are tested before the casts below: a row count of -1 would turn into 4294967295 as
    // uint32_t. Nothing is written to out until every test has passed.
    if (d.rows < 0 || d.columns < 0 || d.sampleStride < 0 || d.format != TerrainHeightFieldDescription::kS16TessellationMaterial)
        return false;
    out.nbRows = uint32_t(d.rows);
    out.nbColumns = uint32_t(d.columns);
    out.format = PhysicsSDK::HeightFieldFormat::eS16_TM;
    // The pointer is taken, not the samples, so the caller's array must stay alive until the SDK
    // call that uses the description returns.
    out.samples.data = d.samples;
    out.samples.stride = uint32_t(d.sampleStride);
    out.thickness = d.thickness;
    out.convexEdgeThreshold = d.convexEdgeThreshold;
    out.flags = uint16_t(d.flags);
    return true;
}
}

PhysicsModuleHeightField* PhysicsModule::CreateNxHeightField(const void* description)
{
    PhysicsSDK::Physics* sdk = GetDynamicsSDK();
    PhysicsSDK::HeightFieldDesc desc;
    // The SDK is tested first; without it the description is not even looked at.
    if (sdk == nullptr || !ToSDKDescription(description, desc))
        return nullptr;
    return reinterpret_cast<PhysicsModuleHeightField*>(sdk->createHeightField(desc));
}

PhysicsSDK::HeightField* ToSDKHeightField(PhysicsModuleHeightField* heightField)
{
    return reinterpret_cast<PhysicsSDK::HeightField*>(heightField);
}

void PhysicsModule::ReleaseHeightField(PhysicsModuleHeightField* heightField)
{
    if (heightField)
        ToSDKHeightField(heightField)->release();
}

void PhysicsModule::ModifyNxHeightFieldSamples(PhysicsModuleHeightField* heightField, int startColumn, int startRow,
                                               const void* description)
{
    PhysicsSDK::HeightFieldDesc desc;
    // A null handle or a refused description leaves the height field as it is, and the caller is
    // not told.
    if (heightField && ToSDKDescription(description, desc))
        ToSDKHeightField(heightField)->modifySamples(startColumn, startRow, desc, false);
}

PhysicsModuleMesh* PhysicsModule::CreateNxMeshFromNxStream(bool convex, const uint8_t* bytes, size_t byteCount)
{
    return ToModuleMesh(CreatePxMeshFromStream(convex, bytes, byteCount));
}
