#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/BaseAllocator.h"

// The size header of a block from the default allocator and of a large block of the pool
// allocator. A raw block of GetRawSize(size, align) bytes holds, in order:
//   [alignment gap][header word][user bytes]
// The header word is pointer-sized: the requested size in bits 1..63 (the full size_t range that
// can exist; a 32-bit field would corrupt requests of 2 GiB and more) and bit 0 set when there is
// a gap. A gap is filled with 0xAA and its last word holds the gap length.
//
// Raw blocks come from malloc, which on x86-64 returns at least 8-aligned memory, and alignments
// are powers of two of at least 16: the gap is then 0 or at least 8 bytes, always room for its
// length word.
class AllocationSizeHeader
{
public:
    static constexpr size_t kHeaderSize = sizeof(size_t);
    static constexpr size_t kMaxRequestSize = SIZE_MAX >> 1;

    size_t GetRequestedSize() const { return m_Word >> 1; }
    bool HasGap() const { return (m_Word & 1) != 0; }
    void Set(size_t size, bool hasGap) { m_Word = (size << 1) | (hasGap ? 1 : 0); }

private:
    size_t m_Word;
};

template<typename Header>
class AllocationHeaderBase
{
public:
    // Raw bytes to request for a block of `size` aligned to `align`; 0 when that overflows.
    static size_t GetRawSize(size_t size, size_t align)
    {
        if (size > Header::kMaxRequestSize || align > Header::kMaxRequestSize)
            return 0;
        size_t raw = 0;
        if (__builtin_add_overflow(size, align + Header::kHeaderSize - 1, &raw))
            return 0;
        return raw;
    }

    // Bytes between raw and the header word for this alignment.
    static size_t GapFor(const void* raw, size_t align)
    {
        return (size_t)(-(intptr_t)((uintptr_t)raw + Header::kHeaderSize)) & (align - 1);
    }

    // Writes gap and header into raw and returns the user pointer.
    static void* Init(void* raw, size_t size, size_t align)
    {
        size_t gap = GapFor(raw, align);
        char* user = (char*)raw + gap + Header::kHeaderSize;
        if (gap != 0)
        {
            std::memset(raw, 0xAA, gap - sizeof(size_t));
            std::memcpy(user - Header::kHeaderSize - sizeof(size_t), &gap, sizeof(size_t));
        }
        GetHeader(user)->Set(size, gap != 0);
        return user;
    }

    static Header* GetHeader(const void* user) { return (Header*)((char*)user - Header::kHeaderSize); }
    static size_t GetRequestedSize(const void* user) { return GetHeader(user)->GetRequestedSize(); }

    static size_t GetGap(const void* user)
    {
        if (!GetHeader(user)->HasGap())
            return 0;
        size_t gap;
        std::memcpy(&gap, (const char*)user - Header::kHeaderSize - sizeof(size_t), sizeof(size_t));
        return gap;
    }

    static void* GetRawPointer(const void* user) { return (char*)user - Header::kHeaderSize - GetGap(user); }
    // Offset of the user bytes in the raw block.
    static size_t GetUserOffset(const void* user) { return GetGap(user) + Header::kHeaderSize; }
};

typedef AllocationHeaderBase<AllocationSizeHeader> SizeHeader;
