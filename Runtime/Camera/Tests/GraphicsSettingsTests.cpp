/*
 * Checks the stored form of the graphics settings, their defaults and reset, and how built-in
 * shader settings and preloaded collections act through function hooks. The fixture installs hooks
 * that work on the globals here: they look up pass counts in a map, hand out material records from
 * a small pool and log what was called. A test prepares shaders and pass counts, calls the
 * settings and then reads the logs. The fixture empties the map and the logs before each test and
 * removes the hooks after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
// The test's material: the shader it uses. The settings only pass material pointers through
// their hooks, so the test hands out its own record behind the engine's type; naming a class
// Derud::Material here would clash with the engine's real one.
struct TestMaterial
{
    Object* shader = nullptr;
};
// Undoes the cast made in CreateMaterial, so it is valid only for pointers that came from there.
TestMaterial& AsTest(Derud::Material& material) { return reinterpret_cast<TestMaterial&>(material); }

std::map<int, int> gPassCounts;   // shader instance id -> passes of its active subshader
std::vector<std::string> gShaderCalls;
std::vector<int> gWarmedUp;
// A fixed pool, so the addresses stay put while the tests compare material pointers. One test can
// create at most four.
TestMaterial gMaterials[4];
int gMaterialCount = 0;

// A shader without an entry stands for one that has no subshader. Its -1 is below the number of
// passes a caller can sensibly require.
int PassCount(Object& shader)
{
    auto found = gPassCounts.find(shader.GetInstanceID());
    return found != gPassCounts.end() ? found->second : -1;
}
Derud::Material* CreateMaterial(Object& shader, int hideFlags, bool last)
{
    gShaderCalls.push_back("create " + std::to_string(hideFlags) + (last ? " true" : " false"));
    TestMaterial* material = &gMaterials[gMaterialCount++];
    material->shader = &shader;
    return reinterpret_cast<Derud::Material*>(material);
}
Object* GetShader(Derud::Material& material) { return AsTest(material).shader; }
void SetShader(Derud::Material& material, Object& shader)
{
    gShaderCalls.push_back("set");
    AsTest(material).shader = &shader;
}
void Warmup(Object& collection) { gWarmedUp.push_back(collection.GetInstanceID()); }

// Stores a single field under the name the full settings use, for the test that reads such data
// into the full class.
struct OldGraphicsSettings
{
    BuiltinShaderSettings m_Deferred;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Deferred, "m_Deferred");
    }
};

class GraphicsSettingsTest : public SettingsTest
{
protected:
    GraphicsSettingsTest()
    {
        gPassCounts.clear();
        gShaderCalls.clear();
        gWarmedUp.clear();
        // Starting again at the first record is enough, because CreateMaterial overwrites the
        // shader it holds.
        gMaterialCount = 0;
        GraphicsSettingsShaderHooks hooks;
        hooks.getActiveSubShaderPassCount = &PassCount;
        hooks.createMaterial = &CreateMaterial;
        hooks.getMaterialShader = &GetShader;
        hooks.setMaterialShader = &SetShader;
        hooks.warmupShaders = &Warmup;
        SetGraphicsSettingsShaderHooks(&hooks);
    }
    ~GraphicsSettingsTest() override { SetGraphicsSettingsShaderHooks(nullptr); }

    GraphicsSettings& Graphics() { return MakeManager<GraphicsSettings>(ManagerContext::kGraphicsSettings); }
};
}

// Fixes the whole layout of 96 bytes: three shader settings of 16 each, a list of one reference in
// 16, a list of two in 28 and the flag padded to 4.
TEST_F(GraphicsSettingsTest, StoredLayoutByteForByte)
{
    GraphicsSettings& settings = Graphics();
    settings.m_DeferredReflections.m_Mode = 0;
    settings.m_LegacyDeferred.m_Shader.SetInstanceID(-20);
    settings.m_AlwaysIncludedShaders.push_back(ShaderReference(-22));
    settings.m_PreloadedShaders.push_back(ShaderVariantCollectionReference(-24));
    settings.m_PreloadedShaders.push_back(ShaderVariantCollectionReference(-26));
    settings.m_ShaderSettings.useScreenSpaceShadows = true;

    ByteBuilder expected;
    // These settings were not touched, so the default mode 1 is stored with an empty reference. A
    // reference takes 12 bytes, here a 4-byte id and 8 zero bytes.
    expected.LE(1, 4).LE(0, 4).LE(0, 8);                          // m_Deferred: mode, then the reference
    expected.LE(0, 4).LE(0, 4).LE(0, 8);                          // m_DeferredReflections
    // A negative id is stored in two's complement with the low byte first, so -20 becomes EC FF FF
    // FF.
    expected.LE(1, 4).LE((uint32_t)-20, 4).LE(0, 8);              // m_LegacyDeferred
    // A list is its 4-byte length followed by its references.
    expected.LE(1, 4).LE((uint32_t)-22, 4).LE(0, 8);              // m_AlwaysIncludedShaders
    expected.LE(2, 4).LE((uint32_t)-24, 4).LE(0, 8).LE((uint32_t)-26, 4).LE(0, 8);
    expected.U8(1).Zeros(3);                                      // useScreenSpaceShadows, aligned
    EXPECT_EQ(expected.Get(), sertest::WriteToBytes(settings));
}

TEST_F(GraphicsSettingsTest, ReadsBackFromHandWrittenData)
{
    ByteBuilder data;
    // Mode 7 and id -30 differ from the defaults, so a field that was not read would show.
    data.LE(7, 4).LE((uint32_t)-30, 4).LE(0, 8);
    data.LE(0, 4).LE(0, 4).LE(0, 8);
    data.LE(1, 4).LE(0, 4).LE(0, 8);
    data.LE(0, 4);
    data.LE(1, 4).LE((uint32_t)-32, 4).LE(0, 8);
    data.U8(1).Zeros(3);
    GraphicsSettings& settings = ProduceBare<GraphicsSettings>();
    // The read has to end exactly at the end of the data: 48 bytes of shader settings, 4 for the
    // empty list, 16 for the list of one and 4 for the flag make 72.
    EXPECT_EQ(data.Get().size(), sertest::ReadFromBytes(data.Get(), settings));
    EXPECT_EQ(7, settings.m_Deferred.m_Mode);
    EXPECT_EQ(-30, settings.m_Deferred.m_Shader.GetInstanceID());
    EXPECT_EQ(0, settings.m_DeferredReflections.m_Mode);
    EXPECT_TRUE(settings.m_AlwaysIncludedShaders.empty());
    ASSERT_EQ(1u, settings.m_PreloadedShaders.size());
    EXPECT_EQ(-32, settings.m_PreloadedShaders[0].GetInstanceID());
    EXPECT_TRUE(settings.m_ShaderSettings.useScreenSpaceShadows);
    EXPECT_EQ(0, m_Log.CorruptionReports());
}

TEST_F(GraphicsSettingsTest, ProducedDefaultsAndSmartReset)
{
    GraphicsSettings& settings = ProduceBare<GraphicsSettings>();
    EXPECT_EQ(1, settings.m_Deferred.m_Mode);
    EXPECT_EQ(1, settings.m_DeferredReflections.m_Mode);
    EXPECT_EQ(1, settings.m_LegacyDeferred.m_Mode);
    EXPECT_FALSE(settings.m_ShaderSettings.useScreenSpaceShadows);
    settings.m_Deferred.m_Mode = 0;
    settings.m_LegacyDeferred.m_Shader.SetInstanceID(-2);
    settings.m_AlwaysIncludedShaders.push_back(ShaderReference(-4));
    settings.m_ShaderSettings.useScreenSpaceShadows = true;
    // The reset brings back the modes and the shadow flag but leaves references and lists alone,
    // so the assigned shaders survive it.
    settings.SmartReset();
    EXPECT_EQ(1, settings.m_Deferred.m_Mode);
    EXPECT_FALSE(settings.m_ShaderSettings.useScreenSpaceShadows);
    EXPECT_EQ(-2, settings.m_LegacyDeferred.m_Shader.GetInstanceID());
    EXPECT_EQ(1u, settings.m_AlwaysIncludedShaders.size());
}

// Types 0 to 2 each select their own member. Numbers outside that range, on either side, fall back
// to the deferred settings instead of failing.
TEST_F(GraphicsSettingsTest, BuiltinShaderTypeSelection)
{
    GraphicsSettings& settings = Graphics();
    EXPECT_EQ(&settings.m_Deferred, &settings.GetBuiltinShaderSettings(0));
    EXPECT_EQ(&settings.m_DeferredReflections, &settings.GetBuiltinShaderSettings(1));
    EXPECT_EQ(&settings.m_LegacyDeferred, &settings.GetBuiltinShaderSettings(2));
    EXPECT_EQ(&settings.m_Deferred, &settings.GetBuiltinShaderSettings(7));
    EXPECT_EQ(&settings.m_Deferred, &settings.GetBuiltinShaderSettings(-1));
}

TEST_F(GraphicsSettingsTest, AShaderWithTooFewPassesMakesNoMaterialAndSaysHowManyAreNeeded)
{
    Object& shader = MakeAsset<CLASS_Shader>();
    gPassCounts[shader.GetInstanceID()] = 1;
    BuiltinShaderSettings settings;
    settings.m_Shader.SetInstanceID(shader.GetInstanceID());
    Derud::Material* material = nullptr;
    settings.CreateMaterialIfNeeded(material, 2);
    EXPECT_EQ(nullptr, material);
    EXPECT_EQ(1, m_Log.Count("This custom render path shader needs to have at least 2 passes."));
    // The pass count is checked before the create hook is reached, so no material is made only to
    // be discarded.
    EXPECT_TRUE(gShaderCalls.empty());
}

TEST_F(GraphicsSettingsTest, MaterialsAreCreatedOnceAndFollowTheShader)
{
    Object& first = MakeAsset<CLASS_Shader>();
    Object& second = MakeAsset<CLASS_Shader>();
    gPassCounts[first.GetInstanceID()] = 2;
    gPassCounts[second.GetInstanceID()] = 3;
    BuiltinShaderSettings settings;
    settings.m_Shader.SetInstanceID(first.GetInstanceID());
    Derud::Material* material = nullptr;
    settings.CreateMaterialIfNeeded(material, 2);
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(&first, AsTest(*material).shader);
    Derud::Material* created = material;
    settings.CreateMaterialIfNeeded(material, 2);   // already this shader: untouched
    EXPECT_EQ(created, material);
    EXPECT_EQ((std::vector<std::string>{"create 61 false"}), gShaderCalls);

    settings.m_Shader.SetInstanceID(second.GetInstanceID());
    settings.CreateMaterialIfNeeded(material, 2);
    // A new shader is set on the existing material instead of making another one, so a pointer
    // held by the caller stays good.
    EXPECT_EQ(created, material);
    EXPECT_EQ(&second, AsTest(*material).shader);
    EXPECT_EQ((std::vector<std::string>{"create 61 false", "set"}), gShaderCalls);
}

// An unset reference and an id that names no object both end quietly. A shader that exists but has
// no subshader is reported as having too few passes, through the -1 from PassCount.
TEST_F(GraphicsSettingsTest, AMissingShaderOrAShaderWithoutSubshadersChangesNothing)
{
    BuiltinShaderSettings settings;
    Derud::Material* material = nullptr;
    settings.CreateMaterialIfNeeded(material, 1);   // no shader
    settings.m_Shader.SetInstanceID(-1000);         // names nothing
    settings.CreateMaterialIfNeeded(material, 1);
    EXPECT_EQ(nullptr, material);
    EXPECT_EQ(0u, m_Log.Lines().size()) << (m_Log.Lines().empty() ? std::string() : m_Log.Lines()[0]);

    Object& empty = MakeAsset<CLASS_Shader>();   // no subshader at all
    settings.m_Shader.SetInstanceID(empty.GetInstanceID());
    settings.CreateMaterialIfNeeded(material, 1);
    EXPECT_EQ(nullptr, material);
    EXPECT_EQ(1, m_Log.Count("at least 1 passes"));
}

TEST_F(GraphicsSettingsTest, WarmupSkipsCollectionsThatDoNotResolve)
{
    GraphicsSettings& settings = Graphics();
    Object& a = MakeAsset<CLASS_ShaderVariantCollection>();
    Object& b = MakeAsset<CLASS_ShaderVariantCollection>();
    Object& notACollection = MakeAsset<CLASS_Shader>();
    // The middle reference names no object. It has to be stepped over without a log line and
    // without ending the loop, so the last collection is still warmed up.
    settings.m_PreloadedShaders = {ShaderVariantCollectionReference(a.GetInstanceID()), ShaderVariantCollectionReference(-5000),
                                   ShaderVariantCollectionReference(b.GetInstanceID())};
    settings.WarmupPreloadedShaders();
    EXPECT_EQ((std::vector<int>{a.GetInstanceID(), b.GetInstanceID()}), gWarmedUp);
    EXPECT_EQ(0u, m_Log.Lines().size()) << (m_Log.Lines().empty() ? std::string() : m_Log.Lines()[0]);
    (void)notACollection;
}

TEST_F(GraphicsSettingsTest, ReferencesAreRemappedShadersFirstThenTheLists)
{
    GraphicsSettings& settings = Graphics();
    settings.m_Deferred.m_Shader.SetInstanceID(-2);
    settings.m_DeferredReflections.m_Shader.SetInstanceID(-4);
    settings.m_LegacyDeferred.m_Shader.SetInstanceID(-6);
    settings.m_AlwaysIncludedShaders.push_back(ShaderReference(-8));
    settings.m_PreloadedShaders.push_back(ShaderVariantCollectionReference(-10));
    // Returns each id unchanged, so the transfer records the order of visits and leaves the
    // references as they were.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int> seen;
        int GenerateInstanceID(int id, TransferMetaFlags) override
        {
            seen.push_back(id);
            return id;
        }
    } recorder;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&recorder);
    settings.Transfer(remap);
    // The order is that of the stored fields. The ids all differ, so a swapped or skipped
    // reference would be noticed.
    EXPECT_EQ((std::vector<int>{-2, -4, -6, -8, -10}), recorder.seen);
}

TEST_F(GraphicsSettingsTest, GraphicsSettingsWithoutShaderSettingsKeepTheDefault)
{
    OldGraphicsSettings old;
    // Zero differs from the default mode of 1, so after the read it can come only from the stored
    // data.
    old.m_Deferred.m_Mode = 0;
    GraphicsSettings& settings = ProduceBare<GraphicsSettings>();
    ReadTolerant(Store(old, "GraphicsSettings"), settings);
    EXPECT_EQ(0, settings.m_Deferred.m_Mode);
    // A field that the stored data lacks keeps the value the object was produced with.
    EXPECT_EQ(1, settings.m_DeferredReflections.m_Mode);
    EXPECT_FALSE(settings.m_ShaderSettings.useScreenSpaceShadows);
}

