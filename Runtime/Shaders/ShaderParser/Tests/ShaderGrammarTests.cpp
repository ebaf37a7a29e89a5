/*
 * Feeds shader texts to PreParseShader and checks the tree it builds, the exact messages with
 * their lines, and how it behaves at its limits. Parse makes the call, checks that the parser's
 * state stack is empty again and leaves the result in a Parsed, which releases the shader when it
 * goes out of scope. Pass contents are wrapped by InPass and read back through FirstPass, with
 * tables of cases for render state and for errors. The device's shader names are shared state, set
 * and cleared again within the one test that needs them. Running out of memory is tried in a
 * forked child, whose exit code tells the parent what happened.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"

using namespace DuvoraDod;

namespace
{
// Owns the shader of one parse, so it is released even when an ASSERT leaves the test early. After
// a failed parse the destructor hands over null. Pass it by reference: a copy would destroy the
// same shader a second time.
struct Parsed
{
    ParserShader* shader = nullptr;
    ShaderErrors errors;
    ~Parsed() { DestroyParsedShader(shader); }
};

// Expects a fresh Parsed, since the assignment does not release a shader already held. The stack
// check runs for failed parses too: one cut short by an error must unwind as completely as one
// that succeeds.
void Parse(Parsed& out, const std::string& text, int renderer = kRendererNull)
{
    out.shader = PreParseShader(text.data(), text.size(), renderer, out.errors);
    EXPECT_EQ(0u, ParserStateStackSize());
}

std::string Messages(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += std::string(e.warning ? "W" : "E") + std::to_string(e.line) + ":" + e.message.c_str() + "|";
    return out;
}

// Wraps render-state text into one pass of one subshader.
std::string InPass(const std::string& state)
{
    return "Shader \"T\" { SubShader { Pass { " + state + " } } }";
}

// The cast is unchecked: the first entry must come from a Pass block, not from UsePass or
// GrabPass, whose entries are of other types. The shader must not be null either, so tests assert
// that first.
const ParserPass& FirstPass(const Parsed& p)
{
    return *static_cast<const ParserPass*>(p.shader->m_SubShaders.at(0)->m_Passes.at(0));
}

// One row of the render-state table. The state text goes through InPass, and check gets the
// resulting state of that pass. An ASSERT inside check leaves only the lambda, and the remaining
// cases still run.
struct StateCase
{
    const char* name;
    const char* state;
    std::function<void(const ParserShaderState&)> check;
};

// Expected property references are looked up by name, so no test depends on the index a name
// happens to have.
int Id(const char* name)
{
    return GetFastPropertyIndexByName(name);
}

TEST(ShaderGrammar, RenderStateCommands)
{
    const StateCase cases[] = {
        {"defaults", "", [](const ParserShaderState& s) {
             EXPECT_EQ(4.0f, s.m_ZTest.val);
             EXPECT_EQ(1.0f, s.m_ZWrite.val);
             EXPECT_EQ(2.0f, s.m_Culling.val);
             EXPECT_EQ(15.0f, s.m_ColorMask.val);
             // 1.1 has no exact binary form, so it is compared with a tolerance of a few units in
             // the last place; the whole numbers around it compare exactly.
             EXPECT_FLOAT_EQ(1.1f, s.m_Color.val[3].val);
             EXPECT_EQ(8.0f, s.m_StencilOp.comp.val);
             EXPECT_EQ(255.0f, s.m_StencilReadMask.val);
             // Both stay at -1 when the pass gives neither a fog mode nor a program id; Mode Exp2
             // and GpuProgramID 12 in later cases replace it with 3 and 12.
             EXPECT_EQ(-1, s.m_FogMode);
             EXPECT_EQ(-1, s.m_GpuProgramID);
             EXPECT_EQ(Id("derud_FogStart"), s.m_FogStart.ref.index);
             EXPECT_EQ(Id("derud_FogColor"), s.m_FogColor.ref.index);
         }},
        {"ztest on", "ZTest On", [](const ParserShaderState& s) { EXPECT_EQ(FloatVal(4.0f), s.m_ZTest); }},
        {"ztest off", "ZTest Off", [](const ParserShaderState& s) { EXPECT_EQ(FloatVal(0.0f), s.m_ZTest); }},
        {"ztest greater", "ZTest Greater", [](const ParserShaderState& s) { EXPECT_EQ(FloatVal(5.0f), s.m_ZTest); }},
        {"ztest property", "ZTest [_ZT]", [](const ParserShaderState& s) { EXPECT_EQ(FloatVal(0.0f, FastPropertyName(Id("_ZT"))), s.m_ZTest); }},
        {"cull off", "Cull Off", [](const ParserShaderState& s) { EXPECT_EQ(FloatVal(0.0f), s.m_Culling); }},
        {"cull front", "Cull Front", [](const ParserShaderState& s) { EXPECT_EQ(FloatVal(1.0f), s.m_Culling); }},
        {"blend off", "Blend SrcAlpha One Blend Off", [](const ParserShaderState& s) {
             // Off does not keep the factors set before it: SrcAlpha One gives way to 1 and 0, the
             // same values that One Zero has in the case with four factors.
             EXPECT_EQ(1.0f, s.m_SrcBlend.val);
             EXPECT_EQ(0.0f, s.m_DstBlend.val);
             EXPECT_EQ(1.0f, s.m_SrcBlendAlpha.val);
             EXPECT_EQ(0.0f, s.m_DstBlendAlpha.val);
         }},
        {"blend two", "Blend SrcAlpha OneMinusSrcAlpha", [](const ParserShaderState& s) {
             EXPECT_EQ(5.0f, s.m_SrcBlend.val);
             EXPECT_EQ(10.0f, s.m_DstBlend.val);
             // With no second pair after a comma, the two factors serve for alpha as well.
             EXPECT_EQ(5.0f, s.m_SrcBlendAlpha.val);
             EXPECT_EQ(10.0f, s.m_DstBlendAlpha.val);
         }},
        {"blend four", "Blend One Zero, DstColor [_B]", [](const ParserShaderState& s) {
             EXPECT_EQ(1.0f, s.m_SrcBlend.val);
             EXPECT_EQ(0.0f, s.m_DstBlend.val);
             EXPECT_EQ(2.0f, s.m_SrcBlendAlpha.val);
             EXPECT_EQ(Id("_B"), s.m_DstBlendAlpha.ref.index);
         }},
        {"blendop", "BlendOp Sub, Max", [](const ParserShaderState& s) { EXPECT_EQ(1.0f, s.m_BlendOp.val); EXPECT_EQ(4.0f, s.m_BlendOpAlpha.val); }},
        {"alphatest with property", "AlphaTest [_Cmp] 0.5", [](const ParserShaderState& s) {
             // A comparison given as a property leaves the function at 0, but the reference value
             // after it is still read.
             EXPECT_EQ(0, s.m_AlphaTestFunc);
             EXPECT_EQ(FloatVal(0.5f), s.m_AlphaTestValue);
         }},
        {"alphatest greater", "AlphaTest Greater [_Cut]", [](const ParserShaderState& s) {
             EXPECT_EQ(5, s.m_AlphaTestFunc);
             EXPECT_EQ(Id("_Cut"), s.m_AlphaTestValue.ref.index);
         }},
        {"name upper", "Name \"ForwardBase\"", [](const ParserShaderState& s) { EXPECT_EQ("FORWARDBASE", s.m_Name); }},
        {"tags keep case and first value", "Tags { \"LightMode\" = \"ForwardBase\" } Tags { LightMode = Other Queue = Geometry }", [](const ParserShaderState& s) {
             // Three tags are written, but LightMode comes twice, so two remain. The first value
             // wins: ForwardBase stays and Other is dropped. Unquoted names and values are
             // accepted like quoted ones.
             ASSERT_EQ(2u, s.m_Tags.size());
             EXPECT_EQ(shadertag::GetShaderTagID("ForwardBase"), s.m_Tags.at(shadertag::kLightMode));
             EXPECT_STREQ("ForwardBase", shadertag::GetShaderTagName(s.m_Tags.at(shadertag::kLightMode)));
             EXPECT_EQ(shadertag::GetShaderTagID("Geometry"), s.m_Tags.at(shadertag::kQueue));
         }},
        {"color three numbers", "Color (1, 0, 0)", [](const ParserShaderState& s) {
             EXPECT_EQ(1.0f, s.m_Color.val[0].val);
             // The text gives three numbers; the missing alpha becomes 1, not the default of 1.1
             // seen in the first case.
             EXPECT_EQ(FloatVal(1.0f), s.m_Color.val[3]);
             EXPECT_EQ(-1, s.m_Color.ref.index);
         }},
        {"color property", "Color [_Tint]", [](const ParserShaderState& s) {
             // A property in place of numbers also resets the four components, so the default
             // alpha is gone as well.
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(FloatVal(0.0f), s.m_Color.val[i]);
             EXPECT_EQ(Id("_Tint"), s.m_Color.ref.index);
         }},
        {"colormask", "ColorMask RG", [](const ParserShaderState& s) { EXPECT_EQ(12.0f, s.m_ColorMask.val); }},
        {"colormask off", "ColorMask Off", [](const ParserShaderState& s) { EXPECT_EQ(0.0f, s.m_ColorMask.val); }},
        {"zwrite and alpha to mask", "ZWrite Off AlphaToMask On", [](const ParserShaderState& s) { EXPECT_EQ(0.0f, s.m_ZWrite.val); EXPECT_EQ(1.0f, s.m_AlphaToMask.val); }},
        {"offset", "Offset -1, [_Units]", [](const ParserShaderState& s) { EXPECT_EQ(-1.0f, s.m_OffsetFactor.val); EXPECT_EQ(Id("_Units"), s.m_OffsetUnits.ref.index); }},
        {"lod and program id", "LOD 200.7 GpuProgramID 12", [](const ParserShaderState& s) { EXPECT_EQ(200, s.m_LOD); EXPECT_EQ(12, s.m_GpuProgramID); }},
        {"stencil block", "Stencil { Ref 2 ReadMask 3 WriteMask [_W] Comp Equal Pass Replace Fail Zero ZFail IncrWrap CompBack Never PassFront Invert }", [](const ParserShaderState& s) {
             EXPECT_EQ(2.0f, s.m_StencilRef.val);
             EXPECT_EQ(3.0f, s.m_StencilReadMask.val);
             EXPECT_EQ(Id("_W"), s.m_StencilWriteMask.ref.index);
             EXPECT_EQ(3.0f, s.m_StencilOp.comp.val);
             EXPECT_EQ(2.0f, s.m_StencilOp.pass.val);
             EXPECT_EQ(1.0f, s.m_StencilOp.fail.val);
             EXPECT_EQ(6.0f, s.m_StencilOp.zFail.val);
             // CompBack and PassFront go to the records of their own side. The plain Comp and Pass
             // values checked above are not disturbed by them, although they come earlier in the
             // text.
             EXPECT_EQ(1.0f, s.m_StencilOpBack.comp.val);
             EXPECT_EQ(5.0f, s.m_StencilOpFront.pass.val);
         }},
        {"fog block", "Fog { Mode Exp2 Density 0.5 Range 1, 2 Color (1,1,1,1) }", [](const ParserShaderState& s) {
             EXPECT_EQ(3, s.m_FogMode);
             EXPECT_EQ(FloatVal(0.5f), s.m_FogDensity);
             EXPECT_EQ(FloatVal(1.0f), s.m_FogStart);
             EXPECT_EQ(FloatVal(2.0f), s.m_FogEnd);
         }},
        {"material block", "Material { Diffuse (1,0,0,1) Shininess 0.7 }", [](const ParserShaderState& s) {
             EXPECT_EQ(1.0f, s.m_Diffuse.val[0].val);
             EXPECT_EQ(FloatVal(0.7f), s.m_Shininess);
         }},
        {"lighting and color material", "Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse", [](const ParserShaderState& s) {
             EXPECT_TRUE(s.m_Lighting);
             EXPECT_TRUE(s.m_SeparateSpecular);
             EXPECT_EQ(2, s.m_ColorMaterial);
         }},
        {"bind channels", "BindChannels { Bind \"Vertex\", vertex Bind \"texcoord\", texcoord0 }", [](const ParserShaderState& s) {
             EXPECT_EQ(0, s.m_BindChannels.m_SourceMap[0]);
             EXPECT_EQ(3, s.m_BindChannels.m_SourceMap[4]);
             // The masks follow from the two bindings: vertex goes from source 0 to target 0 and
             // texcoord from source 3 to target 4. Bits 0 and 4 make 0x11 for the targets, bits 0
             // and 3 make 0x9 for the sources.
             EXPECT_EQ(0x11u, s.m_BindChannels.m_TargetMask);
             EXPECT_EQ(0x9u, s.m_BindChannels.m_SourceMask);
         }},
    };
    for (const StateCase& c : cases)
    {
        Parsed p;
        Parse(p, InPass(c.state));
        // Fatal, because FirstPass reads through the pointer. The case name is in each message
        // here, since all cases share these lines.
        ASSERT_NE(nullptr, p.shader) << c.name << " " << Messages(p.errors);
        EXPECT_TRUE(p.errors.empty()) << c.name << " " << Messages(p.errors);
        c.check(FirstPass(p).m_State);
    }
}

TEST(ShaderGrammar, ShaderLevelDeclarations)
{
    {
        // Each block has its own scope, so one shader is destroyed before the next text is parsed.
        Parsed p;
        Parse(p, "Shader \"Empty\" { }");
        ASSERT_NE(nullptr, p.shader);
        EXPECT_EQ("Empty", p.shader->m_Name);
        EXPECT_EQ("Empty", g_LastParsedShaderName());
        EXPECT_TRUE(p.shader->m_Properties.empty());
        EXPECT_TRUE(p.shader->m_SubShaders.empty());
    }
    {
        Parsed p;
        Parse(p, "Shader \"F\" { Fallback \"A\", 1 Category { Fallback \"B\" Dependency \"X\" = \"Y\" CustomEditor \"Ed\" } }");
        ASSERT_NE(nullptr, p.shader) << Messages(p.errors);
        // Fallback is given twice, and the later one inside the category replaces "A". Dependency
        // and CustomEditor inside a category also end up on the shader itself.
        EXPECT_EQ("B", p.shader->m_FallbackName);
        EXPECT_FALSE(p.shader->m_FallbackOff);
        ASSERT_EQ(1u, p.shader->m_Dependencies.size());
        EXPECT_EQ("X", p.shader->m_Dependencies[0].first);
        EXPECT_EQ("Y", p.shader->m_Dependencies[0].second);
        EXPECT_EQ("Ed", p.shader->m_CustomEditorName);
    }
    {
        Parsed p;
        Parse(p, "Shader \"F\" { Fallback Off }");
        ASSERT_NE(nullptr, p.shader);
        EXPECT_TRUE(p.shader->m_FallbackOff);
        EXPECT_EQ("", p.shader->m_FallbackName);
    }
    {
        // Category state reaches the subshaders inside it and nothing after it.
        Parsed p;
        Parse(p, "Shader \"C\" { Category { Cull Front Tags { \"Queue\" = \"Transparent\" } LOD 300 SubShader { Pass { } UsePass \"Legacy/BASE\" GrabPass { Name \"grab\" \"_Tex\" } } } SubShader { Pass { } } }");
        ASSERT_NE(nullptr, p.shader) << Messages(p.errors);
        ASSERT_EQ(2u, p.shader->m_SubShaders.size());
        const ParserSubShader& first = *p.shader->m_SubShaders[0];
        // The category's LOD and tags are not written in the subshader; they come to it from the
        // enclosing block.
        EXPECT_EQ(300, first.m_LOD);
        EXPECT_EQ(1u, first.m_Tags.count(shadertag::kQueue));
        // UsePass and GrabPass take places in the same list as Pass, in the order of the text, and
        // the casts below rely on that order.
        ASSERT_EQ(3u, first.m_Passes.size());
        EXPECT_EQ(1.0f, static_cast<const ParserPass*>(first.m_Passes[0])->m_State.m_Culling.val);
        EXPECT_EQ("Legacy/BASE", static_cast<const ParserUsePass*>(first.m_Passes[1])->m_Name);
        // The grab pass's name is turned to upper case, while the UsePass path above keeps its
        // case.
        EXPECT_EQ("GRAB", static_cast<const ParserGrabPass*>(first.m_Passes[2])->m_Name);
        EXPECT_EQ("_Tex", static_cast<const ParserGrabPass*>(first.m_Passes[2])->m_TextureName);
        // The second subshader stands after the category's closing brace, so culling is back at
        // its default of 2 and the LOD is 0.
        EXPECT_EQ(2.0f, static_cast<const ParserPass*>(p.shader->m_SubShaders[1]->m_Passes[0])->m_State.m_Culling.val);
        EXPECT_EQ(0, p.shader->m_SubShaders[1]->m_LOD);
    }
}

TEST(ShaderGrammar, Properties)
{
    Parsed p;
    // The text starts with the three bytes of a UTF-8 byte order mark, which must not disturb the
    // parse. The escape \xBF ends before Shader because S is no hexadecimal digit; a name starting
    // with A to F would be swallowed by it.
    Parse(p, "\xEF\xBB\xBFShader \"P\" { Properties {\n"
             "  [HDR] [sRGB] _Color (\"Main\", Color) = (1, 0.5, 0, 1)\n"
             "  [hdr] [Toggle(_FOO)] _Vec (\"V\", Vector) = (1, 2, 3)\n"
             "  _F3 (\"F3\", Float) = (1, 2, 3)\n"
             "  _F (\"F\", Int) = 2\n"
             "  _R (\"R\", Range(0, 2)) = 1\n"
             "  _MainTex (\"Tex\", 2D) = \"white\" { TexGen SphereMap LightmapMode }\n"
             "  _Cube (\"Cube\", Cube) = \"\" {}\n"
             "} }");
    ASSERT_NE(nullptr, p.shader) << Messages(p.errors);
    const ParserPropertyList& props = p.shader->m_Properties;
    ASSERT_EQ(7u, props.size());
    EXPECT_EQ(ParserProperty::kColor, props[0].m_Type);
    // HDR and sRGB turn into flags instead of staying in the attribute list. The next property
    // writes hdr in lower case and still gets the flag, with only Toggle(_FOO) left as an
    // attribute.
    EXPECT_EQ((uint32_t)(ParserProperty::kHDR | ParserProperty::kGamma), props[0].m_Flags);
    EXPECT_EQ(0.5f, props[0].m_DefValue[1]);
    EXPECT_EQ("Main", props[0].m_Description);
    EXPECT_EQ(ParserProperty::kVector, props[1].m_Type);
    EXPECT_EQ((uint32_t)ParserProperty::kHDR, props[1].m_Flags);
    ASSERT_EQ(1u, props[1].m_Attributes.size());
    EXPECT_EQ("Toggle(_FOO)", props[1].m_Attributes[0]);
    // The default has three numbers, and the fourth is filled with 1.
    EXPECT_EQ(1.0f, props[1].m_DefValue[3]);
    // Declared as Float, but a default in parentheses makes it a vector.
    EXPECT_EQ(ParserProperty::kVector, props[2].m_Type);
    EXPECT_EQ(3.0f, props[2].m_DefValue[2]);
    EXPECT_EQ(ParserProperty::kFloat, props[3].m_Type);
    EXPECT_EQ(2.0f, props[3].m_DefValue[0]);
    EXPECT_EQ(ParserProperty::kRange, props[4].m_Type);
    // A range keeps its default first and then its limits: Range(0, 2) = 1 is stored as 1, 0, 2,
    // with the last place at 0.
    EXPECT_EQ(1.0f, props[4].m_DefValue[0]);
    EXPECT_EQ(0.0f, props[4].m_DefValue[1]);
    EXPECT_EQ(2.0f, props[4].m_DefValue[2]);
    EXPECT_EQ(0.0f, props[4].m_DefValue[3]);
    EXPECT_EQ(ParserProperty::kTexture, props[5].m_Type);
    EXPECT_EQ("white", props[5].m_DefTexture.m_DefaultName);
    EXPECT_EQ(2, props[5].m_DefTexture.m_TexDim);
    EXPECT_EQ(4, props[6].m_DefTexture.m_TexDim);
    EXPECT_EQ(5, props[0].m_DefTexture.m_TexDim);
    EXPECT_EQ("W7:Fixed function TexGen used; it doesn't do anything now|", Messages(p.errors));
}

TEST(ShaderGrammar, TextureStagesAndCombiners)
{
    Parsed p;
    Parse(p, InPass("SetTexture [_MainTex] { combine texture * primary double, texture ConstantColor (1,1,1,1) }\n"
                    "SetTexture [_B] { combine previous + one - texture quad Matrix [derud_LightmapMatrix] }\n"
                    "SetTexture [_C] { combine texture lerp(constant) previous Matrix [_M] }\n"
                    "SetTexture [_D] { combine texture * primary + previous, texture * primary - previous }\n"
                    "SetTexture [_E]"));
    ASSERT_NE(nullptr, p.shader) << Messages(p.errors);
    const auto& stages = FirstPass(p).m_SetTextures;
    ASSERT_EQ(5u, stages.size());
    EXPECT_EQ(Id("_MainTex"), stages[0].m_TextureName.index);
    // The top byte carries the scale: 02 for double here, 04 for quad in the next stage, and 01
    // where none is written.
    EXPECT_EQ(0x02010103u, stages[0].m_CombColor);
    EXPECT_EQ(0x01050004u, stages[0].m_CombAlpha);
    EXPECT_TRUE(stages[0].m_HasConstantColor);
    EXPECT_EQ(0x04000209u, stages[1].m_CombColor);
    // derud_LightmapMatrix sets the flag without a warning; the matrix _M in the next stage leaves
    // it unset and gives the first of the two warnings below.
    EXPECT_TRUE(stages[1].m_LightmapMatrix);
    EXPECT_EQ(0x01018200u, stages[2].m_CombColor);
    EXPECT_FALSE(stages[2].m_LightmapMatrix);
    EXPECT_EQ(0x0101A300u, stages[3].m_CombColor);
    // The removed form with a minus is reported, but alpha still gets a value, with the same A3
    // byte as the accepted plus form in the colour.
    EXPECT_EQ(0x0105A304u, stages[3].m_CombAlpha);
    // A stage without a block still gets combiners. Its alpha equals that of the first stage,
    // where plain texture was written.
    EXPECT_EQ(0x01010000u, stages[4].m_CombColor);
    EXPECT_EQ(0x01050004u, stages[4].m_CombAlpha);
    EXPECT_EQ("W3:Fixed function texture matrix '_M' used; they don't do anything now|W4:Support for SetTexture combiner *- has been removed|", Messages(p.errors));
}

TEST(ShaderGrammar, ProgramsAndSubPrograms)
{
    Parsed p;
    Parse(p, InPass("Program \"vp\" {\n"
                    " SubProgram \"gles3 \" {\n"
                    "  Keywords { \"FOG_EXP\" \"MY_KEY\" }\n"
                    "  Bind \"vertex\" Vertex\n"
                    "  Vector 1 [_Color]\n"
                    "  Float 2 [_F]\n"
                    "  Matrix 0 [_M] 3\n"
                    "  ConstBuffer \"CB\" 20\n"
                    "  Vector 0 [_InCB] 3\n"
                    "  BindCB \"CB\" 2\n"
                    "  SetTexture 0 [_MainTex] 2D 1\n"
                    "  SetTexture [_Second] 2D\n"
                    "  SetBuffer 3 [_Buf]\n"
                    "  GpuProgramIndex -3\n"
                    "  \"code here\"\n"
                    " }\n"
                    " SubProgram { GpuProgramIndex 7 }\n"
                    "}\n"
                    "Program \"fp\" { SubProgram { \"fragment\" } }"));
    ASSERT_NE(nullptr, p.shader) << Messages(p.errors);
    EXPECT_TRUE(p.errors.empty()) << Messages(p.errors);
    const ParserPass& pass = FirstPass(p);
    // The place in the array is the stage: vp goes to 1 and fp to 2, and a stage that the text
    // does not mention stays null.
    ASSERT_NE(nullptr, pass.m_Programs[1]);
    ASSERT_NE(nullptr, pass.m_Programs[2]);
    EXPECT_EQ(nullptr, pass.m_Programs[0]);
    ASSERT_EQ(2u, pass.m_Programs[1]->m_SubPrograms.size());
    const ParserSubProgram& sub = *pass.m_Programs[1]->m_SubPrograms[0];
    EXPECT_TRUE(sub.m_KeywordSet.IsEnabled(21));
    // The index of a custom keyword is asked for by name rather than written out. The count of 2
    // below shows that nothing else was enabled.
    EXPECT_TRUE(sub.m_KeywordSet.IsEnabled(keywords::Create("MY_KEY")));
    EXPECT_EQ(2, sub.m_KeywordSet.CountEnabled());
    EXPECT_EQ(0, sub.m_Channels.m_SourceMap[0]);
    // The order of the text decides where a parameter goes. _Color and _F come before ConstBuffer
    // and belong to the subprogram; _InCB comes after it and is found in the buffer's own list
    // further down.
    ASSERT_EQ(2u, sub.m_VectorParams.size());
    EXPECT_EQ("_Color", sub.m_VectorParams[0].m_Name);
    // Vector without a trailing count has dimension 4 and Float has 1. The trailing 3 after _InCB
    // sets its dimension, and the one after _M sets the row count.
    EXPECT_EQ(4, sub.m_VectorParams[0].m_Dim);
    EXPECT_EQ(1, sub.m_VectorParams[1].m_Dim);
    ASSERT_EQ(1u, sub.m_MatrixParams.size());
    EXPECT_EQ(3, sub.m_MatrixParams[0].m_RowCount);
    ASSERT_EQ(1u, sub.m_ConstantBuffers.size());
    EXPECT_EQ(20, sub.m_ConstantBuffers[0].m_Size);
    ASSERT_EQ(1u, sub.m_ConstantBuffers[0].m_VectorParams.size());
    EXPECT_EQ(3, sub.m_ConstantBuffers[0].m_VectorParams[0].m_Dim);
    ASSERT_EQ(1u, sub.m_ConstantBufferBindings.size());
    EXPECT_EQ(2, sub.m_ConstantBufferBindings[0].m_Index);
    ASSERT_EQ(2u, sub.m_TextureParams.size());
    EXPECT_EQ(0, sub.m_TextureParams[0].m_Index);
    EXPECT_EQ(1, sub.m_TextureParams[0].m_SamplerIndex);
    // The second texture is written without any number and gets 1 both as its index and as its
    // sampler, while the first keeps the 0 and 1 it was given.
    EXPECT_EQ(1, sub.m_TextureParams[1].m_Index);
    EXPECT_EQ(1, sub.m_TextureParams[1].m_SamplerIndex);
    ASSERT_EQ(1u, sub.m_BufferParams.size());
    // The text says -3, and the stored index is 0.
    EXPECT_EQ(0, sub.m_GpuProgramIndex);
    // The string is built from pointer and size, so the comparison also fails if the stored code
    // has a terminator or anything else beyond its nine characters.
    EXPECT_EQ(std::string("code here"), std::string((const char*)sub.m_Code.data(), sub.m_Code.size()));
    EXPECT_EQ(7, pass.m_Programs[1]->m_SubPrograms[1]->m_GpuProgramIndex);
}

TEST(ShaderGrammar, SubProgramFilteringByRenderer)
{
    const std::string text = InPass("Program \"vp\" { SubProgram \"gles \" { \"a\" } SubProgram \"gles3 \" { Bind \"vertex\" Vertex \"b\" } SubProgram \"metal \" { \"c\" } SubProgram { \"d\" } }");
    // The list belongs to shared device settings and not to one parse, so it must be cleared
    // before the test ends or later parses would see it.
    GetParserDeviceCaps().shaderNames = {"gles "};
    {
        Parsed p;
        Parse(p, text, kRendererGLES20);
        ASSERT_NE(nullptr, p.shader);
        const ParserProgram& program = *FirstPass(p).m_Programs[1];
        // Only the subprogram named "gles " and the nameless one remain. The gles3 one is skipped
        // together with its Bind, so ignored content must still be read without upsetting what
        // follows.
        ASSERT_EQ(2u, program.m_SubPrograms.size());
        EXPECT_EQ('a', program.m_SubPrograms[0]->m_Code[0]);
        EXPECT_EQ('d', program.m_SubPrograms[1]->m_Code[0]);
    }
    {
        Parsed p;
        Parse(p, text, 16);
        ASSERT_NE(nullptr, p.shader);
        // The same text and the same list of names, but for this renderer nothing is filtered out.
        EXPECT_EQ(4u, FirstPass(p).m_Programs[1]->m_SubPrograms.size());
    }
    GetParserDeviceCaps().shaderNames.clear();
    // True means that the subprogram is skipped. These calls come after the list was cleared,
    // which is why GLES3x ignores even "gles3 ". In "a d3d9" the match is not at the start of the
    // name.
    EXPECT_FALSE(ComputeIgnoreCurrentSubProgram(2, "d3d11 x"));
    EXPECT_TRUE(ComputeIgnoreCurrentSubProgram(2, "opengl"));
    EXPECT_FALSE(ComputeIgnoreCurrentSubProgram(1, "a d3d9"));
    EXPECT_TRUE(ComputeIgnoreCurrentSubProgram(kRendererGLES3x, "gles3 "));
    EXPECT_FALSE(ComputeIgnoreCurrentSubProgram(kRendererGLES3x, ""));
}

// One text with its expected outcome. An error does not always mean that no shader comes back, so
// parses is stated apart from the messages.
struct ErrorCase
{
    const char* name;
    std::string text;
    bool parses;
    const char* messages;
};

TEST(ShaderGrammar, ErrorsWithTheirLines)
{
    // The texts whose messages begin with "Parse error" give no shader. The others, such as a
    // vector dimension of 5 or 0, are reported and the shader is still returned.
    const ErrorCase cases[] = {
        {"subshader without pass", "Shader \"T\" {\n SubShader { Tags { \"A\" = \"B\" } }\n}", false, "E2:Parse error: syntax error|"},
        {"unknown stage", InPass("Program \"xp\" { SubProgram { \"a\" } }"), true, "E1:Shader program had errors|"},
        {"second program of a stage", InPass("Program \"vp\" { }\nProgram \"vp\" { SubProgram { } }"), true, "E2:Shader program of type 'vp' already exists|"},
        {"invalid channel binding", InPass("BindChannels { Bind \"normal\", color }"), true, "E0:Invalid channel binding (1 to 1)|"},
        {"vector dimension out of range", InPass("Program \"vp\" { SubProgram { Vector 0 [_A] 5\nVectorInt 1 [_B] 0 } }"), true,
         "E1:Invalid vector dimension 5 for shader parameter '_A'|E2:Invalid vector dimension 0 for shader parameter '_B'|"},
        {"matrix rows out of range", InPass("Program \"vp\" { SubProgram { Matrix 0 [_M] 9 } }"), true, "E1:Invalid matrix row count 9 for shader parameter '_M'|"},
        {"removed combiners", InPass("SetTexture [_A] { combine texture +- previous, texture dot3 previous }\nSetTexture [_B] { combine texture dot3rgba previous }\nSetTexture [_C] { combine texture * primary + - previous }"), true,
         "W1:Support for SetTexture combiner +- has been removed|W1:Support for SetTexture combiner dot3 has been removed|W2:Support for SetTexture combiner dot3rgba has been removed|W3:Support for SetTexture combiner *+- has been removed|"},
        {"texture option matrix", "Shader \"T\" { Properties { _T (\"t\", 2D) = \"\" { Matrix [_TexM] } } }", true, "W1:Fixed function texture matrix '_TexM' used; they don't do anything now|"},
        {"error directive", "Shader \"T\" {\n#error custom problem\n}", true, "E2:custom problem|"},
        // The scanner's report ends the token stream, so the parser also finds the text cut short.
        {"unterminated comment", "Shader \"T\" {\n/* open", false, "E2:Parse error: Block comment not closed (EOF in comment)|E2:Parse error: syntax error|"},
        {"missing brace", "Shader \"T\" { SubShader { Pass { }", false, "E1:Parse error: syntax error|"},
        {"garbage", "Pass", false, "E1:Parse error: syntax error|"},
        {"empty", "", false, "E1:Parse error: syntax error|"},
    };
    for (const ErrorCase& c : cases)
    {
        Parsed p;
        Parse(p, c.text);
        // Not fatal, so that one wrong case does not hide the ones after it.
        EXPECT_EQ(c.parses, p.shader != nullptr) << c.name;
        EXPECT_EQ(std::string(c.messages), Messages(p.errors)) << c.name;
    }
}

TEST(ShaderGrammar, NestingPastTheStackLimitIsMemoryExhausted)
{
    std::string text = "Shader \"Deep\" { ";
    // None of these categories is closed, so reaching the end of the text would give a syntax
    // error. The message expected below shows that the parser stops at its nesting limit before
    // that.
    for (int i = 0; i < 4000; ++i)
        text += "Category { ";
    Parsed p;
    Parse(p, text);
    EXPECT_EQ(nullptr, p.shader);
    EXPECT_EQ("E1:Parse error: memory exhausted|", Messages(p.errors));

    // Deep but within the limit parses.
    std::string ok = "Shader \"Deep\" { ";
    // With the 4000 levels above failing and these 1000 passing, the limit lies somewhere between;
    // a change to the parser's stack has to keep it there.
    for (int i = 0; i < 1000; ++i)
        ok += "Category { ";
    for (int i = 0; i < 1000; ++i)
        ok += "} ";
    ok += "}";
    Parsed q;
    Parse(q, ok);
    EXPECT_NE(nullptr, q.shader) << Messages(q.errors);
}

// A grammar action whose container cannot grow fails the parse with an error instead of ending
// the process. Shown in a child process whose address space is held to what it uses plus
// 160 MB: eight million attributes ask for a list of 256 MB (the last doubling fails well before
// that, and is by far the largest request). The sanitizer builds reserve terabytes of shadow
// memory, which no such limit admits.
TEST(ShaderGrammar, ATextTooLargeForMemoryFailsWithAnErrorAndTheProcessGoesOn)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an address-space limit cannot hold under a sanitizer's shadow memory";
#else
    std::string text = "Shader \"Big\" { Properties { ";
    // Each attribute takes three bytes, so 24 million bytes are reserved, with 64 more for the
    // tail. The text is built before the fork, so it already counts as used memory when the child
    // sets its limit.
    text.reserve(text.size() + 8u * 1000 * 1000 * 3 + 64);
    for (int i = 0; i < 8 * 1000 * 1000; ++i)
        text += "[A]";
    text += " _X (\"X\", Float) = 1 } SubShader { Pass { } } }";
    // fork copies unwritten output buffers. Flushing them first leaves the child nothing of the
    // parent's that could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            // The first number in statm is the total size of the address space in pages, the same
            // quantity that RLIMIT_AS limits; resident memory would be too small a base.
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t used = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE);
        // With 50000 pages of 4096 bytes, used is 204800000 and the limit 372572160. The soft and
        // hard limits are equal.
        const struct rlimit limit = {used + ((rlim_t)160 << 20), used + ((rlim_t)160 << 20)};
        // A size that could not be read or a limit that was refused gets its own exit code, so
        // that the parent can tell a failed setup from a failed parse.
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        // The child ends here whatever happens: it must never go on to run the suite's other tests.
        try
        {
            ShaderErrors errors;
            ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererNull, errors);
            const bool reported = Messages(errors).find(kShaderParseOutOfMemoryMessage) != std::string::npos;
            // Exit code 0 needs all three: no shader, the out-of-memory message and an empty state
            // stack; anything else gives 2. _exit ends the child without running the exit handlers
            // inherited from the parent.
            _exit(shader == nullptr && reported && ParserStateStackSize() == 0 ? 0 : 2);
        }
        catch (...)
        {
            _exit(4);
        }
    }
    // Bounded: a child still parsing after ten minutes (it takes seconds) is killed and fails.
    int status = 0;
    pid_t ended = 0;
    // waitpid with WNOHANG returns 0 while the child runs, its id once it has ended and -1 on
    // failure, so the last two both end the loop. 600000 polls with a sleep of a millisecond make
    // at least ten minutes.
    for (long polls = 0; polls < 600L * 1000 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++polls)
        usleep(1000);
    if (ended == 0)
    {
        kill(child, SIGKILL);
        // Collects the killed child so that it does not stay behind as a zombie. ended is still 0,
        // which makes the next assertion fail.
        waitpid(child, &status, 0);
    }
    ASSERT_EQ(child, ended) << "the child parsing under an address-space limit still ran after ten minutes: killed";
    // Fatal, because WEXITSTATUS means something only for a child that exited by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "the parse ended the process (signal " << WTERMSIG(status) << ")";
    // Codes 3 and 4 are checked first only to name the cause; they fail the final check as well.
    EXPECT_NE(3, WEXITSTATUS(status)) << "the address-space limit could not be set";
    EXPECT_NE(4, WEXITSTATUS(status)) << "an exception left the parse";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "no parse error, or a shader despite it";
#endif
}

TEST(ShaderGrammar, ProgramCodeLongerThanTheStringBlock)
{
    std::string code(100000, 'x');
    Parsed p;
    // The code is one quoted string of 100000 characters and must arrive whole, neither cut nor
    // split.
    Parse(p, InPass("Program \"vp\" { SubProgram { \"" + code + "\" } }"));
    ASSERT_NE(nullptr, p.shader) << Messages(p.errors);
    const ParserSubProgram& sub = *FirstPass(p).m_Programs[1]->m_SubPrograms[0];
    // The size has to be right before the last character is read by index.
    ASSERT_EQ(code.size(), sub.m_Code.size());
    EXPECT_EQ('x', sub.m_Code[99999]);
}

TEST(ShaderGrammar, StringsOfUnusualBytes)
{
    // A zero byte ends the token stream like the end of the text.
    std::string text = "Shader \"A\" { }";
    // push_back is needed here, since appending a literal would stop at its zero byte and add
    // nothing. Parse passes text.size(), so the bytes after the zero do lie within the given
    // length.
    text.push_back('\0');
    text += "garbage {";
    Parsed p;
    Parse(p, text);
    // Read as shader text, the words after the zero byte would be a syntax error and give no
    // shader, so a result here shows that the parser stopped at the zero.
    EXPECT_NE(nullptr, p.shader);
}
} // namespace
