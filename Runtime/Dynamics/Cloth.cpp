/*
 * Runs cloth simulation for a skinned mesh and feeds the result back into the renderer's vertex
 * buffers. Create welds the mesh into particles, cooks a fabric and adds an SDK cloth to the
 * clothing scene; Cleanup undoes this and unlinks the renderer. While the simulation exists,
 * SetUpSkinnedBuffers turns skinned vertices into constraints and remembers the buffer pointers,
 * and ReadBackSkinnedBuffers later writes simulated positions through those same pointers.
 * LateUpdate supplies accelerations, advances the fade and handles wake requests. Setters store
 * into members first and push them to the SDK only if a cloth exists, so values set earlier are
 * applied at creation.
 */
#include "Runtime/Dynamics/Cloth.h"

#include "External/PhysicsSDK/Cloth.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ClothingScene.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/PhysicsMathConversion.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_REGISTER_CLASS(Derud::Cloth, Cloth, nullptr, nullptr, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(Derud::Cloth)

namespace ActorFlag = PhysicsSDK::ActorFlag;
using PhysicsSDK::Bounds3;
using PhysicsSDK::ClothCollisionSphere;
using PhysicsSDK::ClothFabric;
namespace ClothFabricPhaseType = PhysicsSDK::ClothFabricPhaseType;
namespace ClothFlag = PhysicsSDK::ClothFlag;
using PhysicsSDK::ClothMeshDesc;
namespace ClothMeshFlag = PhysicsSDK::ClothMeshFlag;
using PhysicsSDK::ClothParticle;
using PhysicsSDK::ClothParticleData;
using PhysicsSDK::ClothParticleMotionConstraint;
using PhysicsSDK::ClothParticleSeparationConstraint;
using PhysicsSDK::ClothScene;
using PhysicsSDK::ClothStretchConfig;
using PhysicsSDK::ClothTetherConfig;
using PhysicsSDK::Physics;

namespace
{
const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";
const char* const kAboveZero = "value must be greater than 0";
const char* const kAtLeastOne = "value must be greater than or equal to 1";

// Shared by every cloth: one sequence of random accelerations for the whole process.
Rand& ClothRandom()
{
    // The fixed seed starts the same sequence in each process, so what one cloth draws depends on
    // how many draws other cloths made before it.
    static Rand random(1);
    return random;
}

// Both limits themselves pass without a message: 0 and 1 are returned as given, while -0.2 logs an
// error and gives 0, and 1.5 logs an error and gives 1.
float LimitToUnit(float value, int instanceID)
{
    if (value < 0)
    {
        ErrorStringObject(kAtLeastZero, instanceID);
        return 0;
    }
    if (value > 1)
    {
        ErrorStringObject(kAtMostOne, instanceID);
        return 1;
    }
    return value;
}

// Reads one vector out of an interleaved vertex buffer. With a stride of 24, index 2 starts at
// byte 48. Copying bytes avoids any demand on the alignment of the buffer.
Vector3f ReadVector(const uint8_t* buffer, size_t stride, uint32_t index)
{
    Vector3f v;
    std::memcpy(&v, buffer + stride * index, sizeof(v));
    return v;
}

// Overwrites just the vector's own bytes, so the other channels interleaved within the same stride
// keep their contents.
void WriteVector(uint8_t* buffer, size_t stride, uint32_t index, const Vector3f& v)
{
    std::memcpy(buffer + stride * index, &v, sizeof(v));
}

// Takes position and rotation only, as an SDK transform has no scale. Scale is therefore handled
// apart: Create multiplies it into the particle positions and SetUpSkinnedBuffers into the
// constraint radii.
PhysicsSDK::Transform PoseOf(Transform& transform)
{
    return PhysicsSDK::Transform(ToPx(transform.GetPosition()), ToPx(transform.GetRotation()));
}
}

