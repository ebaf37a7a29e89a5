#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/RecordingGL.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// A GL layer over the recording table, with capabilities set by hand (no probe).
class ApiGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTexUnits = 8;
        caps.hasTwoSidedStencil = true;
        caps.gles.featureLevel = kGfxLevelES3;
        caps.gles.maxVertexAttribs = 11;
        caps.gles.hasReadDrawFramebuffer = true;
        caps.gles.bufferTargetForUploads = gl::kCopyWriteBuffer;
        caps.gles.hasUniformBuffers = true;
        caps.gles.maxUniformBufferBindings = 64;
        rec.Install(api);
        const_cast<TranslateGLES&>(api.translate).Init(caps, kGfxLevelES3);
    }
    void TearDown() override { GetGraphicsCaps().Reset(); }

    RecordingGL rec;
    ApiGLES api;
};

TEST_F(ApiGLESTest, TextureBoundTwiceWithTwoDimensionsMakesOneCall)
{
    api.Invalidate();
    rec.ClearCalls();
    api.BindTexture(0, 7, kTexDim2D);
    api.BindTexture(0, 7, kTexDimCUBE);
    EXPECT_EQ(1u, rec.Count("glBindTexture"));
    api.BindTexture(0, 8, kTexDimCUBE);
    EXPECT_EQ(2u, rec.Count("glBindTexture"));
}

TEST_F(ApiGLESTest, BindFramebufferSkipsAnEqualBindingEvenWithCachingOff)
{
    EXPECT_FALSE(api.IsCaching());
    api.BindFramebuffer(gl::kDrawFramebuffer, 0);
    EXPECT_EQ(0u, rec.Count("glBindFramebuffer"));
    api.BindFramebuffer(gl::kDrawFramebuffer, 5);
    api.BindFramebuffer(gl::kDrawFramebuffer, 5);
    EXPECT_EQ(1u, rec.Count("glBindFramebuffer"));
    EXPECT_EQ(0u, api.GetFramebufferBinding(gl::kReadFramebuffer));
    // Other cached wrappers do reach GL while caching is off.
    api.BindProgram(3);
    api.BindProgram(3);
    EXPECT_EQ(2u, rec.Count("glUseProgram"));
}

TEST(ApiGLESFramebufferTargets, WithoutSeparateTargetsBothEntriesChange)
{
    // Framebuffer targets are fixed by the first device of the process; this binary's first
    // translation Init may have had separate targets, so check through the translated target.
    RecordingGL rec;
    ApiGLES api;
    rec.Install(api);
    api.BindFramebuffer(gl::kReadFramebuffer, 9);
    if (api.translate.FramebufferTarget(gl::kReadFramebuffer) == GL_FRAMEBUFFER)
        EXPECT_EQ(9u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    else
        EXPECT_EQ(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    EXPECT_EQ(9u, api.GetFramebufferBinding(gl::kReadFramebuffer));
}

TEST_F(ApiGLESTest, DeletesOfZeroAndUnknownCallNothing)
{
    for (GLuint name : {0u, kGLUnknownName})
    {
        GLuint a = name, b = name, c = name, d = name, e = name, f = name, g = name;
        api.DeleteShader(a);
        api.DeleteProgram(b);
        api.DeleteFramebuffer(c, 0);
        api.DeleteRenderbuffer(d);
        api.DeleteTexture(e);
        api.DeleteSampler(f);
        api.DeleteBuffer(g);
    }
    EXPECT_TRUE(rec.GLCallNames().empty());
    GLuint vao = 0;
    api.DeleteVertexArray(vao);
    EXPECT_EQ(1u, rec.Count("glDeleteVertexArrays"));
    EXPECT_EQ(0u, vao);
    GLuint shader = 4;
    api.DeleteShader(shader);
    EXPECT_EQ(kGLUnknownName, shader);
}

TEST_F(ApiGLESTest, DeletedBufferLeavesIndexedBindingsButNotPixelBindings)
{
    api.Invalidate();
    api.BindUniformBuffer(63, 12);
    api.BindUniformBuffer(2, 12);
    rec.ClearCalls();
    GLuint buffer = 12;
    api.DeleteBuffer(buffer);
    EXPECT_EQ(0u, api.GetUniformBufferBinding(63));
    EXPECT_EQ(0u, api.GetUniformBufferBinding(2));
    const auto unbinds = rec.CallsNamed("glBindBufferBase");
    ASSERT_EQ(2u, unbinds.size());
    EXPECT_EQ(std::to_string(GL_UNIFORM_BUFFER) + " 63 0", unbinds[1].args);
    EXPECT_EQ(1u, rec.Count("glDeleteBuffers"));
    EXPECT_EQ(kGLUnknownName, buffer);
}

TEST_F(ApiGLESTest, BaseVertexIsDroppedWithoutSupport)
{
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 4, 1);
    EXPECT_EQ(1u, rec.Count("glDrawElements"));
    EXPECT_EQ(0u, rec.Count("glDrawElementsBaseVertex"));
    GetGraphicsCaps().gles.hasDrawBaseVertex = true;
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 4, 1);
    EXPECT_EQ(1u, rec.Count("glDrawElementsBaseVertex"));
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 0, 1);
    EXPECT_EQ(2u, rec.Count("glDrawElements"));
}

