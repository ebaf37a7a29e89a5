// The realtime GI scene mapping: lookups, appending and erasing scenes with their re-basing,
// terrain chunks, static-batch scale-offsets, and the check that empties a mapping whose stored
// indices do not hold together (also over damaged stored forms).
#include <gtest/gtest.h>

#include <random>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Camera/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

namespace
{
// The first half is v itself, so different values give different hashes, and v = 0 gives (0, 7),
// which is still not the all-zero hash.
Hash128 HashOf(uint64_t v)
{
    return Hash128(v, v * 31 + 7);
}

// A scene's mapping: one renderer per system (instance ids firstId, firstId + 1, ...), system i in
// atlas atlasOf[i], each atlas's first system the first that names it.
EnlightenSceneMapping MakeScene(int firstId, std::initializer_list<int> atlasOf)
{
    EnlightenSceneMapping m;
    int i = 0, atlases = 0;
    for (int atlas : atlasOf)
    {
        EnlightenRendererInformation r;
        r.renderer = PPtr<Object>(firstId + i);
        r.systemId = i;
        r.instanceHash.hash = HashOf((uint64_t)(firstId + i));
        m.m_Renderers.push_back(r);
        EnlightenSystemInformation s;
        s.rendererIndex = (unsigned)i;
        s.rendererSize = 1;
        s.atlasIndex = atlas;
        // System hashes start 1000 above the renderer ids, so a test can tell them from instance
        // hashes: renderer 102 has HashOf(102) and its system HashOf(1102).
        s.inputSystemHash.hash = HashOf(1000u + (uint64_t)(firstId + i));
        m.m_Systems.push_back(s);
        // Adds records up to the atlas just named, so {0, 0, 1} gives atlases starting at systems
        // 0 and 2. The list must name atlases in rising order without gaps: {0, 2} would record
        // system 1 as the first of atlas 1 although it lies in atlas 2.
        for (; atlases <= atlas; ++atlases)
        {
            EnlightenSystemAtlasInformation a;
            a.firstSystemId = i;
            m.m_SystemAtlases.push_back(a);
        }
        ++i;
    }
    // Lookups by id or hash go through the remap tables, which have to be built after the arrays
    // are filled.
    m.BuildRemapTables();
    return m;
}

TEST(EnlightenSceneMapping, AnEmptyMappingAnswersNotFound)
{
    EnlightenSceneMapping m;
    m.BuildRemapTables();
    EXPECT_EQ(nullptr, m.GetRendererInformation(5));
    EXPECT_TRUE(m.GetInstanceHash(5) == Hash128());
    EXPECT_EQ(nullptr, m.GetRenderersBegin(-1));
    EXPECT_EQ(0u, m.GetRenderersSize(0));
    EXPECT_EQ(-1, m.GetSystemIdFromInputSystemHash(HashOf(3)));
    m.SetSceneHandle(4);
    EXPECT_EQ(-1, m.FindSceneIndex(4)) << "no systems, no range";
}

TEST(EnlightenSceneMapping, LookupsThroughTheRemap)
{
    // Ids 100 to 102 map to systems 0 to 2; systems 0 and 1 share atlas 0 and system 2 is alone in
    // atlas 1.
    EnlightenSceneMapping m = MakeScene(100, {0, 0, 1});
    EXPECT_EQ(&m.m_Renderers[1], m.GetRendererInformation(101));
    EXPECT_TRUE(m.GetInstanceHash(102) == HashOf(102));
    EXPECT_TRUE(m.GetInputSystemHash(102) == HashOf(1102));
    EXPECT_EQ(2, m.GetSystemIdFromInputSystemHash(HashOf(1102)));
    EXPECT_EQ(&m.m_SystemAtlases[1], m.GetSystemAtlasForInputSystemHash(HashOf(1102)));
    EXPECT_EQ(nullptr, m.GetRenderersBegin(3)) << "one past the systems";
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    m.GetRadiositySystemHashes(hashes);
    EXPECT_EQ(3u, hashes.size());
}

TEST(EnlightenSceneMapping, AppendingAndErasingScenesRebasesTheRest)
{
    EnlightenSceneMapping m = MakeScene(100, {0, 0, 0, 1, 1});
    // Gives the first five systems a range of their own, so the scene appended next becomes range
    // 1.
    m.SetSceneHandle(1);
    m.Append(2, MakeScene(200, {0, 0, 1}));  // atlases 2 and 3
    ASSERT_EQ(1, m.FindSceneIndex(2));
    EXPECT_EQ(5u, m.m_SceneRanges[1].firstIndex);
    EXPECT_EQ(3, m.m_SceneRanges[1].count);
    // The appended scene counted its systems 0 to 2; behind five others they have to read 5 to 7.
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(i, m.m_Renderers[(size_t)i].systemId);
    EXPECT_EQ(3, m.m_Systems[7].atlasIndex);
    m.Append(3, MakeScene(300, {0, 1}));  // atlases 4 and 5
    EXPECT_EQ(&m.m_Renderers[8], m.GetRendererInformation(300));

    // Removes systems 5 to 7 and atlases 2 and 3. The pair is the first atlas index that moves and
    // its shift, in the numbering before the erase.
    const std::pair<int, int> moved = m.Erase(m.FindSceneIndex(2));
    EXPECT_EQ(std::make_pair(4, -2), moved) << "atlases from 4 on move down by 2";
    EXPECT_EQ(7u, m.m_Systems.size());
    EXPECT_EQ(2, m.m_Systems[5].atlasIndex) << "the third scene's atlases become 2 and onward";
    EXPECT_EQ(5u, m.m_SceneRanges[1].firstIndex);
    // Old system 8 is now 5; the renderer's system, the range start and the atlas's first system
    // must all drop by the same 3.
    EXPECT_EQ(5, m.m_Renderers[5].systemId);
    EXPECT_EQ(5, m.m_SystemAtlases[2].firstSystemId);
    // The id lookup has to follow as well: 300 finds the moved record and the erased 200 finds
    // none.
    EXPECT_EQ(&m.m_Renderers[5], m.GetRendererInformation(300));
    EXPECT_EQ(nullptr, m.GetRendererInformation(200));
    EXPECT_TRUE(m.Validate());

    EXPECT_EQ(std::make_pair(-1, 0), m.Erase(m.FindSceneIndex(3))) << "the last scene: nothing moves";
    EXPECT_EQ(std::make_pair(-1, 0), m.Erase(7)) << "no such range";
}

TEST(EnlightenSceneMapping, TerrainChunksAndStaticBatchScaleOffsets)
{
    EnlightenSceneMapping m;
    for (int j = 0; j < 4; ++j)
    {
        EnlightenRendererInformation r;
        r.renderer = PPtr<Object>(77);  // one terrain, one record per chunk
        r.systemId = j;
        m.m_Renderers.push_back(r);
        EnlightenSystemInformation s;
        s.rendererIndex = (unsigned)j;
        s.rendererSize = 1;
        s.inputSystemHash.hash = HashOf(50u + (uint64_t)j);
        m.m_Systems.push_back(s);
    }
    m.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
    // First system 0, then 2 chunks in x and 2 in y, which takes up all four systems.
    m.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{0, 2, 2});
    ASSERT_TRUE(m.Validate());
    m.BuildRemapTables();
    Vector4f st(9, 9, 9, 9);
    // Hash 52 is system 2, so chunk 2 of a grid two wide: column 0, row 1. Each chunk covers half
    // of each axis, which gives scale 0.5 and offset (0, 0.5).
    ASSERT_TRUE(m.GetTerrainChunkUVST(st, 77, HashOf(52)));
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.0f, 0.5f), st) << "the third chunk";
    // The hash alone is not enough: system 2 belongs to terrain 77, so id 78 is refused.
    EXPECT_FALSE(m.GetTerrainChunkUVST(st, 78, HashOf(52)));
    int system = -1, x = 0, y = 0;
    EXPECT_TRUE(m.GetTerrainMainChunkSystemId(system, 77, &x, &y));
    EXPECT_EQ(0, system);
    EXPECT_EQ(2, x * y / 2);
    x = y = 0;
    EXPECT_TRUE(m.GetTerrainNumChunks(x, y, HashOf(50)));
    EXPECT_EQ(std::make_pair(2, 2), std::make_pair(x, y));
    EXPECT_FALSE(m.GetTerrainNumChunks(x, y, HashOf(51))) << "only the first chunk answers";

    // A stub renderer; the static batch index is the one answer the test varies.
    class BatchedRenderer : public BaseRenderer
    {
    public:
        explicit BatchedRenderer(int batch) : BaseRenderer(kRendererUnknown), m_Batch(batch) {}
        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return 0; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Derud::Material> GetMaterial(int) const override { return PPtr<Derud::Material>(); }
        void NotifySceneHandleChange(int) override {}
        void UpdateTransformInfo() override {}
        int GetStaticBatchIndex() const override { return m_Batch; }

    private:
        int m_Batch;
    };
    EnlightenRendererInformation info;
    info.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
    BatchedRenderer plain(0), batched(3);
    batched.SetLightmapSTNoDirty(Vector4f(0.5f, 0.5f, 0.25f, 0), kDynamicLightmap);
    EXPECT_EQ(info.dynamicLightmapSTInSystem, m.GetDynamicLightmapSTInSystem(&plain, info));
    // Batch index 3 takes the renderer's own scale and offset back out of the stored one: scale
    // 0.5 / 0.5 = 1, x offset 0.5 - 0.25 x 1 = 0.25, y offset 0.5 - 0 = 0.5. Batch index 0 above
    // leaves it as stored.
    EXPECT_EQ(Vector4f(1, 1, 0.25f, 0.5f), m.GetDynamicLightmapSTInSystem(&batched, info));
}

