#pragma once
// Convex and triangle meshes made by the physics object from a cooked stream. Reference counted:
// the creator holds one reference (release() drops it) and every shape using the mesh holds one,
// so a mesh released while a shape still uses it lives until that shape lets go.

#include "External/PhysicsSDK/MathTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace PhysicsSDK {

class CollisionMesh
{
public:
    uint32_t getNbVertices() const { return uint32_t(mVertices.size()); }
    const Vec3* getVertices() const { return mVertices.data(); }
    uint32_t getNbTriangles() const { return uint32_t(mIndices.size() / 3); }
    // Three 16-bit indices per triangle.
    const uint16_t* getTriangles() const { return mIndices.data(); }
    // For each triangle, the index of the triangle of the cooked description it came from.
    const uint32_t* getTrianglesRemap() const { return mRemap.data(); }
    // Local bounds of the vertices.
    Vec3 getMin() const { return mMin; }
    Vec3 getMax() const { return mMax; }

    uint32_t getReferenceCount() const { return mReferences.load(); }
    void acquireReference() { ++mReferences; }
    void releaseReference();
    void release() { releaseReference(); }

    // ---- layer internals ----
    CollisionMesh(std::vector<Vec3> vertices, std::vector<uint16_t> indices, std::vector<uint32_t> remap);
    virtual ~CollisionMesh();

protected:
    std::vector<Vec3> mVertices;
    std::vector<uint16_t> mIndices;
    std::vector<uint32_t> mRemap;
    Vec3 mMin, mMax;
    std::atomic<uint32_t> mReferences{1};
};

class ConvexMesh : public CollisionMesh
{
public:
    using CollisionMesh::CollisionMesh;
};

class TriangleMesh : public CollisionMesh
{
public:
    TriangleMesh(std::vector<Vec3> vertices, std::vector<uint16_t> indices, std::vector<uint32_t> remap);
    ~TriangleMesh() override;
    // ---- layer internals: Bullet's tree over the triangles, shared by every shape ----
    btBvhTriangleMeshShape* bulletShape() const { return mShape.get(); }

private:
    std::unique_ptr<btTriangleIndexVertexArray> mArray;
    std::vector<int> mIndices32;
    std::unique_ptr<btBvhTriangleMeshShape> mShape;
};

// Convex meshes of more vertices are refused: the hull computer's result is cut to this.
constexpr uint32_t kMaxConvexVertices = 256;

} // namespace PhysicsSDK
