/*
 * Turns recorded Metal command buffers into OpenGL ES calls. A render pass gets a temporary
 * framebuffer, applies load actions, replays its commands against an EncoderState and ends with
 * store actions and resolves; blit commands run one by one. Most state commands only record, and
 * Draw then settles the pending state, checks the buffers, binds and issues the GL draw. GL
 * objects are made on first use and their names kept in the Metal objects. SetUpContext must
 * succeed before any render pass, and LinkPipeline must have given a pipeline its program before a
 * draw uses it.
 */
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

#include "External/MetalLayer/MetalExecutor.h"
#include "External/MetalLayer/MetalPixelFormats.h"
#include "External/MetalLayer/MetalShaderTranslator.h"
#include "Host/GLContext/GLContext.h"
#include "Runtime/Graphics/TextureDecompression.h"

// The executor's GL work: the stand-in GPU's only GL calls (see README.md). Everything here
// runs on the executor thread, with its context current.
//
// Rows: with the context's clip origin upper-left (SetUpContext), GL row r of every texture and
// attachment holds Metal row r (top row first), so regions, viewports and scissors pass to GL
// with their Metal numbers, and texture coordinates need no change. The origin is set in the
// context rather than by negating y in each vertex shader: a negated y mirrors every triangle,
// and the rasterizer's rule for pixel centres exactly on an edge then falls the other way from
// the OpenGL ES device's frames; with the origin moved, the driver mirrors that rule too.
//
// Multisampled passes are the exception: the rasterizer's sample positions lie in GL memory, not
// on the picture, so with Metal's rows they fall mirrored from the OpenGL ES device's and every
// sloped edge covers other samples. Their attachments are never sampled or read but through a
// resolve, so they keep GL's own rows (lower-left origin, bottom row first): viewports, scissors,
// winding and the fragment position's row are turned for them, and the resolve turns the rows
// back as it writes the single-sample texture.

namespace
{
// StartEncoder calls this without a null test, so no render pass may be replayed before
// SetUpContext has returned true.
PFNGLCLIPCONTROLEXTPROC g_ClipControl = nullptr;  // set once by SetUpContext

// The stages have separate unit ranges so that both can use the same slot number for different
// textures. LinkPipeline writes these units into the program once and BindTextures binds to them
// on each draw, so both must use the same bases.
const unsigned kFragmentTextureUnit = 0;  // fragment texture n on unit n
const unsigned kVertexTextureUnit = 16;   // vertex texture n on unit 16 + n
// These index a pipeline's glConstantLocation array. They are not GL binding points, since
// constants travel as plain uniforms.
const unsigned kVertexConstantBinding = 0, kFragmentConstantBinding = 1;

GLenum TextureTarget(const MTLTexture* t)
{
    switch (t->textureType())
    {
    case MTLTextureTypeCube:
        return GL_TEXTURE_CUBE_MAP;
    case MTLTextureType3D:
        return GL_TEXTURE_3D;
    // Multisampled textures land here too, but EnsureTexture turns them into renderbuffers before
    // it asks for a target.
    default:
        return GL_TEXTURE_2D;
    }
}

// Storage is made on first use: textures made on the main thread reach GL here.
void EnsureTexture(MTLTexture* t)
{
    // A nonzero name is the whole test for existing storage, which is why both branches below
    // store the name only after the storage has been requested.
    if (t->glName)
        return;
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(t->pixelFormat());
    const GLsizei w = static_cast<GLsizei>(t->width()), h = static_cast<GLsizei>(t->height());
    // Metal pairs a Depth32Float texture with a separate Stencil8 one; GL framebuffers (Mesa)
    // take no separate depth and stencil images. Depth32Float storage carries a stencil plane,
    // and a pass with both attaches it as depth and stencil (see ReplayRenderPass).
    const GLenum internalFormat = t->pixelFormat() == MTLPixelFormatDepth32Float ? GLenum(GL_DEPTH32F_STENCIL8) : info->glInternalFormat;
    // Multisampled textures and stencil textures are only ever attachments: renderbuffers.
    if (t->textureType() == MTLTextureType2DMultisample || info->isStencil)
    {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        // Zero samples asks for an ordinary single-sample renderbuffer, as for a stencil texture
        // that is not multisampled.
        const GLsizei samples = t->textureType() == MTLTextureType2DMultisample ? static_cast<GLsizei>(t->sampleCount()) : 0;
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, w, h);
        t->glName = rb;
        // Renderbuffers and textures have separate name spaces in GL, so the name means nothing
        // without this flag. Attach, BindTextures and ReplayBlit branch on it.
        t->glIsRenderbuffer = true;
        return;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    const GLenum target = TextureTarget(t);
    // The new texture stays bound on whichever unit is active, so callers that need a certain
    // binding must make it after this function returns.
    glBindTexture(target, name);
    const GLsizei levels = static_cast<GLsizei>(t->mipmapLevelCount());
    // For a 3D texture the depth is part of the storage. On the cube target, glTexStorage2D
    // allocates all six faces at once.
    if (target == GL_TEXTURE_3D)
        glTexStorage3D(target, levels, internalFormat, w, h, static_cast<GLsizei>(t->depth()));
    else
        glTexStorage2D(target, levels, internalFormat, w, h);
    // Limits sampling to the levels that exist: with 5 levels the last index is 4.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (info->alphaOnly)
    {
        // Sampling an A8 texture has to give (0, 0, 0, a). The byte lies in the red channel, so a
        // stored 128 comes back as (0, 0, 0, 0.502).
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_ZERO);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_ZERO);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_ZERO);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    t->glName = name;
}

// Uploads the whole CPU contents at most once per run, however many draws use the buffer. Draws of
// one run therefore share the bytes as they stood at the first use, and the GL name stays the same
// across uploads, so attribute pointers made earlier remain valid.
void EnsureBuffer(MTLBuffer* b, uint64_t run)
{
    if (!b->glName)
        glGenBuffers(1, &b->glName);
    if (b->glUploadedRun == run)
        return;
    // The copy-write target is no part of the vertex array's state. Uploading through
    // GL_ELEMENT_ARRAY_BUFFER would replace the index binding that Draw remembers as still in
    // place.
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->glName);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(b->length()), b->contents(), GL_STREAM_DRAW);
    b->glUploadedRun = run;
}

GLenum GLWrap(MTLSamplerAddressMode m)
{
    switch (m)
    {
    case MTLSamplerAddressModeRepeat:
        return GL_REPEAT;
    case MTLSamplerAddressModeMirrorRepeat:
        return GL_MIRRORED_REPEAT;
    // Any mode but the two repeating ones becomes clamp to edge.
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

GLuint MakeSampler(MTLSamplerMinMagFilter minF, MTLSamplerMinMagFilter magF, MTLSamplerMipFilter mipF,
                   MTLSamplerAddressMode s, MTLSamplerAddressMode t, MTLSamplerAddressMode r, NSUInteger anisotropy)
{
    GLuint name = 0;
    glGenSamplers(1, &name);
    // GL folds the mip filter into the minification filter. Without a mip filter the plain value
    // stays and only the base level is read; linear minification with a nearest mip filter becomes
    // GL_LINEAR_MIPMAP_NEAREST.
    GLenum min = minF == MTLSamplerMinMagFilterLinear ? GL_LINEAR : GL_NEAREST;
    if (mipF == MTLSamplerMipFilterNearest)
        min = minF == MTLSamplerMinMagFilterLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mipF == MTLSamplerMipFilterLinear)
        min = minF == MTLSamplerMinMagFilterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magF == MTLSamplerMinMagFilterLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, static_cast<GLint>(GLWrap(s)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, static_cast<GLint>(GLWrap(t)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, static_cast<GLint>(GLWrap(r)));
    (void)anisotropy;  // llvmpipe filters without anisotropy
    return name;
}

// Makes the GL sampler at the first use and keeps its name in the state object, so the descriptor
// values are read only once.
GLuint SamplerFor(MTLSamplerState* s)
{
    if (!s->glName)
    {
        s->glName = MakeSampler(s->minFilter, s->magFilter, s->mipFilter, s->sAddressMode, s->tAddressMode,
                                s->rAddressMode, s->maxAnisotropy);
        // The comparison functions are in GL's order from GL_NEVER on.
        if (s->compareFunction != MTLCompareFunctionNever)
        {
            // A compare function of Never is taken as "no comparison" and leaves ordinary filtered
            // reads. For LessEqual, value 3, the sum is 0x0200 + 3 = 0x0203, which is GL_LEQUAL.
            glSamplerParameteri(s->glName, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glSamplerParameteri(s->glName, GL_TEXTURE_COMPARE_FUNC, GLint(GL_NEVER + GLenum(s->compareFunction)));
        }
    }
    return s->glName;
}

// Samplers declared in shaders, made once per description (executor thread only).
GLuint InlineSampler(const MetalSamplerUse& u)
{
    thread_local std::map<std::tuple<int, int, int, int>, GLuint> s_Samplers;  // one executor, one context
    // The key must hold each value that varies in the MakeSampler call below. One left out would
    // hand a shader the sampler of another description.
    const auto key = std::make_tuple(int(u.minFilter), int(u.magFilter), int(u.mipFilter), int(u.addressMode));
    auto it = s_Samplers.find(key);
    // A cached name that the current context does not know as a sampler is made anew, and its map
    // entry is overwritten.
    if (it != s_Samplers.end() && glIsSampler(it->second))
        return it->second;
    const GLuint name = MakeSampler(u.minFilter, u.magFilter, u.mipFilter, u.addressMode, u.addressMode, u.addressMode, 1);
    s_Samplers[key] = name;
    return name;
}

// Attaches to whatever is bound to GL_FRAMEBUFFER, so the caller binds first. The slice is a face
// for cubes and a depth layer for 3D textures; 2D textures ignore it, and renderbuffers ignore the
// level as well. Storage is created here if the texture has not been used before.
void Attach(GLenum attachment, MTLTexture* t, NSUInteger level, NSUInteger slice)
{
    EnsureTexture(t);
    if (t->glIsRenderbuffer)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, t->glName);
    else if (t->textureType() == MTLTextureTypeCube)
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice),
                               t->glName, static_cast<GLint>(level));
    else if (t->textureType() == MTLTextureType3D)
        glFramebufferTextureLayer(GL_FRAMEBUFFER, attachment, t->glName, static_cast<GLint>(level), static_cast<GLint>(slice));
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, t->glName, static_cast<GLint>(level));
}