// A terrain's instance hash is its first chunk's record, not merely the first record naming it;
// a terrain without chunk entries answers as a renderer, and an unknown id with the zero hash.
TEST(EnlightenSceneMapping, ATerrainsInstanceHashIsItsFirstChunksRecord)
{
    EnlightenSceneMapping m;
    // Records: 0 terrain 77 (system 0), 1 terrain 77 (system 1, its chunk), 2 terrain 88 (system 2).
    const int owners[] = {77, 77, 88};
    for (int i = 0; i < 3; ++i)
    {
        EnlightenRendererInformation r;
        r.renderer = PPtr<Object>(owners[i]);
        r.systemId = i;
        r.instanceHash.hash = HashOf(300u + (uint64_t)i);
        m.m_Renderers.push_back(r);
        EnlightenSystemInformation s;
        s.rendererIndex = (unsigned)i;
        s.rendererSize = 1;
        s.inputSystemHash.hash = HashOf(400u + (uint64_t)i);
        m.m_Systems.push_back(s);
    }
    m.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
    // The chunk block starts at system 1, so record 0 names the same terrain but lies outside it.
    m.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{1, 1, 1});
    ASSERT_TRUE(m.Validate());
    m.BuildRemapTables();
    struct Case
    {
        int id;
        Hash128 hash;
    };
    const Case cases[] = {{77, HashOf(301)}, {88, HashOf(302)}, {99, Hash128()}};
    for (const Case& c : cases)
        EXPECT_TRUE(m.GetTerrainInstanceHash(c.id) == c.hash) << "terrain " << c.id;
    EXPECT_TRUE(m.GetInstanceHash(77) == HashOf(300)) << "the renderer lookup takes the first record";
}

