// Mesh renderers drawn as runs on the recording device: what batches dynamically, where runs are
// cut, how strips and quads are joined, and static batches in one draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/BaseRenderer/RenderNodeQueue.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshBatching.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Three channels, packed as 12 + 12 + 8 = 32 bytes per vertex in a batch.
constexpr uint32_t kPositionNormalUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);

// Binds each channel in the mask to the vertex attribute of the same number, as a shader reading
// exactly these channels would ask for.
ChannelAssigns Assigns(uint32_t shaderChannels)
{
    ChannelAssigns channels;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (shaderChannels & (1u << c))
            channels.Bind(ShaderChannel(c), VertexComponent(kVertexCompAttrib0 + c));
    return channels;
}

// Collects entries with AddRenderer, draws them with Render and then reads what the recording
// device saw. Single and static draws appear as recorded DrawBuffers calls, dynamic batches only
// as a count of chunk draws, so most tests look at both.
class MeshBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override { Derud::GameObject::InitializeMessageHandlers(); }
    // Runs before the members are destroyed, so the object model and its renderers are still
    // there.
    void TearDown() override { Renderer::UpdateAllRenderersInternal(true); }

    // vertexCount vertices on a line, with normals and uvs when asked; indices as given.
    Mesh& MakeMesh(uint32_t vertexCount, const std::vector<uint32_t>& indices, GfxPrimitiveType topology, bool normalsAndUV = true)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        std::vector<Vector3f> v(vertexCount), n(vertexCount, Vector3f(0, 0, 1));
        std::vector<Vector2f> uv(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            // Each vertex can be told from its neighbours by position: vertex 7 is at (7, 1, 0).
            v[i] = Vector3f(float(i), float(i % 3), 0);
            uv[i] = Vector2f(float(i) / float(vertexCount), 0.5f);
        }
        mesh->SetVertices(v.data(), v.size());
        if (normalsAndUV)
        {
            mesh->SetNormals(n.data(), n.size());
            mesh->SetUv(0, uv.data(), uv.size());
        }
        mesh->SetIndices(indices.data(), (uint32_t)indices.size(), 0, topology);
        return *mesh;
    }
    Mesh& MakeTriangles(uint32_t vertexCount, bool normalsAndUV = true)
    {
        // One triangle over the whole vertex range: the sub-mesh spans every vertex.
        return MakeMesh(vertexCount, {0, 1, vertexCount - 1}, kPrimitiveTriangles, normalsAndUV);
    }

    // Appends one instance to m_Entries. The position is written to the entry's matrix and not to
    // the game object's transform. The renderer is returned so that a test can choose another
    // sub-mesh; the entry's subsetIndex then has to be set to match.
    MeshRenderer& AddRenderer(Mesh& mesh, const Vector3f& position = Vector3f(0, 0, 0), int transformType = 0)
    {
        Derud::GameObject& go = CreateGameObject("M", "Transform", nullptr);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(go, CLASS_MeshRenderer, nullptr, nullptr));
        renderer.SetSharedMesh(&mesh);
        renderer.SetMaterialCount(1);
        RenderMultipleEntry entry;
        entry.worldMatrix.SetTranslate(position);
        entry.renderer = &renderer;
        entry.transformType = transformType;
        m_Entries.push_back(entry);
        return renderer;
    }

    // Clears the recorded calls and statistics first, so that results read afterwards belong to
    // this call only. m_Entries is kept: a test that wants a new run clears it itself.
    void Render(uint32_t shaderChannels, bool batching = true)
    {
        RenderMultipleMeshData data;
        data.entries = m_Entries.data();
        data.count = (int)m_Entries.size();
        data.batching = batching;
        const ChannelAssigns channels = Assigns(shaderChannels);
        m_Device.device.ClearCalls();
        m_Device.device.ResetFrameStats();
        // The chunk's draw counter runs on from one Render to the next, so the difference is
        // taken.
        const int chunkDraws = Chunks().GetDrawCount();
        RenderMultipleMeshes(data, channels, true);
        m_ChunkDraws = Chunks().GetDrawCount() - chunkDraws;
    }
    // The recording device's dynamic VBO: batches draw from it (counted, not recorded).
    MemoryDynamicVBO& Chunks() { return static_cast<MemoryDynamicVBO&>(m_Device.device.GetDynamicVBO()); }
    // Reads the chunk's index memory from its start, so it is meant for use right after a Render
    // that made a single batch.
    std::vector<uint16_t> BatchIndices()
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(Chunks().GetIndexMemory());
        return std::vector<uint16_t>(indices, indices + Chunks().GetReleasedIndices());
    }
    // Draws of meshes alone or statically batched.
    std::vector<std::string> Draws() const { return m_Device.CallArgs("DrawBuffers"); }
    int m_ChunkDraws = 0;
    const GfxDeviceStats::DrawStats& Stats() { return m_Device.device.GetFrameStats().GetDrawStats(); }

    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // Declared before the object model, therefore built before it and destroyed after it: objects
    // live only while there is a device.
    MeshTestDevice m_Device;
    ScopedObjectModel m_Objects{Options()};
    std::vector<RenderMultipleEntry> m_Entries;
};
}

