#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dense_hash_map.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"

namespace DuvoraDod
{
enum ShaderSnippetResult
{
    kShaderSnippetOk = 0,
    kShaderSnippetError = 1,
    kShaderSnippetUnsupported = 2,
};

// Index of the variant that best fits `requested`, skipping the excluded sets; -1 when none.
// Score: shared keywords minus 16 for each keyword the variant has and the request lacks;
// strictly better replaces, so ties keep the earlier variant.
int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& variants,
                                     const dynamic_array<ShaderKeywordSet>* excluded);

// The compiled variants of one stage of a pass, chosen per requested keyword set with a cache.
// Reference-counted (count changed atomically); everything else is used from the thread that
// draws.
class Program : public ThreadSharedObject
{
public:
    // Hashes the first 64 bits of a keyword set.
    struct ShaderKeywordHashFunctor
    {
        size_t operator()(const ShaderKeywordSet& set) const;
    };
    struct ShaderKeywordEqual
    {
        bool operator()(const ShaderKeywordSet& a, const ShaderKeywordSet& b) const { return a == b; }
    };
    // The cache's hash: ShaderKeywordHashFunctor's with its high bits folded into its low ones.
    // The table picks a slot from the low bits, and the low 13 bits of that hash depend on
    // keywords 0 to 31 alone: requests differing only in keywords 32 to 63 would all share one
    // probe chain, and a lookup would walk it.
    struct ShaderKeywordCacheHash
    {
        size_t operator()(const ShaderKeywordSet& set) const;
    };
    typedef dense_hash_map<ShaderKeywordSet, SubProgram*, ShaderKeywordCacheHash, ShaderKeywordEqual> LookupCache;
    // The cache's empty-slot marker: keywords 0 to 63, none above. A request equal to it is
    // served without caching.
    static ShaderKeywordSet GetCacheEmptyKey();

    // `gpuProgramID`: the id the pass's text gave its programs (-1: none).
    Program(int variantCount, ShaderType stage, int gpuProgramID = -1);

    // Takes ownership. A sub-program whose device program exists but is unsupported is not
    // kept: its keywords are remembered as unsupported.
    void AddSubProgram(SubProgram* subProgram);
    bool IsSupported() const { return m_HasSubPrograms && !m_SubPrograms.empty(); }
    void ComputeSupportsShadows();
    bool SupportsShadows() const { return m_SupportsShadows; }
    void MarkVariantAsUnsupported(const ShaderKeywordSet& keywords);
    void RemoveVariants(const std::vector<ShaderKeywordSet>& keywordSets);

    SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& matched, ShaderSnippetResult& result);

    int GetSubProgramCount() const { return (int)m_SubPrograms.size(); }
    SubProgram& GetSubProgram(int index) { return *m_SubPrograms[index]; }
    const dynamic_array<ShaderKeywordSet>& GetVariantKeywords() const { return m_VariantKeywords; }
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedVariants() const { return m_UnsupportedVariants; }
    ShaderType GetStage() const { return m_Stage; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    size_t GetCacheSize() const { return m_Cache.size(); }

protected:
    ~Program() override;

private:
    void DestroySubProgram(SubProgram* subProgram);
    LookupCache& Cache();

    dynamic_array<SubProgram*> m_SubPrograms;
    dynamic_array<ShaderKeywordSet> m_VariantKeywords;
    LookupCache m_Cache; // its table exists once m_CacheReady is set
    ShaderType m_Stage;
    int m_GpuProgramID;
    dynamic_array<ShaderKeywordSet> m_UnsupportedVariants;
    bool m_HasSubPrograms = false;
    bool m_SupportsShadows = false;
    bool m_CacheReady = false;
};
} // namespace DuvoraDod
