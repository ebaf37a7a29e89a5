#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Containers/DerudString.h"

// A set over the indexes of the process-wide keyword registry: 128 bits, index i is bit
// (i mod 32) of word (i div 32). A plain value.
struct ShaderKeywordSet
{
    static constexpr int kMaxKeywords = 128;
    uint32_t m_Bits[4] = {0, 0, 0, 0};

    // Indexes outside 0..127 stand for no keyword: enabling or disabling one changes nothing and
    // it is never enabled.
    void Enable(int index)
    {
        if (IsIndex(index))
            m_Bits[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int index)
    {
        if (IsIndex(index))
            m_Bits[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int index) const { return IsIndex(index) && (m_Bits[index >> 5] & (1u << (index & 31))) != 0; }
    static bool IsIndex(int index) { return static_cast<unsigned>(index) < static_cast<unsigned>(kMaxKeywords); }
    void Reset() { m_Bits[0] = m_Bits[1] = m_Bits[2] = m_Bits[3] = 0; }
    bool IsEmpty() const { return (m_Bits[0] | m_Bits[1] | m_Bits[2] | m_Bits[3]) == 0; }
    int CountEnabled() const;
    bool operator==(const ShaderKeywordSet& o) const
    {
        return m_Bits[0] == o.m_Bits[0] && m_Bits[1] == o.m_Bits[1] && m_Bits[2] == o.m_Bits[2] && m_Bits[3] == o.m_Bits[3];
    }
    bool operator!=(const ShaderKeywordSet& o) const { return !(*this == o); }
};

// The keyword registry: names to dense indexes 0..127, the first 32 fixed. No lock: one thread
// at a time (the main thread and the shader loader, which never run it concurrently).
namespace keywords
{
enum BuiltinKeyword
{
    kSpot = 0,
    kDirectional = 1,
    kShadowsNative = 11,
    kBuiltinKeywordCount = 32,
};

void Initialize();
void Cleanup();
bool IsInitialized();
// The index of `name`, registering it when new. Past 128 keywords a new name is not registered:
// the overflow is logged once per distinct text and 127, the highest index, is returned, so every
// overflowing name shares its index (and its variants) with the 128th registered keyword.
int Create(const char* name);
// The name registered with `index`, or the empty string.
const char* GetKeywordName(int index);
int GetKeywordCount();

void StringToKeywordSet(const DerudStr& text, ShaderKeywordSet& set);
void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& names);
void KeywordSetToString(const ShaderKeywordSet& set, DerudStr& text);
void KeywordNamesToString(const std::vector<std::string>& names, DerudStr& text);
} // namespace keywords
