#pragma once

#include <cstddef>

#include "Runtime/Allocator/MemoryLabels.h"

// Block codecs behind one shape, chosen by the compression type that archive headers and block
// tables store. The numbers are part of the stored format.
enum CompressionType : int
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // LZ4 written by the high-compression encoder: ordinary LZ4 blocks to a reader.
    kCompressionLz4HC = 3,
};

// Passed through to CompressMemory; codecs that have no levels ignore it.
enum CompressionLevel
{
    kCompressionLevelNone = 0,
    kCompressionLevelFastest = 1,
    kCompressionLevelFast = 2,
    kCompressionLevelNormal = 3,
    kCompressionLevelHigh = 4,
    kCompressionLevelMaximum = 5,
};

// Sizes are in-out: on entry the length of the input or the room of the output, on return the
// bytes consumed or produced. Every failure is a false result with no message; callers turn it
// into their own errors.
//
// Thread-safety: codec objects have no state and may be used from several threads at once. A
// stream's state lives in the void* the caller keeps between calls and belongs to one stream and
// one thread at a time.
class ICompressor
{
public:
    virtual ~ICompressor() = default;

    virtual CompressionType GetType() const = 0;
    // The output room that is enough for any input of `size` bytes (0 when the codec cannot take
    // an input that large).
    virtual size_t CalculateCompressedBufferSize(size_t size) const = 0;
    virtual bool CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                                CompressionLevel level) const = 0;
    virtual bool CompressStreamInit(void** state, CompressionLevel level) const = 0;
    virtual void CompressStreamDeinit(void* state) const = 0;
    virtual bool CompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                                size_t* destinationSize, bool finish) const = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() = default;

    virtual CompressionType GetType() const = 0;
    // Never writes more than *destinationSize bytes nor reads more than *sourceSize bytes,
    // whatever the input holds: corrupt input gives false (or, where the format cannot tell,
    // bytes that are wrong but within the room).
    virtual bool DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                                  size_t* destinationSize) const = 0;
    // Makes *state ready for a new stream, reusing a state that is already there.
    virtual bool DecompressStreamInit(void** state) const = 0;
    // Frees a state made by DecompressStreamInit; nothing for null.
    virtual void DecompressStreamDeinit(void* state) const = 0;
    // Consumes what it can of the input and produces at most the room. The next call gets the
    // input that was not consumed; `finish` tells that no input follows this call's.
    virtual bool DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                                  size_t* destinationSize, bool finish) const = 0;
    // DecompressStreamInit for a stream known to produce at most `outputSize` bytes: a decoder
    // with a window (LZMA) sizes it to what the output can refer back to, however large its
    // header asks.
    virtual bool DecompressStreamInitForOutput(void** state, uint64_t outputSize) const
    {
        (void)outputSize;
        return DecompressStreamInit(state);
    }
};

// An LZ4 compressor for kCompressionLz4, null for every other type (nothing else is written).
// Allocated with `label`; the caller deletes it with the same label.
ICompressor* CreateCompressor(CompressionType type, MemLabelIdentifier label);
// An LZMA decoder for kCompressionLzma, an LZ4 decoder for kCompressionLz4 and kCompressionLz4HC,
// null for every other type (none included). Allocated with `label`; delete with the same label.
IDecompressor* CreateDecompressor(CompressionType type, MemLabelIdentifier label);
