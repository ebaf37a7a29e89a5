#pragma once
// A mesh's two unscaled collision meshes (convex and triangles), shared by every mesh collider
// that needs no scale baked in. Made from the baked streams a loaded mesh carries, or cooked on
// first request through the physics module; owned here and released at the mesh's clean-up.
// Without a physics module every answer is null. The streams a build baked for the mesh are kept
// here only to be written with it: a change of the vertices or indices drops them.

#include <cstdint>
#include <vector>

class Mesh;
struct PhysicsModuleMesh;

class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData() { Cleanup(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // Cooked on first use; a failed cooking stays null and is tried again on the next request.
    PhysicsModuleMesh* GetSharedNxMesh(Mesh& mesh);
    PhysicsModuleMesh* GetSharedNxConvexMesh(Mesh& mesh);
    // Only marks once a shared mesh exists: from then on colliders cook private meshes.
    void VertexDataHasChanged();
    bool HasVertexDataChanged() const { return m_VertexDataChanged; }
    // The shared meshes the usage flags ask for (2 convex, 4 triangles) that are not there yet.
    void AwakeFromLoadThreaded(Mesh& mesh, int meshUsageFlags);
    // A baked stream from the mesh's file; a damaged one leaves the slot null (the physics
    // module logs why) so the mesh is cooked instead.
    void LoadBaked(bool convex, const std::vector<uint8_t>& bytes);
    void Cleanup();

    // The streams written with the mesh (empty: none, the load cooks).
    void SetBakedStreams(std::vector<uint8_t> convex, std::vector<uint8_t> triangles);
    const std::vector<uint8_t>& GetBakedStream(bool convex) const { return convex ? m_BakedConvex : m_BakedTriangles; }

    PhysicsModuleMesh* PeekShared(bool convex) const { return convex ? m_SharedConvex : m_SharedTriangles; }

private:
    PhysicsModuleMesh* m_SharedConvex = nullptr;
    PhysicsModuleMesh* m_SharedTriangles = nullptr;
    bool m_VertexDataChanged = false;
    std::vector<uint8_t> m_BakedConvex;
    std::vector<uint8_t> m_BakedTriangles;
};
