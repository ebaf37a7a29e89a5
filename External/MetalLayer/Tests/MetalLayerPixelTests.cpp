/*
 * Draws small pictures through the Metal-shaped API and compares the pixels read back with exact
 * values, or with a small tolerance where filtering or decoding may round. A drawing test builds
 * its library, pipeline and buffers first, then hands Run a lambda that records passes into a
 * command buffer, and calls Read only after Run has returned. Read gives a flat array with the top
 * row first, so pixel (x, y) is at y * width + x. Vertices are bound at vertex buffer slot 1; slot
 * 0 is kept for the tint that the shared colour shader needs. An encoder has to be ended before
 * the next one is opened or the picture is read.
 */
#include "External/MetalLayer/Tests/MetalLayerFixture.h"

#include "Runtime/Graphics/TextureDecompression.h"

// The executor on pixels: passes, pipelines, vertex layouts, constants, textures and read-back
// through llvmpipe, always checked in Metal's row order (row 0 at the top).

namespace
{
// One interleaved vertex of 32 bytes: the position in the first 16, four more floats in the last
// 16. Hand-written layouts in these tests use the same stride of 32, so a change of size here must
// be made there as well.
struct Vertex
{
    // The second four floats are a colour for the shared shader, but the texture tests put uv in r
    // and g and leave b and a at zero, since their shaders read attribute 1 as uv.
    float x, y, z, w, r, g, b, a;
};

// Adds short ways to make vertex and constant buffers to the shared fixture, which supplies the
// device, the textures, the pipelines and the read-back.
struct MetalLayerPixels : MetalLayerFixture
{
    // Callers pass stack arrays that may be gone before the draw runs (Tint and Quad return right
    // after this call), so the buffer has to hold its own copy of the bytes.
    Ref<MTLBuffer> Buffer(const void* data, size_t size) { return device->newBufferWithBytes(data, size, 0); }

    // Sixteen bytes, one float4. White (1, 1, 1, 1) leaves the vertex colours as they are, which
    // is what the tests that don't look at constants bind.
    Ref<MTLBuffer> Tint(float r, float g, float b, float a)
    {
        const float tint[4] = {r, g, b, a};
        return Buffer(tint, sizeof(tint));
    }

    // A quad over clip-space x0..x1, y0..y1 (y up, as Metal's clip space) in one colour.
    Ref<MTLBuffer> Quad(float x0, float y0, float x1, float y1, float r, float g, float b, float z = 0.5f)
    {
        // Two triangles that share the diagonal from (x0, y0) to (x1, y1), both counter-clockwise
        // with y up. Six separate vertices are written so that a plain draw of count 6 needs no
        // index buffer. With w at 1 the coordinates pass through the perspective divide unchanged,
        // and the default z of 0.5 lies inside Metal's 0 to 1 depth range.
        const Vertex v[6] = {{x0, y0, z, 1, r, g, b, 1}, {x1, y0, z, 1, r, g, b, 1}, {x1, y1, z, 1, r, g, b, 1},
                             {x0, y0, z, 1, r, g, b, 1}, {x1, y1, z, 1, r, g, b, 1}, {x0, y1, z, 1, r, g, b, 1}};
        return Buffer(v, sizeof(v));
    }
};

// No draw is recorded: the clear has to take effect even when an encoder is opened and ended at
// once. Both textures are cleared to the same red, so a difference in what is read back comes from
// the byte order of the format alone.
TEST_F(MetalLayerPixels, ClearLoadActionFillsTheAttachmentAndBGRAIsReadInItsOwnByteOrder)
{
    Ref<MTLTexture> rgba = Texture(4, 4);
    Ref<MTLTexture> bgra = Texture(4, 4, MTLPixelFormatBGRA8Unorm);
    for (MTLTexture* t : {rgba.get(), bgra.get()})
        Run([&](MTLCommandBuffer* cb) {
            Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(t, MTLLoadActionClear, {1, 0, 0, 1}).get());
            e->endEncoding();
        });
    for (uint32_t p : Read(rgba.get()))
        EXPECT_EQ(RGBA(255, 0, 0, 255), p);
    // Read returns the raw bytes. Red in BGRA is stored as 0, 0, 255, 255, and the same four bytes
    // packed in RGBA order look like blue.
    for (uint32_t p : Read(bgra.get()))
        EXPECT_EQ(RGBA(0, 0, 255, 255), p);  // bytes b, g, r, a
}

// Covers only the upper half of clip space, so a picture turned upside down would fill rows 4 to 7
// instead of rows 0 to 3.
TEST_F(MetalLayerPixels, ClipSpaceYUpLandsInTheTopRowsAndConstantsTintTheDraw)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLTexture> target = Texture(8, 8);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    Ref<MTLBuffer> quad = Quad(-1, 0, 1, 1, 1, 1, 1);  // the upper half of clip space
    // The quad is white and the tint green, so green pixels show that the draw read the constants
    // at slot 0 and not just the vertex colours.
    Ref<MTLBuffer> tint = Tint(0, 1, 0, 1);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
        e->setRenderPipelineState(pipe.get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(quad.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
    });
    const std::vector<uint32_t> px = Read(target.get());
    // One pixel per row is enough, as the quad spans the full width; column 3 stands for its row.
    // Clip y = 0 falls on the border between rows 3 and 4, away from pixel centres, so no tie rule
    // plays a part here.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(y < 4 ? RGBA(0, 255, 0, 255) : RGBA(0, 0, 0, 255), px[size_t(y) * 8 + 3]) << "row " << y;
}