// Bits 2 to 6 form the group. Inside it, all bits between the lowest and the highest one set are
// filled in: 0x45 has bits 2 and 6, so 3, 4 and 5 are added and give 0x7D. Bits outside do not
// count: 0x85 has only bit 2 in the group and stays as it is, although bit 7 is set.
TEST_F(MeshBatchingTest, TheChannelMaskIsWidenedOverTheColourAndTextureGroup)
{
    struct Case
    {
        uint32_t source, widened;
    } cases[] = {{0x01, 0x01}, {0x0B, 0x0B}, {0x29, 0x39}, {0x45, 0x7D}, {0x85, 0x85}, {0xC9, 0xF9}};
    for (const Case& c : cases)
        EXPECT_EQ(c.widened, GetBatchChannelMask(c.source)) << std::hex << c.source;
}

// Two limits are at work. Vertices times channels may reach 900, as 300 x 3 does, but not 1,200.
// Apart from that, a mesh may have at most 300 vertices.
TEST_F(MeshBatchingTest, TwoMeshesOf300VerticesWithThreeChannelsBatchAndOneOf301NeverDoes)
{
    Mesh& small = MakeTriangles(300);
    EXPECT_TRUE(CanUseDynamicBatching(small.GetSharedData(), kPositionNormalUV, 300));
    EXPECT_FALSE(CanUseDynamicBatching(small.GetSharedData(), kPositionNormalUV | (1u << kShaderChannelColor), 300))
        << "four channels make 1,200";
    AddRenderer(small);
    AddRenderer(small, Vector3f(5, 0, 0));
    Render(kPositionNormalUV);
    EXPECT_EQ(1, m_ChunkDraws) << "one dynamic batch";
    EXPECT_EQ(0u, Draws().size());
    EXPECT_EQ(1, Stats().dynamicBatches);
    EXPECT_EQ(2, Stats().dynamicBatchedCalls);
    EXPECT_EQ(600, Stats().dynamicBatchedVerts);
    EXPECT_EQ(2, Stats().dynamicBatchedTris);
    // World space in the chunk: position, normal, uv (32 bytes); the second mesh moved by 5 in x.
    ASSERT_EQ(32u, Chunks().GetLastStride());
    // Vertex 7 of the second mesh, behind the first mesh's 300 vertices of 32 bytes. Its x of 7 is
    // moved by 5 to 12, while normal and uv come through unchanged.
    const float* second = reinterpret_cast<const float*>(Chunks().GetVertexMemory() + 300 * 32 + 7 * 32);
    EXPECT_EQ((std::vector<float>{12, 1, 0, 0, 0, 1, 7.0f / 300.0f, 0.5f}), std::vector<float>(second, second + 8));
    // The second mesh's indices 0, 1, 299 are moved up by the 300 vertices before them.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 299, 300, 301, 599}), BatchIndices());

    m_Entries.clear();
    Mesh& big = MakeTriangles(301);
    // One channel makes only 301 in the product, far below 900, so it is the vertex count that
    // refuses this mesh.
    EXPECT_FALSE(CanUseDynamicBatching(big.GetSharedData(), 1u, 301));
    AddRenderer(big);
    AddRenderer(big, Vector3f(5, 0, 0));
    Render(kPositionNormalUV);
    EXPECT_EQ(2u, Draws().size());
    EXPECT_EQ(0, m_ChunkDraws);
    EXPECT_EQ(0, Stats().dynamicBatches);

    // Batching off in the settings: one by one.
    m_Entries.clear();
    // The same mesh that batched above, so only the setting can be the reason for the two single
    // draws.
    AddRenderer(small);
    AddRenderer(small);
    Render(kPositionNormalUV, false);
    EXPECT_EQ(2u, Draws().size());
}

