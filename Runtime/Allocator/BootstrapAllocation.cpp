// Temporary entry points over the C allocator so that modules can be built and tested before
// the memory manager lands. The memory manager replaces this file.
#include "Runtime/Allocator/MemoryMacros.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// Rounds up to a multiple of 16: 1 gives 16, 24 gives 32, 64 stays 64. posix_memalign also wants a
// power of two, so 40, which becomes 48, ends in a null result.
size_t RaiseAlignment(int align) { return (size_t)(((align - 1) | 15) + 1); }
}

void* malloc_internal(size_t size, int align, MemLabelIdentifier, int, const char*, int)
{
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (posix_memalign(&p, RaiseAlignment(align), size) != 0)
        return nullptr;
    return p;
}

void* realloc_internal(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return malloc_internal(size, align, label, options, file, line);
    if (size == 0)
    {
        std::free(ptr);
        return nullptr;
    }
    // The old block is freed only after the copy, so on failure the caller still owns ptr and its
    // contents.
    void* p = malloc_internal(size, align, label, options, file, line);
    if (p == nullptr)
        return nullptr;
    // The usable size can exceed the size once requested, so the copy is also capped by the new
    // size.
    size_t old = malloc_usable_size(ptr);
    std::memcpy(p, ptr, old < size ? old : size);
    std::free(ptr);
    return p;
}

void free_alloc_internal(void* ptr, MemLabelIdentifier) { std::free(ptr); }

void* operator new(size_t size, MemLabelIdentifier label, int align, const char* file, int line)
{
    return malloc_internal(size, align, label, 0, file, line);
}

// Runs when a constructor throws inside a new expression that used the matching operator new
// above.
void operator delete(void* ptr, MemLabelIdentifier label, int, const char*, int) noexcept
{
    free_alloc_internal(ptr, label);
}