// A rectangle whose four edges run through pixel centres (rows 1 and 3, columns 0 and 2 of a 4 x
// 4 target): the pixels on its bottom and left edges are drawn, those on its top and right edges
// are not, as the OpenGL ES device draws the same rectangle on the screen (GL's lower-left
// origin). A layer that mirrored the picture in y for the rasterizer would draw rows 1 and 2.
TEST_F(MetalLayerPixels, PixelCentresOnAnEdgeFallAsOnTheOpenGLESScreen)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLTexture> target = Texture(4, 4);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    // On a 4 x 4 target the centre of column k is at clip (k + 0.5) / 2 - 1, so -0.75 is column 0
    // and 0.25 is column 2. Counted from the bottom in y, the same values are Metal rows 3 and 1.
    // These numbers are exact in binary floating point, which keeps the edges on the centres and
    // not merely near them.
    Ref<MTLBuffer> quad = Quad(-0.75f, -0.75f, 0.25f, 0.25f, 1, 1, 1);
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
        e->setRenderPipelineState(pipe.get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(quad.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
    });
    const std::vector<uint32_t> px = Read(target.get());
    // The pixels are turned into a small text picture, so that a mismatch prints the whole shape
    // and shows which edge moved.
    std::string drawn;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
            drawn += px[size_t(y) * 4 + x] == RGBA(255, 255, 255, 255) ? '#' : '.';
        drawn += '\n';
    }
    EXPECT_EQ("....\n"
              "....\n"
              "##..\n"
              "##..\n",
              drawn);
}

// The shader checks the scalar fields and e.y itself and reports through red: one wrong value
// turns ok to 0. Green carries cb.f.y, so the float4 after the half2 is checked by the pixel and
// not by a comparison in the shader.
TEST_F(MetalLayerPixels, ConstantsAreReadAtTheirMetalOffsetsWithHalfShortAndBoolLayouts)
{
    // Offsets: a float 0, b half 4, c short 6, d bool 8, e half2 12 (4-aligned), f float4 16.
    const char* source = R"(
using namespace metal;
struct VIn { float4 pos [[attribute(0)]]; };
struct VOut { float4 pos [[position]]; };
struct Consts { float a; half b; short c; bool d; half2 e; float4 f; };
vertex VOut vmain(VIn in [[stage_in]]) { VOut o; o.pos = in.pos; return o; }
fragment float4 fmain(VOut in [[stage_in]], constant Consts& cb [[buffer(0)]])
{
    float ok = 1.0;
    if (cb.a != 0.25) ok = 0.0;
    if (cb.b != 0.5h) ok = 0.0;
    if (cb.c != -3) ok = 0.0;
    if (!cb.d) ok = 0.0;
    if (cb.e.y != 2.0) ok = 0.0;
    return float4(ok, cb.f.y, 0.0, 1.0);
}
)";
    Ref<MTLLibrary> lib = Library(source);
    Ref<MTLVertexDescriptor> layout = Ref<MTLVertexDescriptor>::Adopt(new MTLVertexDescriptor());
    // Format, offset and buffer index: the position is read from the start of each vertex in
    // buffer 1. This shader declares no colour input, so the stride of 32 below just steps over
    // the second half of Vertex.
    layout->attributes[0] = {MTLVertexFormatFloat4, 0, 1};
    layout->layouts[1] = {32, MTLVertexStepFunctionPerVertex, 1};
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, layout);
    // The first 256 bytes stay zero on purpose. If the binding offset were dropped, the shader
    // would read a = 0 instead of 0.25 and f.y = 0 instead of 1, and both red and green would come
    // out as 0.
    unsigned char block[256 + 32] = {};
    unsigned char* c = block + 256;  // constants at offset 256 of the buffer
    // f.y is the only non-zero part of the float4, so a shift by one component also loses the
    // green.
    const float a = 0.25f, f[4] = {0, 1, 0, 0};
    const uint16_t b = 0x3800, e[2] = {0x3C00, 0x4000};  // 0.5; 1.0, 2.0
    const int16_t s = -3;
    // The fields are copied to their byte offsets one by one instead of through a C++ struct,
    // which has no half type and would leave the offsets to the compiler. Bytes 9 to 11 are
    // padding after the bool, because half2 has to start on a multiple of 4.
    memcpy(c + 0, &a, 4);
    memcpy(c + 4, &b, 2);
    memcpy(c + 6, &s, 2);
    c[8] = 1;
    memcpy(c + 12, e, 4);
    memcpy(c + 16, f, 16);
    Ref<MTLBuffer> cb = Buffer(block, sizeof(block));
    Ref<MTLBuffer> quad = Quad(-1, -1, 1, 1, 0, 0, 0);
    Ref<MTLTexture> target = Texture(4, 4);
    Run([&](MTLCommandBuffer* buffer) {
        Ref<MTLRenderCommandEncoder> enc = buffer->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
        enc->setRenderPipelineState(pipe.get());
        // The offset of 256 here must match where c points in the block. The constants go to the
        // fragment stage's slot 0, which is separate from the vertex stage's slot 0; the vertex
        // function uses no constants, so nothing is bound there.
        enc->setFragmentBuffer(cb.get(), 256, 0);
        enc->setVertexBuffer(quad.get(), 0, 1);
        enc->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        enc->endEncoding();
    });
    for (uint32_t p : Read(target.get()))
        EXPECT_EQ(RGBA(255, 255, 0, 255), p);
}