TEST_F(MeshBatchingTest, ARunIsCutBeforeTheInstanceThatWouldReach65536Vertices)
{
    // Positions alone keep each instance within the per-mesh limits, so only the total of the run
    // can cut it. Batch indices have 16 bits; the largest one used here is 65,399.
    Mesh& mesh = MakeTriangles(300, false);
    for (int i = 0; i < 219; ++i)
        AddRenderer(mesh, Vector3f(float(i), 0, 0));
    Render(1u << kShaderChannelVertex);
    // 218 x 300 = 65,400 vertices batch; the 219th would make 65,700 and is drawn alone.
    EXPECT_EQ(1, Stats().dynamicBatches);
    EXPECT_EQ(218, Stats().dynamicBatchedCalls);
    EXPECT_EQ(65400, Stats().dynamicBatchedVerts);
    EXPECT_EQ(1, m_ChunkDraws);
    // The instance left over is an ordinary draw and not a batch of one.
    EXPECT_EQ(1u, Draws().size());
}

// Strips drawn as one need a joint: the last index written and the next strip's first index are
// repeated, which yields triangles without area. A strip of odd length also repeats its own last
// index, so that the next one begins at an even place and keeps its winding.
TEST_F(MeshBatchingTest, StripsJoinWithTwoDegenerateIndicesAndOddOnesGetOneMore)
{
    uint16_t out[32] = {};
    const uint16_t odd[3] = {10, 11, 12};
    const uint16_t even[4] = {4, 5, 6, 7};
    // The indices are made relative to the first vertex, 10, and moved to base 0. Nothing comes
    // before this strip, so there is no joint in front, only the extra 2 for the odd length.
    uint32_t n = TransformIndices(out, odd, 0, 3, 10, 0, true);
    ASSERT_EQ(4u, n) << "0 1 2 and the last again";
    // Writes six: the joint 2, 3 and then 4 to 7 rebased from first vertex 4 to base 3, which is
    // 3, 4, 5, 6. The 2 is the last index of the earlier call, so the output has to continue
    // directly behind it.
    n += TransformIndices(out + n, even, 0, 4, 4, 3, true);
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 2, 3, 3, 4, 5, 6};
    EXPECT_EQ(expected, std::vector<uint16_t>(out, out + n));
    // Triangles are only moved; the source offset is in bytes.
    const uint16_t tris[4] = {9, 0, 1, 2};
    // An offset of 2 bytes skips one 16-bit index, the 9; then 0, 1, 2 are moved by 7.
    EXPECT_EQ(3u, TransformIndices(out, tris, 2, 3, 0, 7, false));
    EXPECT_EQ((std::vector<uint16_t>{7, 8, 9}), std::vector<uint16_t>(out, out + 3));

    // Through the device: two strips of three indices: 3 + 1, then 2 + 3 + 1.
    Mesh& strip = MakeMesh(3, {0, 1, 2}, kPrimitiveTriangleStrip);
    AddRenderer(strip);
    AddRenderer(strip, Vector3f(4, 0, 0));
    Render(kPositionNormalUV);
    EXPECT_EQ(1, m_ChunkDraws);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}), BatchIndices());
}

