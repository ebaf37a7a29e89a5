/*
 * Splits mesh particles into draw batches that 16-bit indices can address, and writes their
 * transformed vertices and indices. CalculateParticleMeshRoom sizes the buffers without knowing
 * the particle order; once the particles are sorted, DrawMeshParticles cuts the batches for the
 * final order and fills them. Both pick a particle's mesh from its seed through
 * SelectParticleMesh, so counts and written data agree. The bytes written per vertex have to add
 * up to ParticleMeshVertexStride, and the shared vertex data has to stay referenced until
 * ReleaseParticleMeshData gives it up.
 */
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"

const char* const kMeshParticleTooManyVerticesWarning = "Mesh particle system has too many vertices - some particles will be ignored";

namespace
{
const uint32_t kMeshSelectionSeedOffset = 0xBC524E5Fu;
}

int SelectParticleMesh(uint32_t randomSeed, int meshCount)
{
    // A single mesh needs no random draw, and a count of 0 ends here too, before the division by
    // meshCount.
    if (meshCount <= 1)
        return 0;
    // The unsigned sum wraps on overflow, so large seeds are fine; the offset keeps this draw
    // apart from other uses of the particle's seed.
    const float x = FirstRandomFloat(randomSeed + kMeshSelectionSeedOffset);
    const float width = 1.0f / (float)meshCount;
    // The ranges are closed at both ends and tested from the lowest, so a shared border belongs to
    // the lower mesh: with four meshes the width is 0.25 and x = 0.25 picks mesh 0, x = 0.6 picks
    // mesh 2.
    for (int m = 0; m < meshCount; ++m)
        if (width * (float)m <= x && x <= width * (float)(m + 1))
            return m;
    // Reached when x falls in none of the ranges, for instance when rounding leaves the last upper
    // border just below x.
    return meshCount - 1;
}

bool CutParticleMeshBatches(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                            int meshCount, ParticleMeshBatches& out)
{
    // The table is reset first, so a caller may pass in one that was used before.
    out = ParticleMeshBatches();
    // The running totals are 64 bits wide so that adding up many large meshes does not wrap before
    // the comparison below.
    uint64_t vertices = 0, indices = 0, batchStart = 0;
    for (size_t i = 0; i < particleCount; ++i)
    {
        // With one mesh the seeds are not read at all; with more, the choice has to be the one
        // DrawMeshParticles repeats when it writes.
        const ParticleMeshSize& mesh = meshes[meshCount == 1 ? 0 : SelectParticleMesh(randomSeeds[i], meshCount)];
        // The cut comes before the particle that would bring the batch to 32768 vertices. With
        // meshes of 1000 vertices, 32 particles make 32000; the next would make 33000, so the
        // batch ends at particle 32.
        if (vertices + mesh.vertexCount >= batchStart + ParticleMeshBatches::kMaxBatchVertices)
        {
            out.particleEnd[out.batchCount] = (uint32_t)i;
            out.vertexEnd[out.batchCount] = (uint32_t)vertices;
            out.indexEnd[out.batchCount] = (uint32_t)indices;
            batchStart = vertices;
            // The count is raised before the test, so after the eighth cut it equals the array
            // size and nothing more may be stored. Particle i and those after it belong to no
            // batch.
            if (++out.batchCount == ParticleMeshBatches::kMaxBatches)
            {
                out.dropped = true;
                return false;
            }
        }
        vertices += mesh.vertexCount;
        indices += mesh.indexCount;
    }
    // The open batch is closed even when it is empty: no particles give one batch whose ends are
    // 0. That is why a caller may read entry batchCount - 1 after either result.
    out.particleEnd[out.batchCount] = (uint32_t)particleCount;
    out.vertexEnd[out.batchCount] = (uint32_t)vertices;
    out.indexEnd[out.batchCount] = (uint32_t)indices;
    ++out.batchCount;
    return true;
}