TEST_F(MetalLayerPixels, TexturesKeepMetalRowsAndSampleThroughSlotOrShaderSamplers)
{
    // Three fragment functions read the same texture: fslot through the sampler bound at slot 0,
    // finline through a sampler declared in the shader, and fhelper by passing texture and sampler
    // down two calls. Fetch also asks for the texture's size there, then snaps to a texel centre:
    // uv 0.875 on a width of 2 gives floor(1.75) + 0.5 = 1.5, times 0.5 = 0.75.
    const char* source = R"(
using namespace metal;
struct VIn { float4 pos [[attribute(0)]]; float4 uv [[attribute(1)]]; };
struct VOut { float4 pos [[position]]; float2 uv; };
vertex VOut vmain(VIn in [[stage_in]]) { VOut o; o.pos = in.pos; o.uv = in.uv.xy; return o; }
fragment half4 fslot(VOut in [[stage_in]], texture2d<half> tex [[texture(0)]], sampler s [[sampler(0)]])
{
    return tex.sample(s, in.uv);
}
fragment half4 finline(VOut in [[stage_in]], texture2d<half> tex [[texture(0)]])
{
    constexpr sampler s(address::clamp_to_edge, filter::nearest);
    return tex.sample(s, in.uv);
}
half4 Fetch(float2 at, texture2d<half> t, sampler ts)
{
    float2 texel = float2(1.0 / float(t.get_width()), 1.0 / float(t.get_height()));
    return t.sample(ts, (floor(at / texel) + 0.5) * texel);
}
half4 Through(float2 at, texture2d<half> t, sampler ts) { return Fetch(at, t, ts); }
fragment half4 fhelper(VOut in [[stage_in]], texture2d<half> tex [[texture(0)]], sampler s [[sampler(0)]])
{
    return Through(in.uv, tex, s);
}
)";
    Ref<MTLLibrary> lib = Library(source);
    // 2 x 2: top row red, green; bottom row blue, white.
    const uint32_t texels[4] = {RGBA(255, 0, 0, 255), RGBA(0, 255, 0, 255), RGBA(0, 0, 255, 255), RGBA(255, 255, 255, 255)};
    Ref<MTLTexture> tex = Texture(2, 2);
    // The last argument is the row stride: 2 texels of 4 bytes make 8. The first row of the array
    // becomes the top row of the texture.
    tex->replaceRegion(MTLRegionMake2D(0, 0, 2, 2), 0, texels, 8);
    // A full-target quad whose uv runs (0, 0) at the top-left to (1, 1) at the bottom-right.
    const Vertex v[6] = {{-1, 1, 0, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 0, 0}, {1, -1, 0, 1, 1, 1, 0, 0},
                         {-1, 1, 0, 1, 0, 0, 0, 0}, {1, -1, 0, 1, 1, 1, 0, 0}, {-1, -1, 0, 1, 0, 1, 0, 0}};
    Ref<MTLBuffer> quad = Buffer(v, sizeof(v));
    // Left at its defaults, which in Metal mean nearest filtering and clamping to the edge.
    MTLSamplerDescriptor sd;
    Ref<MTLSamplerState> nearest = device->newSamplerStateWithDescriptor(&sd);
    // The texture sampled in the stage function, with its own sampler, and by helpers it is passed to.
    for (const char* fragment : {"fslot", "finline", "fhelper"})
    {
        // PositionColorLayout is reused because uv sits where the colour normally does; only the
        // fragment function changes from one round to the next.
        Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout(), "vmain", fragment);
        Ref<MTLTexture> target = Texture(4, 4);
        Run([&](MTLCommandBuffer* cb) {
            Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
            e->setRenderPipelineState(pipe.get());
            e->setVertexBuffer(quad.get(), 0, 1);
            e->setFragmentTexture(tex.get(), 0);
            // Bound in each round, though finline declares no sampler argument and takes nothing
            // from the slot.
            e->setFragmentSamplerState(nearest.get(), 0);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
            e->endEncoding();
        });
        const std::vector<uint32_t> px = Read(target.get());
        // The 2 x 2 texture is stretched over 4 x 4 pixels, so the four corner pixels each fall in
        // a different texel: pixel 3 has uv (0.875, 0.125), the top-right one, and pixel 12 has
        // (0.125, 0.875), the bottom-left one. A flip in either direction would swap two of them.
        EXPECT_EQ(texels[0], px[0]) << fragment;
        EXPECT_EQ(texels[1], px[3]) << fragment;
        EXPECT_EQ(texels[2], px[12]) << fragment;
        EXPECT_EQ(texels[3], px[15]) << fragment;
    }
}

// The quad's own colours are black, so the result turns black if the colour is still taken from
// the vertex buffer at slot 1.
TEST_F(MetalLayerPixels, AConstantStepAttributeReadsOneValueForEveryVertex)
{
    // The colour comes from buffer 5 with step function constant, as a default attribute does.
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLVertexDescriptor> layout = PositionColorLayout();
    // Only the colour attribute is redirected, to offset 0 of buffer 5; the position still comes
    // from buffer 1 and advances per vertex.
    layout->attributes[1] = {MTLVertexFormatFloat4, 0, 5};
    // Stride 16, and a step rate of 0, which goes with the constant step function. Buffer 5 holds
    // a single float4, so stepping it per vertex would leave the buffer at the second vertex.
    layout->layouts[5] = {16, MTLVertexStepFunctionConstant, 0};
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, layout);
    Ref<MTLBuffer> ones = Tint(1, 1, 1, 1);
    // The tint has no green while the constant colour is white, so magenta needs both values to
    // arrive.
    Ref<MTLBuffer> tint = Tint(1, 0, 1, 1);
    Ref<MTLBuffer> quad = Quad(-1, -1, 1, 1, 0, 0, 0);
    Ref<MTLTexture> target = Texture(4, 4);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
        e->setRenderPipelineState(pipe.get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(quad.get(), 0, 1);
        e->setVertexBuffer(ones.get(), 0, 5);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
    });
    for (uint32_t p : Read(target.get()))
        EXPECT_EQ(RGBA(255, 0, 255, 255), p);
}

TEST_F(MetalLayerPixels, VertexBufferOffsetsActAsBaseVertexAndIndexedDrawsReadSixteenBitIndices)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    // Vertices 0-3: a red quad on the left half; vertices 4-7 a blue quad on the right half.
    const Vertex v[8] = {{-1, -1, 0, 1, 1, 0, 0, 1}, {0, -1, 0, 1, 1, 0, 0, 1}, {0, 1, 0, 1, 1, 0, 0, 1}, {-1, 1, 0, 1, 1, 0, 0, 1},
                         {0, -1, 0, 1, 0, 0, 1, 1},  {1, -1, 0, 1, 0, 0, 1, 1}, {1, 1, 0, 1, 0, 0, 1, 1}, {0, 1, 0, 1, 0, 0, 1, 1}};
    // Both draws use these same six indices, which only reach vertices 0 to 3. The blue quad can
    // be reached only if the buffer offset is added to what the indices select.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    Ref<MTLBuffer> vb = Buffer(v, sizeof(v));
    Ref<MTLBuffer> ib = Buffer(indices, sizeof(indices));
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Ref<MTLTexture> target = Texture(4, 4);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
        e->setRenderPipelineState(pipe.get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(vb.get(), 0, 1);
        e->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, ib.get(), 0);
        // 4 * 32 = 128 bytes, so index 0 now reads vertex 4. If the new offset were ignored, the
        // second draw would repeat the red quad and the right half would stay black.
        e->setVertexBuffer(vb.get(), 4 * sizeof(Vertex), 1);  // base vertex 4
        e->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, ib.get(), 0);
        e->endEncoding();
    });
    const std::vector<uint32_t> px = Read(target.get());
    // Row 1, first and last column: one pixel well inside each quad.
    EXPECT_EQ(RGBA(255, 0, 0, 255), px[4 + 0]);
    EXPECT_EQ(RGBA(0, 0, 255, 255), px[4 + 3]);
}

