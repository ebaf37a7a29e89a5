/*
 * Places new particles on a mesh, either at its vertices or at random points of its triangles.
 * SetupParticles gathers the mesh data and matrices into a Source once, then picks a mode for each
 * particle: vertices in turn, a random vertex, a triangle list or a triangle strip. The modes end
 * in SetupSurfacePoint, which turns a local point and normal into position and velocity and makes
 * the remaining draws. All draws use one generator shared by the emitters of this class and
 * reseeded on scene load, so a draw added or moved changes every particle after it.
 */
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"

#include <cmath>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/ParticlesLegacy/EmitterSetup.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
Rand gMeshEmitterRand(4);

void OnSceneLoaded(int, AwakeFromLoadQueue&, int)
{
    MeshParticleEmitter::ResetRandSeed();
}

// A strip triangle that repeats an index has no area, so SetupParticleStrip passes over it.
bool Distinct(uint16_t a, uint16_t b, uint16_t c)
{
    return a != b && b != c && a != c;
}
}

Rand& GetMeshEmitterRand()
{
    return gMeshEmitterRand;
}

void MeshParticleEmitter::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&OnSceneLoaded);
}

void MeshParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&OnSceneLoaded);
}

void MeshParticleEmitter::ResetRandSeed()
{
    gMeshEmitterRand.SetSeed(4);
}

// Puts back the four settings below; the mesh reference and the vertex cursor are not touched
// here.
void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset,
                                         const Matrix3x3f& rotation, int firstIndex)
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    Source source;
    Matrix4x4f scaleDelta;
    QueryComponent<Transform>()->CalculateTransformMatrixScaleDelta(scaleDelta);
    source.scale = Matrix3x3f(scaleDelta);
    source.rotation = rotation;
    // Normals need the inverse transpose to stay at right angles to a surface under uneven scale.
    // With scale (2, 1, 1) and no rotation, normal (1, 1, 0) becomes (0.5, 1, 0), still
    // perpendicular to the edge (1, -1, 0), which has become (2, -1, 0).
    source.normalMatrix = rotation * source.scale;
    source.normalMatrix.InvertTranspose();

    const Mesh* mesh = m_Mesh.Resolve();
    // A block without vertices is still a mesh to spawn on: the modes below leave its particles
    // unshaped. Only a mesh without a block (or without positions) takes the vertex-0 fallback.
    bool usable = mesh != nullptr && mesh->GetSubMeshCount() >= 1 && mesh->GetSubMesh(0).indexCount != 0 &&
                  mesh->GetVertexData().GetDataPtr() != nullptr;
    if (usable)
    {
        const SubMesh& sub = mesh->GetSubMesh(0);
        const SharedMeshData& shared = mesh->GetSharedData();
        // Read as three floats: positions or normals kept in another format (half floats) are
        // not used.
        source.positions = mesh->GetChannelBegin<Vector3f>(kVertexChannelPosition, kChannelFormatFloat, 3);
        source.normals = mesh->GetChannelBegin<Vector3f>(kVertexChannelNormal, kChannelFormatFloat, 3);
        source.vertexCount = mesh->GetVertexCount();
        // Indices are 16 bits wide, so a byte offset of 12 is index 6.
        const size_t first = sub.firstByte / 2;
        // A sub-mesh reaching past the index buffer is read as no triangles rather than wildly.
        if (first + sub.indexCount <= shared.GetIndexCount())
        {
            source.indices = shared.GetIndices() + first;
            source.indexCount = sub.indexCount;
        }
        source.topology = (int)sub.topology;
        // Positions in another format leave the iterator null, and the particles then take the
        // fallback below.
        usable = !source.positions.IsNull();
    }

    // Particles before firstIndex already live and must not be shaped again.
    ParticleArray::iterator begin = particles.begin() + firstIndex;
    if (!usable)
    {
        // The fallback spawns at the local origin with no normal, yet energy, random velocity,
        // colour and size are still set and the box still grows.
        for (auto it = begin; it != particles.end(); ++it)
        {
            InitParticleEnergy(gMeshEmitterRand, *it, dt);
            SetupSurfacePoint(*it, velocityOffset, source, Vector3f::zero, Vector3f::zero, dt);
            GetPrivateInfo().aabb.Encapsulate(it->position);
        }
        return;
    }
    for (auto it = begin; it != particles.end(); ++it)
    {
        // Systematic mode wins when both flags are set.
        if (m_Systematic)
        {
            if (source.vertexCount == 0)
                return;
            // The cursor outlives the call, so it may point past the end of a mesh with fewer
            // vertices; it then starts over at 0.
            if (m_VertexIndex >= (int)source.vertexCount || m_VertexIndex < 0)
                m_VertexIndex = 0;
            SetupParticle(m_VertexIndex, *it, velocityOffset, source, dt);
            // Wraps after the last vertex, so with 4 vertices the cursor goes 2, 3, 0, and the
            // next call carries on where this one stopped.
            m_VertexIndex = (m_VertexIndex + 1) % (int)source.vertexCount;
        }
        else if (!m_InterpolateTriangles)
        {
            if (source.vertexCount == 0)
                return;
            // The vertex is drawn before the particle's own draws (its energy first).
            const int vertex = (int)(gMeshEmitterRand.Get() % source.vertexCount);
            SetupParticle(vertex, *it, velocityOffset, source, dt);
        }
        else if (source.topology == kPrimitiveTriangles)
            SetupParticleTri(*it, velocityOffset, source, dt);
        else if (source.topology == kPrimitiveTriangleStrip)
            SetupParticleStrip(*it, velocityOffset, source, dt);
        else
            return;  // any other topology leaves the new particles zeroed (unshaped)
        GetPrivateInfo().aabb.Encapsulate(it->position);
    }
}

