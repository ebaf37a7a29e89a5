#pragma once

#include <cstdint>

// Least-significant-byte radix sort of 32-bit keys that returns ranks (the key indices in
// ascending key order) instead of moving the keys. It is stable and starts every sort from the
// ranks of the previous one, so sorting by several keys in turn (least important first) orders
// by all of them; keys that are already in rank order are detected in the histogram pass and
// not scattered at all.
//
// One thread at a time; the ranks stay valid until the next Sort.
class RadixSorter
{
public:
    RadixSorter() = default;
    ~RadixSorter();
    RadixSorter(const RadixSorter&) = delete;
    RadixSorter& operator=(const RadixSorter&) = delete;

    // signedKeys: the keys are two's-complement values (negative before positive).
    RadixSorter& Sort(const std::uint32_t* keys, std::uint32_t count, bool signedKeys);

    const std::uint32_t* GetRanks() const { return m_Ranks; }
    // How many byte passes scattered ranks in the last Sort (0 when the keys were in order).
    int GetLastScatterCount() const { return m_LastScatterCount; }

private:
    void ResetRanks(std::uint32_t count);

    std::uint32_t m_Histogram[4][256] = {};
    std::uint32_t m_Offset[256] = {};
    std::uint32_t m_Capacity = 0;
    // Key count the current ranks were made for: ranks of another count may name keys that
    // this sort does not have.
    std::uint32_t m_RankedCount = 0;
    std::uint32_t* m_Ranks = nullptr;
    std::uint32_t* m_Ranks2 = nullptr;
    int m_LastScatterCount = 0;
};