// One clockwise triangle is drawn under different settings for the front winding and the cull
// mode. If the layer flips y on the way to the rasterizer, the winding flips with it, and the
// meaning of front has to be turned back for these results to hold.
TEST_F(MetalLayerPixels, CullingFollowsMetalWindingInScreenSpace)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    // Clockwise on screen (y up in clip space: top-left, top-right, bottom-right).
    const Vertex cw[3] = {{-1, 1, 0, 1, 1, 1, 1, 1}, {3, 1, 0, 1, 1, 1, 1, 1}, {-1, -3, 0, 1, 1, 1, 1, 1}};
    Ref<MTLBuffer> vb = Buffer(cw, sizeof(cw));
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    // With clockwise as front the triangle is a front face: culling back keeps it and culling
    // front removes it. With counter-clockwise as front it is a back face, so culling back removes
    // it, and no culling keeps it whatever the winding says.
    struct Case
    {
        MTLWinding front;
        MTLCullMode cull;
        bool drawn;
    } cases[] = {{MTLWindingClockwise, MTLCullModeBack, true},
                 {MTLWindingClockwise, MTLCullModeFront, false},
                 {MTLWindingCounterClockwise, MTLCullModeBack, false},
                 {MTLWindingCounterClockwise, MTLCullModeNone, true}};
    for (const Case& c : cases)
    {
        Ref<MTLTexture> target = Texture(4, 4);
        Run([&](MTLCommandBuffer* cb) {
            Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
            e->setRenderPipelineState(pipe.get());
            e->setFrontFacingWinding(c.front);
            e->setCullMode(c.cull);
            e->setVertexBuffer(tint.get(), 0, 0);
            e->setVertexBuffer(vb.get(), 0, 1);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
            e->endEncoding();
        });
        // Pixel 5 is column 1 of row 1, inside the triangle. A new target is made for each case,
        // so nothing drawn in an earlier one can be seen here.
        EXPECT_EQ(c.drawn ? RGBA(255, 255, 255, 255) : RGBA(0, 0, 0, 255), Read(target.get())[5])
            << "winding " << c.front << " cull " << c.cull;
    }
}

// A triangle drawn with the lines fill mode leaves its interior as the pass cleared it and paints
// its edges, for every way of giving its vertices; the fill mode set back draws it filled. The
// corners lie on pixel centres of a 16 x 16 target (column or row k at clip (k + 0.5) / 8 - 1).
TEST_F(MetalLayerPixels, TheLinesFillModeDrawsOnlyTheTrianglesEdges)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    // Clip coordinate of the centre of pixel k on a side of 16: at(2) = 2.5 / 8 - 1 = -0.6875 and
    // at(13) = 13.5 / 8 - 1 = 0.6875. Edges through the centres make it certain which pixels a
    // one-pixel line paints.
    const auto at = [](int k) { return (float(k) + 0.5f) / 8.0f - 1.0f; };
    // Corners (2, 2), (13, 2), (2, 13), (13, 13) counted from the bottom left: as triangles the
    // lower-left half; as a strip the square, split along the diagonal from (13, 2) to (2, 13).
    const Vertex v[4] = {{at(2), at(2), 0, 1, 1, 1, 1, 1},
                         {at(13), at(2), 0, 1, 1, 1, 1, 1},
                         {at(2), at(13), 0, 1, 1, 1, 1, 1},
                         {at(13), at(13), 0, 1, 1, 1, 1, 1}};
    // The indices repeat the plain vertex order, so an indexed case and its plain counterpart must
    // give the same picture.
    const uint16_t indices[4] = {0, 1, 2, 3};
    Ref<MTLBuffer> vb = Buffer(v, sizeof(v));
    Ref<MTLBuffer> ib = Buffer(indices, sizeof(indices));
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    struct Case
    {
        MTLPrimitiveType type;
        bool indexed;
        MTLTriangleFillMode fill;
    } cases[] = {{MTLPrimitiveTypeTriangle, false, MTLTriangleFillModeLines},
                 {MTLPrimitiveTypeTriangle, true, MTLTriangleFillModeLines},
                 {MTLPrimitiveTypeTriangleStrip, false, MTLTriangleFillModeLines},
                 {MTLPrimitiveTypeTriangleStrip, true, MTLTriangleFillModeLines},
                 {MTLPrimitiveTypeTriangle, true, MTLTriangleFillModeFill},
                 {MTLPrimitiveTypeTriangleStrip, false, MTLTriangleFillModeFill}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.indexed ? " indexed" : "") + " fill " + std::to_string(c.fill));
        const bool strip = c.type == MTLPrimitiveTypeTriangleStrip;
        // A list takes the first three vertices and makes one triangle; the strip takes all four
        // and makes two.
        const NSUInteger count = strip ? 4 : 3;
        Ref<MTLTexture> target = Texture(16, 16);
        Run([&](MTLCommandBuffer* cb) {
            Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
            e->setRenderPipelineState(pipe.get());
            // Lines is always set first, so the cases with the fill mode prove that the encoder
            // goes back to filled triangles and not merely that it starts out with them.
            e->setTriangleFillMode(MTLTriangleFillModeLines);
            e->setTriangleFillMode(c.fill);
            e->setVertexBuffer(tint.get(), 0, 0);
            e->setVertexBuffer(vb.get(), 0, 1);
            if (c.indexed)
                e->drawIndexedPrimitives(c.type, count, MTLIndexTypeUInt16, ib.get(), 0);
            else
                e->drawPrimitives(c.type, 0, count);
            e->endEncoding();
        });
        const std::vector<uint32_t> px = Read(target.get());
        // Column x and row k counted from the bottom, as the corners are.
        const auto painted = [&](int x, int k) { return px[size_t(15 - k) * 16 + size_t(x)] == RGBA(255, 255, 255, 255); };
        const bool lines = c.fill == MTLTriangleFillModeLines;
        // Columns and rows add up to 15 along the diagonal. (5, 5) gives 10 and lies in the first
        // triangle; (11, 10) gives 21 and lies beyond the diagonal, where only the strip's second
        // triangle reaches.
        EXPECT_EQ(!lines, painted(5, 5)) << "inside the first triangle";
        EXPECT_EQ(!lines && strip, painted(11, 10)) << "inside the strip's second triangle";
        // Filled, the edges through pixel centres fall to the rasterizer's tie rule: only the
        // interiors are looked at.
        for (int k = 4; lines && k <= 11; ++k)
        {
            EXPECT_TRUE(painted(k, 2)) << "bottom edge at column " << k;
            EXPECT_TRUE(painted(2, k)) << "left edge at row " << k;
            EXPECT_TRUE(painted(k, 15 - k)) << "diagonal at column " << k;
            EXPECT_EQ(strip, painted(13, k)) << "right edge at row " << k;
            EXPECT_EQ(strip, painted(k, 13)) << "top edge at column " << k;
        }
        // Both corners of the target are outside the square in each case, so neither edges nor
        // filling may reach them.
        EXPECT_FALSE(painted(0, 0));
        EXPECT_FALSE(painted(15, 15));
    }
}