// A quad a, b, c, d becomes the triangles a, b, c and a, c, d. Three quads therefore give 18
// indices and count as six triangles.
TEST_F(MeshBatchingTest, QuadsBatchAsSixIndicesEachAndCountAsTriangles)
{
    Mesh& quad = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveQuads);
    AddRenderer(quad);
    AddRenderer(quad, Vector3f(2, 0, 0));
    AddRenderer(quad, Vector3f(4, 0, 0));
    Render(kPositionNormalUV);
    EXPECT_EQ(1, m_ChunkDraws);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}), BatchIndices());
    EXPECT_EQ(6, Stats().dynamicBatchedTris);
}

TEST_F(MeshBatchingTest, AMirroredInstanceIsDrawnAloneBetweenBatches)
{
    Mesh& mesh = MakeTriangles(30);
    AddRenderer(mesh);
    AddRenderer(mesh);
    // The matrix is the same as that of the others; transform type 4 alone marks this instance as
    // mirrored. Mirroring reverses the winding, so its triangles cannot share a draw with the
    // rest.
    AddRenderer(mesh, Vector3f(0, 0, 0), 4);
    AddRenderer(mesh);
    AddRenderer(mesh);
    Render(kPositionNormalUV);
    EXPECT_EQ(1u, Draws().size()) << "the mirrored one alone";
    EXPECT_EQ(2, m_ChunkDraws) << "a batch before it and one after";
    EXPECT_EQ(2, Stats().dynamicBatches);
    EXPECT_EQ(4, Stats().dynamicBatchedCalls);
}

// A static run copies no vertices: the instances use one mesh, and the single draw names a range
// of its index buffer for each of them.
TEST_F(MeshBatchingTest, AStaticRunIsOneDrawWithARangePerInstance)
{
    // A combined mesh of three sub-meshes; each renderer draws one of them.
    Mesh& combined = MakeTriangles(9);
    combined.SetSubMeshCount(3);
    for (uint32_t s = 0; s < 3; ++s)
    {
        const uint32_t indices[3] = {3 * s, 3 * s + 1, 3 * s + 2};
        combined.SetIndices(indices, 3, s, kPrimitiveTriangles);
    }
    for (int s = 0; s < 3; ++s)
    {
        MeshRenderer& r = AddRenderer(combined);
        // The sub-mesh is chosen twice, in the renderer's slot 0 and in the entry, and both have
        // to agree. Once the slot selects a sub-mesh the renderer reports a static batch index
        // other than 0, which is checked below because the run depends on it.
        r.SetSubsetIndex(0, s);
        m_Entries.back().subsetIndex = s;
        ASSERT_NE(0, r.GetStaticBatchIndex());
    }
    Render(kPositionNormalUV);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(" 3 ")) << "three ranges: " << draws[0];
    // A range reads topology, first byte, index count. Three 16-bit indices take 6 bytes, so the
    // sub-meshes begin at 0, 6 and 12.
    EXPECT_NE(std::string::npos, draws[0].find(" r0,0,3,")) << draws[0];
    EXPECT_NE(std::string::npos, draws[0].find(" r0,6,3,")) << draws[0];
    EXPECT_NE(std::string::npos, draws[0].find(" r0,12,3,")) << draws[0];
    EXPECT_EQ(1, Stats().staticBatches);
    EXPECT_EQ(3, Stats().staticBatchedCalls);
}