// The vertex must lie in [0, vertexCount), as it is not checked here; both calls in SetupParticles
// ensure it.
void MeshParticleEmitter::SetupParticle(int vertex, Particle& p, const Vector3f& velocityOffset, const Source& source,
                                        float deltaTime)
{
    InitParticleEnergy(gMeshEmitterRand, p, deltaTime);
    const Vector3f normal = source.normals.IsNull() ? Vector3f::zero : source.normals[vertex];
    SetupSurfacePoint(p, velocityOffset, source, source.positions[vertex], normal, deltaTime);
}

// Expects the caller to have drawn the particle's energy already, since that draw comes first in
// each mode. Every path through here makes the same draws whether or not there is a normal.
void MeshParticleEmitter::SetupSurfacePoint(Particle& p, const Vector3f& velocityOffset, const Source& source,
                                            const Vector3f& point, const Vector3f& normal, float deltaTime)
{
    Rand& rand = gMeshEmitterRand;
    legacyparticles::BeginPosition(rand, p, velocityOffset, m_PreviousEmitterPos, m_EmitterPos, deltaTime);
    // Added to the birth point that BeginPosition has set; scale goes before rotation, matching
    // the normal matrix.
    p.position += source.rotation.MultiplyVector3(source.scale.MultiplyVector3(point));
    Vector3f n = source.normalMatrix.MultiplyVector3(normal);
    const float len2 = SqrMagnitude(n);
    // A zero normal stays zero instead of turning into NaN, and the normal speed then has no
    // effect.
    n = len2 > 0.0f ? n / std::sqrt(len2) : Vector3f::zero;
    const float r = rand.GetFloat();
    // The draw runs from the maximum down to the minimum: with speeds 1 to 3, r = 0.25 gives 0.25
    // + 2.25 = 2.5.
    p.velocity = velocityOffset + n * (m_MinNormalVelocity * r + m_MaxNormalVelocity * (1.0f - r));
    legacyparticles::FinishParticle(*this, rand, p, source.rotation);
    legacyparticles::FinishColorAndSize(*this, rand, p);
}

namespace
{
// Wraps the array so that DrawWeights can return it by value.
struct Weights
{
    float w[3];
};

// Draws a point spread evenly over a triangle as three weights that sum to 1. Two draws cover a
// square, and the half beyond the diagonal is folded back: 0.8 and 0.6 would leave a third weight
// of -0.4, so they become 0.2 and 0.4 with 0.4 left over.
Weights DrawWeights(Rand& rand)
{
    float a = rand.GetFloat();
    float b = rand.GetFloat();
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    return {a, b, 1.0f - a - b};
}
}