TEST_F(MetalLayerPixels, DepthIsTestedInMetalsZeroToOneRange)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    // The pipeline names the depth format because Metal wants it to match the depth attachment of
    // the pass it is used in.
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout(), "vmain", "fmain", MTLPixelFormatDepth32Float);
    MTLDepthStencilDescriptor dd;
    dd.depthCompareFunction = MTLCompareFunctionLess;
    dd.depthWriteEnabled = true;
    Ref<MTLDepthStencilState> less = device->newDepthStencilStateWithDescriptor(&dd);
    // The near quad is drawn first and the far one last. Without a working depth test or depth
    // write the later green would cover the red; with them 0.8 is not less than the stored 0.2 and
    // is rejected.
    Ref<MTLBuffer> nearRed = Quad(-1, -1, 1, 1, 1, 0, 0, 0.2f);
    Ref<MTLBuffer> farGreen = Quad(-1, -1, 1, 1, 0, 1, 0, 0.8f);
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Ref<MTLTexture> target = Texture(4, 4);
    Ref<MTLTexture> depth = Texture(4, 4, MTLPixelFormatDepth32Float);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear, {0, 0, 0, 1}, depth.get()).get());
        e->setRenderPipelineState(pipe.get());
        e->setDepthStencilState(less.get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(nearRed.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->setVertexBuffer(farGreen.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
    });
    for (uint32_t p : Read(target.get()))
        EXPECT_EQ(RGBA(255, 0, 0, 255), p);
}

TEST_F(MetalLayerPixels, ASeparateStencilTextureBesideTheDepthTextureMasksLaterDrawsAcrossPasses)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    // The descriptor is filled by hand here because the pipeline has to name a stencil format
    // beside the depth format. The two come from different textures, Depth32Float and Stencil8,
    // not from one combined format.
    Ref<MTLRenderPipelineDescriptor> d = Ref<MTLRenderPipelineDescriptor>::Adopt(new MTLRenderPipelineDescriptor());
    d->vertexFunction = lib->newFunctionWithName("vmain");
    d->fragmentFunction = lib->newFunctionWithName("fmain");
    d->vertexDescriptor = PositionColorLayout();
    Ref<MTLRenderPipelineColorAttachmentDescriptor> c = Ref<MTLRenderPipelineColorAttachmentDescriptor>::Adopt(new MTLRenderPipelineColorAttachmentDescriptor());
    c->pixelFormat = MTLPixelFormatRGBA8Unorm;
    d->setColorAttachment(c.get(), 0);
    d->depthAttachmentPixelFormat = MTLPixelFormatDepth32Float;
    d->stencilAttachmentPixelFormat = MTLPixelFormatStencil8;
    Ref<MTLError> error;
    Ref<MTLRenderPipelineState> pipe = device->newRenderPipelineStateWithDescriptor(d.get(), &error);
    ASSERT_TRUE(pipe);
    // Front and back faces share one stencil descriptor, so the winding of the quads doesn't
    // matter. The depth fields are left at their defaults, in Metal always pass and no write, so
    // the stencil alone decides what is drawn.
    auto stencilState = [&](MTLCompareFunction compare, MTLStencilOperation pass) {
        MTLDepthStencilDescriptor dd;
        dd.frontFaceStencil = Ref<MTLStencilDescriptor>::Adopt(new MTLStencilDescriptor());
        dd.frontFaceStencil->stencilCompareFunction = compare;
        dd.frontFaceStencil->depthStencilPassOperation = pass;
        dd.backFaceStencil = dd.frontFaceStencil;
        return device->newDepthStencilStateWithDescriptor(&dd);
    };
    // Mark writes the reference value wherever it draws; equal draws only where the stored value
    // matches the reference and leaves the stencil unchanged.
    Ref<MTLDepthStencilState> mark = stencilState(MTLCompareFunctionAlways, MTLStencilOperationReplace);
    Ref<MTLDepthStencilState> equal = stencilState(MTLCompareFunctionEqual, MTLStencilOperationKeep);
    Ref<MTLBuffer> leftRed = Quad(-1, -1, 0, 1, 1, 0, 0);
    Ref<MTLBuffer> allGreen = Quad(-1, -1, 1, 1, 0, 1, 0);
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Ref<MTLTexture> target = Texture(4, 4);
    Ref<MTLTexture> depth = Texture(4, 4, MTLPixelFormatDepth32Float);
    Ref<MTLTexture> stencil = Texture(4, 4, MTLPixelFormatStencil8);
    // Builds the same attachments for both passes, with the given load action for colour and
    // stencil. Storing the stencil is needed: without it the marks need not outlive the first pass
    // and the second would have nothing dependable to load.
    auto pass = [&](MTLLoadAction load) {
        Ref<MTLRenderPassDescriptor> p = Pass(target.get(), load, {0, 0, 0, 1}, depth.get());
        p->stencilAttachment = Ref<MTLRenderPassStencilAttachmentDescriptor>::Adopt(new MTLRenderPassStencilAttachmentDescriptor());
        p->stencilAttachment->texture = stencil;
        p->stencilAttachment->loadAction = load;
        p->stencilAttachment->storeAction = MTLStoreActionStore;
        return p;
    };
    // The first pass marks the left half; the second, loading the stencil, draws only there.
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(pass(MTLLoadActionClear).get());
        e->setRenderPipelineState(pipe.get());
        e->setDepthStencilState(mark.get());
        e->setStencilReferenceValue(1);
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(leftRed.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
        // The first encoder has been ended, as a command buffer has one open encoder at a time. A
        // new encoder starts without the earlier one's state, so pipeline, stencil state,
        // reference value and buffers are set again.
        e = cb->renderCommandEncoderWithDescriptor(pass(MTLLoadActionLoad).get());
        e->setRenderPipelineState(pipe.get());
        e->setDepthStencilState(equal.get());
        e->setStencilReferenceValue(1);
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(allGreen.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
    });
    EXPECT_TRUE(MetalLayerErrors().empty());
    const std::vector<uint32_t> px = Read(target.get());
    for (int y = 0; y < 4; ++y)
    {
        // The left column shows green over the red of the first pass, since the stencil holds 1
        // there. The right column keeps the black clear colour, because the full-size green quad
        // fails the test there. Red on the left would mean that the second draw was masked
        // everywhere.
        EXPECT_EQ(RGBA(0, 255, 0, 255), px[size_t(y) * 4 + 0]) << "row " << y;
        EXPECT_EQ(RGBA(0, 0, 0, 255), px[size_t(y) * 4 + 3]) << "row " << y;
    }
}

