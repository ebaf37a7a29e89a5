/*
 * Declares an emitter that spawns on a mesh, with its settings, its stored form and the Source
 * bundle that carries one call's mesh data from SetupParticles to the helpers. The helpers take
 * Source by const reference, so the mesh is resolved once per batch and not per particle.
 */
#pragma once

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Serialize/PPtrTransfer.h"

// Spawns on a mesh's vertices or triangle surfaces (class 87), optionally pushed out along
// the surface normal.
class MeshParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(MeshParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandSeed();
    void Reset() override;

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    // The vertex that systematic mode takes next, before its range check against the current mesh.
    int GetVertexCursor() const { return m_VertexIndex; }

    // Chooses triangle surfaces over random vertices; ignored while m_Systematic is set.
    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    // Speeds along the surface normal, blended by one draw per particle; they do nothing where the
    // mesh gives no normal.
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;

    // The mesh data one SetupParticles call reads (looked up once per call).
    struct Source
    {
        // Null unless the mesh keeps positions as three floats; the vertex and triangle modes run
        // only when it is set.
        StrideIterator<Vector3f> positions;
        StrideIterator<Vector3f> normals;  // null without normals
        uint32_t vertexCount = 0;
        // Points into the mesh's own index data, so it must not be kept beyond the call. Null with
        // a count of 0 means no triangles can be read.
        const uint16_t* indices = nullptr;
        uint32_t indexCount = 0;
        int topology = 0;
        Matrix3x3f scale;
        Matrix3x3f rotation;
        // Inverse transpose of rotation times scale; its results need normalising.
        Matrix3x3f normalMatrix;
    };

protected:
    ~MeshParticleEmitter() override = default;
    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& rotation,
                        int firstIndex) override;

private:
    void SetupParticle(int vertex, Particle& p, const Vector3f& velocityOffset, const Source& source, float deltaTime);
    void SetupParticleTri(Particle& p, const Vector3f& velocityOffset, const Source& source, float deltaTime);
    void SetupParticleStrip(Particle& p, const Vector3f& velocityOffset, const Source& source, float deltaTime);
    void SetupTrianglePoint(Particle& p, const Vector3f& velocityOffset, const Source& source, uint32_t i0, uint32_t i1,
                            uint32_t i2, const float (&w)[3], float deltaTime);
    void SetupSurfacePoint(Particle& p, const Vector3f& velocityOffset, const Source& source, const Vector3f& point,
                           const Vector3f& normal, float deltaTime);

    // Kept between calls so that successive batches continue around the mesh; it is not part of
    // the stored record.
    int m_VertexIndex = 0;
};

Rand& GetMeshEmitterRand();

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    // Pads after the two flags so that the floats start on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
