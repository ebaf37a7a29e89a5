#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Meshes/Fuzz/MeshFuzzEntries.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshSerialization.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Graphics/Mesh/Meshes/Fuzz/MeshFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"
#include "Runtime/Logging/ScopedLogCapture.h"

using namespace sertest;

namespace
{
class MeshSerializationTest : public ::testing::Test
{
protected:
    // The device outlives the objects: meshes give their buffers back to it when destroyed.
    MeshTestDevice scope;
    ScopedObjectModel objects;

    Mesh& NewMesh() { return *CreateObjectFromCode<Mesh>(); }

    // A skinned strip of 4 vertices with normals, uvs and colours, two submeshes (triangles and
    // a strip), one blend-shape channel.
    Mesh& Sample()
    {
        Mesh& mesh = NewMesh();
        mesh.SetName("Sample");
        const Vector3f v[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 2}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const ColorRGBA32 colors[4] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 10, 11, 12),
                                       ColorRGBA32(13, 14, 15, 16)};
        mesh.SetVertices(v, 4);
        mesh.SetNormals(v, 4);
        mesh.SetUv(0, uv, 4);
        mesh.SetColors(colors, 4);
        mesh.SetSubMeshCount(2);
        const uint16_t tri[3] = {0, 1, 2}, strip[4] = {0, 1, 2, 3};
        mesh.SetIndices(tri, 3, 0, kPrimitiveTriangles);
        mesh.SetIndices(strip, 4, 1, kPrimitiveTriangleStrip);
        BoneInfluence w[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            w[i].weight[0] = 0.625f;
            w[i].weight[1] = 0.375f;
            w[i].boneIndex[1] = 1;
        }
        mesh.SetBoneWeights(w, 4);
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        poses[1].Get(0, 3) = 2.0f;
        mesh.SetBindposes(poses, 2);
        BlendShapeData& shapes = mesh.GetBlendShapeData();
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 0, 1);
        delta.index = 3;
        shapes.vertices.push_back(delta);
        shapes.shapes.push_back(BlendShape{0, 1, false, false});
        BlendShapeChannel channel;
        channel.name.assign("smile", kMemGeometry);
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
        return mesh;
    }

    static void ExpectSameData(const Mesh& a, const Mesh& b)
    {
        EXPECT_EQ(a.GetVertexCount(), b.GetVertexCount());
        EXPECT_EQ(a.GetAvailableChannels(), b.GetAvailableChannels());
        ASSERT_EQ(a.GetVertexData().GetDataSize(), b.GetVertexData().GetDataSize());
        ASSERT_NE(nullptr, b.GetVertexData().GetDataPtr());
        EXPECT_EQ(0, std::memcmp(a.GetVertexData().GetDataPtr(), b.GetVertexData().GetDataPtr(), a.GetVertexData().GetDataSize()));
        EXPECT_EQ(a.GetSharedData().m_IndexBuffer, b.GetSharedData().m_IndexBuffer);
        ASSERT_EQ(a.GetSubMeshCount(), b.GetSubMeshCount());
        for (uint32_t i = 0; i < a.GetSubMeshCount(); ++i)
        {
            EXPECT_EQ(a.GetSubMesh(i).topology, b.GetSubMesh(i).topology);
            EXPECT_EQ(a.GetSubMesh(i).firstByte, b.GetSubMesh(i).firstByte);
            EXPECT_EQ(a.GetSubMesh(i).localAABB, b.GetSubMesh(i).localAABB);
        }
        ASSERT_EQ(a.GetBoneWeights().size(), b.GetBoneWeights().size());
        EXPECT_EQ(0.625f, b.GetBoneWeights()[2].weight[0]);
        ASSERT_EQ(2u, b.GetBindposes().size());
        EXPECT_EQ(2.0f, b.GetBindposes()[1].Get(0, 3));
        ASSERT_EQ(1u, b.GetBlendShapeData().channels.size());
        EXPECT_STREQ("smile", b.GetBlendShapeData().channels[0].name.c_str());
        EXPECT_EQ(a.GetBounds(), b.GetBounds());
        EXPECT_EQ(nullptr, b.GetLoadError());
    }

    static Bytes Write(Mesh& mesh, bool swap)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        if (swap)
        {
            StreamedBinaryWrite<true> writer;
            writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
            mesh.VirtualRedirectTransfer(writer);
            EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
        }
        else
        {
            StreamedBinaryWrite<false> writer;
            writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
            mesh.VirtualRedirectTransfer(writer);
            EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
        }
        return ToBytes(data);
    }

    static void Read(Mesh& mesh, const Bytes& bytes, bool swap)
    {
        if (swap)
            ReadObjectFromVector<true>(&mesh, ToArray(bytes));
        else
            ReadObjectFromVector<false>(&mesh, ToArray(bytes));
    }

    // What a compressed mesh keeps of Sample at a level: every vertex within the level's steps
    // (positions span 2, normals 2, uvs 1, colour bytes within one step), indices and skin exact
    // in 31sts, the other fields as stored.
    static void ExpectCompressedSample(const Mesh& sample, const Mesh& read, int level)
    {
        const CompressedMeshQuality& q = CompressedMesh::GetQuality(level);
        ASSERT_EQ(nullptr, read.GetLoadError()) << level;
        ASSERT_EQ(sample.GetVertexCount(), read.GetVertexCount());
        EXPECT_EQ(sample.GetAvailableChannels(), read.GetAvailableChannels());
        EXPECT_EQ(sample.GetSharedData().m_IndexBuffer, read.GetSharedData().m_IndexBuffer);
        ASSERT_EQ(2u, read.GetSubMeshCount());
        EXPECT_EQ(kPrimitiveTriangleStrip, read.GetSubMesh(1).topology);
        std::vector<Vector3f> a(4), b(4);
        sample.ExtractVertexArray(a.data());
        read.ExtractVertexArray(b.data());
        const float step = 2.0f / float((1u << q.vertexBits) - 1);
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(a[i][k], b[i][k], step) << level;
        float uvA[8], uvB[8];
        sample.ExtractUvArray(0, uvA, 2);
        read.ExtractUvArray(0, uvB, 2);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(uvA[i], uvB[i], 1.0f / float((1u << q.uvBits) - 1)) << level;
        ColorRGBA32 colorsA[4], colorsB[4];
        sample.ExtractColorArray(colorsA);
        read.ExtractColorArray(colorsB);
        const int colorStep = 1 + 255 / int((1u << q.colorBits) - 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(colorsA[i].r, colorsB[i].r, colorStep) << level;
        ASSERT_EQ(4u, read.GetBoneWeights().size());
        EXPECT_FLOAT_EQ(19 / 31.f, read.GetBoneWeights()[3].weight[0]);
        EXPECT_FLOAT_EQ(12 / 31.f, read.GetBoneWeights()[3].weight[1]);
        EXPECT_EQ(1, read.GetBoneWeights()[3].boneIndex[1]);
        ASSERT_EQ(2u, read.GetBindposes().size());
        ASSERT_EQ(1u, read.GetBlendShapeData().channels.size());
        EXPECT_EQ(level, read.GetMeshCompression());
        EXPECT_EQ(sample.GetBounds(), read.GetBounds());
    }
};
}  // namespace