TEST_F(MetalLayerPixels, LoadKeepsThePreviousPassAndMipLevelTwoIsItsOwnAttachment)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    // Three levels: 16 x 8, 8 x 4 and 4 x 2. Both passes render into the last one, so the default
    // viewport has to follow the level's size. With a viewport of 16 x 8 the left half of clip
    // space would be 8 pixels wide and cover all 4 columns.
    Ref<MTLTexture> target = Texture(16, 8, MTLPixelFormatRGBA8Unorm, 3);
    Ref<MTLBuffer> left = Quad(-1, -1, 0, 1, 0, 0, 1);
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> a = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear, {1, 0, 0, 1}, nullptr, 2).get());
        a->endEncoding();
        // The black clear colour given here must have no effect, as the load action is load: the
        // right half has to keep the red of the first pass.
        Ref<MTLRenderCommandEncoder> b = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionLoad, {0, 0, 0, 1}, nullptr, 2).get());
        b->setRenderPipelineState(pipe.get());
        b->setVertexBuffer(tint.get(), 0, 0);
        b->setVertexBuffer(left.get(), 0, 1);
        b->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        b->endEncoding();
    });
    const std::vector<uint32_t> px = Read(target.get(), 2);  // 4 x 2
    // Checked with ASSERT so that a level of the wrong size stops the test before the indexing
    // below goes past the end.
    ASSERT_EQ(8u, px.size());
    EXPECT_EQ(RGBA(0, 0, 255, 255), px[0]);
    EXPECT_EQ(RGBA(255, 0, 0, 255), px[3]);
    EXPECT_EQ(RGBA(0, 0, 255, 255), px[4]);
    EXPECT_EQ(RGBA(255, 0, 0, 255), px[7]);
}

TEST_F(MetalLayerPixels, AMultisampledPassIsResolvedIntoItsResolveTexture)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    // The sample count of 4 must be the same in the pipeline and in the texture it draws to. No
    // depth attachment is used, hence the invalid depth format.
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout(), "vmain", "fmain", MTLPixelFormatInvalid, 4);
    Ref<MTLTexture> msaa = Texture(4, 4, MTLPixelFormatRGBA8Unorm, 1, MTLTextureType2DMultisample, 4);
    Ref<MTLTexture> resolved = Texture(4, 4);
    Ref<MTLBuffer> quad = Quad(-1, -1, 1, 1, 1, 1, 0);
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Ref<MTLRenderPassDescriptor> pass = Pass(msaa.get(), MTLLoadActionClear);
    // The store action is what asks for the resolve; naming a resolve texture alone doesn't. The
    // quad covers every sample, so their average is the plain yellow and can be compared exactly.
    pass->colorAttachments[0]->storeAction = MTLStoreActionMultisampleResolve;
    pass->colorAttachments[0]->resolveTexture = resolved;
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(pass.get());
        e->setRenderPipelineState(pipe.get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(quad.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
        e->endEncoding();
    });
    for (uint32_t p : Read(resolved.get()))
        EXPECT_EQ(RGBA(255, 255, 0, 255), p);
}