TEST_F(ApiGLESTest, PVRTCLevelsBelowTheBlockAreNotAllocated)
{
    const gl::TexFormat pvrtc4 = gl::kTexFormatPVRTC4RGB;
    EXPECT_EQ(1, api.CreateTexture(1, kTexDim2D, pvrtc4, 4, 8, 8, 1));
    EXPECT_EQ(4, api.CreateTexture(2, kTexDim2D, pvrtc4, 7, 64, 64, 1));
    EXPECT_EQ(3, api.CreateTexture(3, kTexDim2D, gl::kTexFormatPVRTC2RGB, 7, 64, 64, 1));
    EXPECT_EQ(7, api.CreateTexture(4, kTexDim2D, gl::kTexFormatRGBA8, 7, 64, 64, 1));
    EXPECT_EQ(5, api.CreateTexture(5, kTexDim2D, gl::kTexFormatETC1, 7, 64, 64, 1));
}

TEST_F(ApiGLESTest, ExtensionsMatchWholeNamesOnly)
{
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES2;
    rec.SetExtensions({"GL_OES_texture_float_linear", "GL_EXT_foo"});
    EXPECT_FALSE(api.QueryExtension("GL_OES_texture_float"));
    EXPECT_TRUE(api.QueryExtension("GL_OES_texture_float_linear"));
    EXPECT_TRUE(api.QueryExtension("GL_EXT_foo"));
    EXPECT_FALSE(api.QueryExtension("GL_EXT_fo"));
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES3;
    EXPECT_FALSE(api.QueryExtension("GL_OES_texture_float"));
    EXPECT_TRUE(api.QueryExtension("GL_EXT_foo"));
    EXPECT_EQ(" GL_OES_texture_float_linear GL_EXT_foo", api.GetExtensionString());
    GetGLESCommandLine().noExtensions = true;
    EXPECT_FALSE(api.QueryExtension("GL_EXT_foo"));
    GetGLESCommandLine().noExtensions = false;
}

TEST_F(ApiGLESTest, CachedStateMakesTheFewestCalls)
{
    api.Invalidate();
    rec.ClearCalls();
    api.Enable(gl::kBlend);
    api.Enable(gl::kBlend);
    api.Disable(gl::kDepthTest);  // already off after Invalidate
    api.SetCullMode(kCullBack);   // the state Invalidate leaves
    api.SetCullMode(kCullFront);
    GfxStencilState stencil;
    api.BindStencilState(&stencil, 3);
    api.BindStencilState(&stencil, 3);
    // Blend only: the cull face stays enabled and the stencil test stays off, as Invalidate left them.
    EXPECT_EQ(1u, rec.Count("glEnable"));
    EXPECT_EQ(0u, rec.Count("glDisable"));
    EXPECT_EQ(1u, rec.Count("glCullFace"));
    EXPECT_EQ(2u, rec.Count("glStencilFuncSeparate"));
    EXPECT_EQ(1u, rec.Count("glStencilMask"));
}

