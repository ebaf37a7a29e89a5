/*
 * Checks how shaders are found by name: through the ScriptMapper, through the table of old names,
 * and through FindDuvoraDodShader with its dependency list. The fixture installs a null device and
 * a fresh mapper in the manager context, so shader text can be parsed and fallbacks resolved
 * without a GPU. MakeShader builds a shader from text and by default adds it to that mapper, and
 * the tests then vary hide flags, the baked flag or the text and compare the pointers they get
 * back. The last test writes the mapper out and reads it into a second one.
 */
#include <gtest/gtest.h>

#include "Runtime/Logging/ScopedLogCapture.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParserState.h"

namespace
{
ScopedObjectModel::Options ObjectModelOptions()
{
    ScopedObjectModel::Options options;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// The pass name BASE is the last part of the "Test/Base/BASE" path that the UsePass lines below
// ask for.
const char kPass[] = "Pass { Name \"BASE\" Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";

class ShaderNameRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put back whatever device was set before, which may be none.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // Parser caps are global state: back to their defaults, so values left by an earlier test
        // cannot change how these shaders parse.
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        m_Mapper = CreateObjectFromCode<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        // The context outlives the fixture and would otherwise keep pointing at this test's
        // mapper.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        SetGfxDevice(m_Previous);
    }

    // `extra` lands after the SubShader block, where a Fallback line belongs. The shader joins the
    // mapper only after SetScript, so the mapper cannot return it for its own name during that
    // call. With `registered` false the mapper does not know it, and only the returned pointer or
    // a dependency list leads to it.
    Shader* MakeShader(const std::string& name, const std::string& extra = "", bool registered = true)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(("Shader \"" + name + "\" { SubShader { " + kPass + " } " + extra + " }").c_str()), false);
        if (registered)
            m_Mapper->AddShader(shader, name);
        return shader;
    }

    // Declared first, so it is built before the other members and destroyed after them; SetUp can
    // already create objects.
    ScopedObjectModel m_Model{ObjectModelOptions()};
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ScriptMapper* m_Mapper = nullptr;
};