// The table is indexed by the Metal value, so its order is fixed: source alpha is 4 and picks
// GL_SRC_ALPHA.
GLenum GLBlendFactor(MTLBlendFactor f)
{
    static const GLenum k[] = {GL_ZERO,
                               GL_ONE,
                               GL_SRC_COLOR,
                               GL_ONE_MINUS_SRC_COLOR,
                               GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_ALPHA,
                               GL_DST_COLOR,
                               GL_ONE_MINUS_DST_COLOR,
                               GL_DST_ALPHA,
                               GL_ONE_MINUS_DST_ALPHA,
                               GL_SRC_ALPHA_SATURATE};
    // Factors past the end of the table, such as those using a constant blend colour, fall back to
    // GL_ONE without a message.
    return f < sizeof(k) / sizeof(k[0]) ? k[f] : GL_ONE;
}

// Indexed by the Metal value, like the blend factors; an unknown operation becomes addition.
GLenum GLBlendOp(MTLBlendOperation o)
{
    static const GLenum k[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return o < 5 ? k[o] : GL_FUNC_ADD;
}

// Used for both depth and stencil tests. Out-of-range values become GL_ALWAYS, so they never
// reject a fragment.
GLenum GLCompare(MTLCompareFunction f)
{
    static const GLenum k[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f < 8 ? k[f] : GL_ALWAYS;
}

// Metal's clamping increment and decrement are 3 and 4 and map to GL_INCR and GL_DECR; the
// wrapping ones come last. Unknown values keep the stencil as it is.
GLenum GLStencilOp(MTLStencilOperation o)
{
    static const GLenum k[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return o < 8 ? k[o] : GL_KEEP;
}

// Takes the raw first argument of a draw command. Triangles are the default case, so an unknown
// type is drawn as triangles as well.
GLenum GLPrimitive(NSUInteger t)
{
    switch (t)
    {
    case MTLPrimitiveTypePoint:
        return GL_POINTS;
    case MTLPrimitiveTypeLine:
        return GL_LINES;
    case MTLPrimitiveTypeLineStrip:
        return GL_LINE_STRIP;
    case MTLPrimitiveTypeTriangleStrip:
        return GL_TRIANGLE_STRIP;
    default:
        return GL_TRIANGLES;
    }
}

// How GL reads one attribute. The byte count is the size of a single element and serves the bounds
// checks; it is not the stride, which comes from the pipeline's layout.
struct VertexFormatGL
{
    GLint components;
    GLenum type;
    GLboolean normalized;
    unsigned bytes;
};

// Fills the result only for a supported format. On false it is left untouched and must not be
// read; BindVertexInputs skips the draw in that case.
bool GLVertexFormat(MTLVertexFormat f, VertexFormatGL& out)
{
    switch (f)
    {
    case MTLVertexFormatUChar2: out = {2, GL_UNSIGNED_BYTE, GL_FALSE, 2}; return true;
    case MTLVertexFormatUChar3: out = {3, GL_UNSIGNED_BYTE, GL_FALSE, 3}; return true;
    case MTLVertexFormatUChar4: out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case MTLVertexFormatUChar4Normalized: out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case MTLVertexFormatHalf2: out = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    // Three halves of 2 bytes each make 6 bytes; no padding is counted.
    case MTLVertexFormatHalf3: out = {3, GL_HALF_FLOAT, GL_FALSE, 6}; return true;
    case MTLVertexFormatHalf4: out = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    case MTLVertexFormatFloat: out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case MTLVertexFormatFloat2: out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case MTLVertexFormatFloat3: out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case MTLVertexFormatFloat4: out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    default: return false;
    }
}

// Widens a 16-bit float, with 5 exponent bits of bias 15 and 10 fraction bits. The result is
// exact, as a float can hold each finite half.
float HalfToFloat(uint16_t h)
{
    const int e = (h >> 10) & 31, m = h & 1023;
    // Exponent 0 is zero or a subnormal, so 0x0001 gives 2^-24, and exponent 31 is infinity or
    // NaN. Otherwise the hidden bit is added: 0x3C00 has e = 15 and m = 0, giving 1024 * 2^-10 =
    // 1.
    float v = e == 0 ? std::ldexp(float(m), -24) : e == 31 ? (m ? NAN : INFINITY) : std::ldexp(float(m | 1024), e - 25);
    return (h & 0x8000) ? -v : v;
}

// Narrows a float for GetBytes. Fraction bits that do not fit are cut off, not rounded.
uint16_t FloatToHalf(float f)
{
    uint32_t x;
    memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000;
    // Moves the exponent from bias 127 to bias 15. For 1.5 it is 15, the fraction 0x400000 shifts
    // down to 0x200, and the result is 0x3E00.
    const int e = int((x >> 23) & 255) - 127 + 15;
    uint32_t m = x & 0x7fffff;
    // Infinity and NaN share this exponent. A NaN gets a fixed fraction bit, because shifting its
    // own fraction could leave zero and turn it into infinity.
    if (((x >> 23) & 255) == 255)
        return uint16_t(sign | 0x7c00 | (m ? 0x200 : 0));
    // From 65536 on, the value lies beyond the range of a half and becomes infinity of the same
    // sign.
    if (e >= 31)
        return uint16_t(sign | 0x7c00);
    if (e <= 0)
    {
        // Too small even for the smallest subnormal, so only the sign survives.
        if (e < -10)
            return uint16_t(sign);
        // A subnormal has no hidden bit, so it is made explicit before the shift. For 2^-15, e is
        // 0 and 0x800000 >> 14 = 0x200, which reads back as 512 * 2^-24 = 2^-15.
        m |= 0x800000;
        return uint16_t(sign | (m >> (14 - e)));
    }
    return uint16_t(sign | (e << 10) | (m >> 13));
}

// The constant (step function "constant") value of an attribute, read from the CPU bytes.
bool ConstantAttribute(MTLBuffer* b, NSUInteger offset, const VertexFormatGL& f, float out[4])
{
    // Components the format lacks keep (0, 0, 0, 1), the same defaults GL uses for arrays with
    // fewer than four components.
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    // The test covers the whole element, because the loop below reads the CPU bytes directly.
    if (!b || offset + f.bytes > b->length())
        return false;
    const unsigned char* p = static_cast<unsigned char*>(b->contents()) + offset;
    for (int k = 0; k < f.components; ++k)
    {
        // Copied with memcpy because the offset need not be aligned for the type. In the byte case
        // 255 becomes 1.0 when normalized and 255.0 otherwise.
        if (f.type == GL_FLOAT)
            memcpy(&out[k], p + 4 * k, 4);
        else if (f.type == GL_HALF_FLOAT)
        {
            uint16_t h;
            memcpy(&h, p + 2 * k, 2);
            out[k] = HalfToFloat(h);
        }
        else
            out[k] = f.normalized ? p[k] / 255.0f : p[k];
    }
    return true;
}

// What the encoder has bound for one stage. The references keep the resources alive while they are
// bound, and buffer slot 0 is also where BindConstants takes the shader's constants from.
struct StageBindings
{
    Ref<MTLBuffer> buffers[MTLVertexDescriptor::kMaxAttributes];
    NSUInteger offsets[MTLVertexDescriptor::kMaxAttributes] = {};
    Ref<MTLTexture> textures[MTLVertexDescriptor::kMaxAttributes];
    static constexpr int kSamplerSlots = 16;
    Ref<MTLSamplerState> samplers[kSamplerSlots];
};

// All that the commands of one render pass have set so far. ReplayRenderPass makes a fresh one for
// each pass, so nothing carries over. The pipeline and depth-stencil pointers own nothing; they
// come from the commands being replayed.
struct EncoderState
{
    MTLRenderPipelineState* pipeline = nullptr;
    MTLDepthStencilState* depthStencil = nullptr;
    uint32_t stencilRef = 0;
    MTLCullMode cull = MTLCullModeNone;
    MTLWinding winding = MTLWindingClockwise;
    float bias = 0, slope = 0;
    bool lineFill = false;  // setTriangleFillMode: lines
    StageBindings vertex, fragment;
    bool hasDepth = false, hasStencil = false;
    // The pass keeps GL's rows (multisampled); its height turns Metal rows into GL ones.
    bool glRows = false;
    NSUInteger height = 0;
    // What GL already has within this pass, so repeated draws skip repeated GL calls: the fixed
    // state (program, blending, culling, depth and stencil) until a state command changes it,
    // and per attribute the buffer and offset last specified for the current pipeline.
    bool fixedDirty = true;
    const MTLRenderPipelineState* attributesPipeline = nullptr;
    const MTLBuffer* attributeBuffer[MTLVertexDescriptor::kMaxAttributes] = {};
    NSUInteger attributeBase[MTLVertexDescriptor::kMaxAttributes] = {};
    const MTLBuffer* elementBuffer = nullptr;
    // The pipeline that was current when the index buffer was last bound. Draw binds the index
    // buffer again after a pipeline change, because BindVertexInputs then binds the vertex array
    // anew.
    const MTLRenderPipelineState* elementPipeline = nullptr;
};

GLuint VertexArray()
{
    thread_local GLuint s_Vao = 0;  // one executor thread, one context
    // glIsVertexArray is false for a generated name that was never bound. The caller must
    // therefore bind the result at once, as BindVertexInputs does, or the next call would generate
    // another.
    if (!s_Vao || !glIsVertexArray(s_Vao))
    {
        glGenVertexArrays(1, &s_Vao);
    }
    return s_Vao;
}

// Sends the constants of a stage from buffer slot 0 as an array of uvec4. Unsigned integers carry
// the raw bits, so floats and integers both arrive unchanged. On false the caller drops the draw.
bool BindConstants(const MetalShaderInterface& shader, StageBindings& stage, GLint location)
{
    // A shader without constants succeeds whatever is bound at slot 0.
    if (!shader.constantBytes)
        return true;
    MTLBuffer* b = stage.buffers[0].get();
    // Sizes round up to whole 16-byte vectors: 20 bytes become 32, sent as 2 vectors. The buffer
    // has to hold the rounded size from the bound offset on.
    const NSUInteger size = (shader.constantBytes + 15) / 16 * 16;
    if (!b || stage.offsets[0] + size > b->length())
    {
        MetalLayerError("draw skipped: %s reads %lu bytes of constants at buffer 0, which %s", shader.name.c_str(), size,
                        b ? "ends before them" : "is not set");
        return false;
    }
    // The program is current (fixed state is applied first); the bytes are the buffer's CPU
    // contents, which the GPU reads as they were at commit.
    if (location >= 0)
        glUniform4uiv(location, GLsizei(size / 16),
                      reinterpret_cast<const GLuint*>(static_cast<const unsigned char*>(b->contents()) + stage.offsets[0]));
    return true;
}

// Binds a texture and a sampler for each texture the shader uses; slots it does not use keep what
// they had.
void BindTextures(const MetalShaderInterface& shader, StageBindings& stage, unsigned unitBase)
{
    for (const MetalTextureUse& use : shader.textures)
    {
        const unsigned unit = unitBase + unsigned(use.textureSlot);
        // The unit is selected before EnsureTexture, which binds a new texture on the active unit.
        // In the other order it would replace the texture just bound on the previous unit.
        glActiveTexture(GL_TEXTURE0 + unit);
        MTLTexture* t = stage.textures[use.textureSlot].get();
        if (t)
        {
            EnsureTexture(t);
            // A renderbuffer cannot be sampled, so texture 0 is bound for it. An empty slot gets 0
            // as well, which keeps a texture from an earlier draw from showing through.
            glBindTexture(use.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, t->glIsRenderbuffer ? 0 : t->glName);
        }
        else
            glBindTexture(use.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 0);
        GLuint sampler = 0;
        // A negative slot marks a sampler declared in the shader itself. Other slots are looked up
        // among the encoder's samplers; with none there, sampler 0 leaves the texture's own
        // parameters in force.
        if (use.sampler.samplerSlot >= 0)
        {
            MTLSamplerState* s = use.sampler.samplerSlot < StageBindings::kSamplerSlots ? stage.samplers[use.sampler.samplerSlot].get() : nullptr;
            sampler = s ? SamplerFor(s) : 0;
        }
        else
            sampler = InlineSampler(use.sampler);
        glBindSampler(unit, sampler);
    }
}

// Points the vertex array at the bound buffers as the pipeline's vertex descriptor says; false
// (draw skipped) when an attribute's buffer is missing or a draw would read past it.
bool BindVertexInputs(EncoderState& st, NSUInteger maxVertex, uint64_t run)
{
    const MTLRenderPipelineState* p = st.pipeline;
    const MetalShaderInterface& vs = p->vertexFunction->shader();
    const bool newPipeline = st.attributesPipeline != p;
    // Another pipeline can mean another vertex layout, so the remembered buffers are dropped and
    // each attribute is specified again. The first draw of a pass also comes through here, since
    // the remembered pipeline starts null, and that is what binds the vertex array.
    if (newPipeline)
    {
        glBindVertexArray(VertexArray());
        st.attributesPipeline = p;
        std::fill(std::begin(st.attributeBuffer), std::end(st.attributeBuffer), nullptr);
    }
    // Asked once per process, at the first draw that gets here; 16 stands in case the query writes
    // nothing.
    static const GLint maxAttribs = [] {
        GLint n = 16;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &n);
        return n;
    }();
    for (int a = 0; a < maxAttribs && a < MTLVertexDescriptor::kMaxAttributes; ++a)
    {
        // Attributes the shader does not read are switched off once per pipeline. Left enabled,
        // one from the previous pipeline would still be fetched from its old buffer, without any
        // bounds check here.
        if (!(vs.attributeMask & (1u << a)))
        {
            if (newPipeline)
                glDisableVertexAttribArray(GLuint(a));
            continue;
        }
        const MTLVertexDescriptor::Attribute& attr = p->attributes[a];
        const MTLVertexDescriptor::Layout& layout = p->layouts[attr.bufferIndex];
        VertexFormatGL f;
        if (!GLVertexFormat(attr.format, f))
        {
            MetalLayerError("draw skipped: vertex format %lu of attribute %d is not supported", static_cast<unsigned long>(attr.format), a);
            return false;
        }
        MTLBuffer* b = st.vertex.buffers[attr.bufferIndex].get();
        // The bound offset plus the attribute's own: 256 and 12 give 268.
        const NSUInteger base = st.vertex.offsets[attr.bufferIndex] + attr.offset;
        // True when GL already has this buffer and offset for the current pipeline. Format, stride
        // and step need no comparison because they belong to the pipeline, and a change of
        // pipeline clears the record.
        const bool specified = b && st.attributeBuffer[a] == b && st.attributeBase[a] == base;
        if (layout.stepFunction == MTLVertexStepFunctionConstant)
        {
            if (specified)
                continue;
            float v[4];
            if (!ConstantAttribute(b, base, f, v))
            {
                MetalLayerError("draw skipped: constant attribute %d reads outside buffer %lu", a, attr.bufferIndex);
                return false;
            }
            // With its array disabled, an attribute takes the current generic value for every
            // vertex, which is the meaning of a constant step.
            glDisableVertexAttribArray(GLuint(a));
            glVertexAttrib4fv(GLuint(a), v);
            st.attributeBuffer[a] = b;
            st.attributeBase[a] = base;
            continue;
        }
        const NSUInteger stride = layout.stride;
        // Draws here have a single instance, so a per-instance attribute is read at element 0
        // only.
        const NSUInteger last = layout.stepFunction == MTLVertexStepFunctionPerInstance ? 0 : maxVertex;
        // The last element must fit whole. With base 12, stride 32, highest vertex 99 and a
        // 12-byte format, the buffer needs 12 + 3168 + 12 = 3192 bytes.
        if (!b || base + last * stride + f.bytes > b->length())
        {
            MetalLayerError("draw skipped: attribute %d reads vertex %lu outside buffer %lu", a, last, attr.bufferIndex);
            return false;
        }
        // Comes before the shortcut so that the upload is tied to the run and not to whether the
        // pointer is already specified.
        EnsureBuffer(b, run);
        if (specified)
            continue;
        st.attributeBuffer[a] = b;
        st.attributeBase[a] = base;
        glBindBuffer(GL_ARRAY_BUFFER, b->glName);
        const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(base));
        if (vs.integerAttributeMask & (1u << a))
            glVertexAttribIPointer(GLuint(a), f.components, f.type, GLsizei(stride), pointer);
        else
            glVertexAttribPointer(GLuint(a), f.components, f.type, f.normalized, GLsizei(stride), pointer);
        glVertexAttribDivisor(GLuint(a), layout.stepFunction == MTLVertexStepFunctionPerInstance ? GLuint(layout.stepRate) : 0);
        glEnableVertexAttribArray(GLuint(a));
    }
    return true;
}

// Pushes the recorded program, blending, culling, depth bias, depth and stencil state to GL. Each
// choice sets its off case as well, because GL keeps state from earlier pipelines and passes.
void ApplyFixedState(const EncoderState& st)
{
    const MTLRenderPipelineState* p = st.pipeline;
    glUseProgram(p->glProgram);
    for (GLuint i = 0; i < MTLRenderPipelineDescriptor::kMaxColorAttachments; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor& c = p->colorAttachments[i];
        // An attachment the pipeline does not declare keeps whatever blend state and write mask it
        // had.
        if (c.pixelFormat == MTLPixelFormatInvalid)
            continue;
        if (c.blendingEnabled)
        {
            glEnablei(GL_BLEND, i);
            glBlendFuncSeparatei(i, GLBlendFactor(c.sourceRGBBlendFactor), GLBlendFactor(c.destinationRGBBlendFactor),
                                 GLBlendFactor(c.sourceAlphaBlendFactor), GLBlendFactor(c.destinationAlphaBlendFactor));
            glBlendEquationSeparatei(i, GLBlendOp(c.rgbBlendOperation), GLBlendOp(c.alphaBlendOperation));
        }
        else
            glDisablei(GL_BLEND, i);
        glColorMaski(i, (c.writeMask & MTLColorWriteMaskRed) != 0, (c.writeMask & MTLColorWriteMaskGreen) != 0,
                     (c.writeMask & MTLColorWriteMaskBlue) != 0, (c.writeMask & MTLColorWriteMaskAlpha) != 0);
    }
    if (st.cull == MTLCullModeNone)
        glDisable(GL_CULL_FACE);
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(st.cull == MTLCullModeFront ? GL_FRONT : GL_BACK);
    }
    // Winding is judged in the upper-left window space, Metal's own.
    glFrontFace(st.winding == MTLWindingClockwise ? GL_CW : GL_CCW);
    // glPolygonOffset takes the slope factor first and the constant units second, the reverse of
    // the order in the recorded command.
    if (st.bias != 0 || st.slope != 0)
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(st.slope, st.bias);
    }
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    const MTLDepthStencilState* ds = st.depthStencil;
    // GL writes depth only while the depth test is on, so a compare of Always with writes enabled
    // still needs it. Always without writes is the same as no test, and a pass without a depth
    // attachment gets none.
    const bool depthTest = ds && st.hasDepth && (ds->depthCompareFunction != MTLCompareFunctionAlways || ds->depthWriteEnabled);
    if (depthTest)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GLCompare(ds->depthCompareFunction));
        glDepthMask(ds->depthWriteEnabled ? GL_TRUE : GL_FALSE);
    }
    else
        glDisable(GL_DEPTH_TEST);
    if (ds && st.hasStencil && (ds->front.enabled || ds->back.enabled))
    {
        glEnable(GL_STENCIL_TEST);
        const MTLDepthStencilState::Face faces[2] = {ds->front, ds->back};
        const GLenum glFaces[2] = {GL_FRONT, GL_BACK};
        for (int k = 0; k < 2; ++k)
        {
            const MTLDepthStencilState::Face& f = faces[k];
            // If only one face is enabled, the other passes each test and has write mask 0, so it
            // neither rejects fragments nor changes the stencil.
            glStencilFuncSeparate(glFaces[k], f.enabled ? GLCompare(f.compare) : GL_ALWAYS, GLint(st.stencilRef), f.readMask);
            glStencilOpSeparate(glFaces[k], GLStencilOp(f.fail), GLStencilOp(f.depthFail), GLStencilOp(f.pass));
            glStencilMaskSeparate(glFaces[k], f.enabled ? f.writeMask : 0);
        }
    }
    else
        glDisable(GL_STENCIL_TEST);
}

