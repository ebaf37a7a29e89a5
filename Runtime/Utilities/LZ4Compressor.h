#pragma once

#include "Runtime/Utilities/Compression.h"

// One LZ4 block per call, fast mode at every level. Streams are not supported.
class Lz4Compressor : public ICompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    // LZ4's bound; 0 above the largest input LZ4 takes.
    size_t CalculateCompressedBufferSize(size_t size) const override;
    // False unless both the input and the room are below 2^31 - 1 bytes; false too when the
    // block does not fit the room (nothing past the room is written).
    bool CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                        CompressionLevel level) const override;
    bool CompressStreamInit(void**, CompressionLevel) const override { return false; }
    void CompressStreamDeinit(void*) const override {}
    bool CompressStream(void*, const void*, size_t*, void*, size_t*, bool) const override { return false; }
};
