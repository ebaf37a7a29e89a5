// Mesh particles past the batch plan: the renderer's mesh cache and its delete notices, the
// output layout, and the vertex writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace
{
// Fixture for renderers in mesh mode. A test makes the renderer, then the meshes, and Prepare puts
// the meshes into slots and gathers the frame's data. Data that holds meshes goes to
// ReleaseParticleMeshData before it is filled again or dropped.
class ParticleMeshRenderingTest : public camera_test::NullDeviceCameraTest
{
protected:

    ParticleSystemRenderer& MakeRenderer()
    {
        // No renderer is named in the list, yet it is queried and dereferenced right after, so
        // adding the ParticleSystem has to bring one along.
        Derud::GameObject& go = CreateGameObject("Particles", "Transform", "ParticleSystem", nullptr);
        ParticleSystemRenderer& renderer = *go.QueryComponent<ParticleSystemRenderer>();
        renderer.SetRenderMode(kParticleRenderModeMesh);
        return renderer;
    }

    // One triangle (or a strip of two) at x = 0..1, with the given texture dimension, colour
    // and optional normals.
    Mesh& MakeMesh(int uvDimension, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), bool normals = false,
                   int subMeshes = 1, bool strip = false)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        // Every mesh has four vertices, though the triangle list uses only the first three. The
        // fourth still counts when a particle's vertices are written, so one particle needs room
        // for four.
        const std::vector<Vector3f> v = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 0)};
        mesh->SetVertices(v.data(), v.size());
        std::vector<float> uv;
        // Each vertex and component gets its own value, so a mix-up shows: vertex 0 has 0 and
        // 0.01, vertex 2 has 0.5 and 0.51.
        for (int k = 0; k < 4; ++k)
            for (int d = 0; d < uvDimension; ++d)
                uv.push_back(0.25f * (float)k + 0.01f * (float)d);
        if (uvDimension > 0)
            mesh->SetUv(0, uv.data(), uvDimension, 4);
        const std::vector<ColorRGBA32> c(4, color);
        mesh->SetColors(c.data(), c.size());
        if (normals)
        {
            const std::vector<Vector3f> n(4, Vector3f(1, 0, 0));
            mesh->SetNormals(n.data(), n.size());
        }
        // The count comes first because the loop below sets indices by sub-mesh number. All
        // sub-meshes share the same indices.
        mesh->SetSubMeshCount((uint32_t)subMeshes);
        const uint32_t list[3] = {0, 1, 2}, stripIndices[4] = {0, 1, 2, 3};
        for (int s = 0; s < subMeshes; ++s)
        {
            if (strip)
                mesh->SetIndices(stripIndices, 4, (uint32_t)s, kPrimitiveTriangleStrip);
            else
                mesh->SetIndices(list, 3, (uint32_t)s, kPrimitiveTriangles);
        }
        return *mesh;
    }

    // The meshes into the renderer's first slots, then the frame's preparation over a few
    // emitted particles.
    ParticleSystemTempMeshData Prepare(ParticleSystemRenderer& renderer, std::initializer_list<Mesh*> meshes)
    {
        ParticleSystem& system = *renderer.QueryComponent<ParticleSystem>();
        // Emits only into an empty system, so preparing the same renderer twice does not add
        // particles.
        if (system.GetParticleCount() == 0)
            system.Emit(5);
        int slot = 0;
        // Fills slots from 0 upwards; slots beyond the list keep what they held.
        for (Mesh* mesh : meshes)
            renderer.SetMesh(slot++, mesh);
        ParticleSystemTempMeshData data;
        renderer.PrepareForMeshRender(data, system);
        return data;
    }
};

TEST_F(ParticleMeshRenderingTest, TheCacheHoldsUsableMeshesPackedToTheFrontWithTriangleLists)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    Mesh& two = MakeMesh(2, ColorRGBA32(255, 255, 255, 255), false, 2);
    Mesh& strip = MakeMesh(2, ColorRGBA32(255, 255, 255, 255), false, 1, true);
    // Slot 0 is skipped on purpose: the cache has its own numbering, so the strip in slot 2 ends
    // up at cache index 0.
    renderer.SetMesh(1, &two);
    renderer.SetMesh(2, &strip);
    // The mesh of two sub-meshes is left out; the strip comes first, as a list.
    EXPECT_EQ(&strip, renderer.GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(1));
    const uint16_t stripIndices[4] = {0, 1, 2, 3};
    dynamic_array<uint16_t> expected;
    Destripify(stripIndices, 4, expected);
    // A strip of four distinct indices has two triangles, so the cached list holds six indices.
    // The size is asserted first because the byte compare below reads the cached array, at two
    // bytes an index.
    ASSERT_EQ((size_t)3 * CountTrianglesInStrip(stripIndices, 4), renderer.GetCachedMeshIndices(0).size());
    EXPECT_EQ(0, std::memcmp(expected.data(), renderer.GetCachedMeshIndices(0).data(), expected.size() * 2));
    EXPECT_GT(renderer.GetCachedMeshMaxExtent(), 0.0f);
}

