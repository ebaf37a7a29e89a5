#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class DynamicVBO;
class Shader;
struct DynamicVBOChunkHandle;
namespace DuvoraDod
{
class Pass;
}

// A list, per shader, of the variants (pass type and keyword set) that should have their GPU
// programs before they are first drawn (class 200). Warming up draws each listed variant once,
// off screen, with a degenerate triangle, so the device builds the program then. Main thread.
class ShaderVariantCollection : public NamedObject
{
    REGISTER_DERIVED_CLASS(ShaderVariantCollection, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The pass types accepted: the pass light modes 0 ("ALWAYS") to 11 ("META").
    static constexpr uint32_t kMaxPassType = 11;

    struct VariantInfo
    {
        DECLARE_SERIALIZE(VariantInfo)
        static constexpr bool kMightContainPPtr = false;
        ShaderKeywordSet keywords;
        int32_t passType = 0;

        // Pass type first (signed), then the keywords as one 128-bit number, word 3 first.
        bool operator<(const VariantInfo& o) const;
        bool operator==(const VariantInfo& o) const { return passType == o.passType && keywords == o.keywords; }
    };
    // Sorted, without duplicates: lookups and inserts are binary searches.
    class VariantSet : public std::vector<VariantInfo>
    {
    };
    struct ShaderInfo
    {
        DECLARE_SERIALIZE(ShaderInfo)
        static constexpr bool kMightContainPPtr = false;
        VariantSet variants;
    };
    typedef void (*WarmupFunction)(Shader* shader, int subShaderIndex, DuvoraDod::Pass* pass, const ShaderKeywordSet& keywords,
                                   DynamicVBO* vbo, void* userData);

    ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    bool AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool AddVariant(Shader* shader, int passType, ScriptingArray* keywordNames);
    bool RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool RemoveVariant(Shader* shader, int passType, ScriptingArray* keywordNames);
    bool ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const;
    bool ContainsVariant(Shader* shader, int passType, ScriptingArray* keywordNames) const;
    void ClearVariants();
    int GetVariantCount() const;
    int GetShaderCount() const { return static_cast<int>(m_Shaders.size()); }
    bool IsWarmedUp() const { return m_IsWarmedUp; }

    void WarmupShaders();
    // Calls `function` once per variant that has a normal pass to warm.
    void WarmupShadersImpl(WarmupFunction function, DynamicVBO* vbo, void* userData);

    const std::map<PPtr<Shader>, ShaderInfo>& GetShaders() const { return m_Shaders; }
    std::map<PPtr<Shader>, ShaderInfo>& GetShadersForTests() { return m_Shaders; }

protected:
    ~ShaderVariantCollection() override;

private:
    std::map<PPtr<Shader>, ShaderInfo> m_Shaders;
    bool m_IsWarmedUp = false;
};

// Warms every sub-program of every loaded shader once; prints how many and how long.
void WarmupAllShaders();
// The keyword names of a script string array (trimmed of spaces and tabs; empty ones skipped).
ShaderKeywordSet ScriptingKeywordNamesToMask(ScriptingArray* names);
// The dynamic VBO holding the zero-filled 3-vertex warm-up chunk (the handle names it), or null.
DynamicVBO* GetDummyVBOChunk(DynamicVBOChunkHandle* handle);
// One warm-up draw: the variant's keywords, the pass applied, the dummy chunk drawn.
void ShaderWarmupFuncImpl(Shader* shader, int subShaderIndex, DuvoraDod::Pass* pass, const ShaderKeywordSet& keywords,
                          DynamicVBO* vbo, void* userData);
// Names and sets of names, trimmed: the set the names stand for, registering new names.
ShaderKeywordSet KeywordNamesToMask(const std::vector<std::string>& names);

extern const char* const kShaderWarmupMessageFormat;  // "Shader warmup: %i shaders %i combinations %.3fs\n"

template<>
struct SerializeTraits<ShaderVariantCollection::VariantSet>
    : SequenceSerializeTraits<ShaderVariantCollection::VariantSet, ShaderVariantCollection::VariantInfo, true>
{
    static const char* GetTypeString() { return "set"; }
    static void ResizeSTLStyleArray(ShaderVariantCollection::VariantSet& data, int count, MemLabelIdentifier)
    {
        data.resize(static_cast<size_t>(count));
    }
};

template<class TransferFunction>
void ShaderVariantCollection::VariantInfo::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        std::string text;
        transfer.Transfer(text, "keywords");
        transfer.Align();
        keywords.Reset();
        keywords::StringToKeywordSet(DerudStr(text.c_str()), keywords);
    }
    else
    {
        DerudStr names;
        keywords::KeywordSetToString(keywords, names);
        std::string text(names.c_str());
        transfer.Transfer(text, "keywords");
        transfer.Align();
    }
    transfer.Transfer(passType, "passType");
}

// Stored sets are taken as they come, then sorted and stripped of repeats: every lookup is a
// binary search, and a hand-made or damaged file need not be in order.
template<class TransferFunction>
void ShaderVariantCollection::ShaderInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(variants, "variants");
    if constexpr (TransferFunction::IsReading())
    {
        std::sort(variants.begin(), variants.end());
        variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    }
}

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
}
