/*
 * Wraps LZ4's block compression behind the compressor interface, checking sizes before they are
 * narrowed to int. On entry *destinationSize is the room; once LZ4 has run, it is the block's
 * length, or 0 on failure.
 */
#include "Runtime/Utilities/LZ4Compressor.h"

#include <lz4.h>

#include "Runtime/Utilities/LZ4Limits.h"

size_t Lz4Compressor::CalculateCompressedBufferSize(size_t size) const
{
    if (size > static_cast<size_t>(LZ4_MAX_INPUT_SIZE))
        return 0;
    return static_cast<size_t>(LZ4_compressBound(static_cast<int>(size)));
}

bool Lz4Compressor::CompressMemory(const void* source, size_t sourceSize, void* destination, size_t* destinationSize,
                                   CompressionLevel) const
{
    if (destinationSize == nullptr || !lz4limits::FitsBlockSize(sourceSize) || !lz4limits::FitsBlockSize(*destinationSize))
        return false;
    // Null is accepted only with a zero size. These early exits leave *destinationSize untouched.
    if ((source == nullptr && sourceSize != 0) || (destination == nullptr && *destinationSize != 0))
        return false;
    const int produced = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                              static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = produced > 0 ? static_cast<size_t>(produced) : 0;
    return produced > 0;
}
