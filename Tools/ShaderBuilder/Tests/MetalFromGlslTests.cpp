#include <gtest/gtest.h>

#include <string>

#include "External/MetalLayer/MetalShaderTranslator.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tools/ShaderBuilder/MetalFromGlsl.h"

// The Metal programs of a GLSL record: what the engine must be told (channels, constant layout,
// texture slots) and code the Metal layer reads; sources outside the form get none.

namespace
{
const char* kCanvasLike = R"(#version 300 es
#define CLIP
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 color;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor * _Color;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform float _Cut;
uniform vec4 _Add;
uniform sampler2D _MainTex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main()
{
    vec4 c = (texture(_MainTex, uv) + _Add) * color;
#if defined(CLIP) && !defined(OTHER)
    if (Luma(c.rgb) < _Cut)
        discard;
#endif
    fragColor = c;
}
#endif
)";
}

TEST(MetalFromGlsl, ACanvasFormRecordGetsBothStagesWithTheirBindings)
{
    MetalStageProgram vertex, fragment;
    std::string error;
    ASSERT_TRUE(MakeMetalPrograms(kCanvasLike, vertex, fragment, error)) << error;

    EXPECT_EQ((std::vector<int>{kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0}), vertex.attributeChannels);
    ASSERT_EQ(2u, vertex.values.size());
    EXPECT_EQ("glstate_matrix_mvp", vertex.values[0].name);
    EXPECT_TRUE(vertex.values[0].matrix);
    EXPECT_EQ(0, vertex.values[0].offset);
    EXPECT_EQ("_Color", vertex.values[1].name);
    EXPECT_EQ(64, vertex.values[1].offset);
    EXPECT_EQ(80, vertex.constantBytes);
    EXPECT_TRUE(vertex.textures.empty());

    // Metal's layout: the float at 0, the float4 aligned to 16.
    ASSERT_EQ(2u, fragment.values.size());
    EXPECT_EQ(0, fragment.values[0].offset);
    EXPECT_EQ(1, fragment.values[0].columns);
    EXPECT_EQ(16, fragment.values[1].offset);
    EXPECT_EQ(32, fragment.constantBytes);
    ASSERT_EQ(1u, fragment.textures.size());
    EXPECT_EQ("_MainTex", fragment.textures[0].name);
    EXPECT_EQ(0, fragment.textures[0].slot);

    // The layer reads both: one vertex and one fragment function, with the inputs, constants and
    // texture the records name.
    for (const MetalStageProgram* stage : {&vertex, &fragment})
    {
        std::vector<MetalShaderInterface> functions;
        std::string description, reason;
        ASSERT_TRUE(TranslateMetalLibrary(stage->code, functions, description, reason)) << description << ": " << reason << "\n"
                                                                                         << stage->code;
        ASSERT_EQ(1u, functions.size());
        EXPECT_EQ("xlatMtlMain", functions[0].name);
        EXPECT_EQ(stage == &vertex, functions[0].vertex);
        EXPECT_EQ((unsigned)stage->constantBytes > 0, functions[0].constantBytes > 0);
    }
    std::vector<MetalShaderInterface> functions;
    std::string description, reason;
    ASSERT_TRUE(TranslateMetalLibrary(vertex.code, functions, description, reason));
    EXPECT_EQ(0x7u, functions[0].attributeMask);
    ASSERT_TRUE(TranslateMetalLibrary(fragment.code, functions, description, reason));
    ASSERT_EQ(1u, functions[0].textures.size());
    EXPECT_EQ(0, functions[0].textures[0].textureSlot);
    EXPECT_NE(std::string::npos, fragment.code.find("discard_fragment()")) << "the define took the clip branch";
}

