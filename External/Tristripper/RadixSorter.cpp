#include "External/Tristripper/RadixSorter.h"

#include <cstring>
#include <utility>

RadixSorter::~RadixSorter()
{
    delete[] m_Ranks;
    delete[] m_Ranks2;
}

void RadixSorter::ResetRanks(std::uint32_t count)
{
    if (count > m_Capacity)
    {
        delete[] m_Ranks;
        delete[] m_Ranks2;
        m_Ranks = new std::uint32_t[count];
        m_Ranks2 = new std::uint32_t[count];
        m_Capacity = count;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        m_Ranks[i] = i;
    m_RankedCount = count;
}

RadixSorter& RadixSorter::Sort(const std::uint32_t* keys, std::uint32_t count, bool signedKeys)
{
    m_LastScatterCount = 0;
    // Ranks kept from a sort of another length could name keys past this input's end.
    if (count != m_RankedCount)
        ResetRanks(count);
    if (count == 0 || !keys)
        return *this;

    // 1. All four histograms in one pass, checking on the way whether the keys read in the
    //    current rank order are already non-decreasing.
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool sorted = true;
    std::uint32_t previous = keys[m_Ranks[0]];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t key = keys[m_Ranks[i]];
        if (sorted && i > 0)
        {
            const bool lower = signedKeys ? static_cast<std::int32_t>(key) < static_cast<std::int32_t>(previous)
                                          : key < previous;
            sorted = !lower;
        }
        previous = key;
        const std::uint32_t k = keys[i];
        ++m_Histogram[0][k & 0xFF];
        ++m_Histogram[1][(k >> 8) & 0xFF];
        ++m_Histogram[2][(k >> 16) & 0xFF];
        ++m_Histogram[3][k >> 24];
    }
    if (sorted)
        return *this;

    // 2. Negative keys (top byte 128..255) go first in the top pass of a signed sort.
    std::uint32_t negatives = 0;
    if (signedKeys)
        for (int v = 128; v < 256; ++v)
            negatives += m_Histogram[3][v];

    // 3. One scatter per byte whose values differ.
    for (int pass = 0; pass < 4; ++pass)
    {
        const std::uint32_t* histogram = m_Histogram[pass];
        const int shift = pass * 8;
        if (histogram[(keys[0] >> shift) & 0xFF] == count)
            continue;
        if (pass == 3 && signedKeys)
        {
            m_Offset[128] = 0;
            for (int v = 129; v < 256; ++v)
                m_Offset[v] = m_Offset[v - 1] + histogram[v - 1];
            m_Offset[0] = negatives;
            for (int v = 1; v < 128; ++v)
                m_Offset[v] = m_Offset[v - 1] + histogram[v - 1];
        }
        else
        {
            m_Offset[0] = 0;
            for (int v = 1; v < 256; ++v)
                m_Offset[v] = m_Offset[v - 1] + histogram[v - 1];
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::uint32_t rank = m_Ranks[i];
            m_Ranks2[m_Offset[(keys[rank] >> shift) & 0xFF]++] = rank;
        }
        std::swap(m_Ranks, m_Ranks2);
        ++m_LastScatterCount;
    }
    return *this;
}
