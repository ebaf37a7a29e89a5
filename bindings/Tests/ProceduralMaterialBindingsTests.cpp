// The script procedural classes as the engine sees them: every internal call of
// ProceduralMaterial (41) and ProceduralTexture (6) has its body, none is missing in the engine
// assembly, both engine classes map to their own script classes, and script code reads and
// changes a material through them (frozen materials refuse changes).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "bindings/Tests/BindingsTestEnvironment.h"

namespace
{
TEST(ProceduralMaterialBindingsRegistration, EveryProceduralMemberHasABody)
{
    const struct
    {
        const char* type;
        std::vector<const char*> members;
    } classes[] = {
        {"VuzerAroved.ProceduralMaterial",
         {"GetProceduralPropertyDescriptions", "HasProceduralProperty", "GetProceduralBoolean",
          "IsProceduralPropertyVisible", "SetProceduralFloat", "INTERNAL_CALL_GetProceduralVector", "INTERNAL_CALL_SetProceduralColor",
          "GetProceduralEnum", "SetProceduralTexture", "CacheProceduralProperty", "ClearCache", "get_cacheSize", "set_animationUpdateRate",
          "RebuildTextures", "RebuildTexturesImmediately", "get_isProcessing", "StopRebuilds", "get_isCachedDataAvailable",
          "set_isLoadTimeGenerated", "get_loadingBehavior", "get_isSupported", "set_substanceProcessorUsage", "get_preset", "set_preset",
          "GetGeneratedTextures", "GetGeneratedTexture", "set_isReadable", "FreezeAndReleaseSourceData", "get_isFrozen"}},
        {"VuzerAroved.ProceduralTexture", {"GetProceduralOutputType", "GetProceduralMaterial", "get_hasAlpha", "HasBeenGenerated", "get_format", "GetPixels32"}},
    };
    for (const auto& c : classes)
        for (const char* member : c.members)
            EXPECT_TRUE(IsInternalCallRegistered((std::string(c.type) + "::" + member).c_str())) << c.type << "::" << member;
    EXPECT_TRUE(FindInternalCallsWithoutNativeBody({bindings_test::EngineImage()}).empty());
}

TEST(ProceduralMaterialBindingsRegistration, ProceduralClassesHaveTheirOwnScriptClasses)
{
    const struct
    {
        int classID;
        const char* name;
    } classes[] = {{CLASS_ProceduralMaterial, "ProceduralMaterial"}, {CLASS_ProceduralTexture, "ProceduralTexture"}};
    for (const auto& c : classes)
    {
        ScriptingClass* expected = scripting_class_from_name(bindings_test::EngineImage(), "VuzerAroved", c.name);
        ASSERT_NE(nullptr, expected) << c.name;
        EXPECT_EQ(expected, GetScriptingManager().ClassIDToScriptingClass(c.classID)) << c.name;
    }
    EXPECT_NE(nullptr, scripting_class_from_name(bindings_test::EngineImage(), "VuzerAroved", "ProceduralPropertyDescription"));
}
}  // namespace

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
std::string CallProbe(const char* name, ScriptingObject* argument)
{
    ScriptingClass* klass = scripting_class_from_fullname("ProceduralBindingsTests", "DerudTests", "ProceduralProbe");
    EXPECT_NE(nullptr, klass);
    ScriptingMethod method = klass != nullptr ? scripting_class_get_method_from_name(klass, name, 1) : ScriptingMethod::Null;
    EXPECT_TRUE(method) << name;
    ScriptingInvocation call(method);
    call.arguments.AddObject(argument);
    ScriptingException* exception = nullptr;
    ScriptingObject* result = call.Invoke(&exception);
    EXPECT_EQ(nullptr, exception) << name;
    return result != nullptr ? scripting_cpp_string_for(static_cast<ScriptingString*>(result)) : std::string("<null>");
}

SubstanceInput MakeInput(const char* name, int type, int internalType, unsigned identifier, float value)
{
    SubstanceInput input;
    input.name = name;
    input.label = std::string(name) + " label";
    input.group = "Main";
    input.type = type;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.value.scalar[0] = value;
    return input;
}

