/*
 * Tests the codec factories, the LZ4 compressor and decompressor, and the virtual call order of
 * IDecompressor. The factories map a compression type to a new codec, or to null where there is
 * none. The LZ4 tests pack with CompressMemory into a buffer sized by
 * CalculateCompressedBufferSize and hand the packed size to DecompressMemory; both calls take
 * sizes in and give sizes back through the same variables. Buffers with a guard pattern behind the
 * stated room catch writes past it. The last part reads vtable positions out of member pointers,
 * so reordering the interface makes it fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/LZ4Compressor.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Utilities/Tests/CompressionTestData.h"

using compressiontest::MakeCompressible;
using compressiontest::MakeIncompressible;

namespace
{
// `type` is a plain int so that numbers without a codec can be passed too; `reportedType` is
// looked at only when `exists` is true.
struct DecompressorFactoryCase
{
    int type;
    bool exists;
    CompressionType reportedType;
};

class CompressionDecompressorFactory : public ::testing::TestWithParam<DecompressorFactoryCase>
{
};

TEST_P(CompressionDecompressorFactory, GivesTheCodecOfTheType)
{
    const DecompressorFactoryCase& c = GetParam();
    IDecompressor* decompressor = CreateDecompressor(static_cast<CompressionType>(c.type), kMemFile);
    // Has to be an ASSERT: it ends the test when the factory's answer is not the expected one,
    // before anything is done with the pointer.
    ASSERT_EQ(c.exists, decompressor != nullptr);
    if (decompressor != nullptr)
    {
        EXPECT_EQ(c.reportedType, decompressor->GetType());
        // The caller owns the codec and releases it under the same memory label it was created
        // with.
        DERUD_DELETE(decompressor, kMemFile);
    }
}

// LZ4HC blocks are ordinary LZ4 to a reader, hence type 3 reports 2.
INSTANTIATE_TEST_SUITE_P(Types, CompressionDecompressorFactory,
                         ::testing::Values(DecompressorFactoryCase{0, false, kCompressionNone},
                                           DecompressorFactoryCase{1, true, kCompressionLzma},
                                           DecompressorFactoryCase{2, true, kCompressionLz4},
                                           DecompressorFactoryCase{3, true, kCompressionLz4},
                                           DecompressorFactoryCase{4, false, kCompressionNone},
                                           DecompressorFactoryCase{63, false, kCompressionNone},
                                           DecompressorFactoryCase{-1, false, kCompressionNone}));

// Reading covers more types than writing: 1 and 3 have a decompressor in the test above but no
// compressor here.
TEST(CompressionCompressorFactory, OnlyLz4IsWritten)
{
    for (int type : {0, 1, 3, 4, -1})
        EXPECT_EQ(nullptr, CreateCompressor(static_cast<CompressionType>(type), kMemFile)) << "type " << type;
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    ASSERT_NE(nullptr, compressor);
    EXPECT_EQ(kCompressionLz4, compressor->GetType());
    DERUD_DELETE(compressor, kMemFile);
}

struct Lz4RoundTripCase
{
    size_t size;
    bool compressible;
};

class CompressionLz4RoundTrip : public ::testing::TestWithParam<Lz4RoundTripCase>
{
};

// Packs and unpacks one buffer and checks both reported sizes as well as the bytes.
TEST_P(CompressionLz4RoundTrip, DecodesToTheInput)
{
    const Lz4RoundTripCase& c = GetParam();
    const std::vector<uint8_t> input = c.compressible ? MakeCompressible(c.size) : MakeIncompressible(c.size);
    Lz4Compressor compressor;
    Lz4Decompressor decompressor;

    std::vector<uint8_t> packed(compressor.CalculateCompressedBufferSize(input.size()));
    // Goes in as the room and comes back as the packed length.
    size_t packedSize = packed.size();
    ASSERT_TRUE(compressor.CompressMemory(input.data(), input.size(), packed.data(), &packedSize, kCompressionLevelNormal));
    ASSERT_GT(packedSize, 0u);
    ASSERT_LE(packedSize, packed.size());
    // The ratio is asked for only from 4096 bytes up, as in a short input the words have hardly
    // begun to repeat.
    if (c.compressible && c.size >= 4096)
    {
        EXPECT_LT(packedSize, input.size() / 2);
    }

    std::vector<uint8_t> output(input.size());
    // An LZ4 block carries no length or end mark of its own, so the decoder must get the exact
    // packed size; passing packed.size() would offer it the unused tail as data.
    size_t consumed = packedSize;
    size_t produced = output.size();
    ASSERT_TRUE(decompressor.DecompressMemory(packed.data(), &consumed, output.data(), &produced));
    EXPECT_EQ(packedSize, consumed);
    EXPECT_EQ(input.size(), produced);
    EXPECT_EQ(input, output);
}

// Sizes 1 and 15 leave little or nothing to match. 131072 is twice the 64 KiB that an LZ4 match
// can reach back, so the window has to slide.
INSTANTIATE_TEST_SUITE_P(Sizes, CompressionLz4RoundTrip,
                         ::testing::Values(Lz4RoundTripCase{1, true}, Lz4RoundTripCase{15, true},
                                           Lz4RoundTripCase{4096, true}, Lz4RoundTripCase{4096, false},
                                           Lz4RoundTripCase{131072, true}, Lz4RoundTripCase{131072, false},
                                           Lz4RoundTripCase{1000003, true}));

TEST(CompressionLz4, CompressionFailsWhenTheRoomIsTooSmallAndWritesNothingPastIt)
{
    const std::vector<uint8_t> input = MakeIncompressible(8192);
    Lz4Compressor compressor;
    const size_t bound = compressor.CalculateCompressedBufferSize(input.size());
    // Data that doesn't compress grows a little in LZ4, through the lengths stored with the
    // literals, so the bound has to exceed the input size.
    ASSERT_GT(bound, input.size());

    // The largest room is 8191 for 8192 bytes of noise, one short of even a plain copy.
    for (size_t room : {size_t(0), size_t(1), input.size() / 2, input.size() - 1})
    {
        // The 64 guard bytes also keep data() a usable pointer when the room is 0.
        std::vector<uint8_t> packed(room + 64, 0xA5);
        size_t packedSize = room;
        EXPECT_FALSE(compressor.CompressMemory(input.data(), input.size(), packed.data(), &packedSize, kCompressionLevelNormal))
            << "room " << room;
        for (size_t i = room; i < packed.size(); ++i)
            ASSERT_EQ(0xA5, packed[i]) << "room " << room << " byte " << i;
    }

    // The same input fits once the room is the full bound, which shows that the failures above
    // came from the room and not from the data.
    std::vector<uint8_t> packed(bound);
    size_t packedSize = bound;
    EXPECT_TRUE(compressor.CompressMemory(input.data(), input.size(), packed.data(), &packedSize, kCompressionLevelNormal));
}

// The level is accepted but has no effect on the bytes, so packed data can be compared without
// knowing the level it was made with.
TEST(CompressionLz4, LevelDoesNotChangeTheOutput)
{
    const std::vector<uint8_t> input = MakeCompressible(20000);
    Lz4Compressor compressor;
    std::vector<uint8_t> fast(compressor.CalculateCompressedBufferSize(input.size()));
    std::vector<uint8_t> maximum(fast.size());
    size_t fastSize = fast.size();
    size_t maximumSize = maximum.size();
    ASSERT_TRUE(compressor.CompressMemory(input.data(), input.size(), fast.data(), &fastSize, kCompressionLevelFastest));
    ASSERT_TRUE(compressor.CompressMemory(input.data(), input.size(), maximum.data(), &maximumSize, kCompressionLevelMaximum));
    // Cut to the packed lengths first, so that the comparison covers the lengths and leaves out
    // the unused rest of the buffers.
    fast.resize(fastSize);
    maximum.resize(maximumSize);
    EXPECT_EQ(fast, maximum);
}

// The size checks come before any byte is touched, so the small buffers here are never read
// as if they were that large.
TEST(CompressionLz4, SizesOf2GiBAndAboveAreRefused)
{
    Lz4Compressor compressor;
    Lz4Decompressor decompressor;
    uint8_t source[64] = {};
    uint8_t destination[64] = {};
    // 2147483647, one less than 2 GiB and the largest 32-bit signed int, is already refused.
    const size_t tooLarge = 0x7FFFFFFF;

    size_t room = sizeof(destination);
    EXPECT_FALSE(compressor.CompressMemory(source, tooLarge, destination, &room, kCompressionLevelNormal));
    // One size is too large at a time while the other is valid, so the source and destination
    // checks are each tested alone.
    room = tooLarge;
    EXPECT_FALSE(compressor.CompressMemory(source, sizeof(source), destination, &room, kCompressionLevelNormal));

    size_t consumed = tooLarge;
    size_t produced = sizeof(destination);
    EXPECT_FALSE(decompressor.DecompressMemory(source, &consumed, destination, &produced));
    consumed = sizeof(source);
    produced = tooLarge;
    EXPECT_FALSE(decompressor.DecompressMemory(source, &consumed, destination, &produced));
    consumed = sizeof(source);
    // The low 32 bits of 1 << 40 are zero, so a check made after narrowing to 32 bits would see a
    // size of 0 instead of a huge one.
    produced = size_t(1) << 40;
    EXPECT_FALSE(decompressor.DecompressMemory(source, &consumed, destination, &produced));

    // A bound of 0 means that the input can't be packed; callers must not take it for a buffer
    // size.
    EXPECT_EQ(0u, compressor.CalculateCompressedBufferSize(size_t(1) << 33));
}

// Unlike the LZMA one-shot decode, which fills a short room and succeeds, LZ4 needs room for the
// whole block: 9999 bytes for 10000 is a failure.
TEST(CompressionLz4, DecodingIntoASmallerRoomFailsWithoutWritingPastIt)
{
    const std::vector<uint8_t> input = MakeCompressible(10000);
    Lz4Compressor compressor;
    std::vector<uint8_t> packed(compressor.CalculateCompressedBufferSize(input.size()));
    size_t packedSize = packed.size();
    ASSERT_TRUE(compressor.CompressMemory(input.data(), input.size(), packed.data(), &packedSize, kCompressionLevelNormal));

    Lz4Decompressor decompressor;
    for (size_t room : {size_t(0), size_t(1), size_t(100), input.size() - 1})
    {
        std::vector<uint8_t> output(room + 256, 0x5A);
        // Set anew for each room, because the call may overwrite both sizes.
        size_t consumed = packedSize;
        size_t produced = room;
        EXPECT_FALSE(decompressor.DecompressMemory(packed.data(), &consumed, output.data(), &produced)) << "room " << room;
        for (size_t i = room; i < output.size(); ++i)
            ASSERT_EQ(0x5A, output[i]) << "room " << room << " byte " << i;
    }
}

// A block that decodes to nothing counts as a failure: callers ask for blocks of known,
// non-zero size.
TEST(CompressionLz4, AnEmptyBlockDecodesToAFailure)
{
    Lz4Compressor compressor;
    uint8_t packed[16];
    size_t packedSize = sizeof(packed);
    // A null source is accepted together with length 0, and packing nothing succeeds; the refusal
    // comes from the decoder.
    ASSERT_TRUE(compressor.CompressMemory(nullptr, 0, packed, &packedSize, kCompressionLevelNormal));
    Lz4Decompressor decompressor;
    uint8_t output[16];
    size_t produced = sizeof(output);
    EXPECT_FALSE(decompressor.DecompressMemory(packed, &packedSize, output, &produced));
    // The produced count is written on this failure too, replacing the 16 that went in.
    EXPECT_EQ(0u, produced);
}

// The stream calls exist because the interface has them. Init fails and leaves the state null, the
// stream calls then fail on that null state, and deinit must accept it.
TEST(CompressionLz4, StreamsAreNotSupported)
{
    Lz4Compressor compressor;
    Lz4Decompressor decompressor;
    void* state = nullptr;
    EXPECT_FALSE(compressor.CompressStreamInit(&state, kCompressionLevelNormal));
    EXPECT_FALSE(decompressor.DecompressStreamInit(&state));
    EXPECT_EQ(nullptr, state);
    uint8_t buffer[8] = {};
    size_t in = sizeof(buffer);
    size_t out = sizeof(buffer);
    EXPECT_FALSE(compressor.CompressStream(state, buffer, &in, buffer, &out, true));
    EXPECT_FALSE(decompressor.DecompressStream(state, buffer, &in, buffer, &out, true));
    compressor.CompressStreamDeinit(state);
    decompressor.DecompressStreamDeinit(state);
}
}

namespace
{
// The vtable slot of a virtual member function under the Itanium C++ ABI (the one this build
// uses): its pointer holds 1 + the slot's byte offset in the vtable.
template <typename Method>
ptrdiff_t VirtualSlotOf(Method method)
{
    // The member pointer is two words, the encoded function and a this-adjustment, and just the
    // first is copied. With 8-byte pointers GetType reads as 17, and (17 - 1) / 8 = 2.
    ptrdiff_t encoded = 0;
    static_assert(sizeof(Method) >= sizeof(encoded), "member pointer holds an offset");
    std::memcpy(&encoded, &method, sizeof(encoded));
    return (encoded - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

// The slot order is a binary interface, called by position: the destructor's two entries,
// then the operations in this order, the output-sized stream start last.
TEST(CompressionDecompressorSlots, FollowTheDecoderInterfaceOrder)
{
    // Slots 0 and 1 belong to the destructor. A virtual function inserted before any of these
    // shifts the later ones by one, so additions have to go at the end.
    EXPECT_EQ(VirtualSlotOf(&IDecompressor::GetType), 2);
    EXPECT_EQ(VirtualSlotOf(&IDecompressor::DecompressMemory), 3);
    EXPECT_EQ(VirtualSlotOf(&IDecompressor::DecompressStreamInit), 4);
    EXPECT_EQ(VirtualSlotOf(&IDecompressor::DecompressStreamDeinit), 5);
    EXPECT_EQ(VirtualSlotOf(&IDecompressor::DecompressStream), 6);
    EXPECT_EQ(VirtualSlotOf(&IDecompressor::DecompressStreamInitForOutput), 7);
}
}
