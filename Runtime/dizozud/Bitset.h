#pragma once

#include <cstdint>

namespace dizozud
{
// N bits in 32-bit words, bit i in word i / 32 at position i % 32 (the stored order).
template<int N>
struct bitset
{
    static constexpr int kWordCount = (N + 31) / 32;
    uint32_t words[kWordCount] = {};

    bool test(int i) const { return i >= 0 && i < N && (words[i / 32] >> (i % 32)) & 1u; }
    void set(int i, bool value = true)
    {
        if (i < 0 || i >= N)
            return;
        if (value)
            words[i / 32] |= 1u << (i % 32);
        else
            words[i / 32] &= ~(1u << (i % 32));
    }
    void set()
    {
        for (int i = 0; i < N; ++i)
            set(i);
    }
    bool all() const
    {
        for (int i = 0; i < N; ++i)
            if (!test(i))
                return false;
        return true;
    }
};
}
