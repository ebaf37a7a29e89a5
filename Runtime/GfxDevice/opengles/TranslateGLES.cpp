/*
 * Maps engine formats, render states and object kinds to the OpenGL enums that suit a GL level and
 * its capabilities. Init fills the per-instance tables and has to run before the getters that read
 * them. A format request takes two steps: GetFormat turns an engine format into a TexFormat
 * number, moved to its sRGB twin if asked, and GetFormatDesc turns that number into GL enums,
 * flags, swizzle and block size. The same numbers are written out in the lookup tables, Init,
 * MakeSRGB and GetFormatGLES, so renumbering a format means changing all of them. The static
 * translators read constant tables and need no Init.
 */
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <mutex>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"

namespace
{
using namespace gl;

// TextureFormat value to gl::TexFormat (0: none).
const TexFormat kTextureFormatToFormat[62] = {
    kGLFormatNone, TexFormat(13), TexFormat(18), TexFormat(1), TexFormat(3), TexFormat(9), TexFormat(25), TexFormat(15),
    TexFormat(5), TexFormat(14), TexFormat(33), TexFormat(35), TexFormat(37), TexFormat(17), TexFormat(7), TexFormat(19),
    TexFormat(20), TexFormat(21), TexFormat(22), TexFormat(23), TexFormat(25), kGLFormatNone, kGLFormatNone, TexFormat(24),
    kGLFormatNone, kGLFormatNone, kGLFormatNone, kGLFormatNone, kGLFormatNone, kGLFormatNone,
    TexFormat(39), TexFormat(43), TexFormat(41), TexFormat(45), TexFormat(49), TexFormat(47), TexFormat(48),
    kGLFormatNone, kGLFormatNone, kGLFormatNone, kGLFormatNone,
    TexFormat(57), TexFormat(58), TexFormat(59), TexFormat(60), TexFormat(51), TexFormat(53), TexFormat(55),
    TexFormat(61), TexFormat(63), TexFormat(65), TexFormat(67), TexFormat(69), TexFormat(71),
    TexFormat(61), TexFormat(63), TexFormat(65), TexFormat(67), TexFormat(69), TexFormat(71),
    kGLFormatNone, kGLFormatNone,
};

// Indexed by RenderTextureFormat; the values are rows of the table in Init, 0 meaning none. Index
// 2, for example, gives 21, which is GL_RGBA16F. The last entry is a marker rather than a row, and
// GetFormat passes it through unchanged.
const uint32_t kRenderTextureFormatToFormat[kRTFormatCount] = {3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0,
                                                              25, 23, 20, 22, 19, 12, 28, 27, 26, 7, 0xFFFFFFFFu};

// Row order matters: the swizzle numbers in Init follow it. Row 3 supplies a constant alpha of one
// for RGB data, row 5 swaps red and blue, and row 7 returns black with the red channel as alpha.
const GLint kSwizzles[kSwizzleCount][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE}, {GL_RED, GL_ZERO, GL_ZERO, GL_ONE}, {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE},
};

// Tables built once per process keep the first device's answers.
std::once_flag s_ProcessTablesOnce;
// Written only inside the call_once in Init and read only after it, so the once flag is what
// orders the write before the reads when two threads initialise at the same time.
GLenum s_VertexTypes[5];
GLenum s_FramebufferTargets[2];
GLenum s_ObjectTypes[kObjectTypeCount];
}

// Gives the tables defined values before Init. GL_FRAMEBUFFER is a valid target at every GL level,
// while the texture targets start as kGLInvalidEnum because Init fills in only three dimensions
// and leaves the others as they are here.
TranslateGLES::TranslateGLES()
{
    m_FramebufferTarget[0] = m_FramebufferTarget[1] = GL_FRAMEBUFFER;
    for (GLenum& t : m_TextureTarget)
        t = kGLInvalidEnum;
    for (GLenum& v : m_VertexType)
        v = 0;
    for (GLenum& b : m_BufferTarget)
        b = 0;
    for (GLenum& o : m_ObjectType)
        o = 0;
}

