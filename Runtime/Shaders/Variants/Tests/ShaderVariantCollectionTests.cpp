/*
 * Tests the variant collection and both warm-ups on a recording device that logs its calls and the
 * code of each program it is asked to create. Shaders are made from small source texts whose
 * program strings name the pass and keyword, so a test can tell which variant was built. Selection
 * of passes is checked by giving WarmupShadersImpl a recording callback; drawing is checked
 * through the draw count of the memory-backed dynamic VBO. The last tests write a collection to
 * bytes and read it back. Device, pass context and managers are global, so the fixture sets them
 * up and puts them back around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Variants/ShaderVariantCollection.h"

namespace
{
// The recording device drawing as an OpenGL ES 3 device; every program it makes is logged with
// its code, so the tests see which variants were built.
class WarmupTestDevice : public RecordingGfxDevice
{
public:
    // The renderer must differ from the null one, or GetDummyVBOChunk would return null and
    // nothing would be drawn.
    explicit WarmupTestDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output) override
    {
        programs.push_back(code);
        return NullGfxDevice::CreateGpuProgram(type, code, output);
    }
    // Tests clear `valid` to make BeginWarmupFrame give up.
    bool IsValidState() override { return valid; }
    std::vector<std::string> programs;
    bool valid = true;
};

// Takes raw keyword indexes, not names. Tests that only compare sets can use numbers with no
// registered name behind them; tests that build programs need indexes from keywords::Create.
ShaderKeywordSet Set(std::initializer_list<int> indexes)
{
    ShaderKeywordSet set;
    for (int i : indexes)
        set.Enable(i);
    return set;
}

// A pass whose vertex and fragment programs have a plain variant and one per keyword given.
std::string PassText(const std::string& tags, const std::string& tag, const std::vector<std::string>& keywords)
{
    // With tag "2" and keyword "K" the pass is named "P2" and its programs are "v2", "f2", "v2_K"
    // and "f2_K".
    std::string vp = "Program \"vp\" { SubProgram { \"v" + tag + "\" } ";
    std::string fp = "Program \"fp\" { SubProgram { \"f" + tag + "\" } ";
    for (const std::string& k : keywords)
    {
        vp += "SubProgram { Keywords { \"" + k + "\" } \"v" + tag + "_" + k + "\" } ";
        fp += "SubProgram { Keywords { \"" + k + "\" } \"f" + tag + "_" + k + "\" } ";
    }
    return "Pass { Name \"P" + tag + "\" " + tags + " " + vp + "} " + fp + "} }";
}

const char* const kForwardBase = "Tags { \"LightMode\" = \"ForwardBase\" }";
// The pass type that the tag above parses to. Passes without the tag are matched by type 0 in
// these tests.
constexpr int kForwardBasePass = 4;

// A fresh object model and device for each test, so draw counts and program logs start from
// nothing.
class ShaderVariantCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered because m_Device is a member: it dies after TearDown, and the global pointer
        // must not be left on it.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        DuvoraDod::GetParserDeviceCaps() = DuvoraDod::ParserDeviceCaps();
        // The shared pass context outlives a test, so keywords left by an earlier one would change
        // which variants get built.
        g_SharedPassContext->keywords.Reset();
        // Grab passes need render textures.
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().npotRT = 1;
    }
    void TearDown() override
    {
        // One test installs a script mapper and leaves it in place; its object goes away with the
        // model, so the slot is emptied here.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        GetGraphicsCaps().Reset();
        Shader::ClearErrorLists();
        SetGfxDevice(m_Previous);
    }
    static ScopedObjectModel::Options Options()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }
    // A parse failure is reported with the shader's name, but the shader is returned all the same.
    Shader* MakeShader(const std::string& name, const std::string& body)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        shader->SetScript(TextAsset::ScriptString(("Shader \"" + name + "\" { " + body + " }").c_str()), false);
        EXPECT_NE(nullptr, shader->GetShaderLabShader()) << name;
        return shader;
    }
    // Counts draws since the device was created, not since the last ClearCalls.
    int Draws() { return static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO()).GetDrawCount(); }
    ShaderVariantCollection* MakeCollection() { return CreateObjectFromCode<ShaderVariantCollection>(); }

    ScopedObjectModel m_Model{Options()};
    WarmupTestDevice m_Device{kGfxRendererOpenGLES3x};
    GfxDevice* m_Previous = nullptr;
};

struct WarmupCall
{
    Shader* shader;
    int subShader;
    DuvoraDod::Pass* pass;
    ShaderKeywordSet keywords;
};

// Has the signature of the real warm-up callback, but `user` is a vector of calls here instead of
// a chunk handle. That shows which pass was chosen without needing a VBO or a frame.
void RecordWarmup(Shader* shader, int subShader, DuvoraDod::Pass* pass, const ShaderKeywordSet& keywords, DynamicVBO*, void* user)
{
    static_cast<std::vector<WarmupCall>*>(user)->push_back(WarmupCall{shader, subShader, pass, keywords});
}

TEST_F(ShaderVariantCollectionTest, CollectionsAreNamedObjectsOfTheirOwnClass)
{
    ShaderVariantCollection* c = MakeCollection();
    EXPECT_EQ(200, c->GetClassID());
    EXPECT_TRUE(c->IsDerivedFrom(CLASS_NamedObject));
    EXPECT_FALSE(c->IsWarmedUp());
    EXPECT_EQ(0, c->GetShaderCount());
}

TEST_F(ShaderVariantCollectionTest, AddingAVariantTwiceKeepsOne)
{
    Shader* shader = MakeShader("Test/Add", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    EXPECT_TRUE(c->AddVariant(shader, 0, Set({1, 2})));
    EXPECT_FALSE(c->AddVariant(shader, 0, Set({1, 2})));
    EXPECT_EQ(1, c->GetVariantCount());
    EXPECT_EQ(1, c->GetShaderCount());
    EXPECT_TRUE(c->ContainsVariant(shader, 0, Set({1, 2})));
    // Lookups need the exact set: a subset of the keywords, or the same keywords under another
    // pass type, is a different variant.
    EXPECT_FALSE(c->ContainsVariant(shader, 0, Set({1})));
    EXPECT_FALSE(c->ContainsVariant(shader, 1, Set({1, 2})));
}

// Goes through each way the flag can change. Calls that return false must leave it set, because
// the programs built so far still cover the collection.
TEST_F(ShaderVariantCollectionTest, OnlyChangesClearTheWarmedUpState)
{
    Shader* shader = MakeShader("Test/State", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    EXPECT_FALSE(c->IsWarmedUp());
    c->AddVariant(shader, 0, Set({}));
    c->WarmupShaders();
    EXPECT_TRUE(c->IsWarmedUp());
    // A repeated add changes nothing, so the collection stays warm.
    EXPECT_FALSE(c->AddVariant(shader, 0, Set({})));
    EXPECT_TRUE(c->IsWarmedUp());
    // Removing a variant that was never listed also changes nothing.
    EXPECT_FALSE(c->RemoveVariant(shader, 0, Set({5})));
    EXPECT_TRUE(c->IsWarmedUp());
    EXPECT_TRUE(c->AddVariant(shader, 0, Set({5})));
    EXPECT_FALSE(c->IsWarmedUp());
    c->WarmupShaders();
    EXPECT_TRUE(c->RemoveVariant(shader, 0, Set({5})));
    EXPECT_FALSE(c->IsWarmedUp());
    c->WarmupShaders();
    // Clearing drops the shader entry as well, hence the count of 0 below.
    c->ClearVariants();
    EXPECT_FALSE(c->IsWarmedUp());
    EXPECT_EQ(0, c->GetShaderCount());
}

TEST_F(ShaderVariantCollectionTest, RemovingTheLastVariantKeepsTheShader)
{
    Shader* shader = MakeShader("Test/Remove", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(shader, 3, Set({7}));
    EXPECT_TRUE(c->RemoveVariant(shader, 3, Set({7})));
    EXPECT_FALSE(c->RemoveVariant(shader, 3, Set({7})));
    // The shader is still listed although its set is empty, so the two counts differ.
    EXPECT_EQ(1, c->GetShaderCount());
    EXPECT_EQ(0, c->GetVariantCount());
    Shader* other = MakeShader("Test/Other", "SubShader { " + PassText("", "", {}) + " }");
    // Neither call on an unlisted shader may create an entry for it, which the unchanged count of
    // 1 confirms.
    EXPECT_FALSE(c->RemoveVariant(other, 3, Set({7})));
    EXPECT_FALSE(c->ContainsVariant(other, 3, Set({7})));
    EXPECT_EQ(1, c->GetShaderCount());
}

TEST_F(ShaderVariantCollectionTest, PassTypesOutsideTheLightModesAndNullShadersAreRefused)
{
    Shader* shader = MakeShader("Test/Bad", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    // 12 is the first value above the limit, and -1 checks that negative numbers are refused by
    // the same comparison.
    for (int passType : {12, -1, 1000})
    {
        EXPECT_FALSE(c->AddVariant(shader, passType, Set({})));
        EXPECT_FALSE(c->RemoveVariant(shader, passType, Set({})));
        EXPECT_FALSE(c->ContainsVariant(shader, passType, Set({})));
    }
    EXPECT_FALSE(c->AddVariant(nullptr, 0, Set({})));
    // Shows that the refused calls stopped before the map was touched.
    EXPECT_EQ(0, c->GetShaderCount());
    // 11 is the highest type accepted.
    EXPECT_TRUE(c->AddVariant(shader, 11, Set({})));
    EXPECT_TRUE(c->ContainsVariant(shader, 11, Set({})));
}

TEST_F(ShaderVariantCollectionTest, KeywordNamesAreTrimmedAndEmptyOnesAddNothing)
{
    // The reference mask: the padded spelling below must map to the same keyword and not register
    // a second one.
    const ShaderKeywordSet bare = KeywordNamesToMask({"WARM_TRIM"});
    EXPECT_TRUE(bare == KeywordNamesToMask({" \tWARM_TRIM\t "}));
    EXPECT_TRUE(KeywordNamesToMask({"", "  ", "\t"}) == ShaderKeywordSet());
    // The blank name in the middle is skipped without ending the loop, so the name after it still
    // counts.
    const ShaderKeywordSet two = KeywordNamesToMask({"WARM_TRIM", " ", "WARM_OTHER "});
    EXPECT_TRUE(two.IsEnabled(keywords::Create("WARM_TRIM")));
    EXPECT_TRUE(two.IsEnabled(keywords::Create("WARM_OTHER")));
}

TEST_F(ShaderVariantCollectionTest, VariantsSortByPassTypeThenByTheHighestKeywordWord)
{
    using VI = ShaderVariantCollection::VariantInfo;
    // Keyword 100 lies in word 3 and keyword 0 in word 0, so the comparison is settled by word 3.
    EXPECT_TRUE((VI{Set({0}), 2} < VI{Set({100}), 2}));
    EXPECT_FALSE((VI{Set({100}), 2} < VI{Set({0}), 2}));
    // The lower pass type wins although its keyword number is larger.
    EXPECT_TRUE((VI{Set({100}), 1} < VI{Set({0}), 2}));
    // 31 is the top bit of word 0 and 32 the lowest of word 1; the higher word decides, so the
    // order holds across the word boundary.
    EXPECT_TRUE((VI{Set({31}), 2} < VI{Set({32}), 2}));
    // An element must not be less than itself, or sorting and binary search would break.
    EXPECT_FALSE((VI{Set({5}), 2} < VI{Set({5}), 2}));

    Shader* shader = MakeShader("Test/Order", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    // Added in the opposite of sorted order, so the insertion point matters: the result must be
    // type 1 with 100, type 2 with 0, then type 2 with 100.
    c->AddVariant(shader, 2, Set({100}));
    c->AddVariant(shader, 2, Set({0}));
    c->AddVariant(shader, 1, Set({100}));
    const auto& set = c->GetShaders().begin()->second.variants;
    ASSERT_EQ(3u, set.size());
    EXPECT_EQ(1, set[0].passType);
    EXPECT_TRUE(set[1].keywords == Set({0}));
    EXPECT_TRUE(set[2].keywords == Set({100}));
}

TEST_F(ShaderVariantCollectionTest, AnEmptyCollectionIsWarmedUpWithoutDrawing)
{
    ShaderVariantCollection* c = MakeCollection();
    // On an invalid device a warm-up that got as far as opening a frame would log BeginFrame and
    // EndFrame. The empty log shows that the check for an empty collection comes first.
    m_Device.valid = false;
    m_Device.ClearCalls();
    c->WarmupShaders();
    EXPECT_TRUE(c->IsWarmedUp());
    EXPECT_TRUE(m_Device.GetCalls().empty());
    m_Device.valid = true;
    // The device is valid now, but the flag set by the first call ends this one at once.
    c->WarmupShaders();
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

TEST_F(ShaderVariantCollectionTest, AnInvalidDeviceAbandonsTheWarmupButCountsIt)
{
    Shader* shader = MakeShader("Test/Invalid", "SubShader { " + PassText(kForwardBase, "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(shader, kForwardBasePass, Set({}));
    m_Device.valid = false;
    m_Device.programs.clear();  // the first variant of each program is built when parsed
    m_Device.ClearCalls();
    c->WarmupShaders();
    EXPECT_TRUE(c->IsWarmedUp());
    // The device's state is asked only after the frame is open, so exactly this pair is expected:
    // opened, found unusable, closed.
    EXPECT_EQ((std::vector<std::string>{"BeginFrame", "EndFrame"}), m_Device.GetCallNames());
    EXPECT_TRUE(m_Device.programs.empty());
}

TEST_F(ShaderVariantCollectionTest, EachVariantIsDrawnOnceAndBuildsItsPrograms)
{
    const int warm = keywords::Create("WARM_A");
    Shader* shader = MakeShader("Test/Warm", "SubShader { " + PassText(kForwardBase, "", {"WARM_A", "WARM_B"}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(shader, kForwardBasePass, Set({}));
    c->AddVariant(shader, kForwardBasePass, Set({warm}));
    // An arbitrary set unlike either variant, so a missing restore of the shared keywords would
    // show.
    const ShaderKeywordSet before = Set({3, 99});
    g_SharedPassContext->keywords = before;
    // The warm-up loads an orthographic matrix; starting from identity makes it visible whether
    // the old projection came back.
    m_Device.SetProjectionMatrix(Matrix4x4f::identity);
    EXPECT_EQ((std::vector<std::string>{"v", "f"}), m_Device.programs);  // the plain variant is built when parsed
    m_Device.programs.clear();
    m_Device.ClearCalls();
    c->WarmupShaders();
    // Both listed variants are drawn, but only one pair of programs is new: the plain pair was
    // built by parsing, and WARM_B is not listed and so stays unbuilt.
    EXPECT_EQ(2, Draws());
    EXPECT_EQ((std::vector<std::string>{"v_WARM_A", "f_WARM_A"}), m_Device.programs);
    EXPECT_EQ("BeginFrame", m_Device.GetCallNames().front());
    EXPECT_EQ("EndFrame", m_Device.GetCallNames().back());
    EXPECT_TRUE(g_SharedPassContext->keywords == before);
    EXPECT_TRUE(CompareApproximately(m_Device.GetProjectionMatrix(), Matrix4x4f::identity));

    // A real draw of either variant now builds nothing.
    DuvoraDod::Pass& pass = shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    g_SharedPassContext->keywords = Set({warm});
    pass.ApplyPass(0, nullptr, *g_SharedPassContext, shader, 0);
    g_SharedPassContext->keywords = Set({});
    pass.ApplyPass(0, nullptr, *g_SharedPassContext, shader, 0);
    // Still the two programs from the warm-up, so neither ApplyPass had to create one.
    EXPECT_EQ(2u, m_Device.programs.size());
}

TEST_F(ShaderVariantCollectionTest, AFrameAlreadyOpenIsLeftOpen)
{
    Shader* shader = MakeShader("Test/Open", "SubShader { " + PassText(kForwardBase, "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(shader, kForwardBasePass, Set({}));
    // The log is cleared after this call, so the zero counts below concern the warm-up alone.
    m_Device.BeginFrame();
    m_Device.ClearCalls();
    c->WarmupShaders();
    EXPECT_EQ(0u, m_Device.CountCalls("BeginFrame"));
    EXPECT_EQ(0u, m_Device.CountCalls("EndFrame"));
    EXPECT_EQ(1, Draws());
    // The test opened the frame, so the test closes it.
    m_Device.EndFrame();
}

TEST_F(ShaderVariantCollectionTest, OnlyTheFirstMatchingNormalPassWithinTheLevelOfDetailIsWarmed)
{
    // Sub-shader 0 is above the level of detail, 1 grabs first for pass type 0, 2 and 3 both
    // have a forward-base pass.
    Shader* shader = MakeShader("Test/Walk", "SubShader { LOD 500 " + PassText(kForwardBase, "0", {}) + " } "
                                             "SubShader { LOD 100 GrabPass { } " + PassText("", "1", {}) + " } "
                                             "SubShader { LOD 100 " + PassText("", "2a", {}) + PassText(kForwardBase, "2", {}) + " } "
                                             "SubShader { LOD 100 " + PassText(kForwardBase, "3", {}) + PassText("", "3a", {}) + " }");
    ASSERT_EQ(4, shader->GetShaderLabShader()->GetSubShaderCount());
    ShaderVariantCollection* c = MakeCollection();
    // Type 4 skips sub-shader 0 (500 is above 200), finds no such pass in 1 and stops at 2, so 3
    // is never reached.
    c->AddVariant(shader, kForwardBasePass, Set({}));
    // Type 0 meets the grab pass of sub-shader 1 first. That decides the search, and since it is
    // not a normal pass there is no call, although sub-shaders 2 and 3 have usable ones.
    c->AddVariant(shader, 0, Set({}));
    c->AddVariant(shader, 9, Set({}));  // no pass of this type anywhere
    // The limit is global, so it is put back before the checks that could end the test early.
    const int previous = Shader::GetGlobalMaximumShaderLOD();
    Shader::SetGlobalMaximumShaderLOD(200);
    std::vector<WarmupCall> calls;
    c->WarmupShadersImpl(&RecordWarmup, nullptr, &calls);
    Shader::SetGlobalMaximumShaderLOD(previous);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(shader, calls[0].shader);
    EXPECT_EQ(2, calls[0].subShader);
    // Pass 1 and not 0, because the untagged "2a" pass stands before the forward-base one.
    EXPECT_EQ(&shader->GetShaderLabShader()->GetSubShader(2).GetPass(1), calls[0].pass);

    // With every sub-shader allowed the first one decides.
    calls.clear();
    // Type 4 now matches in sub-shader 0. Type 0 has no pass there and still ends at the grab pass
    // of sub-shader 1, so there is again one call.
    c->WarmupShadersImpl(&RecordWarmup, nullptr, &calls);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(0, calls[0].subShader);
}

TEST_F(ShaderVariantCollectionTest, AVariantWhoseFirstMatchingPassGrabsDrawsNothing)
{
    // The second sub-shader could be drawn, but it must not be tried once the grab pass has
    // matched.
    Shader* shader = MakeShader("Test/Grab", "SubShader { GrabPass { } " + PassText("", "1", {}) + " } "
                                             "SubShader { " + PassText("", "2", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(shader, 0, Set({}));
    // Parsing has already built the plain programs; the log is emptied so that only later builds
    // would show.
    m_Device.programs.clear();
    std::vector<WarmupCall> calls;
    c->WarmupShadersImpl(&RecordWarmup, nullptr, &calls);
    EXPECT_TRUE(calls.empty());
    m_Device.ClearCalls();
    // The direct call above does not set the warmed-up flag, so this one runs the whole warm-up
    // and is not cut short.
    c->WarmupShaders();
    EXPECT_EQ(0, Draws());
    EXPECT_TRUE(m_Device.programs.empty());
}

TEST_F(ShaderVariantCollectionTest, ShadersThatAreGoneOrFailedAreSkipped)
{
    Shader* good = MakeShader("Test/Good", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(good, 0, Set({}));
    // The instance id belongs to no object, so the key resolves to null. It is put straight into
    // the map because AddVariant needs a live shader.
    c->GetShadersForTests()[PPtr<Shader>(123456)].variants.push_back(ShaderVariantCollection::VariantInfo{Set({}), 0});
    std::vector<WarmupCall> calls;
    c->WarmupShadersImpl(&RecordWarmup, nullptr, &calls);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(good, calls[0].shader);
}

TEST_F(ShaderVariantCollectionTest, WarmingAllShadersDrawsSharedPassesOnceAndCountsEveryShader)
{
    Shader* base = MakeShader("Test/Base", "SubShader { " + PassText("", "", {"WARM_A", "WARM_B"}) + " }");
    // UsePass finds the other shader by name through the script mapper, so the mapper has to be in
    // place before "Test/User" is parsed.
    ScriptMapper* mapper = CreateObjectFromCode<ScriptMapper>();
    mapper->AddShader(base, "Test/Base");
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    Shader* user = MakeShader("Test/User", "SubShader { UsePass \"Test/Base/P\" " + PassText("", "u", {}) + " }");
    // Confirms that the two shaders share one pass object; without that, the test would not
    // exercise the check for passes already seen.
    ASSERT_EQ(&base->GetShaderLabShader()->GetSubShader(0).GetPass(0), &user->GetShaderLabShader()->GetSubShader(0).GetPass(0));
    const ShaderKeywordSet before = Set({4});
    g_SharedPassContext->keywords = before;
    m_Device.programs.clear();
    m_Device.ClearCalls();
    ScopedLogCapture log;
    WarmupAllShaders();
    // Three sub-programs of the shared pass once, one of the user's own pass.
    EXPECT_EQ(4, Draws());
    // The plain programs of both shaders were built by parsing, before the log was cleared, so
    // only the keyword variants appear.
    EXPECT_EQ((std::vector<std::string>{"v_WARM_A", "f_WARM_A", "v_WARM_B", "f_WARM_B"}), m_Device.programs);
    ASSERT_EQ(1u, log.Lines().size()) << log.Text();
    // Only the start of the line is compared, because the elapsed time after it varies.
    EXPECT_EQ(0u, log.Lines()[0].find("Shader warmup: 2 shaders 4 combinations ")) << log.Lines()[0];
    EXPECT_TRUE(g_SharedPassContext->keywords == before);
}

TEST_F(ShaderVariantCollectionTest, OnTheNullDeviceNeitherWarmupDrawsOrPrints)
{
    // A plain recording device keeps the null renderer, unlike WarmupTestDevice, while its VBO can
    // still be asked for a draw count.
    NullGfxDevice* none = new RecordingGfxDevice();
    SetGfxDevice(none);
    Shader* shader = MakeShader("Test/Null", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->AddVariant(shader, 0, Set({}));
    auto* recording = static_cast<RecordingGfxDevice*>(none);
    recording->ClearCalls();
    ScopedLogCapture log;
    c->WarmupShaders();
    WarmupAllShaders();
    // The flag is set even though no chunk could be had and nothing was drawn.
    EXPECT_TRUE(c->IsWarmedUp());
    EXPECT_EQ(0, static_cast<MemoryDynamicVBO&>(recording->GetDynamicVBO()).GetDrawCount());
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
    DynamicVBOChunkHandle handle;
    EXPECT_EQ(nullptr, GetDummyVBOChunk(&handle));
    // The fixture's device becomes current again before the other is deleted, so the global
    // pointer never refers to a deleted device.
    SetGfxDevice(&m_Device);
    delete none;
}

TEST_F(ShaderVariantCollectionTest, TheDummyChunkIsThreeZeroedVerticesOfSixtyBytes)
{
    DynamicVBOChunkHandle handle;
    m_Device.BeginFrame();
    DynamicVBO* vbo = GetDummyVBOChunk(&handle);
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ(&m_Device.GetDynamicVBO(), vbo);
    EXPECT_FALSE(handle.IsEmpty());
    ASSERT_NE(nullptr, handle.vbPtr);
    // Three vertices of 60 bytes. The memory is read after the chunk was released, which works
    // here because the VBO is backed by plain memory.
    const uint8_t zeros[180] = {};
    EXPECT_EQ(0, std::memcmp(zeros, handle.vbPtr, sizeof(zeros)));
    m_Device.EndFrame();
}

TEST_F(ShaderVariantCollectionTest, TheStartUpStepWarmsThePreloadedCollections)
{
    Shader* shader = MakeShader("Test/Preloaded", "SubShader { " + PassText(kForwardBase, "", {}) + " }");
    ShaderVariantCollection* listed = MakeCollection();
    ShaderVariantCollection* other = MakeCollection();
    listed->AddVariant(shader, kForwardBasePass, Set({}));
    other->AddVariant(shader, kForwardBasePass, Set({}));
    GraphicsSettings* settings = CreateObjectFromCode<GraphicsSettings>();
    // One real collection, one id that names no object and one object of another type: the step
    // has to pass over the last two without failing.
    settings->m_PreloadedShaders = {ShaderVariantCollectionReference(listed->GetInstanceID()), ShaderVariantCollectionReference(-7000),
                                    ShaderVariantCollectionReference(shader->GetInstanceID())};
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    // Fetched by name, as registered by the static step provider, so this also checks the
    // registration.
    void (*step)() = FindProvidedPlayerStep("GraphicsSettings::WarmupPreloadedShaders");
    ASSERT_NE(nullptr, step);
    step();
    // The fixture's TearDown does not clear this slot, so the test does it before its checks.
    SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
    EXPECT_TRUE(listed->IsWarmedUp());
    EXPECT_FALSE(other->IsWarmedUp());
    // The collection outside the list lists the same variant, so a second draw would mean that it
    // had been warmed too.
    EXPECT_EQ(1, Draws());
}

// ---- stored form ----

std::vector<uint8_t> Write(ShaderVariantCollection& c)
{
    // The bytes are copied out at the end because this buffer uses the temporary allocator. The
    // inner scope ends the writer and its sink before the copy is made.
    dynamic_array<uint8_t> data(kMemTempAlloc);
    {
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        c.VirtualRedirectTransfer(writer);
        EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    return std::vector<uint8_t>(data.begin(), data.end());
}

void Read(ShaderVariantCollection& c, const std::vector<uint8_t>& bytes)
{
    // Must outlive the reader, which takes its bytes from this buffer through the memory source.
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader source(data);
    StreamedBinaryRead<false> reader;
    reader.Init(kNoTransferInstructionFlags).InitRead(source, 0, data.size());
    c.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

TEST_F(ShaderVariantCollectionTest, TheStoredFormKeepsKeywordsAsSortedNames)
{
    Shader* shader = MakeShader("Test/Stored", "SubShader { " + PassText("", "", {}) + " }");
    ShaderVariantCollection* c = MakeCollection();
    c->SetName("Warm");
    // Registered here with Z first, to show that the stored text follows the names and not the
    // order in which they are created.
    const int z = keywords::Create("WARM_Z"), a = keywords::Create("WARM_A");
    c->AddVariant(shader, 5, Set({z, a}));
    c->AddVariant(shader, 1, Set({}));
    const std::vector<uint8_t> bytes = Write(*c);
    const std::string text(bytes.begin(), bytes.end());
    // Names are stored instead of indexes, so the data does not depend on the numbers keywords
    // happen to have in a given run.
    EXPECT_NE(std::string::npos, text.find("WARM_A WARM_Z"));
    // Holds only if the keyword text is padded to a four-byte boundary before the pass type is
    // written.
    EXPECT_EQ(0u, bytes.size() % 4);

    ShaderVariantCollection* copy = MakeCollection();
    c->WarmupShaders();
    Read(*copy, bytes);
    EXPECT_STREQ("Warm", copy->GetName());
    // The flag is not part of the transferred data, so a collection that was just read starts
    // cold.
    EXPECT_FALSE(copy->IsWarmedUp());
    EXPECT_EQ(2, copy->GetVariantCount());
    EXPECT_TRUE(copy->ContainsVariant(shader, 5, Set({a, z})));
    EXPECT_TRUE(copy->ContainsVariant(shader, 1, Set({})));
}

TEST_F(ShaderVariantCollectionTest, StoredSetsOutOfOrderOrRepeatedAreSortedOnReading)
{
    Shader* shader = MakeShader("Test/Unsorted", "SubShader { " + PassText("", "", {}) + " }");
    const int lo = keywords::Create("WARM_LO"), hi = keywords::Create("WARM_HI");
    ShaderVariantCollection* written = MakeCollection();
    // As a hand-made file may hold them: out of order, one repeated.
    auto& set = written->GetShadersForTests()[PPtr<Shader>(shader)].variants;
    set.push_back({Set({lo, hi}), 3});
    set.push_back({Set({}), 7});
    set.push_back({Set({lo}), 3});
    set.push_back({Set({lo, hi}), 3});
    set.push_back({Set({hi}), 0});
    const std::vector<uint8_t> bytes = Write(*written);

    ShaderVariantCollection* c = MakeCollection();
    Read(*c, bytes);
    // Five were written and one was a repeat, so four remain after reading.
    EXPECT_EQ(4, c->GetVariantCount());
    // Each lookup is a binary search, so finding them shows that the set was put in order.
    for (const auto& v : set)
        EXPECT_TRUE(c->ContainsVariant(shader, v.passType, v.keywords)) << v.passType;
    EXPECT_FALSE(c->AddVariant(shader, 3, Set({lo, hi})));
    EXPECT_TRUE(c->RemoveVariant(shader, 7, Set({})));
    // After type 7 is removed, type 0 with `hi` comes first, then type 3 with `lo`, then type 3
    // with both. A set with one more keyword is the larger number, so this order does not depend
    // on the indexes the names got.
    const auto& read = c->GetShaders().begin()->second.variants;
    ASSERT_EQ(3u, read.size());
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
    EXPECT_EQ(0, read[0].passType);
    EXPECT_TRUE(read[1].keywords == Set({lo}));
    EXPECT_TRUE(read[2].keywords == Set({lo, hi}));
}
} // namespace
