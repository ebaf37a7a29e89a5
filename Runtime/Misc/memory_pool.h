#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/MemoryPool.h"

// One process-wide MemoryPool per block size N ("mempoolalloc", 32768-byte bubbles, label
// PoolAlloc), made on first use and registered as a static pool, so run-time clean-up frees it
// (and the next use after that makes a fresh one).
//
// Not thread-safe: like the pools themselves, used from one thread (the main thread).
template<size_t N>
class memory_pool_impl
{
public:
    static constexpr int kBubbleSize = 32768;

    static MemoryPool& GetPool()
    {
        if (s_Pool == nullptr)
        {
            s_Pool = DERUD_NEW(MemoryPool, kMemPoolAlloc)(true, "mempoolalloc", (int)N, kBubbleSize, kMemPoolAlloc, kDefaultMemoryAlignment);
            RegisterStaticMemoryPool(s_Pool, &s_Pool);
        }
        return *s_Pool;
    }

    static void* Allocate() { return GetPool().Allocate(N); }
    static void Deallocate(void* block)
    {
        // After clean-up the pool is gone along with every block it handed out.
        if (s_Pool != nullptr)
            s_Pool->Deallocate(block);
    }

private:
    static inline MemoryPool* s_Pool = nullptr;
};

// A standard allocator over memory_pool_impl<sizeof(T)>, for node-based containers (sets, maps,
// lists) that allocate one node at a time. Requests for more than one element, or for types
// aligned beyond the pool's 16 bytes, go to the engine allocator under PoolAlloc instead.
template<typename T>
class memory_pool
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef std::true_type is_always_equal;

    template<typename U>
    struct rebind
    {
        typedef memory_pool<U> other;
    };

    memory_pool() noexcept = default;
    template<typename U>
    memory_pool(const memory_pool<U>&) noexcept {}

    T* allocate(size_t count, const void* /*hint*/ = nullptr)
    {
        if (UsesPool(count))
            return static_cast<T*>(memory_pool_impl<sizeof(T)>::Allocate());
        if (count > max_size())
            throw std::bad_array_new_length();
        return static_cast<T*>(malloc_internal(count * sizeof(T), kAlignment, kMemPoolAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    }

    void deallocate(T* p, size_t count) noexcept
    {
        if (UsesPool(count))
            memory_pool_impl<sizeof(T)>::Deallocate(p);
        else
            free_alloc_internal(p, kMemPoolAlloc);
    }

    size_t max_size() const noexcept { return std::numeric_limits<size_t>::max() / sizeof(T); }

private:
    static constexpr int kAlignment = (int)alignof(T) > kDefaultMemoryAlignment ? (int)alignof(T) : kDefaultMemoryAlignment;
    static bool UsesPool(size_t count) { return count == 1 && alignof(T) <= (size_t)kDefaultMemoryAlignment; }
};

template<typename T, typename U>
inline bool operator==(const memory_pool<T>&, const memory_pool<U>&) noexcept { return true; }
template<typename T, typename U>
inline bool operator!=(const memory_pool<T>&, const memory_pool<U>&) noexcept { return false; }