// One table of the texture formats, row by row in format order, kept whole: split up, the rows
// would lose the order that says which format each row is.
void TranslateGLES::Init(const GraphicsCaps& caps, GfxDeviceLevelGL level)
{
    const GraphicsCapsGLES& g = caps.gles;
    const bool es2 = level == kGfxLevelES2;
    // ES2 without texture storage wants unsized internal formats equal to the external one,
    // whereas glTexStorage accepts sized formats only. So ES2 with the storage extension counts as
    // sized too.
    const bool sized = !es2 || g.hasTextureStorage;
    // ORed into the flags of the rows that may be allocated with immutable storage; it is 0 when
    // the device has no texture storage, so those rows lose the flag together.
    const uint32_t S = g.hasTextureStorage ? uint32_t(kFormatStorage) : 0u;
    const bool desktop = IsGfxLevelCore(level);
    // Compressed rows pass 0 for the external format and type, since compressed uploads take
    // neither. For uncompressed colour rows the last argument is the bytes of one pixel, such as
    // 12 for GL_RGB32F.
    auto set = [this](int i, GLenum in, GLenum ex, GLenum type, uint32_t flags, int swizzle, int block) {
        m_Formats[i] = FormatDesc{in, ex, type, flags, swizzle, block};
    };
    set(0, 0, 0, 0, 0, 0, 0);
    set(1, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, S, 3, 3);
    // Without sRGB textures the sRGB row falls back to the linear format, so a request for it
    // still yields a usable texture but the sampler does no sRGB decoding. Unsized ES2 textures
    // need GL_SRGB_EXT as both internal and external format.
    if (g.hasSRGBTextures)
        set(2, sized ? GL_SRGB8 : GL_SRGB_EXT, sized ? GL_RGB : GL_SRGB_EXT, GL_UNSIGNED_BYTE, S, 3, 3);
    else
        set(2, sized ? GL_RGB8 : GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, S, 3, 3);
    set(3, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S, 4, 4);
    if (g.hasSRGBTextures)
        set(4, sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT, sized ? GL_RGBA : GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, S, 4, 4);
    else
        set(4, sized ? GL_RGBA8 : GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, S, 4, 4);
    // Rows 5 and 6 hold the same storage as rows 1 and 2 with red and blue swapped on sampling.
    // They are copies, so rows 1 and 2 must already be filled.
    m_Formats[5] = m_Formats[1];
    m_Formats[5].swizzle = 5;
    m_Formats[6] = m_Formats[2];
    m_Formats[6].swizzle = 5;
    // With swizzleSupport 1 the data is uploaded in BGRA order. Desktop GL pairs that with an
    // RGBA8 internal format, while ES wants a BGRA internal format: sized for texture storage,
    // unsized otherwise. In the other case the bytes go up as RGBA and swizzle row 6 describes the
    // exchange of red and blue. Row 8 reuses the internal format of row 4 and the external format
    // of row 7, so it has to come after both.
    if (g.swizzleSupport == 1)
        set(7, desktop ? GL_RGBA8 : (g.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT), GL_BGRA_EXT, GL_UNSIGNED_BYTE, S, 6, 4);
    else
        set(7, sized ? GL_RGBA8 : GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, S, 6, 4);
    set(8, m_Formats[4].internalFormat, m_Formats[7].externalFormat, GL_UNSIGNED_BYTE, S, 6, 4);
    set(9, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, S, 8, 4);
    set(10, sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT, GL_RGBA, GL_UNSIGNED_BYTE, S, 8, 4);
    set(11, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, S, 4, 4);
    set(12, GL_R8, GL_RED, GL_UNSIGNED_BYTE, S, 1, 1);
    // With swizzleSupport 2, alpha is kept in a red texture and read back through swizzle row 7: a
    // byte of 128 is sampled as (0, 0, 0, 128/255). Otherwise the unsized GL_ALPHA format is used.
    // Neither branch sets the storage flag on ES2, even where texture storage exists.
    if (g.swizzleSupport == 2)
        set(13, GL_R8, GL_RED, GL_UNSIGNED_BYTE, (!es2 && g.hasTextureStorage) ? uint32_t(kFormatStorage) : 0u, 7, 1);
    else
        set(13, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE,
            (!es2 && g.hasTextureStorage && g.swizzleSupport != 0) ? uint32_t(kFormatStorage) : 0u, 7, 1);
    set(14, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, S, 7, 2);
    set(15, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3, 2);
    set(16, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, S, 4, 2);
    set(17, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4, 2);
    set(18, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6, 2);
    // The ES2 extension enum has a different value from the core GL_HALF_FLOAT, and each API
    // accepts only its own, so the type must follow the level.
    const GLenum half = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    set(19, GL_R16F, GL_RED, half, S | kFormatFloat16, 1, 2);
    set(20, GL_RG16F, GL_RG, half, S | kFormatFloat16, 2, 4);
    set(21, GL_RGBA16F, GL_RGBA, half, S | kFormatFloat16, 4, 8);
    set(22, GL_R32F, GL_RED, GL_FLOAT, S | kFormatFloat32, 1, 4);
    set(23, GL_RG32F, GL_RG, GL_FLOAT, S | kFormatFloat32, 2, 8);
    set(24, GL_RGB32F, GL_RGB, GL_FLOAT, S | kFormatFloat32, 3, 12);
    set(25, GL_RGBA32F, GL_RGBA, GL_FLOAT, S | kFormatFloat32, 4, 16);
    set(26, GL_R32I, GL_RED_INTEGER, GL_INT, S | kFormatInteger, 1, 4);
    set(27, GL_RG32I, GL_RG_INTEGER, GL_INT, S | kFormatInteger, 2, 8);
    set(28, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, S | kFormatInteger, 4, 16);
    // Also the last fallback for row 30, so on devices with the NV extension both depth rows can
    // end up with the nonlinear format.
    const GLenum depth16 = g.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    set(29, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S | kFormatDepth, 4, 2);
    // Taken from the device capability and not from the depth format picked below, so row 30
    // carries the same stencil flag in all three branches. IsFormatDepthStencil depends on this
    // bit.
    const uint32_t stencilBit = caps.hasStencil ? uint32_t(kFormatStencil) : 0u;
    // Tries the richest format first: packed depth and stencil, then 24-bit depth, then 16-bit
    // depth. The external format and type change with the internal one because GL rejects
    // mismatched combinations.
    if (g.hasPackedDepthStencil)
        set(30, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, S | kFormatDepth | stencilBit, 4, 3);
    else if (g.hasDepth24)
        set(30, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, S | kFormatDepth | stencilBit, 4, 3);
    else
        set(30, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, S | kFormatDepth | stencilBit, 4, 3);
    set(31, GL_STENCIL_INDEX8, 0, 0, S | stencilBit, 4, 1);
    set(32, GL_COVERAGE_COMPONENT4_NV, 0, 0, S, 4, 0);
    // The workaround drops the storage flag for S3TC alone; the other compressed families keep it
    // wherever the device has texture storage.
    const uint32_t s3tcFlags = g.useVivanteWorkaround ? kFormatCompressed : (S | kFormatCompressed);
    const GLenum s3tc[3][2] = {{GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT},
                               {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT},
                               {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT}};
    // DXT1 stores a 4x4 block in 8 bytes, DXT3 and DXT5 in 16. The RGB variant of DXT1 is used,
    // hence the swizzle with alpha fixed at one.
    const int s3tcSwizzle[3] = {3, 4, 4}, s3tcBlock[3] = {8, 16, 16};
    // Linear formats land on 33, 35 and 37 and their sRGB twins one higher, the layout MakeSRGB
    // relies on. For i = 1 this fills 35 and 36 with DXT3. Without sRGB S3TC the twin gets the
    // linear enum and is sampled undecoded.
    for (int i = 0; i < 3; ++i)
    {
        set(33 + 2 * i, s3tc[i][0], 0, 0, s3tcFlags, s3tcSwizzle[i], s3tcBlock[i]);
        set(34 + 2 * i, g.hasSRGBS3TC ? s3tc[i][1] : s3tc[i][0], 0, 0, s3tcFlags, s3tcSwizzle[i], s3tcBlock[i]);
    }
    const GLenum pvrtc[4][2] = {{GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT},
                                {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT},
                                {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT},
                                {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT}};
    // Fills 39 to 46 in the same linear and sRGB pairs. The first two pairs are RGB and use
    // swizzle 3, the last two are RGBA and use 4; i = 2 gives rows 43 and 44.
    for (int i = 0; i < 4; ++i)
    {
        set(39 + 2 * i, pvrtc[i][0], 0, 0, S | kFormatCompressed, i < 2 ? 3 : 4, 32);
        set(40 + 2 * i, g.hasSRGBPVRTC ? pvrtc[i][1] : pvrtc[i][0], 0, 0, S | kFormatCompressed, i < 2 ? 3 : 4, 32);
    }
    set(47, GL_ATC_RGB_AMD, 0, 0, S | kFormatCompressed, 3, 8);
    set(48, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, S | kFormatCompressed, 4, 16);
    // Shared by all the ETC and EAC rows, 49 to 60. On ES2 rows 49 and 50 both become ETC1, which
    // has no sRGB variant, so the sRGB request is sampled as linear there.
    const uint32_t etc = S | kFormatCompressed | kFormatMinBlock4;
    set(49, es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2, 0, 0, etc, 3, 16);
    set(50, es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_SRGB8_ETC2, 0, 0, etc, 3, 16);
    set(51, GL_COMPRESSED_RGB8_ETC2, 0, 0, etc, 3, 8);
    set(52, GL_COMPRESSED_SRGB8_ETC2, 0, 0, etc, 3, 8);
    set(53, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etc, 4, 8);
    set(54, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etc, 4, 8);
    set(55, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, etc, 4, 16);
    set(56, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, etc, 4, 16);
    set(57, GL_COMPRESSED_R11_EAC, 0, 0, etc, 1, 8);
    set(58, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, etc, 1, 8);
    set(59, GL_COMPRESSED_RG11_EAC, 0, 0, etc, 2, 16);
    set(60, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, etc, 2, 16);
    const GLenum astc[6][2] = {{GL_COMPRESSED_RGBA_ASTC_4x4, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4},
                               {GL_COMPRESSED_RGBA_ASTC_5x5, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5},
                               {GL_COMPRESSED_RGBA_ASTC_6x6, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6},
                               {GL_COMPRESSED_RGBA_ASTC_8x8, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8},
                               {GL_COMPRESSED_RGBA_ASTC_10x10, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10},
                               {GL_COMPRESSED_RGBA_ASTC_12x12, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12}};
    // Fills 61 to 72, so i = 3 gives 67 and 68 for 8x8. An ASTC block takes 16 bytes whatever its
    // footprint, which is why the block size is the same in every row. Unlike S3TC and PVRTC, the
    // sRGB enum is used without a capability check.
    for (int i = 0; i < 6; ++i)
    {
        set(61 + 2 * i, astc[i][0], 0, 0, S | kFormatCompressed, 4, 16);
        set(62 + 2 * i, astc[i][1], 0, 0, S | kFormatCompressed, 4, 16);
    }

    // Only these three dimensions are translated. The rest keep kGLInvalidEnum from the
    // constructor, and so does 3D on a device without 3D textures.
    m_TextureTarget[kTexDim2D] = GL_TEXTURE_2D;
    m_TextureTarget[kTexDim3D] = caps.has3DTexture ? GL_TEXTURE_3D : kGLInvalidEnum;
    m_TextureTarget[kTexDimCUBE] = GL_TEXTURE_CUBE_MAP;

    // Runs for the first Init in the process only; a concurrent Init waits here until the tables
    // are complete. Capturing by reference is fine because the lambda finishes before call_once
    // returns.
    std::call_once(s_ProcessTablesOnce, [&]() {
        s_VertexTypes[0] = GL_FLOAT;
        s_VertexTypes[1] = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
        s_VertexTypes[2] = GL_UNSIGNED_BYTE;
        s_VertexTypes[3] = GL_BYTE;
        s_VertexTypes[4] = GL_UNSIGNED_INT;
        // Without separate read and draw targets both slots hold GL_FRAMEBUFFER, so binding
        // through one slot also replaces what was bound through the other.
        s_FramebufferTargets[0] = g.hasReadDrawFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
        s_FramebufferTargets[1] = g.hasReadDrawFramebuffer ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
        // The first six kinds have their own names in the debug extension the device labels
        // through; the rest are named alike in both.
        const GLenum khr[6] = {GL_BUFFER, GL_SHADER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY, GL_PROGRAM_PIPELINE};
        const GLenum ext[6] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT,
                               GL_QUERY_OBJECT_EXT, GL_PROGRAM_PIPELINE_OBJECT_EXT};
        // The loop writes object kinds 0 to 5, so those enumerators must keep the order of the two
        // arrays above. The kinds after them are set by name and do not depend on order.
        for (int i = 0; i < 6; ++i)
            s_ObjectTypes[i] = g.hasDebugKHR ? khr[i] : ext[i];
        s_ObjectTypes[kTransformFeedback] = GL_TRANSFORM_FEEDBACK;
        s_ObjectTypes[kSampler] = GL_SAMPLER;
        s_ObjectTypes[kTexture] = GL_TEXTURE;
        s_ObjectTypes[kRenderbuffer] = GL_RENDERBUFFER;
        s_ObjectTypes[kFramebuffer] = GL_FRAMEBUFFER;
    });
    // Copied outside the once block so that an instance which did not run the block gets its
    // values too.
    for (int i = 0; i < kObjectTypeCount; ++i)
        m_ObjectType[i] = s_ObjectTypes[i];
    for (int i = 0; i < 5; ++i)
        m_VertexType[i] = s_VertexTypes[i];
    m_FramebufferTarget[0] = s_FramebufferTargets[0];
    m_FramebufferTarget[1] = s_FramebufferTargets[1];

    // Listed in the order of the gl buffer target enumerators, because the loop below copies by
    // index. A new enumerator needs its entry at the same position. No capability is checked, so
    // some targets may not exist on the current level.
    const GLenum buffers[gl::kBufferTargetAll] = {
        GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER, GL_PIXEL_PACK_BUFFER,
        GL_PIXEL_UNPACK_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_PARAMETER_BUFFER, GL_QUERY_BUFFER,
        GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    for (int i = 0; i < gl::kBufferTargetAll; ++i)
        m_BufferTarget[i] = buffers[i];
}