TEST_F(ParticleMeshRenderingTest, ADeletedMeshLeavesTheCacheAndOnlyLeadingMeshesCount)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    ParticleSystem& system = *renderer.QueryComponent<ParticleSystem>();
    Mesh& first = MakeMesh(2);
    Mesh& second = MakeMesh(2);
    ParticleSystemTempMeshData data = Prepare(renderer, {&first, &second});
    EXPECT_EQ(2, data.meshCount);
    ReleaseParticleMeshData(data);

    // Nothing calls SetMesh between here and the checks: the deletion itself has to take the mesh
    // out of the cache, or the renderer would keep a pointer to a destroyed object.
    DestroyObjectHighLevel(&second);
    EXPECT_EQ(&first, renderer.GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(1));
    renderer.PrepareForMeshRender(data, system);
    EXPECT_EQ(1, data.meshCount);
    ReleaseParticleMeshData(data);

    // The first mesh goes last, which leaves the cache empty; the preparation must then report
    // zero meshes instead of failing.
    DestroyObjectHighLevel(&first);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
    renderer.PrepareForMeshRender(data, system);
    EXPECT_EQ(0, data.meshCount);
}

// One particle drawn with mesh `m` of what the renderer caches: its seed is chosen so the
// selection picks that mesh.
struct OneParticle
{
    ParticleSystemParticles store;
    ParticleSystemParticlesTempData temp{1, false};

    OneParticle(int meshCount, int m, ColorRGBA32 color, float rotation, Vector3f axis)
    {
        // The axis is an optional channel, so it has to be in use before axisOfRotation[0] is
        // written.
        store.SetUsesAxisOfRotation();
        store.array_resize(1);
        uint32_t seed = 0;
        // Tries seeds upwards from 0, so m must be within 0 to meshCount - 1; otherwise no seed
        // matches and the loop never ends. With one mesh, seed 0 is taken at once.
        while (SelectParticleMesh(seed, meshCount) != m)
            ++seed;
        store.randomSeed[0] = seed;
        store.position[0] = Vector3f(10, 0, 0);
        store.rotation[0] = rotation;
        store.axisOfRotation[0] = axis;
        // Colour and size are set in the temporary data and not in the store, because the writer
        // draws with these values.
        temp.color[0] = color;
        temp.size[0] = 2.0f;
    }
};

TEST_F(ParticleMeshRenderingTest, TheLayoutWidensTextureChannelsAndTheWriterTintsAndPads)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    ParticleSystemTempMeshData mesh =
        Prepare(renderer, {&MakeMesh(2, ColorRGBA32(255, 255, 255, 128)), &MakeMesh(4)});
    ASSERT_EQ(2, mesh.meshCount);
    EXPECT_EQ(1, mesh.texcoordCount);
    // One layout serves both meshes, so the channel takes the wider of 2 and 4 components.
    EXPECT_EQ(4, mesh.layoutDimension[0]);
    EXPECT_EQ(0, mesh.normalTangentMask);
    EXPECT_EQ(0x0D, mesh.channelMask);
    // Position 12 bytes, colour 4 and four texture floats 16 make 32.
    EXPECT_EQ(32, mesh.vertexStride);
    EXPECT_EQ(mesh.vertexStride, ParticleMeshVertexStride(mesh));

    OneParticle p(2, 0, ColorRGBA32(255, 128, 0, 255), 0.0f, Vector3f(0, 1, 0));
    // The fill bytes differ from every value expected below, so output that was never written
    // cannot pass for a result.
    std::vector<uint8_t> vertices(4u * mesh.vertexStride, 0xCD);
    std::vector<uint16_t> indices(3, 0xFFFF);
    ParticleSystemTempData temp;
    ParticleSystemRendererData data;
    DrawMeshParticles(temp, mesh, data, p.store, p.temp, vertices.data(), 4, indices.data(), 3);
    struct Out
    {
        float position[3];
        ColorRGBA32 color;
        float uv[4];
    };
    static_assert(sizeof(Out) == 32, "the layout without normals");
    Out first;
    // Copied out because a byte buffer may not be read through a struct pointer.
    std::memcpy(&first, vertices.data(), sizeof(Out));
    EXPECT_FLOAT_EQ(12.0f, first.position[0]);     // (1, 0, 0) × size 2 + (10, 0, 0)
    EXPECT_FLOAT_EQ(0.0f, first.position[1]);
    // The tint is the product of mesh and particle colour, per channel over 255: green is 255 ×
    // 128 / 255 = 128, and alpha 128 comes from the mesh.
    EXPECT_EQ(255, first.color.r);
    EXPECT_EQ(128, first.color.g);
    EXPECT_EQ(0, first.color.b);
    EXPECT_EQ(128, first.color.a);
    EXPECT_FLOAT_EQ(0.0f, first.uv[0]);
    EXPECT_FLOAT_EQ(0.01f, first.uv[1]);
    EXPECT_EQ(0.0f, first.uv[2]);                   // padded: the narrow mesh has two components
    EXPECT_EQ(0.0f, first.uv[3]);
    // The particle's vertices start at 0, so the mesh's indices come out unshifted.
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(1, indices[1]);
    EXPECT_EQ(2, indices[2]);
    ReleaseParticleMeshData(mesh);
}

