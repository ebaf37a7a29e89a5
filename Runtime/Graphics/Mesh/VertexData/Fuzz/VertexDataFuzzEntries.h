#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"

// The entry of the vertex data fuzz harness (Fuzz/VertexDataFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: the stored form read by each reader, and the result's
// layout checked. Null when what must hold on any input held.
namespace vertexdatafuzz
{
// What must hold of any loaded vertex data: empty, or every channel of every stream inside the
// block. A load error leaves no channels; only a channel table of unknown length keeps its block
// (as stored, so that saving again loses nothing), every other error leaves it empty.
inline const char* CheckLayout(const VertexData& read, size_t inputSize)
{
    if (read.GetLoadError() != nullptr && read.GetChannelMask() != 0)
        return "a reported load keeps channels";
    if (read.GetLoadError() != nullptr && read.GetDataPtr() != nullptr &&
        std::string(read.GetLoadError()) != "Unknown shader channel count")
        return "a rejected layout keeps its block";
    if (read.GetDataPtr() == nullptr)
        return read.GetChannelMask() != 0 && read.GetVertexCount() != 0 ? "channels without a block" : nullptr;
    if (read.GetDataSize() > inputSize)
        return "a block larger than the input";
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!read.HasChannel(c))
            continue;
        const ChannelInfo& channel = read.GetChannel(c);
        if (channel.stream >= kMaxVertexStreams || channel.format >= kChannelFormatCount || channel.dimension > 4)
            return "a loaded channel outside the tables";
        const StreamInfo& stream = read.GetStream(channel.stream);
        static const uint32_t kComponentBytes[kChannelFormatCount] = {4, 2, 1, 1, 4};
        if (channel.offset + kComponentBytes[channel.format] * channel.dimension > stream.stride)
            return "a channel reaching past its stride";
        if (uint64_t(stream.offset) + uint64_t(stream.stride) * read.GetVertexCount() > read.GetDataSize())
            return "a stream past the block";
    }
    return nullptr;
}

inline const TypeTree& StoredTree()
{
    static TypeTree* tree = [] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        VertexData sample;
        sample.Resize(1, 0x0F, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        transferfuzz::BuildTypeTree(sample, "VertexData", *made);
        return made;
    }();
    return *tree;
}

inline const char* FuzzVertexData(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        VertexData read;
        size_t end = 0;
        if (reader == 0)
            end = transferfuzz::ReadStreamed<false>(data, size, read);
        else if (reader == 1)
            end = transferfuzz::ReadStreamed<true>(data, size, read);
        else
            end = transferfuzz::ReadTolerant(StoredTree(), data, size, read, "VertexData");
        if (end > size)
            return "a reader ended past the input";
        if (const char* failure = CheckLayout(read, size))
            return failure;
    }
    return nullptr;
}
} // namespace vertexdatafuzz
