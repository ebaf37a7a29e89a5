#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Utilities/LZ4Compressor.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LZMADecompressor.h"
#include "Runtime/Utilities/Tests/CompressionTestData.h"

// Corrupt and truncated blocks must give an error or, where the format cannot tell, wrong bytes
// within the room; never a write past the room or a read past the input. Each case is decoded
// twice: from and into buffers of exactly the stated sizes that end at an inaccessible page (so
// that any access beyond them faults, in the system's LZ4 library too), and into a room between
// guard bytes (so that writes before it are caught as well).

using compressiontest::EncodeLzma;
using compressiontest::MakeCompressible;
using compressiontest::MakeIncompressible;
using compressiontest::Random;

namespace
{
constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xE7;

struct CorpusCase
{
    std::vector<uint8_t> bytes;
    const char* kind;
    size_t where;
};

// Every truncation of a small block and a spread of truncations of the rest, single-bit flips,
// bytes forced to 0x00 and 0xFF, runs of garbage laid over the block, and whole garbage blocks.
std::vector<CorpusCase> MakeCorpus(const std::vector<uint8_t>& valid, uint32_t seed)
{
    std::vector<CorpusCase> corpus;
    const size_t size = valid.size();
    for (size_t length = 0; length < size; length += (length < 128 ? 1 : 1 + size / 97))
        corpus.push_back({std::vector<uint8_t>(valid.begin(), valid.begin() + length), "truncated", length});
    if (size > 0)
        corpus.push_back({std::vector<uint8_t>(valid.begin(), valid.end() - 1), "truncated", size - 1});

    Random random(seed);
    for (int i = 0; i < 300; ++i)
    {
        std::vector<uint8_t> bytes = valid;
        const size_t at = i < 40 ? static_cast<size_t>(i) % size : random.Next() % size;
        bytes[at] ^= static_cast<uint8_t>(1u << (random.Next() % 8));
        corpus.push_back({bytes, "bit flip", at});
    }
    for (int i = 0; i < 100; ++i)
    {
        std::vector<uint8_t> bytes = valid;
        const size_t at = random.Next() % size;
        bytes[at] = (i & 1) ? 0xFF : 0x00;
        corpus.push_back({bytes, "forced byte", at});
    }
    for (int i = 0; i < 60; ++i)
    {
        std::vector<uint8_t> bytes = valid;
        const size_t at = random.Next() % size;
        const size_t run = std::min<size_t>(size - at, 1 + random.Next() % 32);
        for (size_t j = 0; j < run; ++j)
            bytes[at + j] = static_cast<uint8_t>(random.Next());
        corpus.push_back({bytes, "garbage run", at});
    }
    for (size_t length : {size_t(1), size_t(5), size_t(6), size_t(17), size_t(300), size})
        corpus.push_back({MakeIncompressible(length, seed + static_cast<uint32_t>(length)), "garbage block", length});
    corpus.push_back({std::vector<uint8_t>(size, 0xFF), "all ones", 0});
    corpus.push_back({std::vector<uint8_t>(size, 0x00), "all zeros", 0});
    return corpus;
}

struct DecodeResult
{
    bool ok;
    size_t consumed;
    size_t produced;
};

// Bytes that end right where an inaccessible page begins: any access past the end faults at
// once, also inside a codec library built without sanitizer instrumentation.
class PageFencedBuffer
{
public:
    explicit PageFencedBuffer(size_t size)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_Length = (size + page - 1) / page * page + page;
        void* base = mmap(nullptr, m_Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return;
        m_Base = static_cast<uint8_t*>(base);
        mprotect(m_Base + m_Length - page, page, PROT_NONE);
        m_Data = m_Base + m_Length - page - size;
    }
    ~PageFencedBuffer()
    {
        if (m_Base != nullptr)
            munmap(m_Base, m_Length);
    }
    PageFencedBuffer(const PageFencedBuffer&) = delete;
    PageFencedBuffer& operator=(const PageFencedBuffer&) = delete;

