#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/Rand.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtrTransfer.h"

enum ParticleSystemShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeSingleSidedEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeTypeCount = 15
};

class ParticleSystem;
class SharedMeshData;
struct SkinMeshInfo;
struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// One triangle of a mesh shape's table: its corners, its area (the weight of area sampling)
// and the colour of its submesh.
struct MeshTriangleData
{
    ColorRGBA32 color;
    float area;
    uint16_t indices[3];
};

enum MeshDistributionMode
{
    kMeshDistributionCorner = 0,    // a triangle corner, each corner alike
    kMeshDistributionArea = 1       // a point on a triangle, weighted by area
};

// Where new particles start and which way they leave: one of fifteen shapes, each with its own
// placement and direction, or a mesh sampled by vertex, edge or area. The module draws from its
// own generator so that the other modules' streams stay as they are whatever the shape.
class ShapeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ShapeModule"; }
    ShapeModule() : ParticleSystemModule(true) {}
    ShapeModule(const ShapeModule&) = delete;
    ~ShapeModule() override;
    // Takes every setting and the cached source of other, but keeps this module's place in
    // its mesh's user list and its generator: a reset system stays linked and keeps drawing the
    // same stream.
    ShapeModule& operator=(const ShapeModule& other);

    // Types and placement within their lists, angles and lengths within their ranges.
    void CheckConsistency();
    void AwakeFromLoad(ParticleSystem* system, const ParticleSystemReadOnlyState& readOnly);
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);

    // Places particles [from, end of the store) on the shape and turns their velocity into its
    // direction (the start speed kept as the length); mesh shapes tint the colour.
    void Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
               ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t from, float dt,
               bool calculateRotationAxis);
    // Particles [from, to) with a generator of the caller's (procedural regeneration).
    void Start(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& matrix,
               size_t from, size_t to, bool calculateRotationAxis, Rand& random) const;
    // The draws Start takes per particle with these settings.
    int DrawsPerParticle() const;
    // Where particles can be right after emission, with speeds (lowest, highest) as distances.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, Vector2f speeds) const;

    // ---- the mesh source (main thread) ----
    void UpdateCachedMesh();
    void DidModifyMeshData();
    void DidDeleteMesh(ParticleSystem* system);
    void AcquireMeshData(const Matrix4x4f& worldToLocal);
    void ReleaseMeshData();
    void MainThreadCleanup();
    bool HoldsMeshData() const { return m_SharedData != nullptr; }
    // The bone poses a skinned renderer's shape samples through, held with the mesh data.
    const SkinMeshInfo* GetSkinInfo() const { return m_SkinInfo; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const dynamic_array<MeshTriangleData>& GetTriangles() const { return m_Triangles; }
    float GetTotalArea() const { return m_TotalArea; }
    Rand& GetRandom() { return m_Random; }

    int32_t type = kShapeCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    float arc = 360.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> mesh;
    PPtr<MeshRenderer> meshRenderer;
    PPtr<SkinnedMeshRenderer> skinnedMeshRenderer;
    int32_t meshMaterialIndex = 0;
    float meshNormalOffset = 0.0f;
    bool useMeshMaterialIndex = false;
    bool useMeshColors = true;
    bool randomDirection = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(meshRenderer, "m_MeshRenderer");
        transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(meshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(meshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(useMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(useMeshColors, "m_UseMeshColors");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        // Cones of the first version always spread their directions.
        if constexpr (TransferFunction::IsReading())
            if (transfer.IsVersionSmallerOrEqual(1) && type == kShapeCone)
                randomDirection = true;
    }

private:
    bool IsMeshType() const { return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer; }
    void StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& matrix,
                   size_t from, size_t to, bool calculateRotationAxis, Rand& random) const;

    Mesh::UserNode m_MeshNode;
    Rand m_Random;
    Mesh* m_CachedMesh = nullptr;
    AABB m_CachedBounds = AABB::zero;
    float m_TotalArea = 0.0f;
    SharedMeshData* m_SharedData = nullptr;
    SkinMeshInfo* m_SkinInfo = nullptr;
    dynamic_array<MeshTriangleData> m_Triangles{kMemParticles};
};

// The offset p and direction d of one particle into particle i: d normalized (or a random unit
// vector), p scaled and turned by the matrix onto the start position, the velocity along d with
// its length kept; with axes of rotation, one perpendicular to d.
void EmitterStoreData(const Matrix4x4f& matrix, const Vector3f& emitterScale, ParticleSystemParticles& particles, size_t i,
                      Vector3f& p, Vector3f& d, Rand& random, bool randomDirection, bool calculateRotationAxis);
// Larger area first.
inline bool CompareMeshTriangleData(const MeshTriangleData& a, const MeshTriangleData& b)
{
    return a.area > b.area;
}
// The records of a triangle list and the sum of their areas.
float BuildMeshAreaTable(MeshTriangleData* out, StrideIterator<Vector3f> positions, const uint16_t* indices,
                         int triangleCount, ColorRGBA32 color);