TEST_F(MeshSerializationTest, RoundTripsInBothByteOrders)
{
    Mesh& sample = Sample();
    for (bool swap : {false, true})
    {
        const Bytes bytes = Write(sample, swap);
        Mesh& read = NewMesh();
        Read(read, bytes, swap);
        ExpectSameData(sample, read);
        EXPECT_STREQ("Sample", read.GetName());
    }
}

TEST_F(MeshSerializationTest, SwappedReaderTurnsStoredIndexBytesIntoIndices)
{
    Mesh& sample = Sample();
    const Bytes big = Write(sample, true);
    // The first index (0) then the second (1) as big-endian bytes 00 00 00 01.
    const Bytes expected = {0, 0, 0, 1, 0, 2};
    EXPECT_NE(big.end(), std::search(big.begin(), big.end(), expected.begin(), expected.end()));
    Mesh& read = NewMesh();
    Read(read, big, true);
    std::vector<uint32_t> indices;
    read.GetIndices(indices, 0);
    EXPECT_EQ(std::vector<uint32_t>({0, 1, 2}), indices);
}

TEST_F(MeshSerializationTest, TolerantReaderReadsWhatTheTypeTreeDescribes)
{
    Mesh& sample = Sample();
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(sample, tree, kNoTransferInstructionFlags);
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(it.Name());
    const std::vector<std::string> expected = {"m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose", "m_BoneNameHashes",
                                               "m_RootBoneNameHash", "m_MeshCompression", "m_IsReadable", "m_KeepVertices",
                                               "m_KeepIndices", "m_IndexBuffer", "m_Skin", "m_VertexData", "m_CompressedMesh", "m_LocalAABB",
                                               "m_MeshUsageFlags", "m_BakedConvexCollisionMesh", "m_BakedTriangleCollisionMesh"};
    EXPECT_EQ(expected, fields);
    const Bytes bytes = Write(sample, false);
    dynamic_array<uint8_t> data = ToArray(bytes);
    MemoryCacheReader source(data);
    Mesh& read = NewMesh();
    ReadObjectWithTypeTree(read, tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault, ResourceImageGroup());
    ExpectSameData(sample, read);
}

