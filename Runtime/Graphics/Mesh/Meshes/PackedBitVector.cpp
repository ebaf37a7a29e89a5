#include "Runtime/Graphics/Mesh/Meshes/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "Runtime/Utilities/LittleEndian.h"

namespace
{
// Writes values of up to 32 bits into a zeroed stream.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
    void Append(uint32_t value, unsigned bits)
    {
        for (unsigned done = 0; done < bits;)
        {
            const size_t byte = m_Position >> 3;
            const unsigned shift = m_Position & 7;
            const unsigned take = std::min(8u - shift, bits - done);
            const uint32_t part = (value >> done) & ((1u << take) - 1u);
            m_Data[byte] |= static_cast<uint8_t>(part << shift);
            done += take;
            m_Position += take;
        }
    }

private:
    std::vector<uint8_t>& m_Data;
    uint64_t m_Position = 0;
};

// Reads values of up to 32 bits; bits past the end of the stream read as 0. Where eight bytes
// remain, a value is one unaligned 64-bit load (a value starts at most 7 bits into its first
// byte, so 39 bits always lie inside the window); the stream's last bytes go bit by bit.
class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& data, uint64_t position)
        : m_Bytes(data.data()), m_Size(data.size()), m_Position(position)
    {
    }
    uint32_t Read(unsigned bits)
    {
        const uint64_t byte = m_Position >> 3;
        const unsigned shift = m_Position & 7;
        if (m_Size >= 8 && byte <= m_Size - 8)
        {
            m_Position += bits;
            return static_cast<uint32_t>((LoadLittleEndian64(m_Bytes + byte) >> shift) & ((uint64_t(1) << bits) - 1u));
        }
        return ReadSlow(bits);
    }

    // How many of the next values ReadFast can read: those starting before the stream's last
    // seven bytes (every one when the width is 0).
    uint64_t FastCount(unsigned bits) const
    {
        if (m_Size < 8)
            return 0;
        const uint64_t limit = (uint64_t(m_Size) - 7) * 8;  // the first position a value may not start at
        if (m_Position >= limit)
            return 0;
        return bits == 0 ? ~uint64_t(0) : (limit - 1 - m_Position) / bits + 1;
    }
    bool CanReadFast(uint64_t count, unsigned bits) const { return count <= FastCount(bits); }
    // The loop of count values as locals (the stream cannot alias the output).
    template<class Store>
    void ReadFast(uint64_t count, unsigned bits, Store store)
    {
        const uint8_t* bytes = m_Bytes;
        const uint64_t mask = (uint64_t(1) << bits) - 1u;
        uint64_t position = m_Position;
        for (uint64_t i = 0; i < count; ++i, position += bits)
            store(i, static_cast<uint32_t>((LoadLittleEndian64(bytes + (position >> 3)) >> (position & 7)) & mask));
        m_Position = position;
    }

private:
    uint32_t ReadSlow(unsigned bits)
    {
        uint32_t value = 0;
        for (unsigned done = 0; done < bits;)
        {
            const uint64_t byte = m_Position >> 3;
            const unsigned shift = m_Position & 7;
            const unsigned take = std::min(8u - shift, bits - done);
            if (byte < m_Size)
                value |= ((static_cast<uint32_t>(m_Bytes[byte]) >> shift) & ((1u << take) - 1u)) << done;
            done += take;
            m_Position += take;
        }
        return value;
    }

    const uint8_t* m_Bytes;
    size_t m_Size;
    uint64_t m_Position;
};

// Eight values at a time where the processor has AVX-512 byte permutes. Eight values of `bits`
// bits take exactly `bits` bytes, so every group of eight starts at the same bit of its first
// byte as the group before: one permute pattern moves each value's eight bytes into its own
// 64-bit lane of every group, and one shift per lane (that value's bit offset) aligns it. A
// group is read with one 64-byte load (its values lie in the first 33 bytes), so groups run
// only while such a load stays inside the stream; the rest goes through BitReader. The group
// functions are AVX-512 from their first instruction: call them only when ByteGroups found groups.
#if defined(__x86_64__)
#pragma GCC diagnostic push
// GCC 12's own AVX-512 headers start some results from an undefined register and then warn.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
bool HasByteGroups()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return has;
}

