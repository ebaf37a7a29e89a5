/*
 * Gives each thread its own allocator through a thread-local pointer, so the allocation calls
 * reach it without taking a lock. ThreadInitialize stores the pointer and enters it in a shared
 * table; ThreadCleanup removes both and deletes the allocator. The table exists for the size
 * totals, which visit other threads' allocators under s_TableMutex. A generation number stored
 * beside the pointer ties it to the instance that set it.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include <atomic>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Static storage that is never destroyed: threads may still clean up after static destructors
// have run.
template<typename T>
union NeverDestroyed
{
    T value;
    // Being constexpr, this allows constinit below, so the mutex is ready before any dynamic
    // initializer runs.
    constexpr NeverDestroyed() : value() {}
    // A union does not destroy its members by itself, so the empty body leaves T's destructor
    // uncalled.
    ~NeverDestroyed() {}
};

constinit NeverDestroyed<Mutex> s_TableMutex;
constinit std::atomic<int> s_LiveInstances{0};
constinit std::atomic<uint32_t> s_LastGeneration{0};

// Trivially destructible thread-locals: no registration, usable until the thread is gone.
// Initial-exec (the engine library is loaded with the program): reached on every allocation
// without a __tls_get_addr call.
constinit thread_local void* t_CurrentAllocator __attribute__((tls_model("initial-exec"))) = nullptr;
// Generations start at 1, so 0 means that no allocator is set. A thread still holding generation 1
// gets null from an instance with generation 2.
constinit thread_local uint32_t t_CurrentGeneration __attribute__((tls_model("initial-exec"))) = 0;
}

template<typename T>
TLSAllocator<T>::TLSAllocator(const char* name)
    : BaseAllocator(name)
    , m_Generation(s_LastGeneration.fetch_add(1) + 1)
{
    // fetch_add returns the count before this instance, so anything but 0 means another one is
    // alive. This is only reported; construction goes on.
    if (s_LiveInstances.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template<typename T>
TLSAllocator<T>::~TLSAllocator()
{
    s_LiveInstances.fetch_sub(1);
}

template<typename T>
T* TLSAllocator<T>::GetCurrentAllocator() const
{
    return t_CurrentGeneration == m_Generation ? (T*)t_CurrentAllocator : nullptr;
}

template<typename T>
void* TLSAllocator<T>::Allocate(size_t size, int align)
{
    T* current = GetCurrentAllocator();
    return current != nullptr ? current->Allocate(size, align) : nullptr;
}

template<typename T>
void* TLSAllocator<T>::Reallocate(void* ptr, size_t size, int align)
{
    T* current = GetCurrentAllocator();
    return current != nullptr ? current->Reallocate(ptr, size, align) : nullptr;
}

template<typename T>
void TLSAllocator<T>::Deallocate(void* ptr)
{
    T* current = GetCurrentAllocator();
    if (current == nullptr)
    {
        ErrorString("TLSAllocator::Deallocate: this thread has no temporary allocator");
        return;
    }
    current->TryDeallocate(ptr);
}

template<typename T>
bool TLSAllocator<T>::TryDeallocate(void* ptr)
{
    T* current = GetCurrentAllocator();
    return current != nullptr && current->TryDeallocate(ptr);
}

template<typename T>
bool TLSAllocator<T>::Contains(const void* ptr) const
{
    T* current = GetCurrentAllocator();
    return current != nullptr && current->Contains(ptr);
}

template<typename T>
size_t TLSAllocator<T>::GetPtrSize(const void* ptr) const
{
    T* current = GetCurrentAllocator();
    return current != nullptr ? current->GetPtrSize(ptr) : 0;
}

template<typename T>
bool TLSAllocator<T>::CheckIntegrity()
{
    T* current = GetCurrentAllocator();
    return current == nullptr || current->CheckIntegrity();
}

// The allocator must really be a T, since the cast is unchecked. If all 128 slots are taken, the
// thread can still use its allocator, but the totals do not include it.
template<typename T>
void TLSAllocator<T>::ThreadInitialize(BaseAllocator* allocator)
{
    t_CurrentAllocator = static_cast<T*>(allocator);
    t_CurrentGeneration = m_Generation;
    Mutex::AutoLock lock(s_TableMutex.value);
    for (T*& slot : m_ThreadAllocators)
    {
        if (slot == nullptr)
        {
            slot = static_cast<T*>(allocator);
            break;
        }
    }
}

template<typename T>
void TLSAllocator<T>::ThreadCleanup()
{
    T* current = GetCurrentAllocator();
    if (current == nullptr)
        return;
    // The thread-locals are cleared first, so nothing that runs during the deletion can pick this
    // allocator as the current one.
    t_CurrentAllocator = nullptr;
    t_CurrentGeneration = 0;
    {
        // The slot is emptied under the lock before the delete, so SumOverThreads never reaches a
        // destroyed allocator. The scope ends the lock before the deletion starts.
        Mutex::AutoLock lock(s_TableMutex.value);
        for (T*& slot : m_ThreadAllocators)
            if (slot == current)
                slot = nullptr;
    }
    DERUD_DELETE(current, kMemManager);
}

template<typename T>
void TLSAllocator<T>::FrameMaintenance(bool cleanup)
{
    if (T* current = GetCurrentAllocator())
        current->FrameMaintenance(cleanup);
}

template<typename T>
template<typename Getter>
size_t TLSAllocator<T>::SumOverThreads(Getter getter) const
{
    // Held while the getters run, which keeps ThreadCleanup from deleting an allocator being read.
    // The owners may keep allocating meanwhile, so the total is not a snapshot of one instant.
    Mutex::AutoLock lock(s_TableMutex.value);
    size_t total = 0;
    for (T* allocator : m_ThreadAllocators)
        if (allocator != nullptr)
            total += getter(allocator);
    return total;
}

template<typename T>
size_t TLSAllocator<T>::GetAllocatedMemorySize() const
{
    return SumOverThreads([](T* a) { return a->GetAllocatedMemorySize(); });
}

template<typename T>
size_t TLSAllocator<T>::GetReservedMemorySize() const
{
    return SumOverThreads([](T* a) { return a->GetReservedMemorySize(); });
}

template<typename T>
size_t TLSAllocator<T>::GetBookKeepingMemorySize() const
{
    return SumOverThreads([](T* a) { return a->GetBookKeepingMemorySize(); });
}

// The member definitions are in this source file, so another T needs its own instantiation here to
// link.
template class TLSAllocator<StackAllocator>;