namespace Derud
{

Cloth::Cloth(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Coefficients(label), m_CapsuleColliders(label), m_SphereColliders(label), m_LateNode(this)
{
}

Cloth::~Cloth()
{
    // The renderer may be gone already: only the simulation is released here.
    if (m_Cloth)
    {
        // The fabric has to be fetched while the cloth still exists, and it is released second
        // because the cloth uses it. Create gives up no reference of its own, so both need a
        // release.
        ClothFabric* fabric = m_Cloth->getFabric();
        m_Cloth->release();
        fabric->release();
        m_Cloth = nullptr;
    }
}

// Restores the serialized settings to the same defaults as the member initialisers in the header.
// The coefficient and collider lists are left alone, and a running simulation sees the new values
// only at the next ApplyConfiguration.
void Cloth::Reset()
{
    Super::Reset();
    m_StretchingStiffness = 1;
    m_BendingStiffness = 0;
    m_UseTethers = true;
    m_UseGravity = true;
    m_Damping = 0;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0, 0, 0);
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
    m_Friction = 0.5f;
    m_CollisionMassScale = 0;
    m_UseContinuousCollision = true;
    m_UseVirtualParticles = true;
    m_SolverFrequency = 120;
    m_SleepThreshold = 0.1f;
}

SkinnedMeshRenderer* Cloth::GetRenderer() const
{
    return GetGameObject().QueryComponent<SkinnedMeshRenderer>();
}

// Falls back to the object's own transform when there is no renderer, so callers get a usable
// reference either way.
Transform& Cloth::GetRootBone() const
{
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        return renderer->GetActualRootBone();
    return *GetGameObject().QueryComponent<Transform>();
}

void Cloth::LinkRenderer(bool link)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    // Linking replaces whatever cloth the renderer had. Unlinking first checks that the renderer
    // still points here, so that it can't cut off another cloth that has taken over since.
    if (link)
        renderer->SetCloth(this);
    else if (renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
}

// ---- life ----

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Pushes freshly loaded settings into a simulation that already exists. Without one this
    // returns at once, and Create applies them itself at its end.
    ApplyConfiguration();
    if (!IsActive())
        Cleanup();
    else if (m_Cloth)
        m_WakeRequested = true;
    else
        Create();
    // The count starts anew on each awake. A disabled cloth then holds exactly one suspension,
    // which the matching SetEnabled(true) takes back to 0.
    m_SuspendCount = 0;
    if (!GetEnabled())
        SetSuspended(true);
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Cloth::WillDestroyComponent()
{
    Super::WillDestroyComponent();
    Cleanup();
}

void Cloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateNode, -1);
}

void Cloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
}

// Also used when there is no simulation, to drop the renderer link and the counts. It keeps
// m_MeshAtCreation and the coefficients, so a cloth that is deactivated and activated again finds
// its records.
void Cloth::Cleanup()
{
    if (m_Cloth)
    {
        ClothFabric* fabric = m_Cloth->getFabric();
        m_Cloth->release();
        fabric->release();
        m_Cloth = nullptr;
    }
    m_ClothScene = nullptr;
    LinkRenderer(false);
    m_ParticleCount = 0;
    m_VertexCount = 0;
}

