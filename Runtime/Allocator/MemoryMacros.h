#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"

// Options of malloc_internal / realloc_internal.
enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1, // no out-of-memory report, just null
};

// The engine's labelled entry points. `align` is in bytes; file and line name the requesting
// source place and are used in the out-of-memory report only.
void* malloc_internal(size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
void* realloc_internal(void* ptr, size_t size, int align, MemLabelIdentifier label, int options, const char* file, int line);
void free_alloc_internal(void* ptr, MemLabelIdentifier label);

// Labelled placement forms used by DERUD_NEW / DERUD_DELETE. The allocation form is noexcept so
// that a failed allocation makes DERUD_NEW yield null instead of constructing at address 0.
void* operator new(size_t size, MemLabelIdentifier label, int align, const char* file, int line) noexcept;
void operator delete(void* ptr, MemLabelIdentifier label, int align, const char* file, int line) noexcept;

constexpr int kDefaultMemoryAlignment = 16;

#define DERUD_MALLOC(label, size) malloc_internal((size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define DERUD_MALLOC_NULL(label, size) malloc_internal((size), kDefaultMemoryAlignment, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define DERUD_MALLOC_ALIGNED(label, size, align) malloc_internal((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define DERUD_REALLOC(label, ptr, size) realloc_internal((ptr), (size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define DERUD_REALLOC_ALIGNED(label, ptr, size, align) realloc_internal((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define DERUD_FREE(label, ptr) free_alloc_internal((ptr), (label))

// DERUD_NEW(Type, label)(constructor arguments); DERUD_DELETE(ptr, label) runs the destructor and
// frees under the label.
#define DERUD_NEW(type, label) new ((label), (int)alignof(type) > kDefaultMemoryAlignment ? (int)alignof(type) : kDefaultMemoryAlignment, __FILE__, __LINE__) type
#define DERUD_NEW_ALIGNED(type, label, align) new ((label), (align), __FILE__, __LINE__) type
#define DERUD_DELETE(ptr, label) delete_internal((ptr), (label))

template<typename T>
inline void delete_internal(T* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    free_alloc_internal(const_cast<void*>(static_cast<const volatile void*>(ptr)), label);
}
