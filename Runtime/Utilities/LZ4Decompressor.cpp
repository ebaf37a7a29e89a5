/*
 * Wraps LZ4's block decoder behind the decompressor interface, turning its signed result into a
 * success flag and a byte count.
 */
#include "Runtime/Utilities/LZ4Decompressor.h"

#include <lz4.h>

#include "Runtime/Utilities/LZ4Limits.h"

bool Lz4Decompressor::DecompressMemory(const void* source, size_t* sourceSize, void* destination,
                                       size_t* destinationSize) const
{
    if (sourceSize == nullptr || destinationSize == nullptr)
        return false;
    if (!lz4limits::FitsBlockSize(*sourceSize) || !lz4limits::FitsBlockSize(*destinationSize))
        return false;
    // Unlike the size checks above, this exit also clears *destinationSize.
    if (source == nullptr || (destination == nullptr && *destinationSize != 0))
    {
        *destinationSize = 0;
        return false;
    }
    // A negative result means a decoding error; zero, a block that decodes to nothing, is also
    // reported as failure.
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = produced > 0 ? static_cast<size_t>(produced) : 0;
    return produced > 0;
}