// A baked material (nothing to generate) with two textures and three inputs, awoken as loading
// awakes it.
class ProceduralScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        material = static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(material);
        material->Reset();
        material->SetName("Tiles");
        ProceduralMaterialData& data = material->GetMaterialData();
        data.m_PrototypeName = "Tiles";
        data.m_LoadingBehavior = kProceduralBakeAndDiscard;
        data.m_Flags = kProceduralReadable;
        SubstanceInput cells = MakeInput("Cells", 1, 4, 13, 4.0f);
        cells.minimum = 1.0f;
        cells.maximum = 10.0f;
        cells.step = 1.0f;
        cells.flags |= kSubstanceInputHasRange;
        data.m_Inputs.push_back(cells);
        SubstanceInput tint = MakeInput("Tint", 6, 3, 12, 1.0f);
        tint.componentLabels = {"R", "G", "B", "A"};
        data.m_Inputs.push_back(tint);
        SubstanceInput look = MakeInput("Look", 7, 4, 14, 0.0f);
        look.enumValues = {{0, "Plain"}, {1, "Bold"}};
        data.m_Inputs.push_back(look);
        const unsigned outputs[2] = {100, 101};
        const char* names[2] = {"Tiles_Checker", "Tiles_Gradient"};
        for (int i = 0; i < 2; ++i)
        {
            ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
            texture->SetName(names[i]);
            texture->GetTextureData().substanceTextureUID = static_cast<uint64_t>(outputs[i]) << 32;
            texture->GetTextureData().type = i + 1;
            // Whether a texture has alpha is its format's, not its alpha source's: the two differ.
            texture->GetTextureData().format = i == 0 ? kSubstanceRAWWithAlpha : kSubstanceRAWNoAlpha;
            texture->GetTextureData().alphaSource = i == 0 ? 5 : 0;
            // The second texture's stored material reference is empty: its owner is the material
            // that awakes it.
            if (i == 0)
                texture->SetSubstanceMaterialPPtr(PPtr<ProceduralMaterial>(material));
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
            textures.push_back(texture);
        }
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(material);
        for (ProceduralTexture* texture : textures)
            DestroyObjectHighLevel(texture);
    }

    ProceduralMaterial* material = nullptr;
    std::vector<ProceduralTexture*> textures;
};

TEST_F(ProceduralScriptTest, DescriptionsListEveryInputWithItsRangeOptionsAndLabels)
{
    EXPECT_EQ("Cells|Cells label|Main|Float|range 1 10 1||;"
              "Tint|Tint label|Main|Color4|norange 0 0 0||R,G,B,A;"
              "Look|Look label|Main|Enum|norange 0 0 0|Plain,Bold|",
              CallProbe("Describe", Scripting::ScriptingWrapperFor(material)));
}

TEST_F(ProceduralScriptTest, StateAndGeneratedTexturesReadThroughTheScriptClasses)
{
    EXPECT_EQ("BakeAndDiscard True False 42 True | Tiles_Checker:Diffuse:True:Tiles Tiles_Gradient:Normal:False:Tiles | found Tiles_Checker",
              CallProbe("State", Scripting::ScriptingWrapperFor(material)));
}

TEST_F(ProceduralScriptTest, ValuesSetFromScriptAreNormalisedAndReadBack)
{
    // Cells is an integer input from 1 to 10: 12.7 is taken as 10.
    EXPECT_EQ("10 0.5,0.25,1 True False", CallProbe("SetAndRead", Scripting::ScriptingWrapperFor(material)));
}
TEST_F(ProceduralScriptTest, AFrozenMaterialRefusesChangesButStillAnswers)
{
    EXPECT_EQ("InvalidOperationException: ProceduralMaterial Tiles has been frozen with FreezeAndReleaseSourceData() and "
              "SetProceduralFloat() cannot be used anymore. | Cells 4 | frozen True",
              CallProbe("FreezeThenSet", Scripting::ScriptingWrapperFor(material)));
}

TEST_F(ProceduralScriptTest, CacheSizeWithoutSubstanceDataAndLoadTimeGeneration)
{
    EXPECT_EQ("None None | False DoNothing", CallProbe("CacheAndLoadTime", Scripting::ScriptingWrapperFor(material)));
}

TEST_F(ProceduralScriptTest, AMaterialWithoutInputsDescribesNothing)
{
    material->GetMaterialData().m_Inputs.clear();
    EXPECT_EQ("", CallProbe("Describe", Scripting::ScriptingWrapperFor(material)));
}

TEST_F(ProceduralScriptTest, PixelsOfAnUnreadableTextureAreZerosWithAWarning)
{
    material->SetFlags(material->GetFlags() & ~kProceduralReadable);
    bindings_test::ResetLog();
    EXPECT_EQ("1 0 0", CallProbe("Pixels", Scripting::ScriptingWrapperFor(textures[0])));
    EXPECT_EQ(1, bindings_test::LoggedCount("The isReadable property of Substance Tiles should be set to true"));
}
}  // namespace

#include "External/ProceduralMaterials/Tests/ProceduralTestAssembly.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Resources/ResourceManager.h"