// Builds the simulation from the renderer's current mesh. Each early return after Cleanup leaves
// m_Cloth null, which the other methods take to mean that there is nothing to simulate.
void Cloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (!renderer)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", GetInstanceID());
        return;
    }
    // Linked before the mesh is checked, so the link also stands when creation stops further down.
    // A later SetUpSkinnedBuffers can then notice a changed mesh and call Create again.
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    if (!mesh)
        return;
    Transform& root = renderer->GetActualRootBone();
    // Starting from the present position keeps the first LateUpdate from reading the distance to
    // an old position as root velocity.
    m_PreviousRootPosition = root.GetPosition();
    // Coefficients are indexed by particle, so records made for another mesh would land on
    // unrelated particles. An id of 0 means that nothing was created yet, in which case the loaded
    // records are kept.
    if ((m_MeshAtCreation != 0 && m_MeshAtCreation != mesh->GetInstanceID()) ||
        (m_VertexCount != 0 && m_VertexCount != mesh->GetVertexCount()))
        m_Coefficients.clear();
    m_MeshAtCreation = mesh->GetInstanceID();

    // m_Positions receives one entry per welded particle and m_Remap one particle index per mesh
    // vertex. If vertices 0 and 3 coincide, both entries of m_Remap name the same particle.
    if (!ExtractDataFromMesh(*mesh, m_Positions, m_Triangles, m_Remap))
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh", GetInstanceID());
        return;
    }
    m_ParticleCount = uint32_t(m_Positions.size());
    m_VertexCount = uint32_t(m_Remap.size());
    // Welding can make two corners of a triangle the same particle. Such a triangle is overwritten
    // by the last one and the list shrinks by three; t stays put so that the moved triangle is
    // tested too. With 9 indices and a bad triangle at 3, indices 6 to 8 move to 3 to 5 and 6
    // remain.
    for (size_t t = 0; t + 2 < m_Triangles.size();)
    {
        const uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        if (a == b || b == c || a == c)
        {
            const size_t last = m_Triangles.size() - 3;
            m_Triangles[t] = m_Triangles[last];
            m_Triangles[t + 1] = m_Triangles[last + 1];
            m_Triangles[t + 2] = m_Triangles[last + 2];
            m_Triangles.resize_uninitialized(last);
        }
        else
            t += 3;
    }
    UpdateNormals();

    ClothScene* scene = GetClothingScene();
    Physics* sdk = GetDynamicsSDK();
    if (!scene || !sdk)
        return;
    // Gravity is turned into the root bone's space because the particle positions given to the
    // fabric are in that space too.
    const Vector3f gravity = InverseRotateVectorByQuat(root.GetRotation(), FromPx(scene->getGravity()));

    // Existing records stay as they are. Entries added here get the default, which is unlimited in
    // both distances, so a particle without a record moves freely.
    m_Coefficients.resize_initialized(m_ParticleCount, ClothConstrainCoefficients());
    m_HasFixedParticles = false;

    // Puts the root's scale into the rest positions, since the pose passed to the SDK can't carry
    // it. The fabric's rest lengths thus come out at world size.
    Matrix4x4f scale;
    scale.SetScale(root.GetWorldScaleLossy());
    TransformPoints3x3(scale, m_Positions.data(), m_Positions.data(), int(m_Positions.size()));

    std::vector<ClothParticle> particles(m_ParticleCount);
    bool anyFree = false;
    for (uint32_t i = 0; i < m_ParticleCount; ++i)
    {
        particles[i].pos = ToPx(m_Positions[i]);
        const bool free = m_Coefficients[i].maxDistance > 0;
        // An inverse weight of 0 stands for infinite mass: the solver never moves that particle. A
        // maxDistance of 0 gives this, while 0.01 already gives a free particle of weight 1.
        particles[i].invWeight = free ? 1.0f : 0.0f;
        anyFree |= free;
        m_HasFixedParticles |= !free;
    }
    if (!anyFree)
    {
        LogString("All cloth particles are fixed so the Cloth component is not initialized");
        return;
    }

    ClothMeshDesc desc;
    // Points and inverse masses are views into the same particle array, so both use the particle
    // size as stride. Taking the address of element 0 relies on the anyFree test above, which
    // passes only if there is at least one particle.
    desc.points = {&particles[0].pos, sizeof(ClothParticle), m_ParticleCount};
    desc.invMasses = {&particles[0].invWeight, sizeof(ClothParticle), m_ParticleCount};
    // The stride of 6 bytes is one triangle of three 16-bit indices and has to agree with the
    // index flag set below.
    desc.triangles = {m_Triangles.data(), 6, uint32_t(m_Triangles.size() / 3)};
    desc.flags = ClothMeshFlag::e16_BIT_INDICES;
    ClothFabric* fabric = ClothFabricCreate(*sdk, desc, ToPx(gravity), true);
    if (!fabric)
    {
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxClothFabric", GetInstanceID());
        return;
    }
    m_Cloth = CreateCloth(*sdk, PhysicsSDK::Transform(), *fabric, particles.data(), 0);
    if (!m_Cloth)
    {
        // The SDK refuses particles the fabric has already taken only on a fault of its own; the
        // message names the step that failed, not the fabric.
        fabric->release();
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxCloth", GetInstanceID());
        return;
    }
    // Runs once m_Cloth is set, because SetupColliders hands its lists to the SDK only when there
    // is a cloth.
    SetupColliders();
    m_Cloth->userData = this;
    scene->addActor(*m_Cloth);
    m_ClothScene = scene;

    // Forgets buffers from an earlier simulation. Read-back does nothing until SetUpSkinnedBuffers
    // has supplied new ones.
    m_Vertices = m_NormalBuffer = m_TangentBuffer = nullptr;
    m_Stride = 0;
    UpdateBounds();
    ApplyConfiguration();
}

// ---- settings ----