TEST(TransformSprite, PlacesVerticesWithTheColourAndMovesIndicesByTheBaseVertex)
{
    // Five floats per sprite vertex: position, then texture coordinate.
    const float sprite[2][5] = {{0, 0, 0, 0.25f, 0.5f}, {1, 2, 0, 0.75f, 1.0f}};
    const uint16_t indices[3] = {0, 1, 0};
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(10, 20, 30));
    const ColorRGBA32 colour(1, 2, 3, 4);

    // Position and texture coordinate only: 24-byte vertices, indices moved by 7.
    std::vector<uint8_t> vertices(2 * 52 + 4, 0xEE);
    std::vector<uint16_t> outIndices(8, 0xEEEE);
    uint8_t* v = vertices.data();
    uint16_t* i = outIndices.data();
    // Both pointers are moved past what was written: two vertices of 24 bytes and three indices.
    TransformSprite(v, i, 1u << kShaderChannelVertex, matrix, sprite, 2, indices, 3, colour, 7);
    EXPECT_EQ(v, vertices.data() + 48);
    EXPECT_EQ(i, outIndices.data() + 3);
    float position[3], uv[2];
    // The second vertex, (1, 2, 0) moved by (10, 20, 30). Its texture coordinate lies at byte 16,
    // behind 12 bytes of position and 4 of colour.
    std::memcpy(position, vertices.data() + 24, sizeof(position));
    std::memcpy(uv, vertices.data() + 24 + 16, sizeof(uv));
    EXPECT_EQ(position[0], 11.0f);
    EXPECT_EQ(position[1], 22.0f);
    EXPECT_EQ(position[2], 30.0f);
    EXPECT_EQ(uv[0], 0.75f);
    EXPECT_EQ(uv[1], 1.0f);
    // Bytes 12 to 15 of the first vertex hold the colour, red first and alpha last.
    EXPECT_EQ(vertices[12], 1);
    EXPECT_EQ(vertices[15], 4);
    EXPECT_EQ(vertices[48], 0xEE);
    // Source indices 0, 1, 0 with 7 added; the fourth place still has its filling.
    EXPECT_EQ(outIndices[0], 7);
    EXPECT_EQ(outIndices[1], 8);
    EXPECT_EQ(outIndices[2], 7);
    EXPECT_EQ(outIndices[3], 0xEEEE);

    // Appended after the first: pointers continue; base vertex 0 copies the indices unchanged.
    TransformSprite(v, i, 1u << kShaderChannelVertex, matrix, sprite, 1, indices + 1, 2, colour, 0);
    EXPECT_EQ(v, vertices.data() + 72);
    EXPECT_EQ(outIndices[3], 1);
    EXPECT_EQ(outIndices[4], 0);

    // With normals 36 bytes a vertex, with normals and tangents 52.
    v = vertices.data();
    i = outIndices.data();
    TransformSprite(v, i, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal), matrix, sprite, 2, indices, 3, colour, 0);
    EXPECT_EQ(v, vertices.data() + 72);
    // Each call writes its three indices from the start again: the buffer holds eight.
    v = vertices.data();
    i = outIndices.data();
    TransformSprite(v, i, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent), matrix,
                    sprite, 2, indices, 3, colour, 0);
    EXPECT_EQ(v, vertices.data() + 104);
    // A tangent without normals is not written.
    v = vertices.data();
    i = outIndices.data();
    TransformSprite(v, i, (1u << kShaderChannelVertex) | (1u << kShaderChannelTangent), matrix, sprite, 2, indices, 3, colour, 0);
    // Still 24 bytes per vertex: the tangent bit has an effect only together with the normal bit.
    EXPECT_EQ(v, vertices.data() + 48);
}

namespace
{
struct NodeDraw
{
    int node;
    int subset;
};
// The callback is a plain function without a context argument, so it records into this shared
// list. The list outlives a test and has to be cleared before use.
std::vector<NodeDraw> s_NodeDraws;
// Only notes its arguments and draws nothing, which is why the device must show no DrawBuffers
// call when instances go through it.
void RecordNodeDraw(const RenderNodeQueue&, int nodeIndex, const ChannelAssigns*, int subsetIndex)
{
    s_NodeDraws.push_back({nodeIndex, subsetIndex});
}
}

