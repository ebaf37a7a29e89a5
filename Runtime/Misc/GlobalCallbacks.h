#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/Containers/DerudString.h"

// A fixed-capacity list of plain function callbacks, called in registration order.
//
// Threading: Register and Unregister run on the main thread (start-up, script listeners coming
// and going); Invoke may run on any thread at the same time. Slots are atomic, so a concurrent
// Invoke only ever calls functions that are or were just registered: one unregistered during the
// call may still be called once, and while the list compacts one entry may be seen twice or
// skipped. Constant-initialised, so it may be used during static construction.
template<int Capacity, typename... Args>
class CallbackArray
{
public:
    typedef void (*FunctionType)(Args...);
    static constexpr int kMaxCallbacks = Capacity;

    constexpr CallbackArray() : m_Callbacks{}, m_Count(0) {}
    CallbackArray(const CallbackArray&) = delete;
    CallbackArray& operator=(const CallbackArray&) = delete;

    // Appends callback; false (nothing registered) when the list is full or callback is null.
    bool Register(FunctionType callback)
    {
        int count = m_Count.load(std::memory_order_relaxed);
        if (callback == nullptr || count >= Capacity)
            return false;
        m_Callbacks[count].store(callback, std::memory_order_relaxed);
        m_Count.store(count + 1, std::memory_order_release);
        return true;
    }

    // Removes the first registration of callback, keeping the order of the rest; false when it
    // was not registered.
    bool Unregister(FunctionType callback)
    {
        int count = m_Count.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i)
        {
            if (m_Callbacks[i].load(std::memory_order_relaxed) != callback)
                continue;
            for (int j = i; j + 1 < count; ++j)
                m_Callbacks[j].store(m_Callbacks[j + 1].load(std::memory_order_relaxed), std::memory_order_release);
            m_Count.store(count - 1, std::memory_order_release);
            m_Callbacks[count - 1].store(nullptr, std::memory_order_release);
            return true;
        }
        return false;
    }

    bool Contains(FunctionType callback) const
    {
        int count = m_Count.load(std::memory_order_acquire);
        for (int i = 0; i < count; ++i)
        {
            if (m_Callbacks[i].load(std::memory_order_relaxed) == callback)
                return true;
        }
        return false;
    }

    int GetNumRegistered() const { return m_Count.load(std::memory_order_acquire); }

    // Calls every registered callback in registration order.
    template<typename... CallArgs>
    void Invoke(CallArgs&&... args) const
    {
        int count = m_Count.load(std::memory_order_acquire);
        for (int i = 0; i < count; ++i)
        {
            FunctionType callback = m_Callbacks[i].load(std::memory_order_acquire);
            if (callback != nullptr)
                callback(args...);
        }
    }

    // Forgets every registration (tests and run-time clean-up).
    void Clear()
    {
        int count = m_Count.load(std::memory_order_relaxed);
        m_Count.store(0, std::memory_order_release);
        for (int i = 0; i < count; ++i)
            m_Callbacks[i].store(nullptr, std::memory_order_relaxed);
    }

private:
    std::atomic<FunctionType> m_Callbacks[Capacity];
    std::atomic<int> m_Count;
};

// The process-wide callback lists through which engine services notify listeners that live in
// other modules (the scripting bridge above all) without depending on them. Each list is one
// CallbackArray member; start-up and the player loop add theirs here.
class GlobalCallbacks
{
public:
    // (condition, stack trace, log type, called on the main thread): every message that reaches
    // the log pipeline, from the logging thread.
    typedef CallbackArray<64, const DerudStr&, const DerudStr&, int, bool> LogCallbackArray;
    typedef LogCallbackArray::FunctionType LogCallback;

    LogCallbackArray logCallbacks;

    constexpr GlobalCallbacks() = default;
    GlobalCallbacks(const GlobalCallbacks&) = delete;
    GlobalCallbacks& operator=(const GlobalCallbacks&) = delete;

    static GlobalCallbacks& Get();
};