// A multisampled pass keeps GL's own rows inside (its samples then lie where the OpenGL ES
// device's do); what it resolves is the single-sample pass's picture in Metal's rows all the same:
// the fragment position's row written as colour, a scissor and viewports off the middle, and
// triangles culled by their winding on screen.
TEST_F(MetalLayerPixels, AMultisampledPassResolvesTheSingleSamplePassPicture)
{
    // Both functions write the fragment position divided by 8 as colour, so a pixel tells which
    // row it thinks it is in. frows paints the background with blue at 1; fplace takes red from
    // the vertex colour and puts the column in blue, so later draws can be told from the
    // background.
    Ref<MTLLibrary> lib = Library(std::string(kColorShaderSource) + R"(
fragment float4 fplace(VOut in [[stage_in]]) { return float4(in.color.r, in.pos.y * 0.125, in.pos.x * 0.125, 1.0); }
fragment float4 frows(VOut in [[stage_in]], float4 at [[position]]) { return float4(0.0, at.y * 0.125, 1.0, 1.0); }
)");
    // Clockwise on screen, over the whole viewport, and the same counter-clockwise.
    const Vertex cw[3] = {{-1, 1, 0.5f, 1, 1, 0, 0, 1}, {3, 1, 0.5f, 1, 1, 0, 0, 1}, {-1, -3, 0.5f, 1, 1, 0, 0, 1}};
    // Swapping the last two corners reverses the winding and keeps the same area.
    const Vertex ccw[3] = {cw[0], cw[2], cw[1]};
    Ref<MTLBuffer> clockwise = Buffer(cw, sizeof(cw)), counter = Buffer(ccw, sizeof(ccw));
    Ref<MTLBuffer> whole = Quad(-1, -1, 1, 1, 0, 0, 1), tint = Tint(1, 1, 1, 1);
    // Draws the same scene with the given sample count and returns it as single-sample pixels.
    // With one sample the pass draws straight into the texture that is read; with more it draws
    // into a multisampled one and resolves into it.
    const auto picture = [&](NSUInteger samples) {
        Ref<MTLRenderPipelineState> plain = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout(), "vmain", "fplace",
                                                     MTLPixelFormatInvalid, samples);
        Ref<MTLRenderPipelineState> rows = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout(), "vmain", "frows",
                                                    MTLPixelFormatInvalid, samples);
        Ref<MTLTexture> resolved = Texture(8, 8);
        Ref<MTLTexture> drawn = samples > 1 ? Texture(8, 8, MTLPixelFormatRGBA8Unorm, 1, MTLTextureType2DMultisample, samples) : resolved;
        Ref<MTLRenderPassDescriptor> pass = Pass(drawn.get(), MTLLoadActionClear);
        if (samples > 1)
        {
            pass->colorAttachments[0]->storeAction = MTLStoreActionMultisampleResolve;
            pass->colorAttachments[0]->resolveTexture = resolved;
        }
        Run([&](MTLCommandBuffer* cb) {
            Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(pass.get());
            // The tint stays bound at slot 0 through the pipeline and vertex buffer changes below,
            // so it is set only once.
            e->setVertexBuffer(tint.get(), 0, 0);
            e->setRenderPipelineState(rows.get());
            e->setVertexBuffer(whole.get(), 0, 1);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
            e->setRenderPipelineState(plain.get());
            // The bottom rows' left half: llvmpipe's multisampled scissor passes half the samples
            // of the pixels beside its left and GL-bottom edges (the OpenGL ES device's alike),
            // so those lie on the target's edges here.
            e->setScissorRect({0, 5, 4, 3});
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
            // Opened again to the full target, or the triangles below would be cut to the
            // bottom-left rectangle.
            e->setScissorRect({0, 0, 8, 8});
            e->setFrontFacingWinding(MTLWindingCounterClockwise);
            e->setVertexBuffer(clockwise.get(), 0, 1);
            // The triangle reaches beyond clip space and is clipped to the viewport, so a drawn
            // one fills its viewport's rectangle exactly: 4 x 3 here. With counter-clockwise as
            // front, a mistake in the winding would show as red in these rows.
            e->setViewport({0, 0, 4, 3, 0, 1});  // the top-left rows: a back face, culled
            e->setCullMode(MTLCullModeBack);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
            e->setViewport({4, 0, 4, 3, 0, 1});  // the top-right rows: drawn when front faces are culled
            e->setCullMode(MTLCullModeFront);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
            e->setViewport({4, 3, 4, 2, 0, 1});  // the middle rows' right half: a front face
            e->setVertexBuffer(counter.get(), 0, 1);
            e->setCullMode(MTLCullModeBack);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
            e->endEncoding();
        });
        return Read(resolved.get());
    };
    // The colour byte expected for a position, rounded to the nearest: row 0 has its centre at
    // 0.5, and 0.5 * 0.125 * 255 + 0.5 = 16.4, which is cut to 16.
    const auto eighths = [](double at) { return unsigned(at * 0.125 * 255 + 0.5); };
    const std::vector<uint32_t> single = picture(1), multi = picture(4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // The two drawn triangles fill columns 4 to 7 of rows 0 to 2 and 3 to 4, and the
            // scissored quad columns 0 to 3 of rows 5 to 7. Red is 255 only for the triangles, as
            // the quad's vertex colour has none. The remaining pixels show the background,
            // including the top-left ones where the triangle was culled.
            const bool triangle = x >= 4 && y < 5, scissored = y >= 5 && x < 4;
            const uint32_t expected = triangle || scissored ? RGBA(triangle ? 255 : 0, eighths(y + 0.5), eighths(x + 0.5), 255)
                                                            : RGBA(0, eighths(y + 0.5), 255, 255);
            EXPECT_EQ(expected, single[size_t(y) * 8 + size_t(x)]) << "single-sample pass: pixel " << x << ", row " << y;
            EXPECT_EQ(expected, multi[size_t(y) * 8 + size_t(x)]) << "multisampled pass: pixel " << x << ", row " << y;
        }
}

TEST_F(MetalLayerPixels, BlitsCopyRegionsAndGenerateMipmaps)
{
    Ref<MTLTexture> src = Texture(4, 4, MTLPixelFormatRGBA8Unorm, 3);
    Ref<MTLTexture> dst = Texture(2, 2);
    std::vector<uint32_t> texels(16);
    // The red value names the texel: texel i holds 10 * i, up to 150, so a copied pixel tells
    // where it came from.
    for (int i = 0; i < 16; ++i)
        texels[size_t(i)] = RGBA(unsigned(i * 10), 0, 0, 255);
    src->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, texels.data(), 16);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLBlitCommandEncoder> b = cb->blitCommandEncoder();
        // Copies columns 1 and 2 of rows 2 and 3, with the origin counted from the top-left. The
        // first texel is 2 * 4 + 1 = 9, and the next row starts at 13. A copy counted from the
        // bottom would begin at texel 1.
        b->copyFromTexture(src.get(), 0, 0, MTLOrigin{1, 2, 0}, MTLSize{2, 2, 1}, dst.get(), 0, 0, MTLOrigin{0, 0, 0});
        b->generateMipmapsForTexture(src.get());
        b->endEncoding();
    });
    const std::vector<uint32_t> copied = Read(dst.get());
    EXPECT_EQ(texels[9], copied[0]);
    EXPECT_EQ(texels[10], copied[1]);
    EXPECT_EQ(texels[13], copied[2]);
    EXPECT_EQ(texels[14], copied[3]);
    // The 1 x 1 level averages all sixteen reds (0 to 150): about 75.
    const uint32_t smallest = Read(src.get(), 2)[0];
    // Red is the lowest byte. The level is reached by halving twice, and rounding at each step may
    // move the average a little, hence the tolerance of 2.
    EXPECT_NEAR(75, int(smallest & 0xff), 2);
}

