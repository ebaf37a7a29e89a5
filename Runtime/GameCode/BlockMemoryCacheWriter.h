#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"

// The in-memory sink that an instantiation writes each source object's serialized state into.
// State goes into fixed 256-byte blocks rather than one contiguous buffer, so growing never moves
// what was written, and one writer serves every object of one instantiation (each object starts
// again at block 0; CompleteWriting trims the blocks left over from a longer earlier object).
//
// The read side walks the same blocks directly (GetBlocks / GetBlockCount), never copying them
// into one buffer.
//
// Its operations are those of the cached writers' sink interface (lock a block, unlock it,
// complete writing); the block-level cached writer of the serialization layer drives it.
//
// Owns its blocks: the destructor frees every one. Not thread-safe: one instantiation on the
// main thread uses it and drops it.
class BlockMemoryCacheWriter
{
public:
    static constexpr int kBlockSize = 256;
    static constexpr int kBlockAlignment = 16;
    // Pointer slots reserved up front: 64 KiB of state before the table first grows.
    static constexpr int kInitialBlockSlots = 256;

    explicit BlockMemoryCacheWriter(MemLabelIdentifier label);
    ~BlockMemoryCacheWriter();

    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Makes block `block` exist (allocating every block up to it) and hands out
    // [*startPos, *endPos), exactly kBlockSize bytes. A negative index is refused with an error
    // and yields two null pointers.
    void LockCacheBlock(int block, uint8_t** startPos, uint8_t** endPos);
    void UnlockCacheBlock(int block);

    // Records the final length and keeps exactly length / kBlockSize + 1 blocks, freeing the
    // ones after them (and allocating missing ones, so the reader can always walk that many).
    bool CompleteWriting(size_t length);

    int GetCacheSize() const { return kBlockSize; }
    size_t GetFileLength() const { return m_FileLength; }
    const char* GetPathName() const { return "MemoryStream"; }

    // For the block reader over this writer's data.
    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockTableCapacity() const { return m_Blocks.capacity(); }
    int GetLockCount() const { return m_LockCount; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    void ResizeBlocks(size_t count);

    MemLabelIdentifier m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_FileLength;
    int m_LockCount;
};