TEST(MetalFromGlsl, SourcesOutsideTheFormGetNoProgramsAndSayWhy)
{
    struct Case
    {
        const char* fragment;
        const char* why;
    };
    const Case cases[] = {
        {"uniform sampler2DShadow _Shadow;\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n", "sampler2DShadow"},
        {"out vec4 o;\nvoid Fill() { o = vec4(1.0); }\nvoid main() { Fill(); }\n", "helper function writes 'o'"},
        {"out vec4 o;\nvoid main() { o = vec4(mod(2.0, 1.5)); }\n", "'mod'"},
        {"out vec4 o;\nvoid main() { o = vec4(dFdx(gl_FragCoord.x)); }\n", "'dFdx'"},
        {"uniform sampler2D _T;\nout vec4 o;\nvoid main() { o = vec4(vec2(textureSize(_T, 1)), 0.0, 1.0); }\n", "'textureSize' of a level other than 0"},
        {"#define SIZE 4\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n", "a define with a value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const std::string source = std::string("#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n"
                                               "#endif\n#ifdef FRAGMENT\n") + c.fragment + "#endif\n";
        MetalStageProgram vertex, fragment;
        std::string error;
        EXPECT_FALSE(MakeMetalPrograms(source, vertex, fragment, error));
        EXPECT_NE(std::string::npos, error.find(c.why)) << error;
    }
}

// Helpers that read uniforms and varyings or sample textures (fog, ambient, depth and lightmap
// helpers do) take them as trailing parameters in Metal, and every call passes them on, through
// helpers calling helpers.
TEST(MetalFromGlsl, HelpersReadingStageGlobalsGetThemPassedIn)
{
    const char* source = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform vec4 _Offset;
out vec2 uv;
vec4 Moved(vec4 p) { return p + _Offset; }
void main() { gl_Position = Moved(_glesVertex); uv = gl_Position.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Fog;
in vec2 uv;
out vec4 o;
uniform sampler2D _LightMap;
float Density() { return _Fog.x * uv.y * gl_FragCoord.w; }
vec4 Fogged(vec4 c) { return mix(c, vec4(1.0), Density()); }
vec4 Lit(vec2 at) { return texture(_LightMap, at + 0.5 / vec2(textureSize(_LightMap, 0))) * Fogged(vec4(uv, 0.0, 1.0)); }
void main() { o = Lit(uv); }
#endif
)";
    MetalStageProgram vertex, fragment;
    std::string error;
    ASSERT_TRUE(MakeMetalPrograms(source, vertex, fragment, error)) << error;
    EXPECT_NE(std::string::npos, vertex.code.find("Moved ( vin._glesVertex , cb._Offset )")) << vertex.code;
    EXPECT_NE(std::string::npos, fragment.code.find("float Density(float4 _Fog, float4 gl_FragCoord, float2 uv)")) << fragment.code;
    EXPECT_NE(std::string::npos, fragment.code.find("Density ( _Fog , gl_FragCoord , uv )")) << fragment.code;
    EXPECT_NE(std::string::npos, fragment.code.find("Fogged ( float4 ( uv , 0.0 , 1.0 ) , _Fog , gl_FragCoord , uv )")) << fragment.code;
    EXPECT_NE(std::string::npos, fragment.code.find("float4 Lit(float2 at , float4 _Fog, texture2d<float> _LightMap, sampler _LightMap_smp, float4 gl_FragCoord, float2 uv)"))
        << fragment.code;
    EXPECT_NE(std::string::npos, fragment.code.find("_LightMap.sample(_LightMap_smp, at + 0.5 / float2 ( int2 ( _LightMap.get_width() , "
                                                     "_LightMap.get_height() ) ) )"))
        << fragment.code;
    EXPECT_NE(std::string::npos, fragment.code.find("Lit ( fin.uv , cb._Fog , _LightMap , _LightMap_smp , fin.gl_Position_ , fin.uv )")) << fragment.code;
    for (const MetalStageProgram* stage : {&vertex, &fragment})
    {
        std::vector<MetalShaderInterface> functions;
        std::string description, reason;
        EXPECT_TRUE(TranslateMetalLibrary(stage->code, functions, description, reason)) << description << ": " << reason << "\n"
                                                                                         << stage->code;
    }
}
