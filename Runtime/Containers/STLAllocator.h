#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include "Runtime/Allocator/MemoryMacros.h"

// The allocator handed to standard containers and strings so that their memory is charged to an
// engine label. Stateless: every instance with the same Label and Align is interchangeable, so
// containers may swap and move storage freely.
//
// Align is the alignment requested from the engine allocator; it is raised to alignof(T) when a
// type needs more. The C++03 members (pointer, construct, max_size ...) are kept because
// sparsehash's tables still use them.
template<typename T, MemLabelIdentifier Label = kMemSTL, int Align = 16>
class stl_allocator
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
    typedef std::true_type propagate_on_container_move_assignment;

    template<typename U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Align> other;
    };

    static constexpr MemLabelIdentifier kLabel = Label;
    static constexpr int kAlignment = (int)alignof(T) > Align ? (int)alignof(T) : Align;

    stl_allocator() noexcept = default;
    template<typename U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept {}

    T* allocate(size_t count, const void* /*hint*/ = nullptr)
    {
        if (count > max_size())
            throw std::bad_array_new_length();
        return static_cast<T*>(malloc_internal(count * sizeof(T), kAlignment, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }

    void deallocate(T* p, size_t /*count*/) noexcept { free_alloc_internal(p, Label); }

    size_t max_size() const noexcept { return std::numeric_limits<size_t>::max() / sizeof(T); }

    T* address(T& value) const noexcept { return &value; }
    const T* address(const T& value) const noexcept { return &value; }

    template<typename U, typename... Args>
    void construct(U* p, Args&&... args) { ::new ((void*)p) U(std::forward<Args>(args)...); }
    template<typename U>
    void destroy(U* p) { p->~U(); }

    MemLabelIdentifier get_label() const noexcept { return Label; }
};

template<typename T, typename U, MemLabelIdentifier Label, int Align>
inline bool operator==(const stl_allocator<T, Label, Align>&, const stl_allocator<U, Label, Align>&) noexcept { return true; }
template<typename T, typename U, MemLabelIdentifier Label, int Align>
inline bool operator!=(const stl_allocator<T, Label, Align>&, const stl_allocator<U, Label, Align>&) noexcept { return false; }