void Cloth::ApplyConfiguration()
{
    if (!m_Cloth)
        return;
    // The current config is read first so that only the stiffness changes and its other fields
    // survive.
    ClothStretchConfig bend = m_Cloth->getStretchConfig(ClothFabricPhaseType::eBENDING);
    bend.stiffness = m_BendingStiffness;
    m_Cloth->setStretchConfig(ClothFabricPhaseType::eBENDING, bend);
    for (ClothFabricPhaseType::Enum phase : {ClothFabricPhaseType::eVERTICAL, ClothFabricPhaseType::eHORIZONTAL})
    {
        ClothStretchConfig stretch = m_Cloth->getStretchConfig(phase);
        stretch.stiffness = m_StretchingStiffness;
        m_Cloth->setStretchConfig(phase, stretch);
    }
    ClothTetherConfig tethers;
    // Tethers hold free particles to fixed ones, so their stiffness is 0 when no particle is
    // fixed, whatever the setting says.
    tethers.stiffness = (m_UseTethers && m_HasFixedParticles) ? 1.0f : 0.0f;
    tethers.stretchLimit = 1;
    m_Cloth->setTetherConfig(tethers);
    m_Cloth->setActorFlag(ActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
    m_Cloth->setDampingCoefficient(PhysicsSDK::Vec3(m_Damping, m_Damping, m_Damping));
    m_Cloth->setInertiaScale(m_WorldAccelerationScale);
    m_Cloth->setFrictionCoefficient(m_Friction);
    m_Cloth->setCollisionMassScale(m_CollisionMassScale);
    m_Cloth->setClothFlag(ClothFlag::eSWEPT_CONTACT, m_UseContinuousCollision);
    const PhysicsSDK::Vec3 third(1.0f / 3, 1.0f / 3, 1.0f / 3);
    if (m_UseVirtualParticles)
    {
        std::vector<uint32_t> indices;
        indices.reserve(m_Triangles.size() / 3 * 4);
        // Each virtual particle takes four numbers: three particle indices and an index into the
        // weight table. The table has the single entry of three thirds, so each one sits at its
        // triangle's centroid. Two triangles give 8 numbers and 2 virtual particles.
        for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
            indices.insert(indices.end(), {m_Triangles[t], m_Triangles[t + 1], m_Triangles[t + 2], 0u});
        m_Cloth->setVirtualParticles(uint32_t(indices.size() / 4), indices.data(), 1, &third);
    }
    else
        m_Cloth->setVirtualParticles(0, nullptr, 1, &third);
    m_Cloth->setSolverFrequency(float(m_SolverFrequency));
    m_Cloth->setSleepLinearVelocity(m_SleepThreshold);
}

// Unlike the other unit-range setters, 0 itself is reported here, though it is still stored as 0.
void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0)
    {
        ErrorStringObject(kAboveZero, GetInstanceID());
        value = 0;
    }
    else if (value > 1)
    {
        ErrorStringObject(kAtMostOne, GetInstanceID());
        value = 1;
    }
    m_StretchingStiffness = value;
    ApplyConfiguration();
}

void Cloth::SetBendingStiffness(float value)
{
    m_BendingStiffness = LimitToUnit(value, GetInstanceID());
    ApplyConfiguration();
}

void Cloth::SetDamping(float value)
{
    m_Damping = LimitToUnit(value, GetInstanceID());
    ApplyConfiguration();
}

void Cloth::SetFriction(float value)
{
    m_Friction = LimitToUnit(value, GetInstanceID());
    ApplyConfiguration();
}

void Cloth::SetCollisionMassScale(float value)
{
    if (value < 0)
    {
        ErrorStringObject(kAtLeastZero, GetInstanceID());
        value = 0;
    }
    m_CollisionMassScale = value;
    ApplyConfiguration();
}

void Cloth::SetSleepThreshold(float value)
{
    if (value < 0)
    {
        ErrorStringObject(kAtLeastZero, GetInstanceID());
        value = 0;
    }
    m_SleepThreshold = value;
    ApplyConfiguration();
}

void Cloth::SetSolverFrequency(uint32_t frequency)
{
    if (frequency == 0)
    {
        ErrorStringObject(kAtLeastOne, GetInstanceID());
        frequency = 1;
    }
    m_SolverFrequency = frequency;
    ApplyConfiguration();
}

void Cloth::SetUseTethers(bool use)
{
    m_UseTethers = use;
    ApplyConfiguration();
}

void Cloth::SetUseGravity(bool use)
{
    m_UseGravity = use;
    ApplyConfiguration();
}

void Cloth::SetUseContinuousCollision(bool use)
{
    m_UseContinuousCollision = use;
    ApplyConfiguration();
}

void Cloth::SetUseVirtualParticles(bool use)
{
    m_UseVirtualParticles = use;
    ApplyConfiguration();
}

void Cloth::SetWorldAccelerationScale(float value)
{
    m_WorldAccelerationScale = value;
    ApplyConfiguration();
}

// Not sent to the SDK here, since LateUpdate combines it with the random part each frame.
// Returning on an equal value keeps a script that sets the same value every frame from waking a
// sleeping cloth.
void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (value == m_ExternalAcceleration)
        return;
    m_ExternalAcceleration = value;
    m_WakeRequested = true;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (value == m_RandomAcceleration)
        return;
    m_RandomAcceleration = value;
    m_WakeRequested = true;
}

