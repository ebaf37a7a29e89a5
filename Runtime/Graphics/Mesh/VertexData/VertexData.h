#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The vertex storage of a mesh: one block holding up to eight channels over up to four streams,
// and the description of where each channel lives. Channel numbers are those of the shader
// channels: 0 position, 1 normal, 2 colour, 3..6 texture coordinates 0..3, 7 tangent; a channel
// mask has bit N for channel N (the device's ShaderChannel numbers and names, GpuProgram.h).
//
// Threads: a VertexData belongs to whoever holds it (the mesh's shared data, copied before a
// write); nothing here locks.

enum
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTangent = 7,
    kVertexChannelTexCoordMask = 0x78,
    kVertexAllChannelsMask = 0xFF,
};

struct ChannelFormatDimension
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
    uint8_t padding[3] = {};  // zero, so layouts compare byte-wise

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && stride == o.stride;
    }
};

struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

struct VertexChannelsLayout
{
    ChannelFormatDimension channels[kVertexChannelCount];
};

namespace VertexLayouts
{
extern const VertexStreamsLayout kVertexStreamsDefault;
extern const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit;
extern const VertexChannelsLayout kVertexChannelsDefault;
}  // namespace VertexLayouts

// A strided view of one channel; null pointer and step 1 when the channel is absent.
template<class T>
struct StrideIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 1;

    bool IsNull() const { return pointer == nullptr; }
    T& operator*() const { return *reinterpret_cast<T*>(pointer); }
    T* operator->() const { return reinterpret_cast<T*>(pointer); }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(pointer + i * stride); }
    StrideIterator& operator++()
    {
        pointer += stride;
        return *this;
    }
    bool operator==(const StrideIterator& other) const { return pointer == other.pointer; }
    bool operator!=(const StrideIterator& other) const { return pointer != other.pointer; }
};

// A mesh's vertices as code that reads them directly sees them (the batcher that merges meshes
// into one draw): where each channel and stream lies, the block, its size and the vertex count.
// A view: whoever holds the mesh data keeps the block alive and unchanged while it is read.
struct VertexBufferData
{
    ChannelInfo channels[kVertexChannelCount] = {};
    StreamInfo streams[kMaxVertexStreams] = {};
    uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
    uint32_t vertexCount = 0;
};

// The description of a vertex block, without ownership: a VertexData owns its block, a plain
// VertexDataInfo is a view over a caller's array (SetAsSingleChannel). All zero when made.
class VertexDataInfo
{
public:
    VertexDataInfo() = default;

    // Recomputes channels, streams and sizes for `vertexCount`; the block is not touched.
    void UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const VertexStreamsLayout& streams, const VertexChannelsLayout& channels);
    VertexChannelsLayout GetChannelsLayout() const;
    VertexStreamsLayout GetStreamsLayout() const;
    void SetAsSingleChannel(void* data, uint32_t vertexCount, int channel, ChannelFormatDimension format);

    template<class T>
    StrideIterator<T> MakeStrideIterator(int channel, uint32_t firstVertex = 0) const
    {
        StrideIterator<T> it;
        if (channel < 0 || channel >= kVertexChannelCount || !m_Data || !m_Channels[channel].IsValid())
            return it;
        const ChannelInfo& c = m_Channels[channel];
        const StreamInfo& s = m_Streams[c.stream];
        it.pointer = m_Data + s.offset + static_cast<size_t>(firstVertex) * s.stride + c.offset;
        it.stride = s.stride;
        return it;
    }

    // The channel read as T, for readers that take its bytes as one format: a view only when the
    // channel is stored in `format` with at least `minDimension` components. Otherwise (another
    // format, fewer components, no channel or no block) an empty view, null pointer and stride 0,
    // so that a loop from the view at vertex 0 to the view at the vertex count reads nothing.
    template<class T>
    StrideIterator<T> MakeStrideIterator(int channel, VertexChannelFormat format, int minDimension, uint32_t firstVertex = 0) const
    {
        StrideIterator<T> it;
        if (channel >= 0 && channel < kVertexChannelCount && m_Channels[channel].format == format &&
            m_Channels[channel].dimension >= minDimension)
            it = MakeStrideIterator<T>(channel, firstVertex);
        if (it.IsNull())
            it.stride = 0;
        return it;
    }

    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    VertexChannelsInfo GetChannelsInfo() const
    {
        VertexChannelsInfo info;
        std::memcpy(info.channels, m_Channels, sizeof(m_Channels));
        return info;
    }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    void GetVertexBufferData(VertexBufferData& out) const
    {
        std::memcpy(out.channels, m_Channels, sizeof(m_Channels));
        std::memcpy(out.streams, m_Streams, sizeof(m_Streams));
        out.buffer = m_Data;
        out.bufferSize = m_DataSize;
        out.vertexCount = m_VertexCount;
    }

    // Fields are public to the copy and layout helpers below, as the layout is their contract.
    ChannelInfo m_Channels[kVertexChannelCount] = {};
    StreamInfo m_Streams[kMaxVertexStreams] = {};
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// A VertexDataInfo that owns its block: allocated under the VertexData label, 32-byte aligned,
// with 16 zero bytes beyond m_DataSize so vector loads past the last vertex stay inside.
class VertexData : public VertexDataInfo
{
public:
    static const char* GetTypeString() { return "VertexData"; }