// GLES has no polygon mode: a wireframe draw becomes each triangle's three edges as lines, indexed
// through a buffer of the layer's own (the vertex array's element binding is then the layer's,
// so the next indexed draw binds its own again).
void DrawTriangleEdges(EncoderState& st, GLenum mode, const std::vector<uint32_t>& vertices)
{
    std::vector<uint32_t> lines;
    // One triangle becomes three lines: 0, 1, 2 gives 0-1, 1-2 and 2-0.
    const auto edgesOf = [&](uint32_t a, uint32_t b, uint32_t c) { lines.insert(lines.end(), {a, b, b, c, c, a}); };
    // A list steps by three vertices, a strip by one: a strip of 4 vertices holds 2 triangles and
    // yields 12 indices, its shared edge drawn twice. Testing k + 2 against the size drops an
    // incomplete last triangle and also holds for an empty list.
    if (mode == GL_TRIANGLES)
        for (size_t k = 0; k + 2 < vertices.size(); k += 3)
            edgesOf(vertices[k], vertices[k + 1], vertices[k + 2]);
    else
        for (size_t k = 0; k + 2 < vertices.size(); ++k)
            edgesOf(vertices[k], vertices[k + 1], vertices[k + 2]);
    if (lines.empty())
        return;
    thread_local GLuint s_EdgeIndices = 0;  // one executor thread, one context
    // glIsBuffer is false for a name that was never bound, so the bind below also makes the name
    // recognizable to the next call.
    if (!s_EdgeIndices || !glIsBuffer(s_EdgeIndices))
        glGenBuffers(1, &s_EdgeIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_EdgeIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(lines.size() * sizeof(uint32_t)), lines.data(), GL_STREAM_DRAW);
    st.elementBuffer = nullptr;
    glDrawElements(GL_LINES, GLsizei(lines.size()), GL_UNSIGNED_INT, nullptr);
}

