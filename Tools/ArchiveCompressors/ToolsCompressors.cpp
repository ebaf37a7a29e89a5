/*
 * Supplies the compressors used when writing archives: LZ4HC through the LZ4 library, LZMA through
 * the LZMA SDK, and the engine's own for other types. One-shot and streamed LZMA share EncodeLzma,
 * so both produce the same header and differ only in the end mark. A stream moves through
 * CompressStreamInit, CompressStream calls that gather input, one finishing call that encodes,
 * further calls that drain the output, and CompressStreamDeinit. All stream data lives in the
 * state object, so the compressors themselves keep none.
 */
#include "Tools/ArchiveCompressors/ToolsCompressors.h"

#include <lz4.h>
#include <lz4hc.h>

#include <LzmaEnc.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LZ4Limits.h"

namespace
{
void* SdkAlloc(void*, size_t size)
{
    return DERUD_MALLOC_NULL(kMemFile, size);
}

// The SDK may pass null here, as with free().
void SdkFree(void*, void* address)
{
    if (address != nullptr)
        DERUD_FREE(kMemFile, address);
}

ISzAlloc g_SdkAllocator = {SdkAlloc, SdkFree};

// Level 5 is the engine's default for archives; the SDK's levels run 0 to 9.
int SdkLevel(CompressionLevel level)
{
    static const int kLevels[] = {0, 1, 3, 5, 7, 9};
    const int index = static_cast<int>(level);
    // A level outside the table gets SDK level 5, the same as level 3 does.
    return index >= 0 && index <= 5 ? kLevels[index] : 5;
}

// Encodes the whole input into props (5 bytes) + raw stream. False when the room is short.
bool EncodeLzma(const uint8_t* input, size_t size, uint8_t* output, size_t* outputSize, CompressionLevel level, bool endMark)
{
    // Also keeps the subtraction for streamSize below from wrapping around.
    if (*outputSize < LZMA_PROPS_SIZE)
        return false;
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = SdkLevel(level);
    props.numThreads = 1;
    // No larger dictionary than the input needs: the decoder allocates what the header says.
    uint32_t dictionary = 1u << 12;
    // Doubles from 4 KiB until the input fits, up to 64 MiB: 50000 bytes get 65536, while 8192
    // bytes get exactly 8192.
    while (dictionary < size && dictionary < (1u << 26))
        dictionary <<= 1;
    props.dictSize = dictionary;
    SizeT streamSize = *outputSize - LZMA_PROPS_SIZE;
    SizeT propsSize = LZMA_PROPS_SIZE;
    // The properties go to the start of the output and the stream right behind them. Both sizes
    // are in and out values, and running out of room comes back as an error code.
    const SRes result = LzmaEncode(output + LZMA_PROPS_SIZE, &streamSize, input, size, &props, output, &propsSize,
                                   endMark ? 1 : 0, nullptr, &g_SdkAllocator, &g_SdkAllocator);
    // The stream was placed at a fixed offset, so a shorter properties block would leave a gap. On
    // failure the caller's size stays unchanged.
    if (result != SZ_OK || propsSize != LZMA_PROPS_SIZE)
        return false;
    *outputSize = LZMA_PROPS_SIZE + streamSize;
    return true;
}

struct LzmaStreamState
{
    CompressionLevel level;
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    // Never exceeds output.size(), so the remainder computed in CompressStream cannot wrap.
    size_t handedOut = 0;
    bool encoded = false;
};
}

bool Lz4HCCompressor::CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                                     CompressionLevel level) const
{
    // LZ4 takes its sizes as int, so both are checked before the casts below.
    if (!lz4limits::FitsBlockSize(sourceSize) || !lz4limits::FitsBlockSize(*destinationSize))
        return false;
    const int hcLevel = level >= kCompressionLevelMaximum ? LZ4HC_CLEVEL_MAX : LZ4HC_CLEVEL_DEFAULT;
    // Returns 0 when the result does not fit, which is reported as failure with a size of 0.
    const int written = LZ4_compress_HC(static_cast<const char*>(source), static_cast<char*>(destination),
                                        static_cast<int>(sourceSize), static_cast<int>(*destinationSize), hcLevel);
    *destinationSize = written > 0 ? static_cast<size_t>(written) : 0;
    return written > 0;
}

size_t LzmaCompressor::CalculateCompressedBufferSize(size_t size) const
{
    // LZMA's worst case stays within a few percent of the input; this bound is generous.
    return size + size / 32 + 1024 + LZMA_PROPS_SIZE;
}

bool LzmaCompressor::CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                                    CompressionLevel level) const
{
    // No end mark: whoever decodes the block has to know its unpacked size.
    return EncodeLzma(static_cast<const uint8_t*>(source), sourceSize, static_cast<uint8_t*>(destination),
                      destinationSize, level, false);
}

bool LzmaCompressor::CompressStreamInit(void** state, CompressionLevel level) const
{
    // The caller's pointer must be null or a live state from an earlier call, because anything
    // else would be deleted here.
    if (*state != nullptr)
        CompressStreamDeinit(*state);
    LzmaStreamState* stream = DERUD_NEW(LzmaStreamState, kMemFile);
    stream->level = level;
    *state = stream;
    return true;
}

// Takes the pointer by value, so the caller's copy is not cleared and must be set to null before
// it goes to CompressStreamInit again.
void LzmaCompressor::CompressStreamDeinit(void* state) const
{
    if (state != nullptr)
        DERUD_DELETE(static_cast<LzmaStreamState*>(state), kMemFile);
}

// Input is always taken whole, so *sourceSize is left as it was. After finishing, call with no
// input until *destinationSize returns 0: 100 encoded bytes with room for 60 come out as 60, 40,
// 0.
bool LzmaCompressor::CompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                                    size_t* destinationSize, bool finish) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    if (*sourceSize != 0)
    {
        // The end mark is already written, so later input could not be added.
        if (stream->encoded)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        stream->input.insert(stream->input.end(), bytes, bytes + *sourceSize);
    }
    // Runs once per stream. If encoding fails, the flag stays false and the input is kept.
    if (finish && !stream->encoded)
    {
        stream->output.resize(CalculateCompressedBufferSize(stream->input.size()));
        size_t produced = stream->output.size();
        // With an end mark: a streamed block is decoded in its own windows and ends at the mark.
        if (!EncodeLzma(stream->input.data(), stream->input.size(), stream->output.data(), &produced, stream->level, true))
            return false;
        stream->output.resize(produced);
        stream->input.clear();
        // clear() alone keeps the capacity; this asks for the memory back while the output is
        // drained.
        stream->input.shrink_to_fit();
        stream->encoded = true;
    }
    size_t handed = 0;
    if (stream->encoded)
    {
        handed = std::min(*destinationSize, stream->output.size() - stream->handedOut);
        memcpy(destination, stream->output.data() + stream->handedOut, handed);
        stream->handedOut += handed;
    }
    *destinationSize = handed;
    return true;
}

// The caller owns the result and deletes it under the same label.
ICompressor* CreateToolsCompressor(CompressionType type, MemLabelIdentifier label)
{
    switch (type)
    {
        case kCompressionLz4HC:
            return DERUD_NEW(Lz4HCCompressor, label);
        case kCompressionLzma:
            return DERUD_NEW(LzmaCompressor, label);
        default:
            return CreateCompressor(type, label);
    }
}
