#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/MemoryPool.h"
#include "Runtime/Threads/Mutex.h"

// The block pool of one kind of intermediate renderer: one block per renderer, growing by
// `chunkBytes`, guarded by a mutex (every thread that builds draws allocates), and the number of
// blocks in use. The run-time clean-up frees the pool; a later frame makes a new one.
class IntermediateRendererPool
{
public:
    IntermediateRendererPool(const char* name, int blockBytes, int chunkBytes)
        : m_Name(name), m_BlockBytes(blockBytes), m_ChunkBytes(chunkBytes)
    {
    }

    void* Allocate(size_t size)
    {
        void* block = nullptr;
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_Pool == nullptr)
            {
                m_Pool = DERUD_NEW(MemoryPool, kMemPoolAlloc)(true, m_Name, m_BlockBytes, m_ChunkBytes, kMemPoolAlloc);
                RegisterStaticMemoryPool(m_Pool, &m_Pool);
            }
            block = m_Pool->Allocate(size);
        }
        if (block == nullptr)
            throw std::bad_alloc();
        m_LiveCount.fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    void Deallocate(void* block)
    {
        if (block == nullptr)
            return;
        m_LiveCount.fetch_sub(1, std::memory_order_relaxed);
        Mutex::AutoLock lock(m_Mutex);
        // After the run-time clean-up the block went with its pool.
        if (m_Pool != nullptr)
            m_Pool->Deallocate(block);
    }

    int GetLiveCount() const { return m_LiveCount.load(std::memory_order_relaxed); }

private:
    const char* m_Name;
    int m_BlockBytes;
    int m_ChunkBytes;
    Mutex m_Mutex;
    MemoryPool* m_Pool = nullptr;
    std::atomic<int> m_LiveCount{0};
};