// This form takes the node indices in an array parallel to the entries. An instance that cannot
// batch is handed to its node's draw callback, with world matrix and properties set beforehand.
TEST_F(MeshBatchingTest, TheNodeFormDrawsInstancesAloneThroughTheirNodesWithTheirOwnProperties)
{
    // Meshes of 301 vertices never batch: each is drawn alone through its node's callback.
    Mesh& big = MakeTriangles(301);
    AddRenderer(big, Vector3f(1, 0, 0));
    AddRenderer(big, Vector3f(2, 0, 0));
    m_Entries[1].subsetIndex = 0;
    ShaderPropertySheet sheet(kMemShader);
    RenderNodeQueue queue;
    const int nodes[2] = {queue.AddNode(), queue.AddNode()};
    queue.GetNode(nodes[0]).customProperties = &sheet;
    for (int node : nodes)
        queue.GetNode(node).draw = &RecordNodeDraw;

    RenderMultipleMeshData data;
    data.entries = m_Entries.data();
    data.count = 2;
    m_Device.device.ClearCalls();
    s_NodeDraws.clear();
    RenderMultipleMeshes(queue, nodes, data, Assigns(kPositionNormalUV), false);
    ASSERT_EQ(2u, s_NodeDraws.size());
    EXPECT_EQ(nodes[0], s_NodeDraws[0].node);
    EXPECT_EQ(nodes[1], s_NodeDraws[1].node);
    EXPECT_TRUE(Draws().empty()) << "the callbacks draw";
    // The run's (first node's) properties, then the first node's own again; the second node has none.
    EXPECT_EQ(2u, m_Device.device.CountCalls("SetShaderPropertiesCopied"));
    // Row 0, column 3 is the x translation, 2 for the second instance.
    EXPECT_EQ(2.0f, m_Device.device.GetWorldMatrix().Get(0, 3)) << "the last instance's matrix is set for its callback";
    // The node points to a sheet on this stack, so the pointer is taken out before queue and sheet
    // end.
    queue.GetNode(nodes[0]).customProperties = nullptr;
}

// A mesh renderer's node draws several nodes through its multi-draw callback: the record names
// the nodes, and each instance that cannot join a batch is drawn from its node's own mesh data.
TEST_F(MeshBatchingTest, AMeshRenderersNodeDrawsARunThroughItsMultiDrawCallback)
{
    Mesh& big = MakeTriangles(301);
    MeshRenderer& first = AddRenderer(big, Vector3f(1, 0, 0));
    MeshRenderer& second = AddRenderer(big, Vector3f(2, 0, 0));
    RenderNodeQueue queue;
    // The node's index goes into the entry, since drawMultiple gets no separate node array and
    // finds the nodes through the entries. A negative index would mean that no node was added.
    m_Entries[0].nodeIndex = first.AddAsRenderNode(queue, 0, 0, -1);
    m_Entries[1].nodeIndex = second.AddAsRenderNode(queue, 0, 0, -1);
    ASSERT_GE(m_Entries[1].nodeIndex, 0);
    const RenderNode& node = queue.GetNode(m_Entries[0].nodeIndex);
    ASSERT_NE(nullptr, node.drawMultiple);
    RenderMultipleMeshData data;
    data.entries = m_Entries.data();
    data.count = 2;
    m_Device.device.ClearCalls();
    const ChannelAssigns channels = Assigns(kPositionNormalUV);
    node.drawMultiple(queue, data, &channels);
    EXPECT_EQ(2u, Draws().size()) << "each node's mesh drawn alone";
}

