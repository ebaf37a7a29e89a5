/*
 * Tests what a sprite looks like after it is written to bytes and read back: intact, in the older
 * vertex layout, deliberately damaged and randomly corrupted. Most tests start from Sample, turn
 * it into bytes with Write and load those with Read, which leaves waking the sprite to the test.
 * The V1 structs lay out an old record by hand, so the tolerant reader is checked against
 * something other than the sprite's own transfer. The random and corpus tests pass raw bytes to
 * FuzzSpriteRecord, which returns null when it finds nothing wrong.
 */
#include "Runtime/Graphics/Sprites/Tests/SpriteTestSupport.h"

#include <random>

#include "Runtime/Graphics/Sprites/Fuzz/SpriteFuzzEntries.h"
#include "Runtime/Graphics/Sprites/SpriteSerialization.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Fuzz/FuzzCorpus.h"

using namespace sertest;

namespace
{
class SpriteSerializationTest : public SpriteTest
{
protected:
    // Five vertices and two triangles replace the traced mesh, so sizes and indices are known
    // exactly: index 4 is the highest valid one. Each call makes a new texture and sprite, so a
    // test can damage one sample without touching the next.
    Sprite& Sample()
    {
        Texture2D& texture = MakeOpaqueTexture(128, 128);
        Sprite& sprite = MakeSprite(texture, Rectf(8, 4, 100, 50), Vector2f(0.25f, 0.5f), 50.0f, kSpriteMeshTypeTight, "Sample");
        const Vector2f v[5] = {Vector2f(0, 0), Vector2f(100, 0), Vector2f(100, 50), Vector2f(0, 50), Vector2f(50, 25)};
        const std::uint16_t idx[6] = {0, 1, 4, 2, 3, 4};
        EXPECT_TRUE(sprite.OverrideGeometry(v, 5, idx, 6));
        // The settings gain 1 + (3 << 2) = 13: packed, with rotation 3. They are written directly,
        // so no UVs are recomputed here.
        sprite.GetWritableRenderData().settingsRaw |= SpriteRenderData::kPackedBit | (3u << SpriteRenderData::kPackingRotationShift);
        return sprite;
    }
    static Bytes Write(Sprite& sprite)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(sprite, &data);
        return ToBytes(data);
    }
    // Nothing wakes the sprite after the read, so a test sees the loaded state itself, with
    // uvDirty still set, and calls AwakeFromLoad when it wants the UVs.
    Sprite& Read(const Bytes& bytes)
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
        ReadObjectFromVector(sprite, ToArray(bytes));
        return *sprite;
    }
};

// The stored sprite as an older writer laid it out: "SpriteVertex" version 1 with "uv" after
// "pos". Written field by field here, independent of the sprite's own transfer.
struct SpriteVertexV1
{
    Vector3f pos;
    Vector2f uv;
    // The same name that the current vertex type returns from GetTypeString, so the old record
    // describes the same type.
    DECLARE_SERIALIZE(SpriteVertex)
    static constexpr bool kMightContainPPtr = false;
    // 12 bytes of pos and 8 of uv.
    static constexpr size_t kMinimumStreamedByteSize = 20;
};

struct SpriteRenderDataV1
{
    PPtr<Object> texture, alphaTexture;
    std::vector<SpriteVertexV1> vertices;
    std::vector<std::uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    std::uint32_t settingsRaw = 0;
    Vector4f uvTransform;
    DECLARE_SERIALIZE(SpriteRenderData)
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinimumStreamedByteSize = 96;
};

template<class T>
void SpriteVertexV1::Transfer(T& transfer)
{
    // Version 1 is what makes SerializeTraits<SpriteVertex> read the uv field that follows pos.
    transfer.SetVersion(1);
    transfer.Transfer(pos, "pos");
    transfer.Transfer(uv, "uv");
}

template<class T>
void SpriteRenderDataV1::Transfer(T& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

// m_Name stands first because Sprite::Transfer calls its base before its own fields; the rest has
// to follow that method's names and order. The texture references stay at their defaults, so the
// sprite read from this record has no texture.
struct SpriteRecordV1
{
    std::string m_Name = "Old";
    Rectf m_Rect = Rectf(0, 0, 20, 10);
    Vector2f m_Offset;
    Vector4f m_Border;
    float m_PixelsToUnits = 10.0f;
    std::uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteRenderDataV1 m_RD;
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_IsPolygon, "m_IsPolygon");
        transfer.Align();
        transfer.Transfer(m_RD, "m_RD");
        transfer.Align();
    }
};
}