TEST_F(ApiGLESTest, LinkAndFramebufferFailuresReportTheirTexts)
{
    ScopedLogCapture capture;
    rec.SetLinkStatus(0, "missing main");
    GLuint program = 5;
    EXPECT_FALSE(api.CheckProgram(program));
    EXPECT_EQ(kGLUnknownName, program);
    rec.SetLinkStatus(0, "");
    program = 6;
    EXPECT_FALSE(api.CheckProgram(program));
    rec.SetFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
    rec.SetAttachment(GL_COLOR_ATTACHMENT0, GL_TEXTURE, 17);
    EXPECT_FALSE(api.CheckFramebuffer(3, true));
    EXPECT_FALSE(api.CheckFramebuffer(3, false));
    ASSERT_EQ(3u, capture.Entries().size());
    auto startsWith = [&](size_t i, const std::string& text) { return capture.Entries()[i].text.rfind(text, 0) == 0; };
    EXPECT_TRUE(startsWith(0, "-------- GLSL link error: missing main\n\n")) << capture.Entries()[0].text;
    EXPECT_TRUE(startsWith(1, "-------- GLSL link failed, no info log provided.")) << capture.Entries()[1].text;
    EXPECT_TRUE(startsWith(2, "OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\n"
                              "GL_COLOR_ATTACHMENT0 Type:GL_TEXTURE Value:17\n"))
        << capture.Entries()[2].text;
    EXPECT_EQ(LogType_Error, capture.Entries()[0].type);
    EXPECT_EQ(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));  // restored
}

// ---- entry points ----

class LoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        GetGraphicsCaps().gles.featureLevel = kGfxLevelES3;
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
    }
    void TearDown() override
    {
        gles::SetProcAddressLookup(nullptr);
        GetGLESCommandLine().noExtensions = false;
        GetGraphicsCaps().Reset();
    }
    size_t Lookups(const char* name) const
    {
        size_t n = 0;
        for (const auto& c : rec.CallsNamed("lookup"))
            n += c.args == name;
        return n;
    }
    RecordingGL rec;
};

TEST_F(LoadTest, ExtensionSlotsAreFilledOnlyWhenTheExtensionIsReported)
{
    ApiGLES api;
    api.Load(kGfxLevelES3);
    ASSERT_NE(nullptr, api.glRenderbufferStorageMultisample);
    void* core = reinterpret_cast<void*>(api.glRenderbufferStorageMultisample);
    EXPECT_EQ(0u, Lookups("glRenderbufferStorageMultisampleEXT"));
    EXPECT_EQ(nullptr, api.glFramebufferTexture2DMultisample);

    rec.SetExtensions({"GL_EXT_multisampled_render_to_texture"});
    ApiGLES withExt;
    withExt.Load(kGfxLevelES3);
    EXPECT_NE(core, reinterpret_cast<void*>(withExt.glRenderbufferStorageMultisample));
    EXPECT_EQ(RecordingGL::Lookup("glRenderbufferStorageMultisampleEXT"),
              reinterpret_cast<void*>(withExt.glRenderbufferStorageMultisample));
    EXPECT_NE(nullptr, withExt.glFramebufferTexture2DMultisample);
}

TEST_F(LoadTest, NoExtensionsSwitchLooksUpNoExtensionName)
{
    rec.SetExtensions({"GL_EXT_multisampled_render_to_texture", "GL_OES_vertex_array_object", "GL_EXT_texture_storage"});
    GetGLESCommandLine().noExtensions = true;
    ApiGLES api;
    api.Load(kGfxLevelES3);
    for (const auto& c : rec.CallsNamed("lookup"))
    {
        const std::string& n = c.args;
        const bool suffixed = n.size() > 3 && (n.compare(n.size() - 3, 3, "EXT") == 0 || n.compare(n.size() - 3, 3, "OES") == 0 ||
                                               n.compare(n.size() - 3, 3, "IMG") == 0 || n.compare(n.size() - 2, 2, "NV") == 0 ||
                                               n.compare(n.size() - 3, 3, "KHR") == 0);
        EXPECT_FALSE(suffixed) << n;
    }
    EXPECT_NE(nullptr, api.glDrawArrays);
}

// ---- the capability probe ----

class ProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        rec.Install(api);
        gGL = &api;
    }
    void TearDown() override
    {
        gGL = nullptr;
        GetGLESCommandLine() = GLESCommandLine();
        GetGraphicsCaps().Reset();
    }
    GfxDeviceLevelGL Probe(GfxDeviceLevelGL level)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.featureLevel = level;
        ScopedLogCapture quiet;
        gles::InitCaps(&api, &caps, level);
        return level;
    }
    RecordingGL rec;
    ApiGLES api;
};

TEST_F(ProbeTest, PowerVRFamilyIsForcedAndMesaVersionIsParsed)
{
    rec.SetString(GL_RENDERER, "Mali-G71");
    rec.SetString(GL_VERSION, "OpenGL ES 3.2 Mesa 22.3.6");
    EXPECT_EQ(kGfxLevelES3, Probe(kGfxLevelES3));
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.gles.isPvrGpu);
    EXPECT_TRUE(caps.gles.isMaliGpu);
    EXPECT_TRUE(caps.gles.clearAttachmentsOnSwitch);
    EXPECT_FALSE(caps.hasViewportClear);
    EXPECT_EQ(3, caps.gles.versionNumber);
    EXPECT_EQ("Mesa 22.3.6", caps.driverLibraryString);
    EXPECT_EQ("OpenGL ES 3.2 Mesa 22.3.6", caps.fixedVersionString);
    EXPECT_EQ(40, caps.shaderCaps);
    EXPECT_EQ(std::string("gles3 "), caps.gles.shaderTargetTags[0]);
    EXPECT_TRUE(caps.gles.useMapBufferRange);
    EXPECT_EQ(11, caps.gles.maxVertexAttribs);
    EXPECT_EQ(64, caps.gles.maxUniformBufferBindings);
}

TEST_F(ProbeTest, VersionStringsOfOtherShapes)
{
    rec.SetString(GL_VERSION, "OpenGL ES 2.0  build  1.2   extra words");
    Probe(kGfxLevelES2);
    EXPECT_EQ(2, GetGraphicsCaps().gles.versionNumber);
    EXPECT_EQ("build  1.2   extra words", GetGraphicsCaps().driverLibraryString);
    rec.SetString(GL_VERSION, "4.1 Driver");
    Probe(kGfxLevelES2);
    EXPECT_EQ("OpenGL 4.1 Driver", GetGraphicsCaps().fixedVersionString);
    EXPECT_EQ("n/a", GetGraphicsCaps().driverLibraryString);
}

TEST_F(ProbeTest, ClampedES2AsksOnlyTheExtensionsThatIgnoreTheClamp)
{
    rec.SetExtensions({"GL_OES_texture_3D", "GL_APPLE_texture_max_level", "GL_EXT_debug_label", "GL_EXT_shadow_samplers",
                       "GL_IMG_texture_compression_pvrtc", "GL_EXT_texture_filter_anisotropic", "GL_OES_texture_npot"});
    rec.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
    GetGLESCommandLine().forceClamped = true;
    Probe(kGfxLevelES2);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatPVRTC4RGB]);
    EXPECT_EQ(1, caps.maxAnisoLevel);
    EXPECT_EQ(1, caps.npot);
    EXPECT_TRUE(caps.has3DTexture);
    EXPECT_TRUE(caps.hasMipMaxLevel);
    EXPECT_TRUE(caps.gles.hasDebugLabel);
    EXPECT_TRUE(caps.hasShadowSamplers);
    GetGLESCommandLine().forceClamped = false;
    Probe(kGfxLevelES2);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatPVRTC4RGB]);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(2, caps.npot);
}

TEST_F(ProbeTest, DesktopLevelIsLoweredToWhatTheContextOffers)
{
    rec.SetInteger(GL_MAJOR_VERSION, 4);
    rec.SetInteger(GL_MINOR_VERSION, 1);
    EXPECT_EQ(kGfxLevelCore41, Probe(kGfxLevelCore45));
    EXPECT_EQ(kGfxLevelCore41, GetGraphicsCaps().gles.featureLevel);
    rec.SetInteger(GL_MAJOR_VERSION, 3);
    rec.SetInteger(GL_MINOR_VERSION, 3);
    EXPECT_EQ(kGfxLevelCore33, Probe(kGfxLevelCore45));
}

