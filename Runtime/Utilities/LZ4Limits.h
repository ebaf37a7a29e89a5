#pragma once

#include <cstddef>

namespace lz4limits
{
// LZ4 counts block sizes in int. Inputs and rooms must stay below 2^31 - 1 so that no size is
// ever cut when it is handed to the library (a cut room would let a block run past the caller's
// real room, a cut input would be read only in part).
constexpr size_t kMaxBlockSize = 0x7FFFFFFE;

inline bool FitsBlockSize(size_t size)
{
    return size <= kMaxBlockSize;
}
}
