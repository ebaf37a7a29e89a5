#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/PackedBitVector.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace sertest;

namespace
{
std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        names.push_back(std::string(it.Name()) + ":" + it.Type());
    return names;
}

// Half a quantisation step of a pack, with room for the float rounding of the result.
float Tolerance(const PackedFloatVector& pack)
{
    const double slack = std::fabs(pack.GetStart() + pack.GetRange()) * 1e-6;
    if (pack.GetBitSize() == 0)
        return static_cast<float>(pack.GetRange() + slack);  // everything unpacks to the start
    const double levels = pack.GetBitSize() >= 32 ? 4294967295.0 : double((1ull << pack.GetBitSize()) - 1);
    return static_cast<float>(pack.GetRange() / levels * 0.5 + slack);
}
}  // namespace

TEST(PackedFloatVector, EdgeCases)
{
    struct Case
    {
        const char* what;
        std::vector<float> values;
        int bitSize;
        bool adjust;
        int expectedBits;
        size_t expectedBytes;
    };
    const Case cases[] = {
        {"all values equal", {2.5f, 2.5f, 2.5f, 2.5f}, 16, true, 0, 0},
        {"range 1000 at 16 bits", {-500.0f, 0.0f, 500.0f}, 16, true, 26, 10},
        {"no adjustment", {0.0f, 1000.0f}, 16, false, 16, 4},
        {"range below one narrows", {0.0f, 0.25f}, 8, true, 6, 2},
        {"tiny range cannot go below zero bits", {1.0f, 1.0f + 1e-6f}, 8, true, 0, 0},
        {"capped at 32 bits", {-1e30f, 1e30f}, 16, true, 32, 8},
        {"32 bits asked", {0.0f, 0.5f, 1.0f}, 32, false, 32, 12},
        {"one value", {7.0f}, 10, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        PackedFloatVector pack;
        pack.PackFloats(c.values.data(), 1, sizeof(float), static_cast<int>(c.values.size()), c.bitSize, c.adjust);
        EXPECT_EQ(c.values.size(), pack.GetNumItems()) << c.what;
        EXPECT_EQ(c.expectedBits, pack.GetBitSize()) << c.what;
        EXPECT_EQ(c.expectedBytes, pack.GetData().size()) << c.what;
        EXPECT_TRUE(pack.IsConsistent()) << c.what;
        std::vector<float> out(c.values.size(), -99.0f);
        pack.UnpackFloats(out.data(), 1, sizeof(float));
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(c.values[i], out[i], Tolerance(pack)) << c.what << " item " << i;
    }
}

TEST(PackedFloatVector, AllEqualUnpacksToStart)
{
    const float values[3] = {-4.0f, -4.0f, -4.0f};
    PackedFloatVector pack;
    pack.PackFloats(values, 3, 12, 1, 20, false);
    EXPECT_EQ(0, pack.GetBitSize());
    EXPECT_TRUE(pack.GetData().empty());
    EXPECT_EQ(-4.0f, pack.GetStart());
    float out[3] = {1, 2, 3};
    pack.UnpackFloats(out, 3, 12);
    EXPECT_EQ(-4.0f, out[0]);
    EXPECT_EQ(-4.0f, out[1]);
    EXPECT_EQ(-4.0f, out[2]);
}

TEST(PackedFloatVector, RoundTripsStridedChunksWithinTheStep)
{
    // Chunks of 2 floats every 5 floats: the other three are not packed.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-30.0f, 70.0f);
    const int chunks = 200;
    std::vector<float> source(chunks * 5);
    for (float& f : source)
        f = value(random);
    for (int bits : {1, 6, 8, 10, 16, 20, 24})
    {
        PackedFloatVector pack;
        pack.PackFloats(source.data(), 2, 5 * sizeof(float), chunks, bits, false);
        ASSERT_EQ(uint32_t(chunks * 2), pack.GetNumItems());
        EXPECT_EQ((chunks * 2 * bits + 7) / 8, int(pack.GetData().size())) << bits;
        std::vector<float> out(chunks * 3, 123.0f);
        pack.UnpackFloats(out.data(), 2, 3 * sizeof(float));
        for (int c = 0; c < chunks; ++c)
        {
            EXPECT_NEAR(source[c * 5], out[c * 3], Tolerance(pack)) << bits;
            EXPECT_NEAR(source[c * 5 + 1], out[c * 3 + 1], Tolerance(pack)) << bits;
            EXPECT_EQ(123.0f, out[c * 3 + 2]);
        }
        // From the middle: chunk 7 onward, three chunks.
        float part[6];
        pack.UnpackFloats(part, 2, 2 * sizeof(float), 14, 3);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[(7 + i / 2) * 3 + i % 2], part[i]);
    }
}