// Replays one draw. Argument 0 is the primitive type; a plain draw then has its first vertex and
// count, an indexed one its count, index type and byte offset. A draw that fails a check is
// dropped, while state already sent to GL stays and remains valid for the next draw.
void Draw(EncoderState& st, const MTLEncodedCommand& c, uint64_t run)
{
    if (!st.pipeline)
    {
        MetalLayerError("draw skipped: no render pipeline state set");
        return;
    }
    const bool indexed = c.op == MTLEncodedCommand::kDrawIndexedPrimitives;
    const NSUInteger count = indexed ? c.i[1] : c.i[2];
    // Also keeps the "count - 1" below from wrapping around.
    if (count == 0)
        return;
    // The highest vertex number the draw touches, from which BindVertexInputs tells whether each
    // attribute stays inside its buffer.
    NSUInteger maxVertex = 0;
    MTLBuffer* indices = indexed ? static_cast<MTLBuffer*>(c.a.get()) : nullptr;
    const GLenum mode = GLPrimitive(c.i[0]);
    const bool edges = st.lineFill && (mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP);
    std::vector<uint32_t> vertices;  // the draw's vertex numbers, when its edges are drawn
    if (edges)
        vertices.reserve(count);
    if (indexed)
    {
        // The indices are read on the CPU to find the highest vertex, so an indexed draw costs
        // time in proportion to its index count even when the edges are not needed.
        const unsigned char* p = static_cast<unsigned char*>(indices->contents()) + c.i[3];
        for (NSUInteger k = 0; k < count; ++k)
        {
            NSUInteger v;
            if (c.i[2] == MTLIndexTypeUInt16)
            {
                uint16_t x;
                memcpy(&x, p + 2 * k, 2);
                v = x;
            }
            else
            {
                uint32_t x;
                memcpy(&x, p + 4 * k, 4);
                v = x;
            }
            maxVertex = std::max(maxVertex, v);
            if (edges)
                vertices.push_back(uint32_t(v));
        }
    }
    else
    {
        // First vertex 10 and count 6 touch vertices 10 to 15.
        maxVertex = c.i[1] + count - 1;
        for (NSUInteger k = 0; edges && k < count; ++k)
            vertices.push_back(uint32_t(c.i[1] + k));
    }
    const MetalShaderInterface& vs = st.pipeline->vertexFunction->shader();
    // This has to come before the uniform calls below, since glUniform acts on the program that is
    // current.
    if (st.fixedDirty)
    {
        ApplyFixedState(st);
        st.fixedDirty = false;
    }
    const int* locations = st.pipeline->glConstantLocation;
    // Passes (1, 0) where rows are Metal's and (-1, height) where they are GL's, so that -y +
    // height turns row 0.5 of 720 into 719.5. Set for each draw because uniforms live in the
    // program, and one program may serve both kinds of pass.
    if (st.pipeline->glFragmentRowsLocation >= 0)
        glUniform2f(st.pipeline->glFragmentRowsLocation, st.glRows ? -1.0f : 1.0f, st.glRows ? GLfloat(st.height) : 0.0f);
    if (!BindVertexInputs(st, maxVertex, run) || !BindConstants(vs, st.vertex, locations[kVertexConstantBinding]))
        return;
    // A pipeline may have no fragment function; it then has no fragment constants or textures to
    // bind.
    if (st.pipeline->fragmentFunction)
    {
        const MetalShaderInterface& fs = st.pipeline->fragmentFunction->shader();
        if (!BindConstants(fs, st.fragment, locations[kFragmentConstantBinding]))
            return;
        BindTextures(fs, st.fragment, kFragmentTextureUnit);
    }
    BindTextures(vs, st.vertex, kVertexTextureUnit);
    // Wireframe draws leave here with their own index buffer, after the same checks and bindings
    // as a filled draw.
    if (edges)
    {
        DrawTriangleEdges(st, mode, vertices);
        return;
    }
    if (indexed)
    {
        EnsureBuffer(indices, run);
        // Attributes were bound just above, so the vertex array that will hold this index binding
        // is already the current one.
        if (st.elementBuffer != indices || st.attributesPipeline != st.elementPipeline)
        {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->glName);
            st.elementBuffer = indices;
            st.elementPipeline = st.attributesPipeline;
        }
        // With an element buffer bound, the last argument is a byte offset into it, not an
        // address.
        glDrawElements(mode, GLsizei(count), c.i[2] == MTLIndexTypeUInt16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(c.i[3])));
    }
    else
        glDrawArrays(mode, GLint(c.i[1]), GLsizei(count));
}