bool PlanParticleMeshBatches(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                             int meshCount, ParticleMeshBatches& out)
{
    if (CutParticleMeshBatches(randomSeeds, particleCount, meshes, meshCount, out))
        return true;
    // The table is still filled up to the eighth batch here, so what fits can be drawn despite the
    // warning.
    WarningString(kMeshParticleTooManyVerticesWarning);
    return false;
}

ParticleMeshRoom CalculateParticleMeshRoom(const uint32_t* randomSeeds, size_t particleCount, const ParticleMeshSize* meshes,
                                           int meshCount)
{
    uint64_t vertices = 0, indices = 0;
    for (size_t i = 0; i < particleCount; ++i)
    {
        const ParticleMeshSize& mesh = meshes[meshCount == 1 ? 0 : SelectParticleMesh(randomSeeds[i], meshCount)];
        vertices += mesh.vertexCount;
        indices += mesh.indexCount;
    }
    // Eight batches of at most 32767 vertices each; the indices they can hold follow from the
    // mesh with the most indices per vertex.
    const uint64_t mostVertices = (uint64_t)ParticleMeshBatches::kMaxBatches * (ParticleMeshBatches::kMaxBatchVertices - 1);
    ParticleMeshRoom room;
    room.vertices = (uint32_t)std::min(vertices, mostVertices);
    uint64_t mostIndices = 0;
    // Index room when the vertex cap applies: a mesh of 4 vertices and 6 indices in 262136
    // vertices gives 6 * 262136 / 4 = 393204. Meshes without vertices are passed over, as they
    // would divide by zero.
    for (int m = 0; m < meshCount; ++m)
        if (meshes[m].vertexCount > 0)
            mostIndices = std::max(mostIndices, (uint64_t)meshes[m].indexCount * room.vertices / meshes[m].vertexCount);
    // The plain sum wins while it is smaller; the bound takes effect once the particles need more
    // than eight batches hold.
    room.indices = (uint32_t)std::min(indices, mostIndices);
    return room;
}

const char* const kInvalidNormalTangentMaskError = "Invalid normalTangentMask";

// Sets one bit per texture channel from bit 3 up, next to the fixed bits 0 and 2. For two channels
// (8 << 2) - 8 = 24; with normals the mask is 2 | 24 | 5 = 31.
int ParticleMeshChannelMask(int normalTangentMask, int texcoordCount)
{
    return normalTangentMask | ((8 << texcoordCount) - 8) | 5;
}

// Adds up the bytes TransformParticleMesh writes for a vertex; both must change together. With
// normals and two channels of two floats: 16 + 12 + 8 + 8 = 44.
uint32_t ParticleMeshVertexStride(const ParticleSystemTempMeshData& mesh)
{
    uint32_t stride = 12 + 4;
    if (mesh.normalTangentMask & (1 << kVertexChannelNormal))
        stride += 12;
    if (mesh.normalTangentMask & (1 << kVertexChannelTangent))
        stride += 16;
    for (int l = 0; l < mesh.texcoordCount; ++l)
        stride += 4u * mesh.layoutDimension[l];
    return stride;
}

// The pointer is cleared after the release, so a second call finds null and does not release the
// same reference twice.
void ReleaseParticleMeshData(ParticleSystemTempMeshData& mesh)
{
    for (ParticleMeshData& m : mesh.meshes)
    {
        if (m.sharedMesh != nullptr)
            m.sharedMesh->Release();
        m.sharedMesh = nullptr;
    }
}

namespace
{
// A float channel of a mesh, or nothing when the mesh lacks it (or stores it otherwise).
StrideIterator<float> FloatChannel(const VertexData& data, int channel)
{
    if (!data.HasChannel(channel) || data.GetChannel(channel).format != kChannelFormatFloat)
        return StrideIterator<float>();
    return data.MakeStrideIterator<float>(channel);
}

// Read access to one mesh's channels, set up once per draw. It takes no reference of its own: the
// shared mesh must outlive it.
struct MeshSource
{
    StrideIterator<float> position, normal, tangent, uv[4];
    StrideIterator<ColorRGBA32> color;
    uint8_t uvDimension[4] = {};
    uint32_t vertexCount = 0;