TEST_F(ProbeTest, ZeroSamplesTurnMultisamplingOff)
{
    rec.SetInteger(GL_MAX_SAMPLES, 0);
    Probe(kGfxLevelES3);
    EXPECT_FALSE(GetGraphicsCaps().hasMultiSample);
    EXPECT_FALSE(GetGraphicsCaps().hasMultiSampleAutoResolve);
    EXPECT_EQ(1, GetGraphicsCaps().gles.maxSamples);
    rec.SetInteger(GL_MAX_SAMPLES, 4);
    Probe(kGfxLevelES3);
    EXPECT_TRUE(GetGraphicsCaps().hasMultiSample);
    EXPECT_EQ(4, GetGraphicsCaps().gles.maxSamples);
}

TEST_F(ProbeTest, HalfFloatWithoutRGOnES2)
{
    rec.SetExtensions({"GL_OES_texture_half_float"});
    Probe(kGfxLevelES2);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatRGBAHalf]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatRHalf]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatRGHalf]);
    EXPECT_EQ(std::string("gles "), caps.gles.shaderTargetTags[0]);
}

TEST_F(ProbeTest, StartLinesAndExtensions)
{
    rec.SetString(GL_RENDERER, "llvmpipe (LLVM 15.0.6, 256 bits)");
    rec.SetExtensions({"GL_EXT_a", "GL_EXT_b"});
    GraphicsCaps& caps = GetGraphicsCaps();
    GfxDeviceLevelGL level = kGfxLevelES3;
    caps.gles.featureLevel = level;
    ScopedLogCapture capture;
    gles::InitCaps(&api, &caps, level);
    ASSERT_GE(capture.Lines().size(), 5u);
    EXPECT_EQ("Renderer: llvmpipe (LLVM 15.0.6, 256 bits)\n", capture.Lines()[0]);
    EXPECT_EQ("GLES:     3\n", capture.Lines()[3]);
}

TEST(TranslateGLES, FormatTables)
{
    GetGraphicsCaps().Reset();
    TranslateGLES t;
    GraphicsCaps& caps = GetGraphicsCaps();
    t.Init(caps, kGfxLevelES3);
    EXPECT_EQ(gl::kTexFormatSRGB8A8, t.GetFormat(kTexFormatRGBA32, kTexColorSpaceSRGB));
    EXPECT_EQ(GLenum(GL_RGBA8), t.GetFormatDesc(gl::kTexFormatSRGB8A8).internalFormat);  // no sRGB textures
    EXPECT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(t.GetFormat(kRTFormatReserved21, kTexColorSpaceLinear)));
    for (int f : {21, 22, 24, 25, 26, 27, 28, 29, 37, 38, 39, 40})
        EXPECT_EQ(gl::kTexFormatNone, t.GetFormat(TextureFormat(f), kTexColorSpaceLinear)) << f;
    EXPECT_EQ(kGLInvalidEnum, t.GetTextureTarget(kTexDim3D));
    caps.gles.hasSRGBTextures = true;
    caps.has3DTexture = true;
    t.Init(caps, kGfxLevelES3);
    EXPECT_EQ(GLenum(GL_SRGB8_ALPHA8), t.GetFormatDesc(gl::kTexFormatSRGB8A8).internalFormat);
    EXPECT_EQ(GLenum(GL_TEXTURE_3D), t.GetTextureTarget(kTexDim3D));
    EXPECT_EQ(GLenum(GL_ALWAYS), TranslateGLES::Func(kFuncDisabled));
    EXPECT_EQ(kGLInvalidEnum, TranslateGLES::BlendEquation(BlendOp(7)));
    EXPECT_EQ(GLenum(GL_MULTIPLY), TranslateGLES::BlendEquation(kBlendOpMultiply));
    EXPECT_EQ(kGLInvalidEnum, TranslateGLES::Topology(kPrimitiveQuads));
    // Alpha 8 becomes red sampled as alpha where swizzles exist.
    caps.gles.swizzleSupport = 2;
    t.Init(caps, kGfxLevelES3);
    EXPECT_EQ(GLenum(GL_R8), t.GetFormatDesc(kTexFormatAlpha8, kTexColorSpaceLinear).internalFormat);
    EXPECT_EQ(gl::kSwizzleZZZR, t.GetFormatDesc(kTexFormatAlpha8, kTexColorSpaceLinear).swizzle);
    GetGraphicsCaps().Reset();
}
}