// Every way of reading a pack gives the same floats: all at once into contiguous chunks, into
// strided chunks, and one item at a time from each start - at every width and at counts whose
// last values lie in the stream's final bytes (read bit by bit) as well as before them.
TEST(PackedFloatVector, ContiguousStridedAndSingleReadsAgreeAtEveryWidth)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    for (int bits = 1; bits <= 32; ++bits)
        for (int count : {1, 2, 3, 7, 8, 9, 31, 64, 65, 97})
        {
            std::vector<float> input(count);
            for (float& f : input)
                f = value(random);
            PackedFloatVector pack;
            pack.PackFloats(input.data(), 1, sizeof(float), count, bits, false);
            for (int perChunk : {1, 3})
            {
                const int chunks = count / perChunk;
                std::vector<float> contiguous(size_t(chunks) * perChunk, -1.0f);
                pack.UnpackFloats(contiguous.data(), perChunk, int(sizeof(float)) * perChunk, 0, -1);
                std::vector<float> strided(size_t(chunks) * (perChunk + 2), -1.0f);
                pack.UnpackFloats(strided.data(), perChunk, int(sizeof(float)) * (perChunk + 2), 0, -1);
                for (int c = 0; c < chunks; ++c)
                    for (int i = 0; i < perChunk; ++i)
                    {
                        const int item = c * perChunk + i;
                        float single = -1.0f;
                        pack.UnpackFloats(&single, 1, sizeof(float), item, 1);
                        ASSERT_EQ(single, contiguous[item]) << bits << " bits, item " << item << " of " << count;
                        ASSERT_EQ(single, strided[size_t(c) * (perChunk + 2) + i]) << bits << " bits, item " << item;
                        // At wide packs the single-precision packing, not the step, bounds the error.
                        ASSERT_NEAR(input[item], single, std::max(Tolerance(pack), pack.GetRange() * 1e-7f)) << bits << " bits, item " << item;
                    }
                for (int c = 0; c < chunks; ++c)
                    for (int i = perChunk; i < perChunk + 2; ++i)
                        ASSERT_EQ(-1.0f, strided[size_t(c) * (perChunk + 2) + i]);  // the gaps untouched
            }
            std::vector<uint32_t> ints(count), back(count + 1, 7u);
            for (int i = 0; i < count; ++i)
                ints[i] = uint32_t(random()) >> (32 - bits);
            PackedIntVector packedInts;
            packedInts.PackInts(ints.data(), count);
            packedInts.UnpackInts(back.data(), -1);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(ints[i], back[i]) << bits << " bits, int " << i;
            ASSERT_EQ(7u, back[count]);
        }
}

TEST(PackedFloatVector, ExtremesAndNonFiniteValuesStayInRange)
{
    const float values[4] = {0.0f, NAN, 1.0f, 0.5f};
    PackedFloatVector pack;
    pack.PackFloats(values, 1, 4, 4, 32, false);
    EXPECT_EQ(32, pack.GetBitSize());
    float out[4];
    pack.UnpackFloats(out, 1, 4);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(0.0f, out[1]);  // NaN takes the minimum
    EXPECT_EQ(1.0f, out[2]);  // the top level saturates instead of wrapping to 0
    EXPECT_NEAR(0.5f, out[3], 1e-6f);
}

