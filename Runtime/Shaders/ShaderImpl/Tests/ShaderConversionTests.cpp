/*
 * Parses small shader texts on a null device and checks the runtime shader that comes out: render
 * state, tags, light modes, queues, the choice of sub-shader, and stage programs made from text or
 * from binary records. Helpers wrap a snippet into a full shader, the fixture's Parse turns it
 * into the current shader, and the tests then read that shader, its error list and the captured
 * log. Device caps and the LOD limit are globals read during conversion or selection, so tests set
 * them before the step that uses them and the fixture puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParserState.h"

using namespace DuvoraDod;

namespace
{
// Both stages are present because a pass without a fragment program is removed, and a shader left
// with no usable sub-shader is refused.
const char kPrograms[] = " Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } ";

// The fixed name matters to the callers: expected log lines quote it, and the fallback test names
// it to make a shader fall back to itself.
std::string Shader(const std::string& body)
{
    return "Shader \"Test/Converted\" { " + body + " }";
}

std::string OnePass(const std::string& state)
{
    return Shader("SubShader { Pass { " + state + kPrograms + " } }");
}

std::string Messages(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += std::string(e.warning ? "W" : "E") + std::to_string(e.line) + ":" + e.message.c_str() + "|";
    return out;
}

bool AnyLineContains(const ScopedLogCapture& log, const std::string& text)
{
    for (const std::string& line : log.Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class ConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // The caps are global and one test lowers maxTexUnits, so they are reset on both sides of
        // a test.
        GetParserDeviceCaps() = ParserDeviceCaps();
    }
    void TearDown() override
    {
        // The shader goes while m_Device is still installed, because its variants hand their
        // device programs to the current device.
        DestroyIntShader(m_Shader);
        SetGfxDevice(m_Previous);
        GetParserDeviceCaps() = ParserDeviceCaps();
        // The largest int excludes no sub-shader, so a limit set by one test does not affect the
        // choice in the next.
        g_GlobalMaximumShaderLOD = 0x7FFFFFFF;
    }
    // Replaces the fixture's shader, so references taken from an earlier result are dead after
    // this call. Errors start empty each time. The result is null when the shader is refused, and
    // `persistent` then decides which warning is given.
    IntShader* Parse(const std::string& text, bool persistent = true)
    {
        DestroyIntShader(m_Shader);
        m_Errors.Clear();
        m_Shader = ParseShader(text.data(), text.size(), m_Errors, kRendererNull, persistent, nullptr);
        return m_Shader;
    }
    // Needs a Parse that returned a shader; the reference lasts until that shader is replaced or
    // destroyed.
    const ShaderState& FirstState() { return m_Shader->GetSubShader(0).GetPass(0).GetState(); }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    IntShader* m_Shader = nullptr;
    ShaderErrors m_Errors;
};

struct StateCase
{
    const char* name;
    const char* state;
    std::function<void(const ShaderState&)> check;
};

TEST_F(ConversionTest, RuntimeStateOfSnippets)
{
    // Each check reads the converted value rather than the text, so keywords appear as the numbers
    // the state descriptions store. ZTest On gives 4, the same as the default comparison, while
    // ZTest Off gives 0.
    const StateCase cases[] = {
        {"ztest on", "ZTest On", [](const ShaderState& s) { EXPECT_EQ(FloatVal(4.0f), s.m_Depth.depthFunc); }},
        {"ztest off", "ZTest Off", [](const ShaderState& s) { EXPECT_EQ(FloatVal(0.0f), s.m_Depth.depthFunc); }},
        {"blend off", "Blend Off", [](const ShaderState& s) {
             // Factors 1 and 0, for colour and alpha alike, are the defaults of
             // ShaderBlendStateDesc, so Blend Off leaves the state as if no blending had been
             // written.
             EXPECT_EQ(FloatVal(1.0f), s.m_Blend.srcBlend);
             EXPECT_EQ(FloatVal(0.0f), s.m_Blend.dstBlend);
             EXPECT_EQ(FloatVal(1.0f), s.m_Blend.srcBlendAlpha);
             EXPECT_EQ(FloatVal(0.0f), s.m_Blend.dstBlendAlpha);
         }},
        {"shadow caster offset", "Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, 1", [](const ShaderState& s) {
             // An offset of exactly 1, 1 on a shadow caster is dropped to zero. The next case
             // shows that the light mode alone does not cause this, since 1, 2 is kept.
             EXPECT_EQ(FloatVal(0.0f), s.m_Raster.depthBias);
             EXPECT_EQ(FloatVal(0.0f), s.m_Raster.slopeScaledDepthBias);
         }},
        {"other offset kept", "Tags { \"LightMode\" = \"ShadowCaster\" } Offset 1, 2", [](const ShaderState& s) {
             // The text gives the slope factor first and the constant bias second, so "Offset 1,
             // 2" ends as slope 1 and bias 2.
             EXPECT_EQ(FloatVal(2.0f), s.m_Raster.depthBias);
             EXPECT_EQ(FloatVal(1.0f), s.m_Raster.slopeScaledDepthBias);
         }},
        {"stencil groups", "Stencil { Ref 3 Comp Equal PassBack Replace }", [](const ShaderState& s) {
             // The reference is the literal 3 from the text, whereas the 3 in comp is what Equal
             // converts to. PassBack touches the back group only, and Replace becomes 2.
             EXPECT_EQ(FloatVal(3.0f), s.m_StencilRef);
             EXPECT_EQ(FloatVal(3.0f), s.m_Stencil.ops.comp);
             EXPECT_EQ(FloatVal(2.0f), s.m_Stencil.back.pass);
             // The device states for the pass already exist after parsing, before anything is
             // drawn.
             EXPECT_EQ(1u, s.GetDeviceStateCount());
         }},
    };
    for (const StateCase& c : cases)
    {
        // A refused snippet has to stop the test here, since FirstState would read through a null
        // shader.
        ASSERT_NE(nullptr, Parse(OnePass(c.state))) << c.name << " " << Messages(m_Errors);
        c.check(FirstState());
    }
}

TEST_F(ConversionTest, PassesTagsAndPrograms)
{
    ASSERT_NE(nullptr, Parse(OnePass("Name \"Base\" Lighting On")));
    const Pass& pass = m_Shader->GetSubShader(0).GetPass(0);
    // Pass names are stored in upper case, so "Base" comes back as "BASE".
    EXPECT_EQ("BASE", std::string(pass.GetName().c_str()));
    // The text has no LightMode tag. Lighting On alone makes conversion add one with the value for
    // vertex lighting, and the pass's light mode follows from it.
    EXPECT_EQ(shadertag::kVertex, pass.GetTags().at(shadertag::kLightMode));
    EXPECT_EQ(kPassVertex, pass.GetLightMode());
    ASSERT_NE(nullptr, pass.GetState().GetProgram(kShaderVertex));
    EXPECT_EQ(1, pass.GetState().GetProgram(kShaderVertex)->GetSubProgramCount());
    // The first variant of each stage compiles at load.
    EXPECT_NE(nullptr, pass.GetState().GetProgram(kShaderVertex)->GetSubProgram(0).GetGpuProgram());

    // Declared after the first parse, so the lines it holds come from the shader with the bad
    // index only.
    ScopedLogCapture log;
    // No record can be found for index -3, which is logged but not fatal: the variant is made from
    // the text's own code and the shader is still returned.
    ASSERT_NE(nullptr, Parse(Shader("SubShader { Pass { Program \"vp\" { SubProgram { GpuProgramIndex -3 \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } }")));
    EXPECT_TRUE(AnyLineContains(log, "Failed to find expected binary shader data in 'Test/Converted'."));
}

TEST_F(ConversionTest, NativeShadowVariantsNeedTheDevice)
{
    const std::string text = Shader("SubShader { Pass { Program \"vp\" { SubProgram { Keywords { \"SHADOWS_NATIVE\" } \"a\" } SubProgram { \"b\" } } "
                                    "Program \"fp\" { SubProgram { \"f\" } } } }");
    ASSERT_NE(nullptr, Parse(text));
    EXPECT_EQ(2, FirstState().GetProgram(kShaderVertex)->GetSubProgramCount()); // the null device keeps both
    DestroyIntShader(m_Shader);
    m_Errors.Clear();
    // Called directly because Parse fixes the renderer to the null one. The old shader and the old
    // errors therefore have to be cleared by hand just above.
    m_Shader = ParseShader(text.data(), text.size(), m_Errors, kRendererGLES3x, true, nullptr);
    // Without native shadow maps the variant is skipped (the GL program types still parse here).
    if (m_Shader != nullptr)
    {
        EXPECT_EQ(1, FirstState().GetProgram(kShaderVertex)->GetSubProgramCount());
    }
}

TEST_F(ConversionTest, DeferredPassesAndUsePass)
{
    ScopedLogCapture log;
    // The deferred pass is the only one, so removing it leaves the sub-shader empty and the whole
    // shader is refused.
    EXPECT_EQ(nullptr, Parse(Shader("SubShader { Pass { Tags { \"LightMode\" = \"Deferred\" } " + std::string(kPrograms) + " } }")));
    EXPECT_TRUE(AnyLineContains(log, "WARNING: Shader Unsupported: 'Test/Converted' - All passes removed"));
    EXPECT_EQ("W-1:Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)|", Messages(m_Errors));

    // The same refusal with `persistent` false ends in a different warning, the one that mentions
    // the Material(string) constructor. The malformed UsePass is reported as an error before it.
    EXPECT_EQ(nullptr, Parse(Shader("SubShader { UsePass \"NoSlash\" }"), false));
    EXPECT_EQ("E-1:UsePass: unable to separate shader/passname part in 'NoSlash'|"
              "W-1:Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?|",
              Messages(m_Errors));
    // This UsePass does have a slash, so it splits into shader and pass name. The result is null
    // with no message at all, so a caller cannot take an empty error list as a sign of success.
    EXPECT_EQ(nullptr, Parse(Shader("SubShader { UsePass \"Legacy/BASE\" } Fallback Off")));
    EXPECT_EQ("", Messages(m_Errors));
}

TEST_F(ConversionTest, FallbackToItself)
{
    ASSERT_NE(nullptr, Parse(Shader("SubShader { Pass { " + std::string(kPrograms) + " } } Fallback \"Test/Converted\"")));
    EXPECT_EQ("W0:can't fallback to the same shader name 'Test/Converted'|", Messages(m_Errors));
    // With the name emptied, following the fallback cannot lead back to this same shader.
    EXPECT_TRUE(m_Shader->m_FallbackName.empty());
}

TEST_F(ConversionTest, SubShaderChoiceByLodAndSlots)
{
    std::string pass = std::string("Pass { ") + kPrograms + " }";
    ASSERT_NE(nullptr, Parse(Shader("SubShader { LOD 600 " + pass + " } SubShader { LOD 300 " + pass + " } SubShader { LOD 100 " + pass + " }")));
    // The first sub-shader whose LOD is within the limit is taken: 600 and 300 exceed 250, so the
    // one with 100, at index 2, is active.
    m_Shader->SetMaximumShaderLOD(250);
    EXPECT_EQ(2, m_Shader->m_ActiveSubShader);
    g_GlobalMaximumShaderLOD = 400;
    // A limit of -1 gives up the shader's own 250 and lets the global 400 decide. That skips 600
    // and takes 300 at index 1.
    m_Shader->SetMaximumShaderLOD(-1);
    EXPECT_EQ(1, m_Shader->m_ActiveSubShader);
    // An ALWAYS pass serves slots 0 and 2 without being lit.
    EXPECT_EQ(5, m_Shader->GetSubShader(1).m_RenderPathBits);
    EXPECT_FALSE(m_Shader->m_HasLitPasses);
    EXPECT_EQ(1, m_Shader->m_SubShaderForPath[2]);

    std::string forward = std::string("Pass { Tags { \"LightMode\" = \"ForwardBase\" } ") + kPrograms + " }";
    std::string deferred = std::string("Pass { Tags { \"LightMode\" = \"PrepassBase\" } ") + kPrograms + " }";
    // Slots 2 and 3 are filled by sub-shader order as well as by light mode. With forward first,
    // slot 2 gets index 0 and slot 3 stays at -1, although a PrepassBase sub-shader follows. With
    // the order reversed, that one serves slot 3 from index 0 and the forward one serves slot 2
    // from index 1.
    ASSERT_NE(nullptr, Parse(Shader("SubShader { " + forward + " } SubShader { " + deferred + " }")));
    m_Shader->PostLoad();
    EXPECT_EQ(0, m_Shader->m_SubShaderForPath[2]);
    EXPECT_EQ(-1, m_Shader->m_SubShaderForPath[3]);
    ASSERT_NE(nullptr, Parse(Shader("SubShader { " + deferred + " } SubShader { " + forward + " }")));
    m_Shader->PostLoad();
    EXPECT_EQ(1, m_Shader->m_SubShaderForPath[2]);
    EXPECT_EQ(0, m_Shader->m_SubShaderForPath[3]);
}

// A queue is a named base plus an optional offset. Overlay+5 is 4000 + 5, geometry-1 is 2000 - 1
// with case ignored, and "Transparent 7" shows that a number without a sign is added. Text left
// over after the name makes the whole value invalid.
TEST_F(ConversionTest, Queues)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"Overlay+5", true, 4005}, {"AlphaTest", true, 2450}, {"geometry-1", true, 1999}, {"Transparent 7", true, 3007},
                 {"Backgroundx", false, 0}, {"Later", false, 0}};
    for (const Case& c : cases)
    {
        // A start value no case produces, so the check below shows that a failed parse leaves the
        // caller's variable alone.
        int queue = -7;
        EXPECT_EQ(c.ok, ParseQueueAndOffset(c.text, queue)) << c.text;
        EXPECT_EQ(c.ok ? c.value : -7, queue) << c.text;
    }
    ScopedLogCapture log;
    ASSERT_NE(nullptr, Parse(Shader("SubShader { Tags { \"Queue\" = \"Backgroundx\" } Pass { " + std::string(kPrograms) + " } }")));
    m_Shader->PostLoad();
    // An unknown queue name is logged and the shader falls back to 2000, the Geometry base,
    // instead of being refused.
    EXPECT_EQ(2000, m_Shader->m_RenderQueue);
    EXPECT_TRUE(AnyLineContains(log, "Undefined Queue: 'Backgroundx'"));
    ASSERT_NE(nullptr, Parse(Shader("SubShader { Tags { \"Queue\" = \"Overlay+5\" } Pass { " + std::string(kPrograms) + " } }")));
    m_Shader->PostLoad();
    EXPECT_EQ(4005, m_Shader->m_RenderQueue);
    EXPECT_EQ(4005, m_Shader->GetRenderQueue(0));
}

// A program sampling more textures than the device has units is refused: its sub-shader goes and
// the shader draws with the next one (its first left), or is not supported at all without one.
TEST_F(ConversionTest, ProgramsSamplingMoreTexturesThanTheUnitsAreRefused)
{
    // Builds a pass whose fragment program declares the given number of textures on units 0
    // upwards. The count is also in the pass name, so "T8" tells which sub-shader survived.
    auto pass = [](int textures) {
        std::string set;
        for (int i = 0; i < textures; ++i)
            set += "SetTexture " + std::to_string(i) + " [_Tex" + std::to_string(i) + "] 2D " + std::to_string(i) + " ";
        return "Pass { Name \"T" + std::to_string(textures) + "\" Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { " + set +
               "\"f\" } } }";
    };
    struct Case
    {
        int units;
        int first, second;       // the textures each sub-shader's program samples
        const char* drawnPass;   // the pass the shader draws with; null: the shader is refused
    };
    // The limit itself is allowed: with 8 units, 8 textures pass and 9 do not. In the second row
    // T9 is refused and T2 moves up to index 0. In the last row both 9 and 5 exceed 4, so nothing
    // is left to draw with.
    const Case cases[] = {
        {8, 8, 2, "T8"},
        {8, 9, 2, "T2"},
        {16, 9, 2, "T9"},
        {4, 9, 5, nullptr},
    };
    for (const Case& c : cases)
    {
        // Set before the parse, because the first variant of each stage compiles at load and its
        // texture count is compared with this value then.
        GetParserDeviceCaps().maxTexUnits = c.units;
        ScopedLogCapture log;
        IntShader* shader = Parse(Shader("SubShader { " + pass(c.first) + " } SubShader { " + pass(c.second) + " }"));
        if (c.drawnPass == nullptr)
        {
            EXPECT_EQ(nullptr, shader) << c.units << " units";
            continue;
        }
        ASSERT_NE(nullptr, shader) << c.units << " units " << Messages(m_Errors);
        ASSERT_LE(1, shader->GetSubShaderCount()) << c.units << " units";
        // Refused sub-shaders are removed rather than skipped, so index 0 is the one the shader
        // draws with.
        EXPECT_EQ(std::string(c.drawnPass), std::string(shader->GetSubShader(0).GetPass(0).GetName().c_str())) << c.units << " units";
    }
}

TEST_F(ConversionTest, PassWithoutFragmentProgramIsRemoved)
{
    ScopedLogCapture log;
    std::string good = std::string("Pass { ") + kPrograms + " }";
    ASSERT_NE(nullptr, Parse(Shader("SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } } } SubShader { " + good + " }")));
    EXPECT_TRUE(AnyLineContains(log, "WARNING: Shader Unsupported: 'Test/Converted' - Pass '' has no fragment shader"));
    // Losing its only pass takes the first sub-shader with it, and the good one is what remains.
    EXPECT_EQ(1, m_Shader->GetSubShaderCount());
}
} // namespace

namespace
{
TEST_F(ConversionTest, LightModesFromTags)
{
    struct Case
    {
        const char* mode;
        int expected;
        bool error;
    } cases[] = {{"forwardadd", kPassForwardAdd, false}, {"ShadowCaster", kPassShadowCaster, false}, {"Forward", kPassAlways, true}, {"META", kPassMeta, false}};
    // Light mode names match without regard to case. A name that is not a mode, such as "Forward",
    // is logged and the pass is treated as an always pass.
    for (const Case& c : cases)
    {
        Pass* pass = DERUD_NEW(Pass, kMemShader)(Pass::kPassNormal);
        pass->GetTags()[shadertag::kLightMode] = shadertag::GetShaderTagID(c.mode);
        pass->GetTags()[shadertag::kRequireOptions] = shadertag::GetShaderTagID("SoftVegetation");
        ScopedLogCapture log;
        // Reads the tags, so they have to be filled in first.
        pass->SetupPassOptions();
        EXPECT_EQ(c.expected, pass->GetLightMode()) << c.mode;
        EXPECT_TRUE(pass->GetSoftVegetation());
        EXPECT_EQ(c.error, AnyLineContains(log, std::string("Invalid lightMode: ") + c.mode)) << c.mode;
        pass->Release();
    }
}

TEST_F(ConversionTest, SharedPassesAndValuesHash)
{
    ASSERT_NE(nullptr, Parse(OnePass("")));
    // The copy shares the pass instead of duplicating it, which is why its reference count rises
    // to 2.
    SubShader* copy = SubShader::CreateFromSubShader(m_Shader->GetSubShader(0));
    Pass& pass = copy->GetPass(0);
    EXPECT_EQ(2, pass.GetRefCount());
    DestroyIntShader(m_Shader);
    // Keeps TearDown from destroying the same shader again.
    m_Shader = nullptr;
    EXPECT_EQ(1, pass.GetRefCount()); // the copy keeps it alive

    ShaderKeywordSet none, some;
    some.Enable(3);
    // Equal inputs have to give equal hashes, and the enabled keywords are part of the input. Both
    // property sheets may be null here.
    uint32_t a = pass.ComputePassValuesHash(none, nullptr, nullptr);
    EXPECT_EQ(a, pass.ComputePassValuesHash(none, nullptr, nullptr));
    EXPECT_NE(a, pass.ComputePassValuesHash(some, nullptr, nullptr));
    // Drops the last reference to the pass, so `pass` must not be used after this.
    DERUD_DELETE(copy, kMemShader);
}
} // namespace

namespace
{
// A program block made by hand: one record per entry.
class RecordTable : public GpuProgramBlobSource
{
public:
    std::vector<std::vector<unsigned char>> records;

    // An index past the end returns false with null data and size 0. Otherwise the data points
    // into the table's own storage, so records must not be changed while it is in use.
    bool GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const override
    {
        data = nullptr;
        size = 0;
        if (index >= records.size())
            return false;
        data = records[index].data();
        size = (unsigned)records[index].size();
        return true;
    }
    int GetOwnerInstanceID() const override { return ownerInstanceID; }
    int ownerInstanceID = 0;
};

void PutWord(std::vector<unsigned char>& out, uint32_t w)
{
    unsigned char b[4];
    std::memcpy(b, &w, 4);
    out.insert(out.end(), b, b + 4);
}

// The length word holds the true size and zeros then fill up to a multiple of 4. "0123456789" is
// stored as the length 10, ten characters and two zeros, so the next word starts aligned.
void PutString(std::vector<unsigned char>& out, const std::string& s)
{
    PutWord(out, (uint32_t)s.size());
    out.insert(out.end(), s.begin(), s.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}

struct ChannelBinding
{
    uint32_t source, target;  // target 0xFFFFFFFF: read, bound to no input
};

// Writes the fields in the order the loader reads them, so a changed order or a missing word
// shifts everything after it. With a 14-character keyword, 10 characters of code and no bindings
// the record takes 76 bytes.
std::vector<unsigned char> Record(uint32_t type, const std::string& keyword, const std::string& code, uint32_t sourceBits = 0,
                                  const std::vector<ChannelBinding>& bindings = {})
{
    std::vector<unsigned char> r;
    for (uint32_t w : {kGpuProgramBlobMagic, type, 0u, 0u, 0u, 1u})
        PutWord(r, w);
    PutString(r, keyword);
    PutString(r, code);
    PutWord(r, sourceBits);
    PutWord(r, (uint32_t)bindings.size());
    for (const ChannelBinding& b : bindings)
    {
        PutWord(r, b.source);
        PutWord(r, b.target);
    }
    for (int i = 0; i < 2; ++i)  // constant buffers, resources
        PutWord(r, 0);
    return r;
}

TEST_F(ConversionTest, IndexedSubProgramsAreMadeFromTheirRecords)
{
    RecordTable table;
    table.records.push_back(Record(kShaderGpuProgramGLES3, "RECORD_KEYWORD", "0123456789"));
    std::vector<unsigned char> cut = Record(kShaderGpuProgramGLES3, "RECORD_KEYWORD", "0123456789");
    // Cutting off the last word removes the final count, so the record is found but cannot be read
    // to its end.
    cut.resize(cut.size() - 4);
    table.records.push_back(cut);

    // The first variant compiles at load and lets go of its code, so the checked ones come later.
    const std::string text = Shader("SubShader { Pass { Program \"vp\" { SubProgram { \"first\" } SubProgram { GpuProgramIndex 0 } "
                                    "SubProgram { GpuProgramIndex 1 \"text\" } SubProgram { GpuProgramIndex 2 \"text2\" } } "
                                    "Program \"fp\" { SubProgram { \"f\" } } } }");
    ScopedLogCapture log;
    DestroyIntShader(m_Shader);
    // Called directly because Parse has no way to pass a record table.
    m_Shader = ParseShader(text.data(), text.size(), m_Errors, kRendererNull, true, nullptr, &table);
    ASSERT_NE(nullptr, m_Shader) << Messages(m_Errors);
    Program* vp = FirstState().GetProgram(kShaderVertex);
    ASSERT_NE(nullptr, vp);
    ASSERT_EQ(4, vp->GetSubProgramCount());

    // Variant 0 is the one made from the text, so the record at index 0 belongs to variant 1. Its
    // type, code and keyword all come from the record, and the code size is the stated 10, without
    // the padding.
    const auto& fromRecord = vp->GetSubProgram(1);
    EXPECT_EQ(kShaderGpuProgramGLES3, fromRecord.GetProgramType());
    EXPECT_EQ(10u, fromRecord.GetCodeSize());
    EXPECT_TRUE(fromRecord.GetKeywords().IsEnabled(keywords::Create("RECORD_KEYWORD")));

    // A record that does not load, and an index past the block, fall back to the text's code.
    EXPECT_TRUE(AnyLineContains(log, "Failed to load GpuProgram from binary shader data in 'Test/Converted'."));
    // The two text fallbacks have different lengths, 4 and 5, so the sizes show that each variant
    // took its own text.
    EXPECT_EQ(4u, vp->GetSubProgram(2).GetCodeSize());
    EXPECT_TRUE(AnyLineContains(log, "Failed to find expected binary shader data in 'Test/Converted'."));
    EXPECT_EQ(5u, vp->GetSubProgram(3).GetCodeSize());
}

// The instance id every logged line carried, by its text.
std::vector<std::pair<std::string, int>> g_LoggedObjects;
// Registered as a plain function pointer, so it has no fixture to write to and collects into the
// global list instead.
void RecordLoggedObject(const DerudStr& condition, DerudStr&, DerudStr&, int, DerudStr&, int&, int, int instanceID)
{
    g_LoggedObjects.emplace_back(condition.c_str(), instanceID);
}

TEST_F(ConversionTest, RecordWarningsNameTheShaderTheRecordsBelongTo)
{
    RecordTable table;
    table.ownerInstanceID = 4242;
    std::vector<unsigned char> cut = Record(kShaderGpuProgramGLES3, "RECORD_KEYWORD", "0123456789");
    cut.resize(cut.size() - 4);
    table.records.push_back(cut);
    const std::string text = Shader("SubShader { Pass { Program \"vp\" { SubProgram { \"first\" } SubProgram { GpuProgramIndex 0 \"text\" } "
                                    "SubProgram { GpuProgramIndex 1 \"text2\" } } Program \"fp\" { SubProgram { \"f\" } } } }");
    g_LoggedObjects.clear();
    // Installed only around the parse, so that lines logged by other work do not enter the exact
    // comparison below.
    RegisterLogPreprocessor(&RecordLoggedObject);
    DestroyIntShader(m_Shader);
    m_Shader = ParseShader(text.data(), text.size(), m_Errors, kRendererNull, true, nullptr, &table);
    RegisterLogPreprocessor(nullptr);
    ASSERT_NE(nullptr, m_Shader) << Messages(m_Errors);
    // The order follows the variants: the cut record at index 0 first, then index 1, which is past
    // the end. Both lines carry the id of the table's owner.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Failed to load GpuProgram from binary shader data in 'Test/Converted'.", 4242},
        {"Failed to find expected binary shader data in 'Test/Converted'.", 4242},
    };
    EXPECT_EQ(expected, g_LoggedObjects);
}

// The vertex data a draw brings is chosen by the channels the program reads, also those it binds
// to no input of its own; a program binding nothing reads the position into the first input.
TEST_F(ConversionTest, SubProgramsTakeTheWholeRecordedChannelTable)
{
    const uint32_t vertex = 1u << kShaderChannelVertex, normal = 1u << kShaderChannelNormal, color = 1u << kShaderChannelColor,
                   uv = 1u << kShaderChannelTexCoord0;
    struct Case
    {
        const char* what;
        uint32_t sourceBits;
        std::vector<ChannelBinding> bindings;
        uint32_t targets, sources;
        ShaderChannel firstInput;
    };
    // Sources are what the program reads, targets are the inputs it binds. In the second row the
    // texture coordinate has no target, so it appears among the sources only, and the position
    // input has no source at all. In the third row the empty table gets a position binding, while
    // the recorded bit for the texture coordinate is kept.
    const Case cases[] = {
        {"bits read beside the bound ones", color, {{kShaderChannelVertex, kVertexCompVertex}}, 1u << kVertexCompVertex, vertex | color,
         kShaderChannelVertex},
        {"a channel read without an input", 0, {{kShaderChannelNormal, kVertexCompNormal}, {kShaderChannelTexCoord0, 0xFFFFFFFFu}},
         1u << kVertexCompNormal, normal | uv, kShaderChannelNone},
        {"nothing bound", uv, {}, 1u << kVertexCompVertex, vertex | uv, kShaderChannelVertex},
    };
    RecordTable table;
    std::string variants;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        table.records.push_back(Record(kShaderGpuProgramGLES3, "", "code", cases[i].sourceBits, cases[i].bindings));
        variants += "SubProgram { GpuProgramIndex " + std::to_string(i) + " } ";
    }
    // The first variant compiles at load and takes the device's table: the checked ones come later.
    const std::string text = Shader("SubShader { Pass { Program \"vp\" { SubProgram { \"first\" } " + variants +
                                    "} Program \"fp\" { SubProgram { \"f\" } } } }");
    DestroyIntShader(m_Shader);
    m_Shader = ParseShader(text.data(), text.size(), m_Errors, kRendererNull, true, nullptr, &table);
    ASSERT_NE(nullptr, m_Shader) << Messages(m_Errors);
    Program* vp = FirstState().GetProgram(kShaderVertex);
    ASSERT_EQ((int)std::size(cases) + 1, vp->GetSubProgramCount());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Record i belongs to variant i + 1, because the variant made from text comes first.
        const ChannelAssigns& channels = vp->GetSubProgram((int)i + 1).GetChannels();
        EXPECT_EQ(cases[i].targets, channels.GetTargetMap()) << cases[i].what;
        EXPECT_EQ(cases[i].sources, channels.GetSourceMap()) << cases[i].what;
        EXPECT_EQ(cases[i].firstInput, channels.GetSourceForTarget(kVertexCompVertex)) << cases[i].what;
    }
}

// The pass's GPU program id reaches its runtime state and every stage program made for it.
TEST_F(ConversionTest, TheGpuProgramIdIsCarried)
{
    const struct
    {
        // Without a GpuProgramID in the text the id stays at -1, the default that means none.
        const char* state;
        int id;
    } cases[] = {{"GpuProgramID 7", 7}, {"", -1}};
    for (const auto& c : cases)
    {
        ASSERT_NE(nullptr, Parse(OnePass(c.state))) << c.state << " " << Messages(m_Errors);
        EXPECT_EQ(c.id, FirstState().m_GpuProgramID) << c.state;
        // The stages are separate program objects, so each one is checked for the id of its own.
        for (ShaderType stage : {kShaderVertex, kShaderFragment})
        {
            ASSERT_NE(nullptr, FirstState().GetProgram(stage)) << c.state;
            EXPECT_EQ(c.id, FirstState().GetProgram(stage)->GetGpuProgramID()) << c.state << " stage " << stage;
        }
    }
}
} // namespace