TEST_F(MetalLayerPixels, CompressedUploadsMatchTheEngineDecoders)
{
    // One 4 x 4 ETC2 block and a 8 x 8 PVRTC 4-bit level from fixed bytes.
    const unsigned char etc[8] = {0x12, 0x34, 0x56, 0x02, 0xf0, 0x0f, 0x55, 0xaa};
    unsigned char pvr[32];
    // The cast wraps at 256, so i = 7 gives 270 - 256 = 14. At 4 bits per texel an 8 x 8 level
    // takes 64 / 2 = 32 bytes, the size of the array.
    for (int i = 0; i < 32; ++i)
        pvr[i] = static_cast<unsigned char>(i * 37 + 11);
    struct Case
    {
        MTLPixelFormat format;
        NSUInteger size;
        const unsigned char* data;
    } cases[] = {{MTLPixelFormatETC2_RGB8, 4, etc}, {MTLPixelFormatPVRTC_RGBA_4BPP, 8, pvr}};
    for (const Case& c : cases)
    {
        Ref<MTLTexture> tex = Texture(c.size, c.size, c.format);
        ASSERT_TRUE(tex);
        tex->replaceRegion(MTLRegionMake2D(0, 0, c.size, c.size), 0, 0, c.data, 0, 0);
        // One 32-bit value per texel, filled by the CPU decoder. It is the reference that the
        // sampled texture is held against.
        std::vector<uint32_t> expected(c.size * c.size);
        if (c.format == MTLPixelFormatETC2_RGB8)
            DecompressETC2_RGB8(reinterpret_cast<uint8_t*>(expected.data()), c.data, 4, 4, 4, 4);
        else
            ASSERT_TRUE(DecompressPVRTC(c.data, 8, 8, false, 8, 8, reinterpret_cast<uint8_t*>(expected.data())));
        // Sample through a pass: compressed textures are not read back directly.
        const char* source = R"(
using namespace metal;
struct VIn { float4 pos [[attribute(0)]]; float4 uv [[attribute(1)]]; };
struct VOut { float4 pos [[position]]; float2 uv; };
vertex VOut vmain(VIn in [[stage_in]]) { VOut o; o.pos = in.pos; o.uv = in.uv.xy; return o; }
fragment float4 fmain(VOut in [[stage_in]], texture2d<float> tex [[texture(0)]])
{
    constexpr sampler s(filter::nearest);
    return tex.sample(s, in.uv);
}
)";
        Ref<MTLLibrary> lib = Library(source);
        Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
        const Vertex v[6] = {{-1, 1, 0, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 0, 0}, {1, -1, 0, 1, 1, 1, 0, 0},
                             {-1, 1, 0, 1, 0, 0, 0, 0}, {1, -1, 0, 1, 1, 1, 0, 0}, {-1, -1, 0, 1, 0, 1, 0, 0}};
        Ref<MTLBuffer> quad = Buffer(v, sizeof(v));
        // The target has the texture's size, so each pixel centre meets one texel centre and
        // nearest sampling returns that texel unblended: on a side of 4, pixel 1 has uv 1.5 / 4 =
        // 0.375, inside texel 1.
        Ref<MTLTexture> target = Texture(c.size, c.size);
        Run([&](MTLCommandBuffer* cb) {
            Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
            e->setRenderPipelineState(pipe.get());
            e->setVertexBuffer(quad.get(), 0, 1);
            e->setFragmentTexture(tex.get(), 0);
            e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);
            e->endEncoding();
        });
        const std::vector<uint32_t> px = Read(target.get());
        for (size_t i = 0; i < px.size(); ++i)
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(int((expected[i] >> (8 * ch)) & 0xff), int((px[i] >> (8 * ch)) & 0xff), 1)
                    << "format " << c.format << " texel " << i << " channel " << ch;
    }
}

// Records three draws that can't be carried out and expects one error for each. The encoder must
// go on working after a skipped draw, since the following calls depend on its state.
TEST_F(MetalLayerPixels, DrawsThatWouldReadOutsideTheirBuffersAreSkippedAsLayerErrors)
{
    Ref<MTLLibrary> lib = Library(kColorShaderSource);
    Ref<MTLRenderPipelineState> pipe = Pipeline(lib.get(), MTLPixelFormatRGBA8Unorm, PositionColorLayout());
    Ref<MTLBuffer> quad = Quad(-1, -1, 1, 1, 1, 1, 1);
    Ref<MTLBuffer> tint = Tint(1, 1, 1, 1);
    Ref<MTLTexture> target = Texture(4, 4);
    Run([&](MTLCommandBuffer* cb) {
        Ref<MTLRenderCommandEncoder> e = cb->renderCommandEncoderWithDescriptor(Pass(target.get(), MTLLoadActionClear).get());
        e->setVertexBuffer(tint.get(), 0, 0);
        e->setVertexBuffer(quad.get(), 0, 1);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);  // no pipeline
        e->setRenderPipelineState(pipe.get());
        // Seven vertices need 7 * 32 = 224 bytes, while the quad has 192. The whole draw has to be
        // dropped: drawing just the six that fit would paint the target white.
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 7);  // one vertex past the buffer
        // The pipeline and the vertices are valid again for the next draw, which leaves the
        // unbound constants at slot 0 as the only reason to skip it.
        e->setVertexBuffer(nullptr, 0, 0);
        e->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6);  // no constants
        e->endEncoding();
    });
    EXPECT_EQ(3u, MetalLayerErrors().size());
    for (uint32_t p : Read(target.get()))
        EXPECT_EQ(RGBA(0, 0, 0, 255), p);
    // The three errors were expected, so they are removed here and can't be taken for errors of a
    // later check.
    ClearMetalLayerErrors();
}
}
