/*
 * Checks how mesh data turns into device buffers, using a test device that records calls and keeps
 * buffer contents readable. Most tests take the fixture's two-submesh mesh, change it, trigger an
 * upload through CreateMesh, UploadMeshData or GetMeshBuffers, then compare buffers, draw ranges
 * or CPU-side vertices. Two call the submesh conversion and draw-range functions directly, without
 * a mesh. Tests that depend on device abilities change the shared GraphicsCaps before building
 * their mesh and write the saved value back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"

namespace
{
class MeshGPUTest : public ::testing::Test
{
protected:
    // The device outlives the objects: meshes give their buffers back to it when destroyed.
    MeshTestDevice scope;
    // Members are destroyed in reverse order of declaration, so this must stay below the device.
    ScopedObjectModel objects;

    // Builds 8 position-only vertices and 14 stored 16-bit indices: 6 for two triangles in submesh
    // 0, then 8 for two quads in submesh 1. Expected sizes and offsets in the tests rest on these
    // counts. It asks for no upload; the caller chooses when.
    Mesh& QuadsAfterTriangles()
    {
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> v(8, Vector3f::zero);
        for (int i = 0; i < 8; ++i)
            v[i] = Vector3f(float(i), float(i % 2), 0);
        mesh.SetVertices(v.data(), v.size());
        mesh.SetSubMeshCount(2);
        const uint16_t tri[6] = {0, 1, 2, 2, 1, 3}, quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        mesh.SetIndices(tri, 6, 0, kPrimitiveTriangles);
        mesh.SetIndices(quads, 8, 1, kPrimitiveQuads);
        return mesh;
    }
};
}  // namespace

TEST_F(MeshGPUTest, QuadSubmeshGetsATriangleCopyAfterTheStoredIndices)
{
    Mesh& mesh = QuadsAfterTriangles();
    mesh.CreateMesh();
    const GfxBuffer* ib = mesh.GetRenderingData()->GetIndexBuffer();
    ASSERT_NE(nullptr, ib);
    // Two bytes for each of the 14 stored indices and 12 generated ones (2 quads, 4 triangles), so
    // 52. The generated part starts at 14 * 2 = 28.
    EXPECT_EQ(2u * (14 + 12), ib->GetBufferSize());
    const SubMesh& quads = mesh.GetSubMesh(1);
    EXPECT_EQ(28u, quads.triangleFirstByte);
    EXPECT_EQ(12u, quads.triangleIndexCount);
    const uint16_t* uploaded = reinterpret_cast<const uint16_t*>(NullGfxDevice::GetBufferContents(ib));
    // A quad a, b, c, d splits into a, b, c and a, c, d, so 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6,
    // 7.
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, uploaded + 14, sizeof(expected)));
    // The flag picks the copy to draw: false gives the generated triangles, true keeps the quad
    // topology.
    const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(1, false);
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    EXPECT_EQ(28u, range.firstIndexByte);
    EXPECT_EQ(12u, range.indexCount);
    EXPECT_EQ(kPrimitiveQuads, mesh.GetSubMeshDrawBuffersRange(1, true).topology);
}

// Five strip indices give three candidate triangles: 0 1 2, 1 2 2 and 2 2 3. The last two repeat
// an index and cover no area, so 3 indices come out instead of 9.
TEST_F(MeshGPUTest, StripCopyDropsDegenerateTriangles)
{
    std::vector<SubMesh> submeshes(1);
    submeshes[0].topology = kPrimitiveTriangleStrip;
    submeshes[0].indexCount = 5;
    const uint16_t strip[5] = {0, 1, 2, 2, 3};
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(strip), reinterpret_cast<const uint8_t*>(strip + 5));
    dynamic_array<uint16_t> out(kMemTempAlloc);
    ConvertSubMeshesToTriangles(submeshes, out, bytes);
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(1, out[1]);
    EXPECT_EQ(2, out[2]);
}

TEST_F(MeshGPUTest, OneStreamMeshGetsOneVertexBufferAndBuffersForADraw)
{
    Mesh& mesh = QuadsAfterTriangles();
    MeshBuffers buffers;
    // CreateMesh is not needed first: GetMeshBuffers uploads pending data itself, which is why the
    // vertices are no longer dirty below. The second argument is a mask with one bit per channel;
    // 1 asks for position alone.
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 1));
    EXPECT_EQ(1, buffers.vertexStreamCount);
    EXPECT_NE(nullptr, buffers.indexBuffer);
    EXPECT_NE(nullptr, buffers.vertexDecl);
    EXPECT_EQ(nullptr, mesh.GetRenderingData()->GetStreamBuffer(1));
    EXPECT_FALSE(mesh.GetVerticesDirty());
    // Wanting colour adds the white constant stream.
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 5));
    // 5 sets bits 0 and 2, position and colour. The mesh has no colours of its own, so the count
    // rises from 1 to 2.
    EXPECT_EQ(2, buffers.vertexStreamCount);
}

TEST_F(MeshGPUTest, EmptyIndexBufferUnloadsTheDeviceIndexBuffer)
{
    Mesh& mesh = QuadsAfterTriangles();
    mesh.CreateMesh();
    mesh.SetSubMeshCount(1);
    // The quads went with the second submesh, so emptying submesh 0 leaves no index at all.
    // GetMeshBuffers still succeeds then, and its caller has to look at indexBuffer itself.
    mesh.SetIndices(static_cast<const uint16_t*>(nullptr), 0, 0, kPrimitiveTriangles);
    MeshBuffers buffers;
    EXPECT_TRUE(mesh.GetMeshBuffers(buffers, 1));
    EXPECT_EQ(nullptr, buffers.indexBuffer);
}

TEST_F(MeshGPUTest, UploadMarkingUnreadableFreesTheCpuCopyButKeepsDeviceBuffers)
{
    Mesh& mesh = QuadsAfterTriangles();
    mesh.UploadMeshData(true);
    EXPECT_FALSE(mesh.CanAccessFromScript());
    EXPECT_EQ(nullptr, mesh.GetVertexData().GetDataPtr());
    // The count outlives the freed block, so a null data pointer does not mean a mesh without
    // vertices.
    EXPECT_EQ(8u, mesh.GetVertexCount());
    EXPECT_TRUE(mesh.GetSharedData().m_IndexBuffer.empty());
    MeshBuffers buffers;
    EXPECT_TRUE(mesh.GetMeshBuffers(buffers, 1));
    EXPECT_NE(nullptr, buffers.indexBuffer);
}

TEST_F(MeshGPUTest, HalfFloatChannelsBecomeFloatWhenTheDeviceCannotReadThem)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasVertexHalfFloat;
    caps.hasVertexHalfFloat = false;
    Mesh& mesh = QuadsAfterTriangles();
    mesh.CreateCustomFormatChannel(kVertexChannelTexCoord0, kChannelFormatFloat16, 2);
    // Channel 3 is the first texture coordinate. The iterator steps from vertex to vertex, so
    // uv[2] is the first component of the third vertex.
    StrideIterator<uint16_t> uv = const_cast<VertexData&>(mesh.GetVertexData()).MakeStrideIterator<uint16_t>(3);
    uv[2] = 0x3C00;  // 1.0
    mesh.UploadMeshData(false);
    EXPECT_EQ(kChannelFormatFloat, mesh.GetVertexData().GetChannel(3).format);
    // Two halves take 4 bytes and two floats take 8, so the conversion changes the layout and the
    // value needs an iterator made after the upload.
    EXPECT_EQ(1.0f, mesh.GetVertexData().MakeStrideIterator<float>(3)[2]);
    caps.hasVertexHalfFloat = saved;
}

TEST_F(MeshGPUTest, ByteChannelsBecomeFloatOnlyWhenTheDeviceCannotReadThem)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasVertexByte;
    for (bool readsBytes : {true, false})
    {
        caps.hasVertexByte = readsBytes;
        Mesh& mesh = QuadsAfterTriangles();
        mesh.CreateCustomFormatChannel(kVertexChannelTexCoord0 + 1, kChannelFormatByte, 4);
        StrideIterator<uint8_t> uv = const_cast<VertexData&>(mesh.GetVertexData()).MakeStrideIterator<uint8_t>(4);
        uv[2] = 127;  // signed normalised: 1.0
        mesh.UploadMeshData(false);
        const ChannelInfo& channel = mesh.GetVertexData().GetChannel(4);
        EXPECT_EQ(readsBytes ? kChannelFormatByte : kChannelFormatFloat, channel.format) << readsBytes;
        EXPECT_EQ(4, channel.dimension) << readsBytes;
        // The type read must match the channel's format: a kept channel still holds the raw 127, a
        // converted one holds 127 / 127 = 1.0.
        if (readsBytes)
            EXPECT_EQ(127, mesh.GetVertexData().MakeStrideIterator<uint8_t>(4)[2]);
        else
            EXPECT_NEAR(1.0f, mesh.GetVertexData().MakeStrideIterator<float>(4)[2], 1e-6f);
    }
    caps.hasVertexByte = saved;
}

// Another holder of the data (a device that has still to run an upload of it) keeps the block it
// references: the conversion goes to a copy.
TEST_F(MeshGPUTest, HalfFloatConversionLeavesTheDataOtherHoldersReference)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasVertexHalfFloat;
    caps.hasVertexHalfFloat = false;
    Mesh& mesh = QuadsAfterTriangles();
    mesh.CreateCustomFormatChannel(kVertexChannelTexCoord0, kChannelFormatFloat16, 2);
    const_cast<VertexData&>(mesh.GetVertexData()).MakeStrideIterator<uint16_t>(3)[2] = 0x3C00;
    // This second reference is what makes the data shared during the upload; Release below gives
    // it back.
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    const uint8_t* heldBlock = held->m_VertexData.GetDataPtr();
    const std::vector<uint8_t> before(heldBlock, heldBlock + held->m_VertexData.GetDataSize());
    mesh.UploadMeshData(false);
    EXPECT_EQ(kChannelFormatFloat16, held->m_VertexData.GetChannel(3).format);
    // Asserted before the contents are compared, since heldBlock may be read only while it is
    // still the held data's block.
    ASSERT_EQ(heldBlock, held->m_VertexData.GetDataPtr());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), heldBlock));
    EXPECT_EQ(kChannelFormatFloat, mesh.GetVertexData().GetChannel(3).format);
    EXPECT_EQ(1.0f, mesh.GetVertexData().MakeStrideIterator<float>(3)[2]);
    held->Release();
    caps.hasVertexHalfFloat = saved;
}

TEST_F(MeshGPUTest, DynamicMeshUploadsInDynamicMode)
{
    Mesh& mesh = QuadsAfterTriangles();
    mesh.MarkDynamic();
    scope.device.ClearCalls();
    mesh.CreateMesh();
    const std::vector<std::string> updates = scope.CallArgs("UpdateBuffer");
    ASSERT_EQ(2u, updates.size());
    // The second number is the size in bytes: 8 positions of 12 bytes make 96, then 2 * (14 + 12)
    // = 52 for the indices, generated triangles included.
    EXPECT_EQ("1 96", updates[0]);
    EXPECT_EQ("1 52", updates[1]);
}

// The batcher reads a mesh's vertices through this layout: every vertex's position and texture
// coordinate are where it says, for one stream and for the skinned mesh's two.
TEST_F(MeshGPUTest, TheVertexBufferDataLocatesEveryVertexsChannels)
{
    for (const bool skinned : {false, true})
    {
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> positions;
        std::vector<Vector2f> uvs;
        for (int i = 0; i < 4; ++i)
        {
            // Each vertex gets its own values, so a wrong stride or offset shows up, and they are
            // exact in binary, so equality can be tested without a tolerance.
            positions.push_back(Vector3f(float(i), float(i * 2), 0.5f));
            uvs.push_back(Vector2f(0.25f * float(i), 1.0f - 0.25f * float(i)));
        }
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetUv(0, uvs.data(), uvs.size());
        if (skinned)
        {
            std::vector<BoneInfluence> skin(4, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
            const Matrix4x4f pose = Matrix4x4f::identity;
            mesh.SetBindposes(&pose, 1);
            mesh.SetBoneWeights(skin.data(), skin.size());
        }
        VertexBufferData data;
        mesh.GetVertexBufferData(data);
        const VertexData& vd = mesh.GetVertexData();
        EXPECT_EQ(4u, data.vertexCount);
        EXPECT_EQ(vd.GetDataSize(), data.bufferSize);
        // The buffer is the mesh's own block, not a copy, so it can be read only as long as the
        // mesh keeps that block.
        ASSERT_EQ(vd.GetDataPtr(), data.buffer);
        const ChannelInfo& p = data.channels[kVertexChannelPosition];
        const ChannelInfo& t = data.channels[kVertexChannelTexCoord0];
        EXPECT_EQ(skinned ? 1 : 0, int(t.stream)) << "the skinned mesh keeps its texture coordinates apart";
        EXPECT_FALSE(data.channels[kVertexChannelColor].IsValid());
        for (int i = 0; i < 4; ++i)
        {
            Vector3f position;
            Vector2f uv;
            // An address is the stream's offset, plus vertex times stride, plus the channel's
            // offset within the vertex. With a stride of 20 and a channel offset of 12, vertex 2
            // lies 2 * 20 + 12 = 52 bytes into its stream.
            std::memcpy(&position, data.buffer + data.streams[p.stream].offset + i * data.streams[p.stream].stride + p.offset,
                        sizeof(position));
            std::memcpy(&uv, data.buffer + data.streams[t.stream].offset + i * data.streams[t.stream].stride + t.offset, sizeof(uv));
            EXPECT_EQ(positions[size_t(i)], position) << (skinned ? "skinned " : "") << i;
            EXPECT_EQ(uvs[size_t(i)], uv) << (skinned ? "skinned " : "") << i;
        }
    }
}

// On a device that wants its vertex colours in another order the mesh keeps track of the order
// its colour bytes are in: byte colours set or brought to the device's format are in the device's
// order, float colours never are; the colours read back are what was set (the two orders hold the
// same bytes here).
TEST_F(MeshGPUTest, ColourBytesFollowTheOrderTheDeviceWants)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.needsToSwizzleVertexColors;
    for (const bool wanted : {true, false})
    {
        caps.needsToSwizzleVertexColors = wanted;
        Mesh& mesh = QuadsAfterTriangles();
        std::vector<ColorRGBA32> colors(8);
        for (int i = 0; i < 8; ++i)
            colors[i] = ColorRGBA32(uint8_t(i * 10), 20, 30, 255);
        mesh.SetColors(colors.data(), colors.size());
        EXPECT_EQ(wanted, mesh.GetVertexColorsSwizzled()) << wanted;
        std::vector<ColorRGBA32> back(8);
        mesh.ExtractColorArray(back.data());
        EXPECT_EQ(0, std::memcmp(colors.data(), back.data(), sizeof(ColorRGBA32) * 8)) << wanted;

        // Clears the swizzled state whatever the device wants, so UpdateVertexFormat has to set it
        // again when wanted is true and leave it alone otherwise.
        mesh.UnswizzleVertexColors(true);
        EXPECT_FALSE(mesh.GetVertexColorsSwizzled());
        mesh.UpdateVertexFormat();
        EXPECT_EQ(wanted, mesh.GetVertexColorsSwizzled()) << "brought to the device's order as the format is";
        mesh.ExtractColorArray(back.data());
        EXPECT_EQ(0, std::memcmp(colors.data(), back.data(), sizeof(ColorRGBA32) * 8)) << wanted;

        // These replace the byte colours, so the swizzled state left by the steps above must not
        // carry over to them.
        std::vector<ColorRGBAf> floats(8, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        mesh.SetColors(floats.data(), floats.size());
        mesh.UpdateVertexFormat();
        EXPECT_FALSE(mesh.GetVertexColorsSwizzled()) << "float colours have no byte order";
    }
    caps.needsToSwizzleVertexColors = saved;
}

// A skin source copies the vertices at the time it is asked for; an upload, even of indices only,
// lets it go so the next skinning pass takes one made after it.
TEST_F(MeshGPUTest, AnUploadLetsGoOfTheSkinSourcesMadeBeforeIt)
{
    Mesh& mesh = QuadsAfterTriangles();
    std::vector<BoneInfluence> skin(8);
    for (BoneInfluence& b : skin)
        b.weight[0] = 1;
    ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), skin.size()));
    mesh.CreateMesh();
    ASSERT_NE(nullptr, mesh.QueryGpuSkinSourceBuffer(4));
    const size_t deletedBefore = scope.device.CountCalls("DeleteBuffer");
    // The same triangles with reversed winding: 0 1 2 becomes 0 2 1. The index count is unchanged,
    // so the index buffer keeps its size and the single extra deletion is the skin source's.
    const uint16_t tri[6] = {0, 2, 1, 2, 3, 1};
    mesh.SetIndices(tri, 6, 0, kPrimitiveTriangles);
    mesh.CreateMesh();
    EXPECT_EQ(deletedBefore + 1, scope.device.CountCalls("DeleteBuffer"));
    EXPECT_NE(nullptr, mesh.QueryGpuSkinSourceBuffer(4)) << "made again when asked for";
}

TEST_F(MeshGPUTest, ASubmeshsTrailingWordIsTheDrawsInstanceCount)
{
    SubMesh sm;
    sm.indexCount = 6;
    // Deliberately different from the index count, so the 3 below can only come from this field.
    sm.drawRange = 3;
    EXPECT_EQ(3u, SubMeshDrawBuffersRange(sm, false).instanceCount);
}
