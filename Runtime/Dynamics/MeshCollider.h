#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsSetupError.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"

namespace PhysicsSDK
{
class CollisionMesh;
}

// A collider shaped by a Mesh asset (class 64): the mesh's convex hull or its triangles. Without
// scale baking the shape uses the mesh's shared collision mesh under a per-shape diagonal scale;
// a skewing or mirroring non-uniform scale, or a mesh whose vertices changed after its shared mesh
// was made, cooks a private mesh with the scale baked in, owned (and released) by the collider.
// Triangle shapes refuse a non-kinematic body and the trigger flag: the refusal waits in the
// physics manager's setup errors and is logged at its next fixed step.
//
// Threads: main thread.
class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;

    MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int mask) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The same mesh again rebuilds only after the mesh said it changed.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // A trigger cannot go concave: "Triggers on concave MeshColliders are not supported", nothing
    // changes. Otherwise rebuilt even when unchanged.
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    // The hit triangle's vertices' coordinates of the channel asked for (the first when the mesh
    // lacks the second), weighted by the hit's barycentric coordinates.
    bool CalculateRaycastTexcoord(const Vector2f& uv, const Vector3f& point, uint32_t triangle, int channel,
                                  Vector2f& texcoord) const override;

    // The mesh's collision mesh the shape should use, and the mesh scale to go with it (1, 1, 1)
    // for a private mesh with the scale baked in); null for no usable mesh.
    PhysicsSDK::CollisionMesh* ExtractMeshGeometry(Vector3f& scale);
    // A non-uniform scale that a diagonal mesh scale cannot express: a negative axis or skew.
    bool IsScaleBakingRequired() const;

    // The mesh's message handlers' work.
    void DidDeleteMesh() { Cleanup(); }
    void DidModifyMesh() { m_NeedsRecreate = true; }

    const PhysicsSetupError& GetPendingSetupError() const { return m_SetupError; }

protected:
    ~MeshCollider() override;

private:
    void CreateShape(PhysicsSDK::CollisionMesh* mesh, const Rigidbody* ignore, const Vector3f& scale);
    // A mesh cooked for this collider alone goes back to the SDK; a shared one is the mesh's.
    void ReleaseIfPrivate(PhysicsSDK::CollisionMesh* mesh, bool shared) const;
    void UnlinkNodes();

    bool m_Convex = false;
    PPtr<Mesh> m_Mesh;
    bool m_UsesSharedMesh = false;
    // The private triangles were cooked mirrored (second and third vertex swapped), so a hit's
    // barycentric weights name the source triangle's vertices the other way round.
    bool m_CookedMirrored = false;
    int m_MeshAtCreation = 0;
    Mesh::UserNode m_MeshUserNode;
    PhysicsSetupError m_SetupError;
    bool m_NeedsRecreate = true;
};

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