    // The shared mesh is dereferenced without a test, so the entry must hold one.
    explicit MeshSource(const ParticleMeshData& mesh)
    {
        const VertexData& data = mesh.sharedMesh->m_VertexData;
        vertexCount = data.GetVertexCount();
        position = FloatChannel(data, kVertexChannelPosition);
        normal = FloatChannel(data, kVertexChannelNormal);
        tangent = FloatChannel(data, kVertexChannelTangent);
        for (int l = 0; l < 4; ++l)
        {
            uv[l] = FloatChannel(data, kVertexChannelTexCoord0 + l);
            // Dimension 0 marks a channel that cannot be read; the writer then skips the copy and
            // puts out zeros.
            uvDimension[l] = uv[l].IsNull() ? 0 : mesh.uvDimension[l];
        }
        if (data.HasChannel(kVertexChannelColor) && data.GetChannel(kVertexChannelColor).format == kChannelFormatColor)
            color = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    }
};

// The output pointer is taken by reference and moved on, so successive calls pack the vertex
// without gaps.
inline void WriteFloats(uint8_t*& out, const float* v, int n)
{
    std::memcpy(out, v, sizeof(float) * (size_t)n);
    out += sizeof(float) * (size_t)n;
}

// Multiplies two colour bytes without a division. Adding 1 makes 255 neutral: 200 * 256 >> 8 =
// 200, while a vertex value of 0 gives 200 >> 8 = 0.
inline uint8_t Tint(uint8_t particle, uint8_t vertex)
{
    return (uint8_t)(((uint32_t)particle * ((uint32_t)vertex + 1)) >> 8);
}

struct SheetCell
{
    float u = 0.0f, v = 0.0f, blend = 0.0f;
};

// Writes one particle's copy of a mesh. The flags are template parameters, so the vertex loop
// holds no run-time choice of layout. Positions go through the scaled matrix, normals and tangents
// through the unscaled one.
template<bool hasNormals, bool hasTangents, bool usesSheet>
void TransformParticleMesh(const MeshSource& mesh, size_t particle, const ParticleSystemTempData& temp,
                           const ParticleSystemParticlesTempData& particleTemp, ColorRGBA32 color,
                           const ParticleSystemTempMeshData& layout, const Matrix4x4f& transform,
                           const Matrix4x4f& rotation, const Vector3f& pivot, uint8_t*& out)
{
    SheetCell cell;
    if (usesSheet)
    {
        // Finds the tile of a particle. With a sheet frame of 0.4, 16 frames and 4 by 4 tiles: f =
        // 6.4, frame 6, row 1, column 2, so u = 0.5, v = 1 - 0.25 - 0.25 = 0.5 and blend = 0.4.
        // Row 0 is the top of the texture.
        const float f = particleTemp.sheetFrame[particle] * temp.frameCount;
        const uint32_t frame = (uint32_t)f;
        const uint32_t row = frame / temp.tilesX;
        const uint32_t column = frame - row * temp.tilesX;
        cell.u = temp.invTilesX * (float)column;
        cell.v = 1.0f - temp.invTilesY - temp.invTilesY * (float)row;
        cell.blend = f - (float)frame;
    }
    for (uint32_t k = 0; k < mesh.vertexCount; ++k)
    {
        const float* p = &mesh.position[k];
        const Vector3f position = transform.MultiplyPoint3(Vector3f(p[0], p[1], p[2]) + pivot);
        WriteFloats(out, &position.x, 3);
        if (hasNormals)
        {
            // The layout is common to the meshes of a draw, so a mesh lacking normals still writes
            // 12 bytes of zeros to keep the stride.
            Vector3f normal = Vector3f::zero;
            if (!mesh.normal.IsNull())
            {
                const float* n = &mesh.normal[k];
                normal = rotation.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
            }
            WriteFloats(out, &normal.x, 3);
        }
        const ColorRGBA32 vertexColor = mesh.color.IsNull() ? ColorRGBA32(255, 255, 255, 255) : mesh.color[k];
        const ColorRGBA32 tinted(Tint(color.r, vertexColor.r), Tint(color.g, vertexColor.g), Tint(color.b, vertexColor.b),
                                 Tint(color.a, vertexColor.a));
        std::memcpy(out, &tinted, 4);
        out += 4;
        for (int l = 0; l < layout.texcoordCount; ++l)
        {
            float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const int dimension = mesh.uvDimension[l];
            if (dimension > 0)
                std::memcpy(values, &mesh.uv[l][k], sizeof(float) * (size_t)dimension);
            if (usesSheet)
            {
                values[0] = temp.invTilesX * values[0] + cell.u;
                values[1] = temp.invTilesY * values[1] + cell.v;
                // The blend towards the next frame goes out only when the mesh's own channel has a
                // third component.
                values[2] = dimension >= 3 ? cell.blend : 0.0f;
                values[3] = 0.0f;
            }
            // The output width comes from the layout, not from the mesh: a narrower source is
            // padded with zeros, a wider one is cut.
            WriteFloats(out, values, layout.layoutDimension[l]);
        }
        if (hasTangents)
        {
            float tangent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (!mesh.tangent.IsNull())
            {
                const float* t = &mesh.tangent[k];
                const Vector3f xyz = rotation.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                tangent[0] = xyz.x;
                tangent[1] = xyz.y;
                tangent[2] = xyz.z;
                // The fourth component is a sign, not a direction, so it is copied unrotated.
                tangent[3] = t[3];
            }
            WriteFloats(out, tangent, 4);
        }
    }
}

typedef void (*MeshWriter)(const MeshSource&, size_t, const ParticleSystemTempData&, const ParticleSystemParticlesTempData&,
                           ColorRGBA32, const ParticleSystemTempMeshData&, const Matrix4x4f&, const Matrix4x4f&,
                           const Vector3f&, uint8_t*&);

// Tangents without normals have no writer; the null result makes DrawMeshParticles report the mask
// and draw nothing.
MeshWriter ChooseWriter(int normalTangentMask, bool usesSheet)
{
    switch (normalTangentMask)
    {
    case kParticleMeshNormalsAndTangents:
        return usesSheet ? &TransformParticleMesh<true, true, true> : &TransformParticleMesh<true, true, false>;
    case kParticleMeshNormals:
        return usesSheet ? &TransformParticleMesh<true, false, true> : &TransformParticleMesh<true, false, false>;
    case 0:
        return usesSheet ? &TransformParticleMesh<false, false, true> : &TransformParticleMesh<false, false, false>;
    default:
        return nullptr;
    }
}

Quaternionf ParticleRotation(const ParticleSystemParticles& particles, size_t i)
{
    if (particles.uses3DRotation)
        return EulerToQuaternion(Vector3f(particles.rotationX[i], particles.rotationY[i], particles.rotation[i]),
                                 math::kRotationOrderZXY);
    // The fallback axis is +y, used when the particle has no axis stored or one too short to
    // normalise.
    Vector3f axis(0, 1, 0);
    if (particles.usesAxisOfRotation && i < particles.axisOfRotation.size())
    {
        const Vector3f a = particles.axisOfRotation[i];
        const float length = Magnitude(a);
        if (length > 1e-5f)
            axis = a / length;
    }
    // Axis and angle to quaternion: the sine and cosine take half the angle, in radians, and the
    // axis must have length 1 for the result to be a pure rotation.
    const float half = 0.5f * particles.rotation[i];
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}
}