TEST(PackedFloatVector, HostileHeadersNeverReadPastTheBytes)
{
    PackedFloatVector pack;
    pack.m_NumItems = 8;
    pack.m_BitSize = 12;
    pack.m_Range = 1.0f;
    pack.m_Data.assign(11, 0xFF);  // 12 are needed
    EXPECT_FALSE(pack.IsConsistent());
    std::vector<float> out(8, -1.0f);
    pack.UnpackFloats(out.data(), 1, 4);
    EXPECT_EQ(1.0f, out[6]);
    EXPECT_NEAR(15.0f / 4095.0f, out[7], 1e-6f);  // only the low four bits of the last value are present
    pack.m_BitSize = 33;
    pack.m_Data.assign(100, 0);
    EXPECT_FALSE(pack.IsConsistent());
    // Fewer whole chunks than asked: only those are written.
    pack.m_BitSize = 8;
    pack.m_NumItems = 5;
    std::vector<float> chunks(6, -1.0f);
    pack.UnpackFloats(chunks.data(), 2, 8, 0, 3);
    EXPECT_EQ(-1.0f, chunks[4]);
    pack.UnpackFloats(chunks.data(), 2, 8, 9, -1);  // start past the end writes nothing
    EXPECT_EQ(-1.0f, chunks[4]);
}

TEST(PackedIntVector, EdgeCases)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> values;
        int expectedBits;
        std::vector<uint8_t> expectedData;
    };
    const Case cases[] = {
        {"0 1 2 3 in two bits, one byte", {0, 1, 2, 3}, 2, {0xE4}},
        {"all zero", {0, 0, 0}, 0, {}},
        {"nothing", {}, 0, {}},
        {"largest 1", {1, 0, 1}, 1, {0x05}},
        {"largest 255", {255, 1}, 8, {0xFF, 0x01}},
        {"largest 256", {256, 3}, 9, {0x00, 0x07, 0x00}},
        {"32-bit values", {0xFFFFFFFFu, 0x80000001u}, 32, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases)
    {
        PackedIntVector pack;
        pack.PackInts(c.values.data(), static_cast<int>(c.values.size()));
        EXPECT_EQ(c.values.size(), pack.GetNumItems()) << c.what;
        EXPECT_EQ(c.expectedBits, pack.GetBitSize()) << c.what;
        EXPECT_EQ(c.expectedData, pack.GetData()) << c.what;
        std::vector<uint32_t> out(c.values.size(), 77);
        pack.UnpackInts(out.data());
        EXPECT_EQ(c.values, out) << c.what;
    }
}

TEST(PackedIntVector, SixteenBitValuesRoundTripAndCountsBoundTheOutput)
{
    std::mt19937 random(3);
    std::vector<uint16_t> values(1001);
    for (uint16_t& v : values)
        v = static_cast<uint16_t>(random() % 40000);
    values[500] = 65535;
    PackedIntVector pack;
    pack.PackInts(values.data(), static_cast<int>(values.size()));
    EXPECT_EQ(16, pack.GetBitSize());
    std::vector<uint16_t> out(values.size());
    pack.UnpackInts(out.data());
    EXPECT_EQ(values, out);
    uint16_t few[3] = {9, 9, 9};
    pack.UnpackInts(few, 2);
    EXPECT_EQ(values[1], few[1]);
    EXPECT_EQ(9, few[2]);
    pack.PackInts(values.data(), -4);
    EXPECT_EQ(0u, pack.GetNumItems());
    EXPECT_TRUE(pack.GetData().empty());

    PackedIntVector hostile;
    hostile.m_NumItems = 3;
    hostile.m_BitSize = 16;
    hostile.m_Data = {1, 0, 2};
    EXPECT_FALSE(hostile.IsConsistent());
    uint16_t read[3] = {7, 7, 7};
    hostile.UnpackInts(read);
    EXPECT_EQ(1, read[0]);
    EXPECT_EQ(2, read[1]);
    EXPECT_EQ(0, read[2]);
}

