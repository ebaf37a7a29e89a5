// A 20,000-triangle mesh collider's collision meshes: cooked from the mesh as triangles and as a
// hull (the positions and welded triangles taken out of the mesh, the stream written, the mesh
// created from it), a load's cooking (both meshes made from the streams a built file carries),
// and, in the same run, the anchors: Bullet's BVH triangle shape and its hull computer built
// directly from the same arrays.

#include "External/PhysicsSDK/CollisionMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Dynamics/CollisionMeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// 101 × 101 vertices on a bumpy sheet: 100 × 100 quads, 20,000 triangles.
constexpr int kSide = 101;

struct Sheet
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;

    Sheet()
    {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                positions.push_back(Vector3f(float(x), 2.0f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(z)), float(z)));
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x)
            {
                const uint16_t a = uint16_t(z * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide), d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
};

ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The object model, the physics manager (which starts the layer) and the sheet as a mesh.
class SheetMesh
{
public:
    SheetMesh() : m_Model(ModelOptions())
    {
        Derud::GameObject::InitializeMessageHandlers();
        m_Manager = CreateObjectFromCode<PhysicsManager>();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
        m_Mesh = CreateObjectFromCode<Mesh>();
        m_Mesh->SetName("Sheet");
        m_Mesh->SetVertices(m_Sheet.positions.data(), m_Sheet.positions.size());
        m_Mesh->SetIndices(m_Sheet.indices.data(), uint32_t(m_Sheet.indices.size()), 0, kPrimitiveTriangles);
    }
    ~SheetMesh()
    {
        DestroySingleObject(m_Mesh);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    Mesh& GetMesh() { return *m_Mesh; }

private:
    ScopedObjectModel m_Model;
    Sheet m_Sheet;
    PhysicsManager* m_Manager = nullptr;
    Mesh* m_Mesh = nullptr;
};

void CookThroughStream(benchmark::State& state, bool convex)
{
    SheetMesh sheet;
    for (auto _ : state)
    {
        PhysicsSDK::CollisionMesh* made = CreatePxMeshFromDerudMesh(sheet.GetMesh(), convex, Matrix4x4f::identity, 0);
        if (made == nullptr)
        {
            state.SkipWithError("the sheet did not cook");
            return;
        }
        benchmark::DoNotOptimize(made->getNbVertices());
        made->release();
    }
}

void BM_MeshCollider_TrianglesThroughStream(benchmark::State& state)
{
    CookThroughStream(state, false);
}

void BM_MeshCollider_HullThroughStream(benchmark::State& state)
{
    CookThroughStream(state, true);
}

// A load's two collision meshes, each iteration making the hull and the triangles with `make`.
template<class Make>
void LoadBoth(benchmark::State& state, Make make)
{
    for (auto _ : state)
    {
        PhysicsSDK::CollisionMesh* hull = make(true);
        PhysicsSDK::CollisionMesh* mesh = make(false);
        if (hull == nullptr || mesh == nullptr)
        {
            state.SkipWithError("a collision mesh was not made");
            return;
        }
        benchmark::DoNotOptimize(hull->getNbVertices() + mesh->getNbTriangles());
        hull->release();
        mesh->release();
    }
}

// What a load of a built mesh does now: both collision meshes made from the file's streams.
void BM_MeshCollider_LoadFromBakedStreams(benchmark::State& state)
{
    SheetMesh sheet;
    std::vector<uint8_t> convex, triangles;
    BakePxMeshStreamFromDerudMesh(sheet.GetMesh(), true, true, convex);
    BakePxMeshStreamFromDerudMesh(sheet.GetMesh(), false, true, triangles);
    LoadBoth(state, [&](bool hull) {
        const std::vector<uint8_t>& stream = hull ? convex : triangles;
        return CreatePxMeshFromStream(hull, stream.data(), stream.size());
    });
}

// A load of a mesh whose file carries no streams: both meshes cooked from the mesh.
void BM_MeshCollider_LoadCookingFromTheMesh(benchmark::State& state)
{
    SheetMesh sheet;
    LoadBoth(state, [&](bool hull) { return CreatePxMeshFromDerudMesh(sheet.GetMesh(), hull, Matrix4x4f::identity, 0); });
}

void BM_MeshCollider_BulletBvhAnchor(benchmark::State& state)
{
    const Sheet sheet;
    for (auto _ : state)
    {
        btIndexedMesh part;
        part.m_numTriangles = int(sheet.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(sheet.indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint16_t);
        part.m_numVertices = int(sheet.positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(sheet.positions.data());
        part.m_vertexStride = sizeof(Vector3f);
        part.m_indexType = PHY_SHORT;
        part.m_vertexType = PHY_FLOAT;
        btTriangleIndexVertexArray array;
        array.addIndexedMesh(part, PHY_SHORT);
        btBvhTriangleMeshShape shape(&array, true);
        benchmark::DoNotOptimize(shape.getOptimizedBvh());
    }
}

void BM_MeshCollider_BulletHullAnchor(benchmark::State& state)
{
    const Sheet sheet;
    for (auto _ : state)
    {
        btConvexHullComputer computer;
        computer.compute(&sheet.positions[0].x, int(sizeof(Vector3f)), int(sheet.positions.size()), 0, 0);
        benchmark::DoNotOptimize(computer.vertices.size());
    }
}

BENCHMARK(BM_MeshCollider_TrianglesThroughStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCollider_BulletBvhAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCollider_HullThroughStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCollider_BulletHullAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCollider_LoadCookingFromTheMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCollider_LoadFromBakedStreams)->Unit(benchmark::kMillisecond);

} // namespace