// Works because each listed linear format is directly followed by its sRGB twin: 7 becomes 8, 61
// becomes 62. Formats with no twin, such as 47 or the float rows, come back unchanged, and so do
// the sRGB formats themselves, so applying it twice does no harm.
gl::TexFormat TranslateGLES::MakeSRGB(gl::TexFormat f)
{
    switch (static_cast<int>(f))
    {
        case 1: case 3: case 5: case 7: case 9: case 33: case 35: case 37: case 39: case 41: case 43: case 45: case 49:
        case 51: case 53: case 55: case 61: case 63: case 65: case 67: case 69: case 71:
            return gl::TexFormat(f + 1);
        default:
            return f;
    }
}

// Reverse lookup from a GL internal format, independent of the device. It cannot tell apart rows
// that share an internal format: GL_RGBA4 serves rows 17 and 18 but gives 17, and both 24-bit
// depth enums give 30. Unlisted values give 3, GL_RGBA8 among them, so a result of 3 does not
// prove that the enum was recognised.
gl::TexFormat TranslateGLES::GetFormatGLES(GLenum internalFormat)
{
    using gl::TexFormat;
    switch (internalFormat)
    {
        case GL_ALPHA: case GL_ALPHA8_EXT: return TexFormat(13);
        case GL_ALPHA16: return TexFormat(14);
        case GL_RGB8: return TexFormat(1);
        case GL_RGBA4: return TexFormat(17);
        case GL_RGB5_A1: return TexFormat(16);
        case GL_RGB10_A2: return TexFormat(11);
        case GL_DEPTH_COMPONENT16: case GL_DEPTH_COMPONENT16_NONLINEAR_NV: return TexFormat(29);
        case GL_DEPTH_COMPONENT24: case GL_DEPTH24_STENCIL8: return TexFormat(30);
        case GL_R16_EXT: case GL_R16F: return TexFormat(19);
        case GL_R32F: return TexFormat(22);
        case GL_RG16F: return TexFormat(20);
        case GL_RG32F: return TexFormat(23);
        case GL_RGB32F: return TexFormat(24);
        case GL_RGBA32F: return TexFormat(25);
        case GL_RGBA16F: return TexFormat(21);
        case GL_RGB565: return TexFormat(15);
        case GL_SRGB8: return TexFormat(2);
        case GL_SRGB_ALPHA_EXT: case GL_SRGB8_ALPHA8: return TexFormat(4);
        case GL_BGRA8_EXT: return TexFormat(7);
        case GL_COMPRESSED_RGB_S3TC_DXT1_EXT: return TexFormat(33);
        case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT: return TexFormat(34);
        case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT: return TexFormat(35);
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT: return TexFormat(36);
        case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT: return TexFormat(37);
        case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT: return TexFormat(38);
        case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG: return TexFormat(39);
        case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT: return TexFormat(40);
        case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG: return TexFormat(41);
        case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT: return TexFormat(42);
        case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG: return TexFormat(43);
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT: return TexFormat(44);
        case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG: return TexFormat(45);
        case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT: return TexFormat(46);
        case GL_ATC_RGB_AMD: return TexFormat(47);
        case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD: return TexFormat(48);
        case GL_ETC1_RGB8_OES: return TexFormat(49);
        case GL_COMPRESSED_RGB8_ETC2: return TexFormat(51);
        case GL_COMPRESSED_SRGB8_ETC2: return TexFormat(52);
        case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2: return TexFormat(53);
        case GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2: return TexFormat(54);
        case GL_COMPRESSED_RGBA8_ETC2_EAC: return TexFormat(55);
        case GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC: return TexFormat(56);
        case GL_COMPRESSED_R11_EAC: return TexFormat(57);
        case GL_COMPRESSED_SIGNED_R11_EAC: return TexFormat(58);
        case GL_COMPRESSED_RG11_EAC: return TexFormat(59);
        case GL_COMPRESSED_SIGNED_RG11_EAC: return TexFormat(60);
        case GL_COMPRESSED_RGBA_ASTC_4x4: return TexFormat(61);
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4: return TexFormat(62);
        case GL_COMPRESSED_RGBA_ASTC_5x5: return TexFormat(63);
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5: return TexFormat(64);
        case GL_COMPRESSED_RGBA_ASTC_6x6: return TexFormat(65);
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6: return TexFormat(66);
        case GL_COMPRESSED_RGBA_ASTC_8x8: return TexFormat(67);
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8: return TexFormat(68);
        case GL_COMPRESSED_RGBA_ASTC_10x10: return TexFormat(69);
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10: return TexFormat(70);
        case GL_COMPRESSED_RGBA_ASTC_12x12: return TexFormat(71);
        case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12: return TexFormat(72);
        default: return TexFormat(3);
    }
}