// The nodes have no draw callback set: a static run is issued directly as one DrawBuffers call.
// The counters stay at 0 in this form, unlike in the renderer form used by Render.
TEST_F(MeshBatchingTest, TheNodeFormDrawsAStaticRunInOneDrawWithoutStatistics)
{
    Mesh& combined = MakeTriangles(6);
    combined.SetSubMeshCount(2);
    for (uint32_t s = 0; s < 2; ++s)
    {
        const uint32_t indices[3] = {3 * s, 3 * s + 1, 3 * s + 2};
        combined.SetIndices(indices, 3, s, kPrimitiveTriangles);
    }
    for (int s = 0; s < 2; ++s)
    {
        MeshRenderer& r = AddRenderer(combined);
        r.SetSubsetIndex(0, s);
        m_Entries.back().subsetIndex = s;
        ASSERT_NE(0, r.GetStaticBatchIndex());
    }
    RenderNodeQueue queue;
    const int nodes[2] = {queue.AddNode(), queue.AddNode()};
    RenderMultipleMeshData data;
    data.entries = m_Entries.data();
    data.count = 2;
    m_Device.device.ClearCalls();
    m_Device.device.ResetFrameStats();
    RenderMultipleMeshes(queue, nodes, data, Assigns(kPositionNormalUV), true);
    ASSERT_EQ(1u, Draws().size());
    EXPECT_EQ(0, Stats().staticBatches);
}

// Each quad is drawn as two triangles, yet the static statistics count it once: two quads give 2.
// The dynamic path counts triangles, so three quads give 6 there.
TEST_F(MeshBatchingTest, AStaticRunOfQuadsCountsOnePrimitivePerQuad)
{
    Mesh& combined = MakeMesh(8, {0, 1, 2, 3}, kPrimitiveQuads);
    combined.SetSubMeshCount(2);
    for (uint32_t s = 0; s < 2; ++s)
    {
        const uint32_t indices[4] = {4 * s, 4 * s + 1, 4 * s + 2, 4 * s + 3};
        combined.SetIndices(indices, 4, s, kPrimitiveQuads);
    }
    for (int s = 0; s < 2; ++s)
    {
        MeshRenderer& r = AddRenderer(combined);
        r.SetSubsetIndex(0, s);
        m_Entries.back().subsetIndex = s;
        ASSERT_NE(0, r.GetStaticBatchIndex());
    }
    Render(kPositionNormalUV);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(std::string::npos, draws[0].find(" r2,")) << "drawn as triangles: " << draws[0];
    EXPECT_EQ(1, Stats().staticBatches);
    EXPECT_EQ(2, Stats().staticBatchedTris);
    EXPECT_EQ(2, Stats().staticBatchedCalls);
}

TEST_F(MeshBatchingTest, AMeshNodesCallbackSetsItsMatrixAndDrawsItsSubMesh)
{
    Mesh& mesh = MakeTriangles(3);
    MeshRenderer& renderer = AddRenderer(mesh);
    RenderNodeQueue queue;
    const int node = renderer.AddAsRenderNode(queue, 0, 0, -1);
    ASSERT_GE(node, 0);
    // The node's matrix is changed after the renderer has filled the node, and the renderer itself
    // stays at the origin. The 4 found on the device can therefore only come from the node.
    queue.GetNode(node).worldMatrix.SetTranslate(Vector3f(4, 0, 0));
    m_Device.device.ClearCalls();
    const ChannelAssigns channels = Assigns(kPositionNormalUV);
    queue.GetNode(node).draw(queue, node, &channels, 0);
    EXPECT_EQ(1u, Draws().size());
    EXPECT_EQ(4.0f, m_Device.device.GetWorldMatrix().Get(0, 3));
    queue.Cleanup();
}

