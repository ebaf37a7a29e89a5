/*
 * Checks the GL layer, the loading of its entry points, the capability probe and the translation
 * tables without a driver: RecordingGL stands in for GL, and the tests compare the calls it noted
 * with the expected ones. ApiGLESTest sets capabilities by hand, LoadTest leaves the function
 * table to Load, and ProbeTest has InitCaps work out the capabilities from strings and limits
 * given to the recorder. Capabilities, command-line switches and lookup hooks are process-wide, so
 * tests and fixtures put them back, and a new test that changes one has to do the same.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Utilities/Argv.h"

namespace
{
// A GL layer over the recording table, with capabilities set by hand (no probe).
class ApiGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities outlive each test, so what an earlier one left is dropped before the
        // values below are set. The translation tables come last because they are built from these
        // values.
        GetGraphicsCaps().Reset();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTexUnits = 8;
        caps.hasTwoSidedStencil = true;
        caps.gles.featureLevel = kGfxLevelES3;
        caps.gles.maxVertexAttribs = 11;
        caps.gles.hasReadDrawFramebuffer = true;
        // Uploads use the copy-write binding and leave the array-buffer binding alone. The
        // element-array workaround test depends on this when it lists the expected binds.
        caps.gles.bufferTargetForUploads = gl::kCopyWriteBuffer;
        caps.gles.hasUniformBuffers = true;
        caps.gles.maxUniformBufferBindings = 64;
        rec.Install(api);
        // The layer exposes its translation tables as const. The cast fills them directly, without
        // running Init, whose probe would overwrite the values set above.
        const_cast<TranslateGLES&>(api.translate).Init(caps, kGfxLevelES3);
    }
    void TearDown() override { GetGraphicsCaps().Reset(); }

    // Declared before the layer, so it is destroyed after it and its functions still have their
    // recorder while the layer goes away.
    RecordingGL rec;
    ApiGLES api;
};

// The shadow of a texture unit compares names and not dimensions. That is enough because a GL
// texture name keeps the target it was first bound to: 7 as 2D and then 7 as a cube is one call,
// and only the new name 8 makes the second.
TEST_F(ApiGLESTest, TextureBoundTwiceWithTwoDimensionsMakesOneCall)
{
    api.Invalidate();
    // Invalidate makes GL calls of its own to reach a known state. Clearing the record afterwards
    // leaves only the calls under test, and many tests below start with the same pair.
    rec.ClearCalls();
    api.BindTexture(0, 7, kTexDim2D);
    api.BindTexture(0, 7, kTexDimCUBE);
    EXPECT_EQ(1u, rec.Count("glBindTexture"));
    api.BindTexture(0, 8, kTexDimCUBE);
    EXPECT_EQ(2u, rec.Count("glBindTexture"));
}

TEST_F(ApiGLESTest, BindFramebufferSkipsAnEqualBindingEvenWithCachingOff)
{
    // No Invalidate has run, so caching is still off. Framebuffer 0 is what a new layer takes as
    // bound, which is why the first bind makes no call, and binding 5 twice makes one.
    EXPECT_FALSE(api.IsCaching());
    api.BindFramebuffer(gl::kDrawFramebuffer, 0);
    EXPECT_EQ(0u, rec.Count("glBindFramebuffer"));
    api.BindFramebuffer(gl::kDrawFramebuffer, 5);
    api.BindFramebuffer(gl::kDrawFramebuffer, 5);
    EXPECT_EQ(1u, rec.Count("glBindFramebuffer"));
    EXPECT_EQ(0u, api.GetFramebufferBinding(gl::kReadFramebuffer));
    // Other cached wrappers do reach GL while caching is off.
    api.BindProgram(3);
    // A program bind is not dropped in this state, so the same program reaches GL twice.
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
    // Where the read target translates to GL_FRAMEBUFFER, GL binds both targets at once, so the
    // shadow has to show 9 for drawing as well. With separate targets the draw entry stays at 0.
    api.BindFramebuffer(gl::kReadFramebuffer, 9);
    if (api.translate.FramebufferTarget(gl::kReadFramebuffer) == GL_FRAMEBUFFER)
        EXPECT_EQ(9u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    else
        EXPECT_EQ(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    EXPECT_EQ(9u, api.GetFramebufferBinding(gl::kReadFramebuffer));
}

TEST_F(ApiGLESTest, DeletesOfZeroAndUnknownCallNothing)
{
    // Delete wrappers write kGLUnknownName into the variable they are given, so a second delete
    // through the same variable has to be as harmless as deleting 0.
    for (GLuint name : {0u, kGLUnknownName})
    {
        // Each wrapper takes its name by reference and may overwrite it, so each one gets a copy
        // of its own.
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
    // Vertex arrays are the exception: a name of 0 is still passed to GL, which ignores it, and
    // the variable stays 0 instead of becoming the unknown name.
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
    // Slot 63 is the last of the 64 that the fixture allows, so the sweep done on deletion is
    // checked up to its end.
    api.BindUniformBuffer(63, 12);
    api.BindUniformBuffer(2, 12);
    rec.ClearCalls();
    GLuint buffer = 12;
    api.DeleteBuffer(buffer);
    EXPECT_EQ(0u, api.GetUniformBufferBinding(63));
    EXPECT_EQ(0u, api.GetUniformBufferBinding(2));
    // The slots are released in ascending order, slot 2 first and 63 second, so entry 1 is the one
    // for slot 63. The recorded arguments are target, slot and buffer.
    const auto unbinds = rec.CallsNamed("glBindBufferBase");
    ASSERT_EQ(2u, unbinds.size());
    EXPECT_EQ(std::to_string(GL_UNIFORM_BUFFER) + " 63 0", unbinds[1].args);
    EXPECT_EQ(1u, rec.Count("glDeleteBuffers"));
    EXPECT_EQ(kGLUnknownName, buffer);
}

TEST_F(ApiGLESTest, BaseVertexIsDroppedWithoutSupport)
{
    // The fourth argument is the base vertex. Without support a value of 4 is dropped and the
    // plain call is made; with support it takes the base-vertex call; a value of 0 uses the plain
    // call even then, which brings its count to 2.
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 4, 1);
    EXPECT_EQ(1u, rec.Count("glDrawElements"));
    EXPECT_EQ(0u, rec.Count("glDrawElementsBaseVertex"));
    GetGraphicsCaps().gles.hasDrawBaseVertex = true;
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 4, 1);
    EXPECT_EQ(1u, rec.Count("glDrawElementsBaseVertex"));
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 0, 1);
    EXPECT_EQ(2u, rec.Count("glDrawElements"));
}

// The expected counts follow from the smallest level that is kept. For 4-bit PVRTC that is 8
// texels, so 64, 32, 16 and 8 give 4 levels; for the 2-bit form it is 16, giving 3; for ETC1 it is
// 4, giving 5. RGBA8 has no blocks and keeps its 7 levels.
TEST_F(ApiGLESTest, PVRTCLevelsBelowTheBlockAreNotAllocated)
{
    const gl::TexFormat pvrtc4 = gl::kGLFormatPVRTC4RGB;
    EXPECT_EQ(1, api.CreateTexture(1, kTexDim2D, pvrtc4, 4, 8, 8, 1));
    EXPECT_EQ(4, api.CreateTexture(2, kTexDim2D, pvrtc4, 7, 64, 64, 1));
    EXPECT_EQ(3, api.CreateTexture(3, kTexDim2D, gl::kGLFormatPVRTC2RGB, 7, 64, 64, 1));
    EXPECT_EQ(7, api.CreateTexture(4, kTexDim2D, gl::kGLFormatRGBA8, 7, 64, 64, 1));
    EXPECT_EQ(5, api.CreateTexture(5, kTexDim2D, gl::kGLFormatETC1, 7, 64, 64, 1));
}

TEST_F(ApiGLESTest, ExtensionsMatchWholeNamesOnly)
{
    // Checked on ES 2 and again on ES 3, because ES 2 reports its extensions as one string while
    // ES 3 can list them one by one. The float name is a prefix of the float-linear one, so a
    // plain substring search would find it by mistake.
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES2;
    rec.SetExtensions({"GL_OES_texture_float_linear", "GL_EXT_foo"});
    EXPECT_FALSE(api.QueryExtension("GL_OES_texture_float"));
    EXPECT_TRUE(api.QueryExtension("GL_OES_texture_float_linear"));
    EXPECT_TRUE(api.QueryExtension("GL_EXT_foo"));
    EXPECT_FALSE(api.QueryExtension("GL_EXT_fo"));
    GetGraphicsCaps().gles.featureLevel = kGfxLevelES3;
    EXPECT_FALSE(api.QueryExtension("GL_OES_texture_float"));
    EXPECT_TRUE(api.QueryExtension("GL_EXT_foo"));
    // Each name in the joined string is preceded by a space, the first one included.
    EXPECT_EQ(" GL_OES_texture_float_linear GL_EXT_foo", api.GetExtensionString());
    // The switch hides extensions the context does report. It is process-wide and this fixture's
    // TearDown does not touch it, so it is put back by hand.
    GetGLESCommandLine().noExtensions = true;
    EXPECT_FALSE(api.QueryExtension("GL_EXT_foo"));
    GetGLESCommandLine().noExtensions = false;
}

TEST_F(ApiGLESTest, CachedStateMakesTheFewestCalls)
{
    // From here on repeated state is dropped, unlike in the framebuffer test above, where no
    // Invalidate came first.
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
    // One call for each face. The second bind with the same state and the same reference value 3
    // adds none, and the write mask is set once for both faces.
    EXPECT_EQ(2u, rec.Count("glStencilFuncSeparate"));
    EXPECT_EQ(1u, rec.Count("glStencilMask"));
}

TEST_F(ApiGLESTest, LinkAndFramebufferFailuresReportTheirTexts)
{
    ScopedLogCapture capture;
    // A link status of 0 is a failure. The text is the info log, and the empty one further down
    // selects the message for a driver that gives none.
    rec.SetLinkStatus(0, "missing main");
    GLuint program = 5;
    EXPECT_FALSE(api.CheckProgram(program));
    // The name of a program that failed to link is given up, so the caller cannot go on using it.
    EXPECT_EQ(kGLUnknownName, program);
    rec.SetLinkStatus(0, "");
    program = 6;
    EXPECT_FALSE(api.CheckProgram(program));
    rec.SetFramebufferStatus(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT);
    rec.SetAttachment(GL_COLOR_ATTACHMENT0, GL_TEXTURE, 17);
    // The second argument decides whether the failure is logged. Both calls return false but only
    // the first writes an entry, which together with the two link errors makes the 3 expected
    // below.
    EXPECT_FALSE(api.CheckFramebuffer(3, true));
    EXPECT_FALSE(api.CheckFramebuffer(3, false));
    ASSERT_EQ(3u, capture.Entries().size());
    // Searching backwards from position 0 can match only at the start of the text, so what follows
    // the expected beginning is left open.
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
        // The function table is not installed here as in the other fixtures: each test calls Load
        // itself, and Load gets its functions through the recorder's lookup.
        GetGraphicsCaps().Reset();
        GetGraphicsCaps().gles.featureLevel = kGfxLevelES3;
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
    }
    void TearDown() override
    {
        // The lookup hook and the extension switch belong to the process, so a test that changes
        // them does not affect the ones after it.
        gles::SetProcAddressLookup(nullptr);
        GetGLESCommandLine().noExtensions = false;
        GetGraphicsCaps().Reset();
    }
    // Tells how often the loader was asked for a name. The recorder notes each request as a call
    // named "lookup" with the requested name as its arguments.
    size_t Lookups(const char* name) const
    {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : rec.CallsNamed("lookup"))
            n += c.args == name;
        return n;
    }
    RecordingGL rec;
};

TEST_F(LoadTest, ExtensionSlotsAreFilledOnlyWhenTheExtensionIsReported)
{
    // First without any extension: the core storage function is found, its EXT name is not even
    // asked for, and the slots that only an extension can fill stay null.
    ApiGLES api;
    api.Load(kGfxLevelES3);
    ASSERT_NE(nullptr, api.glRenderbufferStorageMultisample);
    void* core = reinterpret_cast<void*>(api.glRenderbufferStorageMultisample);
    EXPECT_EQ(0u, Lookups("glRenderbufferStorageMultisampleEXT"));
    EXPECT_EQ(nullptr, api.glFramebufferTexture2DMultisample);
    EXPECT_EQ(nullptr, api.glLabelObjectEXT);
    EXPECT_EQ(nullptr, api.glTexPageCommitment);

    rec.SetExtensions({"GL_EXT_multisampled_render_to_texture", "GL_EXT_debug_label", "GL_EXT_sparse_texture"});
    ApiGLES withExt;
    withExt.Load(kGfxLevelES3);
    // With the extension reported, the EXT function replaces the core one in the same slot instead
    // of being kept beside it.
    EXPECT_NE(core, reinterpret_cast<void*>(withExt.glRenderbufferStorageMultisample));
    EXPECT_EQ(RecordingGL::Lookup("glRenderbufferStorageMultisampleEXT"),
              reinterpret_cast<void*>(withExt.glRenderbufferStorageMultisample));
    EXPECT_NE(nullptr, withExt.glFramebufferTexture2DMultisample);
    EXPECT_EQ(RecordingGL::Lookup("glLabelObjectEXT"), reinterpret_cast<void*>(withExt.glLabelObjectEXT));
    EXPECT_EQ(RecordingGL::Lookup("glGetObjectLabelEXT"), reinterpret_cast<void*>(withExt.glGetObjectLabelEXT));
    // The slot's name has no suffix: here it is filled by the EXT name because the EXT form of
    // sparse textures is the one reported.
    EXPECT_EQ(RecordingGL::Lookup("glTexPageCommitmentEXT"), reinterpret_cast<void*>(withExt.glTexPageCommitment));
}

// Queries, program binaries, debug groups, buffer storage, transform-feedback objects, the
// multisampled texture storage and the framebuffer copy come under their core names; the markers
// and the whole-buffer mapping only with their extensions.
TEST_F(LoadTest, TheCoreEntryPointsOfQueriesBinariesGroupsAndFeedbackAreLoaded)
{
    ApiGLES api;
    api.Load(kGfxLevelES3);
    // Each entry pairs a name with the slot Load should have filled for it, cast to a plain
    // pointer so that functions of different types fit one table.
    const std::pair<const char*, void*> core[] = {
        {"glGenQueries", reinterpret_cast<void*>(api.glGenQueries)},
        {"glDeleteQueries", reinterpret_cast<void*>(api.glDeleteQueries)},
        {"glBeginQuery", reinterpret_cast<void*>(api.glBeginQuery)},
        {"glEndQuery", reinterpret_cast<void*>(api.glEndQuery)},
        {"glGetQueryObjectuiv", reinterpret_cast<void*>(api.glGetQueryObjectuiv)},
        {"glGetQueryObjectui64v", reinterpret_cast<void*>(api.glGetQueryObjectui64v)},
        {"glQueryCounter", reinterpret_cast<void*>(api.glQueryCounter)},
        {"glGetProgramBinary", reinterpret_cast<void*>(api.glGetProgramBinary)},
        {"glProgramBinary", reinterpret_cast<void*>(api.glProgramBinary)},
        {"glPushDebugGroup", reinterpret_cast<void*>(api.glPushDebugGroup)},
        {"glPopDebugGroup", reinterpret_cast<void*>(api.glPopDebugGroup)},
        {"glBufferStorage", reinterpret_cast<void*>(api.glBufferStorage)},
        {"glBindTransformFeedback", reinterpret_cast<void*>(api.glBindTransformFeedback)},
        {"glDeleteTransformFeedbacks", reinterpret_cast<void*>(api.glDeleteTransformFeedbacks)},
        {"glGenTransformFeedbacks", reinterpret_cast<void*>(api.glGenTransformFeedbacks)},
        {"glTexStorage2DMultisample", reinterpret_cast<void*>(api.glTexStorage2DMultisample)},
        {"glCopyTexImage2D", reinterpret_cast<void*>(api.glCopyTexImage2D)},
    };
    for (const auto& entry : core)
    {
        EXPECT_NE(nullptr, entry.second) << entry.first;
        // A null check alone would accept a slot holding the wrong function, so the slot is also
        // compared with what the lookup returns for its own name.
        EXPECT_EQ(RecordingGL::Lookup(entry.first), entry.second) << entry.first;
    }
    EXPECT_EQ(nullptr, api.glMapBufferOES);
    EXPECT_EQ(nullptr, api.glPushGroupMarkerEXT);
    EXPECT_EQ(nullptr, api.glPopGroupMarkerEXT);
    // The slot being empty is not enough here: the loader must not have been asked at all, since
    // some loaders return a pointer for names the context does not support.
    EXPECT_EQ(0u, Lookups("glMapBufferOES"));
    EXPECT_EQ(0u, Lookups("glPushGroupMarkerEXT"));

    rec.SetExtensions({"GL_OES_map_buffer", "GL_EXT_debug_marker"});
    ApiGLES withExt;
    withExt.Load(kGfxLevelES3);
    EXPECT_EQ(RecordingGL::Lookup("glMapBufferOES"), reinterpret_cast<void*>(withExt.glMapBufferOES));
    EXPECT_EQ(RecordingGL::Lookup("glPushGroupMarkerEXT"), reinterpret_cast<void*>(withExt.glPushGroupMarkerEXT));
    EXPECT_EQ(RecordingGL::Lookup("glPopGroupMarkerEXT"), reinterpret_cast<void*>(withExt.glPopGroupMarkerEXT));
}

// Where the core name is missing, an extension reported by the context fills the slot.
TEST_F(LoadTest, ExtensionNamesFillTheQueryAndBinarySlotsTheCoreNamesLeaveEmpty)
{
    // One extension, the core name to hide, and the suffixed name that should then end up in the
    // core name's slot.
    struct Case
    {
        const char* extension;
        const char* coreName;
        const char* variant;
    };
    const Case cases[] = {
        {"GL_EXT_disjoint_timer_query", "glGenQueries", "glGenQueriesEXT"},
        {"GL_EXT_disjoint_timer_query", "glQueryCounter", "glQueryCounterEXT"},
        {"GL_NV_timer_query", "glGetQueryObjectui64v", "glGetQueryObjectui64vNV"},
        {"GL_OES_get_program_binary", "glProgramBinary", "glProgramBinaryOES"},
        {"GL_KHR_debug", "glPushDebugGroup", "glPushDebugGroupKHR"},
        {"GL_EXT_buffer_storage", "glBufferStorage", "glBufferStorageEXT"},
        {"GL_OES_texture_3D", "glTexSubImage3D", "glTexSubImage3DOES"},
    };
    for (const Case& c : cases)
    {
        // A context that exports the extension's name but not the core one.
        static const char* s_Missing = nullptr;
        s_Missing = c.coreName;
        gles::SetProcAddressLookup([](const char* name) -> void* {
            if (std::strcmp(name, s_Missing) == 0)
                return nullptr;
            return RecordingGL::Lookup(name);
        });
        rec.SetExtensions({c.extension});
        ApiGLES api;
        api.Load(kGfxLevelES3);
        // Keyed by core name, so a case can find the slot it is about. A new case for another
        // function needs an entry here as well, or at() throws.
        const std::map<std::string, void*> slots = {
            {"glGenQueries", reinterpret_cast<void*>(api.glGenQueries)},
            {"glQueryCounter", reinterpret_cast<void*>(api.glQueryCounter)},
            {"glGetQueryObjectui64v", reinterpret_cast<void*>(api.glGetQueryObjectui64v)},
            {"glProgramBinary", reinterpret_cast<void*>(api.glProgramBinary)},
            {"glPushDebugGroup", reinterpret_cast<void*>(api.glPushDebugGroup)},
            {"glBufferStorage", reinterpret_cast<void*>(api.glBufferStorage)},
            {"glTexSubImage3D", reinterpret_cast<void*>(api.glTexSubImage3D)},
        };
        // The slot has to hold the suffixed function, which shows that the extension's name was
        // used once the core name gave null.
        EXPECT_EQ(RecordingGL::Lookup(c.variant), slots.at(c.coreName)) << c.variant;
    }
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
}

// A context whose loader knows only the core renderbuffer storage, and whose exported symbols
// are the extension names below: those fill their slots (the EXT storage replacing the core
// one) though the context reports no extension, even with "no-extensions"; the names of the
// extension-guarded steps are asked of nobody.
namespace
{
// The bodies are empty because the tests only compare addresses, to tell which source filled a
// slot.
void GL_APIENTRY FakeCoreStorage(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void GL_APIENTRY FakeStorageEXT(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void GL_APIENTRY FakePatchfvOES(GLenum, const GLfloat*) {}
void GL_APIENTRY FakePatchiEXT(GLenum, GLint) {}
void GL_APIENTRY FakeDebugControlARB(GLenum, GLenum, GLenum, GLsizei, const GLuint*, GLboolean) {}
void GL_APIENTRY FakeDebugCallbackARB(GLDEBUGPROC, const void*) {}
void GL_APIENTRY FakeDebugInsertARB(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*) {}
void GL_APIENTRY FakeQueryCounterNV(GLuint, GLenum) {}

// Names asked of either lookup hook, in order. The hooks are lambdas without captures, so they
// write to this variable at file scope, and each round of the test clears it first.
std::vector<std::string> s_Asked;
// Built on first use and kept, so the hook can search it without capturing anything.
const std::map<std::string, void*>& ExportedNames()
{
    static const std::map<std::string, void*> names = {
        {"glRenderbufferStorageMultisampleEXT", reinterpret_cast<void*>(&FakeStorageEXT)},
        {"glPatchParameterfvOES", reinterpret_cast<void*>(&FakePatchfvOES)},
        {"glPatchParameteriEXT", reinterpret_cast<void*>(&FakePatchiEXT)},
        {"glDebugMessageControlARB", reinterpret_cast<void*>(&FakeDebugControlARB)},
        {"glDebugMessageCallbackARB", reinterpret_cast<void*>(&FakeDebugCallbackARB)},
        {"glDebugMessageInsertARB", reinterpret_cast<void*>(&FakeDebugInsertARB)},
        {"glQueryCounterNV", reinterpret_cast<void*>(&FakeQueryCounterNV)},
    };
    return names;
}
}

TEST_F(LoadTest, ExportedExtensionNamesFillTheirSlotsWhateverTheContextReports)
{
    // Run with the switch off and on: exported symbols have to fill their slots in both rounds.
    for (const bool noExtensions : {false, true})
    {
        GetGLESCommandLine().noExtensions = noExtensions;
        s_Asked.clear();
        // The context's loader knows a single name, the core storage function, and answers null
        // for the others. That also leaves the extension list without a function to read it.
        gles::SetProcAddressLookup([](const char* name) -> void* {
            s_Asked.push_back(name);
            return std::strcmp(name, "glRenderbufferStorageMultisample") == 0 ? reinterpret_cast<void*>(&FakeCoreStorage) : nullptr;
        });
        // The second source is the table of exported symbols. Both hooks write to the same list,
        // so a name missing from it was asked of neither.
        gles::SetExportedProcAddressLookup([](const char* name) -> void* {
            s_Asked.push_back(name);
            const auto it = ExportedNames().find(name);
            return it != ExportedNames().end() ? it->second : nullptr;
        });
        ApiGLES api;
        api.Load(kGfxLevelES3);
        gles::SetExportedProcAddressLookup(nullptr);
        gles::SetProcAddressLookup(&RecordingGL::Lookup);

        // Both sources offer a storage function, the loader the core one and the exports the EXT
        // one, and the exported one has to win.
        EXPECT_EQ(reinterpret_cast<void*>(&FakeStorageEXT), reinterpret_cast<void*>(api.glRenderbufferStorageMultisample)) << noExtensions;
        EXPECT_EQ(reinterpret_cast<void*>(&FakePatchfvOES), reinterpret_cast<void*>(api.glPatchParameterfv)) << noExtensions;
        EXPECT_EQ(reinterpret_cast<void*>(&FakePatchiEXT), reinterpret_cast<void*>(api.glPatchParameteri)) << noExtensions;
        EXPECT_EQ(reinterpret_cast<void*>(&FakeDebugControlARB), reinterpret_cast<void*>(api.glDebugMessageControl)) << noExtensions;
        EXPECT_EQ(reinterpret_cast<void*>(&FakeDebugCallbackARB), reinterpret_cast<void*>(api.glDebugMessageCallback)) << noExtensions;
        EXPECT_EQ(reinterpret_cast<void*>(&FakeDebugInsertARB), reinterpret_cast<void*>(api.glDebugMessageInsert)) << noExtensions;
        EXPECT_EQ(reinterpret_cast<void*>(&FakeQueryCounterNV), reinterpret_cast<void*>(api.glQueryCounter)) << noExtensions;
        // The core name is unknown to both hooks, and the OES name is looked up only when its
        // extension is reported, so the slot stays null.
        EXPECT_EQ(nullptr, api.glBindVertexArray);
        for (const char* guarded : {"glBindVertexArrayOES", "glTexStorage2DEXT", "glDrawBuffersEXT", "glMapBufferRangeEXT", "glBlendBarrierKHR"})
            EXPECT_EQ(0, std::count(s_Asked.begin(), s_Asked.end(), std::string(guarded))) << guarded;
    }
}

// A loader that hands out a stub for any name (the vendor-neutral dispatch) fills no barrier slot
// on a context without advanced blending, so the device never calls a stub as a barrier.
TEST_F(LoadTest, WithoutAdvancedBlendingTheBarrierSlotStaysEmptyWhateverTheLoaderAnswers)
{
    rec.SetExtensions({"GL_EXT_texture_storage"});
    // The same non-null stub answers any name, so a null slot can only come from Load checking the
    // extensions before it asks.
    gles::SetProcAddressLookup([](const char*) -> void* { return reinterpret_cast<void*>(&FakeCoreStorage); });
    ApiGLES api;
    api.Load(kGfxLevelES3);
    gles::SetProcAddressLookup(&RecordingGL::Lookup);
    EXPECT_EQ(nullptr, api.glBlendBarrier);
}

// The loader is asked no extension's name; the exported symbols still are (see
// ExportedExtensionNamesFillTheirSlotsWhateverTheContextReports).
TEST_F(LoadTest, NoExtensionsSwitchLooksUpNoExtensionName)
{
    // These extensions are reported on purpose: without the switch their names would be looked up,
    // as the tests above show for the first of them.
    rec.SetExtensions({"GL_EXT_multisampled_render_to_texture", "GL_OES_vertex_array_object", "GL_EXT_texture_storage"});
    GetGLESCommandLine().noExtensions = true;
    ApiGLES api;
    api.Load(kGfxLevelES3);
    for (const auto& c : rec.CallsNamed("lookup"))
    {
        const std::string& n = c.args;
        // The length test comes first because the offsets are taken from the end: for a name
        // shorter than 3 characters the subtraction would wrap around and compare would throw. ARB
        // is not among the suffixes searched for.
        const bool suffixed = n.size() > 3 && (n.compare(n.size() - 3, 3, "EXT") == 0 || n.compare(n.size() - 3, 3, "OES") == 0 ||
                                               n.compare(n.size() - 3, 3, "IMG") == 0 || n.compare(n.size() - 2, 2, "NV") == 0 ||
                                               n.compare(n.size() - 3, 3, "KHR") == 0);
        EXPECT_FALSE(suffixed) << n;
    }
    // Keeps the loop above from passing merely because nothing was looked up.
    EXPECT_NE(nullptr, api.glDrawArrays);
}

// A device takes its switches from the process's command line when it is created, and what it
// then reports follows them.
TEST_F(LoadTest, DeviceCreationReadsItsSwitchesFromTheCommandLine)
{
    // A command line and the three switches it should produce: extensions hidden, capabilities
    // clamped, desktop context forced.
    struct Case
    {
        std::vector<const char*> argv;
        bool noExtensions, clamped, desktop;
    };
    // Upper and lower case do not matter, but the spelling does: in the last case a missing dash,
    // a doubled dash and a shortened name each leave their switch off.
    const Case cases[] = {
        {{"player"}, false, false, false},
        {{"player", "-No-Extensions"}, true, false, false},
        {{"player", "-force-clamped", "-FORCE-DESKTOP-GLCONTEXT"}, false, true, true},
        {{"player", "no-extensions", "--force-clamped", "-force-desktop"}, false, false, false},
    };
    rec.SetExtensions({"GL_EXT_texture_filter_anisotropic"});
    // The driver offers 16, so the anisotropy level expected below shows whether the probe saw the
    // extension.
    rec.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no switch");
        // Has to come before Init, which reads the switches from these arguments. The global
        // capabilities are reset as well, so that no value is left from the case before.
        SetupArgv((int)c.argv.size(), c.argv.data());
        GetGraphicsCaps().Reset();
        ApiGLES api;
        GfxDeviceLevelGL level = kGfxLevelES3;
        {
            ScopedLogCapture quiet;
            api.Init(level);
        }
        EXPECT_EQ(c.noExtensions, GetGLESCommandLine().noExtensions);
        EXPECT_EQ(c.clamped, GetGLESCommandLine().forceClamped);
        EXPECT_EQ(c.desktop, GetGLESCommandLine().forceDesktopGLContext);
        EXPECT_EQ(!c.noExtensions, api.QueryExtension("GL_EXT_texture_filter_anisotropic"));
        // Either switch is enough to leave the level at 1: one hides the extension from every
        // query, the other makes the probe pass over it. With neither the driver's 16 is taken.
        EXPECT_EQ(c.noExtensions || c.clamped ? 1 : 16, GetGraphicsCaps().maxAnisoLevel);
        EXPECT_EQ(c.desktop, GetGraphicsCaps().gles.isDesktopGLContext);
    }
    // The arguments and the switches outlive the test, so both go back to their empty state.
    SetupArgv(0, nullptr);
    GetGLESCommandLine() = GLESCommandLine();
}

namespace
{
// A shell whose contexts are three names, the current one set by the test.
int g_FirstContext = 0, g_SecondContext = 0, g_ThirdContext = 0;
void* g_CurrentContext = nullptr;
void* ShellCurrentContext() { return g_CurrentContext; }
void* ShellNoContext() { return nullptr; }
void ShellNothing() {}
void ShellMakeCurrent(void* context) { g_CurrentContext = context; }
int ShellVersion() { return 3; }
void ShellNoPresent(const void*) {}
}

// The object notes the owner it was set up for: the context current and the calling thread when
// it is made and at each Invalidate, the context again when Init runs; other calls leave them.
TEST_F(LoadTest, TheContextAndThreadAreThoseOfTheMakingInitAndLastInvalidate)
{
    // The services are given by position, so this list has to keep the order of the structure's
    // members.
    const DerudShellContextServices shell = {&ShellNoContext, &ShellNothing, &ShellNoContext, &ShellMakeCurrent,
                                             &ShellCurrentContext, &ShellVersion, &ShellNoPresent};
    DerudSetShellContextServices(&shell);
    const ThreadID self = Thread::GetCurrentThreadID();
    // Made current before the layer is constructed, because the constructor already notes the
    // context and the thread.
    g_CurrentContext = &g_FirstContext;
    ApiGLES api;
    EXPECT_EQ(&g_FirstContext, api.GetContext());
    EXPECT_TRUE(pthread_equal(self, api.GetThread()));

    // The context is changed without telling the layer. Only the Init that follows should make it
    // notice.
    g_CurrentContext = &g_SecondContext;
    GfxDeviceLevelGL level = kGfxLevelES3;
    {
        ScopedLogCapture quiet;
        api.Init(level);
    }
    EXPECT_EQ(&g_SecondContext, api.GetContext()) << "Init";

    // The same change, followed by calls that use GL but do not take ownership: the noted context
    // has to remain the second one.
    g_CurrentContext = &g_ThirdContext;
    api.BindProgram(3);
    api.Submit(gl::kSubmitFlush);
    EXPECT_EQ(&g_SecondContext, api.GetContext()) << "other calls";

    // Invalidated on another thread with the third context current there.
    ThreadID other = self;
    // The join makes the thread's writes visible here, so `other` and the layer can be read
    // without a lock afterwards.
    std::thread([&] {
        api.Invalidate();
        other = Thread::GetCurrentThreadID();
    }).join();
    EXPECT_EQ(&g_ThirdContext, api.GetContext());
    EXPECT_TRUE(pthread_equal(other, api.GetThread()));
    // Makes sure the check above did not pass because both thread ids were the same one.
    EXPECT_FALSE(pthread_equal(self, api.GetThread()));

    // Invalidating on the test's own thread brings both the context and the thread back, so
    // ownership can move more than once.
    g_CurrentContext = &g_FirstContext;
    api.Invalidate();
    EXPECT_EQ(&g_FirstContext, api.GetContext());
    EXPECT_TRUE(pthread_equal(self, api.GetThread()));
    // The shell services are process-wide and refer to this test's contexts, so they are removed
    // at the end.
    DerudSetShellContextServices(nullptr);
}

// ---- the capability probe ----

class ProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        rec.Install(api);
        // The global pointer names the fixture's layer while the probe runs. TearDown clears it,
        // because the layer is destroyed with the fixture.
        gGL = &api;
    }
    void TearDown() override
    {
        gGL = nullptr;
        GetGLESCommandLine() = GLESCommandLine();
        GetGraphicsCaps().Reset();
    }
    // Runs the probe with its log lines swallowed. InitCaps takes the level by reference and may
    // lower it, so the return value is the level that was settled on and not necessarily the one
    // passed in.
    GfxDeviceLevelGL Probe(GfxDeviceLevelGL level)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Set before the probe because the layer's extension queries depend on the feature level.
        caps.gles.featureLevel = level;
        ScopedLogCapture quiet;
        gles::InitCaps(&api, &caps, level);
        return level;
    }
    RecordingGL rec;
    ApiGLES api;
};

// FNV-1a over the whole capability record the probe filled: its strings, then every byte from the
// first plain member to the end (the GL part's tag pointers hashed as the text they point at).
uint64_t HashCapabilityRecord(GraphicsCaps& caps)
{
    uint64_t hash = 1469598103934665603ull;
    auto add = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    // The terminating zero of each string is hashed too, so moving a character from one string to
    // the next changes the result.
    for (const std::string* s : {&caps.rendererString, &caps.vendorString, &caps.driverVersionString, &caps.fixedVersionString,
                                 &caps.driverLibraryString})
        add(s->c_str(), s->size() + 1);
    // The pointers would differ from one build or run to the next. They are saved here, set to
    // null for the byte pass below and put back at the end, so the record leaves this function
    // unchanged.
    const char* tags[10];
    std::copy(std::begin(caps.gles.shaderTargetTags), std::end(caps.gles.shaderTargetTags), tags);
    for (const char*& tag : caps.gles.shaderTargetTags)
    {
        if (tag)
            add(tag, std::strlen(tag) + 1);
        tag = nullptr;
    }
    const char* first = reinterpret_cast<const char*>(&caps.vendorID);
    // Up to the fields added after the record was pinned; they have their own test.
    add(first, size_t(reinterpret_cast<const char*>(&caps.imageEffectSupport) - first));
    std::copy(std::begin(tags), std::end(tags), caps.gles.shaderTargetTags);
    return hash;
}

// The probe's whole record for drivers of every level and GPU family, against the record the
// probe made before it was split into its steps.
TEST_F(ProbeTest, TheRecordOfEachDriverStaysAsItWas)
{
    // What a driver reports about itself, the level asked for, whether the capabilities are
    // clamped, and the expected hash of the resulting record.
    struct Driver
    {
        const char* what;
        GfxDeviceLevelGL level;
        const char* renderer;
        const char* vendor;
        const char* version;
        int major, minor;
        std::vector<std::string> extensions;
        bool clamped;
        uint64_t hash;
    };
    // The entries mix levels, vendors and extension sets so that different branches of the probe
    // run. A deliberate change to the probe means new hashes for the entries it touches; the
    // failure message prints the value to enter.
    const Driver drivers[] = {
        {"the recorder's own", kGfxLevelES3, "Recording GL", "Recording", "OpenGL ES 3.0 Recording", 3, 0, {}, false, 0xd32d2bbce2565d64ull},
        {"Mali on ES 3.2", kGfxLevelES3, "Mali-G71", "ARM", "OpenGL ES 3.2 v1.r9p0", 3, 2,
         {"GL_KHR_debug", "GL_EXT_texture_norm16", "GL_KHR_texture_compression_astc_ldr", "GL_EXT_color_buffer_float",
          "GL_EXT_disjoint_timer_query", "GL_KHR_blend_equation_advanced", "GL_EXT_texture_sRGB_decode", "GL_EXT_buffer_storage",
          "GL_EXT_draw_elements_base_vertex", "GL_EXT_multisampled_render_to_texture", "GL_EXT_debug_label"},
         false, 0x0cc14c2cc0e45e9aull},
        // The probe leaves disableUniformBuffers and requireFinishBeforeTextureUpload false on Adreno too.
        {"Adreno with the extension pack", kGfxLevelES31AEP, "Adreno (TM) 540", "Qualcomm", "OpenGL ES 3.2 V@269.0", 3, 2,
         {"GL_OES_geometry_shader", "GL_OES_tessellation_shader", "GL_EXT_texture_compression_s3tc", "GL_IMG_texture_compression_pvrtc",
          "GL_AMD_compressed_ATC_texture", "GL_KHR_blend_equation_advanced_coherent", "GL_EXT_sparse_texture"},
         true, 0xa0b0cfaa1b325062ull},
        {"PowerVR on ES 2", kGfxLevelES2, "PowerVR SGX 543", "Imagination Technologies", "OpenGL ES 2.0 IMGSGX543-124.1", 2, 0,
         {"GL_OES_texture_3D", "GL_OES_depth_texture", "GL_OES_packed_depth_stencil", "GL_EXT_shadow_samplers",
          "GL_OES_texture_half_float", "GL_OES_texture_float", "GL_EXT_texture_rg", "GL_IMG_multisampled_render_to_texture",
          "GL_EXT_discard_framebuffer", "GL_OES_mapbuffer", "GL_EXT_map_buffer_range", "GL_APPLE_texture_max_level", "GL_EXT_sRGB",
          "GL_OES_depth24", "GL_EXT_blend_minmax", "GL_EXT_shader_texture_lod", "GL_OES_compressed_ETC1_RGB8_texture",
          "GL_EXT_texture_format_BGRA8888", "GL_EXT_texture_storage", "GL_OES_texture_npot", "GL_EXT_texture_filter_anisotropic"},
         false, 0xe46d41e37cd6c533ull},
        {"Tegra on ES 2, clamped", kGfxLevelES2, "NVIDIA Tegra 3", "NVIDIA Corporation", "OpenGL ES 2.0 14.01", 2, 0,
         {"GL_NV_draw_buffers", "GL_NV_fbo_color_attachments", "GL_NV_framebuffer_blit", "GL_NV_read_buffer", "GL_OES_texture_3D",
          "GL_NV_depth_nonlinear", "GL_NV_coverage_sample"},
         true, 0x932d1c58c19845e2ull},
        {"Vivante on ES 2", kGfxLevelES2, "GC2000", "Vivante Corporation", "OpenGL ES 2.0 V5.0.11", 2, 0,
         {"GL_NV_framebuffer_blit", "GL_NV_read_buffer", "GL_EXT_texture_compression_s3tc", "GL_NV_framebuffer_multisample"},
         false, 0x75a8b231db0b312full},
        {"AMD core 4.5", kGfxLevelCore45, "AMD Radeon RX 580", "ATI Technologies Inc.", "4.5.13399 Core Profile", 4, 5,
         {"GL_ARB_ES2_compatibility", "GL_ARB_ES3_compatibility", "GL_ARB_texture_storage", "GL_EXT_texture_compression_s3tc",
          "GL_ARB_sparse_texture", "GL_ARB_indirect_parameters", "GL_EXT_texture_filter_anisotropic", "GL_ARB_stencil_texturing"},
         false, 0x451ddb546978777full},
        {"Intel core 4.1", kGfxLevelCore45, "Intel(R) HD Graphics 4000", "Intel", "4.1.0 - Build 10.18", 4, 1,
         {"GL_ARB_ES2_compatibility", "GL_EXT_texture_compression_s3tc", "GL_ARB_compute_shader", "GL_ARB_shader_image_load_store",
          "GL_ARB_shader_storage_buffer_object", "GL_ARB_draw_indirect", "GL_ARB_transform_feedback3"},
         false, 0xffc92e8ddf0421b2ull},
        {"NVIDIA core 3.2 without ES 2 compatibility", kGfxLevelCore32, "GeForce GT 330M", "NVIDIA Corporation", "3.2.0 NVIDIA 340.1",
         3, 2, {"GL_ARB_texture_swizzle", "GL_ARB_sampler_objects", "GL_ARB_timer_query"}, false, 0xea98586e2a8a9a5bull},
    };
    for (const Driver& d : drivers)
    {
        SCOPED_TRACE(d.what);
        // The hash covers members the probe may leave alone, so each driver has to start from the
        // same reset record.
        GetGraphicsCaps().Reset();
        rec.SetString(GL_RENDERER, d.renderer);
        rec.SetString(GL_VENDOR, d.vendor);
        rec.SetString(GL_VERSION, d.version);
        rec.SetInteger(GL_MAJOR_VERSION, d.major);
        rec.SetInteger(GL_MINOR_VERSION, d.minor);
        // These limits are the same for every driver in the table, so differences between the
        // hashes come from the strings, the version, the extensions, the level and the clamp.
        rec.SetInteger(GL_MAX_SAMPLES_IMG, 4);
        rec.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
        rec.SetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, 32);
        rec.SetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, 4);
        rec.SetExtensions(d.extensions);
        GetGLESCommandLine().forceClamped = d.clamped;
        Probe(d.level);
        const uint64_t hash = HashCapabilityRecord(GetGraphicsCaps());
        char hex[24];
        // Formatted like the table's constants, so that a failure can be compared with them
        // directly.
        std::snprintf(hex, sizeof(hex), "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(d.hash, hash) << "the record hashes to " << hex;
    }
}

// Mip-mapped render targets on ES 3 and the desktop levels; on ES 2 only with the extension
// that lets levels above 0 be drawn to.
TEST_F(ProbeTest, RenderTargetMipsFollowTheLevelAndTheExtension)
{
    struct Case
    {
        GfxDeviceLevelGL level;
        const char* version;
        int major;
        std::vector<std::string> extensions;
        bool mips;
    };
    // The two ES 2 cases differ only in the extension, so it alone decides there. The ES 3 and
    // desktop cases report no extension and still expect mip-mapped targets.
    const Case cases[] = {
        {kGfxLevelES3, "OpenGL ES 3.0 Recording", 3, {}, true},
        {kGfxLevelES2, "OpenGL ES 2.0 Recording", 2, {}, false},
        {kGfxLevelES2, "OpenGL ES 2.0 Recording", 2, {"GL_OES_fbo_render_mipmap"}, true},
        {kGfxLevelCore45, "4.5.0 Core Profile", 4, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Without the reset a value set by one case could make the next one pass.
        GetGraphicsCaps().Reset();
        rec.SetString(GL_VERSION, c.version);
        rec.SetInteger(GL_MAJOR_VERSION, c.major);
        rec.SetExtensions(c.extensions);
        Probe(c.level);
        EXPECT_EQ(c.mips, GetGraphicsCaps().hasRenderTextureMipMaps);
    }
}

// Image effects on every level; raw shadow depth reads wherever depth textures exist (not on an
// ES 2 driver without the depth-texture extensions).
TEST_F(ProbeTest, ImageEffectsAndRawShadowDepthFollowTheLevel)
{
    rec.SetString(GL_VERSION, "OpenGL ES 3.0 Recording");
    rec.SetInteger(GL_MAJOR_VERSION, 3);
    Probe(kGfxLevelES3);
    EXPECT_EQ(1, GetGraphicsCaps().imageEffectSupport);
    EXPECT_TRUE(GetGraphicsCaps().hasRawShadowDepthSampling);

    // After the reset the value is checked to be 0, so the 1 expected further down must come from
    // the second probe.
    GetGraphicsCaps().Reset();
    EXPECT_EQ(0, GetGraphicsCaps().imageEffectSupport);
    rec.SetString(GL_VERSION, "OpenGL ES 2.0 Recording");
    rec.SetInteger(GL_MAJOR_VERSION, 2);
    // A packed depth-stencil format serves renderbuffers but does not bring depth textures, so raw
    // shadow depth has to stay unavailable.
    rec.SetExtensions({"GL_OES_packed_depth_stencil"});
    Probe(kGfxLevelES2);
    EXPECT_EQ(1, GetGraphicsCaps().imageEffectSupport);
    EXPECT_FALSE(GetGraphicsCaps().hasRawShadowDepthSampling);
}

TEST_F(ProbeTest, RenderTexturesAreTargetsAndResolveAtEveryLevel)
{
    for (const bool es3 : {true, false})
    {
        GetGraphicsCaps().Reset();
        // Both flags are checked to be off after the reset, which shows that the probe is what
        // turns them on at either level.
        EXPECT_FALSE(GetGraphicsCaps().hasRenderTargetTextures);
        EXPECT_FALSE(GetGraphicsCaps().hasRenderTextureResolve);
        rec.SetString(GL_VERSION, es3 ? "OpenGL ES 3.0 Recording" : "OpenGL ES 2.0 Recording");
        rec.SetInteger(GL_MAJOR_VERSION, es3 ? 3 : 2);
        Probe(es3 ? kGfxLevelES3 : kGfxLevelES2);
        EXPECT_TRUE(GetGraphicsCaps().hasRenderTargetTextures) << es3;
        EXPECT_TRUE(GetGraphicsCaps().hasRenderTextureResolve) << es3;
    }
}

TEST_F(ProbeTest, PowerVRFamilyIsForcedAndMesaVersionIsParsed)
{
    // A Mali renderer string on purpose: the PowerVR flag is expected to be set along with the
    // Mali one, and the viewport clear to be off with it.
    rec.SetString(GL_RENDERER, "Mali-G71");
    rec.SetString(GL_VERSION, "OpenGL ES 3.2 Mesa 22.3.6");
    EXPECT_EQ(kGfxLevelES3, Probe(kGfxLevelES3));
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.gles.isPvrGpu);
    EXPECT_TRUE(caps.gles.isMaliGpu);
    EXPECT_TRUE(caps.gles.clearAttachmentsOnSwitch);
    EXPECT_FALSE(caps.hasViewportClear);
    // Only the major version is kept here: 3.2 gives 3.
    EXPECT_EQ(3, caps.gles.versionNumber);
    // The library string is what follows the version number, while the full version string is kept
    // unchanged beside it.
    EXPECT_EQ("Mesa 22.3.6", caps.driverLibraryString);
    EXPECT_EQ("OpenGL ES 3.2 Mesa 22.3.6", caps.fixedVersionString);
    EXPECT_EQ(40, caps.shaderCaps);
    // The tag ends with a space, which is part of the expected value.
    EXPECT_EQ(std::string("gles3 "), caps.gles.shaderTargetTags[0]);
    EXPECT_TRUE(caps.gles.useMapBufferRange);
    // The recorder's limits arrive as the same 11 attributes and 64 uniform bindings that
    // ApiGLESTest sets by hand.
    EXPECT_EQ(11, caps.gles.maxVertexAttribs);
    EXPECT_EQ(64, caps.gles.maxUniformBufferBindings);
}

TEST_F(ProbeTest, VersionStringsOfOtherShapes)
{
    // Two spaces follow the version number. They are skipped, but the runs of spaces inside the
    // rest of the text are kept as they are.
    rec.SetString(GL_VERSION, "OpenGL ES 2.0  build  1.2   extra words");
    Probe(kGfxLevelES2);
    EXPECT_EQ(2, GetGraphicsCaps().gles.versionNumber);
    EXPECT_EQ("build  1.2   extra words", GetGraphicsCaps().driverLibraryString);
    // A version that starts with the number gets "OpenGL " put in front. This one carries no
    // library text in the place searched, so the library string becomes "n/a" and does not keep
    // the value of the probe before.
    rec.SetString(GL_VERSION, "4.1 Driver");
    Probe(kGfxLevelES2);
    EXPECT_EQ("OpenGL 4.1 Driver", GetGraphicsCaps().fixedVersionString);
    EXPECT_EQ("n/a", GetGraphicsCaps().driverLibraryString);
}

TEST_F(ProbeTest, ClampedES2AsksOnlyTheExtensionsThatIgnoreTheClamp)
{
    // A mix of extensions: the clamp hides texture compression, anisotropy and non-power-of-two
    // sizes, while 3D textures, the mip limit, debug labels and shadow samplers are still taken
    // from the list.
    rec.SetExtensions({"GL_OES_texture_3D", "GL_APPLE_texture_max_level", "GL_EXT_debug_label", "GL_EXT_shadow_samplers",
                       "GL_IMG_texture_compression_pvrtc", "GL_EXT_texture_filter_anisotropic", "GL_OES_texture_npot"});
    rec.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
    GetGLESCommandLine().forceClamped = true;
    Probe(kGfxLevelES2);
    // A reference to the global record, so the checks after the second probe see the new values
    // through it.
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatPVRTC4RGB]);
    EXPECT_EQ(1, caps.maxAnisoLevel);
    EXPECT_EQ(1, caps.npot);
    EXPECT_TRUE(caps.has3DTexture);
    EXPECT_TRUE(caps.hasMipMaxLevel);
    EXPECT_TRUE(caps.gles.hasDebugLabel);
    EXPECT_TRUE(caps.hasShadowSamplers);
    // The same driver without the clamp: the three capabilities held back above now appear, which
    // shows that the clamp and not the list was the cause.
    GetGLESCommandLine().forceClamped = false;
    Probe(kGfxLevelES2);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatPVRTC4RGB]);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(2, caps.npot);
}

TEST_F(ProbeTest, DesktopLevelIsLoweredToWhatTheContextOffers)
{
    // The context offers 4.1 while 4.5 is asked for, so the level drops to 4.1, both in the
    // variable passed to the probe and in the capability record. A 3.3 context asked for the same
    // level drops to 3.3.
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
    // A driver limit of 0 is stored as 1 sample, so code that uses the maximum as a cap, such as
    // CreateColorRenderSurface, still has a valid count.
    rec.SetInteger(GL_MAX_SAMPLES, 0);
    Probe(kGfxLevelES3);
    EXPECT_FALSE(GetGraphicsCaps().hasMultiSample);
    EXPECT_FALSE(GetGraphicsCaps().hasMultiSampleAutoResolve);
    EXPECT_EQ(1, GetGraphicsCaps().gles.maxSamples);
    // Probed again without a reset: the flags turned off by the first probe have to come back when
    // the driver reports 4.
    rec.SetInteger(GL_MAX_SAMPLES, 4);
    Probe(kGfxLevelES3);
    EXPECT_TRUE(GetGraphicsCaps().hasMultiSample);
    EXPECT_EQ(4, GetGraphicsCaps().gles.maxSamples);
}

TEST_F(ProbeTest, HalfFloatWithoutRGOnES2)
{
    // Half floats alone bring only the four-channel format. The one- and two-channel formats also
    // need the red and red-green textures of a second extension, which is not reported here.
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
    // The probe is called directly, because the fixture's Probe has a capture of its own that
    // would take the lines this test reads.
    GraphicsCaps& caps = GetGraphicsCaps();
    GfxDeviceLevelGL level = kGfxLevelES3;
    caps.gles.featureLevel = level;
    ScopedLogCapture capture;
    gles::InitCaps(&api, &caps, level);
    // An assertion rather than an expectation, so the indexing below cannot run past the end of
    // the list.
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
    EXPECT_EQ(gl::kGLFormatSRGB8A8, t.GetFormat(kTexFormatRGBA32, kTexColorSpaceSRGB));
    // The engine format stays sRGB, but without sRGB textures its GL description falls back to the
    // linear RGBA8 storage.
    EXPECT_EQ(GLenum(GL_RGBA8), t.GetFormatDesc(gl::kGLFormatSRGB8A8).internalFormat);  // no sRGB textures
    EXPECT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(t.GetFormat(kRTFormatReserved21, kTexColorSpaceLinear)));
    // These engine format numbers have no GL counterpart and must give "none" rather than a
    // neighbour's entry.
    for (int f : {21, 22, 24, 25, 26, 27, 28, 29, 37, 38, 39, 40})
        EXPECT_EQ(gl::kGLFormatNone, t.GetFormat(TextureFormat(f), kTexColorSpaceLinear)) << f;
    EXPECT_EQ(kGLInvalidEnum, t.GetTextureTarget(kTexDim3D));
    // The tables are computed from the capabilities when Init runs, so changing a capability has
    // no effect until Init is called again. The sRGB storage and the 3D target appear only after
    // the second call.
    caps.gles.hasSRGBTextures = true;
    caps.has3DTexture = true;
    t.Init(caps, kGfxLevelES3);
    EXPECT_EQ(GLenum(GL_SRGB8_ALPHA8), t.GetFormatDesc(gl::kGLFormatSRGB8A8).internalFormat);
    EXPECT_EQ(GLenum(GL_TEXTURE_3D), t.GetTextureTarget(kTexDim3D));
    // A disabled comparison has to let everything pass, which in GL is GL_ALWAYS. Values without a
    // counterpart, such as quads, give the invalid enum.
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

// Maps the internal format of a texture made elsewhere back to the engine's number. Several GL
// formats share one result, for example 24-bit depth with and without stencil both give 30, so the
// lookup cannot be reversed without loss.
TEST(TranslateGLES, ReverseFormatLookupOfAdoptedTextures)
{
    struct Case
    {
        GLenum internal;
        int format;
    };
    const Case cases[] = {
        {GL_ALPHA, 13}, {GL_ALPHA8_EXT, 13}, {GL_ALPHA16, 14}, {GL_RGB8, 1}, {GL_RGBA4, 17}, {GL_RGB5_A1, 16},
        {GL_RGB10_A2, 11}, {GL_DEPTH_COMPONENT16, 29}, {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 29}, {GL_DEPTH_COMPONENT24, 30},
        {GL_DEPTH24_STENCIL8, 30}, {GL_R16_EXT, 19}, {GL_R16F, 19}, {GL_R32F, 22}, {GL_RG16F, 20}, {GL_RG32F, 23},
        {GL_RGB32F, 24}, {GL_RGBA32F, 25}, {GL_RGBA16F, 21}, {GL_RGB565, 15}, {GL_SRGB8, 2}, {GL_SRGB_ALPHA_EXT, 4},
        {GL_SRGB8_ALPHA8, 4}, {GL_BGRA8_EXT, 7}, {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 33},
        {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 38}, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 45}, {GL_ATC_RGB_AMD, 47},
        {GL_ETC1_RGB8_OES, 49}, {GL_COMPRESSED_RGB8_ETC2, 51}, {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 53},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 55}, {GL_COMPRESSED_SIGNED_RG11_EAC, 60}, {GL_COMPRESSED_RGBA_ASTC_4x4, 61},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12, 72},
        // Everything else, the two most common sized formats among them, reads as RGBA8.
        {GL_RGBA8, 3}, {GL_R8, 3}, {GL_RG8, 3}, {0x1234, 3},
    };
    // The format is printed in hexadecimal, the way GL headers list these values.
    for (const Case& c : cases)
        EXPECT_EQ(c.format, static_cast<int>(TranslateGLES::GetFormatGLES(c.internal))) << std::hex << c.internal;
}

TEST(TranslateGLES, ObjectTypesBarriersStagesAndVertexBitfields)
{
    GetGraphicsCaps().Reset();
    GraphicsCaps& caps = GetGraphicsCaps();
    TranslateGLES first;
    first.Init(caps, kGfxLevelES3);
    // The probe never reports the newer debug extension, so labels use the older one's names;
    // the table is the process's first device's, whatever a later device reports.
    caps.gles.hasDebugKHR = true;
    TranslateGLES second;
    second.Init(caps, kGfxLevelES3);
    // Both objects are checked because the second was initialised with the newer debug extension
    // switched on and still has to give the same names as the first.
    for (const TranslateGLES* t : {&first, &second})
    {
        EXPECT_EQ(GLenum(GL_BUFFER_OBJECT_EXT), t->ObjectType(gl::kBuffer));
        EXPECT_EQ(GLenum(GL_PROGRAM_PIPELINE_OBJECT_EXT), t->ObjectType(gl::kProgramPipeline));
        EXPECT_EQ(GLenum(GL_TRANSFORM_FEEDBACK), t->ObjectType(gl::kTransformFeedback));
        EXPECT_EQ(GLenum(GL_TEXTURE), t->ObjectType(gl::kTexture));
        EXPECT_EQ(GLenum(GL_RENDERBUFFER), t->ObjectType(gl::kRenderbuffer));
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER), t->ObjectType(gl::kFramebuffer));
        EXPECT_EQ(kGLInvalidEnum, t->ObjectType(gl::kObjectTypeCount));
    }
    EXPECT_EQ(GLbitfield(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT), TranslateGLES::MemoryBarrierBits(gl::kBarrierVertexAttribArray));
    EXPECT_EQ(GLbitfield(GL_TEXTURE_FETCH_BARRIER_BIT), TranslateGLES::MemoryBarrierBits(gl::kBarrierTextureFetch));
    EXPECT_EQ(GLbitfield(GL_SHADER_STORAGE_BARRIER_BIT), TranslateGLES::MemoryBarrierBits(gl::kBarrierShaderStorage));
    // The count itself is not a barrier. It gives an empty mask, while the enum lookups give the
    // invalid value for input they do not know.
    EXPECT_EQ(0u, TranslateGLES::MemoryBarrierBits(gl::kMemoryBarrierTypeCount));
    EXPECT_EQ(4u, TranslateGLES::GetShaderStageIndex(GL_FRAGMENT_SHADER));
    EXPECT_EQ(5u, TranslateGLES::GetShaderStageIndex(GL_COMPUTE_SHADER));
    EXPECT_EQ(kGLInvalidEnum, TranslateGLES::GetShaderStageIndex(GL_TEXTURE_2D));
    EXPECT_EQ(GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT), TranslateGLES::FramebufferMask(gl::kMaskColorDepth));
    // Colour attachments count from 0, so the last of eight is attachment 7.
    EXPECT_EQ(GLenum(GL_COLOR_ATTACHMENT0 + 7), TranslateGLES::FramebufferRead(gl::kReadColorLast));
    // Kind in bits 0-1, count - 1 in bits 2-3, format in bits 4-6.
    EXPECT_EQ(0x01 | 0x0C | 0x30, TranslateGLES::VertexArrayKindBitfield(gl::kVertexAttribNormalized) |
                                      TranslateGLES::VertexArraySizeBitfield(4) |
                                      TranslateGLES::VertexArrayTypeBitfield(kChannelFormatColor));
    // The format's number shifted left by 4: 2 gives 0x20 and 4 gives 0x40. In the sum above, kind
    // 1, (4 - 1) << 2 = 0x0C and 3 << 4 = 0x30 make 0x3D, with no bits shared between the three
    // fields.
    EXPECT_EQ(0x20, TranslateGLES::VertexArrayTypeBitfield(kChannelFormatByte));
    EXPECT_EQ(0x40, TranslateGLES::VertexArrayTypeBitfield(kChannelFormatUInt32));
    GetGraphicsCaps().Reset();
}

TEST_F(ApiGLESTest, FormatPredicatesReadTheDescriptions)
{
    const TranslateGLES& t = api.translate;
    // Whether this format counts as depth-stencil depends on the stencil capability, so the check
    // compares the two instead of expecting a fixed answer.
    EXPECT_TRUE(gl::IsFormatDepthStencil(t, gl::kGLFormatDepth24Stencil8) == GetGraphicsCaps().hasStencil);
    EXPECT_FALSE(gl::IsFormatDepthStencil(t, gl::kGLFormatDepth16));
    EXPECT_TRUE(gl::IsFormatIEEE754(t, gl::kGLFormatRGBA16F));
    EXPECT_TRUE(gl::IsFormatIEEE754(t, gl::kGLFormatR32F));
    EXPECT_FALSE(gl::IsFormatIEEE754(t, gl::kGLFormatRGBA8));
    // A 32-bit integer format and a 32-bit float format of the same size must be told apart by
    // their descriptions, not by their width.
    EXPECT_TRUE(gl::IsFormatInteger(t, gl::kGLFormatRGBA32I));
    EXPECT_FALSE(gl::IsFormatInteger(t, gl::kGLFormatRGBA32F));
}

TEST_F(ApiGLESTest, DebugLabelsGoThroughTheLabelExtensionOnlyWhenReported)
{
    // The capability is off in the fixture, so the label is dropped without a call to either
    // labelling function.
    api.DebugLabel(gl::kTexture, 5, -1, "Ignored");
    EXPECT_EQ(0u, rec.Count("glLabelObjectEXT") + rec.Count("glObjectLabel"));
    GetGraphicsCaps().gles.hasDebugLabel = true;
    // A length of -1 means the text ends at its terminating zero. The recorded call shows 0
    // instead, because that is how the EXT function expresses the same thing.
    api.DebugLabel(gl::kTexture, 5, -1, "Albedo");
    ASSERT_EQ(1u, rec.Count("glLabelObjectEXT"));
    EXPECT_EQ(std::to_string(GL_TEXTURE) + " 5 0 \"Albedo\"", rec.CallsNamed("glLabelObjectEXT")[0].args);
    char label[16];
    GLsizei length = -1;
    // The size passed in is the whole buffer, while the length returned leaves out the terminating
    // zero: 6 for "Albedo".
    api.GetDebugLabel(gl::kTexture, 5, sizeof(label), &length, label);
    EXPECT_STREQ("Albedo", label);
    EXPECT_EQ(6, length);
    // Another kind of object under the same name has its own label.
    api.GetDebugLabel(gl::kRenderbuffer, 5, sizeof(label), &length, label);
    EXPECT_STREQ("", label);
    EXPECT_EQ(0, length);
}

TEST_F(ApiGLESTest, SamplerObjectsAndTextureParameters)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The device allows 8, so the request for 16 further down has to be lowered to 8.
    caps.hasAnisoFilter = true;
    caps.maxAnisoLevel = 8;
    caps.hasShadowSamplers = true;
    caps.gles.hasTextureSRGBDecode = true;
    const GLuint sampler = api.CreateSampler(kTexFilterTrilinear, kTexWrapClamp, 16);
    EXPECT_NE(0u, sampler);
    std::vector<std::string> params;
    // The arguments are collected in call order, so the comparison below fixes the order of the
    // parameters as well as their values.
    for (const auto& c : rec.CallsNamed("glSamplerParameteri"))
        params.push_back(c.args);
    const std::string s = std::to_string(sampler) + " ";
    // No mipmaps on a sampler: trilinear minifies linearly; anisotropy clamped to the device's.
    EXPECT_EQ((std::vector<std::string>{s + std::to_string(GL_TEXTURE_WRAP_S) + " " + std::to_string(GL_CLAMP_TO_EDGE),
                                        s + std::to_string(GL_TEXTURE_WRAP_T) + " " + std::to_string(GL_CLAMP_TO_EDGE),
                                        s + std::to_string(GL_TEXTURE_MAG_FILTER) + " " + std::to_string(GL_LINEAR),
                                        s + std::to_string(GL_TEXTURE_MIN_FILTER) + " " + std::to_string(GL_LINEAR),
                                        s + std::to_string(GL_TEXTURE_MAX_ANISOTROPY_EXT) + " 8"}),
              params);

    api.Invalidate();
    rec.ClearCalls();
    api.BindSampler(2, sampler);
    api.BindSampler(2, sampler);
    EXPECT_EQ(1u, rec.Count("glBindSampler"));
    GLuint deleted = sampler;
    api.DeleteSampler(deleted);
    EXPECT_EQ(kGLUnknownName, deleted);
    EXPECT_EQ(sampler, api.GetSamplerBinding(2));

    rec.ClearCalls();
    api.TextureSampler(kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 4, -0.5f, true, 0, 1);
    // Searches the recorded calls for one with exactly this parameter and value on the 2D target.
    // It reads the record each time it is called, so it also works after the record is cleared.
    auto has = [&](GLenum pname, GLint value) {
        for (const auto& c : rec.CallsNamed("glTexParameteri"))
            if (c.args == std::to_string(GL_TEXTURE_2D) + " " + std::to_string(pname) + " " + std::to_string(value))
                return true;
        return false;
    };
    EXPECT_TRUE(has(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_TRUE(has(GL_TEXTURE_MAX_ANISOTROPY_EXT, 4));
    EXPECT_TRUE(has(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE));
    EXPECT_TRUE(has(GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL));
    EXPECT_TRUE(has(GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT));
    // Mip bias only where the GL has it (desktop).
    EXPECT_EQ(0u, rec.Count("glTexParameterf"));
    // With an anisotropy of 0 and no comparison, neither parameter is sent, and four calls remain.
    rec.ClearCalls();
    api.TextureSampler(kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 0, 0.0f, false, 2, 2);
    EXPECT_FALSE(has(GL_TEXTURE_COMPARE_MODE, GL_NONE));
    EXPECT_FALSE(has(GL_TEXTURE_MAX_ANISOTROPY_EXT, 0));
    EXPECT_EQ(4u, rec.Count("glTexParameteri"));
}

TEST_F(ApiGLESTest, SparseTexturesNeedWholeTilesAndCommitTheMipTail)
{
    // The recorder reports pages of 128x64 texels. A texture 200 wide is not a multiple of 128 and
    // is refused, while 1024x512 divides evenly into 8 by 8 tiles.
    rec.SetInteger(GL_VIRTUAL_PAGE_SIZE_X_EXT, 128);
    rec.SetInteger(GL_VIRTUAL_PAGE_SIZE_Y_EXT, 64);
    int tw = 0, th = 0, levels = 0;
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(api.CreateSparseTexture(1, kTexDim2D, gl::kGLFormatRGBA8, 8, 200, 128, 1, tw, th, levels));
        ASSERT_EQ(1u, capture.Entries().size());
        EXPECT_NE(std::string::npos, capture.Entries()[0].text.find(
                                         "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format "
                                         "is 128x64; trying to create texture of size 200x128"));
    }
    // The refusal comes before any storage is allocated, so a failed call does not leave a
    // half-made texture.
    EXPECT_EQ(0u, rec.Count("glTexStorage2D"));
    // Levels 0 to 2 are committed page by page and the mip tail begins at level 3. The tail has to
    // be committed at creation, because tile uploads skip the commitment for those levels.
    rec.SetTexParameter(GL_NUM_SPARSE_LEVELS_EXT, 3);
    EXPECT_TRUE(api.CreateSparseTexture(1, kTexDim2D, gl::kGLFormatRGBA8, 8, 1024, 512, 1, tw, th, levels));
    EXPECT_EQ(128, tw);
    EXPECT_EQ(64, th);
    EXPECT_EQ(3, levels);
    ASSERT_EQ(1u, rec.Count("glTexPageCommitmentARB"));
    // The tail starts at level 3: 1024 >> 3 by 512 >> 3, committed.
    EXPECT_EQ(std::to_string(GL_TEXTURE_2D) + " 3 0 0 0 128 64 1 1", rec.CallsNamed("glTexPageCommitmentARB")[0].args);
    // Releases the second tile in each direction at level 1: the offsets are 128 and 64, and the
    // final 0 in the recorded arguments means the page is released.
    api.CommitSparseTexturePages(1, kTexDim2D, 1, 128, 64, 128, 64, 1, false);
    EXPECT_EQ(std::to_string(GL_TEXTURE_2D) + " 1 128 64 0 128 64 1 0", rec.CallsNamed("glTexPageCommitmentARB")[1].args);
}

TEST_F(ApiGLESTest, ElementArrayWorkaroundRebindsTheArrayBuffer)
{
    GetGraphicsCaps().gles.hasBuggyBindElementArrayBuffer = true;
    // The workaround keeps its state per process and not per layer, so installing it affects any
    // layer in use until Uninstall at the end of the test.
    BuggyBindElementArrayBufferWorkaround::Install(api);
    BuggyBindElementArrayBufferWorkaround::Install(api);  // a second device keeps the driver's function
    ASSERT_TRUE(BuggyBindElementArrayBufferWorkaround::IsInstalled());
    api.Invalidate();
    rec.ClearCalls();
    api.BindMemoryBuffer(4, gl::kArrayBuffer);
    api.BindElementArrayBuffer(9);
    std::vector<std::string> binds;
    // Only the target and the buffer of each bind are kept, in order, since the test is about
    // which bind follows which.
    for (const auto& c : rec.CallsNamed("glBindBuffer"))
        binds.push_back(c.args);
    const std::string array = std::to_string(GL_ARRAY_BUFFER), elements = std::to_string(GL_ELEMENT_ARRAY_BUFFER);
    // Uploads go to the copy-write target here, so the array binding is the one the vertex code made.
    EXPECT_EQ((std::vector<std::string>{std::to_string(GL_COPY_WRITE_BUFFER) + " 4", elements + " 9", array + " 0"}), binds);
    rec.ClearCalls();
    // This call binds buffer 6 to the array target and the workaround remembers it. Binding
    // element buffer 10 must then be followed by a new bind of 6, where the first round, with
    // nothing remembered, bound 0.
    api.EnableVertexArrayAttrib(0, 6, gl::kVertexAttribFloat, 3, kChannelFormatFloat, 12, nullptr);
    api.BindElementArrayBuffer(10);
    binds.clear();
    for (const auto& c : rec.CallsNamed("glBindBuffer"))
        binds.push_back(c.args);
    EXPECT_EQ((std::vector<std::string>{array + " 6", elements + " 10", array + " 6"}), binds);
    // Invalidate forgets the remembered buffer.
    api.Invalidate();
    rec.ClearCalls();
    api.BindElementArrayBuffer(11);
    EXPECT_EQ(array + " 0", rec.CallsNamed("glBindBuffer").back().args);
    // Left installed, the replaced bind function would add extra calls to the counts of later
    // tests.
    BuggyBindElementArrayBufferWorkaround::Uninstall();
}

TEST_F(ApiGLESTest, VertexAttributeRecordsSkipRepeatsButNotStaleNames)
{
    api.Invalidate();
    rec.ClearCalls();
    // With a buffer bound, GL takes the pointer argument as a byte offset into it; this one is 12
    // bytes.
    const void* at12 = reinterpret_cast<const void*>(12);
    api.EnableVertexArrayAttrib(1, 5, gl::kVertexAttribNormalized, 4, kChannelFormatColor, 16, at12);
    api.EnableVertexArrayAttrib(1, 5, gl::kVertexAttribNormalized, 4, kChannelFormatColor, 16, at12);
    EXPECT_EQ(1u, rec.Count("glVertexAttribPointer"));
    EXPECT_EQ(1u, rec.Count("glEnableVertexAttribArray"));
    // The recorder writes the offset as "ptr", so this line checks the size, type, normalisation
    // and stride but not the 12.
    EXPECT_EQ("1 4 " + std::to_string(GL_UNSIGNED_BYTE) + " 1 16 ptr", rec.CallsNamed("glVertexAttribPointer")[0].args);
    // Any field of the record differing reaches GL.
    api.EnableVertexArrayAttrib(1, 5, gl::kVertexAttribNormalized, 3, kChannelFormatColor, 16, at12);
    api.EnableVertexArrayAttrib(1, 5, gl::kVertexAttribInteger, 3, kChannelFormatUInt32, 16, at12);
    // The counts run on from the first request: the change from 4 components to 3 makes the second
    // pointer call, and the change to an integer attribute goes to the integer entry point
    // instead.
    EXPECT_EQ(2u, rec.Count("glVertexAttribPointer"));
    EXPECT_EQ(1u, rec.Count("glVertexAttribIPointer"));
    // A deleted buffer's name may come back from GL: the record naming it is forgotten.
    GLuint five = 5;
    api.DeleteBuffer(five);
    api.EnableVertexArrayAttrib(1, 5, gl::kVertexAttribInteger, 3, kChannelFormatUInt32, 16, at12);
    // The request is equal to the last one, so without forgetting the deleted buffer it would be
    // dropped and the attribute would go on pointing at the old buffer.
    EXPECT_EQ(2u, rec.Count("glVertexAttribIPointer"));
    // After Invalidate every request reaches GL, even one equal to a zeroed record.
    api.EnableVertexArrayAttrib(2, 0, gl::kVertexAttribFloat, 1, kChannelFormatFloat, 0, nullptr);
    api.Invalidate();
    rec.ClearCalls();
    api.EnableVertexArrayAttrib(2, 0, gl::kVertexAttribFloat, 1, kChannelFormatFloat, 0, nullptr);
    EXPECT_EQ(1u, rec.Count("glVertexAttribPointer"));
    // Double attributes have no ES entry point: enabled, never pointed.
    api.EnableVertexArrayAttrib(3, 7, gl::kVertexAttribDouble, 2, kChannelFormatFloat, 16, nullptr);
    EXPECT_EQ(1u, rec.Count("glVertexAttribPointer"));
    EXPECT_EQ(0u, rec.Count("glVertexAttribIPointer"));
}

TEST_F(ApiGLESTest, PolygonModePatchesIndirectDrawsAndCapture)
{
    api.SetPolygonMode(true);
    EXPECT_EQ(0u, rec.Count("glPolygonMode"));  // ES: no polygon modes
    GetGraphicsCaps().gles.hasPolygonMode = true;
    // With the capability on, Invalidate puts the mode to fill. The wireframe request below is
    // then a real change and makes one call, and its repeat makes none.
    api.Invalidate();
    EXPECT_EQ("1032 " + std::to_string(GL_FILL), rec.CallsNamed("glPolygonMode").back().args);
    rec.ClearCalls();
    api.SetPolygonMode(true);
    api.SetPolygonMode(true);
    EXPECT_EQ(1u, rec.Count("glPolygonMode"));
    // The depth offset for lines is switched on along with line drawing, so an offset applies in
    // wireframe as well.
    EXPECT_TRUE(api.IsEnabled(gl::kPolygonOffsetLine));
    api.SetPatchVertices(3);
    api.SetPatchVertices(3);
    EXPECT_EQ(1u, rec.Count("glPatchParameteri"));
    // Invalidate forgets the patch size, so the same value of 3 has to be sent to GL again.
    api.Invalidate();
    rec.ClearCalls();
    api.SetPatchVertices(3);
    EXPECT_EQ(1u, rec.Count("glPatchParameteri"));

    api.BindDrawIndirectBuffer(4);
    api.BindDrawIndirectBuffer(4);
    EXPECT_EQ(1u, rec.Count("glBindBuffer"));
    // The 32 is an offset into the bound indirect buffer and goes to GL as a pointer, which the
    // recorder prints as "ptr".
    api.DrawIndirect(kPrimitiveTriangles, 32);
    EXPECT_EQ(std::to_string(GL_TRIANGLES) + " ptr", rec.CallsNamed("glDrawArraysIndirect")[0].args);
    rec.ClearCalls();
    api.DrawCapture(kPrimitivePoints, 6);
    // The whole list of calls is compared, so the draw must lie between begin and end, with
    // nothing else around them.
    EXPECT_EQ((std::vector<std::string>{"glBeginTransformFeedback", "glDrawArrays", "glEndTransformFeedback"}), rec.GLCallNames());
    rec.ClearCalls();
    // Slot 23 is the last one shadowed. The repeat is dropped and slot 24 is refused, so together
    // with the atomic-counter and transform-feedback binds there are three calls.
    api.BindShaderStorageBuffer(23, 8);
    api.BindShaderStorageBuffer(23, 8);
    api.BindShaderStorageBuffer(24, 8);  // outside the shadow: refused
    api.BindAtomicCounterBuffer(7, 8);
    api.BindTransformFeedbackBuffer(3, 8);
    EXPECT_EQ(3u, rec.Count("glBindBufferBase"));
    GLuint eight = 8;
    api.DeleteBuffer(eight);
    // Deleting the buffer unbinds it from each of the three slots that held it, which adds three
    // calls to the three before.
    EXPECT_EQ(6u, rec.Count("glBindBufferBase"));
}

TEST_F(ApiGLESTest, DebugOutputInstallsItsCallbackAndPrintsDriverMessages)
{
    // Before the debug capability is on and Init has run, a log message must not reach GL.
    api.debug.Log("ignored");
    EXPECT_EQ(0u, rec.Count("glDebugMessageInsert"));
    GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    g.hasDebugOutput = true;
    g.hasDebugKHR = true;
    // The debug object is const to users of the layer; the cast runs its initialisation here
    // because the fixture never calls the layer's own Init.
    const_cast<DebugGLES&>(api.debug).Init(api);
    EXPECT_TRUE(api.IsEnabled(gl::kDebugOutput));
    EXPECT_TRUE(api.IsEnabled(gl::kDebugOutputSynchronous));
    EXPECT_EQ(1u, rec.Count("glDebugMessageCallback"));
    // Everything on, low "other" messages off, then the three notification kinds off.
    EXPECT_EQ(5u, rec.Count("glDebugMessageControl"));
    api.debug.Log("OPENGL LOG: hello\n");
    ASSERT_EQ(1u, rec.Count("glDebugMessageInsert"));
    EXPECT_EQ(std::to_string(GL_DEBUG_SOURCE_APPLICATION) + " " + std::to_string(GL_DEBUG_TYPE_OTHER) + " 0 " +
                  std::to_string(GL_DEBUG_SEVERITY_NOTIFICATION) + " -1 \"OPENGL LOG: hello\n\"",
              rec.CallsNamed("glDebugMessageInsert")[0].args);

    ScopedLogCapture capture;
    gles::DebugKHRDefaultCallback(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_PERFORMANCE, 7, GL_DEBUG_SEVERITY_MEDIUM, -1,
                                  "slow path", &api.debug.GetCallSite());
    DebugGLES::CallSite clear{"glClear", "Device.cpp", 42};
    // An unknown source is printed as "(null)" and the message is still logged. The Tegra flag is
    // not set at this point, so the message number 131222 does not hold it back.
    gles::DebugKHRDefaultCallback(0x1234, GL_DEBUG_TYPE_ERROR, 131222, GL_DEBUG_SEVERITY_HIGH, -1, "kept", &clear);
    // With the flag set, the low-severity performance message of the same number is dropped, which
    // leaves two lines in the log.
    g.isTegraGpu = true;
    gles::DebugKHRDefaultCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, 131222, GL_DEBUG_SEVERITY_LOW, -1, "dropped", &clear);
    ASSERT_EQ(2u, capture.Lines().size());
    EXPECT_EQ("OPENGL DEBUG: Shader Compiler: performance(medium) 7: slow path (:0, )\n", capture.Lines()[0]);
    EXPECT_EQ("OPENGL DEBUG: (null): error(high) 131222: kept (Device.cpp:42, glClear)\n", capture.Lines()[1]);
}
}

namespace
{
// Depth clears take the float form where the context has it, the double form elsewhere.
TEST_F(ApiGLESTest, DepthClearsTakeTheFormTheContextHas)
{
    // The name of the call expected when the context has the float form and when it does not.
    const struct
    {
        bool hasClearDepthFloat;
        const char* call;
    } cases[] = {{true, "glClearDepthf"}, {false, "glClearDepth"}};
    for (const auto& c : cases)
    {
        GetGraphicsCaps().gles.hasClearDepthFloat = c.hasClearDepthFloat;
        rec.ClearCalls();
        // The depth of 0.25 has an exact binary form, so the recorded text is the same for the
        // float and the double call.
        api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, ColorRGBAf(0, 0, 0, 1), 0.25f, 0);
        ASSERT_EQ(1u, rec.Count(c.call)) << c.call;
        EXPECT_EQ("0.25", rec.CallsNamed(c.call)[0].args);
        // The sum over both forms is 1, so the form that was not expected has not been called as
        // well.
        EXPECT_EQ(1u, rec.Count("glClearDepthf") + rec.Count("glClearDepth")) << c.call;
        EXPECT_EQ(1u, rec.Count("glClear"));
    }
}

// One draw buffer on desktop GL is set with glDrawBuffer; ES, and two buffers or more, take
// the list.
TEST_F(ApiGLESTest, DrawBuffersTakeTheSingleFormOnlyForOneBufferOnDesktopGL)
{
    // The one-buffer cases use only the first entry of this list.
    const GLenum two[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    const struct
    {
        int level, count;
        const char* call;
    } cases[] = {
        {kGfxLevelCore32, 1, "glDrawBuffer"},   {kGfxLevelCore45, 1, "glDrawBuffer"}, {kGfxLevelCore32, 2, "glDrawBuffers"},
        {kGfxLevelES3, 1, "glDrawBuffers"},     {kGfxLevelES2, 1, "glDrawBuffers"},   {kGfxLevelES31AEP, 2, "glDrawBuffers"},
    };
    for (const auto& c : cases)
    {
        GetGraphicsCaps().gles.featureLevel = c.level;
        rec.ClearCalls();
        // Cleared separately from the calls, so a list left by the case before cannot satisfy the
        // comparison at the end.
        rec.m_LastDrawBuffers.clear();
        api.BindFramebufferDrawBuffers(0, c.count, two);
        EXPECT_EQ(1u, rec.Count(c.call)) << c.level << " " << c.count;
        // Exactly one of the two forms may be used, never both.
        EXPECT_EQ(1u, rec.Count("glDrawBuffer") + rec.Count("glDrawBuffers"));
        // Whichever form was used, the buffers that reached GL have to be the first `count`
        // entries in their order.
        EXPECT_EQ(std::vector<GLenum>(two, two + c.count), rec.m_LastDrawBuffers);
    }
}
}
