/*
 * Computes how up to eight vertex channels are packed over up to four interleaved streams in one
 * block, and allocates, resizes, copies, converts and byte-swaps that block. UpdateStreams derives
 * offsets, strides and sizes from channel masks and formats; it never touches the bytes, so the
 * VertexData methods follow it with an allocation and, where old content must survive, a
 * CopyChannels between the old and new descriptions. Loading runs through ApplyStoredLayout, which
 * rebuilds the streams from a stored channel table and checks it before the block is read. A
 * failed allocation leaves the description set with a null m_Data, so the pointer has to be tested
 * before use.
 */
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatToHalfConverter.h"

const char* const kUnsupportedVertexConversionMessage = "Unsupported conversion of vertex formats";
// ApplyStoredLayout compares m_LoadError with this pointer, not with its text, so the same
// constant must be both stored and tested. The load error only points at these strings and owns
// nothing.
const char* const kUnknownShaderChannelCountMessage = "Unknown shader channel count";
const char* const kInvalidVertexChannelMessage = "Invalid vertex channel (stream, format or dimension out of range)";
const char* const kVertexDataSizeTooSmallMessage = "Vertex data size is smaller than its channel layout needs";

namespace VertexLayouts
{
const VertexStreamsLayout kVertexStreamsDefault = {{kVertexAllChannelsMask, 0, 0, 0}};
// 0x83 puts position, normal and tangent (bits 0, 1 and 7) in stream 0; 0x7C puts colour and the
// four texture coordinates (bits 2 to 6) in stream 1.
const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit = {{0x83, 0x7C, 0, 0}};
// Indexed by channel number. With all channels in one stream the offsets are 0, 12, 24, 28, 36,
// 44, 52 and 60, and the stride is 76 bytes.
const VertexChannelsLayout kVertexChannelsDefault = {{
    {kChannelFormatFloat, 3},
    {kChannelFormatFloat, 3},
    {kChannelFormatColor, 4},
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 4},
}};
}  // namespace VertexLayouts

namespace
{
// Vector loads of the kernels may run this far past the last vertex.
constexpr size_t kVertexDataPadding = 16;
// Allocation and reallocation must pass the same alignment, or a resized block could lose it.
constexpr int kVertexDataAlignment = 32;

// Gives 0 for an absent channel, whose dimension is 0.
uint32_t ChannelBytes(const ChannelInfo& c) { return GetChannelFormatSize(c.format) * c.dimension; }
}  // namespace

// ---- VertexDataInfo ----

void VertexDataInfo::UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                                   const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    // Adding wins over removing: a channel named in both masks stays, and takes the new format.
    const uint32_t wanted = ((m_CurrentChannels & ~removeChannels) | addChannels) & kVertexAllChannelsMask;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    // 64-bit: count x stride of a stored layout may not fit 32 bits; the data size saturates and
    // the block can then not be had (allocation refuses), which callers treat as no data.
    uint64_t runningOffset = 0;
    // Channels are packed in channel order within a stream, and streams follow one another in the
    // block. Streams that end up without channels are left all zero, so stride 0 marks an unused
    // stream.
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        const uint32_t mask = streams.channelMasks[s] & wanted;
        if (!mask)
            continue;
        // The mask is rebuilt from what the streams really hold, so a wanted channel that no
        // stream mask names drops out.
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (!((mask >> c) & 1))
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = static_cast<uint8_t>(s);
            channel.offset = static_cast<uint8_t>(stride);
            // Only added channels take their format from the argument. A kept channel goes on
            // using the format already in m_Channels, which is why that table is not cleared
            // before this loop.
            if ((addChannels >> c) & 1)
            {
                channel.format = channels.channels[c].format;
                channel.dimension = channels.channels[c].dimension;
            }
            stride += ChannelBytes(channel);
        }
        stream.channelMask = mask;
        stream.stride = static_cast<uint8_t>(stride);
        // Each stream starts on a 16-byte boundary. Three vertices of stride 12 end at 36, so the
        // next stream starts at 48. The end of the last stream is not rounded up.
        const uint64_t start = (runningOffset + 15) & ~uint64_t(15);
        stream.offset = static_cast<uint32_t>(std::min<uint64_t>(start, UINT32_MAX));
        runningOffset = start + static_cast<uint64_t>(stride) * vertexCount;
        m_VertexSize += stride;
    }
    // Absent channels are zeroed so that their dimension reads 0 and the byte-wise layout
    // comparison in Resize is not upset by stale entries.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (!((m_CurrentChannels >> c) & 1))
            m_Channels[c] = ChannelInfo();
    m_DataSize = static_cast<uint32_t>(std::min<uint64_t>(runningOffset, UINT32_MAX));
}