TEST(EnlightenSceneMapping, StoredIndicesThatDoNotHoldTogetherEmptyTheMapping)
{
    // Each case makes one edit to a valid mapping of three renderers, three systems and two
    // atlases. A run of 5 from renderer 2 passes the 3 renderers, for example, and 2 x 1 chunks
    // from system 2 on would need a system 3.
    const struct
    {
        const char* what;
        void (*damage)(EnlightenSceneMapping&);
    } cases[] = {
        {"a renderer's system", [](EnlightenSceneMapping& m) { m.m_Renderers[1].systemId = 9; }},
        {"a negative system", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = -1; }},
        {"a run past the renderers", [](EnlightenSceneMapping& m) { m.m_Systems[2].rendererSize = 5; }},
        {"a run that skips", [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererIndex = 2; }},
        {"an atlas index", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 4; }},
        {"an atlas's first system", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 3; }},
        {"atlases out of system order", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 1; }},
        {"an atlas whose first system lies in another", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 1; }},
        {"terrain chunks past the systems", [](EnlightenSceneMapping& m) { m.m_TerrainChunks.push_back({2, 2, 1}); }},
        {"no terrain chunks across", [](EnlightenSceneMapping& m) { m.m_TerrainChunks.push_back({0, 0, 1}); }},
    };
    for (const auto& c : cases)
    {
        EnlightenSceneMapping source = MakeScene(10, {0, 0, 1});
        c.damage(source);
        // The damage goes through a write and a read, since it is the read that is expected to
        // find it, log it once and empty the mapping.
        const sertest::Bytes bytes = sertest::WriteToBytes(source);
        EnlightenSceneMapping read;
        ScopedLogCapture log;
        sertest::ReadFromBytes(bytes, read);
        EXPECT_EQ(1, log.Count("The realtime GI scene mapping is damaged")) << c.what;
        EXPECT_FALSE(read.HasSystems()) << c.what;
        EXPECT_TRUE(read.m_Renderers.empty()) << c.what;
        EXPECT_EQ(nullptr, read.GetRendererInformation(10)) << c.what;
        // An emptied mapping takes no scene range, so there is nothing for Erase to remove.
        read.SetSceneHandle(1);
        EXPECT_EQ(std::make_pair(-1, 0), read.Erase(0)) << c.what;
    }

    // An intact mapping reads back whole.
    EnlightenSceneMapping source = MakeScene(10, {0, 0, 1});
    source.m_Probesets.push_back(StoredHash128(HashOf(5)));
    EnlightenSceneMapping read;
    sertest::ReadFromBytes(sertest::WriteToBytes(source), read);
    EXPECT_EQ(3u, read.m_Systems.size());
    // The test builds no tables on the mapping it read, so reading has to build them.
    EXPECT_EQ(&read.m_Renderers[2], read.GetRendererInformation(12));
    EXPECT_EQ(1u, read.m_Probesets.size());
}

