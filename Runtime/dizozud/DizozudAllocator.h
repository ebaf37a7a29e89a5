#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"

namespace dizozud
{
namespace memory
{
// What every create and destroy operation of the kernel allocates through. Allocate returns
// null when it has no memory; Deallocate accepts null. Implementations decide whether they lock:
// the kernel itself never shares an allocator between threads.
class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

    // A default-constructed T (null when out of memory).
    template<class T>
    T* Construct()
    {
        void* memory = Allocate(sizeof(T), alignof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }
    // `count` default-constructed elements; null for a count of 0 or when out of memory.
    template<class T>
    T* ConstructArray(size_t count)
    {
        if (count == 0)
            return nullptr;
        void* memory = Allocate(count * sizeof(T), alignof(T));
        if (memory == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(memory);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }
    // Kernel records are plain: destroying one only returns its memory.
    template<class T>
    void Destroy(T* pointer)
    {
        Deallocate(pointer);
    }
};

// The general allocator: the engine heap under one memory label. Any thread (the heap locks).
class DizozudAllocator : public Allocator
{
public:
    explicit DizozudAllocator(MemLabelIdentifier label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;

private:
    MemLabelIdentifier m_Label;
};
}
}