// Absent channels come out with format and dimension 0; stream and offset are left out because
// UpdateStreams computes them anew.
VertexChannelsLayout VertexDataInfo::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int c = 0; c < kVertexChannelCount; ++c)
        layout.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return layout;
}

// Passing this back to UpdateStreams keeps each channel in the stream it already occupies.
VertexStreamsLayout VertexDataInfo::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

// The caller keeps ownership of the array. Only the fields set here change, so the info should be
// newly made: the channel relies on its stream and offset still being 0. A channel number outside
// the range leaves the view without any channel.
void VertexDataInfo::SetAsSingleChannel(void* data, uint32_t vertexCount, int channel, ChannelFormatDimension format)
{
    const uint32_t size = GetChannelFormatSize(format.format) * format.dimension;
    m_Data = static_cast<uint8_t*>(data);
    m_VertexCount = vertexCount;
    m_VertexSize = size;
    m_DataSize = vertexCount * size;
    const uint32_t mask = (channel >= 0 && channel < kVertexChannelCount) ? 1u << channel : 0;
    m_CurrentChannels = mask;
    m_Streams[0].channelMask = mask;
    m_Streams[0].stride = static_cast<uint8_t>(size);
    if (mask)
    {
        m_Channels[channel].format = format.format;
        m_Channels[channel].dimension = format.dimension;
    }
}

// ---- VertexData ----

uint8_t* VertexData::AllocateMemory(size_t size)
{
    void* p = malloc_internal(size + kVertexDataPadding, kVertexDataAlignment, kMemVertexData,
                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    // The padding is cleared along with the data, so a vector load past the last vertex reads
    // zeros.
    if (p)
        std::memset(p, 0, size + kVertexDataPadding);
    return static_cast<uint8_t*>(p);
}

void VertexData::FreeMemory(uint8_t* data)
{
    if (data)
        DERUD_FREE(kMemVertexData, data);
}

VertexData::VertexData(const VertexData& source, uint32_t copyChannels)
{
    // This object has no formats of its own yet, so every channel goes in as an added one to pick
    // up the source's format. Channels the source lacks are masked off first.
    UpdateStreams(source.m_VertexCount, copyChannels & source.m_CurrentChannels, 0, source.GetStreamsLayout(),
                  source.GetChannelsLayout());
    if (!source.m_Data || m_DataSize == 0)
        return;
    m_Data = AllocateMemory(m_DataSize);
    // The layout and vertex count stay set although there is no block.
    if (!m_Data)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, m_CurrentChannels, source.m_Streams, source.m_Channels, source.m_Data, m_Streams,
                     m_Channels, m_Data);
}

VertexData& VertexData::operator=(const VertexData& source)
{
    if (this != &source)
    {
        // The copy is complete before this object changes, and its destructor then frees the old
        // block. Self-assignment is skipped to spare a full copy.
        VertexData copy(source);
        Swap(copy);
    }
    return *this;
}

// Only the block goes; channels, counts and sizes keep their values, so Resize can still build on
// the layout.
void VertexData::Deallocate()
{
    FreeMemory(m_Data);
    m_Data = nullptr;
}

void VertexData::ResetToEmpty()
{
    // The block must be freed before the assignment below sets m_Data to null, or its pointer
    // would be lost.
    Deallocate();
    const char* error = m_LoadError;
    static_cast<VertexDataInfo&>(*this) = VertexDataInfo();
    m_LoadError = error;
}

