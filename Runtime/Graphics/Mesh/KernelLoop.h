#pragma once

// The loop bound every vertex kernel shares: how many vertices start below the end pointer.
//
// The count is taken once from the byte distance rather than by comparing a moving pointer with
// the end, so no pointer is ever formed past the buffer, and a reversed or empty range gives 0.

#include <cstddef>
#include <cstdint>

namespace kernelloop
{
inline std::size_t VertexCount(const void* begin, const void* end, std::ptrdiff_t stride)
{
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t e = reinterpret_cast<std::uintptr_t>(end);
    if (stride < 1 || e <= b)
        return 0;
    const std::size_t bytes = e - b;
    return (bytes + static_cast<std::size_t>(stride) - 1) / static_cast<std::size_t>(stride);
}

inline const std::uint8_t* Bytes(const void* p)
{
    return static_cast<const std::uint8_t*>(p);
}

inline std::uint8_t* Bytes(void* p)
{
    return static_cast<std::uint8_t*>(p);
}
}