TEST(PackedQuatVector, PacksInThirtyTwoBitsAndRoundTrips)
{
    struct Case
    {
        Quaternionf q;
        uint32_t flags;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 1), 3},  // the identity: largest w
        {Quaternionf(0, 0, 0, -1), 7},
        {Quaternionf(h, h, 0, 0), 0},  // a tie keeps the earlier component
        {Quaternionf(0.1f, -0.9f, 0.3f, 0.3f), 1 | 4},
        {Quaternionf(0.5f, 0.5f, -0.5f, -0.5f), 0},
        {Quaternionf(0.2f, 0.1f, 0.953939f, -0.2f), 2},
    };
    std::vector<Quaternionf> values;
    for (const Case& c : cases)
        values.push_back(c.q);
    PackedQuatVector pack;
    pack.PackQuats(values.data(), static_cast<int>(values.size()));
    ASSERT_EQ(values.size() * 4, pack.GetData().size());
    EXPECT_TRUE(pack.IsConsistent());
    std::vector<Quaternionf> out(values.size());
    pack.UnpackQuats(out.data());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(cases[i].flags, pack.GetData()[i * 4] & 7u) << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(values[i][k], out[i][k], 0.01f) << i << " component " << k;
    }
    EXPECT_NEAR(1.0f, out[0].w, 1e-5f);

    PackedQuatVector hostile;
    hostile.m_NumItems = 2;
    hostile.m_Data = pack.GetData();
    hostile.m_Data.resize(6);
    EXPECT_FALSE(hostile.IsConsistent());
    Quaternionf two[2];
    hostile.UnpackQuats(two);
    EXPECT_NEAR(1.0f, two[0].w, 1e-5f);
    EXPECT_EQ(Quaternionf().w, two[1].w);
}

TEST(PackedBitVector, StoredFormsNameTheirFieldsInOrderAndRoundTrip)
{
    const float values[3] = {1.0f, 2.0f, 4.0f};
    PackedFloatVector floats;
    floats.PackFloats(values, 1, 4, 3, 8, false);
    const uint32_t ints[4] = {0, 1, 2, 3};
    PackedIntVector packed;
    packed.PackInts(ints, 4);
    const Quaternionf quats[1] = {Quaternionf(0, 0, 0, 1)};
    PackedQuatVector packedQuats;
    packedQuats.PackQuats(quats, 1);

    Stored storedFloats = Store(floats, "PackedBitVector");
    EXPECT_EQ(std::vector<std::string>({"m_NumItems:unsigned int", "m_Range:float", "m_Start:float", "m_Data:vector",
                                        "m_BitSize:UInt8"}),
              FieldNames(storedFloats.tree));
    // 4 + 4 + 4 + (4 + 3 data bytes, aligned to 8) + 1 + 3
    EXPECT_EQ(24u, storedFloats.bytes.size());
    Stored storedInts = Store(packed, "PackedBitVector");
    EXPECT_EQ(std::vector<std::string>({"m_NumItems:unsigned int", "m_Data:vector", "m_BitSize:UInt8"}), FieldNames(storedInts.tree));
    Stored storedQuats = Store(packedQuats, "PackedBitVector");
    EXPECT_EQ(std::vector<std::string>({"m_NumItems:unsigned int", "m_Data:vector"}), FieldNames(storedQuats.tree));

    for (bool big : {false, true})
    {
        PackedFloatVector readFloats;
        const Bytes bytes = big ? WriteToBytes<true>(floats) : WriteToBytes<false>(floats);
        if (big)
            ReadFromBytes<true>(bytes, readFloats);
        else
            ReadFromBytes<false>(bytes, readFloats);
        EXPECT_EQ(floats.GetData(), readFloats.GetData());
        EXPECT_EQ(floats.GetStart(), readFloats.GetStart());
        EXPECT_EQ(floats.GetRange(), readFloats.GetRange());
        EXPECT_EQ(floats.GetBitSize(), readFloats.GetBitSize());
        EXPECT_EQ(3u, readFloats.GetNumItems());
    }
    PackedIntVector readInts;
    ReadSafe(storedInts.tree, storedInts.bytes, readInts, "PackedBitVector");
    EXPECT_EQ(packed.GetData(), readInts.GetData());
    EXPECT_EQ(2, readInts.GetBitSize());
    PackedQuatVector readQuats;
    ReadFromBytes(storedQuats.bytes, readQuats);
    EXPECT_EQ(packedQuats.GetData(), readQuats.GetData());
}

