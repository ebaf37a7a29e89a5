#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Input/KeyCodes.h"

// One bit per key code: 570 bits in 18 words. Bits 570..575 of the last word are never set, so
// "any bit set" needs no mask. Out-of-range codes read as clear and are never stored.
class KeyBitSet
{
public:
    static constexpr int kWordCount = (kKeyCodeCount + 31) / 32;

    KeyBitSet() { Clear(); }

    static bool IsValidKey(int key) { return key >= 0 && key < kKeyCodeCount; }

    bool Test(int key) const
    {
        return IsValidKey(key) && (m_Words[key >> 5] & (1u << (key & 31))) != 0;
    }
    void Set(int key)
    {
        if (IsValidKey(key))
            m_Words[key >> 5] |= 1u << (key & 31);
    }
    void Reset(int key)
    {
        if (IsValidKey(key))
            m_Words[key >> 5] &= ~(1u << (key & 31));
    }
    // One memory fill: the per-frame sets are cleared every frame.
    void Clear() { std::memset(m_Words, 0, sizeof(m_Words)); }
    bool Any() const
    {
        for (uint32_t word : m_Words)
        {
            if (word != 0)
                return true;
        }
        return false;
    }
    const uint32_t* GetWords() const { return m_Words; }

private:
    uint32_t m_Words[kWordCount];
};

static_assert(KeyBitSet::kWordCount == 18, "570 key codes take 18 words");