void VertexData::Swap(VertexData& other)
{
    // The block pointer travels with the description, so ownership changes hands without copying a
    // vertex.
    std::swap(static_cast<VertexDataInfo&>(*this), static_cast<VertexDataInfo&>(other));
    std::swap(m_LoadError, other.m_LoadError);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamsLayout& streams, const VertexChannelsLayout& channels, bool overwrite)
{
    // UpdateStreams rewrites the description in place, so the old one is saved first; without it
    // the old block could no longer be read.
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels, oldCount = m_VertexCount, oldSize = m_DataSize;
    uint8_t* oldData = m_Data;

    UpdateStreams(vertexCount, addChannels, removeChannels, streams, channels);
    // An empty mesh keeps its new layout but holds no block.
    if (vertexCount == 0)
    {
        Deallocate();
        return;
    }
    // Stream offsets count as part of the layout. With everything in stream 0 the offset is 0 for
    // any vertex count, so a plain count change matches; with two streams, a new count usually
    // moves the second one and forces a copy.
    const bool sameLayout = std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
                            std::equal(oldStreams, oldStreams + kMaxVertexStreams, m_Streams);
    if (oldData && sameLayout)
    {
        void* p = realloc_internal(oldData, size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlignment, kMemVertexData,
                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        // m_Data still points at the old block here, so Deallocate releases it after the failed
        // reallocation.
        if (!p)
        {
            Deallocate();
            return;
        }
        m_Data = static_cast<uint8_t*>(p);
        // Growing from 10 to 20 vertices of 12 bytes clears bytes 120 to 255: the new vertices and
        // the padding. Shrinking clears only the 16 bytes after the new end, where old vertices
        // lay.
        const size_t from = std::min(oldSize, m_DataSize);
        std::memset(m_Data + from, 0, m_DataSize + kVertexDataPadding - from);
        return;
    }
    if (overwrite && !oldData)
    {
        m_Data = static_cast<uint8_t*>(malloc_internal(size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlignment,
                                                       kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                       __LINE__));
        if (m_Data)
        {
            // Streams are packed channel after channel: only the alignment before each stream and
            // the padding after the last are not channel bytes.
            size_t end = 0;
            for (const StreamInfo& stream : m_Streams)
            {
                if (!stream.stride)
                    continue;
                // Clears the gap between the end of the previous stream and the start of this one,
                // such as bytes 36 to 47 when a stream of 36 bytes is followed by another.
                std::memset(m_Data + end, 0, stream.offset - end);
                end = stream.offset + size_t(stream.stride) * m_VertexCount;
            }
            std::memset(m_Data + end, 0, size_t(m_DataSize) + kVertexDataPadding - end);
        }
        return;
    }
    m_Data = AllocateMemory(m_DataSize);
    // Only channels present both before and after are copied, for as many vertices as both blocks
    // hold; the rest stays zero from AllocateMemory. The old block must outlive this copy.
    if (m_Data && oldData)
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams,
                     m_Channels, m_Data);
    FreeMemory(oldData);
}

// Reverses each component in place, so a second call undoes the first. The layout must already be
// in machine byte order, since it is used to find the components.
void VertexData::SwapEndianess()
{
    if (!m_Data)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (!stream.stride || !m_VertexCount)
            continue;
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            uint8_t* vertex = m_Data + stream.offset + size_t(v) * stream.stride;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                if (!((stream.channelMask >> c) & 1))
                    continue;
                const ChannelInfo& channel = m_Channels[c];
                // Size 0 marks the single-byte formats, which have no byte order and are skipped
                // by the loop condition below.
                const int size = channel.format == kChannelFormatFloat ? 4 : channel.format == kChannelFormatFloat16 ? 2 : 0;
                for (int k = 0; size && k < channel.dimension; ++k)
                    std::reverse(vertex + channel.offset + k * size, vertex + channel.offset + (k + 1) * size);
            }
        }
    }
}

