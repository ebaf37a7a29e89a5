/*
 * Runs small Metal sources through TranslateMetalLibrary and checks the reflected interface, the
 * generated GLSL and the error text, then goes over libraries and pipelines through the device
 * objects. The translator tests need no graphics device and call the function directly; the
 * library tests take their device and helpers from MetalLayerFixture. Expected reasons and GLSL
 * fragments are looked up as substrings, so the wording around them can change without breaking a
 * test.
 */
#include <gtest/gtest.h>

#include "External/MetalLayer/MetalShaderTranslator.h"
#include "External/MetalLayer/Tests/MetalLayerFixture.h"

// The subset's translation: what it accepts, what it reports about each stage, and the error
// (description and reason naming the line) for each way of leaving the subset.

namespace
{
TEST(MetalShaderTranslator, ReportsEachStageFunctionWithItsInputsConstantsAndTextures)
{
    std::vector<MetalShaderInterface> functions;
    std::string description, reason;
    const char* source = R"(
#include <metal_stdlib>
using namespace metal;
struct VIn { float3 pos [[attribute(0)]]; half4 color [[attribute(2)]]; int2 id [[attribute(5)]]; };
struct VOut { float4 pos [[position]]; half4 color; };
struct Consts { float4x4 mvp; half4 tint[2]; };
constant float kScale = 2.0f;
float twice(float x) { return x * kScale; }
vertex VOut xlatMtlMain(VIn input [[stage_in]], constant Consts& cb [[buffer(0)]])
{
    VOut o;
    o.pos = cb.mvp * float4(input.pos, twice(0.5));
    o.color = input.color * cb.tint[1];
    return o;
}
)";
    ASSERT_TRUE(TranslateMetalLibrary(source, functions, description, reason)) << reason;
    ASSERT_EQ(1u, functions.size());
    const MetalShaderInterface& v = functions[0];
    EXPECT_EQ("xlatMtlMain", v.name);
    EXPECT_TRUE(v.vertex);
    // Each bit is the index written in the attribute, not the member's place in the struct: 0, 2
    // and 5 give 1 + 4 + 32 = 37, with the gaps at 1, 3 and 4 left clear.
    EXPECT_EQ((1u << 0) | (1u << 2) | (1u << 5), v.attributeMask);
    // Only the int2 member counts here, because GL feeds integer inputs through a different
    // pointer call from float ones.
    EXPECT_EQ(1u << 5, v.integerAttributeMask);
    EXPECT_EQ(80u, v.constantBytes);  // 64 for the matrix, two half4 of 8
    EXPECT_NE(std::string::npos, v.glsl.find("#version 300 es"));
    EXPECT_NE(std::string::npos, v.glsl.find("m_input")) << "GLSL's reserved 'input' is renamed";

    const char* fragment = R"(
using namespace metal;
struct VOut { float4 pos [[position]]; half4 color; };
struct Out { half4 a [[color(0)]]; float4 b [[color(2)]]; };
fragment Out xlatMtlMain(VOut in [[stage_in]], texture2d<half> t0 [[texture(0)]], texturecube<float> t3 [[texture(3)]],
                         sampler s [[sampler(1)]])
{
    Out o;
    o.a = t0.sample(s, in.pos.xy) * in.color;
    o.b = t3.sample(s, float3(1.0, 0.0, 0.0));
    return o;
}
)";
    // The same vector is passed again and index 0 is then read as the fragment function, so a
    // translation has to replace the old contents, not append to them. The reference v points into
    // that vector and must not be used past this call.
    ASSERT_TRUE(TranslateMetalLibrary(fragment, functions, description, reason)) << reason;
    const MetalShaderInterface& f = functions[0];
    EXPECT_FALSE(f.vertex);
    // Outputs at color(0) and color(2) set bits 0 and 2, 1 + 4 = 5; the unused color(1) stays
    // clear.
    EXPECT_EQ(0x5u, f.colorMask);
    // List position and texture slot are different things: the second entry carries slot 3.
    ASSERT_EQ(2u, f.textures.size());
    EXPECT_EQ(0, f.textures[0].textureSlot);
    EXPECT_FALSE(f.textures[0].cube);
    // The pairing comes from the sample calls in the body, where t0 is sampled with s at slot 1.
    // One entry holds one sampler, which is why a texture used with two is among the refused cases
    // below.
    EXPECT_EQ(1, f.textures[0].sampler.samplerSlot);
    EXPECT_EQ(3, f.textures[1].textureSlot);
    EXPECT_TRUE(f.textures[1].cube);
}

