#pragma once

#include "Runtime/Utilities/Compression.h"

// Decodes one whole LZ4 block per call (also for kCompressionLz4HC, whose blocks are ordinary
// LZ4). Streams are not supported.
class Lz4Decompressor : public IDecompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    // False when the input or the room exceeds 2^31 - 2 bytes, or the block is corrupt,
    // truncated or decodes to more than the room. LZ4's bounds-checked decoder reads only the
    // input and writes only within the room. The block is consumed whole: *sourceSize is left
    // as it is. True when at least one byte was produced.
    bool DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize) const override;
    bool DecompressStreamInit(void**) const override { return false; }
    void DecompressStreamDeinit(void*) const override {}
    bool DecompressStream(void*, const void*, size_t*, void*, size_t*, bool) const override { return false; }
};
