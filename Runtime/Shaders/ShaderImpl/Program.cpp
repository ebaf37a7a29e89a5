/*
 * Picks the compiled variant of one shader stage that best fits a requested keyword set, and
 * remembers the answer. AddSubProgram fills two parallel arrays, sub-programs and their keywords;
 * a lookup scores the keywords, takes the sub-program at the winning index, has it compiled and
 * caches it under the request. Variants found unsupported go into a list that later searches skip.
 * Adding does not drop cached answers, so variants should be in place before the first lookup.
 */
#include "Runtime/Shaders/ShaderImpl/Program.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace DuvoraDod
{
namespace
{
bool Contains(const dynamic_array<ShaderKeywordSet>* sets, const ShaderKeywordSet& set)
{
    if (sets == nullptr)
        return false;
    for (size_t i = 0; i < sets->size(); ++i)
        if ((*sets)[i] == set)
            return true;
    return false;
}

int CountCommon(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
{
    int n = 0;
    for (int w = 0; w < 4; ++w)
        n += __builtin_popcount(a.m_Bits[w] & b.m_Bits[w]);
    return n;
}

int CountOnlyInFirst(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
{
    int n = 0;
    for (int w = 0; w < 4; ++w)
        n += __builtin_popcount(a.m_Bits[w] & ~b.m_Bits[w]);
    return n;
}
} // namespace

int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& variants,
                                     const dynamic_array<ShaderKeywordSet>* excluded)
{
    int best = -1;
    // Lower than the score of any possible set, so the first variant that is not excluded is taken
    // however badly it fits.
    int bestScore = -0x7FFFFFFF;
    for (size_t i = 0; i < variants.size(); ++i)
    {
        // For a request of keywords 1, 2 and 3, variant {1, 2} scores 2, {1, 2, 3} scores 3 and
        // {1, 2, 3, 9} scores 3 - 16 = -13, so even a variant without keywords, at 0, beats the
        // last.
        int score = CountCommon(variants[i], requested) - 16 * CountOnlyInFirst(variants[i], requested);
        if (score > bestScore && !Contains(excluded, variants[i]))
        {
            best = (int)i;
            bestScore = score;
        }
    }
    return best;
}

size_t Program::ShaderKeywordHashFunctor::operator()(const ShaderKeywordSet& set) const
{
    // Sets that differ only from keyword 64 up hash alike; the map's equality test, which compares
    // whole sets, tells them apart.
    uint64_t x = (uint64_t)set.m_Bits[0] | ((uint64_t)set.m_Bits[1] << 32);
    uint64_t a = x + (x << 12) + 0x7ED55D16ull;
    uint32_t h = (uint32_t)(a ^ (a >> 19));
    h ^= 0xC761C23Cu;
    h += h << 5;
    h += 0x165667B1u;
    return h;
}

size_t Program::ShaderKeywordCacheHash::operator()(const ShaderKeywordSet& set) const
{
    uint32_t h = (uint32_t)ShaderKeywordHashFunctor()(set);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

ShaderKeywordSet Program::GetCacheEmptyKey()
{
    ShaderKeywordSet key;
    key.m_Bits[0] = 0xFFFFFFFFu;
    key.m_Bits[1] = 0xFFFFFFFFu;
    return key;
}

Program::Program(int variantCount, ShaderType stage, int gpuProgramID)
    : m_SubPrograms(kMemDynamicArray), m_VariantKeywords(kMemDynamicArray), m_Stage(stage), m_GpuProgramID(gpuProgramID),
      m_UnsupportedVariants(kMemDynamicArray)
{
    // A negative count cast to size_t would ask for a huge reservation, so it counts as 0.
    m_SubPrograms.reserve(variantCount > 0 ? (size_t)variantCount : 0);
    m_VariantKeywords.reserve(variantCount > 0 ? (size_t)variantCount : 0);
}

Program::LookupCache& Program::Cache()
{
    // The table (32 slots filled with the empty marker) is made at the first lookup: most
    // programs of a loaded shader are never asked for a variant, and making and freeing the table
    // for each was about a twentieth of the engine's own work in loading the built-in shaders.
    if (!m_CacheReady)
    {
        // The map needs its empty key before any lookup or insert, which is why those go through
        // this method.
        m_Cache.set_empty_key(GetCacheEmptyKey());
        m_CacheReady = true;
    }
    return m_Cache;
}

Program::~Program()
{
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
        DestroySubProgram(m_SubPrograms[i]);
}

void Program::DestroySubProgram(SubProgram* subProgram)
{
    // The device owns a variant at its end (a threaded one frees it after the commands recorded
    // before, which may still draw with its program); with no device it goes at once.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DestroySubProgram(subProgram);
    else
        DeleteSubProgram(subProgram);
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    m_HasSubPrograms = true;
    if (subProgram == nullptr)
        return;
    // A sub-program without a device program yet is kept, as GetMatchingSubProgram compiles it
    // when first chosen.
    if (subProgram->GetGpuProgram() != nullptr && !subProgram->GetGpuProgram()->IsSupported())
    {
        MarkVariantAsUnsupported(subProgram->GetKeywords());
        DestroySubProgram(subProgram);
        return;
    }
    m_SubPrograms.push_back(subProgram);
    m_VariantKeywords.push_back(subProgram->GetKeywords());
}

void Program::ComputeSupportsShadows()
{
    // The flag is a snapshot of the variants held at this call; adding or removing some later does
    // not change it.
    m_SupportsShadows = false;
    for (size_t i = 0; i < m_VariantKeywords.size(); ++i)
        if (m_VariantKeywords[i].IsEnabled(6) || m_VariantKeywords[i].IsEnabled(7) || m_VariantKeywords[i].IsEnabled(8))
            m_SupportsShadows = true;
}

void Program::MarkVariantAsUnsupported(const ShaderKeywordSet& keywords)
{
    if (!Contains(&m_UnsupportedVariants, keywords))
        m_UnsupportedVariants.push_back(keywords);
}

void Program::RemoveVariants(const std::vector<ShaderKeywordSet>& keywordSets)
{
    // The cache holds plain pointers to the sub-programs, so it is emptied before any is
    // destroyed; otherwise a later hit could return a dead one.
    if (m_CacheReady)
        m_Cache.clear();
    for (const ShaderKeywordSet& set : keywordSets)
    {
        for (size_t i = 0; i < m_VariantKeywords.size();)
        {
            if (m_VariantKeywords[i] != set)
            {
                ++i;
                continue;
            }
            DestroySubProgram(m_SubPrograms[i]);
            // The last variant fills the gap and i stays put, so the moved one is tested too. This
            // changes the order, and with it ties: removing A from A, B, C leaves C, B, and C now
            // wins a tie with B.
            m_SubPrograms[i] = m_SubPrograms.back();
            m_VariantKeywords[i] = m_VariantKeywords.back();
            m_SubPrograms.pop_back();
            m_VariantKeywords.pop_back();
        }
    }
}

SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& matched, ShaderSnippetResult& result)
{
    result = kShaderSnippetOk;
    matched = requested;
    // The empty-slot marker must never become a key: such a request is answered every time.
    bool cacheable = requested != GetCacheEmptyKey();
    if (cacheable)
    {
        LookupCache& cache = Cache();
        LookupCache::const_iterator it = cache.find(requested);
        if (it != cache.end())
        {
            // A cached null means no variant was usable, and matched then stays equal to the
            // request.
            if (it->second != nullptr)
                matched = it->second->GetKeywords();
            return it->second;
        }
    }
    SubProgram* chosen = nullptr;
    int index = FindBestMatchingShaderKeywordSet(requested, m_VariantKeywords, &m_UnsupportedVariants);
    if (index >= 0)
    {
        chosen = m_SubPrograms[index];
        matched = chosen->GetKeywords();
        chosen->EnsureCompiled();
        if (chosen->GetGpuProgram() == nullptr || !chosen->GetGpuProgram()->IsSupported())
        {
            // This result is not cached, so asking again searches anew without the failed variant:
            // for request {1, 2} with variants {1, 2} and {1}, a failing {1, 2} is returned as
            // unsupported once, and the next call tries {1}.
            MarkVariantAsUnsupported(requested);
            MarkVariantAsUnsupported(matched);
            result = kShaderSnippetUnsupported;
            return chosen;
        }
    }
    if (cacheable)
        Cache()[requested] = chosen;
    return chosen;
}
} // namespace DuvoraDod
