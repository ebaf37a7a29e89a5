// The whole parsed model of a large text that uses every part of the language, written out field
// by field and compared with the dump the parser gave before its memory handling was reworked
// (length and FNV-1a hash below). On a mismatch the dump is written to the test's work folder
// for a diff against a build of the earlier parser.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParserState.h"
#include "Runtime/Shaders/ShaderParser/ParserGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderTags.h"

using namespace DuvoraDod;

namespace
{
// Nine significant digits are enough to tell any two floats apart, so a change in the last bit
// shows in the dump: 0.1f becomes 0.100000001. The longest such text fits well within 32
// characters.
std::string Num(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// A dash means that no property is named. The question mark stands in for a null text, from which
// no std::string may be built.
std::string Name(FastPropertyName name)
{
    if (!name.IsValid())
        return "-";
    const char* text = name.GetName();
    return text != nullptr ? text : "?";
}

// Prints the number and the property reference together, so a literal and a reference stay
// distinct: 0.5 without a reference gives 0.5/-, and with a reference to _Cut it gives 0.5/_Cut.
std::string Val(const FloatVal& v)
{
    return Num(v.val) + "/" + Name(v.ref);
}

std::string Vec(const VectorVal& v)
{
    return "(" + Val(v.val[0]) + " " + Val(v.val[1]) + " " + Val(v.val[2]) + " " + Val(v.val[3]) + ")/" + Name(v.ref);
}

std::string Stencil(const ParsedStencilOp& op)
{
    return Val(op.pass) + " " + Val(op.fail) + " " + Val(op.zFail) + " " + Val(op.comp);
}

// Prints the names behind the tag ids in the order the map gives them. That order is part of the
// compared text, so a container that iterates differently changes the hash even when the tags are
// the same.
template<typename Map>
std::string Tags(const Map& tags)
{
    std::string out = "{";
    for (const auto& tag : tags)
        out += std::string(shadertag::GetShaderTagName(tag.first)) + "=" + shadertag::GetShaderTagName(tag.second) + " ";
    return out + "}";
}

// Masks are decimal, so targets 0 and 5 print as 33. The source map is written for every target,
// bound or not, which also shows values left in unbound entries.
std::string Channels(const ParserBindChannels& c)
{
    std::string out = std::to_string(c.m_TargetMask) + "/" + std::to_string(c.m_SourceMask) + "[";
    for (int i = 0; i < kVertexCompCount; ++i)
        out += std::to_string(c.m_SourceMap[i]) + " ";
    return out + "]";
}

// Goes through every keyword slot and asks for a name only where the bit is set. The names come
// out by keyword index, not in the order the text lists them.
std::string Keywords(const ShaderKeywordSet& set)
{
    std::string out = "{";
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        if (set.IsEnabled(i))
            out += std::string(keywords::GetKeywordName(i)) + " ";
    return out + "}";
}

// Every label, space and field here counts towards the expected length and hash, so an added field
// or a changed label needs both constants replaced.
void DumpState(const ParserShaderState& s, std::string& out)
{
    out += "   name '" + s.m_Name + "' ztest " + Val(s.m_ZTest) + " zwrite " + Val(s.m_ZWrite) + " alpha " + std::to_string(s.m_AlphaTestFunc) + " " +
           Val(s.m_AlphaTestValue) + " shininess " + Val(s.m_Shininess) + " cull " + Val(s.m_Culling) + " offset " + Val(s.m_OffsetFactor) + " " +
           Val(s.m_OffsetUnits) + " lighting " + std::to_string(s.m_Lighting) + " a2m " + Val(s.m_AlphaToMask) + "\n";
    out += "   blend " + Val(s.m_SrcBlend) + " " + Val(s.m_DstBlend) + " " + Val(s.m_SrcBlendAlpha) + " " + Val(s.m_DstBlendAlpha) + " op " +
           Val(s.m_BlendOp) + " " + Val(s.m_BlendOpAlpha) + " mask " + Val(s.m_ColorMask) + "\n";
    out += "   color " + Vec(s.m_Color) + " diffuse " + Vec(s.m_Diffuse) + " ambient " + Vec(s.m_Ambient) + " specular " + Vec(s.m_Specular) +
           " emission " + Vec(s.m_Emission) + " sepspec " + std::to_string(s.m_SeparateSpecular) + "\n";
    out += "   stencil " + Stencil(s.m_StencilOp) + " | " + Stencil(s.m_StencilOpFront) + " | " + Stencil(s.m_StencilOpBack) + " read " +
           Val(s.m_StencilReadMask) + " write " + Val(s.m_StencilWriteMask) + " ref " + Val(s.m_StencilRef) + "\n";
    out += "   fog " + Val(s.m_FogStart) + " " + Val(s.m_FogEnd) + " " + Val(s.m_FogDensity) + " " + Vec(s.m_FogColor) + " mode " +
           std::to_string(s.m_FogMode) + " program " + std::to_string(s.m_GpuProgramID) + " colormaterial " + std::to_string(s.m_ColorMaterial) +
           " lod " + std::to_string(s.m_LOD) + "\n";
    out += "   binds " + Channels(s.m_BindChannels) + " tags " + Tags(s.m_Tags) + "\n";
}

template<typename List>
void DumpParams(const char* what, const List& list, std::string& out)
{
    for (const auto& p : list)
        out += std::string("      ") + what + " '" + p.m_Name + "' " + std::to_string(p.m_Type) + " " + std::to_string(p.m_Index) + "\n";
}

// Writes one list per kind of parameter: the order within a kind is shown, but not how the kinds
// were mixed in the text. Parameters inside a constant buffer go one space deeper, under the
// buffer that holds them.
void DumpSubProgram(const ParserSubProgram& sub, std::string& out)
{
    // The code is taken by its iterators, so its length comes from the array and not from a
    // terminating zero. Its line breaks are kept, which spreads one entry over several lines.
    out += "     sub type " + std::to_string(sub.m_GpuProgramType) + " index " + std::to_string(sub.m_GpuProgramIndex) + " code '" +
           std::string(sub.m_Code.begin(), sub.m_Code.end()) + "' keywords " + Keywords(sub.m_KeywordSet) + " channels " + Channels(sub.m_Channels) + "\n";
    for (const auto& p : sub.m_VectorParams)
        out += "      vector '" + p.m_Name + "' " + std::to_string(p.m_Type) + " " + std::to_string(p.m_Index) + " " + std::to_string(p.m_Dim) + "\n";
    for (const auto& p : sub.m_MatrixParams)
        out += "      matrix '" + p.m_Name + "' " + std::to_string(p.m_Type) + " " + std::to_string(p.m_Index) + " " + std::to_string(p.m_RowCount) + "\n";
    for (const auto& p : sub.m_TextureParams)
        out += "      texture '" + p.m_Name + "' " + std::to_string(p.m_Index) + " " + std::to_string(p.m_SamplerIndex) + " " + std::to_string(p.m_Dim) + "\n";
    for (const auto& p : sub.m_BufferParams)
        out += "      buffer '" + p.m_Name + "' " + std::to_string(p.m_Index) + "\n";
    for (const auto& cb : sub.m_ConstantBuffers)
    {
        out += "      cbuffer '" + cb.m_Name + "' " + std::to_string(cb.m_Size) + "\n";
        for (const auto& p : cb.m_VectorParams)
            out += "       vector '" + p.m_Name + "' " + std::to_string(p.m_Type) + " " + std::to_string(p.m_Index) + " " + std::to_string(p.m_Dim) + "\n";
        for (const auto& p : cb.m_MatrixParams)
            out += "       matrix '" + p.m_Name + "' " + std::to_string(p.m_Type) + " " + std::to_string(p.m_Index) + " " + std::to_string(p.m_RowCount) + "\n";
    }
    for (const auto& b : sub.m_ConstantBufferBindings)
        out += "      bindcb '" + b.m_Name + "' " + std::to_string(b.m_Index) + "\n";
}

// Keeps the order of the list and the line number of each entry. Dump ends with this text, so a
// parser that reports a different line fails the comparison too.
std::string Messages(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += std::string(e.warning ? " warning " : " error ") + std::to_string(e.line) + " " + e.message.c_str() + "\n";
    return out;
}

// Walks the model from the shader down to the sub-programs and only reads it. The result is a text
// of its own, so the shader may be destroyed afterwards.
std::string Dump(const ParserShader& shader, const ShaderErrors& errors)
{
    std::string out = "shader '" + shader.m_Name + "' editor '" + shader.m_CustomEditorName + "' fallback '" + shader.m_FallbackName + "' off " +
                      std::to_string(shader.m_FallbackOff) + "\n";
    for (const auto& d : shader.m_Dependencies)
        out += " dependency '" + d.first + "' = '" + d.second + "'\n";
    for (const ParserProperty& p : shader.m_Properties)
    {
        // All four default values are printed whatever the property's type, so a leftover in a
        // slot the type does not use would show as well.
        out += " property '" + p.m_Name + "' '" + p.m_Description + "' type " + std::to_string(p.m_Type) + " flags " + std::to_string(p.m_Flags) +
               " values " + Num(p.m_DefValue[0]) + " " + Num(p.m_DefValue[1]) + " " + Num(p.m_DefValue[2]) + " " + Num(p.m_DefValue[3]) + " texture '" +
               p.m_DefTexture.m_DefaultName + "' " + std::to_string(p.m_DefTexture.m_TexDim) + " attributes";
        for (const std::string& a : p.m_Attributes)
            out += " '" + a + "'";
        out += "\n";
    }
    for (const ParserSubShader* sub : shader.m_SubShaders)
    {
        out += " subshader lod " + std::to_string(sub->m_LOD) + " tags " + Tags(sub->m_Tags) + "\n";
        for (const ParserBasePass* base : sub->m_Passes)
        {
            // The type field decides the cast, and static_cast does not check it. Anything that is
            // neither a use pass nor a grab pass is read as a full pass.
            if (base->m_Type == ParserBasePass::kUse)
            {
                out += "  usepass '" + static_cast<const ParserUsePass*>(base)->m_Name + "'\n";
                continue;
            }
            if (base->m_Type == ParserBasePass::kGrab)
            {
                const ParserGrabPass* grab = static_cast<const ParserGrabPass*>(base);
                out += "  grabpass '" + grab->m_Name + "' '" + grab->m_TextureName + "' tags " + Tags(grab->m_Tags) + "\n";
                continue;
            }
            const ParserPass* pass = static_cast<const ParserPass*>(base);
            out += "  pass\n";
            DumpState(pass->m_State, out);
            for (const ParserSetTexture& t : pass->m_SetTextures)
                out += "   settexture " + Name(t.m_TextureName) + " " + std::to_string(t.m_CombColor) + " " + std::to_string(t.m_CombAlpha) + " " +
                       Vec(t.m_ConstantColor) + " " + std::to_string(t.m_HasConstantColor) + " " + std::to_string(t.m_LightmapMatrix) + "\n";
            for (int stage = 0; stage < kShaderTypeCount; ++stage)
            {
                // A pass need not have a program for each stage; the second Pass in LargeText
                // declares none at all.
                if (pass->m_Programs[stage] == nullptr)
                    continue;
                out += "   program " + std::to_string(stage) + "\n";
                for (const ParserSubProgram* subProgram : pass->m_Programs[stage]->m_SubPrograms)
                    DumpSubProgram(*subProgram, out);
            }
        }
    }
    return out + Messages(errors);
}

// One block of the text per round, each with different numbers and names.
std::string LargeText(int rounds)
{
    // The text depends on nothing but the round count, so equal counts give equal bytes. The one
    // for 60 rounds is tied to the expected length and hash.
    std::string text = "// A text that uses every part of the language.\nShader \"Model/Large\" {\nProperties {\n";
    for (int i = 0; i < rounds; ++i)
    {
        const std::string n = std::to_string(i);
        text += " [HideInInspector] [Toggle] [Gamma] _F" + n + " (\"Float " + n + "\", Float) = " + n + ".5\n";
        // Round 0 gives Range(-1, 0) with the default 0.25, which lies outside the range; what the
        // parser makes of it is part of the expected dump.
        text += " _R" + n + " (\"Range\", Range(-1, " + n + ")) = 0.25\n";
        // The description holds two bytes above 0x7F, one UTF-8 character, so the scanner has to
        // take non-ASCII text inside a quoted string.
        text += " [HDR] _C" + n + " (\"Colour \xC3\xBC\", Color) = (1, 0.5, " + n + ", 1)\n";
        text += " _V" + n + " (\"Vec\", Vector) = (1, 2, 3)\n";
        text += " [NoScaleOffset] [Normal] [Custom(" + n + ")] _T" + n + " (\"Tex\", 2D) = \"bump\" { TexGen CubeNormal LightmapMode }\n";
        text += " _Cube" + n + " (\"Cube\", Cube) = \"\" {}\n";
        text += " _Vol" + n + " (\"Volume\", 3D) = \"gray\" {}\n";
    }
    text += "}\n";
    for (int i = 0; i < rounds; ++i)
    {
        const std::string n = std::to_string(i);
        // The fog and ZWrite settings stand in the Category, so a pass gets them only through the
        // copies on the state stack. The first Pass mixes literal values with references and has
        // the programs; the second takes all its values from properties. The remainders keep the
        // sets of names small: 60 rounds use texcoord0 to texcoord7, the tag values x0 to x4 and
        // the keywords A0, A1, A2 and B.
        text += "Category {\n Tags { \"Queue\" = \"Geometry+" + n + "\" }\n ZWrite [_ZW" + n + "]\n"
                " Fog { Mode Exp2 Color (0.1, 0.2, 0.3, 1) Density 0.5 Range 1, " + n + " }\n"
                " SubShader {\n  Tags { \"RenderType\" = \"Opaque\" LightMode = ForwardBase }\n  LOD " + std::to_string(100 + i) + "\n"
                "  Material { Diffuse (1, 1, 1, 1) Ambient [_C" + n + "] Specular (0.1, 0.2, 0.3) Emission [_E] Shininess 0.7 }\n"
                "  Lighting On SeparateSpecular Off ColorMaterial AmbientAndDiffuse\n"
                "  BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord" + std::to_string(i % 8) + " Bind \"normal\", normal }\n"
                "  Pass {\n   Name \"Base" + n + "\"\n   Tags { \"LightMode\" = \"Vertex\" \"Extra\" = \"x" + std::to_string(i % 5) + "\" }\n"
                "   ZTest Greater Cull Front AlphaTest GEqual [_Cut] ColorMask RGB Offset 1, " + n + "\n"
                "   Blend One OneMinusSrcAlpha, Zero One BlendOp Add, Max AlphaToMask On\n"
                "   Stencil { Ref [_Ref] ReadMask 3 WriteMask 7 CompFront Less PassFront IncrSat FailBack Zero ZFailBack DecrWrap }\n"
                "   Color (0.5, 0.5, " + n + ")\n"
                "   Program \"vp\" {\n"
                "    SubProgram \"gles3 \" { Keywords { \"A" + std::to_string(i % 3) + "\" \"B\" } Bind \"vertex\" Vertex Bind \"normal\" Normal\n"
                "     Vector 0 [_Color] Vector 1 [_V] 3 Float 2 [_F] Matrix 3 [_M] 3 VectorInt 4 [_I] 2 ScalarBool 5 [_B] ScalarHalf 6 [_H] MatrixHalf 7 [_MH]\n"
                "     ConstBuffer \"cb" + n + "\" 64 Vector 0 [_X] Matrix 16 [_Y] BindCB \"cb" + n + "\" 0 SetBuffer 1 [_Buf] GpuProgramIndex " + n + "\n"
                "     \"#version 300 es\nvoid main() { /* " + n + " */ }\n\" }\n"
                "    SubProgram \"d3d11 \" { Vector 0 [_Ignored] \"ignored\" }\n   }\n"
                "   Program \"fp\" { SubProgram \"gles3 \" { Keywords { } SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_Cube] CUBE SetTexture [_Other] 3D \"frag\" } }\n"
                "   SetTexture [_MainTex] { ConstantColor (1, 0, 0, 1) Combine texture * primary double, texture + constant Matrix [derud_LightmapMatrix] }\n"
                "   SetTexture [_Second] { combine previous lerp(texture) constant quad }\n"
                "   SetTexture [_Third]\n"
                "  }\n"
                "  UsePass \"Other/PASS" + n + "\"\n"
                "  GrabPass { Name \"grab\" \"_GrabTex" + n + "\" Tags { \"A\" = \"B\" } }\n"
                "  Pass { Cull [_CullMode] ZTest [_ZTest] Blend [_Src] [_Dst] BlendOp [_Op] ColorMask [_Mask] Offset [_OF], [_OU] }\n"
                " }\n}\n";
    }
    // Closes the shader with the parts that occur once, after the last Category.
    text += "#warning from the text\nFallback \"Diffuse\", 1\nDependency \"BaseMapShader\" = \"Other/Base\"\nCustomEditor \"Editor\"\n}\n";
    return text;
}

uint64_t Fnv1a(const std::string& text)
{
    // Each byte is mixed in before the multiplication, and the product wraps at 64 bits, as the
    // hash needs. An empty text returns this starting value.
    uint64_t hash = 14695981039346656037ull;
    // The unsigned type matters: a byte above 0x7F, such as the two in the colour description,
    // would be sign-extended from a signed char and flip the upper 56 bits.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

TEST(ParsedModel, LargeTextGivesTheSameModelAsBefore)
{
    // The device capabilities are one shared object and must be set before the parse. The
    // sub-programs named "gles3 " contain this tag; the one named "d3d11 " does not, so it is left
    // out of the model.
    GetParserDeviceCaps().shaderNames = {"gles3 "};
    const std::string text = LargeText(60);
    ShaderErrors errors;
    ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererGLES3x, errors);
    ASSERT_NE(nullptr, shader) << Messages(errors);
    // The dump has to be made while the model still exists; after the destroy call the test works
    // on the text alone.
    const std::string dump = Dump(*shader, errors);
    DestroyParsedShader(shader);
    EXPECT_EQ(0u, ParserStateStackSize());

    const size_t kExpectedLength = 198338;
    const uint64_t kExpectedHash = 5165022093606685520ull;
    // EXPECT lets the test go on after a mismatch, where ASSERT would return before the dump is
    // written.
    EXPECT_EQ(kExpectedLength, dump.size());
    EXPECT_EQ(kExpectedHash, Fnv1a(dump));
    if (dump.size() != kExpectedLength || Fnv1a(dump) != kExpectedHash)
    {
        // Binary mode writes the bytes as they are, so the file size equals the dump length. The
        // relative name puts the file in the current directory.
        if (FILE* file = std::fopen("parsed-model.txt", "wb"))
        {
            std::fwrite(dump.data(), 1, dump.size(), file);
            std::fclose(file);
        }
    }
}

// The same text twice in one process: nothing of the first parse leaks into the second.
TEST(ParsedModel, RepeatedParsesAgree)
{
    GetParserDeviceCaps().shaderNames = {"gles3 "};
    const std::string text = LargeText(8);
    std::string first;
    // Round 0 keeps its dump, and rounds 1 and 2 are held against it. No stored hash is involved,
    // so a change to LargeText or Dump needs no new constants here.
    for (int round = 0; round < 3; ++round)
    {
        // Each round gets a new list, because Dump ends with its messages and those of an earlier
        // round would make the texts differ.
        ShaderErrors errors;
        ParserShader* shader = PreParseShader(text.data(), text.size(), kRendererGLES3x, errors);
        ASSERT_NE(nullptr, shader) << Messages(errors);
        const std::string dump = Dump(*shader, errors);
        DestroyParsedShader(shader);
        if (round == 0)
            first = dump;
        else
            EXPECT_EQ(first, dump);
    }
}
} // namespace
