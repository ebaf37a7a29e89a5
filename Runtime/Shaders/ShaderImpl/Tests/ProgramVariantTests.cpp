/*
 * Checks how a stage program picks a keyword variant for a request, compiles it on first use,
 * caches the answer and hands dropped variants to the device. The fixture installs a null device
 * that counts compilations and records destructions, then makes one program for the tests to fill.
 * That device has to stay installed until the program is released, because variants end through
 * the current device.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderParserState.h"

using namespace DuvoraDod;

namespace
{
// The device names a sub-program type of its own in the global namespace.
using DuvoraDod::SubProgram;

// All three lie between 32 and 63, so they count in the request hash, which does not tell keywords
// above 63 apart.
enum { A = 40, B = 41, C = 42 };

ShaderKeywordSet Set(std::initializer_list<int> indexes)
{
    ShaderKeywordSet set;
    for (int i : indexes)
        set.Enable(i);
    return set;
}

// A null device whose programs of one type fail, and that counts compilations.
class TestDevice : public NullGfxDevice
{
public:
    // A failing type still yields a program object, only marked unsupported. EnsureCompiled
    // therefore treats it as compiled, drops the code and does not try again, whereas a null
    // result would leave the variant uncompiled.
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output) override
    {
        ++compiled;
        GpuProgram* program = NullGfxDevice::CreateGpuProgram(type, code, output);
        if (type == failingType)
            program->SetNotSupported(true);
        // As a device's reflection does: every parameter it finds goes into the caller's set.
        output.GetParams()->AddVectorParam(0, kShaderParamFloat, 4, "_ReflectedTint", -1, output.GetPropertyNames());
        shaderName = output.GetShaderName();
        return program;
    }
    // The pointer is recorded before the base call frees the variant; afterwards it is compared as
    // an address and never read through.
    void DestroySubProgram(SubProgram* subProgram) override
    {
        destroyedSubPrograms.push_back(subProgram);
        NullGfxDevice::DestroySubProgram(subProgram);
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        ++destroyedGpuPrograms;
        NullGfxDevice::DestroyGpuProgram(program);
    }
    std::vector<const SubProgram*> destroyedSubPrograms;
    int destroyedGpuPrograms = 0;
    int compiled = 0;
    std::string shaderName;
    ShaderGpuProgramType failingType = kShaderGpuProgramUnknown;
};

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        m_Program = DERUD_NEW(Program, kMemShader)(3, kShaderVertex);
    }
    void TearDown() override
    {
        // Null when a test has already released the program. The release comes before the old
        // device returns, so that the variants end in m_Device and its counters.
        if (m_Program)
            m_Program->Release(kMemShader);
        SetGfxDevice(m_Previous);
    }
    // Adds an uncompiled variant and leaves its ownership with the program. One byte of code is
    // enough for GetCodeSize to show the compile, by going from 1 to 0.
    SubProgram* Add(const ShaderKeywordSet& keywords, ShaderGpuProgramType type = kShaderGpuProgramGLES31AEP)
    {
        dynamic_array<uint8_t> code;
        code.push_back('x');
        SubProgram* sub = DERUD_NEW(SubProgram, kMemShader)(type, code, nullptr);
        sub->SetKeywords(keywords);
        m_Program->AddSubProgram(sub);
        return sub;
    }

    TestDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    Program* m_Program = nullptr;
};

// The result is an index into the list, or -1 when there is nothing to choose. Request {A, C}
// takes {A}: one keyword shared, none unasked for. Request {B} takes the empty set over {A, B},
// because the unasked A cancels at least what the shared B gains.
TEST(ProgramVariants, BestMatchScores)
{
    dynamic_array<ShaderKeywordSet> variants;
    variants.push_back(Set({}));
    variants.push_back(Set({A}));
    variants.push_back(Set({A, B}));
    struct Case
    {
        ShaderKeywordSet request;
        int expected;
    } cases[] = {
        {Set({A}), 1}, {Set({A, C}), 1}, {Set({C}), 0}, {Set({A, B, C}), 2}, {Set({}), 0}, {Set({B}), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FindBestMatchingShaderKeywordSet(c.request, variants, nullptr));

    // Both carry one keyword that was not requested, so they score alike and the lower index wins.
    // Excluding {A} leaves index 1.
    dynamic_array<ShaderKeywordSet> tie;
    tie.push_back(Set({A}));
    tie.push_back(Set({B}));
    EXPECT_EQ(0, FindBestMatchingShaderKeywordSet(Set({}), tie, nullptr));
    dynamic_array<ShaderKeywordSet> excluded;
    excluded.push_back(Set({A}));
    EXPECT_EQ(1, FindBestMatchingShaderKeywordSet(Set({}), tie, &excluded));
    EXPECT_EQ(-1, FindBestMatchingShaderKeywordSet(Set({}), dynamic_array<ShaderKeywordSet>(), nullptr));
}

TEST_F(ProgramTest, MatchingCachesAndCompilesOnce)
{
    SubProgram* none = Add(Set({}));
    SubProgram* a = Add(Set({A}));
    Add(Set({A, B}));
    ShaderKeywordSet matched;
    ShaderSnippetResult result;
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(Set({A, C}), matched, result));
    EXPECT_EQ(kShaderSnippetOk, result);
    EXPECT_TRUE(matched == Set({A}));
    EXPECT_EQ(1, m_Device.compiled);
    EXPECT_EQ(0u, a->GetCodeSize());
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(Set({A, C}), matched, result));
    EXPECT_EQ(1, m_Device.compiled);
    EXPECT_EQ(1u, m_Program->GetCacheSize());
    EXPECT_EQ(none, m_Program->GetMatchingSubProgram(Set({C}), matched, result));
    EXPECT_TRUE(matched == Set({}));

    // Requests differing only above keyword 63 share a hash and stay apart.
    Program::ShaderKeywordHashFunctor hash;
    EXPECT_EQ(hash(Set({A, 70})), hash(Set({A, 100})));
    m_Program->GetMatchingSubProgram(Set({A, 70}), matched, result);
    m_Program->GetMatchingSubProgram(Set({A, 100}), matched, result);
    // The entries are {A, C}, {C}, {A, 70} and {A, 100}. The cache is keyed by the request and not
    // by the match, so three of them lead to the same variant {A}.
    EXPECT_EQ(4u, m_Program->GetCacheSize());
}

// The device is the one owner that ends a variant: each one leaving the program (refused as
// unsupported, removed, or with the program) reaches the device once, and the device frees it
// together with its device program.
TEST_F(ProgramTest, EveryVariantEndsInTheDeviceOnce)
{
    m_Device.failingType = kShaderGpuProgramGLES3;
    SubProgram* kept = Add(Set({}));
    SubProgram* removed = Add(Set({A}));
    kept->EnsureCompiled();
    removed->EnsureCompiled();
    dynamic_array<uint8_t> code;
    code.push_back('x');
    SubProgram* refused = DERUD_NEW(SubProgram, kMemShader)(kShaderGpuProgramGLES3, code, nullptr);
    // Compiled before it is added, so AddSubProgram already sees that it is unsupported and ends
    // it at once. That puts it first in the list checked below.
    refused->EnsureCompiled();
    m_Program->AddSubProgram(refused);
    m_Program->RemoveVariants({Set({A})});
    m_Program->Release(kMemShader);
    m_Program = nullptr;
    EXPECT_EQ((std::vector<const SubProgram*>{refused, removed, kept}), m_Device.destroyedSubPrograms);
    EXPECT_EQ(3, m_Device.destroyedGpuPrograms);
}

TEST_F(ProgramTest, CompilingHandsTheDeviceThePassesNameSetAndTheShadersName)
{
    g_LastParsedShaderName() = "Test/Compiled";
    PassPropertyNames names;
    dynamic_array<uint8_t> code;
    code.push_back('x');
    SubProgram* sub = DERUD_NEW(SubProgram, kMemShader)(kShaderGpuProgramGLES31AEP, code, &names);
    // The variant copied the name when it was constructed, so a shader parsed later does not
    // change what the device is told.
    g_LastParsedShaderName() = "Test/Later";
    m_Program->AddSubProgram(sub);
    sub->EnsureCompiled();
    EXPECT_EQ("Test/Compiled", m_Device.shaderName);
    const int tint = GetFastPropertyIndexByName("_ReflectedTint");
    EXPECT_EQ(std::vector<int>{tint}, names.GetNames()) << "the pass learns what its program reads";
}

// Requests differing only in keywords 32 to 63 get different slots of the cache: the slot comes
// from the hash's low bits, which in ShaderKeywordHashFunctor's hash depend on keywords 0 to 31.
TEST(ProgramCacheHash, KeywordsAbove31SpreadOverTheSlots)
{
    Program::ShaderKeywordHashFunctor partHash;
    Program::ShaderKeywordCacheHash cacheHash;
    std::set<size_t> partSlots, cacheSlots;
    for (int k = 32; k < 64; ++k)
    {
        ShaderKeywordSet set;
        set.Enable(1);
        set.Enable(k);
        partSlots.insert(partHash(set) & 31);
        cacheSlots.insert(cacheHash(set) & 31);
    }
    EXPECT_EQ(1u, partSlots.size());
    // Thirty-two keys thrown at random into 32 slots would fill about 20 of them, so a bound of 14
    // leaves room for a less even spread.
    EXPECT_GE(cacheSlots.size(), 14u);
}

// A stored key equal to the marker would read as a free slot, so such a request is matched afresh
// each time. With a single variant the answer is {A}, whatever keywords the marker holds.
TEST_F(ProgramTest, RequestEqualToTheEmptyMarkerIsServedUncached)
{
    SubProgram* a = Add(Set({A}));
    ShaderKeywordSet marker = Program::GetCacheEmptyKey();
    ShaderKeywordSet matched;
    ShaderSnippetResult result;
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(marker, matched, result));
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(marker, matched, result));
    EXPECT_EQ(kShaderSnippetOk, result);
    EXPECT_EQ(0u, m_Program->GetCacheSize());
}

TEST_F(ProgramTest, UnsupportedVariantIsChosenOnceThenNever)
{
    m_Device.failingType = kShaderGpuProgramGLES3;
    SubProgram* fallback = Add(Set({}));
    SubProgram* failing = Add(Set({A}), kShaderGpuProgramGLES3);
    ShaderKeywordSet matched;
    ShaderSnippetResult result;
    EXPECT_EQ(failing, m_Program->GetMatchingSubProgram(Set({A}), matched, result));
    EXPECT_EQ(kShaderSnippetUnsupported, result);
    // The unsupported answer is not cached; otherwise the repeated request would get it again
    // instead of the fallback.
    EXPECT_EQ(0u, m_Program->GetCacheSize());
    EXPECT_EQ(fallback, m_Program->GetMatchingSubProgram(Set({A}), matched, result));
    EXPECT_EQ(kShaderSnippetOk, result);
    // {A} would be the closest match here too. It is excluded as a variant, not just for the
    // request that found it failing.
    EXPECT_EQ(fallback, m_Program->GetMatchingSubProgram(Set({A, B}), matched, result));

    // A sub-program compiled before it is added and found unsupported is not kept.
    dynamic_array<uint8_t> code;
    SubProgram* precompiled = DERUD_NEW(SubProgram, kMemShader)(kShaderGpuProgramGLES3, code, nullptr);
    precompiled->SetKeywords(Set({C}));
    precompiled->EnsureCompiled();
    // The pointer must not be used after this call, since the unsupported variant is ended rather
    // than stored.
    m_Program->AddSubProgram(precompiled);
    EXPECT_EQ(2, m_Program->GetSubProgramCount());
    EXPECT_EQ(2u, m_Program->GetUnsupportedVariants().size()); // {A} (requested and matched), {C}
}

TEST_F(ProgramTest, RemoveVariantsMovesTheLastIntoTheGap)
{
    Add(Set({}));
    Add(Set({A}));
    SubProgram* third = Add(Set({A, B}));
    ShaderKeywordSet matched;
    ShaderSnippetResult result;
    m_Program->GetMatchingSubProgram(Set({}), matched, result);
    m_Program->RemoveVariants({Set({})});
    EXPECT_EQ(0u, m_Program->GetCacheSize());
    ASSERT_EQ(2, m_Program->GetSubProgramCount());
    // Removing index 0 of {}, {A}, {A, B} puts the last variant there and leaves {A} at 1. The
    // keyword list moves in step, since both are read by the same index.
    EXPECT_EQ(third, &m_Program->GetSubProgram(0));
    EXPECT_TRUE(m_Program->GetVariantKeywords()[0] == Set({A, B}));
    EXPECT_TRUE(m_Program->IsSupported());
    m_Program->ComputeSupportsShadows();
    EXPECT_FALSE(m_Program->SupportsShadows());
    // The shadow answer is a stored result, so a newly added variant counts only after
    // ComputeSupportsShadows has run again.
    Add(Set({7}));
    m_Program->ComputeSupportsShadows();
    EXPECT_TRUE(m_Program->SupportsShadows());
}
// The cache's table is made at the first lookup: removing variants before any lookup (as the
// conversion does for a pass's unsupported variants) leaves a program whose later lookups cache.
TEST_F(ProgramTest, VariantsRemovedBeforeTheFirstLookupLeaveAWorkingCache)
{
    Add(Set({}));
    SubProgram* a = Add(Set({A}));
    EXPECT_EQ(0u, m_Program->GetCacheSize());
    m_Program->RemoveVariants({Set({})});
    EXPECT_EQ(0u, m_Program->GetCacheSize());
    ShaderKeywordSet matched;
    ShaderSnippetResult result;
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(Set({}), matched, result));
    EXPECT_EQ(kShaderSnippetOk, result);
    EXPECT_TRUE(matched == Set({A}));
    EXPECT_EQ(1u, m_Program->GetCacheSize());
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(Set({}), matched, result));
    EXPECT_EQ(1, m_Device.compiled);
    // No variant carries {B}, yet the cache is emptied all the same, and the next lookup fills it
    // again.
    m_Program->RemoveVariants({Set({B})});
    EXPECT_EQ(0u, m_Program->GetCacheSize());
    EXPECT_EQ(a, m_Program->GetMatchingSubProgram(Set({C}), matched, result));
    EXPECT_EQ(1u, m_Program->GetCacheSize());
}
} // namespace