// Expects m_VertexCount and m_DataSize to hold the stored values already. It sets up the
// description only; the caller allocates and reads the block when this returns true, and empties
// the object when it returns false.
bool VertexData::ApplyStoredLayout(uint32_t storedMask, const ChannelInfo* stored, int storedCount)
{
    m_LoadError = nullptr;
    for (int c = 0; c < kVertexChannelCount; ++c)
        m_Channels[c] = ChannelInfo();
    uint32_t mask = storedMask;
    if (storedCount == 0)
    {
        // Without a table the mask numbers the tangent as bit 5, so that bit moves to bit 7 and
        // bits 0 to 4 stay. A stored 0x3F becomes 0x9F.
        mask = (storedMask & 0x1F) | ((storedMask << 2) & 0x80);
    }
    else if (storedCount == 6)
    {
        // A table of six holds channels 0 to 4 and then the tangent, so texture coordinates 2 and
        // 3 stay absent.
        for (int c = 0; c < 5; ++c)
            m_Channels[c] = stored[c];
        m_Channels[kVertexChannelTangent] = stored[5];
        // Any non-zero dimension stored for a colour-format channel is taken as four bytes, which
        // changes the stride computed below.
        if (m_Channels[kVertexChannelColor].format == kChannelFormatColor && m_Channels[kVertexChannelColor].dimension)
            m_Channels[kVertexChannelColor].dimension = 4;
    }
    else if (storedCount == kVertexChannelCount)
    {
        std::copy(stored, stored + kVertexChannelCount, m_Channels);
    }
    else
    {
        ErrorString(kUnknownShaderChannelCountMessage);
        m_LoadError = kUnknownShaderChannelCountMessage;
        // An empty mask leads to a layout with no channels, while the function still returns true
        // so that the block is kept.
        mask = 0;
    }

    VertexStreamsLayout streams = {};
    VertexChannelsLayout formats = GetChannelsLayout();
    uint32_t present = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& channel = m_Channels[c];
        if (!channel.dimension)
            continue;
        // Stored tables are outside data: a stream, format or dimension the layout cannot have
        // would index the stream table out of range or size vertices wrongly.
        if (channel.stream >= kMaxVertexStreams || channel.format >= kChannelFormatCount || channel.dimension > 4)
        {
            ErrorString(kInvalidVertexChannelMessage);
            m_LoadError = kInvalidVertexChannelMessage;
            return false;
        }
        // Only the stream number, format and dimension of the table are used. Offsets are
        // recomputed by UpdateStreams, and the stored mask is ignored once any channel has a
        // dimension.
        streams.channelMasks[channel.stream] |= 1u << c;
        present |= 1u << c;
    }
    // UpdateStreams overwrites m_DataSize with the size the layout needs, so the stored size is
    // kept aside for the comparison and restored at the end.
    const uint32_t storedSize = m_DataSize;
    m_CurrentChannels = 0;
    if (present)
        UpdateStreams(m_VertexCount, present, ~present, streams, formats);
    else
        UpdateStreams(m_VertexCount, mask, ~mask, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    // Components are read in place: a float or half channel placed by the stored table after
    // an odd number of byte components (a colour or byte channel of dimension 1 to 3 in the
    // same stream) would sit at an address its type cannot be read from.
    for (int c = 0; c < kVertexChannelCount && m_LoadError == nullptr; ++c)
    {
        const ChannelInfo& channel = m_Channels[c];
        if (!channel.dimension)
            continue;
        const uint32_t size = channel.format == kChannelFormatFloat ? 4 : channel.format == kChannelFormatFloat16 ? 2 : 1;
        const StreamInfo& stream = m_Streams[channel.stream];
        // The stride matters as well as the offset: a float position with three colour bytes has
        // stride 15, so the position of vertex 0 is aligned but that of vertex 1 is not.
        if (channel.offset % size != 0 || stream.stride % size != 0 || stream.offset % size != 0)
        {
            ErrorString(kInvalidVertexChannelMessage);
            m_LoadError = kInvalidVertexChannelMessage;
            return false;
        }
    }
    // Ten vertices of 12 bytes need 120 stored bytes; fewer would let later reads run past the
    // data. A larger stored size is accepted and kept as it is.
    if (storedSize < m_DataSize && m_LoadError == nullptr)
    {
        ErrorString(kVertexDataSizeTooSmallMessage);
        m_LoadError = kVertexDataSizeTooSmallMessage;
        return false;
    }
    m_DataSize = storedSize;
    return m_LoadError == nullptr || m_LoadError == kUnknownShaderChannelCountMessage;
}

// ---- channel copies ----

