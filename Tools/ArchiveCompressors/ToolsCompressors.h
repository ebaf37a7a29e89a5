#pragma once

#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/LZ4Compressor.h"

// LZ4HC blocks: ordinary LZ4 to a reader, written by the high-compression encoder. Level 5
// (maximum) uses the encoder's strongest setting, lower levels its default. Sizes and the
// missing stream support are LZ4's.
class Lz4HCCompressor : public Lz4Compressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4HC; }
    bool CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                        CompressionLevel level) const override;
};

// LZMA data as the engine's decoder reads it: the 5 property bytes, then the raw stream.
// A stream takes its whole input and encodes it when `finish` is given (the SDK's one-shot
// encoder), then hands the output out in as many calls as the caller's room needs; so it holds
// one stream's input and output in memory, which suits the tools that write archives.
class LzmaCompressor : public ICompressor
{
public:
    CompressionType GetType() const override { return kCompressionLzma; }
    size_t CalculateCompressedBufferSize(size_t size) const override;
    bool CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                        CompressionLevel level) const override;
    bool CompressStreamInit(void** state, CompressionLevel level) const override;
    void CompressStreamDeinit(void* state) const override;
    bool CompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                        size_t* destinationSize, bool finish) const override;
};

// LZ4, LZ4HC and LZMA compressors (null for other types), allocated under `label`. Matches
// ArchiveStorageCreator::CompressorFactory.
ICompressor* CreateToolsCompressor(CompressionType type, MemLabelIdentifier label);