TEST(MetalShaderTranslator, SourcesOutsideTheSubsetFailWithADescriptionAndTheLine)
{
    struct Case
    {
        // Labels the row in a failure message and takes no part in the check.
        const char* what;
        const char* source;
        // A part of the expected reason, found anywhere in the text.
        const char* reason;
    } cases[] = {
        {"kernel", "kernel void k() {}", "line 1: kernel functions are not in the subset"},
        {"buffer 1", "struct O { float4 p [[position]]; };\nvertex O v(constant O& b [[buffer(1)]]) { O o; return o; }",
         "line 2: only constants at buffer 0"},
        {"unknown member type", "struct S {\n  double x;\n};", "line 2: unsupported member type 'double'"},
        {"no position", "struct O { float4 p; };\nvertex O v() { O o; return o; }", "has no [[position]] member"},
        {"unterminated body", "fragment float4 f() { return float4(1.0);", "unterminated body of f"},
        {"two samplers", "fragment float4 f(texture2d<float> t [[texture(0)]], sampler a [[sampler(0)]], sampler b [[sampler(1)]])\n"
                         "{ return t.sample(a, float2(0.0)) + t.sample(b, float2(0.0)); }",
         "sampled with two samplers"},
        {"texture read", "fragment float4 f(texture2d<float> t [[texture(0)]]) { return t.read(uint2(0)); }",
         "unsupported texture call t.read"},
        {"stray character", "fragment float4 f() { return float4(1.0) @ 2; }", "unexpected character '@'"},
        {"nothing to run", "struct S { float x; };", "no vertex or fragment function"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each row, so text or functions left by an earlier row cannot satisfy the
        // checks.
        std::vector<MetalShaderInterface> functions;
        std::string description, reason;
        EXPECT_FALSE(TranslateMetalLibrary(c.source, functions, description, reason)) << c.what;
        EXPECT_TRUE(functions.empty());
        EXPECT_FALSE(description.empty()) << c.what;
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << c.what << ": " << reason;
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct MetalLibraries : MetalLayerFixture
{
};

TEST_F(MetalLibraries, ALibraryHandsOutItsFunctionsByNameAndAFailedSourceGivesAnError)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    ASSERT_TRUE(lib);
    // The expected order is not alphabetical, as fmain would then come first.
    EXPECT_EQ((std::vector<std::string>{"vmain", "fmain"}), lib->functionNames());
    Ref<MTLFunction> v = lib->newFunctionWithName("vmain");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVertex());
    // An unknown name yields an empty reference.
    EXPECT_FALSE(lib->newFunctionWithName("xlatMtlMain"));

    Ref<MTLError> error;
    EXPECT_FALSE(device->newLibraryWithSource("vertex float4 v( {", nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription().empty());
    EXPECT_NE(std::string::npos, error->localizedFailureReason().find("line 1"));
}

TEST_F(MetalLibraries, APipelineWhoseStagesDoNotLinkIsNilWithTheGLLog)
{
    // Each stage translates on its own. The mismatch shows only when they are joined: the fragment
    // stage reads "missing", which the vertex stage does not write, and GLSL makes that a link
    // error.
    const char* source = R"(
struct VIn { float4 pos [[attribute(0)]]; };
struct VOut { float4 pos [[position]]; float4 extra; };
struct FIn { float4 pos [[position]]; float2 missing; };
vertex VOut vmain(VIn in [[stage_in]]) { VOut o; o.pos = in.pos; o.extra = in.pos; return o; }
fragment float4 fmain(FIn in [[stage_in]]) { return float4(in.missing, 0.0, 1.0); }
)";
    Ref<MTLLibrary> lib = Library(source);
    Ref<MTLRenderPipelineDescriptor> d = Ref<MTLRenderPipelineDescriptor>::Adopt(new MTLRenderPipelineDescriptor());
    d->vertexFunction = lib->newFunctionWithName("vmain");
    d->fragmentFunction = lib->newFunctionWithName("fmain");
    d->vertexDescriptor = PositionColorLayout();
    Ref<MTLError> error;
    EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(d.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ("Link failed", error->localizedDescription());
    EXPECT_FALSE(error->localizedFailureReason().empty());

    // A vertex input without a format in the vertex descriptor is refused before linking.
    d->fragmentFunction = nullptr;
    // An empty layout, while vmain still reads attribute 0.
    d->vertexDescriptor = Ref<MTLVertexDescriptor>::Adopt(new MTLVertexDescriptor());
    // Cleared so that the checks below can pass only on an error from the second call.
    error = nullptr;
    EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(d.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ("Vertex attribute 0 has no format", error->localizedDescription());
}
}