gl::TexFormat TranslateGLES::GetFormat(TextureFormat format, TextureColorSpace cs) const
{
    // The bound is the length of kTextureFormatToFormat and has to change with it.
    if (format < 0 || format >= 62)
        return gl::kGLFormatNone;
    // The table names the linear member of each pair, and any colour space other than linear moves
    // it to the sRGB twin. Format 45 gives 51, or 52 for sRGB. Formats 48 to 53 and 54 to 59 share
    // the same ASTC rows.
    const gl::TexFormat f = kTextureFormatToFormat[format];
    return cs != kTexColorSpaceLinear ? MakeSRGB(f) : f;
}

gl::TexFormat TranslateGLES::GetFormat(RenderTextureFormat format, TextureColorSpace cs) const
{
    if (format < 0 || format >= kRTFormatCount)
        return gl::kGLFormatNone;
    const gl::TexFormat f = gl::TexFormat(kRenderTextureFormatToFormat[format]);
    // The marker is returned before the colour space is looked at. It is not a table row:
    // GetFormatDesc rejects it by its range test and answers with the empty description.
    if (static_cast<uint32_t>(f) == 0xFFFFFFFFu)
        return f;
    return cs != kTexColorSpaceLinear ? MakeSRGB(f) : f;
}

gl::TexFormat TranslateGLES::GetFormat(DepthBufferFormat format) const
{
    // Depth formats have no colour space, so none is taken. Any value other than the two listed
    // means no depth format.
    switch (format)
    {
        case kDepthFormat16: return gl::kGLFormatDepth16;
        case kDepthFormat24: return gl::kGLFormatDepth24Stencil8;
        default: return gl::kGLFormatNone;
    }
}