TEST(EnlightenSceneMapping, DamagedStoredFormsReadAsWholeOrEmpty)
{
    EnlightenSceneMapping sample = MakeScene(10, {0, 0, 1, 2});
    sample.m_TerrainChunks.push_back({0, 2, 2});
    sertest::Stored stored = sertest::Store(sample, "EnlightenSceneMapping");
    const std::vector<uint8_t> seed(stored.bytes.begin(), stored.bytes.end());
    // The fixed seed makes the random sequence the same on each run, so a reported round can be
    // repeated.
    std::mt19937 random(172);
    ScopedLogCapture quiet;
    for (int round = 0; round < 500; ++round)
    {
        const std::vector<uint8_t> bytes = fuzzcorpus::Damaged(seed, random, round);
        // The same damaged bytes go through two streamed reads and one guided by the stored type
        // tree; each must leave a mapping that validates, whether it kept the data or dropped it.
        for (int reader = 0; reader < 3; ++reader)
        {
            EnlightenSceneMapping m;
            if (reader == 0)
                transferfuzz::ReadStreamed<false>(bytes.data(), bytes.size(), m);
            else if (reader == 1)
                transferfuzz::ReadStreamed<true>(bytes.data(), bytes.size(), m);
            else
                transferfuzz::ReadTolerant(stored.tree, bytes.data(), bytes.size(), m, "EnlightenSceneMapping");
            ASSERT_TRUE(m.Validate()) << "round " << round << " reader " << reader;
            // Every lookup stays inside the arrays.
            for (const EnlightenRendererInformation& r : m.m_Renderers)
                m.GetInputSystemHash(r.renderer.GetInstanceID());
            m.SetSceneHandle(1);
            // If the read left systems, they are range 0 and erasing it re-bases the appended
            // scene. If the mapping came back empty, it got no range, and the appended scene is
            // itself range 0 and goes.
            m.Append(2, MakeScene(500, {0}));
            m.Erase(0);
            ASSERT_TRUE(m.Validate()) << "round " << round << " reader " << reader << " after append and erase";
        }
    }
}
}
