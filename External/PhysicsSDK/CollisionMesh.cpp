/*
 * Holds a mesh's vertices, 16-bit indices and triangle remap, and works out the local bounds once
 * at construction. A reference count that starts at one decides the lifetime: dropping the last
 * reference deletes the object. Triangle meshes also build a Bullet tree over their own arrays,
 * which must stay in place and unchanged while the mesh lives.
 */
#include "External/PhysicsSDK/CollisionMesh.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cfloat>

namespace PhysicsSDK {

CollisionMesh::CollisionMesh(std::vector<Vec3> vertices, std::vector<uint16_t> indices, std::vector<uint32_t> remap)
    : mVertices(std::move(vertices)), mIndices(std::move(indices)), mRemap(std::move(remap))
{
    // Starts inside out so that the first vertex sets both ends on each axis.
    mMin = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    mMax = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const Vec3& v : mVertices)
        for (int a = 0; a < 3; ++a)
        {
            mMin[a] = std::min(mMin[a], v[a]);
            mMax[a] = std::max(mMax[a], v[a]);
        }
    if (mVertices.empty())
        mMin = mMax = Vec3();
}

CollisionMesh::~CollisionMesh() = default;

void CollisionMesh::releaseReference()
{
    if (--mReferences == 0)
        delete this;
}

TriangleMesh::TriangleMesh(std::vector<Vec3> vertices, std::vector<uint16_t> indices, std::vector<uint32_t> remap)
    : CollisionMesh(std::move(vertices), std::move(indices), std::move(remap))
{
    if (getNbTriangles() == 0)
        return;
    // Bullet reads the positions in place (12-byte stride) and 32-bit indices of its own copy.
    mIndices32.assign(mIndices.begin(), mIndices.end());
    btIndexedMesh part;
    part.m_numTriangles = int(getNbTriangles());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mIndices32.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(mVertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mVertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mArray = std::make_unique<btTriangleIndexVertexArray>();
    mArray->addIndexedMesh(part, PHY_INTEGER);
    // The shape keeps a plain pointer to mArray, which points into mVertices and mIndices32. Being
    // declared last, mShape is destroyed first.
    mShape = std::make_unique<btBvhTriangleMeshShape>(mArray.get(), true);
}

TriangleMesh::~TriangleMesh() = default;

} // namespace PhysicsSDK