// A mesh as version 5 stored it: one array per channel instead of the vertex data.
struct StoredMeshVersion5
{
    std::string name = "Old";
    std::vector<SubMesh> subMeshes;
    std::vector<uint8_t> indexBuffer;
    dynamic_array<Vector3f> vertices{kMemTempAlloc}, normals{kMemTempAlloc};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(normals, "m_Normals");
    }
};

TEST_F(MeshSerializationTest, VersionFiveArraysBecomeTheChannelsTheyName)
{
    StoredMeshVersion5 old;
    SubMesh sm;
    sm.indexCount = 3;
    old.subMeshes.push_back(sm);
    for (int i = 0; i < 3; ++i)
        old.vertices.push_back(Vector3f(float(i), 1, 2));
    // A longer normal array is cut to the vertex count.
    for (int i = 0; i < 5; ++i)
        old.normals.push_back(Vector3f(0, 0, float(i + 1)));
    for (bool bigEndian : {false, true})
    {
        // The index bytes are raw to the writer: stored in the file's byte order.
        old.indexBuffer.clear();
        for (uint8_t i : {0, 1, 2})
            old.indexBuffer.insert(old.indexBuffer.end(), bigEndian ? std::initializer_list<uint8_t>{0, i}
                                                                    : std::initializer_list<uint8_t>{i, 0});
        Stored stored = Store(old, "Mesh", bigEndian);
        dynamic_array<uint8_t> data = ToArray(stored.bytes);
        MemoryCacheReader source(data);
        Mesh& read = NewMesh();
        ReadObjectWithTypeTree(read, stored.tree, source, 0, data.size(), bigEndian ? kSwapEndianess : kNoTransferInstructionFlags,
                               kMemDefault, ResourceImageGroup());
        ASSERT_EQ(nullptr, read.GetLoadError()) << bigEndian;
        EXPECT_EQ(3u, read.GetVertexCount()) << bigEndian;
        EXPECT_EQ((1u << kVertexChannelPosition) | (1u << kVertexChannelNormal), read.GetAvailableChannels()) << bigEndian;
        std::vector<Vector3f> positions(3);
        read.ExtractVertexArray(positions.data());
        StrideIterator<Vector3f> normals = read.GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Vector3f(float(i), 1, 2), positions[i]) << bigEndian;
            EXPECT_EQ(Vector3f(0, 0, float(i + 1)), normals[i]) << bigEndian;
        }
        std::vector<uint32_t> indices;
        read.GetIndices(indices, 0);
        EXPECT_EQ(std::vector<uint32_t>({0, 1, 2}), indices) << bigEndian;
    }
}

TEST_F(MeshSerializationTest, ObjectCopyKeepsPlainData)
{
    Mesh& sample = Sample();
    sample.SetMeshCompression(2);
    Mesh& copy = NewMesh();
    CopySerialized(sample, copy);
    ExpectSameData(sample, copy);
}