// Returns a reference and never fails: out-of-range formats share one static empty description.
// For valid formats the reference points into this object, so it must not outlive it, and a later
// Init changes what it shows.
const gl::FormatDesc& TranslateGLES::GetFormatDesc(gl::TexFormat format) const
{
    static const gl::FormatDesc kNone;
    return (format >= 0 && format < gl::kGLFormatCount) ? m_Formats[format] : kNone;
}

GLenum TranslateGLES::GetTextureTarget(TextureDimension dim) const
{
    return (dim >= 0 && dim < kTexDimCount) ? m_TextureTarget[dim] : kGLInvalidEnum;
}

void TranslateGLES::GetTextureSwizzle(gl::TextureSwizzleFunc func, GLint out[4]) const
{
    // The row index is not checked, so func must be below kSwizzleCount. Row 1, for example,
    // writes GL_RED, GL_ZERO, GL_ZERO, GL_ONE, in the order red, green, blue, alpha.
    for (int i = 0; i < 4; ++i)
        out[i] = kSwizzles[func][i];
}

GLenum TranslateGLES::Func(CompareFunction f)
{
    // Indexed by CompareFunction, whose first and last values both mean GL_ALWAYS. Only the upper
    // bound is tested, so f must not be negative.
    static const GLenum k[kFuncCount] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f < kFuncCount ? k[f] : kGLInvalidEnum;
}