// The type of the clear call must match the attachment, or GL leaves the contents undefined.
// Integer formats therefore take the colour cast to integers, which cuts 3.7 to 3, and the others
// take floats.
void ClearAttachment(const MetalPixelFormatInfo* info, GLint drawBuffer, const MTLClearColor& cc)
{
    if (info->isInteger)
    {
        const GLint v[4] = {GLint(cc.red), GLint(cc.green), GLint(cc.blue), GLint(cc.alpha)};
        glClearBufferiv(GL_COLOR, drawBuffer, v);
    }
    else
    {
        const GLfloat v[4] = {GLfloat(cc.red), GLfloat(cc.green), GLfloat(cc.blue), GLfloat(cc.alpha)};
        glClearBufferfv(GL_COLOR, drawBuffer, v);
    }
}

// Makes a framebuffer with a single attachment and leaves it bound for both reading and drawing.
// The caller deletes it; that does not free the texture.
GLuint TextureFramebuffer(GLenum attachment, MTLTexture* t, NSUInteger level, NSUInteger slice)
{
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    Attach(attachment, t, level, slice);
    return fbo;
}

// The framebuffer a render pass draws into: what its attachments bound, and the size of the
// last one attached, which the pass's first viewport and scissor cover.
struct PassTarget
{
    GLuint fbo = 0;
    GLenum drawBuffers[MTLRenderPassDescriptor::kMaxColorAttachments];
    // One past the highest slot in use, not the number of attachments.
    int drawCount = 0;
    NSUInteger width = 0, height = 0;
    const MTLRenderPassDepthAttachmentDescriptor* depth = nullptr;
    const MTLRenderPassStencilAttachmentDescriptor* stencil = nullptr;
    bool multisampled = false;  // drawn with GL's rows (see the top of this file)
};

void TakeAttachmentSize(PassTarget& t, const MTLRenderPassAttachmentDescriptor& a)
{
    // One multisampled attachment is enough to give the whole pass GL's rows.
    t.multisampled = t.multisampled || a.texture->sampleCount() > 1;
    // Each level halves the size but never falls below 1: level 3 of a 256 x 4 texture is 32 x 1.
    t.width = std::max<NSUInteger>(1, a.texture->width() >> a.level);
    t.height = std::max<NSUInteger>(1, a.texture->height() >> a.level);
}

// False, with nothing left bound or allocated, when the attachments make no complete framebuffer.
bool AttachPassTarget(const MTLRenderPassDescriptor& pass, PassTarget& t)
{
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    for (int i = 0; i < MTLRenderPassDescriptor::kMaxColorAttachments; ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor* a = pass.colorAttachments[i].get();
        // Unused slots stay GL_NONE, because OpenGL ES accepts at entry i only GL_NONE or colour
        // attachment i. With attachments 0 and 2 the count is 3 and the middle entry is GL_NONE.
        t.drawBuffers[i] = GL_NONE;
        if (!a || !a->texture)
            continue;
        Attach(GLenum(GL_COLOR_ATTACHMENT0 + i), a->texture.get(), a->level, a->slice);
        t.drawBuffers[i] = GLenum(GL_COLOR_ATTACHMENT0 + i);
        t.drawCount = i + 1;
        TakeAttachmentSize(t, *a);
    }
    // An attachment without a texture counts as absent, so later steps need only test these
    // pointers.
    t.depth = pass.depthAttachment && pass.depthAttachment->texture ? pass.depthAttachment.get() : nullptr;
    t.stencil = pass.stencilAttachment && pass.stencilAttachment->texture ? pass.stencilAttachment.get() : nullptr;
    // Depth with stencil: the depth storage's stencil plane stands for the stencil texture.
    const bool combined = t.depth && t.stencil &&
                          (t.depth->texture->pixelFormat() == MTLPixelFormatDepth32Float || t.depth->texture == t.stencil->texture);
    for (const MTLRenderPassAttachmentDescriptor* a : {static_cast<const MTLRenderPassAttachmentDescriptor*>(t.depth),
                                                      static_cast<const MTLRenderPassAttachmentDescriptor*>(t.stencil)})
        if (a && !(combined && a == t.stencil))
        {
            // In the combined case only the depth texture is attached, to both points at once. The
            // stencil attachment is skipped by the test above, yet its load and store actions
            // still apply, to the stencil plane of the depth storage.
            const GLenum point = combined ? GLenum(GL_DEPTH_STENCIL_ATTACHMENT) : a == t.depth ? GLenum(GL_DEPTH_ATTACHMENT) : GLenum(GL_STENCIL_ATTACHMENT);
            Attach(point, a->texture.get(), a->level, a->slice);
            TakeAttachmentSize(t, *a);
        }
    // A pass with depth only has a count of 0 and so no colour output.
    glDrawBuffers(t.drawCount, t.drawBuffers);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        MetalLayerError("render pass skipped: its attachments make no complete framebuffer (0x%x)", status);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &t.fbo);
        return false;
    }
    return true;
}

// Every stencil format the layer attaches has eight bits.
constexpr GLuint kAllStencilBits = 0xff;