TEST_F(MeshSerializationTest, InconsistentStoredMeshesLoadEmptyWithAnErrorNamingThem)
{
    struct Case
    {
        const char* what;
        void (*damage)(SharedMeshData&, BlendShapeData&);
    };
    const Case cases[] = {
        {"a submesh lies outside the index buffer", [](SharedMeshData& d, BlendShapeData&) { d.m_SubMeshes[1].indexCount = 40; }},
        {"a submesh lies outside the index buffer", [](SharedMeshData& d, BlendShapeData&) { d.m_SubMeshes[1].firstByte = 5; }},
        {"an index is not below the vertex count", [](SharedMeshData& d, BlendShapeData&) { d.m_IndexBuffer[0] = 9; }},
        {"the skin does not have one entry per vertex", [](SharedMeshData& d, BlendShapeData&) { d.m_Skin.pop_back(); }},
        {"a blend-shape vertex index is not below the vertex count", [](SharedMeshData&, BlendShapeData& s) { s.vertices[0].index = 4; }},
        {"a blend-shape frame lies outside the blend-shape vertices", [](SharedMeshData&, BlendShapeData& s) { s.shapes[0].vertexCount = 2; }},
        {"a blend-shape channel lies outside the blend-shape frames", [](SharedMeshData&, BlendShapeData& s) { s.channels[0].frameCount = 2; }},
        {"a blend-shape channel lies outside the blend-shape frames", [](SharedMeshData&, BlendShapeData& s) { s.channels[0].frameIndex = -1; }},
    };
    for (const Case& c : cases)
    {
        Mesh& sample = Sample();
        c.damage(const_cast<SharedMeshData&>(sample.GetSharedData()), sample.GetBlendShapeData());
        const Bytes bytes = Write(sample, false);
        ScopedLogCapture log;
        Mesh& read = NewMesh();
        read.SetName("Broken");
        Read(read, bytes, false);
        EXPECT_STREQ(c.what, read.GetLoadError());
        EXPECT_EQ(1, log.Count(std::string("Mesh 'Sample' is corrupt (") + c.what + "); it is left empty.")) << c.what;
        EXPECT_EQ(0u, read.GetVertexCount());
        EXPECT_EQ(1u, read.GetSubMeshCount());
        EXPECT_EQ(0u, read.GetSubMesh(0).indexCount);
    }
}

// Plain and compressed stored forms, damaged at random: whatever was read is usable (every
// triangle index names a vertex, a skin of 0 or one entry per vertex) in both byte orders.
TEST_F(MeshSerializationTest, RandomCorruptionNeverReadsOutOfRangeAndLeavesAConsistentMesh)
{
    struct Form
    {
        uint8_t compression;
        unsigned seed;
    };
    for (const Form form : {Form{0, 12}, Form{2, 31}})
    {
        Mesh& sample = Sample();
        sample.SetMeshCompression(form.compression);
        const Bytes good = Write(sample, false);
        std::mt19937 random(form.seed);
        ScopedLogCapture quiet;
        for (int round = 0; round < 300; ++round)
        {
            Bytes bytes = good;
            if (round % 4 == 0)
                bytes.resize(random() % bytes.size());
            for (int k = 0; k < 4 && !bytes.empty(); ++k)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            const char* failure = meshfuzz::FuzzMesh(bytes.data(), bytes.size());
            ASSERT_EQ(failure, nullptr) << "compression " << int(form.compression) << " round " << round << ": " << failure;
        }
    }
}

TEST_F(MeshSerializationTest, CompressedMeshesRoundTripThroughEveryReaderWithinTheirQuantisation)
{
    for (int level = 1; level <= 3; ++level)
    {
        Mesh& sample = Sample();
        sample.SetMeshCompression(static_cast<uint8_t>(level));
        for (bool swap : {false, true})
        {
            const Bytes bytes = Write(sample, swap);
            Mesh& read = NewMesh();
            Read(read, bytes, swap);
            ExpectCompressedSample(sample, read, level);
            // Stored positions were quantised: at level 3 vertex 1's x of 1 in 10 bits over 2 is not exact.
            if (level == 3)
            {
                std::vector<Vector3f> b(4);
                read.ExtractVertexArray(b.data());
                EXPECT_NE(1.0f, b[1].x);
            }
        }
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(sample, tree, kNoTransferInstructionFlags);
        const Bytes bytes = Write(sample, false);
        dynamic_array<uint8_t> data = ToArray(bytes);
        MemoryCacheReader source(data);
        Mesh& read = NewMesh();
        ReadObjectWithTypeTree(read, tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault, ResourceImageGroup());
        ExpectCompressedSample(sample, read, level);
    }
}

TEST_F(MeshSerializationTest, CompressedMeshesStoreNoPlainData)
{
    Mesh& sample = Sample();
    const size_t plain = Write(sample, false).size();
    sample.SetMeshCompression(3);
    const Bytes compressed = Write(sample, false);
    // The vertex block alone is 4 x (positions, normals, colour, uv) = 144 bytes; the packs of
    // level 3 take far fewer.
    EXPECT_LT(compressed.size() + 100, plain);
    // Writing compressed leaves the live mesh as it was.
    EXPECT_EQ(2.0f, sample.GetBindposes()[1].Get(0, 3));
    std::vector<Vector3f> v(4);
    sample.ExtractVertexArray(v.data());
    EXPECT_EQ(2.0f, v[3].z);
}