namespace
{
constexpr int kTilesPackageID = 900002;
SubstanceArchiveData* g_TilesPackage = nullptr;
SubstanceArchiveData* ResolveTiles(int id)
{
    if (id != kTilesPackageID || g_TilesPackage == nullptr)
        return nullptr;
    g_TilesPackage->AddRef();
    return g_TilesPackage;
}

// A device that answers the processing system's fences at once.
class FenceAnsweringDevice : public RecordingGfxDevice
{
public:
    uint32_t InsertCPUFence() override { return ++m_Fences; }
    void WaitOnCPUFence(uint32_t) override {}

private:
    uint32_t m_Fences = 0;
};

// A material in the resource table whose first generation is still pending when script code
// loads it: Resources.Load and LoadAll return only after the processing system finished, so the
// textures are there when script code first touches them.
class ResourcesWithProceduralMaterialsTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, GetSubstanceSystemPtr());
        SetGfxDevice(&m_Device);
        const std::vector<uint8_t> bytes = proceduraltest::MakeAssemblyBytes();
        g_TilesPackage = DERUD_NEW(SubstanceArchiveData, kMemSubstance)(bytes.data(), bytes.size());
        SetSubstancePackageResolver(&ResolveTiles);
        m_Manager = GetResourceManagerPtr();
        if (m_Manager == nullptr)
        {
            m_Manager = CreateObjectFromCode<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Manager);
            m_MadeManager = true;
        }
    }
    void TearDown() override
    {
        GetSubstanceSystem().WaitFinished(static_cast<LoadProgress*>(nullptr));
        m_Manager->ClearAll();
        if (m_MadeManager)
        {
            SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
            DestroyObjectHighLevel(m_Manager);
        }
        if (m_Material != nullptr)
            DestroyObjectHighLevel(m_Material);
        for (ProceduralTexture* texture : m_Textures)
            DestroyObjectHighLevel(texture);
        SetSubstancePackageResolver(nullptr);
        g_TilesPackage->Release(kMemSubstance);
        g_TilesPackage = nullptr;
        SetGfxDevice(nullptr);
    }

    // Graph "Tiles" of the test package, generated at load (not baked).
    ProceduralMaterial* MakeGeneratedMaterial()
    {
        ProceduralMaterial* material =
            static_cast<ProceduralMaterial*>(ProceduralMaterial::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
        Object::AllocateAndAssignInstanceID(material);
        material->Reset();
        material->SetName("Tiles");
        ProceduralMaterialData& data = material->GetMaterialData();
        data.m_PrototypeName = "Tiles";
        data.m_LoadingBehavior = kProceduralGenerate;
        data.m_Flags = kProceduralReadable | kProceduralFullRebuild;
        data.m_Inputs.push_back(MakeInput("$outputsize", 0, 8, 10, 4.0f));
        data.m_Inputs.back().value.scalar[1] = 4.0f;
        data.m_Inputs.push_back(MakeInput("Tint", 0, 3, 12, 1.0f));
        for (int c = 1; c < 4; ++c)
            data.m_Inputs.back().value.scalar[c] = 1.0f;
        data.m_Inputs.push_back(MakeInput("Cells", 0, 4, 13, 4.0f));
        for (SubstanceInput& input : data.m_Inputs)
            input.flags = kSubstanceInputForce;
        material->SetSubstancePackageID(kTilesPackageID);
        const unsigned outputs[2] = {100, 101};
        for (unsigned output : outputs)
        {
            ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
            texture->SetName(output == 100 ? "Checker" : "Gradient");
            ProceduralTextureData& t = texture->GetTextureData();
            t.substanceTextureUID = static_cast<uint64_t>(output) << 32;
            t.format = kSubstanceRAWWithAlpha;
            t.mipmaps = 1;
            t.type = static_cast<int>(output);
            texture->FixNormalUsageAndFormatAtRuntime();
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
            m_Textures.push_back(texture);
        }
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Material = material;
        return material;
    }

    FenceAnsweringDevice m_Device;
    ResourceManager* m_Manager = nullptr;
    bool m_MadeManager = false;
    ProceduralMaterial* m_Material = nullptr;
    std::vector<ProceduralTexture*> m_Textures;
};

TEST_P(ResourcesWithProceduralMaterialsTest, ALoadReturnsAfterThePendingGenerationsFinished)
{
    ProceduralMaterial* material = MakeGeneratedMaterial();
    ASSERT_EQ(1, material->GetPendingGenerationCount()) << "the first generation waits for the main thread";
    m_Manager->AddAsset("procedural/tiles", PPtr<Object>(material->GetInstanceID()));
    EXPECT_EQ("Tiles", CallProbe(GetParam(), scripting_string_new("procedural/tiles")));
    EXPECT_EQ(0, material->GetPendingGenerationCount());
    EXPECT_TRUE(m_Textures[0]->HasBeenGenerated());
}

INSTANTIATE_TEST_SUITE_P(LoadAndLoadAll, ResourcesWithProceduralMaterialsTest, testing::Values("Load", "LoadAll"));
}