void Cloth::SetWorldVelocityScale(float value)
{
    if (value == m_WorldVelocityScale)
        return;
    m_WorldVelocityScale = value;
    m_WakeRequested = true;
}

// The new distances take effect at the next SetUpSkinnedBuffers, which rebuilds the constraint
// radii from this list.
void Cloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    // As many as the list holds (one per particle since the last creation), so a cloth that is
    // inactive for now keeps what it is given.
    std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
}

// ---- colliders ----

void Cloth::SetupColliders()
{
    m_UniqueSpheres.clear();
    m_Capsules.clear();
    m_ResolvedCapsules.clear();
    auto sphereIndex = [this](SphereCollider* sphere) {
        // A sphere used in several pairs is found by instance id and keeps one index, so it is
        // simulated once.
        for (size_t i = 0; i < m_UniqueSpheres.size(); ++i)
            if (m_UniqueSpheres[i].GetInstanceID() == sphere->GetInstanceID())
                return uint32_t(i);
        m_UniqueSpheres.push_back(PPtr<SphereCollider>(sphere));
        return uint32_t(m_UniqueSpheres.size() - 1);
    };
    for (const SphereColliderPair& pair : m_SphereColliders)
    {
        SphereCollider* first = pair.first.Resolve();
        SphereCollider* second = pair.second.Resolve();
        const uint32_t a = first ? sphereIndex(first) : 0;
        const uint32_t b = second ? sphereIndex(second) : 0;
        // A pair with one collider missing, or with the same one twice, still adds its lone sphere
        // but no capsule. The 0 given for a missing collider is therefore never used as an index.
        if (first && second && first != second)
            m_Capsules.push_back(std::make_pair(a, b));
    }
    uint32_t next = uint32_t(m_UniqueSpheres.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
        if (capsule.Resolve())
        {
            m_ResolvedCapsules.push_back(capsule);
            m_Capsules.push_back(std::make_pair(next, next + 1));
            next += 2;
        }
    UpdateColliders();
    if (!m_Cloth)
        return;
    // The SDK keeps the capsules whose spheres are still there: the lists replace them.
    for (uint32_t n = m_Cloth->getNbCollisionCapsules(); n > 0; --n)
        m_Cloth->removeCollisionCapsule(n - 1);
    // Spheres go in before the capsules, as the capsules refer to them by index. The cast relies
    // on CollisionSphere having the SDK's layout of centre followed by radius.
    m_Cloth->setCollisionSpheres(reinterpret_cast<const ClothCollisionSphere*>(m_CollisionSpheres.data()),
                                 uint32_t(m_CollisionSpheres.size()));
    for (const auto& capsule : m_Capsules)
        m_Cloth->addCollisionCapsule(capsule.first, capsule.second);
}

// A collider gone since SetupColliders leaves a sphere of radius 0, which touches nothing, so
// the capsules keep their indices.
void Cloth::UpdateColliders()
{
    m_CollisionSpheres.clear();
    // The matrix leaves scale out, so distances in the root's space stay at world size and the
    // radii need no conversion.
    const Matrix4x4f toRoot = GetRootBone().GetWorldToLocalMatrixNoScale();
    for (const PPtr<SphereCollider>& ref : m_UniqueSpheres)
    {
        CollisionSphere sphere;
        if (SphereCollider* collider = ref.Resolve())
        {
            sphere.centre = toRoot.MultiplyPoint3(collider->GetGlobalCenter());
            sphere.radius = collider->GetScaledRadius(Vector3f(1, 1, 1));
        }
        m_CollisionSpheres.push_back(sphere);
    }
    for (const PPtr<CapsuleCollider>& ref : m_ResolvedCapsules)
    {
        CollisionSphere ends[2];
        if (CapsuleCollider* capsule = ref.Resolve())
        {
            // The two sphere centres of the collider's own shape, which lies along its x axis.
            const Matrix4x4f toWorld = capsule->CalculateTransform();
            const CapsuleColliderExtents extents = capsule->GetGlobalExtents(Vector3f(1, 1, 1));
            for (int e = 0; e < 2; ++e)
            {
                const float side = e == 0 ? 0.5f : -0.5f;
                // The cylinder's ends lie half its length either side of the centre: a length of 2
                // puts them at x = 1 and x = -1, before going through world space into the root's
                // space.
                ends[e].centre = toRoot.MultiplyPoint3(toWorld.MultiplyPoint3(Vector3f(side * extents.cylinderLength, 0, 0)));
                ends[e].radius = extents.radius;
            }
        }
        m_CollisionSpheres.push_back(ends[0]);
        m_CollisionSpheres.push_back(ends[1]);
    }
}

// ---- skinning in and out ----

void Cloth::UpdateNormals()
{
    m_Normals.resize_initialized(m_Positions.size(), Vector3f(0, 0, 0));
    // The resize gives a value only to added entries, so the sums left from the previous call have
    // to be cleared here.
    std::fill(m_Normals.begin(), m_Normals.end(), Vector3f(0, 0, 0));
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const uint16_t a = m_Triangles[t], b = m_Triangles[t + 1], c = m_Triangles[t + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles pull the shared normal further their way. Corners (0,0,0), (1,0,0) and
        // (0,1,0) add (0,0,1) to each of the three.
        const Vector3f n = Cross(m_Positions[b] - m_Positions[a], m_Positions[c] - m_Positions[a]);
        m_Normals[a] += n;
        m_Normals[b] += n;
        m_Normals[c] += n;
    }
    for (Vector3f& n : m_Normals)
    {
        const float length = Magnitude(n);
        // A particle without triangles, or whose triangles cancel out, has a sum near zero. It
        // gets a zero normal instead of a division by almost nothing.
        n = length > Vector3f::epsilon ? n / length : Vector3f(0, 0, 0);
    }
}

void Cloth::UpdateBounds()
{
    if (!m_Cloth)
        return;
    // The factor 1 asks for the bounds without any enlargement.
    const Bounds3 bounds = m_Cloth->getWorldBounds(1);
    m_BoundsCenter = FromPx(bounds.getCenter());
    m_BoundsExtents = FromPx(bounds.getExtents());
}

// Takes one frame of skinning output before the simulation step. The buffers stay the renderer's;
// only their addresses are kept for ReadBackSkinnedBuffers.
void Cloth::SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, size_t stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    Mesh* mesh = renderer->GetMesh();
    const int meshID = mesh ? mesh->GetInstanceID() : 0;
    // Rebuilds when the renderer has been given another mesh, since remap, triangles and fabric
    // all belong to the old one. Create can fail, hence the test of m_Cloth that follows.
    if (meshID != m_MeshAtCreation || (mesh && mesh->GetVertexCount() != m_VertexCount))
        Create();
    if (!m_Cloth || !vertices || !mesh || mesh->GetVertexCount() < m_VertexCount)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(vertices);
    Transform& root = renderer->GetActualRootBone();
    const PhysicsSDK::Transform pose = PoseOf(root);
    // A target pose lets the cloth feel the root's movement as inertia, in contrast to
    // setGlobalPose below, which places it there without any.
    m_Cloth->setTargetPose(pose);

    if (m_TeleportPending || !IsWorldPlaying())
    {
        m_TeleportPending = false;
        ClothParticleData* data = m_Cloth->lockParticleData();
        if (data)
        {
            // Copying the particles keeps their inverse weights while the positions are replaced,
            // and allows the lock to be released before they are set again.
            std::vector<ClothParticle> particles(data->particles, data->particles + m_ParticleCount);
            data->unlock();
            for (uint32_t i = 0; i < m_VertexCount; ++i)
                particles[m_Remap[i]].pos = ToPx(ReadVector(in, stride, i));
            // Passing the same array as current and previous positions leaves the particles with
            // no velocity after the jump.
            m_Cloth->setParticles(particles.data(), particles.data());
            m_Cloth->setGlobalPose(pose);
            m_Cloth->clearInterpolation();
        }
    }

    const Vector3f lossy = root.GetWorldScaleLossy();
    // A constraint is a sphere with one radius, so uneven scale is averaged. A scale of (1, 2, 3)
    // gives 2, and a maxDistance of 0.5 then becomes a radius of 1.
    const float s = (lossy.x + lossy.y + lossy.z) / 3;
    std::vector<ClothParticleMotionConstraint> constraints(m_ParticleCount);
    bool anyLimited = false;
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        const uint16_t p = m_Remap[i];
        const float maxDistance = m_Coefficients[p].maxDistance;
        constraints[p].pos = ToPx(ReadVector(in, stride, i));
        constraints[p].radius = maxDistance >= kUnlimited ? kUnlimited : maxDistance * s;
        anyLimited |= maxDistance < kUnlimited;
    }
    // A fading cloth needs the constraints even if no distance is limited: ReadBackSkinnedBuffers
    // takes the skinned positions for its blend from their centres. Once the fade is 1 and nothing
    // is limited, they are removed.
    if (anyLimited || m_Fade != 1)
        m_Cloth->setMotionConstraints(constraints.data());
    else if (m_Cloth->getNbMotionConstraints() > 0)
        m_Cloth->setMotionConstraints(nullptr);

    bool anySeparated = false;
    if (normals)
    {
        const uint8_t* normalIn = static_cast<const uint8_t*>(normals);
        const float L = Magnitude(mesh->GetBounds().GetExtent());
        std::vector<ClothParticleSeparationConstraint> separation(m_ParticleCount);
        for (uint32_t i = 0; i < m_VertexCount; ++i)
        {
            const uint16_t p = m_Remap[i];
            // F is the radius of the sphere a particle must stay out of, capped by the mesh's
            // extent so that an unlimited maxDistance still gives a finite one. The centre lies H
            // behind the skinned position. With maxDistance 0.5, collisionSphereDistance 0.1, L 3
            // and scale 1, F is 1 and H is 1.1, so the sphere's surface starts 0.1 behind the
            // skin.
            const float F = std::min(2 * m_Coefficients[p].maxDistance, L);
            const float H = m_Coefficients[p].collisionSphereDistance + F;
            const Vector3f centre = FromPx(constraints[p].pos) - ReadVector(normalIn, stride, i) * H;
            separation[p].pos = ToPx(centre);
            separation[p].radius = H < kUnlimited ? s * F : F;
            anySeparated |= H < kUnlimited;
        }
        if (anySeparated)
            m_Cloth->setSeparationConstraints(separation.data());
    }
    if (!anySeparated && m_Cloth->getNbSeparationConstraints() > 0)
        m_Cloth->setSeparationConstraints(nullptr);

    m_Vertices = static_cast<uint8_t*>(vertices);
    m_NormalBuffer = static_cast<uint8_t*>(normals);
    m_TangentBuffer = static_cast<uint8_t*>(tangents);
    m_Stride = stride;
    // Colliders and root move between frames, so the spheres are recomputed each time. The
    // capsules need no update because the number and order of spheres stay as SetupColliders left
    // them.
    UpdateColliders();
    if (!m_CollisionSpheres.empty())
        m_Cloth->setCollisionSpheres(reinterpret_cast<const ClothCollisionSphere*>(m_CollisionSpheres.data()),
                                     uint32_t(m_CollisionSpheres.size()));
}