// Clears the attachments that ask for it; the others keep their contents. Runs before the first
// command, so a pass without draws still clears.
void ApplyLoadActions(const MTLRenderPassDescriptor& pass, const PassTarget& t)
{
    // Clears obey the scissor and the write masks, both of which an earlier pass may have left
    // narrowed. The scissor goes off here and each mask is opened before its clear. The first draw
    // restores the pipeline's masks, as a new EncoderState starts dirty.
    glDisable(GL_SCISSOR_TEST);
    for (int i = 0; i < t.drawCount; ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor* a = pass.colorAttachments[i].get();
        if (a && a->texture && a->loadAction == MTLLoadActionClear)
        {
            glColorMaski(GLuint(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            ClearAttachment(GetMetalPixelFormatInfo(a->texture->pixelFormat()), i, a->clearColor);
        }
    }
    if (t.depth && t.depth->loadAction == MTLLoadActionClear)
    {
        glDepthMask(GL_TRUE);
        const GLfloat d = GLfloat(t.depth->clearDepth);
        glClearBufferfv(GL_DEPTH, 0, &d);
    }
    if (t.stencil && t.stencil->loadAction == MTLLoadActionClear)
    {
        glStencilMask(kAllStencilBits);
        const GLint s = GLint(t.stencil->clearStencil);
        glClearBufferiv(GL_STENCIL, 0, &s);
    }
}

// A new encoder's state: Metal's defaults, the viewport and scissor over the whole target.
void StartEncoder(EncoderState& st, const PassTarget& t)
{
    st.hasDepth = t.depth != nullptr;
    st.hasStencil = t.stencil != nullptr;
    st.glRows = t.multisampled;
    st.height = t.height;
    // Set anew for each pass, since a multisampled pass before this one would have left the origin
    // at the lower left. The depth range stays zero to one in both cases.
    g_ClipControl(st.glRows ? GL_LOWER_LEFT_EXT : GL_UPPER_LEFT_EXT, GL_ZERO_TO_ONE_EXT);
    glViewport(0, 0, GLsizei(t.width), GLsizei(t.height));
    glDepthRangef(0.0f, 1.0f);
    // Switched on again here because load actions and resolves switch it off.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, GLsizei(t.width), GLsizei(t.height));
}

// One switch over the encoded opcodes: state commands only record into st (GL sees them at the
// next draw), viewport and scissor go straight to GL.
void ReplayRenderCommand(EncoderState& st, const MTLEncodedCommand& c, uint64_t run)
{
    // Arguments are read by position from the command's integer, float and reference slots, so
    // each case depends on the order in which the encoder stored them.
    switch (c.op)
    {
    case MTLEncodedCommand::kSetRenderPipelineState:
        st.pipeline = static_cast<MTLRenderPipelineState*>(c.a.get());
        st.fixedDirty = true;
        break;
    case MTLEncodedCommand::kSetDepthStencilState:
        st.depthStencil = static_cast<MTLDepthStencilState*>(c.a.get());
        st.fixedDirty = true;
        break;
    case MTLEncodedCommand::kSetStencilReferenceValue:
        st.stencilRef = uint32_t(c.i[0]);
        st.fixedDirty = true;
        break;
    case MTLEncodedCommand::kSetCullMode:
        st.cull = MTLCullMode(c.i[0]);
        st.fixedDirty = true;
        break;
    case MTLEncodedCommand::kSetFrontFacingWinding:
        st.winding = MTLWinding(c.i[0]);
        st.fixedDirty = true;
        break;
    case MTLEncodedCommand::kSetDepthBias:
        st.bias = float(c.f[0]);
        st.slope = float(c.f[1]);
        st.fixedDirty = true;
        break;
    case MTLEncodedCommand::kSetTriangleFillMode:
        // Leaves the fixed state alone: Draw reads this flag itself, and GL has no state to match
        // it.
        st.lineFill = MTLTriangleFillMode(c.i[0]) == MTLTriangleFillModeLines;
        break;
    case MTLEncodedCommand::kSetViewport:
        // With GL's rows the start is counted from the bottom: in a target 720 high, a viewport at
        // y = 0 with height 360 begins at GL row 360.
        glViewport(GLint(c.f[0]), GLint(st.glRows ? double(st.height) - c.f[1] - c.f[3] : c.f[1]), GLsizei(c.f[2]), GLsizei(c.f[3]));
        glDepthRangef(GLfloat(c.f[4]), GLfloat(c.f[5]));
        break;
    case MTLEncodedCommand::kSetScissorRect:
        // The values become signed before the subtraction, so a rectangle reaching below the
        // target gives a negative start and does not wrap around.
        glScissor(GLint(c.i[0]), st.glRows ? GLint(st.height) - GLint(c.i[1]) - GLint(c.i[3]) : GLint(c.i[1]), GLsizei(c.i[2]),
                  GLsizei(c.i[3]));
        break;
    case MTLEncodedCommand::kSetVertexBuffer:
    case MTLEncodedCommand::kSetFragmentBuffer:
    {
        StageBindings& s = c.op == MTLEncodedCommand::kSetVertexBuffer ? st.vertex : st.fragment;
        // The slot is argument 1 and the offset argument 0, unlike the texture and sampler
        // commands, whose slot is argument 0. The next draw compares buffer and offset with what
        // GL has, so no flag is needed.
        s.buffers[c.i[1]] = Ref<MTLBuffer>(static_cast<MTLBuffer*>(c.a.get()));
        s.offsets[c.i[1]] = c.i[0];
        break;
    }
    case MTLEncodedCommand::kSetVertexTexture:
    case MTLEncodedCommand::kSetFragmentTexture:
        // A slot beyond the array is ignored without a message.
        if (c.i[0] < MTLVertexDescriptor::kMaxAttributes)
            (c.op == MTLEncodedCommand::kSetVertexTexture ? st.vertex : st.fragment).textures[c.i[0]] =
                Ref<MTLTexture>(static_cast<MTLTexture*>(c.a.get()));
        break;
    case MTLEncodedCommand::kSetVertexSamplerState:
    case MTLEncodedCommand::kSetFragmentSamplerState:
        if (c.i[0] < StageBindings::kSamplerSlots)
            (c.op == MTLEncodedCommand::kSetVertexSamplerState ? st.vertex : st.fragment).samplers[c.i[0]] =
                Ref<MTLSamplerState>(static_cast<MTLSamplerState*>(c.a.get()));
        break;
    case MTLEncodedCommand::kDrawPrimitives:
    case MTLEncodedCommand::kDrawIndexedPrimitives:
        Draw(st, c, run);
        break;
    // Opcodes not handled above have no effect on the replay.
    default:
        break;
    }
}

// The samples averaged into the resolve texture. A resolving blit keeps its rows (GL ES allows no
// mirroring from a multisampled buffer), so the samples, kept with GL's rows, are resolved into a
// single-sample buffer of their format first and that is copied with its rows turned.
void ResolveColorAttachment(PassTarget& t, int i, MTLTexture* sampled, MTLTexture* resolveTexture)
{
    const GLint w = GLint(t.width), h = GLint(t.height);
    // Made before the bindings below, because it binds its own framebuffer to both targets and may
    // have to create the texture's storage.
    const GLuint resolve = TextureFramebuffer(GL_COLOR_ATTACHMENT0, resolveTexture, 0, 0);
    GLuint between = 0, betweenFbo = 0;
    if (t.multisampled)
    {
        glGenRenderbuffers(1, &between);
        glBindRenderbuffer(GL_RENDERBUFFER, between);
        // GL ES resolves only between buffers of the same format, so the in-between buffer takes
        // the sampled texture's.
        glRenderbufferStorage(GL_RENDERBUFFER, GetMetalPixelFormatInfo(sampled->pixelFormat())->glInternalFormat, w, h);
        glGenFramebuffers(1, &betweenFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, betweenFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, between);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    // Picks which colour attachment of the pass the blit reads.
    glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + i));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.multisampled ? betweenFbo : resolve);
    // A blit is clipped by the scissor, and the last rectangle the pass set may be smaller than
    // the target.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (t.multisampled)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, betweenFbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve);
        // The destination's rows run from h to 0, which turns the picture: GL's bottom row 0 lands
        // in row h - 1. Source and destination have the same size, so nearest filtering copies
        // texels exactly.
        glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glDeleteFramebuffers(1, &betweenFbo);
        glDeleteRenderbuffers(1, &between);
    }
    // Puts the pass framebuffer back, so that the next attachment's resolve and the invalidation
    // find it as before.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glDeleteFramebuffers(1, &resolve);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// Store actions: resolves by blit, don't-care contents invalidated; the target's framebuffer goes.
