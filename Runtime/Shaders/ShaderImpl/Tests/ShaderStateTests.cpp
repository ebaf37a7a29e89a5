/*
 * Exercises how render state values and shader variants are resolved for a draw. Most tests run
 * under a fixture whose device marks kShaderGpuProgramGLES3 programs as not supported, so the
 * program type given to a variant decides whether it can run. The helpers build programs out of
 * keyword sets; a test hands each one to a ShaderState, releases its own reference and then lets
 * the state search or apply. The last test installs a recording device instead. Both arrangements
 * swap the global device and must put the earlier one back, since the replacement dies with its
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

using namespace DuvoraDod;

namespace
{
using DuvoraDod::SubProgram;

// The 0.0f is only the literal part of the value: where a sheet holds the named property, the
// tests expect the sheet's number to win.
FloatVal Prop(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return FloatVal(0.0f, id);
}

FastPropertyName Name(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}

class FailingDevice : public NullGfxDevice
{
public:
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output) override
    {
        // The base class still creates the program, and the refusal is a flag on that object.
        // Callers therefore meet an unsupported program, not a null pointer.
        GpuProgram* program = NullGfxDevice::CreateGpuProgram(type, code, output);
        if (type == kShaderGpuProgramGLES3)
            program->SetNotSupported(true);
        return program;
    }
};

class ShaderStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the swap, because afterwards the global would already name m_Device and
        // TearDown would have nothing else to restore.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }
    FailingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(ShaderStateTest, ValuesAreTruncatedAndClamped)
{
    ShaderPropertySheet material(kMemShader);
    // 11.7 would truncate to 11, but 10 is expected, so the upper limit applies as well. Below, -2
    // rises to 0 and a mask of 255 comes out as 15, its low four bits set.
    material.SetFloat(Name("_SrcB"), 11.7f, false);
    material.SetFloat(Name("_DstB"), -2.0f, false);
    material.SetFloat(Name("_Mask"), 255.0f, false);
    ShaderState state;
    state.m_Blend.srcBlend = Prop("_SrcB");
    state.m_Blend.dstBlend = Prop("_DstB");
    state.m_Blend.writeMask = Prop("_Mask");
    // Both biases get 1.9 to show the difference: the depth bias ends as the integer 1, while the
    // slope-scaled one keeps its fraction.
    state.m_Raster.depthBias = FloatVal(1.9f);
    state.m_Raster.slopeScaledDepthBias = FloatVal(1.9f);
    GfxBlendState blend;
    state.m_Blend.ToGfxBlendState(&material, nullptr, blend);
    EXPECT_EQ(10, blend.srcBlend);
    EXPECT_EQ(0, blend.dstBlend);
    EXPECT_EQ(15u, blend.renderTargetWriteMask);
    GfxRasterState raster;
    state.m_Raster.ToGfxRasterState(&material, nullptr, raster);
    EXPECT_EQ(1, raster.depthBias);
    EXPECT_EQ(1.9f, raster.slopeScaledDepthBias);
}

TEST_F(ShaderStateTest, StencilFacesFollowTheCullMode)
{
    // Only the shared ops are set here, so both faces draw on the same comparison of 3 until the
    // cull mode takes one of them out.
    ShaderStencilStateDesc stencil;
    stencil.ops.comp = FloatVal(3.0f);
    stencil.ops.pass = FloatVal(2.0f);
    struct Case
    {
        int cull;
        bool front, back;
    } cases[] = {{kCullOff, true, true}, {kCullFront, false, true}, {kCullBack, true, false}};
    for (const Case& c : cases)
    {
        GfxRasterState raster;
        raster.cullMode = c.cull;
        GfxStencilState out;
        stencil.ToGfxStencilState(nullptr, nullptr, raster, out);
        EXPECT_EQ(1, out.stencilEnable) << c.cull;
        // A culled face gets function 8 instead of the shared 3: kCullFront gives front 8 and back
        // 3, kCullBack the reverse, and kCullOff leaves 3 on both.
        EXPECT_EQ(c.front ? 3 : 8, out.stencilFuncFront) << c.cull;
        EXPECT_EQ(c.back ? 3 : 8, out.stencilFuncBack) << c.cull;
    }
    // Values set for one side stay on that side. The front comparison becomes 2, the back one was
    // not set and reads 8, and the back fail operation of 20 is limited to 7.
    ShaderStencilStateDesc sides;
    sides.front.comp = FloatVal(2.0f);
    sides.back.fail = FloatVal(20.0f);
    GfxRasterState raster;
    GfxStencilState out;
    sides.ToGfxStencilState(nullptr, nullptr, raster, out);
    EXPECT_EQ(2, out.stencilFuncFront);
    EXPECT_EQ(7, out.stencilFailOpBack);
    EXPECT_EQ(8, out.stencilFuncBack);
    // A description with nothing set must leave the stencil disabled.
    GfxStencilState none;
    ShaderStencilStateDesc().ToGfxStencilState(nullptr, nullptr, raster, none);
    EXPECT_EQ(0, none.stencilEnable);
}

TEST_F(ShaderStateTest, PerDrawKeysOnlyForPropertiesTheShaderLacks)
{
    ShaderPropertySheet defaults(kMemShader);
    // Being present in the defaults is what counts, not the value: 0.0 is enough to make the
    // property a declared one.
    defaults.SetFloat(Name("_Declared"), 0.0f, false);
    ShaderState declared;
    declared.m_Depth.depthFunc = Prop("_Declared");
    dynamic_array<int32_t> shaderWide;
    declared.FindPropsAffectingStateBlocks(defaults, shaderWide);
    EXPECT_FALSE(declared.NeedsPerDrawKey());
    ASSERT_EQ(1u, shaderWide.size());

    ShaderState undeclared;
    // Two fields use the same property on purpose, and the list of state properties must hold it
    // once.
    undeclared.m_Blend.srcBlend = Prop("_Undeclared");
    undeclared.m_Blend.dstBlend = Prop("_Undeclared");
    // shaderWide still holds the entry from the first state. The call appends to it, so the size
    // goes from 1 to 2.
    undeclared.FindPropsAffectingStateBlocks(defaults, shaderWide);
    EXPECT_TRUE(undeclared.NeedsPerDrawKey());
    EXPECT_EQ(1u, undeclared.GetStateProperties().size());
    EXPECT_EQ(2u, shaderWide.size());

    // Built without any sheet, this gives the state its base entry. The draw below adds a second
    // one for the material's value, hence the count of 2.
    undeclared.BuildDeviceStates(0, nullptr, nullptr);
    ShaderPassContext context;
    ShaderPropertySheet material(kMemShader);
    material.SetFloat(Name("_Undeclared"), 5.0f, false);
    undeclared.ApplyShaderState(0, &material, context, nullptr);
    EXPECT_EQ(2u, undeclared.GetDeviceStateCount());
    // The lookup key is recomputed from the same property list and sheet as the draw used; a hash
    // over other inputs would not find the entry.
    const ShaderState::DeviceStates* keyed = undeclared.FindDeviceStates(ComputeStateBlockValuesHash(undeclared.GetStateProperties(), &material, nullptr));
    ASSERT_NE(nullptr, keyed);
    EXPECT_EQ(5, keyed->blend->sourceState.srcBlend);
    // A repeated draw with an unchanged value must reuse the keyed entry, so the count stays at 2.
    undeclared.ApplyShaderState(0, &material, context, nullptr);
    EXPECT_EQ(2u, undeclared.GetDeviceStateCount());
    // With no properties the hash is 0, whatever sheets are passed as null.
    EXPECT_EQ(0u, ComputeStateBlockValuesHash(dynamic_array<int32_t>(), nullptr, nullptr));
}

// The mark callback is a plain function pointer with no user data, so its results go into these
// two globals. Each block that checks the count sets it to zero first.
int s_Marks = 0;
bool s_LastNotSupported = false;
void CountMark(const void*, bool notSupported)
{
    ++s_Marks;
    s_LastNotSupported = notSupported;
}

// `failing` variants of a type the device refuses, then one it accepts.
Program* MakeProgram(int failing)
{
    // With failing = 3 the variants hold {40, 41, 42}, {40, 41}, {40} and {}, and only the last is
    // of the accepted type. Each refused variant matches a request for all these keywords better
    // than the next one, so the search meets them one at a time.
    Program* program = DERUD_NEW(Program, kMemShader)(failing + 1, kShaderVertex);
    for (int i = 0; i <= failing; ++i)
    {
        SubProgram* sub = DERUD_NEW(SubProgram, kMemShader)(i < failing ? kShaderGpuProgramGLES3 : kShaderGpuProgramGLES31AEP, dynamic_array<uint8_t>(), nullptr);
        ShaderKeywordSet keywords;
        for (int k = 0; k < failing - i; ++k)
            keywords.Enable(40 + k);
        sub->SetKeywords(keywords);
        program->AddSubProgram(sub);
    }
    return program;
}

TEST_F(ShaderStateTest, RestartsThreeTimesThenDrawsAndGivesUpAtTen)
{
    ShaderState::SetMarkShaderFunction(&CountMark);
    ShaderPassContext context;
    // Keywords 40 to 51 cover the largest set used below, 40 to 49 for ten failing variants, so
    // every variant is a candidate.
    for (int k = 0; k < 12; ++k)
        context.keywords.Enable(40 + k);
    {
        s_Marks = 0;
        ShaderState state;
        Program* program = MakeProgram(3);
        state.SetProgram(kShaderVertex, program);
        program->Release(kMemShader);
        SubProgram* out[kShaderTypeCount];
        // The return value counts the restarts: one for each of the three refused variants, after
        // which the variant without keywords is chosen.
        EXPECT_EQ(3, state.FindSubProgramsToUse(nullptr, out, context));
        ASSERT_NE(nullptr, out[kShaderVertex]);
        EXPECT_TRUE(out[kShaderVertex]->GetKeywords().IsEmpty());
        EXPECT_EQ(0, s_Marks);
    }
    {
        s_Marks = 0;
        ShaderState state;
        // An eleventh variant could run, but the search stops after ten restarts and does not
        // reach it.
        Program* program = MakeProgram(10);
        state.SetProgram(kShaderVertex, program);
        program->Release(kMemShader);
        SubProgram* out[kShaderTypeCount];
        EXPECT_EQ(10, state.FindSubProgramsToUse(nullptr, out, context));
        // No default shader here: nothing is drawn, and the asset is still told.
        EXPECT_EQ(nullptr, out[kShaderVertex]);
        EXPECT_EQ(1, s_Marks);
        EXPECT_TRUE(s_LastNotSupported);
    }
    // The callback is set on the class, not on a state, so it would stay active for later tests if
    // it were not cleared.
    ShaderState::SetMarkShaderFunction(nullptr);
}

struct Variant
{
    std::vector<int> keywords;
    bool runs;  // false: a program type the device refuses
};

Program* MakeProgram(ShaderType stage, const std::vector<Variant>& variants)
{
    Program* program = DERUD_NEW(Program, kMemShader)((int)variants.size(), stage);
    for (const Variant& v : variants)
    {
        SubProgram* sub = DERUD_NEW(SubProgram, kMemShader)(v.runs ? kShaderGpuProgramGLES31AEP : kShaderGpuProgramGLES3, dynamic_array<uint8_t>(), nullptr);
        ShaderKeywordSet keywords;
        for (int k : v.keywords)
            keywords.Enable(k);
        sub->SetKeywords(keywords);
        program->AddSubProgram(sub);
    }
    return program;
}

// Compares addresses only and does not read through `sub`, so it can be asked about a variant that
// may already have been removed.
bool Holds(Program& program, const SubProgram* sub)
{
    for (int i = 0; i < program.GetSubProgramCount(); ++i)
        if (&program.GetSubProgram(i) == sub)
            return true;
    return false;
}

// A variant that cannot run in one stage makes the search start again, and the variants marked
// then are removed from every stage: what the search answers must be among what is left, also
// for a stage answered from its cache before the restart and for a set only one stage had marked
// (as working out a pass's values hash does).
TEST_F(ShaderStateTest, TheChosenVariantsOutliveTheRemovalOfUnsupportedOnes)
{
    // Both indexes lie above the 32 fixed keywords, so no built-in one takes part.
    const int A = 40, C = 41;
    struct Case
    {
        const char* what;
        // Indexed by ShaderType; an empty list means that the stage gets no program.
        std::vector<Variant> stages[kShaderTypeCount];
        ShaderType markedAlone;  // asked for the request on its own first (kShaderNone: none)
        std::vector<int> request;
    };
    // In the first case stage 1 can answer {A} with a variant that runs, but stage 2 refuses its
    // own {A}. After the restart {A} is gone from both, and both must answer with {}. The second
    // case adds a refused {C} in stage 3, while {A} has already been marked by the fragment stage
    // alone.
    const Case cases[] = {
        {"cached before the restart", {{}, {{{A}, true}, {{}, true}}, {{{A}, false}, {{}, true}}}, kShaderNone, {A}},
        {"marked in one stage only",
         {{}, {{{A}, true}, {{}, true}}, {{{A}, false}, {{}, true}}, {{{C}, false}, {{}, true}}},
         kShaderFragment,
         {A, C}},
    };
    for (const Case& c : cases)
    {
        ShaderPassContext context;
        for (int k : c.request)
            context.keywords.Enable(k);
        for (bool apply : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (apply ? " (applied)" : ""));
            // Built anew for each pass of the loop, because a search removes variants and would
            // leave the next pass nothing to restart for.
            ShaderState state;
            for (int s = 0; s < kShaderTypeCount; ++s)
            {
                if (c.stages[s].empty())
                    continue;
                Program* program = MakeProgram((ShaderType)s, c.stages[s]);
                state.SetProgram((ShaderType)s, program);
                program->Release(kMemShader);
            }
            if (c.markedAlone != kShaderNone)
            {
                ShaderKeywordSet matched;
                ShaderSnippetResult result;
                // Marks the refused variant in this one stage without a search over all stages, so
                // the mark exists before the search begins.
                state.GetProgram(c.markedAlone)->GetMatchingSubProgram(context.keywords, matched, result);
                EXPECT_EQ(kShaderSnippetUnsupported, result);
            }
            if (apply)
            {
                // The draw reads the programs it was given (the address build reports a freed one).
                const ChannelAssigns* channels = state.ApplyShaderState(0, nullptr, context, nullptr);
                // The apply call returns channels, not variants. Matching their address against
                // the variants left in the vertex program shows that the chosen one was not
                // removed.
                bool held = false;
                for (int i = 0; i < state.GetProgram(kShaderVertex)->GetSubProgramCount(); ++i)
                    held = held || &state.GetProgram(kShaderVertex)->GetSubProgram(i).GetChannels() == channels;
                EXPECT_TRUE(held);
                continue;
            }
            SubProgram* out[kShaderTypeCount];
            // One restart must be enough even in the second case, where two different keyword sets
            // have to go.
            EXPECT_EQ(1, state.FindSubProgramsToUse(nullptr, out, context));
            for (int s = 0; s < kShaderTypeCount; ++s)
            {
                if (c.stages[s].empty())
                    continue;
                // Membership is settled before the keywords are read, since a removed variant must
                // not be dereferenced.
                const bool held = out[s] != nullptr && Holds(*state.GetProgram(s), out[s]);
                EXPECT_TRUE(held) << "stage " << s;
                if (held)
                    EXPECT_TRUE(out[s]->GetKeywords().IsEmpty()) << "stage " << s;
            }
        }
    }
}

// A device that takes prepared buffers gets them; one that does not (as the threaded client) gets
// the programs with the material's sheet, which it prepares itself.
class StageDevice : public RecordingGfxDevice
{
public:
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount], GpuProgramParameters* const params[kShaderTypeCount],
                              const ShaderPropertySheet* localProps, const ShaderPropertySheet*) override
    {
        // "vertex" needs both the program and its parameters, and " material" needs the very sheet
        // the test passed, compared by address.
        Record("SetShadersMainThread", std::string(programs[kShaderVertex] && params[kShaderVertex] ? "vertex" : "none") +
                                           (localProps == sheet ? " material" : ""));
    }
    // Has to be set before a draw: while it is null, a call without a local sheet would also be
    // recorded as " material".
    const ShaderPropertySheet* sheet = nullptr;
};

TEST(ShaderStateDeviceTest, TheDevicesThreadableFlagChoosesHowItGetsThePrograms)
{
    GfxDevice* previous = GetUncheckedGfxDevice();
    StageDevice device;
    SetGfxDevice(&device);
    ShaderPropertySheet material(kMemTempAlloc);
    device.sheet = &material;
    ShaderPassContext context;
    {
        // The inner scope destroys the state while its device is still installed.
        ShaderState state;
        // With 0 the loop in MakeProgram runs once and adds a single accepted variant without
        // keywords.
        Program* program = MakeProgram(0);
        state.SetProgram(kShaderVertex, program);
        program->Release(kMemShader);
        for (bool threadable : {true, false})
        {
            SCOPED_TRACE(threadable);
            device.SetThreadable(threadable);
            // The same state is drawn twice, so the earlier calls are dropped to keep each count
            // to one setting of the flag.
            device.ClearCalls();
            state.ApplyShaderState(0, &material, context, nullptr);
            EXPECT_EQ(threadable ? 1u : 0u, device.CountCalls("SetShadersThreadable"));
            std::vector<std::string> mainThread;
            for (const RecordingGfxDevice::Call& c : device.GetCalls())
                if (c.name == "SetShadersMainThread")
                    mainThread.push_back(c.args);
            // Comparing whole lists also rules out a second call, and any main-thread call at all
            // when the device is threadable.
            EXPECT_EQ(threadable ? std::vector<std::string>{} : std::vector<std::string>{"vertex material"}, mainThread);
        }
    }
    SetGfxDevice(previous);
}
} // namespace