void Cloth::ReadBackSkinnedBuffers()
{
    if (!m_Vertices || !m_Cloth)
        return;
    // The buffers are the renderer's: only while it still feeds this cloth.
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (!renderer || renderer->GetCloth() != this)
        return;
    const dynamic_array<uint8_t>& output = renderer->GetCPUOutput();
    // The renderer may have replaced its output since the pointers were stored. The whole range to
    // be written must lie in the present output: 100 vertices of stride 24 need 2400 bytes from
    // m_Vertices on.
    if (m_Vertices < output.data() || m_Vertices + m_Stride * m_VertexCount > output.data() + output.size())
        return;
    ClothParticleData* data = m_Cloth->lockParticleData();
    if (!data)
        return;
    std::vector<ClothParticleMotionConstraint> constraints;
    // Blending reads one constraint per particle, so it is skipped unless the SDK holds exactly
    // that many.
    const bool blend = m_Fade != 1 && m_Cloth->getNbMotionConstraints() == m_ParticleCount;
    if (blend)
    {
        constraints.resize(m_ParticleCount);
        m_Cloth->getMotionConstraints(constraints.data());
    }
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        const uint16_t p = m_Remap[i];
        Vector3f position = FromPx(data->particles[p].pos);
        if (blend)
            position = FromPx(constraints[p].pos) * (1 - m_Fade) + position * m_Fade;
        m_Positions[p] = position;
        WriteVector(m_Vertices, m_Stride, i, position);
    }
    if (m_NormalBuffer)
    {
        // Needs the loop above to be finished, because normals are computed from m_Positions. They
        // thus match the blended surface, and welded vertices share one normal.
        UpdateNormals();
        for (uint32_t i = 0; i < m_VertexCount; ++i)
            WriteVector(m_NormalBuffer, m_Stride, i, m_Normals[m_Remap[i]]);
    }
    data->unlock();
    UpdateBounds();
}