// How many whole groups of eight, of at most count / 8, the fast loop may read from bit `position`.
uint64_t ByteGroups(size_t size, uint64_t position, unsigned bits, uint64_t count)
{
    if (bits == 0 || !HasByteGroups())
        return 0;
    const uint64_t first = position >> 3;
    if (size < 64 || first > size - 64)
        return 0;
    return std::min<uint64_t>(count / 8, (size - 64 - first) / bits + 1);
}

#define DERUD_GROUP_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

struct GroupPattern
{
    __m512i bytes;   // per lane: the eight bytes from that value's first byte
    __m512i shifts;  // per lane: that value's bit offset in its first byte
    __m512i mask;
};

DERUD_GROUP_TARGET inline GroupPattern MakeGroupPattern(uint64_t position, unsigned bits)
{
    alignas(64) uint8_t bytes[64];
    alignas(64) uint64_t shifts[8];
    for (unsigned lane = 0; lane < 8; ++lane)
    {
        const unsigned bit = unsigned(position & 7) + lane * bits;
        for (unsigned b = 0; b < 8; ++b)
            bytes[lane * 8 + b] = static_cast<uint8_t>((bit >> 3) + b);
        shifts[lane] = bit & 7;
    }
    GroupPattern pattern;
    pattern.bytes = _mm512_load_si512(bytes);
    pattern.shifts = _mm512_load_si512(shifts);
    pattern.mask = _mm512_set1_epi64(static_cast<long long>((uint64_t(1) << bits) - 1u));
    return pattern;
}

// The eight values of the group whose first byte is `group`.
DERUD_GROUP_TARGET inline __m256i ReadGroup(const uint8_t* group, const GroupPattern& pattern)
{
    const __m512i lanes = _mm512_permutexvar_epi8(pattern.bytes, _mm512_loadu_si512(group));
    return _mm512_cvtepi64_epi32(_mm512_and_si512(_mm512_srlv_epi64(lanes, pattern.shifts), pattern.mask));
}

// float(double(v) * step + first) for eight values, in the same double operations as one.
DERUD_GROUP_TARGET inline void StoreFloatGroup(float* out, __m256i values, __m512d step, __m512d first)
{
    _mm256_storeu_ps(out, _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(_mm512_cvtepu32_pd(values), step), first)));
}

DERUD_GROUP_TARGET void UnpackFloatGroups(const uint8_t* bytes, uint64_t position, unsigned bits, uint64_t groups, double step,
                                          double first, float* out)
{
    const GroupPattern pattern = MakeGroupPattern(position, bits);
    const __m512d vstep = _mm512_set1_pd(step), vfirst = _mm512_set1_pd(first);
    const uint8_t* group = bytes + (position >> 3);
    for (uint64_t g = 0; g < groups; ++g, group += bits, out += 8)
        StoreFloatGroup(out, ReadGroup(group, pattern), vstep, vfirst);
}

// A copy of a fixed size is plain moves (a variable one is a call or a string instruction).
template<unsigned PerChunk>
uint8_t* CopyChunks(const float* block, uint64_t chunks, size_t stride, uint8_t* out)
{
    for (uint64_t k = 0; k < chunks; ++k, out += stride)
        std::memcpy(out, block + k * PerChunk, PerChunk * sizeof(float));
    return out;
}

// Strided chunks of perChunk floats (at most 16): groups decoded 32 chunks at a time into a
// block, then copied out chunk by chunk. `groups` is a multiple of perChunk.
DERUD_GROUP_TARGET void UnpackFloatChunkGroups(const uint8_t* bytes, uint64_t position, unsigned bits, uint64_t groups, double step,
                                               double first, unsigned perChunk, size_t stride, uint8_t* out)
{
    const GroupPattern pattern = MakeGroupPattern(position, bits);
    const __m512d vstep = _mm512_set1_pd(step), vfirst = _mm512_set1_pd(first);
    const uint8_t* group = bytes + (position >> 3);
    float block[32 * 16];
    for (uint64_t g = 0; g < groups;)
    {
        const uint64_t blockGroups = std::min<uint64_t>(groups - g, 4 * perChunk);
        for (uint64_t i = 0; i < blockGroups; ++i, group += bits)
            StoreFloatGroup(block + i * 8, ReadGroup(group, pattern), vstep, vfirst);
        const uint64_t blockChunks = blockGroups * 8 / perChunk;
        switch (perChunk)
        {
            case 2: out = CopyChunks<2>(block, blockChunks, stride, out); break;
            case 3: out = CopyChunks<3>(block, blockChunks, stride, out); break;
            case 4: out = CopyChunks<4>(block, blockChunks, stride, out); break;
            default:
                for (uint64_t k = 0; k < blockChunks; ++k, out += stride)
                    std::memcpy(out, block + k * perChunk, perChunk * sizeof(float));
        }
        g += blockGroups;
    }
}