TEST_F(MeshSerializationTest, CompressedMeshesRoundTripThroughTheSerializedFileWriter)
{
    for (bool typeTrees : {false, true})
    {
        Mesh& sample = Sample();
        sample.SetMeshCompression(1);
        InstanceIDFileTable table;
        table.Add(sample.GetInstanceID(), "meshes.assets", 1);
        SerializedFileWriter writer("meshes.assets");
        writer.SetInstanceIDTable(&table);
        writer.SetTypeTreesEnabled(typeTrees);
        ASSERT_TRUE(writer.AddObject(sample, 1));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToMemory(written)) << writer.GetError();
        int result = -1;
        sftest::ScopedReferenceTable references;
        sftest::FilePtr file = sftest::OpenBytes(sftest::ToVector(written), result);
        ASSERT_EQ(0, result);
        Mesh& read = NewMesh();
        references.Add(0, 1, read.GetInstanceID());
        ASSERT_TRUE(file->ReadObject(1, kObjectCreateAndRegister, true, nullptr, nullptr, read));
        ExpectCompressedSample(sample, read, 1);
        EXPECT_STREQ("Sample", read.GetName());
    }
}

TEST_F(MeshSerializationTest, StoredVertexRangesAreTakenFromTheIndices)
{
    Mesh& sample = Sample();
    SharedMeshData* data = sample.AcquireSharedMeshData();
    data->m_SubMeshes[0].firstVertex = 2;
    data->m_SubMeshes[0].vertexCount = 0;
    data->m_SubMeshes[1].firstVertex = 0;
    data->m_SubMeshes[1].vertexCount = 0xFFFFFFF0u;
    data->Release();
    for (bool swap : {false, true})
    {
        Mesh& read = NewMesh();
        Read(read, Write(sample, swap), swap);
        ASSERT_EQ(nullptr, read.GetLoadError());
        EXPECT_EQ(0u, read.GetSubMesh(0).firstVertex) << "indices 0, 1, 2";
        EXPECT_EQ(3u, read.GetSubMesh(0).vertexCount);
        EXPECT_EQ(0u, read.GetSubMesh(1).firstVertex) << "indices 0 .. 3";
        EXPECT_EQ(4u, read.GetSubMesh(1).vertexCount);
    }
}

TEST_F(MeshSerializationTest, FuzzCorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/MeshFuzzer");
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = meshfuzz::FuzzMesh(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

TEST_F(MeshSerializationTest, CorruptedMeshesKeepTheFuzzProperties)
{
    const Bytes good = Write(Sample(), false);
    std::mt19937 random(43);
    ScopedLogCapture quiet;
    for (int round = 0; round < 200; ++round)
    {
        const Bytes bytes = fuzzcorpus::Damaged(good, random, round);
        const char* failure = meshfuzz::FuzzMesh(bytes.data(), bytes.size());
        ASSERT_EQ(failure, nullptr) << "round " << round << ": " << failure;
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// MESH_SEED_DIR=<module>/Fuzz/corpus/MeshFuzzer): the skinned sample with blend shapes in both
// byte orders, the sample compressed at level 2, and a quad mesh with colours and
// four-component uvs.
TEST_F(MeshSerializationTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("MESH_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    Mesh& quads = NewMesh();
    quads.SetName("Quads");
    const Vector3f v[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    const float uv[24] = {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0.5f, 0, 0, 1, 0.5f, 1, 0, 1};
    const ColorRGBAf colors[6] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(1, 1, 0, 1), ColorRGBAf(0, 1, 1, 1), ColorRGBAf(1, 0, 1, 1)};
    quads.SetVertices(v, 6);
    quads.SetUv(0, uv, 4, 6);
    quads.SetColors(colors, 6);
    const uint16_t q[8] = {0, 1, 2, 3, 1, 4, 5, 2};
    quads.SetIndices(q, 8, 0, kPrimitiveQuads);
    Mesh& compressed = Sample();
    compressed.SetMeshCompression(2);
    const std::pair<const char*, Bytes> seeds[] = {
        {"seed-compressed", Write(compressed, false)},
        {"seed-skinned-shapes", Write(Sample(), false)},
        {"seed-skinned-shapes-big-endian", Write(Sample(), true)},
        {"seed-quads-colours", Write(quads, false)},
    };
    for (const auto& [name, bytes] : seeds)
    {
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
