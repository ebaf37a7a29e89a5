// The process-wide operator new and delete. Everything in the process allocates through these:
// the engine, the C++ runtime, the test framework, and libraries on threads the engine never
// registered, also before the engine starts and after static destruction. They only route to
// the memory manager, which is built for all of that (see MemoryManager.h).
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr int kNewAlignment = 16;

// Throwing forms: the standard loop over the new-handler, then std::bad_alloc (returning null
// from a throwing operator new would let the caller construct at address 0).
void* AllocateOrThrow(size_t size, int align, const char* file)
{
    for (;;)
    {
        if (void* ptr = GetMemoryManager().Allocate(size, align, kMemNewDelete, 0, file, 0))
            return ptr;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

int AlignmentOf(std::align_val_t align)
{
    size_t value = (size_t)align;
    return value > (size_t)(1 << 30) ? (1 << 30) : (int)value;
}
}

void* operator new(size_t size)
{
    return AllocateOrThrow(size == 0 ? 4 : size, kNewAlignment, "Overloaded New");
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size == 0 ? 4 : size, kNewAlignment, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size, kNewAlignment, kMemNewDelete, 0, "Overloaded New", 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size, kNewAlignment, kMemNewDelete, 0, "Overloaded New[]", 0);
}

void* operator new(size_t size, std::align_val_t align)
{
    return AllocateOrThrow(size == 0 ? 4 : size, AlignmentOf(align), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t align)
{
    return AllocateOrThrow(size == 0 ? 4 : size, AlignmentOf(align), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size, AlignmentOf(align), kMemNewDelete, 0, "Overloaded New", 0);
}

void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return GetMemoryManager().Allocate(size, AlignmentOf(align), kMemNewDelete, 0, "Overloaded New[]", 0);
}

void operator delete(void* ptr) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete[](void* ptr) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete(void* ptr, size_t) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete(void* ptr, std::align_val_t) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
