#include "Runtime/Graphics/Mesh/Meshes/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    static uint64_t LoadLittleEndian64(const uint8_t* p)
    {
        uint64_t word;
        std::memcpy(&word, p, sizeof(word));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        return word;
    }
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
    const int64_t count = maxCount < 0 ? int64_t(numItems) : std::min<int64_t>(maxCount, numItems);
    BitReader reader(data, 0);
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
    BitReader reader(m_Data, uint64_t(start) * bits);
    uint8_t* chunk = reinterpret_cast<uint8_t*>(out);
    uint64_t c = 0;
    if (chunkStride == int(sizeof(float)) * itemCountInChunk)
    {
        // Contiguous output: the chunks the fast path can read as one run.
        const uint64_t fast = std::min<uint64_t>(chunks, reader.FastCount(bits) / uint64_t(itemCountInChunk));
        float* floats = reinterpret_cast<float*>(chunk);
        reader.ReadFast(fast * uint64_t(itemCountInChunk), bits,
                        [floats, step, first](uint64_t i, uint32_t v) { floats[i] = static_cast<float>(double(v) * step + first); });
        c = fast;
        chunk += size_t(fast) * size_t(chunkStride);
    }
    for (; c < chunks; ++c, chunk += chunkStride)
    {
        float* floats = reinterpret_cast<float*>(chunk);
        if (reader.CanReadFast(uint64_t(itemCountInChunk), bits))
            reader.ReadFast(uint64_t(itemCountInChunk), bits,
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