void ApplyStoreActions(const MTLRenderPassDescriptor& pass, PassTarget& t)
{
    std::vector<GLenum> invalidate;
    // Each attachment is resolved, marked for discard or left as it is. Discards are collected and
    // done after the loop, so no contents go before the resolves have read them.
    for (int i = 0; i < t.drawCount; ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor* a = pass.colorAttachments[i].get();
        if (!a || !a->texture)
            continue;
        if (a->storeAction == MTLStoreActionMultisampleResolve && a->resolveTexture)
            ResolveColorAttachment(t, i, a->texture.get(), a->resolveTexture.get());
        else if (a->storeAction == MTLStoreActionDontCare)
            invalidate.push_back(GLenum(GL_COLOR_ATTACHMENT0 + i));
    }
    // Depth and stencil are never resolved here, so anything but a plain store lets their contents
    // go. In the combined case each aspect is still invalidated on its own.
    if (t.depth && t.depth->storeAction != MTLStoreActionStore)
        invalidate.push_back(GL_DEPTH_ATTACHMENT);
    if (t.stencil && t.stencil->storeAction != MTLStoreActionStore)
        invalidate.push_back(GL_STENCIL_ATTACHMENT);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (!invalidate.empty())
        glInvalidateFramebuffer(GL_FRAMEBUFFER, GLsizei(invalidate.size()), invalidate.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A framebuffer serves one pass only; the attached textures live on.
    glDeleteFramebuffers(1, &t.fbo);
}

// Load actions come before StartEncoder, because they switch the scissor off and it switches it
// on. If the framebuffer is not complete, the whole pass is dropped, its clears and resolves
// included.
void ReplayRenderPass(MTLRenderCommandEncoder* e, uint64_t run)
{
    const MTLRenderPassDescriptor& pass = e->passDescriptor();
    PassTarget target;
    if (!AttachPassTarget(pass, target))
        return;
    ApplyLoadActions(pass, target);
    EncoderState st;
    StartEncoder(st, target);
    for (const MTLEncodedCommand& c : e->Commands())
        ReplayRenderCommand(st, c, run);
    ApplyStoreActions(pass, target);
}

void ReplayBlit(MTLBlitCommandEncoder* e)
{
    for (const MTLEncodedCommand& c : e->Commands())
    {
        if (c.op == MTLEncodedCommand::kGenerateMipmaps)
        {
            MTLTexture* t = static_cast<MTLTexture*>(c.a.get());
            EnsureTexture(t);
            // glGenerateMipmap needs a texture that can be filtered and rendered to, which neither
            // a renderbuffer nor a compressed format is. Only this command is skipped; the rest of
            // the encoder goes on.
            if (t->glIsRenderbuffer || IsCompressedMetalPixelFormat(t->pixelFormat()))
            {
                MetalLayerError("generateMipmapsForTexture on texture#%u that cannot filter", t->objectId());
                continue;
            }
            glBindTexture(TextureTarget(t), t->glName);
            glGenerateMipmap(TextureTarget(t));
        }
        else if (c.op == MTLEncodedCommand::kCopyFromTexture)
        {
            MTLTexture* src = static_cast<MTLTexture*>(c.a.get());
            MTLTexture* dst = static_cast<MTLTexture*>(c.b.get());
            EnsureTexture(dst);
            if (dst->glIsRenderbuffer)
            {
                MetalLayerError("copyFromTexture into texture#%u, which is only an attachment", dst->objectId());
                continue;
            }
            // Copies by reading the source through a framebuffer. Arguments 0 and 1 are its slice
            // and level, 2 and 3 its origin, and 4 and 5 the size.
            const GLuint fbo = TextureFramebuffer(GL_COLOR_ATTACHMENT0, src, c.i[1], c.i[0]);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            const GLenum target = TextureTarget(dst);
            // Bound after the framebuffer is made, because attaching a source that has no storage
            // yet binds that source's texture instead.
            glBindTexture(target, dst->glName);
            // Argument 8 packs the destination origin, x in the low 32 bits and y in the high
            // ones: 0x0000000400000002 means x = 2, y = 4.
            const GLint dx = GLint(c.i[8] & 0xffffffff), dy = GLint(c.i[8] >> 32);
            // Argument 6 is a depth layer for a 3D destination and a face for a cube; argument 7
            // is the level. A plain 2D destination ignores argument 6.
            if (target == GL_TEXTURE_3D)
                glCopyTexSubImage3D(target, GLint(c.i[7]), dx, dy, GLint(c.i[6]), GLint(c.i[2]), GLint(c.i[3]), GLsizei(c.i[4]), GLsizei(c.i[5]));
            else
                glCopyTexSubImage2D(target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + c.i[6]) : target,
                                    GLint(c.i[7]), dx, dy, GLint(c.i[2]), GLint(c.i[3]), GLsizei(c.i[4]), GLsizei(c.i[5]));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &fbo);
        }
    }
}

// Returns 0 on failure and appends the compiler's messages to the log, so the messages of both
// stages can gather in one string.
GLuint CompileShader(GLenum type, const std::string& source, std::string& log)
{
    const GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        // Zeroed and filled to one byte less than its size, so the text is terminated whatever GL
        // writes; longer messages are cut.
        char buffer[4096] = {};
        glGetShaderInfoLog(s, sizeof(buffer) - 1, nullptr, buffer);
        log += buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}

namespace metal_replay
{
// Checks for the clip control extension and puts the context into Metal's row order and depth
// range. Needs the context to be current. The function pointer is stored only once the extension
// is confirmed.
bool SetUpContext(const GLContextBackend& backend)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    auto clipControl = reinterpret_cast<PFNGLCLIPCONTROLEXTPROC>(backend.GetProcAddress("glClipControlEXT"));
    // The string and the entry point are both tested, because a loader may return an address for a
    // function the context does not support.
    if (!extensions || !std::strstr(extensions, "GL_EXT_clip_control") || !clipControl)
    {
        MetalLayerError("the executor's OpenGL ES context has no GL_EXT_clip_control: Metal's rows and depth range cannot be kept");
        return false;
    }
    clipControl(GL_UPPER_LEFT_EXT, GL_ZERO_TO_ONE_EXT);
    g_ClipControl = clipControl;
    // glGetError also reports an error left by earlier calls, so the context should have none
    // pending when this runs.
    return glGetError() == GL_NO_ERROR;
}

void ReplayCommandBuffer(MTLCommandBuffer* buffer, uint64_t run)
{
    // Encoders run in recorded order, so a later pass sees what earlier passes and copies wrote.
    // Encoders of other kinds are passed over.
    for (const Ref<MTLCommandEncoder>& e : buffer->Encoders())
    {
        if (auto* render = dynamic_cast<MTLRenderCommandEncoder*>(e.get()))
            ReplayRenderPass(render, run);
        else if (auto* blit = dynamic_cast<MTLBlitCommandEncoder*>(e.get()))
            ReplayBlit(blit);
    }
    // Submits the work to the driver without waiting for it to finish.
    glFlush();
}

// Compiles and links a pipeline's two stages, then looks up the uniform locations Draw uses. The
// program name is stored only at the end, so a failure leaves it as it was and the messages are
// appended to the error string.
bool LinkPipeline(MTLRenderPipelineState* p, std::string& error)
{
    const MetalShaderInterface& vs = p->vertexFunction->shader();
    // GL ES needs a fragment shader in each program, so a pipeline without a fragment function
    // gets an empty one.
    static const std::string kNoFragment = "#version 300 es\nprecision highp float;\nvoid main() {}\n";
    const std::string& fsSource = p->fragmentFunction ? p->fragmentFunction->shader().glsl : kNoFragment;
    const GLuint v = CompileShader(GL_VERTEX_SHADER, vs.glsl, error);
    const GLuint f = CompileShader(GL_FRAGMENT_SHADER, fsSource, error);
    // Both stages are compiled before the check, so one attempt reports the errors of both. The
    // stage that did compile is deleted.
    if (!v || !f)
    {
        if (v)
            glDeleteShader(v);
        if (f)
            glDeleteShader(f);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // An attached shader is only marked by this call and goes away with the program, so nothing is
    // left to free on either path.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char buffer[4096] = {};
        glGetProgramInfoLog(program, sizeof(buffer) - 1, nullptr, buffer);
        error += buffer;
        glDeleteProgram(program);
        return false;
    }
    // glUniform1i below writes to the current program.
    glUseProgram(program);
    auto bindStage = [&](const MetalShaderInterface& s, GLuint binding, unsigned unitBase) {
        // Fills in what the stage has. A uniform the linker removed gets location -1, which
        // BindConstants and Draw test before use.
        if (!s.constantBlock.empty())
            p->glConstantLocation[binding] = glGetUniformLocation(program, s.constantBlock.c_str());
        if (!s.vertex)
            p->glFragmentRowsLocation = glGetUniformLocation(program, kFragmentRowsUniform);
        for (const MetalTextureUse& t : s.textures)
        {
            const GLint location = glGetUniformLocation(program, t.glslName.c_str());
            // The units are fixed, so setting the samplers once here is enough and draws need only
            // bind textures.
            if (location >= 0)
                glUniform1i(location, GLint(unitBase + unsigned(t.textureSlot)));
        }
    };
    bindStage(vs, kVertexConstantBinding, kVertexTextureUnit);
    if (p->fragmentFunction)
        bindStage(p->fragmentFunction->shader(), kFragmentConstantBinding, kFragmentTextureUnit);
    glUseProgram(0);
    p->glProgram = program;
    return true;
}