TEST_F(SpriteSerializationTest, RecordRoundTripsWithoutItsUVs)
{
    Sprite& sample = Sample();
    const Bytes bytes = Write(sample);
    Sprite& read = Read(bytes);
    EXPECT_EQ(read.GetLoadError(), nullptr);
    EXPECT_STREQ(read.GetName(), "Sample");
    EXPECT_EQ(read.GetRect(), sample.GetRect());
    EXPECT_EQ(read.GetOffset(), sample.GetOffset());
    EXPECT_EQ(read.GetPixelsToUnits(), 50.0f);
    const SpriteRenderData& a = sample.GetRenderData();
    const SpriteRenderData& b = read.GetRenderData();
    EXPECT_EQ(b.texture, a.texture);
    EXPECT_EQ(b.textureRect, a.textureRect);
    EXPECT_EQ(b.settingsRaw, a.settingsRaw);
    EXPECT_EQ(b.uvTransform, a.uvTransform);
    ASSERT_EQ(b.GetSharedData()->vertices.size(), 5u);
    EXPECT_TRUE(b.uvDirty);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(b.GetSharedData()->vertices[i].pos, a.GetSharedData()->vertices[i].pos);
        EXPECT_EQ(b.GetSharedData()->vertices[i].uv, Vector2f(0, 0));   // never stored
    }
    EXPECT_EQ(b.GetSharedData()->indices.size(), 6u);
    // Twelve bytes a vertex: pos only.
    const Vector2f four[4] = {Vector2f(0, 0), Vector2f(100, 0), Vector2f(100, 50), Vector2f(0, 50)};
    const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    Sprite& smaller = Sample();
    ASSERT_TRUE(smaller.OverrideGeometry(four, 4, idx, 6));
    // Both samples share a name and have six indices, so one vertex is the whole difference: 5 x
    // 12 - 4 x 12 = 12. A stored uv would make it 20.
    EXPECT_EQ(bytes.size() - Write(smaller).size(), 12u);
    // Woken, the read sprite computes the UVs the sample gets for its current settings.
    read.AwakeFromLoad(kDefaultAwakeFromLoad);
    // The sample's UVs date from before rotation 3 was set, while the read sprite computes its own
    // with it. Forcing a recompute brings both to the same settings.
    sample.GetWritableRenderData().CalculateUVsIfNeeded(true, sample.GetSourcePivot(), sample.GetRect());
    EXPECT_FALSE(read.GetRenderData().uvDirty);
    EXPECT_EQ(read.GetRenderData().GetSharedData()->vertices[2].uv, sample.GetRenderData().GetSharedData()->vertices[2].uv);
}

TEST_F(SpriteSerializationTest, TolerantReaderAcceptsSpriteVertexVersionOne)
{
    SpriteRecordV1 record;
    record.m_RD.vertices = {{Vector3f(-1, -0.5f, 0), Vector2f(0.1f, 0.2f)}, {Vector3f(1, -0.5f, 0), Vector2f(0.3f, 0.4f)},
                            {Vector3f(0, 0.5f, 0), Vector2f(0.5f, 0.6f)}};
    // Three two-byte indices take 6 bytes, so this record also needs the alignment ahead of
    // textureRect. The order 0, 2, 1 is clockwise.
    record.m_RD.indices = {0, 2, 1};
    // Ten pixels per unit, and the pivot at the centre of the 20 x 10 rectangle, (10, 5).
    record.m_RD.uvTransform = Vector4f(10, 10, 10, 5);
    Stored stored = Store(record, "Sprite");
    dynamic_array<uint8_t> data = ToArray(stored.bytes);
    MemoryCacheReader source(data);
    Sprite& read = *CreateObjectFromCode<Sprite>(kDefaultAwakeFromLoad);
    ReadObjectWithTypeTree(read, stored.tree, source, 0, data.size(), kNoTransferInstructionFlags, kMemDefault,
                           ResourceImageGroup());
    EXPECT_EQ(read.GetLoadError(), nullptr);
    EXPECT_STREQ(read.GetName(), "Old");
    EXPECT_EQ(read.GetRect(), Rectf(0, 0, 20, 10));
    const SharedSpriteRenderData& geometry = *read.GetRenderData().GetSharedData();
    ASSERT_EQ(geometry.vertices.size(), 3u);
    EXPECT_EQ(geometry.vertices[1].pos, Vector3f(1, -0.5f, 0));
    // The sprite has not been woken, so these are still the UVs of the old record rather than
    // recomputed ones.
    EXPECT_EQ(geometry.vertices[2].uv, Vector2f(0.5f, 0.6f));
    ASSERT_EQ(geometry.indices.size(), 3u);
    EXPECT_EQ(geometry.indices[1], 2);
    EXPECT_EQ(read.GetRenderData().uvTransform, Vector4f(10, 10, 10, 5));
}