ParticleMeshBatches DrawMeshParticles(const ParticleSystemTempData& temp, const ParticleSystemTempMeshData& mesh,
                                      const ParticleSystemRendererData& data, const ParticleSystemParticles& particles,
                                      const ParticleSystemParticlesTempData& particleTemp, uint8_t* vertices,
                                      size_t vertexRoom, uint16_t* indices, size_t indexRoom)
{
    ParticleMeshBatches batches;
    if (mesh.meshCount == 0 || vertices == nullptr || indices == nullptr)
        return batches;
    const MeshWriter writer = ChooseWriter(mesh.normalTangentMask, temp.usesSheet != 0);
    if (writer == nullptr)
    {
        ErrorString(kInvalidNormalTangentMaskError);
        return batches;
    }
    // Unused slots repeat mesh 0, so that all four sources can be built without touching an entry
    // that holds no mesh.
    MeshSource sources[4] = {MeshSource(mesh.meshes[0]), MeshSource(mesh.meshes[mesh.meshCount > 1 ? 1 : 0]),
                             MeshSource(mesh.meshes[mesh.meshCount > 2 ? 2 : 0]),
                             MeshSource(mesh.meshes[mesh.meshCount > 3 ? 3 : 0])};
    ParticleMeshSize sizes[4];
    for (int m = 0; m < 4; ++m)
        sizes[m] = {sources[m].vertexCount, (uint32_t)mesh.meshes[m < mesh.meshCount ? m : 0].indexCount};
    // The batches follow the order the sort left: one cut rule for the table and the writing.
    CutParticleMeshBatches(particles.randomSeed.data(), particles.array_size(), sizes, mesh.meshCount, batches);
    uint8_t* out = vertices;
    uint16_t* outIndices = indices;
    size_t verticesWritten = 0, indicesWritten = 0, batchStart = 0;
    int b = 0;
    const size_t count = batches.particleEnd[batches.batchCount - 1];
    for (size_t i = 0; i < count; ++i)
    {
        // Moves on to the batch holding particle i and remembers the vertex count where it starts.
        // This is a loop because neighbouring batches may end at the same particle.
        while (b + 1 < batches.batchCount && i == batches.particleEnd[b])
            batchStart = batches.vertexEnd[b++];
        const int m = mesh.meshCount == 1 ? 0 : SelectParticleMesh(particles.randomSeed[i], mesh.meshCount);
        const MeshSource& source = sources[m];
        const ParticleMeshData& entry = mesh.meshes[m];
        // Tested before writing, so a particle is written whole or not at all.
        if (verticesWritten + source.vertexCount > vertexRoom || indicesWritten + (size_t)entry.indexCount > indexRoom)
        {
            // The table ends where the writing did.
            batches.particleEnd[b] = (uint32_t)i;
            batches.vertexEnd[b] = (uint32_t)verticesWritten;
            batches.indexEnd[b] = (uint32_t)indicesWritten;
            batches.batchCount = b + 1;
            batches.dropped = true;
            break;
        }
        // Indices count from the start of the batch: with 33000 vertices written and a batch
        // starting at 32000, the base is 1000.
        const uint32_t vertexBase = (uint32_t)(verticesWritten - batchStart);
        const float size = particleTemp.size[i];
        Matrix4x4f rotation;
        rotation.SetTR(particles.position[i], ParticleRotation(particles, i));
        Matrix4x4f transform = rotation;
        // Scaling the axes leaves the position alone, and the unscaled copy stays available for
        // the normals.
        transform.SetAxisX(rotation.GetAxisX() * (size * temp.particleScale.x));
        transform.SetAxisY(rotation.GetAxisY() * (size * temp.particleScale.y));
        transform.SetAxisZ(rotation.GetAxisZ() * (size * temp.particleScale.z));
        // The pivot's axes are remapped for meshes: at size 1, (1, 2, 3) becomes (1, -3, 2).
        const Vector3f pivot(data.pivot.x * size, -data.pivot.z * size, data.pivot.y * size);
        writer(source, i, temp, particleTemp, particleTemp.color[i], mesh, transform, rotation, pivot, out);
        // Only whole triangles are re-based: of 8 indices, 6. The output still advances by the
        // full count, so that it stays in step with indexEnd.
        const int whole = entry.indexCount - entry.indexCount % 3;
        for (int k = 0; k < whole; ++k)
            outIndices[k] = (uint16_t)(entry.indices[k] + vertexBase);
        outIndices += entry.indexCount;
        verticesWritten += source.vertexCount;
        indicesWritten += (size_t)entry.indexCount;
    }
    return batches;
}