namespace
{
void ReportUnsupportedConversion() { ErrorString(kUnsupportedVertexConversionMessage); }

float ComponentToFloat(const uint8_t* p, int format)
{
    switch (format)
    {
        case kChannelFormatFloat: { float f; std::memcpy(&f, p, 4); return f; }
        case kChannelFormatFloat16: { uint16_t h; std::memcpy(&h, p, 2); return HalfToFloat(h); }
        case kChannelFormatColor: return *p / 255.0f;
        case kChannelFormatByte: return static_cast<int8_t>(*p) * 0.007874015718698502f;
        default: return 0.0f;
    }
}

void FloatToComponent(float x, uint8_t* p, int format)
{
    switch (format)
    {
        case kChannelFormatFloat: std::memcpy(p, &x, 4); break;
        case kChannelFormatFloat16:
        {
            const uint16_t h = FloatToHalf(x);
            std::memcpy(p, &h, 2);
            break;
        }
        case kChannelFormatColor:
        {
            // The argument order matters: std::max returns its first argument when the comparison
            // is false, so with the two swapped a NaN would pass through. An input of 0.5 becomes
            // 127.5 + 0.5, stored as 128.
            const float v = std::max(0.0f, x);  // NaN compares false: 0
            *p = v > 1.0f ? 255 : static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.5f));
            break;
        }
        case kChannelFormatByte:
        {
            // NaN becomes -1 here, and the lowest byte written is -127, never -128. An input of
            // 0.5 gives 64 and -0.5 gives -63.
            const float v = std::max(-1.0f, x);
            // Nearest step, halves upward: floor(v x 127 + 0.5). Lowering a negative t by the float
            // below 1 before truncating would be the same in exact arithmetic, but in float
            // -63 - 0.99999994 rounds to -64.
            const float t = v > 1.0f ? 127.5f : v * 127.0f + 0.5f;
            *p = static_cast<uint8_t>(static_cast<int8_t>(static_cast<int>(std::floor(t))));
            break;
        }
        default: break;
    }
}

} // namespace

float ReadVertexComponent(const uint8_t* p, int format) { return ComponentToFloat(p, format); }
void WriteVertexComponent(float x, uint8_t* p, int format) { FloatToComponent(x, p, format); }