TEST_F(SpriteSerializationTest, BadStoredGeometryLoadsEmptyWithAnErrorNamingTheSprite)
{
    struct Case
    {
        const char* what;
        void (*damage)(SharedSpriteRenderData&, SpriteRenderData&);
    };
    // Each row breaks one rule. 65536 vertices is one over the limit, popping an index leaves 5,
    // and index 5 is the first past 5 vertices. The rotation is or-ed onto the sample's 3, so the
    // last two rows store 3 | 5 = 7 and 15.
    const Case cases[] = {
        {"more than 65535 vertices", [](SharedSpriteRenderData& g, SpriteRenderData&) { g.vertices.resize_initialized(65536, SpriteVertex{}); }},
        {"an index count that is not a multiple of 3", [](SharedSpriteRenderData& g, SpriteRenderData&) { g.indices.pop_back(); }},
        {"an index past its vertices", [](SharedSpriteRenderData& g, SpriteRenderData&) { g.indices[4] = 5; }},
        {"a packing rotation above 4", [](SharedSpriteRenderData&, SpriteRenderData& rd) { rd.settingsRaw |= 5u << 2; }},
        {"a packing rotation above 4", [](SharedSpriteRenderData&, SpriteRenderData& rd) { rd.settingsRaw |= 0xFu << 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Sprite& sample = Sample();
        // The damage goes into the block itself, so the sample must be its only holder.
        sample.GetWritableRenderData().UnshareData();
        c.damage(*sample.GetWritableRenderData().GetSharedData(), sample.GetWritableRenderData());
        const Bytes bytes = Write(sample);
        // Starts after the damaged sprite is written, so the count below covers loading alone.
        ScopedLogCapture capture;
        Sprite& read = Read(bytes);
        EXPECT_STREQ(read.GetLoadError(), c.what);
        EXPECT_EQ(capture.Count(std::string("Sprite 'Sample' is corrupt (") + c.what + "); it is left empty."), 1);
        EXPECT_TRUE(read.GetRenderData().GetSharedData()->vertices.empty());
        EXPECT_TRUE(read.GetRenderData().GetSharedData()->indices.empty());
        // Waking an empty sprite computes nothing out of range.
        read.AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}

TEST_F(SpriteSerializationTest, RandomCorruptionLeavesADrawableSprite)
{
    const Bytes good = Write(Sample());
    // A fixed seed repeats the same 400 inputs on each run, so a failing round can be reproduced
    // from its number.
    std::mt19937 random(31);
    ScopedLogCapture quiet;
    for (int round = 0; round < 400; ++round)
    {
        // Every fourth round first cuts the record to a random length, from 0 to one byte less
        // than the whole. Up to four bytes are then overwritten; the emptiness test guards the
        // modulo when the cut leaves nothing.
        Bytes bytes = good;
        if (round % 4 == 0)
            bytes.resize(random() % bytes.size());
        for (int k = 0; k < 4 && !bytes.empty(); ++k)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        const char* failure = spritefuzz::FuzzSpriteRecord(bytes.data(), bytes.size());
        ASSERT_EQ(failure, nullptr) << "round " << round << ": " << failure;
    }
}

TEST_F(SpriteSerializationTest, FuzzCorpusKeepsItsProperties)
{
    const std::vector<fuzzcorpus::Input> inputs = fuzzcorpus::Load(std::string(DERUD_FUZZ_CORPUS_DIR) + "/SpriteFuzzer");
    // Having no inputs must fail here, since the loop below would then pass without testing
    // anything.
    ASSERT_FALSE(inputs.empty());
    ScopedLogCapture quiet;
    for (const fuzzcorpus::Input& input : inputs)
    {
        const char* failure = spritefuzz::FuzzSpriteRecord(input.bytes.data(), input.bytes.size());
        EXPECT_EQ(failure, nullptr) << input.name << ": " << failure;
    }
}

// Writes the corpus seeds (run once with --gtest_also_run_disabled_tests and
// SPRITE_SEED_DIR=<module>/Fuzz/corpus/SpriteFuzzer): a quad, a tight and an overridden sprite.
TEST_F(SpriteSerializationTest, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("SPRITE_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    // A disc of radius 30 about (32, 32), as 900 = 30 x 30, so the tight seed has a curved edge to
    // trace.
    Texture2D& texture = MakeTexture(64, 64, [](int x, int y) { return (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900; });
    Sprite* seeds[3] = {&MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 100.0f, kSpriteMeshTypeFullRect, "quad"),
                        &MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, kSpriteMeshTypeTight, "tight"),
                        &Sample()};
    // In the same order as seeds, because the loop pairs the two arrays by index.
    const char* names[3] = {"seed-quad", "seed-tight", "seed-packed-override"};
    for (int i = 0; i < 3; ++i)
    {
        const Bytes bytes = Write(*seeds[i]);
        // Binary mode, so no byte is changed as a line ending.
        FILE* f = std::fopen((std::string(folder) + "/" + names[i]).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
