#pragma once

#include <utility>

#include "Runtime/Director/Core/Playable.h"

// A player's pointer to a node it may reach again, holding the node while it points at it (see
// Playable::AddPlayerHold): a node made for a script object then keeps its object and its memory
// however script code drops or releases it. Reads as the pointer. Main thread.
template<class T>
class HeldPlayable
{
public:
    HeldPlayable() = default;
    HeldPlayable(T* playable) { Reset(playable); }
    HeldPlayable(const HeldPlayable& other) { Reset(other.m_Playable); }
    HeldPlayable(HeldPlayable&& other) noexcept
        : m_Playable(std::exchange(other.m_Playable, nullptr)), m_Held(std::exchange(other.m_Held, false))
    {
    }
    ~HeldPlayable() { Reset(nullptr); }

    HeldPlayable& operator=(T* playable)
    {
        Reset(playable);
        return *this;
    }
    HeldPlayable& operator=(const HeldPlayable& other)
    {
        Reset(other.m_Playable);
        return *this;
    }
    HeldPlayable& operator=(HeldPlayable&& other) noexcept
    {
        if (this != &other)
        {
            Reset(nullptr);
            m_Playable = std::exchange(other.m_Playable, nullptr);
            m_Held = std::exchange(other.m_Held, false);
        }
        return *this;
    }

    T* Get() const { return m_Playable; }
    operator T*() const { return m_Playable; }
    T* operator->() const { return m_Playable; }
    T& operator*() const { return *m_Playable; }

private:
    // The new hold first: pointing again at the node already held never lets its count reach
    // zero, which would free a released node.
    void Reset(T* playable)
    {
        const bool held = playable != nullptr && static_cast<Playable*>(playable)->AddPlayerHold();
        if (m_Held)
            static_cast<Playable*>(m_Playable)->RemovePlayerHold();
        m_Playable = playable;
        m_Held = held;
    }

    T* m_Playable = nullptr;
    bool m_Held = false;
};