namespace
{
// Stands for a hull stage: what the device knows of a bound program.
class HullProgram : public GpuProgram
{
public:
    // Empty because the tests need only the program's presence in a stage slot.
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// The topology and index count of each range a recorded DrawBuffers names.
std::vector<std::pair<int, int>> RangeShapes(const std::string& draw)
{
    std::vector<std::pair<int, int>> shapes;
    // The search resumes two characters on, behind the marker just found. Text that merely begins
    // with the same letters fails to yield three numbers and is skipped. For example, " r0,6,3,"
    // adds the pair (0, 3); the first byte is read but not kept.
    for (size_t at = draw.find(" r"); at != std::string::npos; at = draw.find(" r", at + 2))
    {
        int topology = -1, first = 0, count = -1;
        if (std::sscanf(draw.c_str() + at, " r%d,%d,%d", &topology, &first, &count) == 3)
            shapes.emplace_back(topology, count);
    }
    return shapes;
}
}

// Under a hull or domain program a draw is of patches: a strip takes its triangle-list copy
// (patches are lists) and quads stay four-index patches; without one, strips draw as strips and
// quads as their triangles. Meshes alone and static runs alike.
TEST_F(MeshBatchingTest, UnderTessellationSubMeshesDrawTheirPatchForm)
{
    const int triangles = int(kPrimitiveTriangles), strip = int(kPrimitiveTriangleStrip), quads = int(kPrimitiveQuads);
    Mesh& stripMesh = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    Mesh& quadMesh = MakeMesh(4, {0, 1, 2, 3}, kPrimitiveQuads);
    // MakeMesh has already put the strip 0 to 3 into sub-mesh 0, so after the count is raised only
    // sub-mesh 1 needs its indices.
    Mesh& combined = MakeMesh(8, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    combined.SetSubMeshCount(2);
    const uint32_t second[4] = {4, 5, 6, 7};
    combined.SetIndices(second, 4, 1, kPrimitiveTriangleStrip);

    HullProgram hull;
    // Four strip indices make two triangles, hence six indices as a list. A quad has six indices
    // as triangles and four as a patch.
    const struct
    {
        ShaderType stage;  // kShaderTypeCount: no tessellation stage bound
        std::pair<int, int> strip, quad;
    } cases[] = {
        {kShaderTypeCount, {strip, 4}, {triangles, 6}},
        {kShaderHull, {triangles, 6}, {quads, 4}},
        {kShaderDomain, {triangles, 6}, {quads, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.stage));
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        // kShaderTypeCount is one past the last slot of the array, so it must not be used as an
        // index.
        if (c.stage != kShaderTypeCount)
            programs[c.stage] = &hull;
        m_Device.device.SetShadersThreadable(programs, params, buffers);

        m_Entries.clear();
        AddRenderer(stripMesh);
        AddRenderer(quadMesh, Vector3f(3, 0, 0));
        // Batching is off because meshes this small could otherwise be joined, and the test wants
        // one recorded draw for each.
        Render(kPositionNormalUV, false);
        std::vector<std::string> draws = Draws();
        ASSERT_EQ(2u, draws.size());
        EXPECT_EQ((std::vector<std::pair<int, int>>{c.strip}), RangeShapes(draws[0])) << draws[0];
        EXPECT_EQ((std::vector<std::pair<int, int>>{c.quad}), RangeShapes(draws[1])) << draws[1];

        m_Entries.clear();
        for (int s = 0; s < 2; ++s)
        {
            MeshRenderer& r = AddRenderer(combined);
            r.SetSubsetIndex(0, s);
            m_Entries.back().subsetIndex = s;
            ASSERT_NE(0, r.GetStaticBatchIndex());
        }
        // The two renderers share one combined mesh and become a static run: one draw with two
        // ranges, each in the same form a strip takes when drawn alone.
        Render(kPositionNormalUV);
        draws = Draws();
        ASSERT_EQ(1u, draws.size());
        EXPECT_EQ((std::vector<std::pair<int, int>>{c.strip, c.strip}), RangeShapes(draws[0])) << draws[0];
    }
    // Unbinds the hull program, which is local to this test, so the device does not keep a pointer
    // to it after the test ends.
    GpuProgram* none[kShaderTypeCount] = {};
    const GpuProgramParameters* noParams[kShaderTypeCount] = {};
    const uint8_t* noBuffers[kShaderTypeCount] = {};
    m_Device.device.SetShadersThreadable(none, noParams, noBuffers);
}
