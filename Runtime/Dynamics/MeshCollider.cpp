/*
 * Builds, rescales and tears down the physics shape of a collider whose geometry comes from a
 * Mesh. Setters, loading and transform changes lead to Create, which removes the old shape, has
 * ExtractMeshGeometry pick a shared or privately cooked collision mesh, and passes it to
 * CreateShape. ScaleChanged swaps the geometry inside the existing shape instead. m_UsesSharedMesh
 * and m_CookedMirrored describe the mesh picked last, so code that still needs the old mesh's
 * values must read them before the next pick.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/Geometry.h"
#include "External/PhysicsSDK/Shape.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>
#include <vector>

namespace
{
constexpr const char* kConcaveTriggerMessage = "Triggers on concave MeshColliders are not supported";

MeshCollider& Receiver(void* receiver)
{
    // The void pointer is read back as a Component first and only then cast down; going straight
    // to MeshCollider would skip any pointer adjustment between the two types.
    return *static_cast<MeshCollider*>(static_cast<Derud::Component*>(receiver));
}
void OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    Receiver(receiver).DidDeleteMesh();
}
void OnDidModifyMesh(void* receiver, int, MessageData&)
{
    Receiver(receiver).DidModifyMesh();
}

PhysicsSDK::CollisionMesh* FromModuleMesh(PhysicsModuleMesh* mesh)
{
    // Only the static type changes here, so the pointer must already address an SDK collision
    // mesh.
    return reinterpret_cast<PhysicsSDK::CollisionMesh*>(mesh);
}

PhysicsSDK::MeshScale ToMeshScale(const Vector3f& scale)
{
    return PhysicsSDK::MeshScale(PhysicsSDK::Vec3(scale.x, scale.y, scale.z));
}

// The mesh a shape's geometry holds, whichever kind it is.
PhysicsSDK::CollisionMesh* ShapeMesh(const PhysicsSDK::Shape& shape)
{
    if (shape.getGeometryType() == PhysicsSDK::GeometryType::eCONVEXMESH)
        return shape.getGeometry().convexMesh().convexMesh;
    if (shape.getGeometryType() == PhysicsSDK::GeometryType::eTRIANGLEMESH)
        return shape.getGeometry().triangleMesh().triangleMesh;
    return nullptr;
}
} // namespace

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode), m_MeshUserNode(this)
{
    m_SetupError.collider = this;
}

MeshCollider::~MeshCollider() = default;

void MeshCollider::InitializeClass()
{
    using Derud::GameObject;
    GameObject::RegisterMessageHandler(CLASS_MeshCollider, kDidDeleteMesh, &OnDidDeleteMesh, CLASS_Mesh);
    GameObject::RegisterMessageHandler(CLASS_MeshCollider, kDidModifyMesh, &OnDidModifyMesh, kMessageParameterNone);
}

void MeshCollider::UnlinkNodes()
{
    // Both nodes are members of this collider but sit in lists kept elsewhere, the mesh's users
    // and the manager's setup errors. They must leave those lists before the collider goes away.
    m_MeshUserNode.RemoveFromList();
    m_SetupError.node.RemoveFromList();
}

void MeshCollider::MainThreadCleanup()
{
    UnlinkNodes();
    Super::MainThreadCleanup();
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (PhysicsSDK::Shape* shape = GetShape())
    {
        const bool shapeConvex = shape->getGeometryType() == PhysicsSDK::GeometryType::eCONVEXMESH;
        // Passing the flag its own value still rebuilds, which brings a shape of the old kind in
        // line with the loaded setting.
        if (shapeConvex != m_Convex)
            SetConvex(m_Convex);
    }
    // The shape is asked for again because the rebuild above may have left none. If it already
    // rebuilt with this mesh, SetSharedMesh returns early and the work is not done twice.
    if (GetShape())
        SetSharedMesh(m_Mesh);
    Super::AwakeFromLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    MeshFilter* filter = GetGameObjectPtr() ? GetGameObject().QueryComponent<MeshFilter>() : nullptr;
    // Only an empty mesh reference is filled from the MeshFilter; a mesh already assigned stays.
    if (filter && m_Mesh.GetInstanceID() == 0)
    {
        const PPtr<Mesh> mesh = filter->GetSharedMesh();
        if (mesh != m_Mesh)
        {
            m_Mesh = mesh;
            if (IsActive())
                Create(nullptr);
        }
    }
    m_Convex = false;
    // With this set, the next SetSharedMesh rebuilds even when given the mesh already in use.
    m_NeedsRecreate = true;
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerMessage, GetInstanceID());
        return;
    }
    Super::SetIsTrigger(trigger);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // The comparison is with the mesh of the last Create, not with m_Mesh, so a mesh loaded
    // straight into m_Mesh still counts as new.
    if (mesh.GetInstanceID() == m_MeshAtCreation && !m_NeedsRecreate)
        return;
    m_Mesh = mesh;
    if (IsActive())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        ErrorStringObject(kConcaveTriggerMessage, GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (IsActive())
        Create(nullptr);
}

bool MeshCollider::IsScaleBakingRequired() const
{
    Matrix4x4f matrix;
    const int type = GetGameObject().QueryComponent<Transform>()->CalculateTransformMatrixScaleDelta(matrix);
    // Without the non-uniform flag the matrix is not examined at all, and the diagonal is taken to
    // express the scale.
    if (!(type & kTransformTypeNonUniformScale))
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float e = matrix.Get(row, column);
            // A diagonal of (1, 2, 1) with no skew needs no baking, while (-1, 2, 1) or an
            // off-diagonal 0.3 does. Off-diagonal values up to 0.01 are tolerated, and are lost
            // when only the diagonal is used.
            if (row == column ? e < 0 : std::fabs(e) > 0.01f)
                return true;
        }
    return false;
}

PhysicsSDK::CollisionMesh* MeshCollider::ExtractMeshGeometry(Vector3f& scale)
{
    Mesh* mesh = m_Mesh;
    if (!mesh || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f matrix;
    const int type = GetGameObject().QueryComponent<Transform>()->CalculateTransformMatrixScaleDelta(matrix);
    // Besides choosing the mesh, both branches overwrite the ownership and winding flags. The
    // early return above leaves them as they were.
    if (IsScaleBakingRequired() || mesh->GetCollisionMeshData().HasVertexDataChanged())
    {
        m_UsesSharedMesh = false;
        // Only triangle meshes record mirroring, and only under an odd negative scale; for a
        // convex hull the flag stays false.
        m_CookedMirrored = !m_Convex && (type & kTransformTypeOddNegativeScale) != 0;
        scale = Vector3f(1, 1, 1);
        return CreatePxMeshFromDerudMesh(*mesh, m_Convex, matrix, type);
    }
    scale = Vector3f(matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2));
    m_UsesSharedMesh = true;
    m_CookedMirrored = false;
    return FromModuleMesh(m_Convex ? mesh->GetSharedPxConvexMesh() : mesh->GetSharedPxMesh());
}

bool MeshCollider::CalculateRaycastTexcoord(const Vector2f& uv, const Vector3f&, uint32_t triangle, int channel,
                                           Vector2f& texcoord) const
{
    const Mesh* mesh = m_Mesh;
    uint32_t corners[3];
    if (mesh == nullptr || !mesh->ExtractTriangle(triangle, corners))
        return false;
    const uint32_t available = mesh->GetAvailableChannels();
    int set;
    // Channel 1 falls back to the first set when the mesh lacks the second; any other channel
    // number uses the first set as well.
    if (channel == 1 && (available & (1u << (kVertexChannelTexCoord0 + 1))))
        set = 1;
    else if (available & (1u << kVertexChannelTexCoord0))
        set = 0;
    else
        return false;
    const uint32_t count = mesh->GetVertexCount();
    // Indices are checked against the vertex count because they index coords directly below.
    if (corners[0] >= count || corners[1] >= count || corners[2] >= count)
        return false;
    std::vector<Vector2f> coords(count);
    mesh->ExtractUvArray(set, &coords[0].x, 2);
    // The first corner weighs 1 - u - v, the second u and the third v. A hit at (0.25, 0.5) gives
    // 0.25, 0.25 and 0.5; for a mirrored mesh the last two trade places, giving 0.25, 0.5 and
    // 0.25.
    const float u = m_CookedMirrored ? uv.y : uv.x, v = m_CookedMirrored ? uv.x : uv.y;
    texcoord = coords[corners[0]] * (1.0f - u - v) + coords[corners[1]] * u + coords[corners[2]] * v;
    return true;
}

void MeshCollider::ReleaseIfPrivate(PhysicsSDK::CollisionMesh* mesh, bool shared) const
{
    // The shape keeps a reference of its own, so the mesh lives as long as a shape uses it.
    if (mesh && !shared)
        mesh->release();
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    // Cleanup must run before ExtractMeshGeometry, since it decides whether to release the old
    // mesh by the ownership flag that the extraction overwrites.
    if (GetShape())
        Cleanup();
    m_MeshAtCreation = m_Mesh.GetInstanceID();
    Vector3f scale;
    PhysicsSDK::CollisionMesh* mesh = ExtractMeshGeometry(scale);
    if (!mesh)
        return;
    // The node is taken out of any earlier list before it joins the user list of the current mesh.
    m_MeshUserNode.RemoveFromList();
    if (Mesh* owner = m_Mesh)
        owner->AddObjectUser(m_MeshUserNode);
    CreateShape(mesh, ignore, scale);
    m_NeedsRecreate = false;
}

void MeshCollider::CreateShape(PhysicsSDK::CollisionMesh* mesh, const Rigidbody* ignore, const Vector3f& scale)
{
    if (!mesh)
        return;
    // A refusal still queued from an earlier attempt is withdrawn, so only the outcome of this one
    // can be reported.
    m_SetupError.node.RemoveFromList();
    if (m_Convex)
    {
        // The downcast relies on m_Convex being unchanged since ExtractMeshGeometry used it to
        // choose the kind of mesh.
        FinalizeCreate(PhysicsSDK::ConvexMeshGeometry(static_cast<PhysicsSDK::ConvexMesh*>(mesh), ToMeshScale(scale)),
                       ignore);
    }
    else
    {
        const Rigidbody* body = FindNewAttachedRigidbody(ignore);
        const char* refusal = nullptr;
        // The body is tested first, so a concave trigger on a non-kinematic body reports only the
        // body problem.
        if (body && !body->GetIsKinematic())
            refusal = "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Derud 5.\n"
                      "If you want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
        else if (GetIsTrigger())
            refusal = "Non-convex MeshCollider cannot be used as a trigger in Derud 5.\n"
                      "If you want to use this mesh as a trigger you have to make the MeshCollider convex.";
        if (refusal)
        {
            m_SetupError.text = refusal;
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->QueueSetupError(m_SetupError);
            // No shape will hold a mesh cooked for this collider alone.
            ReleaseIfPrivate(mesh, m_UsesSharedMesh);
            return;
        }
        FinalizeCreate(PhysicsSDK::TriangleMeshGeometry(static_cast<PhysicsSDK::TriangleMesh*>(mesh), ToMeshScale(scale)),
                       ignore);
    }
    // When FinalizeCreate leaves no shape, nothing else will release a private mesh later, because
    // Cleanup finds the mesh through the shape.
    if (!GetShape())
        ReleaseIfPrivate(mesh, m_UsesSharedMesh);
}

void MeshCollider::ScaleChanged()
{
    PhysicsSDK::Shape* shape = GetShape();
    if (!shape)
        return;
    // The old mesh and its flags are saved first because ExtractMeshGeometry replaces the flags,
    // and the release at the end must go by the old mesh's ownership.
    PhysicsSDK::CollisionMesh* previous = ShapeMesh(*shape);
    const bool previousShared = m_UsesSharedMesh;
    const bool previousMirrored = m_CookedMirrored;
    Vector3f scale;
    PhysicsSDK::CollisionMesh* mesh = ExtractMeshGeometry(scale);
    if (!mesh)
    {
        // The shape keeps its old mesh, and that mesh's ownership and winding with it.
        m_UsesSharedMesh = previousShared;
        m_CookedMirrored = previousMirrored;
        WarningStringObject("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.",
                            GetInstanceID());
        return;
    }
    if (m_Convex)
    {
        PhysicsSDK::ConvexMeshGeometry geometry;
        // The current geometry is read first so that only the mesh and the scale change and its
        // other settings carry over.
        shape->getConvexMeshGeometry(geometry);
        geometry.convexMesh = static_cast<PhysicsSDK::ConvexMesh*>(mesh);
        geometry.scale = ToMeshScale(scale);
        shape->setGeometry(geometry);
    }
    else
    {
        PhysicsSDK::TriangleMeshGeometry geometry;
        shape->getTriangleMeshGeometry(geometry);
        geometry.triangleMesh = static_cast<PhysicsSDK::TriangleMesh*>(mesh);
        geometry.scale = ToMeshScale(scale);
        shape->setGeometry(geometry);
    }
    // A private mesh replaced here would otherwise live until the SDK went away.
    if (previous != mesh)
        ReleaseIfPrivate(previous, previousShared);
}

void MeshCollider::Cleanup()
{
    UnlinkNodes();
    if (PhysicsSDK::Shape* shape = GetShape())
    {
        // The mesh is fetched while the shape still exists, and the collider's own reference is
        // dropped only after the base class has cleaned up the shape.
        PhysicsSDK::CollisionMesh* mesh = ShapeMesh(*shape);
        Super::Cleanup();
        ReleaseIfPrivate(mesh, m_UsesSharedMesh);
    }
    m_NeedsRecreate = false;
}

void MeshCollider::TransformChanged(int mask)
{
    if (!GetShape())
    {
        // A collider left without a shape, for instance because no usable mesh could be made,
        // tries again on each transform change. Create reads the current transform itself, so the
        // base class is not called in this case.
        if (IsActive() && GetEnabled())
            Create(nullptr);
        return;
    }
    Super::TransformChanged(mask);
}

IMPLEMENT_CLASS_HAS_INIT(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