// Uploads a region from CPU memory one depth slice at a time. PVRTC data is decoded, other
// compressed data passes straight through, and BGRA is reordered first; what remains is uploaded
// as it is.
void ReplaceRegion(MTLTexture* t, const MTLRegion& r, NSUInteger level, NSUInteger slice, const unsigned char* bytes,
                   NSUInteger bytesPerRow, NSUInteger bytesPerImage)
{
    EnsureTexture(t);
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(t->pixelFormat());
    const GLenum target = TextureTarget(t);
    const GLenum faceTarget = target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + slice) : target;
    glBindTexture(target, t->glName);
    // Rows may start at any byte: a row of 3 pixels in R8 is 3 bytes, which GL's default alignment
    // of 4 would misread.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLsizei w = GLsizei(r.size.width), h = GLsizei(r.size.height);
    for (NSUInteger z = 0; z < r.size.depth; ++z)
    {
        const unsigned char* src = bytes + z * bytesPerImage;
        std::vector<unsigned char> converted;
        // Tested before the general block case, because PVRTC records also have a block width but
        // hold no compressed GL format.
        if (info->expandPVRTC)
        {
            // PVRTC has no GL format: the engine's decoder expands it to RGBA8.
            const bool twoBits = info->blockWidth == 8;
            converted.resize(size_t(w) * size_t(h) * 4);
            if (!DecompressPVRTC(src, w, h, twoBits, w, h, converted.data()))
            {
                MetalLayerError("PVRTC level of %d x %d on texture#%u could not be decoded", w, h, t->objectId());
                // Gives up this slice only; the texture keeps its former contents there.
                continue;
            }
            // The decoded pixels are tightly packed, so the row length follows the width.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexSubImage2D(faceTarget, GLint(level), GLint(r.origin.x), GLint(r.origin.y), w, h, GL_RGBA, GL_UNSIGNED_BYTE, converted.data());
            continue;
        }
        if (info->blockWidth)
        {
            // The caller's bytesPerRow is not used for compressed data: blocks are taken as
            // tightly packed, and the size has to be exactly what the format needs for this
            // region.
            const GLsizei size = GLsizei(MetalImageBytes(t->pixelFormat(), r.size.width, r.size.height));
            if (target == GL_TEXTURE_3D)
                glCompressedTexSubImage3D(target, GLint(level), GLint(r.origin.x), GLint(r.origin.y), GLint(r.origin.z + z), w, h, 1,
                                          info->glInternalFormat, size, src);
            else
                glCompressedTexSubImage2D(faceTarget, GLint(level), GLint(r.origin.x), GLint(r.origin.y), w, h,
                                          info->glInternalFormat, size, src);
            continue;
        }
        NSUInteger rowBytes = bytesPerRow;
        // The copy has red and blue exchanged and the caller's row padding removed, so rowBytes
        // changes along with src.
        if (info->swapRedBlue)
        {
            converted.resize(size_t(w) * size_t(h) * 4);
            for (GLsizei y = 0; y < h; ++y)
                for (GLsizei x = 0; x < w; ++x)
                {
                    const unsigned char* p = src + size_t(y) * bytesPerRow + size_t(x) * 4;
                    unsigned char* q = converted.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                    q[0] = p[2];
                    q[1] = p[1];
                    q[2] = p[0];
                    q[3] = p[3];
                }
            src = converted.data();
            rowBytes = size_t(w) * 4;
        }
        // GL counts row length in pixels: 1024 bytes per row at 4 bytes per pixel is 256.
        // bytesPerRow should thus be a whole number of pixels.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowBytes / info->bytesPerPixel));
        if (target == GL_TEXTURE_3D)
            glTexSubImage3D(target, GLint(level), GLint(r.origin.x), GLint(r.origin.y), GLint(r.origin.z + z), w, h, 1,
                            info->glFormat, info->glType, src);
        else
            glTexSubImage2D(faceTarget, GLint(level), GLint(r.origin.x), GLint(r.origin.y), w, h, info->glFormat, info->glType, src);
    }
    // Returned to 0 because the setting belongs to the context and would skew later uploads that
    // expect packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Reads a region of one level back into CPU memory through a temporary framebuffer. Each branch
// reads four channels per pixel into a packed array, then writes only the texture's own channels
// at the caller's row pitch; padding bytes between rows are left untouched.
void GetBytes(MTLTexture* t, void* bytes, NSUInteger bytesPerRow, const MTLRegion& r, NSUInteger level)
{
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(t->pixelFormat());
    const GLuint fbo = TextureFramebuffer(GL_COLOR_ATTACHMENT0, t, level, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const GLsizei w = GLsizei(r.size.width), h = GLsizei(r.size.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    unsigned char* out = static_cast<unsigned char*>(bytes);
    // Read as GL's always-readable layouts, then packed into the texture's own bytes.
    if (info->isInteger)
    {
        std::vector<GLint> px(size_t(w) * size_t(h) * 4);
        glReadPixels(GLint(r.origin.x), GLint(r.origin.y), w, h, GL_RGBA_INTEGER, GL_INT, px.data());
        // Integer formats here have 32 bits per channel, so RG32Sint with 8 bytes has 2 channels,
        // and the other two values read are dropped.
        const unsigned channels = info->bytesPerPixel / 4;
        for (GLsizei y = 0; y < h; ++y)
            for (GLsizei x = 0; x < w; ++x)
                memcpy(out + size_t(y) * bytesPerRow + size_t(x) * info->bytesPerPixel, &px[(size_t(y) * size_t(w) + size_t(x)) * 4], channels * 4);
    }
    else if (info->glType == GL_FLOAT || info->glType == GL_HALF_FLOAT)
    {
        std::vector<GLfloat> px(size_t(w) * size_t(h) * 4);
        glReadPixels(GLint(r.origin.x), GLint(r.origin.y), w, h, GL_RGBA, GL_FLOAT, px.data());
        const bool half = info->glType == GL_HALF_FLOAT;
        // Bytes per pixel over channel size: RG16Float has 4 / 2 = 2 channels, RGBA32Float 16 / 4
        // = 4.
        const unsigned channels = info->bytesPerPixel / (half ? 2 : 4);
        for (GLsizei y = 0; y < h; ++y)
            for (GLsizei x = 0; x < w; ++x)
            {
                const GLfloat* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                unsigned char* q = out + size_t(y) * bytesPerRow + size_t(x) * info->bytesPerPixel;
                for (unsigned k = 0; k < channels; ++k)
                {
                    if (half)
                    {
                        // GL delivers full floats, so halves are made again here, with the
                        // truncation of FloatToHalf.
                        const uint16_t hv = FloatToHalf(p[k]);
                        memcpy(q + 2 * k, &hv, 2);
                    }
                    else
                        memcpy(q + 4 * k, &p[k], 4);
                }
            }
    }
    else
    {
        std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
        glReadPixels(GLint(r.origin.x), GLint(r.origin.y), w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (GLsizei y = 0; y < h; ++y)
            for (GLsizei x = 0; x < w; ++x)
            {
                const unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                unsigned char* q = out + size_t(y) * bytesPerRow + size_t(x) * info->bytesPerPixel;
                uint16_t packed;
                switch (info->format)
                {
                case MTLPixelFormatBGRA8Unorm:
                case MTLPixelFormatBGRA8Unorm_sRGB:
                    // The texture is stored as RGBA, so red and blue change places on the way out,
                    // undoing the exchange in ReplaceRegion.
                    q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
                    break;
                case MTLPixelFormatR8Unorm:
                case MTLPixelFormatR8Unorm_sRGB:
                    q[0] = p[0];
                    break;
                case MTLPixelFormatA8Unorm:
                    q[0] = p[3];
                    break;
                case MTLPixelFormatRG8Unorm:
                    q[0] = p[0], q[1] = p[1];
                    break;
                case MTLPixelFormatB5G6R5Unorm:
                    // Keeps the top 5, 6 and 5 bits, red highest: pure red gives 31 << 11 =
                    // 0xF800.
                    packed = uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
                    memcpy(q, &packed, 2);
                    break;
                case MTLPixelFormatABGR4Unorm:
                    // Four bits per channel, red highest and alpha lowest: opaque red gives
                    // 0xF00F.
                    packed = uint16_t(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
                    memcpy(q, &packed, 2);
                    break;
                case MTLPixelFormatA1BGR5Unorm:
                    // Five bits per colour and one for alpha in the lowest bit, set from 128 up:
                    // opaque red gives 0xF801.
                    packed = uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7));
                    memcpy(q, &packed, 2);
                    break;
                case MTLPixelFormatRGB10A2Unorm:
                {
                    // Red sits in the lowest 10 bits and alpha in the top 2. Scaling takes 255 to
                    // 1023 and 128 to 513, and alpha 255 to 255 / 85 = 3.
                    const uint32_t v = uint32_t(p[0] * 1023 / 255) | (uint32_t(p[1] * 1023 / 255) << 10) |
                                       (uint32_t(p[2] * 1023 / 255) << 20) | (uint32_t(p[3] / 85) << 30);
                    memcpy(q, &v, 4);
                    break;
                }
                default:
                    memcpy(q, p, 4);  // RGBA8
                    break;
                }
            }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

// Each kind of GL object has its own name space, so buffer 3 and texture 3 can both exist and the
// kind must match the name.
void DeleteGL(MetalExecutor::GLKind kind, unsigned name)
{
    switch (kind)
    {
    case MetalExecutor::kGLBuffer:
        glDeleteBuffers(1, &name);
        break;
    case MetalExecutor::kGLTexture:
        glDeleteTextures(1, &name);
        break;
    case MetalExecutor::kGLRenderbuffer:
        glDeleteRenderbuffers(1, &name);
        break;
    case MetalExecutor::kGLSampler:
        glDeleteSamplers(1, &name);
        break;
    case MetalExecutor::kGLProgram:
        glDeleteProgram(name);
        break;
    }
}
}