// The weighted point and normal of one triangle; an index past the vertices gives the vertex-0
// fallback rather than a read outside the mesh.
void MeshParticleEmitter::SetupTrianglePoint(Particle& p, const Vector3f& velocityOffset, const Source& source,
                                             uint32_t i0, uint32_t i1, uint32_t i2, const float (&w)[3], float deltaTime)
{
    if (i0 >= source.vertexCount || i1 >= source.vertexCount || i2 >= source.vertexCount)
    {
        SetupSurfacePoint(p, velocityOffset, source, Vector3f::zero, Vector3f::zero, deltaTime);
        return;
    }
    const Vector3f point = source.positions[i0] * w[0] + source.positions[i1] * w[1] + source.positions[i2] * w[2];
    // The blend of unit normals is in general shorter than 1; SetupSurfacePoint normalises it.
    const Vector3f normal = source.normals.IsNull() ? Vector3f::zero
                                                    : source.normals[i0] * w[0] + source.normals[i1] * w[1] + source.normals[i2] * w[2];
    SetupSurfacePoint(p, velocityOffset, source, point, normal, deltaTime);
}

void MeshParticleEmitter::SetupParticleTri(Particle& p, const Vector3f& velocityOffset, const Source& source,
                                           float deltaTime)
{
    Rand& rand = gMeshEmitterRand;
    InitParticleEnergy(rand, p, deltaTime);
    // Leftover indices are dropped: 8 indices make 2 triangles.
    const uint32_t triangles = source.indexCount / 3;
    // Each triangle is about equally likely whatever its area, so finely divided parts of a mesh
    // receive more particles. The test for zero avoids a modulo by zero.
    const uint32_t t = triangles == 0 ? 0 : rand.Get() % triangles;
    const Weights w = DrawWeights(rand);
    // Checked only after the weights are drawn, so an empty list still uses up those two draws.
    if (triangles == 0)
    {
        SetupSurfacePoint(p, velocityOffset, source, Vector3f::zero, Vector3f::zero, deltaTime);
        return;
    }
    const uint16_t i0 = source.indices[3 * t], i1 = source.indices[3 * t + 1], i2 = source.indices[3 * t + 2];
    SetupTrianglePoint(p, velocityOffset, source, i0, i1, i2, w.w, deltaTime);
}

void MeshParticleEmitter::SetupParticleStrip(Particle& p, const Vector3f& velocityOffset, const Source& source,
                                             float deltaTime)
{
    Rand& rand = gMeshEmitterRand;
    InitParticleEnergy(rand, p, deltaTime);
    const uint32_t n = source.indexCount;
    const uint16_t* idx = source.indices;
    // Also keeps n - 2 above zero for the modulo in pick.
    if (n < 3 || idx == nullptr)
    {
        SetupSurfacePoint(p, velocityOffset, source, Vector3f::zero, Vector3f::zero, deltaTime);
        return;
    }
    // Yields the position of a triangle's last corner, from 2 to n - 1; with n = 5 that is 2, 3 or
    // 4, the strip's three triangles.
    auto pick = [&]() { return 2 + rand.Get() % (n - 2); };
    auto proper = [&](uint32_t k) { return Distinct(idx[k - 2], idx[k - 1], idx[k]); };
    // Two independent random tries come first; only then does the search step along the strip.
    uint32_t k = pick();
    bool found = proper(k);
    if (!found)
    {
        k = pick();
        found = proper(k);
    }
    // Step forward to the strip's end, then pick again. A strip whose triangles are all
    // degenerate would keep this going for ever: after as many steps as the strip is long, one
    // plain pass decides, and without a proper triangle the particle takes the vertex-0 fallback.
    for (uint32_t examined = 0; !found && examined < n; ++examined)
    {
        ++k;
        if (k >= n)
            k = pick();
        found = proper(k);
    }
    for (uint32_t j = 2; !found && j < n; ++j)
        if (proper(j))
        {
            k = j;
            found = true;
        }
    if (!found)
    {
        SetupSurfacePoint(p, velocityOffset, source, Vector3f::zero, Vector3f::zero, deltaTime);
        return;
    }
    // The weights are drawn only once a triangle is found, so the fallbacks above use fewer draws.
    const Weights w = DrawWeights(rand);
    // The odd triangles of a strip have reversed winding, which does not matter here because the
    // normal comes from the vertices and not from the corner order.
    const uint16_t i0 = idx[k - 2], i1 = idx[k - 1], i2 = idx[k];
    SetupTrianglePoint(p, velocityOffset, source, i0, i1, i2, w.w, deltaTime);
}

IMPLEMENT_CLASS_HAS_INIT(MeshParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)