GLenum TranslateGLES::StencilOperation(StencilOp op)
{
    // The order must follow StencilOp. The plain GL_INCR and GL_DECR clamp at the ends of the
    // stencil range, while the last two entries wrap around.
    static const GLenum k[kStencilOpCount] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op < kStencilOpCount ? k[op] : kGLInvalidEnum;
}

GLenum TranslateGLES::BlendFactor(BlendMode mode)
{
    static const GLenum k[kBlendCount] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                          GL_ONE_MINUS_SRC_ALPHA};
    return mode < kBlendCount ? k[mode] : kGLInvalidEnum;
}

GLenum TranslateGLES::BlendEquation(BlendOp op)
{
    // Two tables, since the engine's values come in two runs: 0 to 4 for the basic equations and a
    // second run from kBlendOpMultiply. Values between the runs have no equation here and give
    // kGLInvalidEnum. The advanced equations need driver support, which the caller has to check.
    static const GLenum kBasic[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    static const GLenum kAdvanced[15] = {GL_MULTIPLY, GL_SCREEN, GL_OVERLAY, GL_DARKEN, GL_LIGHTEN, GL_COLORDODGE,
                                         GL_COLORBURN, GL_HARDLIGHT, GL_SOFTLIGHT, GL_DIFFERENCE, GL_EXCLUSION,
                                         GL_HSL_HUE, GL_HSL_SATURATION, GL_HSL_COLOR, GL_HSL_LUMINOSITY};
    if (op < 5)
        return kBasic[op];
    if (op >= kBlendOpMultiply && op < kBlendOpCount)
        return kAdvanced[op - kBlendOpMultiply];
    return kGLInvalidEnum;
}

GLenum TranslateGLES::Topology(GfxPrimitiveType t)
{
    // Value 2 has no GL primitive in this table, so it gives kGLInvalidEnum just as an
    // out-of-range value does.
    static const GLenum k[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLInvalidEnum, GL_LINES, GL_LINE_STRIP, GL_POINTS};
    return (t >= 0 && t < 6) ? k[t] : kGLInvalidEnum;
}

GLenum TranslateGLES::FilterMin(TextureFilterMode f, bool mips)
{
    // A texture without its mip levels must not get a mipmap filter, because GL then treats it as
    // incomplete. So mode 2 falls back to plain GL_LINEAR when mips is false; with mips it also
    // blends between two levels, which mode 1 does not.
    static const GLenum kNoMips[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    static const GLenum kMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    if (f < 0 || f > 2)
        return kGLInvalidEnum;
    return mips ? kMips[f] : kNoMips[f];
}

GLenum TranslateGLES::FilterMag(TextureFilterMode f)
{
    // Magnification never uses mip levels, so every mode but nearest becomes GL_LINEAR.
    // Out-of-range modes do too, unlike in FilterMin.
    return f == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
}

GLenum TranslateGLES::Wrap(TextureWrapMode w)
{
    // Anything other than clamp repeats; there is no invalid result to test for.
    return w == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

GLenum TranslateGLES::Enable(gl::EnabledCap cap)
{
    // Ordered as gl::EnabledCap. If that enum grows without a new entry here, the tail of the
    // array is filled with zeros and passes the range test. Some of these states exist only on
    // desktop GL, such as GL_LINE_SMOOTH, so callers check support before enabling them.
    static const GLenum k[gl::kEnabledCapCount] = {
        GL_BLEND, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_CLAMP,
        GL_DEPTH_TEST, GL_DITHER, GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL,
        GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_PRIMITIVE_RESTART,
        GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE,
        GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST, GL_STENCIL_TEST,
        GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE};
    return (cap >= 0 && cap < gl::kEnabledCapCount) ? k[cap] : kGLInvalidEnum;
}

GLenum TranslateGLES::GetShaderStage(int stage)
{
    static const GLenum k[6] = {GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
                                GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
    return (stage >= 0 && stage < 6) ? k[stage] : kGLInvalidEnum;
}

// Inverse of GetShaderStage by a search over its six stages: GL_FRAGMENT_SHADER gives 4. An
// unknown stage gives kGLInvalidEnum, a large number, so test the result before using it as an
// index.
uint32_t TranslateGLES::GetShaderStageIndex(GLenum stage)
{
    for (int i = 0; i < 6; ++i)
        if (GetShaderStage(i) == stage)
            return uint32_t(i);
    return kGLInvalidEnum;
}

GLbitfield TranslateGLES::MemoryBarrierBits(gl::MemoryBarrierType type)
{
    static const GLbitfield k[gl::kMemoryBarrierTypeCount] = {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT,
        GL_TEXTURE_FETCH_BARRIER_BIT, GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
        GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT, GL_BUFFER_UPDATE_BARRIER_BIT,
        GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT};
    // Out of range gives 0 and not kGLInvalidEnum, because the result is a bit mask and an invalid
    // enum would switch on unrelated barriers.
    return (type >= 0 && type < gl::kMemoryBarrierTypeCount) ? k[type] : 0;
}

const char* TranslateGLES::GetShaderTitle(int stage)
{
    // String literals, so the pointer stays valid for the life of the process. An unknown stage
    // gives an empty string, never null.
    static const char* const k[6] = {"vertex shader", "tessellation control shader", "tessellation evaluation shader",
                                     "geometry evaluation shader", "fragment evaluation shader", "compute evaluation shader"};
    return (stage >= 0 && stage < 6) ? k[stage] : "";
}

GLenum TranslateGLES::FramebufferRead(gl::FramebufferRead read)
{
    if (read == gl::kReadNone)
        return GL_NONE;
    if (read == gl::kReadBack)
        return GL_BACK;
    // GL numbers its colour attachments consecutively, so the offset carries over: kReadColor0 + 2
    // gives GL_COLOR_ATTACHMENT0 + 2.
    if (read >= gl::kReadColor0 && read <= gl::kReadColorLast)
        return GL_COLOR_ATTACHMENT0 + (read - gl::kReadColor0);
    return kGLInvalidEnum;  // "leave": never translated
}

GLbitfield TranslateGLES::FramebufferMask(gl::FramebufferMask mask)
{
    // The cases are whole values, not bits to be combined: a mask that is not listed gives 0,
    // which selects no buffer.
    switch (mask)
    {
        case gl::kMaskColor: return GL_COLOR_BUFFER_BIT;
        case gl::kMaskDepth: return GL_DEPTH_BUFFER_BIT;
        case gl::kMaskStencil: return GL_STENCIL_BUFFER_BIT;
        case gl::kMaskColorDepth: return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        default: return 0;
    }
}

namespace gl
{
bool IsFormatDepthStencil(const TranslateGLES& translate, TexFormat format)
{
    const uint32_t f = translate.GetFormatDesc(format).flags;
    // Both flags are required. Row 29 has depth only and row 31 at most stencil, so neither
    // passes; row 30 does when the device reports stencil support.
    return (f & kFormatDepth) && (f & kFormatStencil);
}

bool IsFormatIEEE754(const TranslateGLES& translate, TexFormat format)
{
    // True for the half and full float rows, 19 to 25.
    return (translate.GetFormatDesc(format).flags & (kFormatFloat32 | kFormatFloat16)) != 0;
}

bool IsFormatInteger(const TranslateGLES& translate, TexFormat format)
{
    // True for rows 26 to 28, whose values are not normalised and need integer samplers in the
    // shader.
    return (translate.GetFormatDesc(format).flags & kFormatInteger) != 0;
}

// These overloads ask the translator of the current device, gGL. With no device they answer false,
// so false can also mean that nothing could be looked up.
bool IsFormatDepthStencil(TexFormat format) { return gGL && IsFormatDepthStencil(gGL->translate, format); }
bool IsFormatIEEE754(TexFormat format) { return gGL && IsFormatIEEE754(gGL->translate, format); }
bool IsFormatInteger(TexFormat format) { return gGL && IsFormatInteger(gGL->translate, format); }
}