namespace
{
#if defined(__SSE2__)
// Four float components of one vertex into its four bytes: max(x, 0) (NaN gives 0), then
// min(.., 1), then x * 255 + 0.5 cut. Clamping to 1 first gives 255 for everything above 1, as
// the scalar rule's comparison does, and the arithmetic below 1 is the scalar's own.
inline __m128i FourFloatsToBytes(__m128 f)
{
    // The SSE maximum returns its second operand when either is NaN, so zero has to stand second.
    const __m128 x = _mm_min_ps(_mm_max_ps(f, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// Four vertices of four float components at a time; returns how many vertices it converted.
uint32_t CopyFourFloatsToColorWide(const uint8_t* src, uint32_t srcStride, uint8_t* dst, uint32_t dstStride, uint32_t vertexCount)
{
    uint32_t v = 0;
    for (; v + 4 <= vertexCount; v += 4, src += 4 * (size_t)srcStride, dst += 4 * (size_t)dstStride)
    {
        // The unaligned load reads exactly the 16 bytes of one vertex's four floats; a stride need
        // not be a multiple of 16.
        const __m128i a = FourFloatsToBytes(_mm_loadu_ps(reinterpret_cast<const float*>(src)));
        const __m128i b = FourFloatsToBytes(_mm_loadu_ps(reinterpret_cast<const float*>(src + srcStride)));
        const __m128i c = FourFloatsToBytes(_mm_loadu_ps(reinterpret_cast<const float*>(src + 2 * (size_t)srcStride)));
        const __m128i d = FourFloatsToBytes(_mm_loadu_ps(reinterpret_cast<const float*>(src + 3 * (size_t)srcStride)));
        // Every value lies in [0, 255]: the saturating packs keep it.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        // At stride 4 the four results are adjacent and go out in one store. With any other stride
        // that store would overwrite the channels interleaved between them, so each vertex gets
        // its own 4 bytes.
        if (dstStride == 4)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
            continue;
        }
        alignas(16) uint32_t words[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), bytes);
        for (int k = 0; k < 4; ++k)
            std::memcpy(dst + k * (size_t)dstStride, &words[k], 4);
    }
    return v;
}
#endif

// Float components into colour bytes, the conversion of every imported colour: the rule of
// FloatToComponent without its per-component format switch.
void CopyFloatToColor(const uint8_t* src, uint32_t srcStride, uint8_t* dst, uint32_t dstStride, uint32_t vertexCount, int components)
{
#if defined(__SSE2__)
    if (components == 4)
    {
        // Ten vertices give 8 here and leave 2 for the scalar loop. The pointers and the count
        // must advance together for that loop to resume at the right vertex.
        const uint32_t done = CopyFourFloatsToColorWide(src, srcStride, dst, dstStride, vertexCount);
        src += (size_t)done * srcStride;
        dst += (size_t)done * dstStride;
        vertexCount -= done;
    }
#endif
    for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
    {
        float f[4];
        // The components are copied to a local array, so the source needs no float alignment.
        std::memcpy(f, src, sizeof(float) * (size_t)components);
        for (int k = 0; k < components; ++k)
        {
            const float x = f[k] > 0.0f ? f[k] : 0.0f;  // NaN compares false: 0
            dst[k] = x > 1.0f ? 255 : static_cast<uint8_t>(static_cast<int>(x * 255.0f + 0.5f));
        }
    }
}

// The pairs the copier converts; every other pair of different formats is refused.
bool IsSupportedConversion(int from, int to)
{
    if (to == kChannelFormatFloat)
        return from == kChannelFormatFloat16 || from == kChannelFormatColor || from == kChannelFormatByte;
    // Half float can only be read: float to half is refused here even though FloatToComponent can
    // write it.
    if (from == kChannelFormatFloat)
        return to == kChannelFormatColor || to == kChannelFormatByte;
    return false;
}

// Writes the value 1 in the given format: 255 for colour and 127 for a signed byte. Other formats
// are left untouched.
void WriteOne(uint8_t* p, int format)
{
    if (format == kChannelFormatFloat)
        FloatToComponent(1.0f, p, format);
    else if (format == kChannelFormatColor)
        *p = 255;
    else if (format == kChannelFormatByte)
        *p = 127;
}

inline void CopySameFormat(uint8_t* dst, const uint8_t* src, uint32_t dstBytes, uint32_t srcBytes)
{
    const uint32_t n = std::min(dstBytes, srcBytes);
    // Copies of a constant size compile to plain loads and stores, which avoids a library call per
    // vertex for sizes such as a colour (4), two floats (8) or three floats (12).
    switch (n)
    {
        case 4: { uint32_t w; std::memcpy(&w, src, 4); std::memcpy(dst, &w, 4); break; }
        case 8: { uint64_t w; std::memcpy(&w, src, 8); std::memcpy(dst, &w, 8); break; }
        case 12:
        {
            uint64_t a; uint32_t b;
            std::memcpy(&a, src, 8); std::memcpy(&b, src + 8, 4);
            std::memcpy(dst, &a, 8); std::memcpy(dst + 8, &b, 4);
            break;
        }
        default: std::memcpy(dst, src, n); break;
    }
    // Components that only the destination has become zero.
    if (dstBytes > srcBytes)
        std::memset(dst + srcBytes, 0, dstBytes - srcBytes);
}
}  // namespace

// Both blocks must hold at least vertexCount vertices and must not overlap. Each channel is walked
// separately with its own strides, so the two sides may differ in stream split, order, format and
// dimension.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                  const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData)
{
    if (!srcData || !dstData)
        return;
    // Stops after the highest requested channel: mask 0x05 ends at channel 3, because 8 is greater
    // than 5.
    for (int c = 0; c < kVertexChannelCount && (1u << c) <= channelMask; ++c)
    {
        if (!((channelMask >> c) & 1))
            continue;
        const ChannelInfo& sc = srcChannels[c];
        const ChannelInfo& dc = dstChannels[c];
        // A channel missing on either side is passed over, and the destination bytes keep what
        // they held.
        if (!sc.dimension || !dc.dimension)
            continue;
        const StreamInfo& ss = srcStreams[sc.stream];
        const StreamInfo& ds = dstStreams[dc.stream];
        const uint8_t* src = srcData + ss.offset + sc.offset;
        uint8_t* dst = dstData + ds.offset + dc.offset;
        if (sc.format == dc.format)
        {
            const uint32_t srcBytes = ChannelBytes(sc), dstBytes = ChannelBytes(dc);
            for (uint32_t v = 0; v < vertexCount; ++v, src += ss.stride, dst += ds.stride)
                CopySameFormat(dst, src, dstBytes, srcBytes);
            continue;
        }
        if (!IsSupportedConversion(sc.format, dc.format))
        {
            // Only this channel is given up; its destination bytes stay as they were and the
            // remaining channels are still copied.
            ReportUnsupportedConversion();
            continue;
        }
        const int srcSize = GetChannelFormatSize(sc.format), dstSize = GetChannelFormatSize(dc.format);
        const int common = std::min(sc.dimension, dc.dimension);
        // The fast path fills no extra components, so it needs a source with at least as many as
        // the destination. Three floats into a four-byte colour take the general loop, which
        // zeroes the fourth byte.
        if (sc.format == kChannelFormatFloat && dc.format == kChannelFormatColor && common == dc.dimension)
        {
            CopyFloatToColor(src, ss.stride, dst, ds.stride, vertexCount, common);
            continue;
        }
        for (uint32_t v = 0; v < vertexCount; ++v, src += ss.stride, dst += ds.stride)
        {
            int k = 0;
            for (; k < common; ++k)
                FloatToComponent(ComponentToFloat(src + k * srcSize, sc.format), dst + k * dstSize, dc.format);
            for (; k < dc.dimension; ++k)
            {
                std::memset(dst + k * dstSize, 0, dstSize);
                // A position widened to four components while its format is converted gets 1 as
                // the fourth: three half floats x, y, z become the floats x, y, z, 1.
                if (k == 3 && c == kVertexChannelPosition)
                    WriteOne(dst + k * dstSize, dc.format);
            }
        }
    }
}

// The destination must already have its layout and block, since nothing is allocated here.
void CopyVertexDataChannels(uint32_t vertexCount, uint32_t channelMask, const VertexDataInfo& source, VertexDataInfo& destination)
{
    CopyChannels(vertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data, destination.m_Streams,
                 destination.m_Channels, destination.m_Data);
}

void ClearVertexDataChannels(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask, VertexDataInfo& info)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!((channelMask >> c) & 1) || !info.m_Channels[c].dimension)
            continue;
        StrideIterator<uint8_t> it = info.MakeStrideIterator<uint8_t>(c, firstVertex);
        const uint32_t bytes = ChannelBytes(info.m_Channels[c]);
        const int value = c == kVertexChannelColor ? 0xFF : 0x00;
        // The iterator is null when there is no block, and the loop then does nothing. Only the
        // channel's own bytes are written at each step, so interleaved neighbours keep their
        // values.
        for (uint32_t v = 0; !it.IsNull() && v < vertexCount; ++v, ++it)
            std::memset(it.pointer, value, bytes);
    }
}

