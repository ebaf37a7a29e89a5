#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

// The engine's growable array. Memory comes from the engine allocator under the array's label
// (kMemDynamicArray unless given), aligned to Align bytes (raised to alignof(T) when a type needs
// more: on 64-bit, pointer-holding elements need 8).
//
// Trivially copyable elements are relocated and copied bytewise (realloc and memmove), which is
// what keeps growth cheap. Other element types are moved, copied and destroyed through their
// constructors and destructors instead, so a self-referencing type (a standard string with its
// inline buffer) survives growth too.
//
// The array may also wrap memory it does not own (assign_external): such memory is never freed
// or reallocated; the first growth copies the elements into owned memory.
//
// Not thread-safe: one thread at a time, like the standard containers.
template<typename T, size_t Align = 4>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef T& reference;
    typedef const T& const_reference;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    static constexpr size_t kAlignment = Align > alignof(T) ? Align : alignof(T);
    // Bit 31 of the capacity word marks memory the array does not own.
    static constexpr uint32_t kExternalBit = 0x80000000u;
    static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

    dynamic_array() : m_Data(nullptr), m_Label(kMemDynamicArray), m_Size(0), m_Capacity(0) {}

    explicit dynamic_array(MemLabelIdentifier label) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}

    // count value-initialised elements.
    explicit dynamic_array(size_t count, MemLabelIdentifier label = kMemDynamicArray)
        : dynamic_array(label)
    {
        resize_initialized(count, T());
    }

    dynamic_array(size_t count, const T& value, MemLabelIdentifier label = kMemDynamicArray)
        : dynamic_array(label)
    {
        resize_initialized(count, value);
    }

    dynamic_array(std::initializer_list<T> values, MemLabelIdentifier label = kMemDynamicArray)
        : dynamic_array(label)
    {
        assign(values.begin(), values.end());
    }

    // `dynamic_array<float> a{kMemFoo}` would otherwise pick the list constructor and hold the
    // label as its one element: the label is an unscoped enum, so it converts to any arithmetic
    // type. Refuse it; write `dynamic_array<float> a(kMemFoo)`.
    template <typename L, typename = std::enable_if_t<std::is_same_v<L, MemLabelIdentifier> &&
                                                      !std::is_same_v<T, MemLabelIdentifier> &&
                                                      std::is_convertible_v<MemLabelIdentifier, T>>>
    dynamic_array(std::initializer_list<L>) = delete;

    dynamic_array(const dynamic_array& other) : dynamic_array(other, other.m_Label) {}

    dynamic_array(const dynamic_array& other, MemLabelIdentifier label) : dynamic_array(label)
    {
        reserve(other.m_Size);
        CopyConstructRange(m_Data, other.m_Data, other.m_Size);
        m_Size = other.m_Size;
    }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    ~dynamic_array() { clear(); }

    // Keeps this array's label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    // Takes over the other's memory and label.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            swap(other);
        }
        return *this;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    // --- access

    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    const_iterator cbegin() const { return m_Data; }
    const_iterator cend() const { return m_Data + m_Size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & kCapacityMask; }
    bool owns_data() const { return (m_Capacity & kExternalBit) == 0; }
    size_t max_size() const { return kCapacityMask; }
    MemLabelIdentifier get_label() const { return m_Label; }

    // Changes the label future allocations use; only while the array holds no owned memory, since
    // owned memory must be freed under the label it was allocated with.
    void set_label(MemLabelIdentifier label)
    {
        AssertMsg(m_Data == nullptr || !owns_data(), "dynamic_array::set_label on an array that owns memory");
        if (m_Data == nullptr || !owns_data())
            m_Label = label;
    }

    // --- capacity

    void reserve(size_t count)
    {
        if (capacity() >= count)
            return;
        if (count > kCapacityMask)
        {
            ErrorString("dynamic_array::reserve: element count exceeds the array's limit");
            return;
        }
        Reallocate(count);
    }

    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            free_alloc_internal(m_Data, m_Label);
            m_Data = nullptr;
            m_Capacity = 0;
            return;
        }
        Reallocate(m_Size);
    }

    // Frees owned memory; an external range is let go without freeing.
    void clear()
    {
        DestroyRange(m_Data, m_Size);
        if (m_Data != nullptr && owns_data())
            free_alloc_internal(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    // Drops the elements but keeps the memory for reuse.
    void clear_keep_memory()
    {
        DestroyRange(m_Data, m_Size);
        m_Size = 0;
    }

    // --- growth

    void push_back(const T& value)
    {
        // value may live inside this array: copy it before growing.
        if (m_Size + 1 > capacity())
        {
            T copy(value);
            GrowForOneMore();
            ::new ((void*)(m_Data + m_Size)) T(std::move(copy));
        }
        else
        {
            ::new ((void*)(m_Data + m_Size)) T(value);
        }
        ++m_Size;
    }

    // Appends an uninitialised slot for trivial types (value-initialised otherwise) and returns it.
    T& push_back()
    {
        if (m_Size + 1 > capacity())
            GrowForOneMore();
        T* slot = m_Data + m_Size;
        if constexpr (!std::is_trivially_default_constructible_v<T>)
            ::new ((void*)slot) T();
        ++m_Size;
        return *slot;
    }

    // Appends a default-constructed element and returns it.
    T& push_back_construct()
    {
        if (m_Size + 1 > capacity())
            GrowForOneMore();
        T* slot = ::new ((void*)(m_Data + m_Size)) T();
        ++m_Size;
        return *slot;
    }

    template<typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_Size + 1 > capacity())
        {
            T made(std::forward<Args>(args)...);
            GrowForOneMore();
            T* slot = ::new ((void*)(m_Data + m_Size)) T(std::move(made));
            ++m_Size;
            return *slot;
        }
        T* slot = ::new ((void*)(m_Data + m_Size)) T(std::forward<Args>(args)...);
        ++m_Size;
        return *slot;
    }

    void pop_back()
    {
        if (m_Size == 0)
            return;
        --m_Size;
        DestroyRange(m_Data + m_Size, 1);
    }

    // New elements are set to value. With doubleOnGrow a short capacity is doubled when that
    // suffices, so repeated small resizes stay amortised.
    void resize_initialized(size_t count, const T& value = T(), bool doubleOnGrow = false)
    {
        if (count > capacity())
        {
            T copy(value);
            ReserveForResize(count, doubleOnGrow);
            for (size_t i = m_Size; i < count; ++i)
                ::new ((void*)(m_Data + i)) T(copy);
        }
        else
        {
            for (size_t i = m_Size; i < count; ++i)
                ::new ((void*)(m_Data + i)) T(value);
        }
        if (count < m_Size)
            DestroyRange(m_Data + count, m_Size - count);
        m_Size = (uint32_t)count;
    }

    // New elements of trivial types keep whatever the memory held.
    void resize_uninitialized(size_t count, bool doubleOnGrow = false)
    {
        static_assert(std::is_trivially_destructible_v<T>, "resize_uninitialized needs a trivial element type");
        if (count > capacity())
            ReserveForResize(count, doubleOnGrow);
        m_Size = (uint32_t)count;
    }

    void resize(size_t count) { resize_initialized(count, T()); }
    void resize(size_t count, const T& value) { resize_initialized(count, value); }

    // Inserts [first, last) before position; returns the first inserted element. The range must
    // not lie inside this array.
    template<typename InputIt>
        requires(!std::is_integral_v<InputIt>)
    iterator insert(const_iterator position, InputIt first, InputIt last)
    {
        size_t index = (size_t)(position - m_Data);
        size_t count = (size_t)std::distance(first, last);
        T* slot = OpenGap(index, count);
        for (size_t i = 0; i < count; ++i, ++first)
            ::new ((void*)(slot + i)) T(*first);
        return slot;
    }

    iterator insert(const_iterator position, size_t count, const T& value)
    {
        T copy(value);
        size_t index = (size_t)(position - m_Data);
        T* slot = OpenGap(index, count);
        for (size_t i = 0; i < count; ++i)
            ::new ((void*)(slot + i)) T(copy);
        return slot;
    }

    iterator insert(const_iterator position, const T& value) { return insert(position, 1, value); }

    iterator erase(const_iterator first, const_iterator last)
    {
        T* from = const_cast<T*>(first);
        size_t count = (size_t)(last - first);
        DestroyRange(from, count);
        size_t tail = (size_t)(end() - const_cast<T*>(last));
        RelocateRange(from, const_cast<T*>(last), tail);
        m_Size -= (uint32_t)count;
        return from;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }

    // Removes the element by moving the last one into its place: O(1), order not kept.
    void erase_swap_back(const_iterator position)
    {
        T* at = const_cast<T*>(position);
        DestroyRange(at, 1);
        --m_Size;
        if (at != m_Data + m_Size)
            RelocateRange(at, m_Data + m_Size, 1);
    }

    // Replaces the contents with [first, last); keeps the label.
    template<typename InputIt>
        requires(!std::is_integral_v<InputIt>)
    void assign(InputIt first, InputIt last)
    {
        size_t count = (size_t)std::distance(first, last);
        DestroyRange(m_Data, m_Size);
        m_Size = 0;
        // An external range that is large enough is written in place, like owned memory.
        reserve(count);
        for (size_t i = 0; i < count; ++i, ++first)
            ::new ((void*)(m_Data + i)) T(*first);
        m_Size = (uint32_t)count;
    }

    // Wraps [first, last) without owning it: the caller keeps the memory alive for as long as the
    // array points at it, and the array never frees it.
    void assign_external(T* first, T* last)
    {
        static_assert(std::is_trivially_copyable_v<T>, "external memory holds trivially copyable elements only");
        clear();
        size_t count = (size_t)(last - first);
        if (count > kCapacityMask)
        {
            ErrorString("dynamic_array::assign_external: element count exceeds the array's limit");
            return;
        }
        m_Data = first;
        m_Size = (uint32_t)count;
        m_Capacity = (uint32_t)count | kExternalBit;
    }

    void assign_external(T* first, size_t count) { assign_external(first, first + count); }

    bool equals(const dynamic_array& other) const
    {
        if (m_Size != other.m_Size)
            return false;
        for (size_t i = 0; i < m_Size; ++i)
        {
            if (!(m_Data[i] == other.m_Data[i]))
                return false;
        }
        return true;
    }

    bool operator==(const dynamic_array& other) const { return equals(other); }
    bool operator!=(const dynamic_array& other) const { return !equals(other); }

