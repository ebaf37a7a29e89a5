/*
 * Compresses meshes with CompressedMesh, decompresses them into other meshes and compares the
 * results. The fixture builds the source meshes and offers ways to read a channel as floats,
 * unpack integers and flatten a mesh to bytes. The tests cover the bits per quality level, the
 * skin weight coding, the error allowed for each channel, older texture coordinate data, corrupt
 * packs and empty meshes. The last test hashes decompressed meshes against fixed sums, so its
 * input formulas and byte order must stay as they are.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Members are destroyed in reverse order of declaration, so the object model goes before the
// device scope; keep the two in this order.
class CompressedMeshTest : public ::testing::Test
{
protected:
    MeshTestDevice scope;
    ScopedObjectModel objects;

    // Hands out a plain reference; the tests delete none of these meshes themselves.
    Mesh& NewMesh() { return *CreateObjectFromCode<Mesh>(); }

    // A fan of n vertices with every channel the compressed form keeps: positions over a range of
    // 20, normals and tangents of both z signs, uv0 in 2D and uv2 in 3D, byte colours.
    Mesh& Rich(int n)
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<float> uv0, uv2;
        std::vector<ColorRGBA32> colors;
        for (int i = 0; i < n; ++i)
        {
            // The angle step of 0.7 radians spreads the vertices round a circle of radius 10,
            // which gives x and y their range of nearly 20 once there are enough vertices.
            const float a = float(i) * 0.7f;
            positions.push_back(Vector3f(std::cos(a) * 10.0f, std::sin(a) * 10.0f, float(i % 5) - 2.0f));
            // Unit length, since 0.6 squared plus 0.8 squared is 1. The decoder rebuilds z from x
            // and y, so a normal of another length would not come back. The sign of z alternates
            // with the vertex, and the tangents below change z every third and w every fourth
            // vertex, so mixed-up signs show.
            const Vector3f normal(std::cos(a) * 0.6f, std::sin(a) * 0.6f, i % 2 ? 0.8f : -0.8f);
            normals.push_back(normal);
            tangents.push_back(Vector4f(std::sin(a) * 0.8f, -std::cos(a) * 0.8f, i % 3 ? 0.6f : -0.6f, i % 4 ? 1.0f : -1.0f));
            uv0.insert(uv0.end(), {float(i) / float(n), 1.0f - float(i) / float(n)});
            uv2.insert(uv2.end(), {float(i), -float(i) * 0.5f, 3.0f});
            // The casts wrap: at i = 37, 259 becomes 3. Large meshes therefore still get valid
            // byte colours.
            colors.push_back(ColorRGBA32(uint8_t(i * 7), uint8_t(255 - i), 128, 255));
        }
        mesh.SetVertices(positions.data(), n);
        mesh.SetNormals(normals.data(), n);
        mesh.SetTangents(tangents.data(), n);
        mesh.SetUv(0, uv0.data(), 2, n);
        mesh.SetUv(2, uv2.data(), 3, n);
        mesh.SetColors(colors.data(), n);
        // For n = 5 the fan is (0, 1, 2), (0, 2, 3), (0, 3, 4). Below three vertices the loop adds
        // nothing and the mesh gets an empty index list.
        std::vector<uint16_t> indices;
        for (int i = 1; i + 1 < n; ++i)
            indices.insert(indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        return mesh;
    }

    // Reads one channel as tightly packed floats whatever its stored format: the view describes
    // the output array as vertex data with just that channel, and the channel copy does the
    // conversion. Values of vertex v start at v * dimension.
    static std::vector<float> Channel(const Mesh& mesh, int channel, int dimension)
    {
        std::vector<float> out(size_t(mesh.GetVertexCount()) * dimension);
        VertexDataInfo view;
        view.SetAsSingleChannel(out.data(), mesh.GetVertexCount(), channel, {kChannelFormatFloat, uint8_t(dimension)});
        CopyVertexDataChannels(mesh.GetVertexCount(), 1u << channel, mesh.GetVertexData(), view);
        return out;
    }

    // The output is sized from the pack's own item count, so this is meant for packs that are
    // consistent.
    static std::vector<uint32_t> Unpacked(const PackedIntVector& pack)
    {
        std::vector<uint32_t> out(pack.GetNumItems());
        pack.UnpackInts(out.data());
        return out;
    }

    // The mesh's data as bytes, to show that a refused decompression changed nothing.
    static std::vector<uint8_t> Snapshot(const Mesh& mesh)
    {
        // The parts are joined in a fixed order: vertex bytes, indices, skin weights, then the low
        // eight bits of the channel mask. The pinned sums in DecompressedBytesStayTheSame hash
        // this sequence, so reordering or adding a part changes them.
        const VertexData& vd = mesh.GetVertexData();
        std::vector<uint8_t> bytes(vd.GetDataPtr(), vd.GetDataPtr() + vd.GetDataSize());
        const std::vector<uint8_t>& indices = mesh.GetSharedData().m_IndexBuffer;
        bytes.insert(bytes.end(), indices.begin(), indices.end());
        const uint8_t* skin = reinterpret_cast<const uint8_t*>(mesh.GetBoneWeights().data());
        bytes.insert(bytes.end(), skin, skin + mesh.GetBoneWeights().size() * sizeof(BoneInfluence));
        bytes.push_back(uint8_t(vd.GetChannelMask()));
        return bytes;
    }
};
}  // namespace

TEST_F(CompressedMeshTest, QualityRowsByLevel)
{
    struct Row
    {
        int level, vertex, normal, uv, color;
    };
    // Level 9 expects the row of level 3, so levels above the last one use the last row.
    const Row rows[] = {{1, 20, 8, 16, 8}, {2, 16, 8, 10, 6}, {3, 10, 6, 8, 4}, {9, 10, 6, 8, 4}};
    for (const Row& row : rows)
    {
        const CompressedMeshQuality& q = CompressedMesh::GetQuality(row.level);
        EXPECT_EQ(row.vertex, q.vertexBits) << row.level;
        EXPECT_EQ(row.normal, q.normalBits) << row.level;
        EXPECT_EQ(row.uv, q.uvBits) << row.level;
        EXPECT_EQ(row.color, q.colorBits) << row.level;
    }
}

TEST_F(CompressedMeshTest, SkinWeightsAreStoredIn31stsAndDecodeToFourInfluences)
{
    struct Case
    {
        const char* what;
        BoneInfluence influence;
        std::vector<uint32_t> weights, bones;
        float decoded[4];
    };
    // Weights are truncated to 31sts and any shortfall is added to the last influence: 0.5, 0.3,
    // 0.2 give 15, 9, 6, which is 30, so the 6 becomes 7. At most three weights are stored. With
    // 12, 9, 6 the sum is 27, so a fourth bone index follows and its weight is 31 - 27 = 4. With
    // 15, 15, 3 the sum is already 33, so no fourth bone is stored, and the decoded weights are
    // not scaled back to 1.
    const Case cases[] = {
        {"raised to add up to 31", {{0.5f, 0.3f, 0.2f, 0.0f}, {4, 5, 6, 7}}, {15, 9, 7}, {4, 5, 6}, {15 / 31.f, 9 / 31.f, 7 / 31.f, 0}},
        {"one influence", {{1.0f, 0, 0, 0}, {3, 0, 0, 0}}, {31}, {3}, {1, 0, 0, 0}},
        {"two influences", {{0.625f, 0.375f, 0, 0}, {0, 1, 0, 0}}, {19, 12}, {0, 1}, {19 / 31.f, 12 / 31.f, 0, 0}},
        {"four: the last weight is implied", {{0.4f, 0.3f, 0.2f, 0.1f}, {1, 2, 3, 4}}, {12, 9, 6}, {1, 2, 3, 4},
         {12 / 31.f, 9 / 31.f, 6 / 31.f, 4 / 31.f}},
        {"four that already fill 31 in three", {{0.5f, 0.5f, 0.1f, 0.1f}, {1, 2, 3, 4}}, {15, 15, 3}, {1, 2, 3},
         {15 / 31.f, 15 / 31.f, 3 / 31.f, 0}},
        {"negative and oversized weights are clamped", {{-0.5f, 2.0f, 0, 0}, {1, 2, 0, 0}}, {0, 31}, {1, 2}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = NewMesh();
        // One vertex is enough, because each case describes the influences of a single vertex.
        const Vector3f v(1, 2, 3);
        mesh.SetVertices(&v, 1);
        mesh.SetBoneWeights(&c.influence, 1);
        CompressedMesh compressed;
        compressed.Compress(mesh, CompressedMesh::GetQuality(1));
        EXPECT_EQ(c.weights, Unpacked(compressed.m_Weights)) << c.what;
        EXPECT_EQ(c.bones, Unpacked(compressed.m_BoneIndices)) << c.what;
        Mesh& read = NewMesh();
        ASSERT_TRUE(compressed.Decompress(read)) << c.what;
        ASSERT_EQ(1u, read.GetBoneWeights().size()) << c.what;
        // The result has four slots regardless of how many influences were stored.
        const BoneInfluence& got = read.GetBoneWeights()[0];
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_FLOAT_EQ(c.decoded[j], got.weight[j]) << c.what << " slot " << j;
            // Slots without a stored bone come back as bone 0, so the unused index 7 of the first
            // case is not kept.
            const int expectedBone = j < int(c.bones.size()) ? int(c.bones[j]) : 0;
            EXPECT_EQ(expectedBone, got.boneIndex[j]) << c.what << " slot " << j;
        }
    }
}

// Runs one mesh through the three quality levels. Layout, indices and channel formats must match
// exactly, while values may differ by the step that the level's bit count allows.
TEST_F(CompressedMeshTest, RoundTripsEveryChannelWithinItsQuantisation)
{
    Mesh& mesh = Rich(40);
    // The zero initialiser matters: slots 2 and 3 must carry no weight, so that two influences are
    // stored per vertex.
    BoneInfluence skin[40] = {};
    for (int i = 0; i < 40; ++i)
    {
        skin[i].weight[0] = 0.75f;
        skin[i].weight[1] = 0.25f;
        skin[i].boneIndex[0] = i % 3;
        skin[i].boneIndex[1] = 2;
    }
    mesh.SetBoneWeights(skin, 40);
    for (int level = 1; level <= 3; ++level)
    {
        const CompressedMeshQuality& q = CompressedMesh::GetQuality(level);
        CompressedMesh compressed;
        compressed.Compress(mesh, q);
        EXPECT_TRUE(compressed.Validate());
        // Each set has four bits: the low two hold the dimension less one and the next marks the
        // set as present. Set 0 in 2D gives 5, set 1 is absent and gives 0, and set 2 in 3D gives
        // 6, which makes 0x605.
        EXPECT_EQ(uint32_t((2 - 1) | 4) | (uint32_t((3 - 1) | 4) << 8), compressed.m_UVInfo);
        Mesh& read = NewMesh();
        ASSERT_TRUE(compressed.Decompress(read));
        ASSERT_EQ(40u, read.GetVertexCount());
        EXPECT_EQ(mesh.GetAvailableChannels(), read.GetAvailableChannels());
        // Colours that fit in bytes must return as bytes and not be widened to floats.
        EXPECT_EQ(kChannelFormatColor, read.GetVertexData().GetChannel(kVertexChannelColor).format);
        EXPECT_EQ(3, read.GetVertexData().GetChannel(kVertexChannelTexCoord0 + 2).dimension);
        EXPECT_EQ(mesh.GetSharedData().m_IndexBuffer, read.GetSharedData().m_IndexBuffer);

        // Spacing of the codes when a range is cut into 2^bits - 1 intervals: a range of 1 at 8
        // bits gives 1 / 255.
        auto step = [](float range, int bits) { return range / float((1u << bits) - 1); };
        struct Check
        {
            int channel, dimension;
            float tolerance;
        };
        // The ranges follow from Rich. Normal x and y span -0.6 to 0.6, hence 1.2, and tangents
        // -0.8 to 0.8, hence 1.6. With 40 vertices uv2 runs from -19.5 to 39, just under 60, and
        // that range earns it 6 extra bits. Colours get a further 1 / 255 because they are
        // converted back to bytes.
        const Check checks[] = {
            {kVertexChannelPosition, 3, step(20.0f, q.vertexBits)},
            // z is rebuilt from the quantised x and y: allow for the slope of the sphere.
            {kVertexChannelNormal, 3, 4.0f * step(1.2f, q.normalBits)},
            {kVertexChannelTangent, 4, 4.0f * step(1.6f, q.normalBits)},
            {kVertexChannelTexCoord0, 2, step(1.0f, q.uvBits)},
            {kVertexChannelTexCoord0 + 2, 3, step(60.0f, q.uvBits + 6)},
            {kVertexChannelColor, 4, step(1.0f, q.colorBits) + 1.0f / 255.0f},
        };
        for (const Check& check : checks)
        {
            const std::vector<float> a = Channel(mesh, check.channel, check.dimension);
            const std::vector<float> b = Channel(read, check.channel, check.dimension);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_NEAR(a[i], b[i], check.tolerance) << "level " << level << " channel " << check.channel << " item " << i;
        }
        // The weights have their own coding, so the result is the same at each level: 0.75 * 31
        // truncates to 23, and 0.25 * 31 truncates to 7 and is raised to 8 to complete 31.
        for (int i = 0; i < 40; ++i)
        {
            EXPECT_FLOAT_EQ(23 / 31.f, read.GetBoneWeights()[i].weight[0]);
            EXPECT_FLOAT_EQ(8 / 31.f, read.GetBoneWeights()[i].weight[1]);
            EXPECT_EQ(i % 3, read.GetBoneWeights()[i].boneIndex[0]);
        }
    }
}

// Level 1 starts from 16 bits, and the range of 1000 needs 10 more, as 2^10 = 1024 is the first
// power of two to cover it. That gives 26 and keeps the absolute step about as fine as for a range
// of 1.
TEST_F(CompressedMeshTest, TextureCoordinateRangeWidensTheirBits)
{
    Mesh& mesh = Rich(4);
    const float uv[8] = {0, 0, 1000, 0, 0, 500, 1000, 1000};
    mesh.SetUv(0, uv, 2, 4);
    // Removes the second set, so the first one alone decides the pack.
    mesh.SetUv(2, nullptr, 3, 0);
    CompressedMesh compressed;
    compressed.Compress(mesh, CompressedMesh::GetQuality(1));
    EXPECT_EQ(26, compressed.m_UV.GetBitSize());
    EXPECT_EQ(1000.0f, compressed.m_UV.GetRange());
}

TEST_F(CompressedMeshTest, OldDataWithoutUvInfoGivesOneOrTwoTwoFloatSets)
{
    // Six vertices with two sets of two floats make 24 items. With the set description zeroed, the
    // decoder has only this count to go by: four floats a vertex mean two sets, two floats mean
    // one.
    Mesh& mesh = Rich(6);
    std::vector<float> uv1(12);
    for (size_t i = 0; i < uv1.size(); ++i)
        uv1[i] = 0.05f * float(i);
    mesh.SetUv(1, uv1.data(), 2, 6);
    // The 3D set has to go, since the old layout knows only sets of two floats.
    mesh.SetUv(2, nullptr, 3, 0);
    CompressedMesh compressed;
    compressed.Compress(mesh, CompressedMesh::GetQuality(1));
    ASSERT_EQ(24u, compressed.m_UV.GetNumItems());
    // Zero is what data without a set description carries; the packed values stay as they were.
    compressed.m_UVInfo = 0;
    Mesh& two = NewMesh();
    ASSERT_TRUE(compressed.Decompress(two));
    const uint32_t uvSets = two.GetAvailableChannels() & kVertexChannelTexCoordMask;
    EXPECT_EQ((1u << kVertexChannelTexCoord0) | (2u << kVertexChannelTexCoord0), uvSets);
    const std::vector<float> a = Channel(mesh, kVertexChannelTexCoord0 + 1, 2), b = Channel(two, kVertexChannelTexCoord0 + 1, 2);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f);

    // Half as many: only the first set.
    std::vector<float> half(12);
    // The values are all zero because only the item count, 12 for 6 vertices, and the resulting
    // channel mask matter here.
    PackedFloatVector first;
    first.PackFloats(half.data(), 12, 4, 1, 16, true);
    compressed.m_UV = first;
    Mesh& one = NewMesh();
    ASSERT_TRUE(compressed.Decompress(one));
    EXPECT_EQ(1u << kVertexChannelTexCoord0, one.GetAvailableChannels() & kVertexChannelTexCoordMask);
}

TEST_F(CompressedMeshTest, ColoursOutsideTheByteRangeComeBackAsFloats)
{
    Mesh& mesh = Rich(3);
    // 1.5 and -0.25 do not fit a byte colour, which covers 0 to 1, so the channel has to come back
    // as floats.
    const ColorRGBAf colors[3] = {ColorRGBAf(1.5f, 0, 0, 1), ColorRGBAf(0, 0.5f, 0, 1), ColorRGBAf(0, 0, -0.25f, 1)};
    mesh.SetColors(colors, 3);
    CompressedMesh compressed;
    compressed.Compress(mesh, CompressedMesh::GetQuality(1));
    Mesh& read = NewMesh();
    ASSERT_TRUE(compressed.Decompress(read));
    const ChannelInfo& color = read.GetVertexData().GetChannel(kVertexChannelColor);
    EXPECT_EQ(kChannelFormatFloat, color.format);
    EXPECT_EQ(4, color.dimension);
    // Four floats a vertex: item 0 is the red of the first vertex, and item 10 = 2 * 4 + 2 the
    // blue of the third. Eight bits over the range of 1.75 give a step of about 0.007, inside the
    // tolerance of 0.01.
    const std::vector<float> got = Channel(read, kVertexChannelColor, 4);
    EXPECT_NEAR(1.5f, got[0], 0.01f);
    EXPECT_NEAR(-0.25f, got[10], 0.01f);
}

TEST_F(CompressedMeshTest, CorruptDataIsReportedAndLeavesTheMeshAsItWas)
{
    struct Case
    {
        const char* what;
        void (*damage)(CompressedMesh&);
    };
    // The counts refer to the ten-vertex source below: 30 position items, 20 for normals (x and
    // y), 10 normal signs, 20 tangent signs (z and w) and 40 for colours. The texture coordinates
    // hold 20 + 30 = 50 items, so keeping only the first set's description leaves 30 unexplained.
    const Case cases[] = {
        {"positions not in threes", [](CompressedMesh& c) { c.m_Vertices.m_NumItems -= 1; }},
        {"position bytes missing", [](CompressedMesh& c) { c.m_Vertices.m_Data.pop_back(); }},
        {"a width past 32 bits", [](CompressedMesh& c) { c.m_Normals.m_BitSize = 40; }},
        {"normals for another vertex count", [](CompressedMesh& c) { c.m_Normals.m_NumItems -= 2; }},
        {"normal signs for another vertex count", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems += 1; }},
        {"tangent signs one a vertex", [](CompressedMesh& c) { c.m_TangentSigns.m_NumItems /= 2; }},
        {"colours for another vertex count", [](CompressedMesh& c) { c.m_FloatColors.m_NumItems -= 4; }},
        {"uv items not what the sets describe", [](CompressedMesh& c) { c.m_UVInfo &= 0xF; }},
        {"old uv data of an odd size", [](CompressedMesh& c) {
             // Three floats a vertex: 30 items are neither the 20 of one old set nor the 40 of
             // two.
             c.m_UVInfo = 0;
             c.m_UV.m_NumItems = 3 * (c.m_Vertices.m_NumItems / 3);
         }},
        {"index bytes missing", [](CompressedMesh& c) { c.m_Triangles.m_Data.resize(1); }},
        {"bone indices run out before the weights", [](CompressedMesh& c) {
             // Repacking one index fewer keeps the pack consistent in itself, so only reading it
             // alongside the weights shows that the last influence has no bone.
             std::vector<uint32_t> bones(c.m_BoneIndices.GetNumItems());
             c.m_BoneIndices.UnpackInts(bones.data());
             c.m_BoneIndices.PackInts(bones.data(), int(bones.size()) - 1);
         }},
        {"weights describe more vertices than there are", [](CompressedMesh& c) {
             // A weight of 31 completes a vertex by itself, so the added pair forms a well-formed
             // eleventh vertex in a mesh of ten.
             std::vector<uint32_t> weights(c.m_Weights.GetNumItems()), bones(c.m_BoneIndices.GetNumItems());
             c.m_Weights.UnpackInts(weights.data());
             c.m_BoneIndices.UnpackInts(bones.data());
             weights.push_back(31);
             bones.push_back(0);
             c.m_Weights.PackInts(weights.data(), int(weights.size()));
             c.m_BoneIndices.PackInts(bones.data(), int(bones.size()));
         }},
        {"weights run out before the vertices", [](CompressedMesh& c) {
             // Each vertex stores two weights, 15 and 16, so dropping two ends the stream cleanly
             // after nine vertices.
             std::vector<uint32_t> weights(c.m_Weights.GetNumItems());
             c.m_Weights.UnpackInts(weights.data());
             c.m_Weights.PackInts(weights.data(), int(weights.size()) - 2);
         }},
        {"bone indices without weights", [](CompressedMesh& c) { c.m_Weights = PackedIntVector(); }},
        // Zero-width packs are backed by no bytes: their counts alone must not size allocations.
        {"zero-width positions past the vertex limit", [](CompressedMesh& c) {
             // With zero bits per item no bytes are needed, so the byte count agrees with any item
             // count; it takes the limit on vertices to refuse these 65536.
             c.m_Vertices.m_BitSize = 0;
             c.m_Vertices.m_Data.clear();
             c.m_Vertices.m_NumItems = 3 * 65536;
         }},
        {"zero-width indices by the billion", [](CompressedMesh& c) {
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_Data.clear();
             c.m_Triangles.m_NumItems = 0x80000000u;
         }},
        {"zero-width weights by the billion", [](CompressedMesh& c) {
             c.m_Weights.m_BitSize = 0;
             c.m_Weights.m_Data.clear();
             c.m_Weights.m_NumItems = 0xFFFFFFFFu;
         }},
    };
    Mesh& source = Rich(10);
    // Bone 0 and bone 1 share each vertex equally; the cases that edit the skin streams rely on
    // these two influences.
    BoneInfluence skin[10] = {};
    for (int i = 0; i < 10; ++i)
    {
        skin[i].weight[0] = 0.5f;
        skin[i].weight[1] = 0.5f;
        skin[i].boneIndex[1] = 1;
    }
    source.SetBoneWeights(skin, 10);
    CompressedMesh good;
    good.Compress(source, CompressedMesh::GetQuality(2));
    // The undamaged data must pass first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(good.Validate());
    for (const Case& c : cases)
    {
        CompressedMesh bad = good;
        c.damage(bad);
        EXPECT_FALSE(bad.Validate()) << c.what;
        // A filled target with five vertices, not the source's ten, makes a partial write visible
        // in the bytes or in the vertex count.
        Mesh& target = Rich(5);
        const std::vector<uint8_t> before = Snapshot(target);
        // Opened after the Validate call and anew for each case, so the count of one covers this
        // Decompress alone.
        ScopedLogCapture log;
        EXPECT_FALSE(bad.Decompress(target)) << c.what;
        EXPECT_EQ(1, log.Count("Corrupt compressed mesh")) << c.what;
        EXPECT_EQ(before, Snapshot(target)) << c.what;
        EXPECT_EQ(5u, target.GetVertexCount()) << c.what;
    }
}

// Empty data is valid, unlike corrupt data: decompressing it succeeds and replaces what the target
// held, so the three vertices of Rich(3) must be gone, along with their indices.
TEST_F(CompressedMeshTest, AnEmptyMeshCompressesToNothing)
{
    Mesh& mesh = NewMesh();
    CompressedMesh compressed;
    compressed.Compress(mesh, CompressedMesh::GetQuality(3));
    EXPECT_TRUE(compressed.Validate());
    EXPECT_EQ(0u, compressed.m_Vertices.GetNumItems());
    EXPECT_EQ(0u, compressed.m_UVInfo);
    Mesh& read = Rich(3);
    ASSERT_TRUE(compressed.Decompress(read));
    EXPECT_EQ(0u, read.GetVertexCount());
    EXPECT_TRUE(read.GetSharedData().m_IndexBuffer.empty());
    EXPECT_TRUE(read.GetBoneWeights().empty());
}

// Decompression is pinned byte for byte: the sums were taken from the plain one-value-at-a-time
// loops, so a faster unpacking or rebuild must give exactly these meshes. The cases cover counts
// around the eight-value groups, every level, normals and tangents near the horizon (where
// quantisation takes x and y past unit length and they are scaled back), and colours kept as
// floats.
TEST_F(CompressedMeshTest, DecompressedBytesStayTheSame)
{
    // Normals and tangents close to the z = 0 plane on either side, colours from -0.5 to 1.5.
    auto horizon = [&](int n) -> Mesh& {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<ColorRGBAf> colors;
        for (int i = 0; i < n; ++i)
        {
            // z is 0 at multiples of seven, otherwise up to 0.012 for odd and down to -0.18 for
            // even vertices. Scaling x and y by s keeps the vector at unit length. The tangent
            // takes -z, so it lies on the other side of the plane from the normal.
            const float a = float(i) * 0.37f, z = (i % 2 ? 0.002f : -0.03f) * float(i % 7);
            const float s = std::sqrt(1.0f - z * z);
            positions.push_back(Vector3f(float(i) * 0.01f, std::sin(a) * 3.0f, -float(i % 11)));
            normals.push_back(Vector3f(std::cos(a) * s, std::sin(a) * s, z));
            tangents.push_back(Vector4f(-std::sin(a) * s, std::cos(a) * s, -z, i % 3 ? 1.0f : -1.0f));
            // Red steps through -0.5 to 1.5 in quarters, which leaves the byte range at both ends
            // and keeps the channel in floats once there are enough vertices.
            colors.push_back(ColorRGBAf(float(i % 9) * 0.25f - 0.5f, 0.3f, 1.0f - float(i % 5) * 0.1f, 1.0f));
        }
        mesh.SetVertices(positions.data(), n);
        mesh.SetNormals(normals.data(), n);
        mesh.SetTangents(tangents.data(), n);
        mesh.SetColors(colors.data(), n);
        return mesh;
    };
    struct Case
    {
        bool rich;
        int vertices, level;
        uint64_t sum;
    };
    // A sum depends on the mesh formulas, on Compress and on Snapshot as well as on Decompress, so
    // changing any of them alters it even when the unpacking is untouched.
    const Case cases[] = {
        {true, 1, 1, 8744622883965344864ull},
        {true, 7, 2, 13574560077488100233ull},
        {true, 8, 3, 6763464140335104667ull},
        {true, 40, 1, 3374464440304810943ull},
        {true, 333, 2, 14310219517661481194ull},
        {true, 3001, 1, 6212902967038568722ull},
        {true, 3001, 3, 16289742840129372757ull},
        {false, 9, 1, 2159042835379860293ull},
        {false, 250, 2, 9079304477754006871ull},
        {false, 2999, 1, 5504727514707777039ull},
        {false, 2999, 3, 13551379844856029914ull},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = c.rich ? Rich(c.vertices) : horizon(c.vertices);
        CompressedMesh compressed;
        compressed.Compress(mesh, CompressedMesh::GetQuality(c.level));
        Mesh& read = NewMesh();
        ASSERT_TRUE(compressed.Decompress(read));
        uint64_t sum = 14695981039346656037ull;  // FNV-1a
        // The XOR comes before the multiply, and the product is meant to wrap at 64 bits; both are
        // part of the hash.
        for (const uint8_t byte : Snapshot(read))
            sum = (sum ^ byte) * 1099511628211ull;
        EXPECT_EQ(c.sum, sum) << (c.rich ? "rich " : "horizon ") << c.vertices << " vertices, level " << c.level;
    }
}