// Packs the channels in channel order as one stream. With the default layout, mask 0x07 gives
// offsets 0, 12 and 24 and a size of 28. Offsets of channels outside the mask are not written.
uint32_t CalculateVertexSize(uint32_t channelMask, const VertexChannelsLayout& layout, uint8_t* outOffsets)
{
    uint32_t size = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!((channelMask >> c) & 1))
            continue;
        if (outOffsets)
            outOffsets[c] = static_cast<uint8_t>(size);
        size += GetChannelFormatSize(layout.channels[c].format) * layout.channels[c].dimension;
    }
    return size;
}

uint32_t BuildSingleStreamChannelInfo(uint32_t maskA, const VertexChannelsLayout& layoutA, uint32_t maskB,
                                      const VertexChannelsLayout& layoutB, ChannelInfo outChannels[kVertexChannelCount])
{
    uint32_t stride = 0;
    const uint32_t mask = maskA | maskB;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!((mask >> c) & 1))
            continue;
        // Where both masks name a channel, layoutA decides its format. Mask 0x01 from A and 0x0C
        // from B, both with the default layout, give offsets 0, 12 and 16 and a stride of 24.
        const ChannelFormatDimension& f = ((maskA >> c) & 1) ? layoutA.channels[c] : layoutB.channels[c];
        // Only channels in the combined mask are written, so the caller has to initialise the
        // other entries.
        outChannels[c] = {0, static_cast<uint8_t>(stride), f.format, f.dimension};
        stride += GetChannelFormatSize(f.format) * f.dimension;
    }
    return stride;
}

uint32_t BuildSingleStreamChannelInfo(uint32_t channelMask, const VertexChannelsLayout& layout,
                                      ChannelInfo outChannels[kVertexChannelCount])
{
    // With an empty second mask, the second layout is never consulted.
    return BuildSingleStreamChannelInfo(channelMask, layout, 0, layout, outChannels);
}