DERUD_GROUP_TARGET void UnpackIntGroups(const uint8_t* bytes, unsigned bits, uint64_t groups, uint32_t* out)
{
    const GroupPattern pattern = MakeGroupPattern(0, bits);
    const uint8_t* group = bytes;
    for (uint64_t g = 0; g < groups; ++g, group += bits, out += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), ReadGroup(group, pattern));
}

// The low 16 bits of each value, as the scalar loop's conversion keeps them.
DERUD_GROUP_TARGET void UnpackIntGroups(const uint8_t* bytes, unsigned bits, uint64_t groups, uint16_t* out)
{
    const GroupPattern pattern = MakeGroupPattern(0, bits);
    const uint8_t* group = bytes;
    for (uint64_t g = 0; g < groups; ++g, group += bits, out += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvtepi32_epi16(ReadGroup(group, pattern)));
}
#undef DERUD_GROUP_TARGET
#pragma GCC diagnostic pop
#else
uint64_t ByteGroups(size_t, uint64_t, unsigned, uint64_t) { return 0; }
void UnpackFloatGroups(const uint8_t*, uint64_t, unsigned, uint64_t, double, double, float*) {}
void UnpackFloatChunkGroups(const uint8_t*, uint64_t, unsigned, uint64_t, double, double, unsigned, size_t, uint8_t*) {}
template<class T>
void UnpackIntGroups(const uint8_t*, unsigned, uint64_t, T*) {}
#endif

// 2^bits - 1 as the unsigned 32-bit level count (4,294,967,295 for 32 bits).
uint32_t LevelCount(unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

size_t ByteCount(uint64_t items, unsigned bits) { return static_cast<size_t>((items * bits + 7) / 8); }

template<class T>
void PackIntsImpl(const T* values, int count, uint32_t& numItems, std::vector<uint8_t>& data, uint8_t& bitSize)
{
    numItems = count > 0 ? static_cast<uint32_t>(count) : 0;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < numItems; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    unsigned bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    bitSize = static_cast<uint8_t>(bits);
    data.assign(ByteCount(numItems, bits), 0);
    BitWriter writer(data);
    for (uint32_t i = 0; i < numItems && bits; ++i)
        writer.Append(values[i], bits);
}

template<class T>
void UnpackIntsImpl(T* out, int64_t maxCount, uint32_t numItems, const std::vector<uint8_t>& data, uint8_t bitSize)
{
    const unsigned bits = std::min<unsigned>(bitSize, 32);
    int64_t count = maxCount < 0 ? int64_t(numItems) : std::min<int64_t>(maxCount, numItems);
    const uint64_t groups = count > 0 ? ByteGroups(data.size(), 0, bits, uint64_t(count)) : 0;
    if (groups > 0)
    {
        UnpackIntGroups(data.data(), bits, groups, out);
        out += groups * 8;
        count -= int64_t(groups * 8);
    }
    BitReader reader(data, groups * 8 * bits);
    if (count > 0 && reader.CanReadFast(uint64_t(count), bits))
    {
        reader.ReadFast(uint64_t(count), bits, [out](uint64_t i, uint32_t v) { out[i] = static_cast<T>(v); });
        return;
    }
    for (int64_t i = 0; i < count; ++i)
        out[i] = static_cast<T>(reader.Read(bits));
}
}  // namespace

bool PackedBitsFit(uint64_t items, unsigned bits, size_t bytes) { return bits <= 32 && ByteCount(items, bits) <= bytes; }

