/*
 * Turns GLSL sources into Metal vertex and fragment programs with MakeMetalPrograms and checks the
 * results in three ways: the reported bindings, the generated text, and pixels drawn on the Metal
 * layer. The drawing tests go through MetalDrawing, which links the two programs into a pipeline,
 * draws a quad into an 8 x 8 target and reads the texels back. The layer collects its errors in a
 * shared list, so those tests clear it first and expect it to be empty at the end. One test runs
 * all the content's shaders with all their keyword sets through conversion and linking without
 * drawing them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "External/MetalLayer/MetalLayer.h"

#include "External/MetalLayer/MetalShaderTranslator.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tools/ShaderBuilder/MetalFromGlsl.h"
#include "Tools/ShaderBuilder/ShaderBuilder.h"

// The Metal programs of a GLSL record: what the engine must be told (channels, constant layout,
// texture slots) and code the Metal layer reads; sources outside the form get none.

namespace
{
// A record in the accepted form: one source for both stages, split by VERTEX and FRAGMENT, with a
// valueless define on top. _Cut stands before _Add so that a float is followed by a vec4 and the
// constant block needs padding. Luma reads none of the stage's globals.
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

    // Channels are listed in the order the inputs are declared. The position in this list is the
    // attribute's index, as Link uses it below.
    EXPECT_EQ((std::vector<int>{kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0}), vertex.attributeChannels);
    ASSERT_EQ(2u, vertex.values.size());
    EXPECT_EQ("glstate_matrix_mvp", vertex.values[0].name);
    EXPECT_TRUE(vertex.values[0].matrix);
    // The matrix takes bytes 0 to 63, so _Color starts at 64 and the block ends at 80.
    EXPECT_EQ(0, vertex.values[0].offset);
    EXPECT_EQ("_Color", vertex.values[1].name);
    EXPECT_EQ(64, vertex.values[1].offset);
    EXPECT_EQ(80, vertex.constantBytes);
    EXPECT_TRUE(vertex.textures.empty());

    // Metal's layout: the float at 0, the float4 aligned to 16.
    ASSERT_EQ(2u, fragment.values.size());
    // _Cut takes bytes 0 to 3, bytes 4 to 15 are padding and _Add takes 16 to 31, which makes 32
    // in all. Packing without the alignment would put _Add at 4.
    EXPECT_EQ(0, fragment.values[0].offset);
    EXPECT_EQ(1, fragment.values[0].columns);
    EXPECT_EQ(16, fragment.values[1].offset);
    EXPECT_EQ(32, fragment.constantBytes);
    ASSERT_EQ(1u, fragment.textures.size());
    EXPECT_EQ("_MainTex", fragment.textures[0].name);
    // Textures are numbered on their own, apart from the constant block.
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
        // Both stages use the same function name, which is the one Link asks each library for;
        // they do not clash because each stage is a library of its own.
        EXPECT_EQ("xlatMtlMain", functions[0].name);
        EXPECT_EQ(stage == &vertex, functions[0].vertex);
        // Compares whether there is a constant block at all, not its size.
        EXPECT_EQ((unsigned)stage->constantBytes > 0, functions[0].constantBytes > 0);
    }
    std::vector<MetalShaderInterface> functions;
    std::string description, reason;
    ASSERT_TRUE(TranslateMetalLibrary(vertex.code, functions, description, reason));
    // One bit for each attribute index: 0, 1 and 2 give 0x7.
    EXPECT_EQ(0x7u, functions[0].attributeMask);
    ASSERT_TRUE(TranslateMetalLibrary(fragment.code, functions, description, reason));
    // The same list is used again for the second translation. Its first entry must now be the
    // fragment function, since the vertex function reads no texture.
    ASSERT_EQ(1u, functions[0].textures.size());
    EXPECT_EQ(0, functions[0].textures[0].textureSlot);
    // CLIP is defined and OTHER is not, so the condition holds and the discard must survive
    // preprocessing.
    EXPECT_NE(std::string::npos, fragment.code.find("discard_fragment()")) << "the define took the clip branch";
}

TEST(MetalFromGlsl, SourcesOutsideTheFormGetNoProgramsAndSayWhy)
{
    // `why` is a part of the expected message, not the whole of it.
    struct Case
    {
        const char* fragment;
        const char* why;
    };
    // Several cases lie just outside something the other tests accept: a define without a value,
    // textureSize of level 0, and mat3 of a named mat4 all convert, while a define with a value,
    // level 1, and mat3 of a product or of a vec4 do not.
    const Case cases[] = {
        {"uniform highp sampler3D _Volume;\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n", "a uniform of type sampler3D"},
        {"out vec4 o;\nvoid Fill() { o = vec4(1.0); }\nvoid main() { Fill(); }\n", "helper function writes 'o'"},
        {"out vec4 o;\nvoid main() { o = vec4(mod(2.0, 1.5)); }\n", "'mod'"},
        {"uniform highp sampler2DShadow _S;\nout vec4 o;\nvoid main() { o = vec4(textureLod(_S, vec3(0.5), 1.0)); }\n",
         "'textureLod' of a shadow sampler"},
        {"uniform sampler2D _T;\nout vec4 o;\nvoid main() { o = vec4(vec2(textureSize(_T, 1)), 0.0, 1.0); }\n", "'textureSize' of a level other than 0"},
        {"#define SIZE 4\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n", "a define with a value"},
        {"uniform mat4 _M;\nout vec4 o;\nvoid main() { o = vec4(mat3(_M * _M)[0], 1.0); }\n", "'mat3' of one argument other than"},
        {"uniform vec4 _V;\nout vec4 o;\nvoid main() { o = vec4(mat3(_V)[0], 1.0); }\n", "'mat3' of one argument other than"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The vertex stage is the same plain one for all cases, so a refusal comes from the
        // fragment stage. Each fragment ends in a newline because the closing #endif is appended
        // directly.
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
    // The dependencies form a chain: main calls Lit, Lit calls Fogged and Fogged calls Density.
    // Fogged names no global itself, yet must receive what Density reads (_Fog, uv and
    // gl_FragCoord) to be able to pass it on. Lit adds the texture.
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
    // The expected strings are matched literally, spaces between tokens included, so a change in
    // how the converter spaces its output fails here even if the code means the same. In the entry
    // function, inputs are read through vin and constants through cb.
    EXPECT_NE(std::string::npos, vertex.code.find("Moved ( vin._glesVertex , cb._Offset )")) << vertex.code;
    // Inside a helper the added parameters keep their GLSL names, so its body can go on using them
    // as before.
    EXPECT_NE(std::string::npos, fragment.code.find("float Density(float4 _Fog, float4 gl_FragCoord, float2 uv)")) << fragment.code;
    EXPECT_NE(std::string::npos, fragment.code.find("Density ( _Fog , gl_FragCoord , uv )")) << fragment.code;
    // The call's own argument comes first and the added ones follow, in the same order as in the
    // declaration.
    EXPECT_NE(std::string::npos, fragment.code.find("Fogged ( float4 ( uv , 0.0 , 1.0 ) , _Fog , gl_FragCoord , uv )")) << fragment.code;
    // A sampler2D becomes two parameters, the texture and a sampler named after it with _smp
    // appended, since Metal keeps them apart.
    EXPECT_NE(std::string::npos, fragment.code.find("float4 Lit(float2 at , float4 _Fog, texture2d<float> _LightMap, sampler _LightMap_smp, float4 gl_FragCoord, float2 uv)"))
        << fragment.code;
    // textureSize at level 0 turns into the texture's own width and height queries, wrapped as an
    // int2 to keep GLSL's integer type before the conversion to float2.
    EXPECT_NE(std::string::npos, fragment.code.find("_LightMap.sample(_LightMap_smp, at + 0.5 / float2 ( int2 ( _LightMap.get_width() , "
                                                     "_LightMap.get_height() ) ) )"))
        << fragment.code;
    // The entry function is where the chain starts: varyings come from fin, constants from cb, and
    // gl_FragCoord from the stage input's position field.
    EXPECT_NE(std::string::npos, fragment.code.find("Lit ( fin.uv , cb._Fog , _LightMap , _LightMap_smp , fin.gl_Position_ , fin.uv )")) << fragment.code;
    // The string checks cover fragments of the text; this makes sure both stages also translate as
    // a whole.
    for (const MetalStageProgram* stage : {&vertex, &fragment})
    {
        std::vector<MetalShaderInterface> functions;
        std::string description, reason;
        EXPECT_TRUE(TranslateMetalLibrary(stage->code, functions, description, reason)) << description << ": " << reason << "\n"
                                                                                         << stage->code;
    }
}

namespace
{
// A GLSL record's Metal programs drawn by the Metal layer (the Metal device's GPU) over an 8 x 8
// target: a full-target triangle pair, the fragment stage's textures bound at their slots.
struct MetalDrawing
{
    // Null when no Metal device can be created, so each test asserts it before using anything else
    // here.
    Ref<MTLDevice> device = MTLCreateSystemDefaultDevice();
    // Initialised from device, so it must stay declared after it.
    Ref<MTLCommandQueue> queue = device ? device->newCommandQueue() : nullptr;
    // Filled by a test between linking and drawing; Draw binds it to buffer 0, while the vertices
    // are at buffer 1.
    Ref<MTLBuffer> vertexConstants;  // the vertex stage's constant block, when it has one

    // Always 8 x 8, so at most 4 levels make sense: 8, 4, 2 and 1 texels wide.
    Ref<MTLTexture> Texture(MTLPixelFormat format, NSUInteger levels = 1)
    {
        MTLTextureDescriptor d;
        d.width = d.height = 8;
        d.pixelFormat = format;
        d.mipmapLevelCount = levels;
        return device->newTextureWithDescriptor(&d);
    }

    // Each texel of `level` one colour.
    void Fill(MTLTexture* t, NSUInteger level, uint32_t rgba)
    {
        // The side halves with each level: level 1 has 4 x 4 texels and rows of 16 bytes.
        const NSUInteger n = 8 >> level;
        const std::vector<uint32_t> texels(n * n, rgba);
        t->replaceRegion(MTLRegionMake2D(0, 0, n, n), level, texels.data(), n * 4);
    }

    // The pipeline of the record's programs; nil with the reason when either does not build.
    Ref<MTLRenderPipelineState> Pipeline(const std::string& glsl, MTLPixelFormat depth, std::string& why, int colors = 1)
    {
        // For tests that need no knowledge of the constant layout. One that must fill a constant
        // block calls MakeMetalPrograms and Link itself to keep the stage records.
        MetalStageProgram vertex, fragment;
        if (!MakeMetalPrograms(glsl, vertex, fragment, why))
            return nullptr;
        return Link(vertex, fragment, depth, why, colors);
    }

    // The programs read by the layer and linked, each vertex attribute a float4 of buffer 1.
    Ref<MTLRenderPipelineState> Link(const MetalStageProgram& vertex, const MetalStageProgram& fragment, MTLPixelFormat depth,
                                     std::string& why, int colors = 1)
    {
        // Both libraries are made before either is checked, and they share one error variable; the
        // message therefore carries the code of both stages.
        Ref<MTLError> error;
        Ref<MTLLibrary> vs = device->newLibraryWithSource(vertex.code, nullptr, &error);
        Ref<MTLLibrary> fs = device->newLibraryWithSource(fragment.code, nullptr, &error);
        if (!vs || !fs)
        {
            why = (error ? error->localizedFailureReason() : std::string()) + "\n" + vertex.code + "\n" + fragment.code;
            return nullptr;
        }
        Ref<MTLRenderPipelineDescriptor> d = Ref<MTLRenderPipelineDescriptor>::Adopt(new MTLRenderPipelineDescriptor());
        d->vertexFunction = vs->newFunctionWithName("xlatMtlMain");
        d->fragmentFunction = fs->newFunctionWithName("xlatMtlMain");
        Ref<MTLVertexDescriptor> layout = Ref<MTLVertexDescriptor>::Adopt(new MTLVertexDescriptor());
        // Attribute a lies at byte 16 * a, interleaved in buffer 1: three attributes give offsets
        // 0, 16 and 32 and a stride of 48.
        for (size_t a = 0; a < vertex.attributeChannels.size(); ++a)
            layout->attributes[a] = {MTLVertexFormatFloat4, 16 * a, 1};
        // The stride is never less than 16, even for a vertex stage without attributes. Draw
        // supplies one float4 per vertex, so it suits pipelines with a single attribute; records
        // with more can be linked here but need other vertex data to be drawn.
        layout->layouts[1] = {16 * std::max<NSUInteger>(1, vertex.attributeChannels.size()), MTLVertexStepFunctionPerVertex, 1};
        d->vertexDescriptor = layout;
        // The number of attachments must match the number of targets later given to Draw.
        for (int k = 0; k < colors; ++k)
        {
            Ref<MTLRenderPipelineColorAttachmentDescriptor> c =
                Ref<MTLRenderPipelineColorAttachmentDescriptor>::Adopt(new MTLRenderPipelineColorAttachmentDescriptor());
            c->pixelFormat = MTLPixelFormatRGBA8Unorm;
            d->setColorAttachment(c.get(), NSUInteger(k));
        }
        // MTLPixelFormatInvalid stands for a pass without a depth attachment.
        d->depthAttachmentPixelFormat = depth;
        Ref<MTLRenderPipelineState> p = device->newRenderPipelineStateWithDescriptor(d.get(), &error);
        if (!p)
            why = (error ? error->localizedFailureReason() : std::string()) + "\n" + fragment.code;
        return p;
    }

    // One pass over `colors` (cleared to black), and `depth` when given (cleared to 1): the
    // quad x0..x1 over the whole height at clip depth z, through `pipeline`.
    void Draw(MTLRenderPipelineState* pipeline, const std::vector<MTLTexture*>& colors, MTLTexture* depth,
              const std::vector<Ref<MTLTexture>>& textures, MTLSamplerState* sampler, float x0 = -1, float x1 = 1, float z = 0.5f)
    {
        // Two triangles between x0 and x1. With w = 1 the clip depth z is also the depth that is
        // stored, as Metal's range runs from 0 to 1.
        const float v[6][4] = {{x0, -1, z, 1}, {x1, -1, z, 1}, {x1, 1, z, 1}, {x0, -1, z, 1}, {x1, 1, z, 1}, {x0, 1, z, 1}};
        Ref<MTLBuffer> vb = device->newBufferWithBytes(v, sizeof(v), 0);
        Ref<MTLRenderPassDescriptor> pass = Ref<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
        for (size_t k = 0; k < colors.size(); ++k)
        {
            Ref<MTLRenderPassColorAttachmentDescriptor> c =
                Ref<MTLRenderPassColorAttachmentDescriptor>::Adopt(new MTLRenderPassColorAttachmentDescriptor());
            c->texture = Ref<MTLTexture>(colors[k]);
            c->loadAction = MTLLoadActionClear;
            c->storeAction = MTLStoreActionStore;
            c->clearColor = {0, 0, 0, 1};
            pass->setColorAttachment(c.get(), k);
        }
        // Stays null without a depth target, and the encoder is then given no depth state.
        Ref<MTLDepthStencilState> less;
        if (depth)
        {
            pass->depthAttachment = Ref<MTLRenderPassDepthAttachmentDescriptor>::Adopt(new MTLRenderPassDepthAttachmentDescriptor());
            pass->depthAttachment->texture = Ref<MTLTexture>(depth);
            pass->depthAttachment->loadAction = MTLLoadActionClear;
            pass->depthAttachment->storeAction = MTLStoreActionStore;
            // Cleared to the far end, so with the Less comparison a quad at 0.25 passes and writes
            // its depth, while the uncovered part keeps 1.
            pass->depthAttachment->clearDepth = 1.0;
            MTLDepthStencilDescriptor ds;
            ds.depthCompareFunction = MTLCompareFunctionLess;
            ds.depthWriteEnabled = true;
            less = device->newDepthStencilStateWithDescriptor(&ds);
        }
        Ref<MTLCommandBuffer> cb = queue->commandBuffer();
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(pass.get());
        e->setRenderPipelineState(pipeline);
        if (less)
            e->setDepthStencilState(less.get());
        // Index 1 is the buffer index Link writes into the vertex layout; index 0 is left for the
        // constant block.
        e->setVertexBuffer(vb.get(), 0, 1);
        if (vertexConstants)
            e->setVertexBuffer(vertexConstants.get(), 0, 0);
        // A texture's position in the list is its slot, and the same sampler is bound at each of
        // these slots.
        for (size_t t = 0; t < textures.size(); ++t)
        {
            e->setFragmentTexture(textures[t].get(), t);
            e->setFragmentSamplerState(sampler, t);
        }
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
        cb->commit();
        // Waits for the drawing to finish, so a Read directly after Draw gets the completed
        // picture.
        cb->waitUntilCompleted();
    }

    // The picture of a record with fragment stage `fragment`: drawn over a fresh target with
    // `textures` at slots 0 on; empty, with the failure reported, when its programs do not build.
    std::vector<uint32_t> Picture(const std::string& fragment, const std::vector<Ref<MTLTexture>>& textures, MTLSamplerState* sampler)
    {
        std::string why;
        Ref<MTLRenderPipelineState> p = Pipeline(Record(fragment), MTLPixelFormatInvalid, why);
        // A non-void function cannot use ASSERT, so the failure is recorded here and an empty list
        // returned. The callers then stop at their check for 64 texels.
        EXPECT_TRUE(p) << why;
        if (!p)
            return {};
        Ref<MTLTexture> target = Texture(MTLPixelFormatRGBA8Unorm);
        Draw(p.get(), {target.get()}, nullptr, textures, sampler);
        return Read(target.get());
    }

    // Puts a fragment stage behind a vertex stage that passes the position through. The fragment
    // text must end in a newline, or the appended #endif would land on its last line and no longer
    // be a directive.
    static std::string Record(const std::string& fragment)
    {
        return "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
               "#ifdef FRAGMENT\nprecision mediump float;\n" +
               fragment + "#endif\n";
    }

    // RGBA texels, rows top first.
    std::vector<uint32_t> Read(MTLTexture* t)
    {
        // 64 texels of 4 bytes, in rows of 8 * 4 = 32 bytes.
        std::vector<uint32_t> px(64);
        t->getBytes(px.data(), 32, MTLRegionMake2D(0, 0, 8, 8), 0);
        return px;
    }
};

// Red goes in the lowest byte, which on a little-endian machine is the memory order of RGBA8Unorm.
// RGBA(0, 255, 0) is 0xFF00FF00.
uint32_t RGBA(unsigned r, unsigned g, unsigned b, unsigned a = 255) { return r | (g << 8) | (b << 16) | (a << 24); }
}

// What the content's shaders use beyond plain sampling, each drawn through its Metal programs:
// a level read with textureLod, component-wise comparisons, screen derivatives (along the
// target's rows, as gl_FragCoord counts them), a shadow sampler's depth comparison and outputs
// at layout locations (the deferred passes' buffers).
TEST(MetalFromGlsl, LevelsComparisonsDerivativesShadowsAndOutputLocationsDrawOnTheMetalLayer)
{
    MetalDrawing m;
    ASSERT_TRUE(m.device) << "the EGL surfaceless platform (Mesa) is required";
    // The list is shared by the whole process, so errors left by an earlier test must not count
    // against this one.
    ClearMetalLayerErrors();
    MTLSamplerDescriptor nearest;
    // A Metal sampler ignores mip levels unless a mip filter is set; textureLod would then read
    // level 0.
    nearest.mipFilter = MTLSamplerMipFilterNearest;
    Ref<MTLSamplerState> plain = m.device->newSamplerStateWithDescriptor(&nearest);
    MTLSamplerDescriptor lessEqual;
    lessEqual.mipFilter = MTLSamplerMipFilterNearest;
    // Makes the sampler compare instead of fetch: a sample yields 1 where the reference is at or
    // before the stored depth and 0 elsewhere.
    lessEqual.compareFunction = MTLCompareFunctionLessEqual;
    Ref<MTLSamplerState> compare = m.device->newSamplerStateWithDescriptor(&lessEqual);
    std::string why;

    {
        SCOPED_TRACE("textureLod");
        Ref<MTLTexture> levels = m.Texture(MTLPixelFormatRGBA8Unorm, 4);
        // Level 1 alone is green, so reading any other level gives red.
        for (NSUInteger l = 0; l < 4; ++l)
            m.Fill(levels.get(), l, l == 1 ? RGBA(0, 255, 0) : RGBA(255, 0, 0));
        const std::vector<uint32_t> px =
            m.Picture("uniform sampler2D _T;\nout vec4 o;\nvoid main() { o = textureLod(_T, gl_FragCoord.xy / 8.0, 1.0); }\n",
                      {levels}, plain.get());
        ASSERT_EQ(64u, px.size());
        for (uint32_t p : px)
            EXPECT_EQ(RGBA(0, 255, 0), p) << "level 1's green, not level 0's red";
    }
    {
        SCOPED_TRACE("comparisons");
        // gl_FragCoord counts pixel centres: 2.5 is below 3 and 3.5 is not, so columns 0 to 2
        // pass, and rows 0 to 4 likewise for 5.0. The cast to ivec2 drops the half, so the
        // equality holds at pixel (6, 1) alone.
        const std::vector<uint32_t> px = m.Picture("out vec4 o;\nvoid main() {\n"
                                                   "    vec2 below = vec2(lessThan(gl_FragCoord.xy, vec2(3.0, 5.0)));\n"
                                                   "    bvec2 at = equal(ivec2(gl_FragCoord.xy), ivec2(6, 1));\n"
                                                   "    o = vec4(below, float(all(at)), 1.0);\n}\n",
                                                   {}, plain.get());
        ASSERT_EQ(64u, px.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(RGBA(x < 3 ? 255 : 0, y < 5 ? 255 : 0, x == 6 && y == 1 ? 255 : 0), px[size_t(y) * 8 + size_t(x)])
                    << x << ", " << y;
    }
    {
        SCOPED_TRACE("derivatives");
        // Per pixel at.x grows by 0.25 and at.y by 0.5, giving 64 and 128. fwidth adds both
        // absolute slopes to 0.75, halved to 0.375, which is 96. A dFdy with the opposite sign
        // would be clamped to 0 and so be noticed.
        const std::vector<uint32_t> px = m.Picture("out vec4 o;\nvoid main() {\n"
                                                   "    vec2 at = gl_FragCoord.xy * vec2(0.25, 0.5);\n"
                                                   "    o = vec4(dFdx(at.x), dFdy(at.y), fwidth(at.x + at.y) * 0.5, 1.0);\n}\n",
                                                   {}, plain.get());
        ASSERT_EQ(64u, px.size());
        for (uint32_t p : px)
            EXPECT_EQ(RGBA(64, 128, 96), p) << "x by a quarter, the rows by a half, both summed";
    }
    {
        SCOPED_TRACE("shadow sampler");
        // The depth of a quad over the left half at 0.25, the rest cleared to 1.
        Ref<MTLTexture> depth = m.Texture(MTLPixelFormatDepth32Float);
        Ref<MTLRenderPipelineState> occluder =
            m.Pipeline(MetalDrawing::Record("out vec4 o;\nvoid main() { o = vec4(1.0); }\n"), MTLPixelFormatDepth32Float, why);
        ASSERT_TRUE(occluder) << why;
        // The occluder's fragment stage writes a colour, so the pass needs a colour target even
        // though its contents are never looked at.
        Ref<MTLTexture> scratch = m.Texture(MTLPixelFormatRGBA8Unorm);
        // The quad from x = -1 to 0 covers columns 0 to 3.
        m.Draw(occluder.get(), {scratch.get()}, depth.get(), {}, plain.get(), -1, 0, 0.25f);
        // On the left the stored depth is 0.25: 0.5 <= 0.25 fails and red is 0. On the right it is
        // the cleared 1, so red is 255. The reference 0.1 passes on both sides. Sampling once
        // directly and once through Lit also covers a shadow sampler handed to a helper.
        const std::vector<uint32_t> px = m.Picture("uniform highp sampler2DShadow _Shadow;\nout vec4 o;\n"
                                                   "float Lit(vec2 uv, float z) { return texture(_Shadow, vec3(uv, z)); }\n"
                                                   "void main() { vec2 uv = gl_FragCoord.xy / vec2(textureSize(_Shadow, 0));\n"
                                                   "    o = vec4(texture(_Shadow, vec3(uv, 0.5)), Lit(uv, 0.1), 0.0, 1.0); }\n",
                                                   {depth}, compare.get());
        ASSERT_EQ(64u, px.size());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(RGBA(x < 4 ? 0 : 255, 255, 0), px[size_t(y) * 8 + size_t(x)])
                    << "0.5 lies behind the quad's 0.25 on the left only; 0.1 lies before both: " << x << ", " << y;
    }
    {
        SCOPED_TRACE("outputs at layout locations");
        // The final 2 gives the pipeline two colour attachments, one for each output location.
        Ref<MTLRenderPipelineState> p = m.Pipeline(
            MetalDrawing::Record("layout(location = 0) out vec4 first;\nlayout(location = 1) out vec4 second;\n"
                                 "void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 0.0, 1.0, 1.0); }\n"),
            MTLPixelFormatInvalid, why, 2);
        ASSERT_TRUE(p) << why;
        Ref<MTLTexture> a = m.Texture(MTLPixelFormatRGBA8Unorm), b = m.Texture(MTLPixelFormatRGBA8Unorm);
        m.Draw(p.get(), {a.get(), b.get()}, nullptr, {}, plain.get());
        // Texel 9 is column 1 of row 1; the quad covers the whole target with one colour, so a
        // single texel is enough.
        EXPECT_EQ(RGBA(255, 0, 0), m.Read(a.get())[9]);
        EXPECT_EQ(RGBA(0, 0, 255), m.Read(b.get())[9]);
    }
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(MetalLayerErrors().empty()) << MetalLayerErrors().front();
}

// A mat4's upper-left 3 x 3 (the vertex-lit shader's normal matrix) drawn through the Metal
// programs: the normal turned by the matrix's first three columns alone, its translation and
// fourth row left out. A matrix applied whole would add the translation's 0.5.
TEST(MetalFromGlsl, AMat4sUpperLeftThreeByThreeTurnsAVectorOnTheMetalLayer)
{
    MetalDrawing m;
    ASSERT_TRUE(m.device) << "the EGL surfaceless platform (Mesa) is required";
    ClearMetalLayerErrors();
    // The second product is with a zero vector and adds nothing to the result; it makes the
    // conversion handle mat3 twice in one expression.
    const std::string glsl = "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nuniform mat4 _M;\nout vec3 n;\n"
                             "void main() { gl_Position = _glesVertex; n = mat3(_M) * vec3(0.0, 1.0, 0.0) + mat3(_M) * vec3(0.0, 0.0, 0.0); }\n"
                             "#endif\n#ifdef FRAGMENT\nprecision mediump float;\nin vec3 n;\nout vec4 o;\n"
                             "void main() { o = vec4(n, 1.0); }\n#endif\n";
    // Done here and not through Pipeline because the test needs the matrix's offset and the
    // block's size to fill the constants.
    MetalStageProgram vertex, fragment;
    std::string why;
    ASSERT_TRUE(MakeMetalPrograms(glsl, vertex, fragment, why)) << why;
    ASSERT_EQ(1u, vertex.values.size());
    EXPECT_TRUE(vertex.values[0].matrix);
    // Columns first, as GL's and Metal's matrices both lie in memory.
    std::vector<float> block(size_t(vertex.constantBytes) / 4, 0.0f);
    // Multiplying by (0, 1, 0) picks the second column, so the normal is (0.25, 0.5, 0.75). The 9s
    // and the 7 sit in the fourth row and the 0.5s in the translation column, where none of them
    // may reach the result.
    const float columns[16] = {1, 0, 0, 9, 0.25f, 0.5f, 0.75f, 7, 0, 0, 1, 9, 0.5f, 0.5f, 0.5f, 1};
    // Offsets are in bytes, the block is in floats.
    std::copy(std::begin(columns), std::end(columns), block.begin() + vertex.values[0].offset / 4);
    m.vertexConstants = m.device->newBufferWithBytes(block.data(), block.size() * 4, 0);
    Ref<MTLRenderPipelineState> p = m.Link(vertex, fragment, MTLPixelFormatInvalid, why);
    ASSERT_TRUE(p) << why;
    Ref<MTLTexture> target = m.Texture(MTLPixelFormatRGBA8Unorm);
    MTLSamplerDescriptor nearest;
    // Needed for the call alone: with no textures, Draw binds no sampler.
    Ref<MTLSamplerState> plain = m.device->newSamplerStateWithDescriptor(&nearest);
    m.Draw(p.get(), {target.get()}, nullptr, {}, plain.get());
    // The normal is the same at all vertices, so interpolation leaves it constant and each texel
    // must read 64, 128, 191, which are 0.25, 0.5 and 0.75 times 255.
    for (uint32_t px : m.Read(target.get()))
    {
        const int r = int(px & 0xff), g = int((px >> 8) & 0xff), b = int((px >> 16) & 0xff);
        EXPECT_NEAR(64, r, 1);
        EXPECT_NEAR(128, g, 1);
        EXPECT_NEAR(191, b, 1);
    }
    EXPECT_TRUE(MetalLayerErrors().empty()) << MetalLayerErrors().front();
}

// Every record of the content's shaders (the app's and the scenes') gets Metal programs, and
// both stages are read by the Metal layer and linked into a pipeline, as the player's first draw
// with them would: a Metal-first build draws every one of them.
TEST(MetalFromGlsl, EveryContentRecordGetsMetalProgramsThatLinkOnTheMetalLayer)
{
    MetalDrawing m;
    ASSERT_TRUE(m.device) << "the EGL surfaceless platform (Mesa) is required";
    ClearMetalLayerErrors();
    const std::string folder = std::string(DERUD_CONTENT_DIR) + "/Shaders";
    std::vector<ShaderSource> sources;
    std::string error;
    ASSERT_TRUE(LoadShaderSources(folder, sources, error)) << error;
    int linked = 0;
    for (const ShaderSource& shader : sources)
        for (const ShaderPassSource& pass : shader.passes)
        {
            std::string source;
            // The pass's source is read once and reused for all its keyword sets.
            ASSERT_TRUE(ReadGlslSource(folder, pass.glslFile, source, error)) << error;
            for (const std::vector<std::string>& keywords : pass.keywordSets)
            {
                // A copy, so that one set's keywords do not carry over to the next. The pass's own
                // defines come first, then the keywords.
                std::vector<std::string> defines = pass.defines;
                defines.insert(defines.end(), keywords.begin(), keywords.end());
                std::string code, why;
                ASSERT_TRUE(InsertGlslDefines(source, defines, code, error)) << error;
                MetalStageProgram vertex, fragment;
                SCOPED_TRACE(shader.textFile + " " + pass.glslFile + " with " + std::to_string(keywords.size()) + " keywords");
                // A record that does not convert is reported and skipped, so one run lists all
                // such records. Missing or unreadable sources end the test instead.
                if (!MakeMetalPrograms(code, vertex, fragment, why))
                {
                    ADD_FAILURE() << "no Metal programs: " << why;
                    continue;
                }
                // One colour attachment and no depth; linking is the goal and nothing is drawn, so
                // the vertex data that Draw lacks for these shaders is not needed.
                EXPECT_TRUE(m.Link(vertex, fragment, MTLPixelFormatInvalid, why)) << why;
                // Counts the records that got programs, including those whose link failed, since
                // the EXPECT above does not leave the loop.
                ++linked;
            }
        }
    // Without this floor an empty or wrongly found content folder would pass, as the loops would
    // have nothing to check.
    EXPECT_GT(linked, 100) << "records with Metal programs";
    EXPECT_TRUE(MetalLayerErrors().empty()) << MetalLayerErrors().front();
}

// A declaration naming several uniforms of one type gives each its place in the constant block.
TEST(MetalFromGlsl, OneDeclarationOfSeveralUniformsGivesEachItsPlace)
{
    MetalStageProgram vertex, fragment;
    std::string error;
    ASSERT_TRUE(MakeMetalPrograms("#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nuniform vec4 _A, _B;\nuniform float _C, _D;\n"
                                  "void main() { gl_Position = _glesVertex * _A + _B * (_C + _D); }\n#endif\n"
                                  "#ifdef FRAGMENT\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n",
                                  vertex, fragment, error))
        << error;
    // Ends the test before the loop indexes past a shorter list.
    ASSERT_EQ(4u, vertex.values.size());
    // The two vec4s take 16 bytes each; the floats follow without padding, 4 bytes apart, so _D
    // lands at 36 and not at 48.
    const std::pair<const char*, int> expected[] = {{"_A", 0}, {"_B", 16}, {"_C", 32}, {"_D", 36}};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(expected[k].first, vertex.values[k].name);
        EXPECT_EQ(expected[k].second, vertex.values[k].offset);
    }
}