// The match is exact: case and trailing spaces count, and a leading space is part of some old
// names. A name that is already current is not a key, so "Legacy Shaders/Diffuse" gives null
// instead of itself.
TEST(ShaderOldNames, OldNamesMapExactlyToTheirCurrentNames)
{
    struct Case
    {
        const char* name;
        // Null when `name` is not an old name.
        const char* current;
    };
    const Case cases[] = {
        {"Diffuse", "Legacy Shaders/Diffuse"},
        {" Diffuse", "Legacy Shaders/Diffuse"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {"Transparent/Cutout/Soft Edge Unlit", "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit"},
        {"RenderFX/Skybox", "Skybox/6 Sided"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
        {"diffuse", nullptr},
        {"Diffuse ", nullptr},
        {"Legacy Shaders/Diffuse", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        const char* found = GetNonLegacyShaderName(c.name);
        // Null needs its own branch: EXPECT_STREQ compares text, and a null result for a name that
        // should map fails there without being read.
        if (c.current == nullptr)
            EXPECT_EQ(nullptr, found) << c.name;
        else
            EXPECT_STREQ(c.current, found) << c.name;
    }
}

TEST_F(ShaderNameRegistryTest, FindShaderTakesOldNamesOnlyWhenTheNameItselfIsMissing)
{
    Shader* legacy = MakeShader("Legacy Shaders/Diffuse");
    EXPECT_EQ(legacy, m_Mapper->FindShader("Legacy Shaders/Diffuse"));
    // Nothing is registered as "Diffuse" yet, so the lookup goes on to its current name, "Legacy
    // Shaders/Diffuse", and finds that shader.
    EXPECT_EQ(legacy, m_Mapper->FindShader("Diffuse"));
    EXPECT_EQ(legacy, m_Mapper->FindShader(" Diffuse"));
    // No shader is registered under this name or under a current name for it.
    EXPECT_EQ(nullptr, m_Mapper->FindShader("Specular"));
    // A shader registered under an old name itself is found by it first.
    Shader* old = MakeShader("Diffuse");
    EXPECT_EQ(old, m_Mapper->FindShader("Diffuse"));
}

// With two live shaders of one name the later one wins, unless its hide flags hold the whole
// combination 61; then the earlier one is returned.
TEST_F(ShaderNameRegistryTest, ALaterHiddenShaderOfTheSameNameDoesNotReplaceTheFirst)
{
    Shader* first = MakeShader("Test/Twice");
    Shader* second = MakeShader("Test/Twice");
    EXPECT_EQ(second, m_Mapper->FindShader("Test/Twice"));
    // 61 is 32 + 16 + 8 + 4 + 1. Clearing the 8 below leaves 53, which no longer counts as hidden,
    // so the second shader wins again.
    second->SetHideFlags(61);
    EXPECT_EQ(first, m_Mapper->FindShader("Test/Twice"));
    second->SetHideFlags(61 & ~8);   // not every bit of the combination
    EXPECT_EQ(second, m_Mapper->FindShader("Test/Twice"));
    DestroySingleObject(first);      // unresolved references are skipped
    // Hidden once more, yet still found: with the first shader destroyed there is no other
    // candidate.
    second->SetHideFlags(61);
    EXPECT_EQ(second, m_Mapper->FindShader("Test/Twice"));
}

// The second lookup of the same shader must not add it again, so the list stays at one entry.
TEST_F(ShaderNameRegistryTest, UnbakedLookupsAskTheMapperAndRecordWhatTheyFindOnce)
{
    Shader* base = MakeShader("Test/Base");
    std::vector<PPtr<Shader>> dependencies;
    EXPECT_EQ(base, FindDuvoraDodShader("Test/Base", dependencies, false));
    EXPECT_EQ(base, FindDuvoraDodShader("Test/Base", dependencies, false));
    ASSERT_EQ(1u, dependencies.size());
    EXPECT_EQ(base->GetInstanceID(), dependencies[0].GetInstanceID());
    // A failed lookup returns null and leaves the list as it was.
    EXPECT_EQ(nullptr, FindDuvoraDodShader("Test/Nowhere", dependencies, false));
    EXPECT_EQ(1u, dependencies.size());
}

TEST_F(ShaderNameRegistryTest, BakedLookupsSearchOnlyTheListAndNeverChangeIt)
{
    // Left out of the mapper, so a hit can only come from the list; the next shader is the reverse
    // case, known to the mapper but not listed.
    Shader* listed = MakeShader("Legacy Shaders/Diffuse", "", false);
    Shader* mapped = MakeShader("Test/OnlyInTheMapper");
    std::vector<PPtr<Shader>> dependencies = {PPtr<Shader>(listed)};
    EXPECT_EQ(listed, FindDuvoraDodShader("Legacy Shaders/Diffuse", dependencies, true));
    // Old names are translated for list lookups too, while the lower-case spelling below finds
    // nothing.
    EXPECT_EQ(listed, FindDuvoraDodShader("Diffuse", dependencies, true));
    EXPECT_EQ(nullptr, FindDuvoraDodShader("Test/OnlyInTheMapper", dependencies, true));
    EXPECT_EQ(nullptr, FindDuvoraDodShader("legacy shaders/diffuse", dependencies, true));
    EXPECT_EQ(1u, dependencies.size());
    (void)mapped;
}

TEST_F(ShaderNameRegistryTest, ALookupThatParsesKeepsTheNameOfTheShaderBeingParsed)
{
    Shader* base = MakeShader("Test/Base");
    // The base shader waits for its parse, as after a load.
    base->AwakeFromLoadThreaded();
    base->SetScriptDontDirty(TextAsset::ScriptString(("Shader \"Test/Base\" { SubShader { " + std::string(kPass) + " } }").c_str()));
    // Stands in for an outer parse under way. The lookup parses Test/Base, and without a restore
    // its name would be left here.
    DuvoraDod::g_LastParsedShaderName() = "Test/Outer";
    std::vector<PPtr<Shader>> dependencies;
    EXPECT_EQ(base, FindDuvoraDodShader("Test/Base", dependencies, false));
    // Proves that the lookup did parse; otherwise the name check below would pass without testing
    // anything.
    EXPECT_FALSE(base->NeedsParse());
    EXPECT_EQ("Test/Outer", DuvoraDod::g_LastParsedShaderName());
}

TEST_F(ShaderNameRegistryTest, FallbacksAndUsedPassesResolveThroughTheParsingShadersList)
{
    Shader* base = MakeShader("Test/Base");
    Shader* user = MakeShader("Test/User", "Fallback \"Test/Base\"");
    // One subshader of its own plus the one taken from Test/Base.
    EXPECT_EQ(2, user->GetShaderLabShader()->GetSubShaderCount());
    ASSERT_EQ(1u, user->GetDependencies().size());
    EXPECT_EQ(base->GetInstanceID(), user->GetDependencies()[0].GetInstanceID());

    // UsePass brings in the BASE pass, the only one in this subshader, so the pass count is 1.
    Shader* passes = CreateObjectFromCode<Shader>();
    const bool passesParsed = passes->SetScript(TextAsset::ScriptString("Shader \"Test/Passes\" { SubShader { UsePass \"Test/Base/BASE\" } }"), false);
    EXPECT_TRUE(passesParsed);
    EXPECT_EQ(1, passes->GetShaderLabShader()->GetSubShader(0).GetPassCount());

    // Baked with an empty list, nothing is found even though the mapper knows the name.
    Shader* baked = CreateObjectFromCode<Shader>();
    // Set before SetScript, because the names are resolved while the text is parsed.
    baked->SetBaked(true);
    baked->SetScript(TextAsset::ScriptString("Shader \"Test/Baked\" { SubShader { UsePass \"Test/Base/BASE\" } }"), false);
    EXPECT_FALSE(baked->IsSupported());
    EXPECT_TRUE(baked->GetDependencies().empty());
}

TEST_F(ShaderNameRegistryTest, AFallbackWithoutARuntimeFormIsToldFromAMissingOne)
{
    // No error shader here: a shader whose text fails stays without a runtime form.
    ASSERT_EQ(nullptr, Shader::GetDefaultDuvoraDodShader());
    // "ZTest Sideways" does not parse, which leaves the shader without a runtime form. It is
    // registered by hand below, so the name is found but cannot serve as a fallback.
    Shader* broken = CreateObjectFromCode<Shader>();
    broken->SetScript(TextAsset::ScriptString("Shader \"Test/Broken\" { SubShader { Pass { ZTest Sideways } } }"), false);
    ASSERT_EQ(nullptr, broken->GetShaderLabShader());
    m_Mapper->AddShader(broken, "Test/Broken");
    const struct
    {
        const char* fallback;
        const char* console;
    } cases[] = {
        {"Test/Broken", "Shader 'Test/User': failed to set fallback shader 'Test/Broken'"},
        {"Test/Nowhere", "Shader 'Test/User': fallback shader 'Test/Nowhere' not found"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so the counts do not include the message of the case
        // before.
        ScopedLogCapture log;
        Shader* user = MakeShader("Test/User", std::string("Fallback \"") + c.fallback + "\"", false);
        EXPECT_EQ(1, log.Count(c.console)) << log.Text();
        // Counts by the common prefix, so a second message with other wording would show up as
        // well.
        EXPECT_EQ(1, log.Count("Shader 'Test/User':")) << "one message only\n" << log.Text();
        // A fallback that fails does not fail the shader that names it.
        ASSERT_NE(nullptr, user->GetShaderLabShader());
        EXPECT_EQ(1, user->GetShaderLabShader()->GetSubShaderCount()) << "only its own subshader";
    }
}

TEST_F(ShaderNameRegistryTest, TheMapIsStoredUnlessTheOptionAsksForPreloadedShadersOnly)
{
    Shader* a = MakeShader("Test/A");
    Shader* b = MakeShader("Test/B");
    struct Case
    {
        TransferInstructionFlags flags;
        bool preload;
        bool stored;
    };
    // The map is left out in just one case: the option is set and the mapper does not preload.
    const Case cases[] = {
        {kNoTransferInstructionFlags, false, true},
        {kShaderMapOnlyWhenPreloading, false, false},
        {kShaderMapOnlyWhenPreloading, true, true},
    };
    for (const Case& c : cases)
    {
        m_Mapper->m_PreloadShaders = c.preload;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*m_Mapper, &bytes, c.flags);
        // The reading side decides on its own value before the read: the same as the writer's.
        ScriptMapper* copy = CreateObjectFromCode<ScriptMapper>();
        copy->m_PreloadShaders = c.preload;
        ReadObjectFromVector(copy, bytes, c.flags);
        // Two entries, Test/A and Test/B, or none when the map was left out.
        EXPECT_EQ(c.stored ? 2u : 0u, copy->GetShaders().GetObjectToName().size()) << c.flags;
        EXPECT_EQ(c.preload, copy->m_PreloadShaders);
        if (c.stored)
        {
            // The copy refers to the same shader objects; they are not duplicated.
            EXPECT_EQ(a, copy->FindShader("Test/A"));
            EXPECT_EQ(b, copy->FindShader("Test/B"));
        }
        DestroySingleObject(copy);
    }
}
} // namespace