private:
    void GrowForOneMore()
    {
        size_t cap = capacity();
        reserve(cap == 0 ? 1 : cap * 2);
    }

    void ReserveForResize(size_t count, bool doubleOnGrow)
    {
        size_t doubled = capacity() * 2;
        reserve(doubleOnGrow && count < doubled ? doubled : count);
    }

    // Makes room for count elements at index and returns the first slot (uninitialised).
    T* OpenGap(size_t index, size_t count)
    {
        size_t newSize = m_Size + count;
        if (newSize > capacity())
        {
            size_t doubled = capacity() * 2;
            reserve(newSize > doubled ? newSize : doubled);
        }
        if (count == 0)
            return m_Data + index;
        RelocateRange(m_Data + index + count, m_Data + index, m_Size - index);
        m_Size = (uint32_t)newSize;
        return m_Data + index;
    }

    // Moves the elements into a block of count elements: realloc for owned trivial data, else a
    // fresh block (external memory is left untouched and becomes owned memory's source).
    void Reallocate(size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (owns_data())
            {
                m_Data = static_cast<T*>(realloc_internal(m_Data, count * sizeof(T), (int)kAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
                m_Capacity = (uint32_t)count;
                return;
            }
        }
        T* fresh = static_cast<T*>(malloc_internal(count * sizeof(T), (int)kAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        if (owns_data())
        {
            RelocateRange(fresh, m_Data, m_Size);
            if (m_Data != nullptr)
                free_alloc_internal(m_Data, m_Label);
        }
        else
        {
            // The external range keeps its elements: its owner still holds them.
            CopyConstructRange(fresh, m_Data, m_Size);
        }
        m_Data = fresh;
        m_Capacity = (uint32_t)count;
    }

    // Moves count live elements from `from` to raw slots at `to`; the ranges may overlap. The
    // source slots end up raw (destroyed).
    static void RelocateRange(T* to, T* from, size_t count)
    {
        if (count == 0 || to == from)
            return;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            std::memmove((void*)to, (const void*)from, count * sizeof(T));
        }
        else if (to > from)
        {
            for (size_t i = count; i-- > 0;)
            {
                ::new ((void*)(to + i)) T(std::move(from[i]));
                from[i].~T();
            }
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                ::new ((void*)(to + i)) T(std::move(from[i]));
                from[i].~T();
            }
        }
    }

    static void CopyConstructRange(T* to, const T* from, size_t count)
    {
        if (count == 0)
            return;
        if constexpr (std::is_trivially_copyable_v<T>)
            std::memcpy((void*)to, (const void*)from, count * sizeof(T));
        else
            for (size_t i = 0; i < count; ++i)
                ::new ((void*)(to + i)) T(from[i]);
    }

    static void DestroyRange(T* first, size_t count)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (size_t i = 0; i < count; ++i)
                first[i].~T();
        (void)first;
        (void)count;
    }

    T* m_Data;
    MemLabelIdentifier m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity; // element count in bits 0..30, kExternalBit when not owned
};