// ---- per frame ----

void Cloth::LateUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the fade stands still unless its time is 0, and the root's velocity
    // below is taken per frame.
    const float dt = time ? time->GetDeltaTime() : 0.0f;
    // The clothing scene goes with the rigid-body scene when a world's end makes that anew; the
    // cloth itself lives on and joins the next clothing scene, made for it here.
    if (m_Cloth && !m_Cloth->getScene())
        if (ClothScene* scene = GetClothingScene())
        {
            scene->addActor(*m_Cloth);
            m_ClothScene = scene;
        }
    if (m_Cloth)
    {
        Rand& random = ClothRandom();
        const float ux = random.GetFloat(), uy = random.GetFloat(), uz = random.GetFloat();
        // Maps each draw u from 0..1 to a factor from 1 down to -1, separately per axis: u = 0.25
        // with a random acceleration of 10 adds 5.
        Vector3f acceleration = m_ExternalAcceleration + Vector3f(m_RandomAcceleration.x * (1 - 2 * ux),
                                                                  m_RandomAcceleration.y * (1 - 2 * uy),
                                                                  m_RandomAcceleration.z * (1 - 2 * uz));
        const Vector3f root = GetRootBone().GetPosition();
        if (m_HasFixedParticles)
        {
            // This vector points against the root's motion, and its effect grows with the square
            // of the speed, like air drag. Moving 0.1 along x with an inverse delta time of 50
            // gives v = -5; at a scale of 0.5 that adds -5 * 0.5 * 5 = -12.5.
            const Vector3f v = (m_PreviousRootPosition - root) * (time ? time->GetInvDeltaTime() : 1.0f);
            acceleration += v * (m_WorldVelocityScale * Magnitude(v));
        }
        m_PreviousRootPosition = root;
        m_Cloth->setExternalAcceleration(ToPx(acceleration));
    }
    if (m_Fade != m_FadeTarget)
    {
        // A fade time of 0 jumps straight to the target, which also avoids dividing by it.
        // Otherwise a frame of 0.02 with a fade time of 0.1 moves the fade by 0.2, stopping at the
        // target.
        if (m_FadeTime == 0)
            m_Fade = m_FadeTarget;
        else
        {
            const float step = dt / m_FadeTime;
            m_Fade = m_Fade < m_FadeTarget ? std::min(m_Fade + step, m_FadeTarget) : std::max(m_Fade - step, m_FadeTarget);
        }
    }
    // Fading out disables the component only here, after the last blended frame, so the cloth
    // keeps simulating until it has fully given way to the skinned mesh.
    if (m_Fade == 0 && m_FadeTarget == 0)
        SetEnabled(false);
    // A suspended cloth must not be woken by a changed setting. The request is dropped in that
    // case too, as the end of the suspension wakes the cloth itself.
    if (m_Cloth && m_WakeRequested && !m_SleptBySuspension)
        m_Cloth->wakeUp();
    m_WakeRequested = false;
}