    VertexData() = default;
    // The source's layout restricted to `copyChannels`, with its content.
    VertexData(const VertexData& source, uint32_t copyChannels);
    VertexData(const VertexData& source) : VertexData(source, source.m_CurrentChannels) {}
    VertexData& operator=(const VertexData& source);
    ~VertexData() { Deallocate(); }

    // New memory starts zeroed. With `overwrite`, a block made afresh (no vertices to keep) is
    // zeroed only outside the channels (the gaps that align each stream, the padding after
    // them): the caller writes every channel of every vertex before anything reads it.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamsLayout& streams,
                const VertexChannelsLayout& channels, bool overwrite = false);
    void Deallocate();
    void SwapEndianess();
    void Swap(VertexData& other);

    // size + 16 zeroed bytes, 32-aligned; null when the memory cannot be had.
    static uint8_t* AllocateMemory(size_t size);
    static void FreeMemory(uint8_t* data);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // What the reader found wrong with the last stored form (null when it loaded); the mesh adds
    // its name to the report.
    const char* GetLoadError() const { return m_LoadError; }

private:
    // Applies the stored channel table and data size after reading; false (and empty data) when
    // the table or the size cannot describe a valid block.
    bool ApplyStoredLayout(uint32_t storedMask, const ChannelInfo* stored, int storedCount);
    // No channels, no vertices, no block (the load error stays).
    void ResetToEmpty();
    const char* m_LoadError = nullptr;
};

inline void swap(VertexData& a, VertexData& b) { a.Swap(b); }

// Channel copies with format conversion between two layouts, vertex 0 onwards.
// One stored component as a float, and a float stored back in a format: float, half float,
// normalised colour byte and signed normalised byte (other formats read 0 and write nothing).
float ReadVertexComponent(const uint8_t* p, int format);
void WriteVertexComponent(float x, uint8_t* p, int format);
void CopyVertexDataChannels(uint32_t vertexCount, uint32_t channelMask, const VertexDataInfo& source, VertexDataInfo& destination);
// Colour bytes become 255, every other channel byte 0.
void ClearVertexDataChannels(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask, VertexDataInfo& info);
uint32_t CalculateVertexSize(uint32_t channelMask, const VertexChannelsLayout& layout, uint8_t* outOffsets = nullptr);
uint32_t BuildSingleStreamChannelInfo(uint32_t channelMask, const VertexChannelsLayout& layout, ChannelInfo outChannels[kVertexChannelCount]);
uint32_t BuildSingleStreamChannelInfo(uint32_t maskA, const VertexChannelsLayout& layoutA, uint32_t maskB,
                                      const VertexChannelsLayout& layoutB, ChannelInfo outChannels[kVertexChannelCount]);
// The general channel copier: streams and channels of both sides, blocks of both sides.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                  const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData);

extern const char* const kUnsupportedVertexConversionMessage;
extern const char* const kUnknownShaderChannelCountMessage;
extern const char* const kInvalidVertexChannelMessage;
extern const char* const kVertexDataSizeTooSmallMessage;

// ---- serialized form ----

template<>
struct SerializeTraits<ChannelInfo>
{
    typedef ChannelInfo value_type;
    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t GetMinimumByteSize() { return 4; }
    template<class TransferFunction>
    static void Transfer(ChannelInfo& c, TransferFunction& transfer)
    {
        transfer.Transfer(c.stream, "stream");
        transfer.Transfer(c.offset, "offset");
        transfer.Transfer(c.format, "format");
        transfer.Transfer(c.dimension, "dimension");
    }
};

// Stored: "m_CurrentChannels", "m_VertexCount", "m_Channels" (eight "ChannelInfo"), "m_DataSize"
// (the block, machine byte order; the byte-swapping reader's caller runs SwapEndianess). The
// streams are never stored: the loader rebuilds them from the channel table.
template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    uint32_t mask = m_CurrentChannels, vertexCount = m_VertexCount;
    transfer.Transfer(mask, "m_CurrentChannels", kHideInEditorMask);
    transfer.Transfer(vertexCount, "m_VertexCount", kHideInEditorMask);
    std::vector<ChannelInfo> channels;
    if constexpr (!TransferFunction::IsReading())
        channels.assign(m_Channels, m_Channels + kVertexChannelCount);
    transfer.Transfer(channels, "m_Channels", kHideInEditorMask);
    unsigned size = m_Data ? m_DataSize : 0;
    transfer.TransferTypeless(&size, "m_DataSize", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
    {
        Deallocate();
        m_VertexCount = vertexCount;
        m_DataSize = size;
        const bool layoutOk = ApplyStoredLayout(mask, channels.data(), static_cast<int>(channels.size()));
        // A table of unknown length still loads, without channels, and keeps its block as stored
        // so that saving again loses nothing; a rejected layout's block is skipped.
        if (layoutOk && size > 0)
            m_Data = AllocateMemory(size);
        if (m_Data)
        {
            transfer.TransferTypelessData(size, m_Data);
        }
        else
        {
            // Bytes of a rejected layout are skipped, so the fields after the block still read.
            transfer.TransferTypelessData(size, nullptr);
            if (!layoutOk)
                ResetToEmpty();
            m_DataSize = 0;
        }
    }
    else
    {
        transfer.TransferTypelessData(size, m_Data);
    }
}