TEST_F(ParticleMeshRenderingTest, AZeroRotationAxisTurnsAboutYAndRoomIsNeverPassed)
{
    ParticleSystemRenderer& renderer = MakeRenderer();
    ParticleSystemTempMeshData mesh = Prepare(renderer, {&MakeMesh(2, ColorRGBA32(255, 255, 255, 255), true)});
    ASSERT_EQ(kParticleMeshNormals, mesh.normalTangentMask);
    OneParticle p(1, 0, ColorRGBA32(255, 255, 255, 255), 1.5707964f, Vector3f(0, 0, 0));
    // The one byte beyond four vertices is a guard, checked after the second draw.
    std::vector<uint8_t> vertices(4u * mesh.vertexStride + 1, 0xCD);
    std::vector<uint16_t> indices(3, 0xFFFF);
    ParticleSystemTempData temp;
    ParticleSystemRendererData data;
    // Room for three vertices only: the particle's four are not written at all, and the batch
    // table ends before it.
    const ParticleMeshBatches none = DrawMeshParticles(temp, mesh, data, p.store, p.temp, vertices.data(), 3, indices.data(), 3);
    // The untouched first vertex and index show that a particle without full room is skipped
    // whole, not cut off after three vertices.
    EXPECT_EQ(0xCD, vertices[0]);
    EXPECT_EQ(0xFFFF, indices[0]);
    ASSERT_EQ(1, none.batchCount);
    EXPECT_TRUE(none.dropped);
    EXPECT_EQ(0u, none.particleEnd[0]);
    EXPECT_EQ(0u, none.vertexEnd[0]);
    EXPECT_EQ(0u, none.indexEnd[0]);

    // The same buffers with exactly enough room: four vertices and three indices must be accepted,
    // so the limit itself is included.
    const ParticleMeshBatches one = DrawMeshParticles(temp, mesh, data, p.store, p.temp, vertices.data(), 4, indices.data(), 3);
    ASSERT_EQ(1, one.batchCount);
    EXPECT_FALSE(one.dropped);
    EXPECT_EQ(4u, one.vertexEnd[0]);
    EXPECT_EQ(3u, one.indexEnd[0]);
    EXPECT_EQ(0xCD, vertices.back());
    // The normal directly follows the position here, so out[0] to out[2] are the position and
    // out[3] to out[5] the normal.
    float out[6];
    std::memcpy(out, vertices.data(), sizeof(out));
    // (1, 0, 0) a quarter turn about y is (0, 0, -1); the normal turns with it.
    EXPECT_NEAR(10.0f, out[0], 1e-5f);
    // The size scales the position, 2 × -1 = -2, but not the normal, which keeps length 1.
    EXPECT_NEAR(-2.0f, out[2], 1e-5f);
    EXPECT_NEAR(0.0f, out[3], 1e-6f);
    EXPECT_NEAR(-1.0f, out[5], 1e-6f);
    ReleaseParticleMeshData(mesh);
}
} // namespace
