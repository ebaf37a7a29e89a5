#include "Runtime/Utilities/LZMADecompressor.h"

#include <cstring>

#include <LzmaDec.h>

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
// The decoder's tables and dictionary (bounded, see ReadStreamHeader). A request that cannot be
// met fails with a null rather than ending the process.
void* LzmaAlloc(void*, size_t size)
{
    if (size == 0)
        return nullptr;
    return malloc_internal(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void LzmaFree(void*, void* address)
{
    if (address != nullptr)
        free_alloc_internal(address, kMemFile);
}

ISzAlloc g_LzmaAllocator = { LzmaAlloc, LzmaFree };

struct LzmaStreamState
{
    CLzmaDec decoder;
    // Set once the properties have been read and the decoder's tables allocated.
    bool headerRead;
    // The decoder holds tables and a window, kept from stream to stream: the next stream's
    // properties reuse them when they ask for the same sizes (an archive's blocks all do), so a
    // run of blocks costs no allocation each.
    bool allocated;
    // The most the stream will produce, 0 when unknown: the window never needs to be larger.
    uint64_t outputLimit;
    // Property bytes seen so far while fewer than LZMA_PROPS_SIZE have arrived.
    unsigned char header[LZMA_PROPS_SIZE];
    size_t headerBytes;
};

void ResetStreamState(LzmaStreamState& stream)
{
    stream.headerRead = false;
    stream.headerBytes = 0;
}

void FreeStreamState(LzmaStreamState& stream)
{
    if (stream.allocated)
        LzmaDec_Free(&stream.decoder, &g_LzmaAllocator);
    LzmaDec_Construct(&stream.decoder);
    stream.allocated = false;
    ResetStreamState(stream);
}

// Takes property bytes until all 5 are there, then sets the decoder up. `used` counts the input
// bytes taken. False when the properties are invalid or the tables cannot be allocated.
bool ReadStreamHeader(LzmaStreamState& stream, const unsigned char* input, size_t inputSize, size_t& used)
{
    const size_t wanted = LZMA_PROPS_SIZE - stream.headerBytes;
    const size_t taken = inputSize < wanted ? inputSize : wanted;
    if (taken != 0)
        std::memcpy(stream.header + stream.headerBytes, input, taken);
    stream.headerBytes += taken;
    used = taken;
    if (stream.headerBytes < LZMA_PROPS_SIZE)
        return true;
    // The decoder takes its window size from the properties (bytes 1-4, little-endian) and
    // refuses references beyond it, so the bounded size both sizes the allocation and ends
    // streams that need more with a data error.
    unsigned char bounded[LZMA_PROPS_SIZE];
    std::memcpy(bounded, stream.header, LZMA_PROPS_SIZE);
    const uint32_t asked = (uint32_t)bounded[1] | ((uint32_t)bounded[2] << 8) | ((uint32_t)bounded[3] << 16) |
                           ((uint32_t)bounded[4] << 24);
    uint32_t limit = LzmaDecompressor::kMaxStreamDictionarySize;
    if (stream.outputLimit != 0 && stream.outputLimit < limit)
        limit = (uint32_t)stream.outputLimit;
    if (asked > limit)
    {
        for (int i = 0; i < 4; ++i)
            bounded[1 + i] = (unsigned char)(limit >> (8 * i));
    }
    if (LzmaDec_Allocate(&stream.decoder, bounded, LZMA_PROPS_SIZE, &g_LzmaAllocator) != SZ_OK)
    {
        // Properties it refuses leave the earlier stream's tables in place: freed here, so the
        // state stays reusable.
        FreeStreamState(stream);
        return false;
    }
    stream.allocated = true;
    LzmaDec_Init(&stream.decoder);
    stream.headerRead = true;
    return true;
}
}

bool LzmaDecompressor::DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                                        size_t* destinationSize) const
{
    if (sourceSize == nullptr || destinationSize == nullptr || source == nullptr || *sourceSize < LZMA_PROPS_SIZE)
        return false;
    if (destination == nullptr && *destinationSize != 0)
        return false;
    const Byte* input = static_cast<const Byte*>(source);
    SizeT streamSize = *sourceSize - LZMA_PROPS_SIZE;
    SizeT produced = *destinationSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    const SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, input + LZMA_PROPS_SIZE, &streamSize,
                                   input, LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &g_LzmaAllocator);
    if (result != SZ_OK)
        return false;
    *sourceSize = streamSize + LZMA_PROPS_SIZE;
    *destinationSize = produced;
    return true;
}

bool LzmaDecompressor::DecompressStreamInit(void** state) const
{
    if (state == nullptr)
        return false;
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = DERUD_NEW(LzmaStreamState, kMemFile)();
        LzmaDec_Construct(&stream->decoder);
        stream->allocated = false;
        *state = stream;
    }
    ResetStreamState(*stream);
    stream->outputLimit = 0;
    return true;
}

bool LzmaDecompressor::DecompressStreamInitForOutput(void** state, uint64_t outputSize) const
{
    if (!DecompressStreamInit(state))
        return false;
    static_cast<LzmaStreamState*>(*state)->outputLimit = outputSize;
    return true;
}

void LzmaDecompressor::DecompressStreamDeinit(void* state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    FreeStreamState(*stream);
    DERUD_DELETE(stream, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                                        size_t* destinationSize, bool finish) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr || sourceSize == nullptr || destinationSize == nullptr)
        return false;
    if ((source == nullptr && *sourceSize != 0) || (destination == nullptr && *destinationSize != 0))
        return false;

    // The decoder does arithmetic on both pointers even for empty input or room, which is
    // undefined on null: an empty side gets a real address it never reads or writes.
    static const Byte kNoInput = 0;
    Byte noRoom = 0;
    const Byte* input = source != nullptr ? static_cast<const Byte*>(source) : &kNoInput;
    Byte* output = destination != nullptr ? static_cast<Byte*>(destination) : &noRoom;
    const size_t inputSize = *sourceSize;
    const size_t room = *destinationSize;
    size_t consumed = 0;
    size_t produced = 0;

    if (!stream->headerRead)
    {
        if (!ReadStreamHeader(*stream, input, inputSize, consumed))
            return false;
        if (!stream->headerRead)
        {
            if (finish)
                return false;
            *sourceSize = consumed;
            *destinationSize = 0;
            return true;
        }
    }

    const ELzmaFinishMode mode = finish ? LZMA_FINISH_END : LZMA_FINISH_ANY;
    while (produced < room)
    {
        SizeT inLength = inputSize - consumed;
        SizeT outLength = room - produced;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        const SRes result = LzmaDec_DecodeToBuf(&stream->decoder, output + produced, &outLength,
                                                input + consumed, &inLength, mode, &status);
        if (result != SZ_OK)
            return false;
        consumed += inLength;
        produced += outLength;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        if (inLength == 0 && outLength == 0)
            break;
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}
