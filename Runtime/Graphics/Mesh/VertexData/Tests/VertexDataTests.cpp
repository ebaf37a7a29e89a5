/*
 * Checks how vertex data lays out, resizes, converts, copies, clears and swaps its channels, and
 * then how the stored form is read back, including older and damaged forms. Channel masks have one
 * bit per channel: 0 is position, 1 normal, 2 colour, 3 the first texture coordinates and 7 the
 * tangent. The in-memory tests mostly fill a block with a byte pattern, run one operation and
 * compare bytes, offsets and strides. The serialization tests get their input from MakeSample,
 * written out by the real writer, or from StoredForm, which builds byte sequences by hand that the
 * writer would not produce.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
// Bits 0, 1 and 3. The colour, bit 2, is left out, so the texture coordinates directly follow the
// normal.
const uint32_t kPosNormalUV = 0x0B;

// Writes a pattern whose neighbouring bytes differ by 7, modulo 256. Since 7 is odd, a value comes
// back only after 256 bytes, so data moved by a few bytes does not compare equal. The padding
// after GetDataSize() is not touched.
void FillBytes(VertexData& data, uint8_t seed)
{
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = static_cast<uint8_t>(seed + i * 7);
}
}  // namespace

// Three floats, three floats and two floats take 12 + 12 + 8 = 32 bytes, which gives the offsets
// 0, 12 and 24. The block itself must start on a 32-byte boundary.
TEST(VertexDataTest, DefaultLayoutOfPositionNormalUVIsOneStreamOfStride32)
{
    VertexData data;
    data.Resize(5, kPosNormalUV, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(32u, data.GetStream(0).stride);
    EXPECT_EQ(0, data.GetChannel(0).offset);
    EXPECT_EQ(12, data.GetChannel(1).offset);
    EXPECT_EQ(24, data.GetChannel(3).offset);
    EXPECT_EQ(32u * 5, data.GetDataSize());
    EXPECT_EQ(kPosNormalUV, data.GetChannelMask());
    ASSERT_NE(nullptr, data.GetDataPtr());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32);
}

// Position, normal and tangent go to stream 0: 12 + 12 + 16 = 40 bytes. The colour and four pairs
// of texture coordinates go to stream 1: 4 + 4 * 8 = 36 bytes. The vertex size is the sum of both
// strides, 76, and does not count the gap between the streams.
TEST(VertexDataTest, HotColdSplitPutsSkinnedChannelsInStreamZeroAndStartsStreamOneOn16)
{
    VertexDataInfo info;
    info.UpdateStreams(3, 0xFF, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(40u, info.GetStream(0).stride);
    EXPECT_EQ(0, info.GetChannel(0).offset);
    EXPECT_EQ(12, info.GetChannel(1).offset);
    EXPECT_EQ(24, info.GetChannel(7).offset);
    EXPECT_EQ(36u, info.GetStream(1).stride);
    EXPECT_EQ(128u, info.GetStream(1).offset);  // 120 rounded up to 16
    EXPECT_EQ(76u, info.GetVertexSize());
    EXPECT_EQ(128u + 36 * 3, info.GetDataSize());
    EXPECT_EQ(1, info.GetChannel(2).stream);
}

// The mask 0x05 asks for position and colour, but the streams layout has a place for position
// only. The colour must vanish from the mask and its entry must be all zero, so that no caller
// finds an offset for data that does not exist.
TEST(VertexDataTest, WantedChannelThatNoStreamTakesIsDropped)
{
    VertexStreamsLayout onlyPositions = {{0x01, 0, 0, 0}};
    VertexDataInfo info;
    info.UpdateStreams(4, 0x05, 0, onlyPositions, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(1u, info.GetChannelMask());
    const ChannelInfo zero;
    EXPECT_TRUE(info.GetChannel(2) == zero);
}

TEST(VertexDataTest, ResizeInPlaceKeepsVerticesAndZeroesTheNewOnes)
{
    VertexData data;
    data.Resize(10, kPosNormalUV, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    FillBytes(data, 3);
    std::vector<uint8_t> before(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    // A channel mask of 0 adds nothing and the present channels stay, so the stride remains 32 and
    // 20 vertices need 640 bytes.
    data.Resize(20, 0, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    ASSERT_EQ(640u, data.GetDataSize());
    EXPECT_EQ(0, std::memcmp(before.data(), data.GetDataPtr(), before.size()));
    // The loop runs 16 bytes past GetDataSize(): the block has padding behind its data, which must
    // be zeroed as well.
    for (uint32_t i = 320; i < 640 + 16; ++i)
        ASSERT_EQ(0, data.GetDataPtr()[i]) << i;
    // Zero vertices leave no block at all, so callers must expect a null pointer here.
    data.Resize(0, 0, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(nullptr, data.GetDataPtr());
}

TEST(VertexDataTest, ResizeForOverwriteZeroesOnlyWhatIsNoChannel)
{
    // Hot-cold split of 3 vertices: stream 0 ends at 120, stream 1 starts at 128; then 16 bytes
    // of padding. A block that held other bytes before is likely to be handed out again.
    for (int round = 0; round < 2; ++round)
    {
        {
            VertexData garbage;
            garbage.Resize(3, 0xFF, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, VertexLayouts::kVertexChannelsDefault);
            // Dirties the padding too. The inner scope ends right after this, so the block is
            // released before the next one is requested and stale 0xAB bytes can show up in it.
            std::memset(garbage.GetDataPtr(), 0xAB, garbage.GetDataSize() + 16);
        }
        VertexData data;
        // With the last argument true the channel bytes may hold anything, so the test looks only
        // at the gap between the streams, bytes 120 to 127, and at the padding.
        data.Resize(3, 0xFF, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, VertexLayouts::kVertexChannelsDefault,
                    true);
        ASSERT_NE(nullptr, data.GetDataPtr());
        ASSERT_EQ(128u, data.GetStream(1).offset);
        for (uint32_t i = 120; i < 128; ++i)
            EXPECT_EQ(0, data.GetDataPtr()[i]) << i;
        for (uint32_t i = data.GetDataSize(); i < data.GetDataSize() + 16; ++i)
            EXPECT_EQ(0, data.GetDataPtr()[i]) << i;
    }
    // Vertices to keep are copied into zeroed memory as always.
    VertexData data;
    data.Resize(2, kPosNormalUV, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    FillBytes(data, 9);
    const std::vector<uint8_t> before(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    // Adds the tangent, bit 7, to the existing channels: the stride grows from 32 to 48 and the
    // old channels keep their offsets within the vertex. That is why vertex v is compared between
    // v * 32 and v * 48.
    data.Resize(4, 0x80, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault, true);
    for (uint32_t v = 0; v < 2; ++v)
        EXPECT_EQ(0, std::memcmp(before.data() + v * 32, data.GetDataPtr() + v * 48, 32)) << v;
    // Vertices 2 and 3 are new and must be zero even though overwriting was announced, because
    // this resize had vertices to keep.
    for (uint32_t i = 2 * 48; i < 4 * 48; ++i)
        EXPECT_EQ(0, data.GetDataPtr()[i]) << i;
}

// Position and tangent give stream 0 a stride of 28. With 3 vertices it ends at 84, so stream 1
// starts at 96; with 7 it ends at 196 and stream 1 starts at 208. The colours therefore have to be
// moved, and a plain copy of the block's front would lose them.
TEST(VertexDataTest, ResizeThatMovesASecondStreamCopiesEveryChannel)
{
    VertexData data;
    data.Resize(3, 0x85, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, VertexLayouts::kVertexChannelsDefault);
    StrideIterator<uint8_t> colors = data.MakeStrideIterator<uint8_t>(2);
    StrideIterator<float> positions = data.MakeStrideIterator<float>(0);
    for (int v = 0; v < 3; ++v)
    {
        // The iterator steps by the stream's stride but has the type of one byte, so this sets
        // just the first byte of each colour.
        colors[v] = static_cast<uint8_t>(10 + v);
        positions[v] = 1.5f * v;
    }
    const uint32_t oldStream1 = data.GetStream(1).offset;
    data.Resize(7, 0, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, VertexLayouts::kVertexChannelsDefault);
    ASSERT_NE(oldStream1, data.GetStream(1).offset);
    // The iterators hold pointers into the block and strides from before the resize, so they must
    // be made again.
    colors = data.MakeStrideIterator<uint8_t>(2);
    positions = data.MakeStrideIterator<float>(0);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(10 + v, colors[v]);
        EXPECT_EQ(1.5f * v, positions[v]);
    }
    EXPECT_EQ(0, colors[6]);
}

// Covers a negative index as well as channels missing from the mask. Callers can test IsNull()
// instead of checking the mask first.
TEST(VertexDataTest, StrideIteratorOfAnAbsentChannelIsNullWithStepOne)
{
    VertexData data;
    data.Resize(2, 1, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    for (int channel : {-1, 2, 7})
    {
        StrideIterator<float> it = data.MakeStrideIterator<float>(channel);
        EXPECT_TRUE(it.IsNull());
        EXPECT_EQ(1u, it.stride);
    }
}

// One component through CopyChannels: (source format, source bytes, destination format) -> bytes.
struct ConversionCase
{
    int from;
    std::vector<uint8_t> source;
    int to;
    std::vector<uint8_t> expected;
};

// Copies the float in the machine's own byte order, which is how a channel holds it in memory.
std::vector<uint8_t> FloatBytes(float f)
{
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}

// Float to colour clamps to 0..1, scales by 255 and rounds: 0.5 gives 127.5 and is stored as 128,
// while NaN becomes 0. Float to signed byte scales by 127, so -1 gives -127 and -0.5, at -63.5, is
// expected as -63. The half cases are 0x3C00 for one, 0x7C00 for infinity and 0x0001 for the
// smallest subnormal, 2^-24.
TEST(VertexDataTest, ComponentConversionsTable)
{
    const float inf = std::numeric_limits<float>::infinity();
    const ConversionCase cases[] = {
        {kChannelFormatFloat, FloatBytes(1.5f), kChannelFormatColor, {255}},
        {kChannelFormatFloat, FloatBytes(-0.2f), kChannelFormatColor, {0}},
        {kChannelFormatFloat, FloatBytes(0.5f), kChannelFormatColor, {128}},
        {kChannelFormatFloat, FloatBytes(std::nanf("")), kChannelFormatColor, {0}},
        {kChannelFormatFloat, FloatBytes(-1.0f), kChannelFormatByte, {static_cast<uint8_t>(-127)}},
        {kChannelFormatFloat, FloatBytes(-0.5f), kChannelFormatByte, {static_cast<uint8_t>(-63)}},
        {kChannelFormatFloat, FloatBytes(2.0f), kChannelFormatByte, {127}},
        {kChannelFormatFloat16, {0x00, 0x3C}, kChannelFormatFloat, FloatBytes(1.0f)},
        {kChannelFormatFloat16, {0x00, 0x7C}, kChannelFormatFloat, FloatBytes(inf)},
        {kChannelFormatFloat16, {0x01, 0x00}, kChannelFormatFloat, FloatBytes(std::ldexp(1.0f, -24))},
        {kChannelFormatColor, {51}, kChannelFormatFloat, FloatBytes(51 / 255.0f)},
        {kChannelFormatByte, {static_cast<uint8_t>(-127)}, kChannelFormatFloat, FloatBytes(-127 * 0.007874015718698502f)},
    };
    for (const ConversionCase& c : cases)
    {
        // The 0xAB filling makes a conversion that writes nothing visible as a wrong value.
        std::vector<uint8_t> src = c.source, dst(4, 0xAB);
        VertexDataInfo s, d;
        s.SetAsSingleChannel(src.data(), 1, 1, {static_cast<uint8_t>(c.from), 1});
        d.SetAsSingleChannel(dst.data(), 1, 1, {static_cast<uint8_t>(c.to), 1});
        // The mask 2 is the bit of channel 1, the channel that both descriptions were set up with.
        CopyVertexDataChannels(1, 2, s, d);
        // Only as many bytes as the destination format has are compared: one for colour and byte,
        // four for float.
        dst.resize(c.expected.size());
        EXPECT_EQ(c.expected, dst) << "from " << c.from << " to " << c.to;
    }
}

TEST(VertexDataTest, FourthPositionComponentIsOneOnlyWhenConverted)
{
    // Half x3 position into Float x4: 1.0 appended; a Half x3 normal gets 0; Float x3 into Float x4 gets 0.
    uint16_t halves[3] = {0x3C00, 0x4000, 0x4200};
    float out[4];
    for (int channel : {0, 1})
    {
        // Filled anew for each channel, so that the fourth component must really be written and is
        // not left over from the previous pass.
        std::memset(out, 0xAB, sizeof(out));
        VertexDataInfo s, d;
        s.SetAsSingleChannel(halves, 1, channel, {kChannelFormatFloat16, 3});
        d.SetAsSingleChannel(out, 1, channel, {kChannelFormatFloat, 4});
        CopyVertexDataChannels(1, 1u << channel, s, d);
        EXPECT_EQ(1.0f, out[0]);
        EXPECT_EQ(3.0f, out[2]);
        EXPECT_EQ(channel == 0 ? 1.0f : 0.0f, out[3]);
    }
    float src3[3] = {1, 2, 3};
    std::memset(out, 0xAB, sizeof(out));
    VertexDataInfo s, d;
    s.SetAsSingleChannel(src3, 1, 0, {kChannelFormatFloat, 3});
    d.SetAsSingleChannel(out, 1, 0, {kChannelFormatFloat, 4});
    CopyVertexDataChannels(1, 1, s, d);
    // Both sides are floats, so nothing is converted and even a position gets 0 here. Code that
    // needs w = 1 cannot count on the copy to supply it.
    EXPECT_EQ(0.0f, out[3]);
}

// Float to half has no conversion. The copy has to report this once for the channel, not once per
// component, and must leave the destination's previous values in place.
TEST(VertexDataTest, UnsupportedConversionIsReportedAndLeavesTheDestination)
{
    LogCapture log;
    float src[2] = {0.25f, 0.5f};
    uint16_t dst[2] = {0x1111, 0x2222};
    VertexDataInfo s, d;
    s.SetAsSingleChannel(src, 1, 3, {kChannelFormatFloat, 2});
    d.SetAsSingleChannel(dst, 1, 3, {kChannelFormatFloat16, 2});
    CopyVertexDataChannels(1, 1u << 3, s, d);
    EXPECT_EQ(1, log.Count("Unsupported conversion of vertex formats"));
    EXPECT_EQ(0x1111, dst[0]);
    EXPECT_EQ(0x2222, dst[1]);
}

TEST(VertexDataTest, ClearMakesColoursOpaqueWhiteAndOtherChannelsZero)
{
    VertexData data;
    data.Resize(4, 0x07, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    FillBytes(data, 9);
    // Starts at vertex 1 and clears two vertices, in normal and colour only (bits 1 and 2).
    // Vertices 0 and 3 prove that the range is kept; the byte pattern cannot give them four 0xFF
    // bytes in a row by itself.
    ClearVertexDataChannels(1, 2, 0x06, data);
    StrideIterator<uint32_t> colors = data.MakeStrideIterator<uint32_t>(2);
    StrideIterator<float> normals = data.MakeStrideIterator<float>(1);
    EXPECT_NE(0xFFFFFFFFu, colors[0]);
    EXPECT_EQ(0xFFFFFFFFu, colors[1]);
    EXPECT_EQ(0xFFFFFFFFu, colors[2]);
    EXPECT_NE(0xFFFFFFFFu, colors[3]);
    EXPECT_EQ(0.0f, normals[1]);
}

// Without a mask the copy is identical byte for byte. With mask 0x01 the layout is packed anew:
// three positions of 12 bytes make 36, so each vertex must be compared through its own iterator
// and not at the same block offset.
TEST(VertexDataTest, CopyConstructorRestrictsChannelsAndKeepsValues)
{
    VertexData data;
    data.Resize(3, 0x0F, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    FillBytes(data, 1);
    VertexData full(data);
    EXPECT_EQ(0, std::memcmp(full.GetDataPtr(), data.GetDataPtr(), data.GetDataSize()));
    VertexData positions(data, 0x01);
    EXPECT_EQ(1u, positions.GetChannelMask());
    EXPECT_EQ(36u, positions.GetDataSize());
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(0, std::memcmp(positions.MakeStrideIterator<uint8_t>(0, v).pointer, data.MakeStrideIterator<uint8_t>(0, v).pointer, 12));
}

TEST(VertexDataTest, SwapEndianessReversesFloatAndHalfComponentsOnly)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    // Two halves shrink the texture coordinates to 4 bytes. The vertex is then position at 0,
    // colour at 12 and halves at 16, 20 bytes in all.
    layout.channels[3] = {kChannelFormatFloat16, 2};
    VertexData data;
    data.Resize(1, 0x0D, 0, VertexLayouts::kVertexStreamsDefault, layout);
    FillBytes(data, 0);
    std::vector<uint8_t> before(data.GetDataPtr(), data.GetDataPtr() + data.GetDataSize());
    data.SwapEndianess();
    const uint8_t* p = data.GetDataPtr();
    EXPECT_EQ(before[3], p[0]);
    EXPECT_EQ(before[0], p[3]);
    EXPECT_EQ(before[12], p[12]);  // colour untouched
    EXPECT_EQ(before[17], p[16]);  // half swapped
    // Swapping twice must restore the block, so a caller has to keep track of whether it has
    // already swapped.
    data.SwapEndianess();
    EXPECT_EQ(0, std::memcmp(before.data(), data.GetDataPtr(), before.size()));
}

TEST(VertexDataTest, BuildSingleStreamAndVertexSize)
{
    ChannelInfo channels[kVertexChannelCount] = {};
    // An empty mask gives a vertex size of 0 and not an error.
    EXPECT_EQ(0u, BuildSingleStreamChannelInfo(0, VertexLayouts::kVertexChannelsDefault, channels));
    // Position 12, colour 4 and texture coordinates 8 make 24, with the colour at 12 and the
    // texture coordinates at 16.
    EXPECT_EQ(24u, BuildSingleStreamChannelInfo(0x0D, VertexLayouts::kVertexChannelsDefault, channels));
    EXPECT_EQ(12, channels[2].offset);
    EXPECT_EQ(16, channels[3].offset);
    uint8_t offsets[8] = {};
    // Must agree with the function above on size and offsets, though it fills no channel table.
    EXPECT_EQ(24u, CalculateVertexSize(0x0D, VertexLayouts::kVertexChannelsDefault, offsets));
    EXPECT_EQ(16, offsets[3]);
    VertexChannelsLayout halves = VertexLayouts::kVertexChannelsDefault;
    halves.channels[3] = {kChannelFormatFloat16, 2};
    // Two masks, each with its own layout, go into one vertex: 12 + 4 bytes from the default
    // layout, then 4 bytes for the two halves, 20 in total.
    EXPECT_EQ(20u, BuildSingleStreamChannelInfo(0x05, VertexLayouts::kVertexChannelsDefault, 0x08, halves, channels));
    EXPECT_EQ(kChannelFormatFloat16, channels[3].format);
}

// ---- serialized form ----

namespace
{
// Three vertices of position, normal, colour and texture coordinates, 36 bytes each. What is not
// set here stays zero from the resize, so the written bytes are the same on each call.
VertexData MakeSample()
{
    VertexData data;
    data.Resize(3, 0x0F, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    StrideIterator<float> p = data.MakeStrideIterator<float>(0);
    for (int v = 0; v < 3; ++v)
    {
        (&p[v])[0] = 1.0f + v;
        (&p[v])[1] = -2.0f;
        (&p[v])[2] = 0.5f;
    }
    // Four different bytes, so that a reader which swapped the block's words would be noticed.
    data.MakeStrideIterator<uint32_t>(2)[1] = 0x11223344;
    return data;
}

// Hand-made stored form: mask, count, channel table, data bytes (little-endian words).
Bytes StoredForm(uint32_t mask, uint32_t count, const std::vector<ChannelInfo>& channels, const Bytes& block)
{
    ByteBuilder b;
    // The channel table is written as its length followed by four bytes per channel. The length
    // tells the reader which form it has: none, six or eight entries are understood.
    b.LE(mask, 4).LE(count, 4).LE(channels.size(), 4);
    for (const ChannelInfo& c : channels)
        b.U8(c.stream).U8(c.offset).U8(c.format).U8(c.dimension);
    b.LE(block.size(), 4);
    Bytes bytes = b.Get();
    bytes.insert(bytes.end(), block.begin(), block.end());
    // The block's length is stored without padding, but the stream goes on to the next multiple of
    // four: a table of eight channels and 30 data bytes make 78 bytes, padded to 80.
    while (bytes.size() % 4)
        bytes.push_back(0);
    return bytes;
}
}  // namespace

TEST(VertexDataTest, RoundTripsThroughEveryReader)
{
    VertexData sample = MakeSample();
    const Bytes bytes = WriteToBytes(sample);
    VertexData streamed;
    // The reader must consume exactly what was written, padding included, or whatever follows in a
    // stream would be read from the wrong place.
    EXPECT_EQ(bytes.size(), ReadFromBytes(bytes, streamed));
    Stored stored = Store(sample, "VertexData");
    VertexData safe;
    // This reader goes by the stored type tree as well as the bytes, and must arrive at the same
    // result as the streamed one.
    ReadSafe(stored.tree, stored.bytes, safe, "VertexData");
    for (VertexData* read : {&streamed, &safe})
    {
        EXPECT_EQ(sample.GetChannelMask(), read->GetChannelMask());
        EXPECT_EQ(sample.GetDataSize(), read->GetDataSize());
        EXPECT_EQ(sample.GetChannelsInfo(), read->GetChannelsInfo());
        ASSERT_NE(nullptr, read->GetDataPtr());
        EXPECT_EQ(0, std::memcmp(sample.GetDataPtr(), read->GetDataPtr(), sample.GetDataSize()));
        EXPECT_EQ(nullptr, read->GetLoadError());
    }
    // The swapped reader sees the counts in the other order; the block is the caller's to swap.
    const Bytes swappedBytes = WriteToBytes<true>(sample);
    VertexData swapped;
    ReadFromBytes<true>(swappedBytes, swapped);
    EXPECT_EQ(sample.GetChannelMask(), swapped.GetChannelMask());
    // The bytes are equal without a swap because neither the writer nor the reader reorders the
    // block.
    EXPECT_EQ(0, std::memcmp(sample.GetDataPtr(), swapped.GetDataPtr(), sample.GetDataSize()));
}

TEST(VertexDataTest, TypeTreeNamesTheFourFieldsInOrder)
{
    VertexData sample = MakeSample();
    Stored stored = Store(sample, "VertexData");
    std::vector<std::string> fields;
    // Walks the root's direct children only, so the element types inside the vector are not
    // listed.
    for (TypeTreeIterator it = stored.tree.Root().Children(); !it.IsNull(); it = it.Next())
    {
        fields.push_back(std::string(it.Name()) + ":" + it.Type());
        EXPECT_EQ(1u, it->m_MetaFlag & 1u) << it.Name();
    }
    const std::vector<std::string> expected = {"m_CurrentChannels:unsigned int", "m_VertexCount:unsigned int",
                                               "m_Channels:vector", "m_DataSize:TypelessData"};
    EXPECT_EQ(expected, fields);
}

// In a table of six the tangent sits in slot 5 and must end up in slot 7, leaving slot 5 empty,
// although the mask 0x85 already names it by bit 7. A colour of dimension 1 stood for all four
// bytes and becomes dimension 4; its offset of 12 and the tangent's of 16 do not change. Two
// vertices of 32 bytes fill the 64-byte block.
TEST(VertexDataTest, SixChannelFormMovesTangentAndWidensColour)
{
    std::vector<ChannelInfo> six = {{0, 0, kChannelFormatFloat, 3}, {}, {0, 12, kChannelFormatColor, 1}, {}, {}, {0, 16, kChannelFormatFloat, 4}};
    VertexData read;
    ReadFromBytes(StoredForm(0x85, 2, six, Bytes(64, 1)), read);
    EXPECT_EQ(0x85u, read.GetChannelMask());
    EXPECT_EQ(4, read.GetChannel(2).dimension);
    EXPECT_EQ(4, read.GetChannel(7).dimension);
    EXPECT_EQ(16, read.GetChannel(7).offset);
    EXPECT_EQ(0, read.GetChannel(5).dimension);
    EXPECT_EQ(64u, read.GetDataSize());
}

// With no table, the layout has to be derived from the mask alone. Bit 5 is the tangent in this
// form, so 0x21 becomes 0x81, and position plus tangent give a stride of 12 + 16 = 28.
TEST(VertexDataTest, OldestFormMovesTheTangentBit)
{
    VertexData read;
    ReadFromBytes(StoredForm(0x21, 2, {}, Bytes(2 * 28, 0)), read);
    EXPECT_EQ(0x81u, read.GetChannelMask());
    EXPECT_EQ(28u, read.GetStream(0).stride);
    EXPECT_EQ(12, read.GetChannel(7).offset);
}

// Valid streams are 0 to 3, formats 0 to 4 and dimensions up to 4, so the first three cases are
// each one step outside. The 40 bytes given to dimension 5 would be enough for two vertices of 20,
// which leaves the dimension as the only reason to refuse. The short block holds 24 bytes where
// three positions need 36.
TEST(VertexDataTest, BadStoredTablesGiveEmptyDataAndAReport)
{
    struct Case
    {
        const char* what;
        std::vector<ChannelInfo> channels;
        uint32_t count;
        size_t blockSize;
        const char* message;
    };
    const ChannelInfo pos = {0, 0, kChannelFormatFloat, 3};
    const std::vector<ChannelInfo> none(8);
    // Places the channel under test in slot 0 of a full table of eight and leaves the other seven
    // absent.
    auto with = [&](ChannelInfo c) {
        std::vector<ChannelInfo> v(8);
        v[0] = c;
        return v;
    };
    const Case cases[] = {
        {"stream 4", with({4, 0, kChannelFormatFloat, 3}), 2, 24, kInvalidVertexChannelMessage},
        {"format 5", with({0, 0, 5, 3}), 2, 24, kInvalidVertexChannelMessage},
        {"dimension 5", with({0, 0, kChannelFormatFloat, 5}), 2, 40, kInvalidVertexChannelMessage},
        {"short block", with(pos), 3, 24, kVertexDataSizeTooSmallMessage},
        {"huge count", with(pos), 0xFFFFFFFFu, 24, kVertexDataSizeTooSmallMessage},
        // Three byte components, then floats at offset 3: refused rather than read misaligned.
        {"misaligned float", [&] {
             // Two vertices of 3 + 12 bytes take exactly the 30 bytes supplied, so it is not the
             // block's size that gets this case refused.
             std::vector<ChannelInfo> v(8);
             v[0] = {0, 0, kChannelFormatByte, 3};
             v[1] = {0, 0, kChannelFormatFloat, 3};
             return v;
         }(), 2, 30, kInvalidVertexChannelMessage},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        VertexData read;
        const Bytes bytes = StoredForm(1, c.count, c.channels, Bytes(c.blockSize, 7));
        // Even a refused table is read to its end, so the data after it in the stream stays in
        // step.
        EXPECT_EQ(bytes.size(), ReadFromBytes(bytes, read)) << c.what;
        EXPECT_EQ(0u, read.GetChannelMask()) << c.what;
        EXPECT_EQ(0u, read.GetVertexCount()) << c.what;
        EXPECT_EQ(nullptr, read.GetDataPtr()) << c.what;
        // On two char pointers EXPECT_EQ compares addresses, not text: GetLoadError() has to
        // return the shared message constant itself, and an equal string stored elsewhere would
        // fail.
        EXPECT_EQ(c.message, read.GetLoadError()) << c.what;
        EXPECT_EQ(1, log.Count(c.message)) << c.what;
    }
    LogCapture log;
    VertexData read;
    Bytes block(12);
    // Gives the block the distinct bytes 1 to 12, so the comparisons below would notice a shift or
    // a zeroed block.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i + 1);
    // Five entries match none of the known table lengths.
    const Bytes unknown = StoredForm(1, 1, std::vector<ChannelInfo>(5), block);
    ReadFromBytes(unknown, read);
    EXPECT_EQ(1, log.Count("Unknown shader channel count"));
    EXPECT_EQ(0u, read.GetChannelMask());
    // The block is still read as stored, and saved again whole.
    ASSERT_NE(nullptr, read.GetDataPtr());
    ASSERT_EQ(block.size(), read.GetDataSize());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), read.GetDataPtr()));
    VertexData again;
    ReadFromBytes(WriteToBytes(read), again);
    ASSERT_EQ(block.size(), again.GetDataSize());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), again.GetDataPtr()));
    (void)none;
}

// Overwrites up to three random bytes in a valid stored form, and in each third round cuts it
// short first. A load may fail or succeed; what counts is that a block which remains is large
// enough for each stream in use.
TEST(VertexDataTest, RandomCorruptionNeverReadsOutOfBoundsAndKeepsAConsistentLayout)
{
    VertexData sample = MakeSample();
    const Bytes good = WriteToBytes(sample);
    std::mt19937 random(20);
    for (int round = 0; round < 400; ++round)
    {
        Bytes bytes = good;
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        // The cut may have left nothing, and a remainder by a size of zero would be undefined,
        // hence the test for empty.
        for (int k = 0; k < 3 && !bytes.empty(); ++k)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        LogCapture log;
        VertexData read;
        ReadFromBytes(bytes, read);
        // Whatever loaded, every channel view stays inside the block.
        if (read.GetDataPtr())
        {
            for (int s = 0; s < kMaxVertexStreams; ++s)
            {
                const StreamInfo& st = read.GetStream(s);
                // Streams without channels are skipped, since nothing is read through them.
                if (st.channelMask)
                {
                    EXPECT_LE(uint64_t(st.offset) + uint64_t(st.stride) * read.GetVertexCount(), read.GetDataSize());
                }
            }
        }
    }
}

// Float x4 colours into colour bytes, four vertices at a time where the machine can: every
// vertex count (whole groups and the rest), packed and interleaved destinations and sources,
// and values at the rule's edges, byte for byte against the rule one component at a time.
TEST(VertexDataTest, FourFloatColoursConvertByTheComponentRuleAtEveryCountAndStride)
{
    // The comparison f > 0 is false for NaN, so NaN becomes 0 like the negative values. The rest
    // is scaled and rounded by adding one half before the cut: 0.5 gives 127.5 + 0.5 = 128, and
    // 1.0 gives 255.5, cut to 255.
    auto rule = [](float f) -> uint8_t {
        const float x = f > 0.0f ? f : 0.0f;
        return x > 1.0f ? 255 : static_cast<uint8_t>(static_cast<int>(x * 255.0f + 0.5f));
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Holds the points where the result changes: 0.5 / 255 lies where 0 turns into 1, 254.5 / 255
    // where 254 turns into 255, each with values nearby or beyond. The infinities, both NaN signs
    // and 1e30 would go wrong if converted to an integer before clamping.
    const float edges[] = {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f), 0.5f / 255.0f,
                           std::nextafter(0.5f / 255.0f, 0.0f), 254.5f / 255.0f, -1e-30f, 1e-30f, 2.0f, -inf, inf,
                           std::nanf(""), -std::nanf(""), 1e30f};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-0.25f, 1.25f);
    // A stride of 16 or 4 is packed; 20 and 8 leave four bytes between the colours. Counts from 0
    // to 41 reach each possible remainder after groups of four, and also counts too small for a
    // single group.
    for (const uint8_t srcStride : {16, 20})
        for (const uint8_t dstStride : {4, 8})
            for (uint32_t count = 0; count <= 41; ++count)
            {
                // The extra byte keeps data() usable at count 0 and, in the destination, marks the
                // first position past the end.
                std::vector<uint8_t> src((size_t)count * srcStride + 1), dst((size_t)count * dstStride + 1, 0xCD);
                std::vector<float> values;
                for (uint32_t v = 0; v < count; ++v)
                    for (int k = 0; k < 4; ++k)
                    {
                        // About a third of the values come from the edge list; the others spread a
                        // quarter beyond both ends of 0..1, so clamped and plain values mix within
                        // one group of four vertices.
                        const float f = random() % 3 == 0 ? edges[random() % (sizeof(edges) / sizeof(edges[0]))] : spread(random);
                        std::memcpy(&src[(size_t)v * srcStride + 4 * (size_t)k], &f, 4);
                        values.push_back(f);
                    }
                StreamInfo srcStream, dstStream;
                srcStream.channelMask = dstStream.channelMask = 1u << kVertexChannelColor;
                srcStream.stride = srcStride;
                dstStream.stride = dstStride;
                ChannelInfo srcChannels[kVertexChannelCount] = {}, dstChannels[kVertexChannelCount] = {};
                srcChannels[kVertexChannelColor] = {0, 0, kChannelFormatFloat, 4};
                dstChannels[kVertexChannelColor] = {0, 0, kChannelFormatColor, 4};
                // Calls the copier on bare stream and channel tables, which lets the test choose
                // strides without going through a layout.
                CopyChannels(count, 1u << kVertexChannelColor, &srcStream, srcChannels, src.data(), &dstStream, dstChannels, dst.data());
                for (uint32_t v = 0; v < count; ++v)
                    for (int k = 0; k < 4; ++k)
                        ASSERT_EQ(rule(values[4 * v + (size_t)k]), dst[(size_t)v * dstStride + (size_t)k])
                            << "count " << count << " strides " << (int)srcStride << "/" << (int)dstStride << " vertex " << v << " value "
                            << values[4 * v + (size_t)k];
                // Nothing between the colours nor past the last one is written.
                for (size_t i = 0; i < dst.size(); ++i)
                {
                    // At stride 4 there are no bytes between the colours and only the last byte is
                    // checked; at stride 8, bytes 4 to 7 of each vertex are checked too. A write
                    // of a whole group that ignored the stride would show up here.
                    if (i % dstStride >= 4 || i >= (size_t)count * dstStride)
                    {
                        ASSERT_EQ(0xCD, dst[i]) << "byte " << i;
                    }
                }
            }
}