// ---- floats ----

void PackedFloatVector::PackFloats(const float* data, int itemCountInChunk, int chunkStride, int numChunks, int bitSize,
                                   bool adjustBitSize)
{
    const int64_t items = int64_t(std::max(itemCountInChunk, 0)) * std::max(numChunks, 0);
    auto at = [&](int chunk, int item) {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + size_t(chunkStride) * chunk)[item];
    };
    float minimum = std::numeric_limits<float>::infinity(), maximum = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < numChunks; ++c)
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            const float x = at(c, i);
            minimum = std::min(minimum, x);
            maximum = std::max(maximum, x);
        }
    m_NumItems = static_cast<uint32_t>(items);
    if (items == 0 || !(minimum <= maximum))
    {
        // Nothing packed (or nothing but NaNs): an empty, zero-width pack rather than infinities.
        m_Range = 0.0f;
        m_Start = 0.0f;
        m_BitSize = 0;
        m_Data.assign(0, 0);
        return;
    }
    m_Range = maximum - minimum;
    m_Start = minimum;
    // In double and clamped before narrowing: a tiny range would take the width below 0, an
    // infinite one past any int.
    double bits = bitSize;
    if (adjustBitSize && m_Range > 0.0f)
        bits += std::ceil(std::log2(static_cast<double>(m_Range)));
    bits = std::clamp(bits, 0.0, 32.0);
    if (minimum == maximum)
        bits = 0;
    m_BitSize = static_cast<uint8_t>(bits);
    m_Data.assign(ByteCount(m_NumItems, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint32_t levels = LevelCount(m_BitSize);
    BitWriter writer(m_Data);
    for (int c = 0; c < numChunks; ++c)
        for (int i = 0; i < itemCountInChunk; ++i)
        {
            float t = (at(c, i) - m_Start) * scale;
            if (!(t > 0.0f))
                t = 0.0f;
            else if (t > 1.0f)
                t = 1.0f;
            // In single precision as stored packs expect; 32-bit widths round up to 2^32 there,
            // which is saturated instead of converted out of range.
            const float q = t * static_cast<float>(levels) + 0.5f;
            const uint64_t level = static_cast<uint64_t>(q);
            writer.Append(static_cast<uint32_t>(std::min<uint64_t>(level, levels)), m_BitSize);
        }
}

void PackedFloatVector::UnpackFloats(float* out, int itemCountInChunk, int chunkStride, int start, int numChunks) const
{
    if (itemCountInChunk <= 0 || start < 0)
        return;
    const unsigned bits = std::min<unsigned>(m_BitSize, 32);
    const uint64_t available = start < int64_t(m_NumItems) ? m_NumItems - uint64_t(start) : 0;
    uint64_t chunks = available / uint64_t(itemCountInChunk);
    if (numChunks >= 0)
        chunks = std::min<uint64_t>(chunks, uint64_t(numChunks));
    // Locals: the output floats could alias this pack's own fields.
    const double step = bits ? double(m_Range) / double(LevelCount(bits)) : double(m_Range);
    const double first = double(m_Start);
    const uint64_t perChunk = uint64_t(itemCountInChunk);
    const bool contiguous = chunkStride == int(sizeof(float)) * itemCountInChunk;
    uint64_t c = 0;
    if (contiguous)
    {
        // Whole groups of eight straight into the output; the reader finishes the chunk they end in.
        const uint64_t position = uint64_t(start) * bits;
        const uint64_t groups = ByteGroups(m_Data.size(), position, bits, chunks * perChunk);
        if (groups > 0)
            UnpackFloatGroups(m_Data.data(), position, bits, groups, step, first, out);
        c = groups * 8 / perChunk;
    }
    else if (perChunk <= 16)
    {
        // Strided: whole groups that end on a chunk's end (perChunk groups are eight chunks).
        const uint64_t position = uint64_t(start) * bits;
        const uint64_t groups = ByteGroups(m_Data.size(), position, bits, chunks * perChunk) / perChunk * perChunk;
        if (groups > 0)
            UnpackFloatChunkGroups(m_Data.data(), position, bits, groups, step, first, unsigned(perChunk), size_t(chunkStride),
                                   reinterpret_cast<uint8_t*>(out));
        c = groups * 8 / perChunk;
    }
    BitReader reader(m_Data, (uint64_t(start) + c * perChunk) * bits);
    uint8_t* chunk = reinterpret_cast<uint8_t*>(out) + size_t(c) * size_t(chunkStride);
    if (contiguous)
    {
        // Contiguous output: the chunks the fast path can read as one run.
        const uint64_t fast = std::min<uint64_t>(chunks - c, reader.FastCount(bits) / perChunk);
        float* floats = reinterpret_cast<float*>(chunk);
        reader.ReadFast(fast * perChunk, bits,
                        [floats, step, first](uint64_t i, uint32_t v) { floats[i] = static_cast<float>(double(v) * step + first); });
        c += fast;
        chunk += size_t(fast) * size_t(chunkStride);
    }
    for (; c < chunks; ++c, chunk += chunkStride)
    {
        float* floats = reinterpret_cast<float*>(chunk);
        if (reader.CanReadFast(perChunk, bits))
            reader.ReadFast(perChunk, bits,
                            [floats, step, first](uint64_t i, uint32_t v) { floats[i] = static_cast<float>(double(v) * step + first); });
        else
            for (int i = 0; i < itemCountInChunk; ++i)
                floats[i] = static_cast<float>(double(reader.Read(bits)) * step + first);
    }
}

bool PackedFloatVector::IsConsistent() const { return PackedBitsFit(m_NumItems, m_BitSize, m_Data.size()); }

// ---- integers ----

void PackedIntVector::PackInts(const uint16_t* values, int count) { PackIntsImpl(values, count, m_NumItems, m_Data, m_BitSize); }
void PackedIntVector::PackInts(const uint32_t* values, int count) { PackIntsImpl(values, count, m_NumItems, m_Data, m_BitSize); }
void PackedIntVector::UnpackInts(uint16_t* out, int64_t maxCount) const { UnpackIntsImpl(out, maxCount, m_NumItems, m_Data, m_BitSize); }
void PackedIntVector::UnpackInts(uint32_t* out, int64_t maxCount) const { UnpackIntsImpl(out, maxCount, m_NumItems, m_Data, m_BitSize); }

bool PackedIntVector::IsConsistent() const { return PackedBitsFit(m_NumItems, m_BitSize, m_Data.size()); }

// ---- quaternions ----

namespace
{
// Width of component i (not the largest): the one right after the largest gets 9 bits.
unsigned QuatComponentBits(int component, int largest) { return component == (largest + 1) % 4 ? 9u : 10u; }
}  // namespace

void PackedQuatVector::PackQuats(const Quaternionf* quaternions, int count)
{
    m_NumItems = count > 0 ? static_cast<uint32_t>(count) : 0;
    m_Data.assign(size_t(m_NumItems) * 4, 0);
    BitWriter writer(m_Data);
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const Quaternionf& value = quaternions[q];
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(value[i]) > std::fabs(value[largest]))
                largest = i;
        writer.Append(uint32_t(largest) | (value[largest] < 0.0f ? 4u : 0u), 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const unsigned bits = QuatComponentBits(i, largest);
            float t = (value[i] + 1.0f) * 0.5f;
            if (!(t > 0.0f))
                t = 0.0f;
            else if (t > 1.0f)
                t = 1.0f;
            writer.Append(static_cast<uint32_t>(t * static_cast<float>(LevelCount(bits))), bits);
        }
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* out) const
{
    BitReader reader(m_Data, 0);
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        if (uint64_t(q) * 4 + 4 > m_Data.size())
        {
            out[q] = Quaternionf();
            continue;
        }
        const uint32_t flags = reader.Read(3);
        const int largest = flags & 3;
        float sum = 0.0f;
        Quaternionf value;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const unsigned bits = QuatComponentBits(i, largest);
            value[i] = static_cast<float>(double(reader.Read(bits)) / (double(LevelCount(bits)) * 0.5) - 1.0);
            sum += value[i] * value[i];
        }
        // Quantisation can take the three past unit length: the largest is then 0, not NaN.
        value[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (flags & 4)
            value[largest] = -value[largest];
        out[q] = value;
    }
}