void Cloth::SetSuspended(bool suspend)
{
    m_SuspendCount += suspend ? 1 : -1;
    if (!m_Cloth)
        return;
    if (m_SuspendCount != 0 && !m_Cloth->isSleeping())
    {
        m_Cloth->putToSleep();
        // Records that the sleep was caused here. A cloth that had already come to rest by itself
        // lacks this mark and is left asleep when the suspension ends.
        m_SleptBySuspension = true;
    }
    else if (m_SleptBySuspension)
    {
        m_SleptBySuspension = false;
        m_Cloth->wakeUp();
    }
}

void Cloth::SetEnabled(bool enabled)
{
    // Repeated calls with the same state stop here, which keeps the suspend count balanced between
    // enabling and disabling.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SetSuspended(!enabled);
    if (enabled)
    {
        // Starts from the skinned pose and blends to the simulation. The teleport request puts the
        // particles on the current skin first, since they stood still while the cloth was
        // disabled.
        m_Fade = 0;
        m_FadeTarget = 1;
        m_FadeTime = 0.1f;
        m_TeleportPending = true;
        // An inactive cloth has nothing for the renderer to feed; activation creates it.
        if (IsActive())
            LinkRenderer(true);
        // Movement made while disabled must not show up as one huge root velocity in the next
        // LateUpdate.
        m_PreviousRootPosition = GetRootBone().GetPosition();
    }
    else
        LinkRenderer(false);
}

void Cloth::SetEnabledFading(bool enabled, float seconds)
{
    // Has to come before the two assignments below, because SetEnabled sets its own fade target
    // and time. For fading out, the cloth stays enabled and LateUpdate disables it at 0.
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_FadeTarget = enabled ? 1.0f : 0.0f;
    m_FadeTime = seconds;
}

// Lets the root jump without the cloth reacting: the global pose moves the cloth with no inertia,
// and the stored root position removes the velocity LateUpdate would otherwise derive.
void Cloth::ClearTransformMotion()
{
    Transform& root = GetRootBone();
    if (m_Cloth)
        m_Cloth->setGlobalPose(PoseOf(root));
    m_PreviousRootPosition = root.GetPosition();
}

} // namespace Derud
