/*
 * Fills two cached slots, one convex and one for triangles, from two sources: LoadBaked builds a
 * mesh from a stream, and the getters cook whatever is still null. A stream has to be loaded
 * before the first request to save that cooking. The kept baked streams are separate state and do
 * not feed the slots here.
 */
#include "Runtime/Graphics/Mesh/Meshes/CollisionMeshData.h"

#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Math/Matrix4x4.h"

#include <utility>

namespace
{
PhysicsModuleMesh* Cook(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetIPhysics();
    return physics ? physics->CreateNxMeshFromDerudMesh(&mesh, convex, Matrix4x4f::identity, 0) : nullptr;
}
}

PhysicsModuleMesh* CollisionMeshData::GetSharedNxMesh(Mesh& mesh)
{
    if (!m_SharedTriangles)
        m_SharedTriangles = Cook(mesh, false);
    return m_SharedTriangles;
}

PhysicsModuleMesh* CollisionMeshData::GetSharedNxConvexMesh(Mesh& mesh)
{
    if (!m_SharedConvex)
        m_SharedConvex = Cook(mesh, true);
    return m_SharedConvex;
}

void CollisionMeshData::VertexDataHasChanged()
{
    // A stream baked from the old data would load a collision mesh the mesh no longer has.
    m_BakedConvex.clear();
    m_BakedTriangles.clear();
    // The shared meshes stay in their slots, so the getters go on returning the old shape and the
    // flag is how a caller can tell. With both slots null nothing is stale: the next cooking reads
    // the mesh as it then is.
    if (m_SharedConvex || m_SharedTriangles)
        m_VertexDataChanged = true;
}

void CollisionMeshData::AwakeFromLoadThreaded(Mesh& mesh, int meshUsageFlags)
{
    if ((meshUsageFlags & 4) && !m_SharedTriangles)
        GetSharedNxMesh(mesh);
    if ((meshUsageFlags & 2) && !m_SharedConvex)
        GetSharedNxConvexMesh(mesh);
}

void CollisionMeshData::LoadBaked(bool convex, const std::vector<uint8_t>& bytes)
{
    IPhysics* physics = GetIPhysics();
    if (bytes.empty() || !physics)
        return;
    PhysicsModuleMesh*& slot = convex ? m_SharedConvex : m_SharedTriangles;
    PhysicsModuleMesh* loaded = physics->CreateNxMeshFromNxStream(convex, bytes.data(), bytes.size());
    if (!loaded)
        return;
    // Released only once the replacement exists, so a stream that fails to load leaves the slot as
    // it was.
    if (slot)
        convex ? physics->ReleaseNxConvexMesh(slot) : physics->ReleaseNxTriangleMesh(slot);
    slot = loaded;
}

void CollisionMeshData::SetBakedStreams(std::vector<uint8_t> convex, std::vector<uint8_t> triangles)
{
    m_BakedConvex = std::move(convex);
    m_BakedTriangles = std::move(triangles);
}

void CollisionMeshData::Cleanup()
{
    IPhysics* physics = GetIPhysics();
    if (physics)
    {
        physics->ReleaseNxTriangleMesh(m_SharedTriangles);
        physics->ReleaseNxConvexMesh(m_SharedConvex);
    }
    // Nulling both keeps the destructor from releasing the same meshes again after an explicit
    // clean-up.
    m_SharedTriangles = m_SharedConvex = nullptr;
}