    uint8_t* Data() const { return m_Data; }

private:
    uint8_t* m_Base = nullptr;
    uint8_t* m_Data = nullptr;
    size_t m_Length = 0;
};

// Decodes from an input and into a room that each end at an inaccessible page, so that a read
// past the input or a write past the room ends the test run at the faulting access.
template<typename Decode>
DecodeResult DecodeExact(const std::vector<uint8_t>& input, size_t room, Decode decode)
{
    PageFencedBuffer source(input.size());
    PageFencedBuffer destination(room);
    if (source.Data() == nullptr || destination.Data() == nullptr)
    {
        ADD_FAILURE() << "could not map the fenced buffers";
        return {false, 0, 0};
    }
    if (!input.empty())
        std::memcpy(source.Data(), input.data(), input.size());
    size_t consumed = input.size();
    size_t produced = room;
    const bool ok = decode(source.Data(), &consumed, destination.Data(), &produced);
    return {ok, consumed, produced};
}

// Decodes into a room with guard bytes before and after it; false when a guard byte changed.
template<typename Decode>
bool DecodeGuarded(const std::vector<uint8_t>& input, size_t room, Decode decode, DecodeResult& result)
{
    std::vector<uint8_t> output(room + 2 * kGuard, kGuardByte);
    size_t consumed = input.size();
    size_t produced = room;
    result.ok = decode(input.empty() ? nullptr : input.data(), &consumed, output.data() + kGuard, &produced);
    result.consumed = consumed;
    result.produced = produced;
    for (size_t i = 0; i < kGuard; ++i)
    {
        if (output[i] != kGuardByte || output[kGuard + room + i] != kGuardByte)
            return false;
    }
    return true;
}

template<typename Decode>
void CheckCorpus(const std::vector<CorpusCase>& corpus, size_t room, Decode decode, int& failures)
{
    failures = 0;
    for (const CorpusCase& c : corpus)
    {
        const DecodeResult exact = DecodeExact(c.bytes, room, decode);
        DecodeResult guarded = {};
        ASSERT_TRUE(DecodeGuarded(c.bytes, room, decode, guarded)) << c.kind << " at " << c.where << ": wrote outside the room";
        EXPECT_EQ(exact.ok, guarded.ok) << c.kind << " at " << c.where;
        if (guarded.ok)
        {
            EXPECT_LE(guarded.produced, room) << c.kind << " at " << c.where;
            EXPECT_LE(guarded.consumed, c.bytes.size()) << c.kind << " at " << c.where;
        }
        else
        {
            ++failures;
        }
    }
}

bool DecodeLz4(const void* source, size_t* consumed, void* destination, size_t* produced)
{
    return Lz4Decompressor().DecompressMemory(source, consumed, destination, produced);
}

bool DecodeLzmaOneShot(const void* source, size_t* consumed, void* destination, size_t* produced)
{
    return LzmaDecompressor().DecompressMemory(source, consumed, destination, produced);
}

// The whole input through the stream interface in 7-byte pieces and 100-byte rooms, stopping
// at the first failure; the totals are reported as for one call.
bool DecodeLzmaStreamed(const void* source, size_t* consumed, void* destination, size_t* produced)
{
    LzmaDecompressor decompressor;
    void* state = nullptr;
    decompressor.DecompressStreamInit(&state);
    const uint8_t* input = static_cast<const uint8_t*>(source);
    uint8_t* output = static_cast<uint8_t*>(destination);
    const size_t inputSize = *consumed;
    const size_t room = *produced;
    size_t inputPos = 0;
    size_t outputPos = 0;
    bool ok = true;
    for (int calls = 0; ok && outputPos < room && calls < 100000; ++calls)
    {
        size_t in = std::min<size_t>(7, inputSize - inputPos);
        size_t out = std::min<size_t>(100, room - outputPos);
        const bool finish = inputPos + in == inputSize;
        ok = decompressor.DecompressStream(state, in != 0 ? input + inputPos : nullptr, &in, output + outputPos, &out, finish);
        if (!ok)
            break;
        if (in > std::min<size_t>(7, inputSize - inputPos) || out > std::min<size_t>(100, room - outputPos))
        {
            ok = false;
            ADD_FAILURE() << "the stream reported more than it was given";
            break;
        }
        inputPos += in;
        outputPos += out;
        if (in == 0 && out == 0)
            break;
    }
    decompressor.DecompressStreamDeinit(state);
    *consumed = inputPos;
    *produced = outputPos;
    return ok && outputPos == room;
}

std::vector<uint8_t> CompressLz4(const std::vector<uint8_t>& input)
{
    Lz4Compressor compressor;
    std::vector<uint8_t> packed(compressor.CalculateCompressedBufferSize(input.size()));
    size_t size = packed.size();
    if (!compressor.CompressMemory(input.data(), input.size(), packed.data(), &size, kCompressionLevelNormal))
        return {};
    packed.resize(size);
    return packed;
}

// The harness itself: the first byte past a fenced buffer is not there.
TEST(CompressionCorruptInputDeathTest, TheFenceFaultsOnTheFirstByteBeyond)
{
    PageFencedBuffer buffer(10);
    ASSERT_NE(nullptr, buffer.Data());
    volatile uint8_t* bytes = buffer.Data();
    bytes[9] = 1;
    ASSERT_DEATH(bytes[10] = 1, "");
}

TEST(CompressionCorruptInput, Lz4BlocksGiveAnErrorOrBytesWithinTheRoom)
{
    const std::vector<uint8_t> input = MakeCompressible(4096, 21);
    const std::vector<uint8_t> packed = CompressLz4(input);
    ASSERT_FALSE(packed.empty());
    const std::vector<CorpusCase> corpus = MakeCorpus(packed, 101);
    int failures = 0;
    CheckCorpus(corpus, input.size(), DecodeLz4, failures);
    EXPECT_GT(failures, static_cast<int>(corpus.size()) / 2);
    // Into a room just too small, even the valid block fails cleanly.
    CheckCorpus(corpus, input.size() - 1, DecodeLz4, failures);
}

// A block cut at a sequence boundary is itself a well-formed shorter block, so a cut block may
// decode; but it never yields the whole original size, which is what callers check.
TEST(CompressionCorruptInput, TruncatedLz4BlocksNeverYieldTheWholeOutput)
{
    const std::vector<uint8_t> input = MakeCompressible(2048, 22);
    const std::vector<uint8_t> packed = CompressLz4(input);
    int failures = 0;
    for (size_t length = 0; length < packed.size(); ++length)
    {
        const std::vector<uint8_t> cut(packed.begin(), packed.begin() + length);
        const DecodeResult result = DecodeExact(cut, input.size(), DecodeLz4);
        if (result.ok)
        {
            EXPECT_LT(result.produced, input.size()) << "length " << length;
        }
        else
        {
            ++failures;
        }
    }
    EXPECT_GT(failures, static_cast<int>(packed.size()) * 3 / 4);
}

TEST(CompressionCorruptInput, LzmaOneShotGivesAnErrorOrBytesWithinTheRoom)
{
    const std::vector<uint8_t> input = MakeCompressible(4096, 31);
    for (bool endMark : {false, true})
    {
        const std::vector<uint8_t> packed = EncodeLzma(input, endMark);
        ASSERT_FALSE(packed.empty());
        const std::vector<CorpusCase> corpus = MakeCorpus(packed, 201);
        int failures = 0;
        CheckCorpus(corpus, input.size(), DecodeLzmaOneShot, failures);
        EXPECT_GT(failures, 0);
    }
}

TEST(CompressionCorruptInput, LzmaStreamedGivesAnErrorOrBytesWithinTheRoom)
{
    const std::vector<uint8_t> input = MakeIncompressible(3000, 41);
    const std::vector<uint8_t> packed = EncodeLzma(input, true);
    const std::vector<CorpusCase> corpus = MakeCorpus(packed, 301);
    int failures = 0;
    CheckCorpus(corpus, input.size(), DecodeLzmaStreamed, failures);
    EXPECT_GT(failures, 0);
}

// A stream cut before its end cannot be completed: one-shot decoding into the full room needs
// the missing bytes. (The last few bytes of a stream without an end mark are range-coder flush
// bytes the decoder may not need, so only cuts well before the end are checked.)
TEST(CompressionCorruptInput, LzmaCutWellBeforeTheEndFails)
{
    const std::vector<uint8_t> input = MakeIncompressible(2000, 51);
    const std::vector<uint8_t> packed = EncodeLzma(input, false);
    ASSERT_GT(packed.size(), 40u);
    for (size_t length = 0; length + 16 < packed.size(); length += 3)
    {
        const std::vector<uint8_t> cut(packed.begin(), packed.begin() + length);
        EXPECT_FALSE(DecodeExact(cut, input.size(), DecodeLzmaOneShot).ok) << "length " << length;
    }
}

// Bytes held by the engine's allocators (this executable may never start the memory manager,
// and then the fallback allocator serves every label).
size_t HeldBytes()
{
    MemoryManager& manager = GetMemoryManager();
    return manager.GetTotalAllocatedMemory() + manager.GetFallbackAllocator()->GetAllocatedMemorySize();
}

// A 13-byte stream whose properties ask for a 4 GiB window: the window is bounded, the
// allocation with it (under overcommit a 4 GiB request succeeds, so failing cleanly cannot be
// relied on), and a stream asking for more than the bound still decodes when it stays within it.
TEST(CompressionCorruptInput, LzmaHeaderAskingForAHugeDictionaryIsBounded)
{
    struct Case
    {
        const char* what;
        uint32_t asked;
    };
    const Case cases[] = {
        {"4 GiB", 0xFFFFFFFFu},
        {"one byte over the bound", LzmaDecompressor::kMaxStreamDictionarySize + 1},
        {"exactly the bound", LzmaDecompressor::kMaxStreamDictionarySize},
    };
    const std::vector<uint8_t> input = MakeCompressible(1000, 61);
    for (const Case& c : cases)
    {
        std::vector<uint8_t> packed = EncodeLzma(input, false);
        for (int i = 0; i < 4; ++i)
            packed[1 + i] = (uint8_t)(c.asked >> (8 * i));
        LzmaDecompressor decompressor;
        void* state = nullptr;
        ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
        const size_t before = HeldBytes();
        std::vector<uint8_t> output(input.size());
        size_t in = packed.size();
        size_t out = output.size();
        EXPECT_TRUE(decompressor.DecompressStream(state, packed.data(), &in, output.data(), &out, false)) << c.what;
        const size_t held = HeldBytes() - before;
        EXPECT_LE(held, (size_t)LzmaDecompressor::kMaxStreamDictionarySize + (16u << 20)) << c.what;
        EXPECT_EQ(out, input.size()) << c.what;
        EXPECT_TRUE(output == input) << c.what;
        decompressor.DecompressStreamDeinit(state);
    }

    // The 13 bytes alone (properties and an 8-byte size field of another layout): a clean
    // refusal or nothing decoded, within the bound either way.
    const uint8_t thirteen[13] = {0x5D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    LzmaDecompressor decompressor;
    void* state = nullptr;
    ASSERT_TRUE(decompressor.DecompressStreamInit(&state));
    uint8_t room[64];
    size_t in = sizeof(thirteen);
    size_t out = sizeof(room);
    const size_t before = HeldBytes();
    decompressor.DecompressStream(state, thirteen, &in, room, &out, true);
    EXPECT_LE(HeldBytes() - before, (size_t)LzmaDecompressor::kMaxStreamDictionarySize + (16u << 20));
    EXPECT_LE(out, sizeof(room));
    decompressor.DecompressStreamDeinit(state);
}
}
