/*
 * Checks LzmaDecompressor against streams packed by the SDK encoder, both in one call and in
 * pieces. DecompressMemory and DecompressStream share a convention: the two sizes hold the
 * available input and room on entry, and the consumed and produced counts on return, so the tests
 * set them again before another call. A stream goes through DecompressStreamInit, any number of
 * DecompressStream calls and DecompressStreamDeinit, with the progress kept behind an opaque state
 * pointer. The one-shot result is first compared with the original bytes and then serves as the
 * yardstick for the streamed result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Utilities/LZMADecompressor.h"
#include "Runtime/Utilities/Tests/CompressionTestData.h"

using compressiontest::EncodeLzma;
using compressiontest::MakeCompressible;
using compressiontest::MakeIncompressible;

namespace
{
// Decodes the whole of `packed` with at most `room` bytes of output. The result is cut to the
// produced length, so comparing it with the input also checks that length.
std::vector<uint8_t> DecodeOneShot(const std::vector<uint8_t>& packed, size_t room, bool* ok, size_t* consumed)
{
    LzmaDecompressor decompressor;
    std::vector<uint8_t> output(room);
    size_t in = packed.size();
    size_t out = room;
    *ok = decompressor.DecompressMemory(packed.data(), &in, output.data(), &out);
    *consumed = in;
    // A failed decode returns an empty vector, so partial output can't be mistaken for a result.
    output.resize(*ok ? out : 0);
    return output;
}

// Feeds the stream the way a block reader does: `inputPiece` more bytes whenever the decoder
// has used up what it was given (or made no progress), with at most `outputPiece` bytes of room
// per call; the finish flag goes with the call that is given the last input and the last room.
bool DecodeInPieces(const std::vector<uint8_t>& packed, size_t inputPiece, size_t outputPiece, size_t total,
                    std::vector<uint8_t>& output)
{
    // The pointer must start as null: init keeps a state that it is handed and starts a new stream
    // on it, as InitOnAUsedStateStartsANewStream shows.
    LzmaDecompressor decompressor;
    void* state = nullptr;
    if (!decompressor.DecompressStreamInit(&state))
        return false;
    output.assign(total, 0);
    // `fed` is how much of the stream the decoder may see so far and `inputPos` how much it has
    // consumed; inputPos <= fed <= packed.size() holds throughout. With 7-byte pieces and 5 bytes
    // consumed, the next call is offered the remaining 2 before more is released.
    size_t fed = std::min(packed.size(), inputPiece);
    size_t inputPos = 0;
    size_t produced = 0;
    bool ok = true;
    // Ends as soon as `total` bytes are out, so stream bytes after the last output, such as an end
    // mark, may still be unread then.
    while (ok && produced < total)
    {
        size_t in = fed - inputPos;
        size_t out = std::min(outputPiece, total - produced);
        // Both conditions are needed: finish makes the decoder fail if the stream doesn't end
        // within this call's input and room.
        const bool finish = fed == packed.size() && produced + out == total;
        ok = decompressor.DecompressStream(state, in != 0 ? packed.data() + inputPos : nullptr, &in,
                                           output.data() + produced, &out, finish);
        inputPos += in;
        produced += out;
        // No progress with input still held back means the decoder needs more of it; no progress
        // with everything fed can't improve, so it becomes a failure. Without this check a
        // truncated stream would loop forever.
        const bool stuck = in == 0 && out == 0;
        if (stuck && fed == packed.size())
            ok = false;
        else if (stuck || inputPos == fed)
            fed = std::min(packed.size(), fed + inputPiece);
    }
    decompressor.DecompressStreamDeinit(state);
    return ok && produced == total;
}

// Without an end mark the decoder learns where to stop from the room alone, which is why the room
// is exactly the unpacked size here.
TEST(CompressionLzma, OneShotIntoARoomOfExactlyTheUnpackedSizeConsumesTheWholeInput)
{
    const std::vector<uint8_t> input = MakeCompressible(50000);
    const std::vector<uint8_t> packed = EncodeLzma(input, false);
    ASSERT_FALSE(packed.empty());
    bool ok = false;
    size_t consumed = 0;
    const std::vector<uint8_t> output = DecodeOneShot(packed, input.size(), &ok, &consumed);
    ASSERT_TRUE(ok);
    EXPECT_EQ(packed.size(), consumed);
    EXPECT_EQ(input, output);
}

// The room is 4000 bytes for 3000 bytes of data. The decode succeeds with 3000 produced because
// the end mark, not a full room, ends the stream.
TEST(CompressionLzma, OneShotStopsAtTheEndMarkInALargerRoom)
{
    const std::vector<uint8_t> input = MakeIncompressible(3000);
    const std::vector<uint8_t> packed = EncodeLzma(input, true);
    bool ok = false;
    size_t consumed = 0;
    const std::vector<uint8_t> output = DecodeOneShot(packed, input.size() + 1000, &ok, &consumed);
    ASSERT_TRUE(ok);
    EXPECT_EQ(packed.size(), consumed);
    EXPECT_EQ(input, output);
}

// A full room counts as success even though the stream goes on, so a caller that needs the whole
// content must compare sizes itself.
TEST(CompressionLzma, OneShotIntoASmallerRoomFillsItAndWritesNothingPastIt)
{
    const std::vector<uint8_t> input = MakeCompressible(20000);
    const std::vector<uint8_t> packed = EncodeLzma(input, false);
    LzmaDecompressor decompressor;
    const size_t room = 1234;
    // The 512 bytes after the room hold a guard pattern that shows any write past the end.
    std::vector<uint8_t> output(room + 512, 0xC3);
    size_t in = packed.size();
    size_t out = room;
    ASSERT_TRUE(decompressor.DecompressMemory(packed.data(), &in, output.data(), &out));
    EXPECT_EQ(room, out);
    EXPECT_LT(in, packed.size());
    EXPECT_TRUE(std::equal(input.begin(), input.begin() + room, output.begin()));
    for (size_t i = room; i < output.size(); ++i)
        ASSERT_EQ(0xC3, output[i]) << "byte " << i;
}

// Length 4 cuts the property bytes short, 5 has the properties but no stream, and 6 leaves one
// stream byte, fewer than the five the LZMA range decoder needs to start.
TEST(CompressionLzma, OneShotFailsOnInputsTooShortToHoldAStream)
{
    const std::vector<uint8_t> packed = EncodeLzma(MakeCompressible(1000), false);
    LzmaDecompressor decompressor;
    uint8_t output[1000];
    for (size_t length : {size_t(0), size_t(4), size_t(5), size_t(6)})
    {
        size_t in = length;
        size_t out = sizeof(output);
        EXPECT_FALSE(decompressor.DecompressMemory(packed.data(), &in, output, &out)) << "length " << length;
    }
}

// The largest legal value of the first byte is (4 * 5 + 4) * 9 + 8 = 224, so 225 is the first one
// out of range.
TEST(CompressionLzma, UnsupportedPropertiesFail)
{
    std::vector<uint8_t> packed = EncodeLzma(MakeCompressible(1000), false);
    packed[0] = 225; // lc, lp and pb packed as (pb * 5 + lp) * 9 + lc: 225 is beyond pb = 4
    LzmaDecompressor decompressor;
    uint8_t output[1000];
    size_t in = packed.size();
    size_t out = sizeof(output);
    EXPECT_FALSE(decompressor.DecompressMemory(packed.data(), &in, output, &out));

    void* state = nullptr;
    // Init succeeds because it has seen no properties yet; the bad byte can only show up in the
    // first DecompressStream call.
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    in = packed.size();
    out = sizeof(output);
    EXPECT_FALSE(decompressor.DecompressStream(state, packed.data(), &in, output, &out, false));
    decompressor.DecompressStreamDeinit(state);
}

// One way of cutting up the same stream. A piece of 1 << 20 is larger than both the packed and the
// unpacked data of this test, so it means no cutting on that side.
struct PieceCase
{
    size_t inputPiece;
    size_t outputPiece;
    bool endMark;
};

class CompressionLzmaStream : public ::testing::TestWithParam<PieceCase>
{
};

TEST_P(CompressionLzmaStream, InPiecesEqualsOneShot)
{
    const PieceCase& c = GetParam();
    const std::vector<uint8_t> input = MakeCompressible(40000, 3);
    const std::vector<uint8_t> packed = EncodeLzma(input, c.endMark);
    bool ok = false;
    size_t consumed = 0;
    const std::vector<uint8_t> oneShot = DecodeOneShot(packed, input.size(), &ok, &consumed);
    ASSERT_TRUE(ok);
    // Guards the yardstick: two decoders that agree on wrong bytes would otherwise pass.
    ASSERT_EQ(input, oneShot);

    std::vector<uint8_t> streamed;
    ASSERT_TRUE(DecodeInPieces(packed, c.inputPiece, c.outputPiece, input.size(), streamed));
    EXPECT_EQ(oneShot, streamed);
}

// One-byte input splits the five property bytes over several calls, while a 7-byte piece carries
// them plus the first two stream bytes. One-byte output takes at least 40000 calls, and {7, 13}
// cuts both sides at sizes that don't line up with each other.
INSTANTIATE_TEST_SUITE_P(Pieces, CompressionLzmaStream,
                         ::testing::Values(PieceCase{1, 1 << 20, false}, PieceCase{7, 1 << 20, false},
                                           PieceCase{4096, 1 << 20, false}, PieceCase{1 << 20, 1 << 20, false},
                                           PieceCase{1, 1 << 20, true}, PieceCase{4096, 1 << 20, true},
                                           PieceCase{4096, 1, false}, PieceCase{7, 13, true},
                                           PieceCase{1 << 20, 4096, false}));

TEST(CompressionLzmaStreamHeader, FirstCallWithOnlyThePropertiesThenTheRest)
{
    const std::vector<uint8_t> input = MakeCompressible(9000);
    const std::vector<uint8_t> packed = EncodeLzma(input, false);
    LzmaDecompressor decompressor;
    void* state = nullptr;
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    std::vector<uint8_t> output(input.size());

    // Exactly the property bytes: they must be consumed without producing output, and that must
    // count as success.
    size_t in = LZMA_PROPS_SIZE;
    size_t out = output.size();
    ASSERT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, output.data(), &out, false));
    EXPECT_EQ(size_t(LZMA_PROPS_SIZE), in);
    EXPECT_EQ(0u, out);

    in = packed.size() - LZMA_PROPS_SIZE;
    out = output.size();
    // The output pointer is still the start of the buffer since the first call produced nothing.
    ASSERT_TRUE(decompressor.DecompressStream(state, packed.data() + LZMA_PROPS_SIZE, &in, output.data(), &out, true));
    EXPECT_EQ(packed.size() - LZMA_PROPS_SIZE, in);
    EXPECT_EQ(input.size(), out);
    EXPECT_EQ(input, output);
    decompressor.DecompressStreamDeinit(state);
}

// Property bytes split over calls are kept until all five are there; a stream that is declared
// finished before that fails.
TEST(CompressionLzmaStreamHeader, PropertiesCutShortFailOnlyWhenTheStreamIsFinished)
{
    const std::vector<uint8_t> packed = EncodeLzma(MakeCompressible(500), false);
    LzmaDecompressor decompressor;
    void* state = nullptr;
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    uint8_t output[16];
    size_t in = 3;
    size_t out = sizeof(output);
    ASSERT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, output, &out, false));
    EXPECT_EQ(3u, in);
    EXPECT_EQ(0u, out);
    in = 1;
    out = sizeof(output);
    // 3 + 1 = 4 property bytes, one short of five, so this fails because of the finish flag and
    // not because of the data.
    EXPECT_FALSE(decompressor.DecompressStream(state, packed.data() + 3, &in, output, &out, true));
    decompressor.DecompressStreamDeinit(state);
}

TEST(CompressionLzmaStreamState, InitOnAUsedStateStartsANewStream)
{
    const std::vector<uint8_t> first = MakeCompressible(7000, 11);
    const std::vector<uint8_t> second = MakeIncompressible(5000, 12);
    const std::vector<uint8_t> packedFirst = EncodeLzma(first, false);
    // The second stream has another dictionary size and an end mark, so properties left over from
    // the first would not fit it.
    const std::vector<uint8_t> packedSecond = EncodeLzma(second, true, 1u << 20);
    LzmaDecompressor decompressor;
    void* state = nullptr;
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    void* const madeState = state;

    // Half of the first stream, then a new stream on the same state.
    std::vector<uint8_t> output(first.size());
    size_t in = packedFirst.size() / 2;
    size_t out = output.size();
    ASSERT_TRUE(decompressor.DecompressStream(state, packedFirst.data(), &in, output.data(), &out, false));

    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    // The handle stays the same across a restart, so one deinit at the end is enough.
    EXPECT_EQ(madeState, state);
    // Clears what the first stream wrote, so its bytes can't stand in for the second result.
    output.assign(second.size(), 0);
    in = packedSecond.size();
    out = output.size();
    ASSERT_TRUE(decompressor.DecompressStream(state, packedSecond.data(), &in, output.data(), &out, true));
    EXPECT_EQ(second.size(), out);
    EXPECT_EQ(second, output);
    decompressor.DecompressStreamDeinit(state);
}

TEST(CompressionLzmaStreamState, MissingStateFailsAndNullDeinitDoesNothing)
{
    LzmaDecompressor decompressor;
    uint8_t buffer[16] = {};
    size_t in = sizeof(buffer);
    size_t out = sizeof(buffer);
    EXPECT_FALSE(decompressor.DecompressStream(nullptr, buffer, &in, buffer, &out, false));
    EXPECT_FALSE(decompressor.DecompressStreamInit(nullptr));
    decompressor.DecompressStreamDeinit(nullptr);
}

// With the finish flag the stream must end within the room: an end-marked stream given exactly
// its size ends cleanly; a stream that goes on past the room fails instead of stopping quietly.
TEST(CompressionLzmaStreamFinish, FinishDemandsTheEndOfTheStream)
{
    const std::vector<uint8_t> input = MakeCompressible(6000);
    const std::vector<uint8_t> packed = EncodeLzma(input, true);
    LzmaDecompressor decompressor;
    void* state = nullptr;
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    std::vector<uint8_t> output(input.size());
    size_t in = packed.size();
    size_t out = output.size();
    ASSERT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, output.data(), &out, true));
    EXPECT_EQ(packed.size(), in);
    EXPECT_EQ(input, output);

    // Starts over on the same state, since the previous call has finished its stream.
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    in = packed.size();
    // A room of 3000 for 6000 bytes. DecompressMemory accepts a short room, but here the finish
    // flag turns it into a failure.
    out = input.size() / 2;
    EXPECT_FALSE(decompressor.DecompressStream(state, packed.data(), &in, output.data(), &out, true));
    decompressor.DecompressStreamDeinit(state);
}
}