namespace
{
// Value `index` of a pack the plainest way: bit by bit, bits past the bytes reading as 0.
uint32_t ReferenceValue(const std::vector<uint8_t>& bytes, unsigned bits, uint64_t index)
{
    uint32_t value = 0;
    for (unsigned b = 0; b < bits; ++b)
    {
        const uint64_t bit = index * bits + b;
        if (bit / 8 < bytes.size() && ((bytes[bit / 8] >> (bit % 8)) & 1))
            value |= 1u << b;
    }
    return value;
}
}  // namespace

// Long packs of every width, from any start, into contiguous and strided chunks, with the bytes
// cut short: every float and integer is the one the plain bit-by-bit reading gives.
TEST(PackedBitVector, LongPacksUnpackAsTheyReadBitByBit)
{
    std::mt19937 random(29);
    for (unsigned bits = 1; bits <= 32; ++bits)
    {
        const uint32_t count = 1003;
        PackedFloatVector pack;
        pack.m_NumItems = count;
        pack.m_BitSize = uint8_t(bits);
        pack.m_Start = -3.25f;
        pack.m_Range = 17.5f;
        pack.m_Data.resize((uint64_t(count) * bits + 7) / 8);
        for (uint8_t& byte : pack.m_Data)
            byte = uint8_t(random());
        for (const bool cut : {false, true})
        {
            if (cut)
                pack.m_Data.resize(pack.m_Data.size() - 5);  // the last values lose their high bits
            const double step = double(pack.m_Range) / (bits >= 32 ? 4294967295.0 : double((1ull << bits) - 1));
            std::vector<uint32_t> values(count);
            for (uint32_t i = 0; i < count; ++i)
                values[i] = ReferenceValue(pack.m_Data, bits, i);
            auto expected = [&](uint64_t index) { return float(double(values[index]) * step + double(pack.m_Start)); };
            for (const int start : {0, 1, 3, 7, 64})
                for (const int perChunk : {1, 2, 3, 4, 5})
                    for (const int gap : {0, 1})
                    {
                        const int stride = int(sizeof(float)) * (perChunk + gap);
                        const int chunks = int(count - start) / perChunk;
                        std::vector<float> out(size_t(chunks) * (perChunk + gap), -9.0f);
                        pack.UnpackFloats(out.data(), perChunk, stride, start, -1);
                        for (int c = 0; c < chunks; ++c)
                        {
                            for (int i = 0; i < perChunk; ++i)
                                ASSERT_EQ(expected(uint64_t(start) + uint64_t(c) * perChunk + i), out[size_t(c) * (perChunk + gap) + i])
                                    << bits << " bits, start " << start << ", " << perChunk << " a chunk, gap " << gap << ", cut " << cut
                                    << ", chunk " << c;
                            if (gap)
                                ASSERT_EQ(-9.0f, out[size_t(c) * (perChunk + gap) + perChunk]);
                        }
                    }
            PackedIntVector ints;
            ints.m_NumItems = count;
            ints.m_BitSize = uint8_t(bits);
            ints.m_Data = pack.m_Data;
            std::vector<uint32_t> wide(count + 1, 5u);
            ints.UnpackInts(wide.data());
            std::vector<uint16_t> narrow(count + 1, 5);
            ints.UnpackInts(narrow.data(), count - 2);
            for (uint32_t i = 0; i < count; ++i)
            {
                ASSERT_EQ(values[i], wide[i]) << bits << " bits, cut " << cut << ", int " << i;
                if (i < count - 2)
                    ASSERT_EQ(uint16_t(values[i]), narrow[i]) << bits << " bits, cut " << cut << ", int " << i;
            }
            ASSERT_EQ(5u, wide[count]);
            ASSERT_EQ(5, narrow[count - 2]);
        }
    }
}
