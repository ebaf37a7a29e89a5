#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/dizozud/DizozudAllocator.h"

namespace dizozud
{
namespace memory
{
// Hands out memory in order from a chain of blocks taken from a backing allocator. A blob read
// from a file is rebuilt in it: after Reserve(the blob's stored size) every record of the blob
// comes from one block, in the order the reader asks for them, so the tree lies together.
// Single records are never freed (Deallocate does nothing); Reset or destruction returns every
// block at once. One thread at a time.
class ChainedAllocator : public Allocator
{
public:
    // `blockSize` is the least size of a block the chain grows by on its own.
    explicit ChainedAllocator(Allocator& backing, size_t blockSize = 16 * 1024);
    ~ChainedAllocator() override;
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Appends a block of at least `size` bytes, so that the next `size` bytes (plus alignment
    // padding up to 16) come from one block. False when the backing allocator refuses.
    bool Reserve(size_t size);
    // Returns every block; the allocator is empty and usable again.
    void Reset();

    // Bytes taken from the backing allocator by the current chain (block headers included).
    size_t GetReservedBytes() const { return m_ReservedBytes; }
    size_t GetBlockCount() const { return m_BlockCount; }

private:
    struct Block
    {
        Block* previous;
        size_t size;   // usable bytes after the header
        size_t used;
    };
    Block* AppendBlock(size_t size);
    static uint8_t* DataOf(Block* block);

    Allocator& m_Backing;
    size_t m_BlockSize;
    Block* m_Last = nullptr;
    size_t m_ReservedBytes = 0;
    size_t m_BlockCount = 0;
};
}
}
