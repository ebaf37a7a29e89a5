/*
 * Turns a stored compression type into a newly allocated codec object, or null for a type without
 * one.
 */
#include "Runtime/Utilities/Compression.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LZ4Compressor.h"
#include "Runtime/Utilities/LZ4Decompressor.h"
#include "Runtime/Utilities/LZMADecompressor.h"

ICompressor* CreateCompressor(CompressionType type, MemLabelIdentifier label)
{
    // kCompressionLz4HC gives null here although CreateDecompressor accepts it: such blocks can be
    // read but not written.
    if (type == kCompressionLz4)
        return DERUD_NEW(Lz4Compressor, label)();
    return nullptr;
}

IDecompressor* CreateDecompressor(CompressionType type, MemLabelIdentifier label)
{
    switch (type)
    {
        case kCompressionLzma:
            return DERUD_NEW(LzmaDecompressor, label)();
        case kCompressionLz4:
        case kCompressionLz4HC:
            return DERUD_NEW(Lz4Decompressor, label)();
        default:
            return nullptr;
    }
}
