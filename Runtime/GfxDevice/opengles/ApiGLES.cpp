/*
 * Wraps the OpenGL and OpenGL ES entry points in a layer that shadows the context's state and
 * skips calls that would change nothing. Init loads the entry points, fills the capabilities and
 * prepares the tables that turn engine enums into GL ones. Invalidate then forces GL and the
 * shadow into one known state and switches caching on; it is needed again when other code has
 * changed the context's state. From there a cached setter compares with its shadow, updates it and
 * calls GL. Deleting a texture, buffer, program or framebuffer also clears shadows that name it,
 * since GL may reuse the name.
 */
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Argv.h"
#include "PlatformDependent/iPhonePlayer/ContextGLES.h"

// Set by Init and cleared by the destructor of the same object, so it names the instance
// initialised last, or nothing.
ApiGLES* gGL = nullptr;

// Holds defaults from its first use until ApiGLES::Init fills it. QueryExtension reads it on each
// call, so a query made before Init sees the defaults.
GLESCommandLine& GetGLESCommandLine()
{
    static GLESCommandLine commandLine;
    return commandLine;
}

GLESCommandLine ReadGLESCommandLine()
{
    GLESCommandLine commandLine;
    commandLine.noExtensions = HasARGV("no-extensions");
    commandLine.forceClamped = HasARGV("force-clamped");
    commandLine.forceDesktopGLContext = HasARGV("force-desktop-glcontext");
    return commandLine;
}

// translate and debug are references to heap objects; the const_cast pointers beside them keep the
// writable access that Init and the destructor need.
ApiGLES::ApiGLES()
    : translate(*new TranslateGLES()), debug(*new DebugGLES(*this)), m_TranslatePtr(const_cast<TranslateGLES*>(&translate)),
      m_DebugPtr(const_cast<DebugGLES*>(&debug)), m_Context(gl::GetCurrentContext()), m_Thread(Thread::GetCurrentThreadID())
{
    // Gives each unit a valid target, so that code saving and restoring the binding of an unused
    // unit has one to bind to.
    for (TextureDimension& d : m_TextureTargets)
        d = kTexDim2D;
}

ApiGLES::~ApiGLES()
{
    // Another instance may have taken over gGL since, so it is cleared only while it still points
    // here.
    if (gGL == this)
        gGL = nullptr;
    // The debug object was built with a reference to this one, so it goes first, while the
    // translation tables still exist.
    delete m_DebugPtr;
    delete m_TranslatePtr;
}

// The context must be current before the call. The steps depend on each other: the feature level
// is stored before Load because QueryExtension reads it from the caps, InitCaps needs loaded entry
// points, and the translation tables are set up from the filled caps.
void ApiGLES::Init(GfxDeviceLevelGL& level)
{
    m_Context = gl::GetCurrentContext();
    gGL = this;
    // Read before the entry points are loaded: "-no-extensions" keeps extension names from
    // being looked up at all.
    GetGLESCommandLine() = ReadGLESCommandLine();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.featureLevel = level;
    Load(level);
    gles::InitCaps(this, &caps, level);
    m_TranslatePtr->Init(caps, level);
    // Has to follow Load, since it swaps the loaded glBindBuffer pointer for the wrapper, and
    // InitCaps, which has the caps to fill first.
    if (caps.gles.hasBuggyBindElementArrayBuffer)
        BuggyBindElementArrayBufferWorkaround::Install(*this);
    gles::InitRenderTextureFormatSupport(this, &caps);
    if (caps.gles.hasDebugOutput)
        m_DebugPtr->Init(*this);
}

// ---- the element-array workaround ----

void(GL_APIENTRY* BuggyBindElementArrayBufferWorkaround::s_OriginalBindBuffer)(GLenum, GLuint) = nullptr;
// The name last bound to GL_ARRAY_BUFFER through the wrapper. It is static like the original
// pointer, so all ApiGLES objects using the wrapper share it.
GLuint BuggyBindElementArrayBufferWorkaround::s_ArrayBufferBinding = 0;

// The wrapper calls the stored pointer, so storing the wrapper itself there would make it call
// itself without end.
void BuggyBindElementArrayBufferWorkaround::Install(ApiGLES& api)
{
    // A second device reuses the wrapper; only a driver function is ever stored as the original.
    if (api.glBindBuffer == &BindBufferWrapper || !api.glBindBuffer)
        return;
    s_OriginalBindBuffer = api.glBindBuffer;
    s_ArrayBufferBinding = 0;
    api.glBindBuffer = &BindBufferWrapper;
}

// After an element-array bind the array-buffer binding is set again from the remembered name, so a
// driver that disturbs it there leaves no lasting effect. Binding array buffer 5 and then element
// buffer 9 sends GL three binds: array 5, element 9, array 5.
void GL_APIENTRY BuggyBindElementArrayBufferWorkaround::BindBufferWrapper(GLenum target, GLuint buffer)
{
    s_OriginalBindBuffer(target, buffer);
    if (target == GL_ARRAY_BUFFER)
        s_ArrayBufferBinding = buffer;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        s_OriginalBindBuffer(GL_ARRAY_BUFFER, s_ArrayBufferBinding);
}

// ---- queries ----

bool ApiGLES::QueryExtension(const char* name) const
{
    // With the no-extensions switch the answer is false whatever the driver reports. ES 2
    // contexts, and contexts without glGetStringi, are searched in one long string; the others are
    // asked name by name, because core profiles no longer return the single string.
    if (GetGLESCommandLine().noExtensions || !name)
        return false;
    const int level = GetGraphicsCaps().gles.featureLevel;
    if (level == kGfxLevelES2 || !glGetStringi)
    {
        const char* all = glGetString ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
        if (!all)
            return false;
        // One whole entry of the space-separated list: a prefix of a longer name does not count.
        const size_t n = std::strlen(name);
        // Looking for GL_EXT_a in "GL_EXT_ab GL_EXT_a", the first hit fails because a "b" follows
        // it; the search resumes behind it and the second hit, between a space and the end,
        // counts. Testing p == all first keeps p[-1] from reading before the string.
        for (const char* p = all; (p = std::strstr(p, name)) != nullptr; p += n)
            if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
                return true;
        return false;
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (ext && std::strcmp(ext, name) == 0)
            return true;
    }
    return false;
}

std::string ApiGLES::GetExtensionString() const
{
    if (GetGraphicsCaps().gles.featureLevel == kGfxLevelES2 || !glGetStringi)
    {
        const char* all = glGetString ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
        return all ? all : "";
    }
    // Here each name is preceded by a space, so a non-empty result starts with one, while the
    // single-string branch returns the driver's text unchanged.
    std::string result;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        result += ' ';
        if (ext)
            result += ext;
    }
    return result;
}

const char* ApiGLES::GetDriverString(gl::DriverQuery query) const
{
    if (!glGetString)
        return nullptr;
    // GL numbers the vendor, renderer and version strings consecutively, so the query is added as
    // an offset: 0 asks for the vendor, 1 for the renderer, 2 for the version. The order of
    // gl::DriverQuery must match.
    return reinterpret_cast<const char*>(glGetString(GL_VENDOR + query));
}

GLint ApiGLES::QueryCap(GLenum cap) const
{
    // Starts at 0 because GL leaves the variable alone when it rejects the enum; the same 0 comes
    // back while the entry point is not loaded.
    GLint value = 0;
    if (glGetIntegerv)
        glGetIntegerv(cap, &value);
    return value;
}

// A flush only hands the queued commands to the driver, a finish also waits until they are done;
// other modes do nothing.
void ApiGLES::Submit(gl::SubmitMode mode)
{
    if (mode == gl::kSubmitFlush)
        glFlush();
    else if (mode == gl::kSubmitFinish)
        glFinish();
}

// ---- invalidate ----

// Capabilities, depth, blend, stencil and rasterizer state at GL's defaults (and ours).
void ApiGLES::InvalidateFixedFunctionState(const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& g = caps.gles;
    const int level = g.featureLevel;
    // This runs with caching off, so the calls reach GL although m_EnabledCaps has just been
    // cleared; with caching on, Disable would take the clear bit for the real state and skip the
    // call.
    Disable(gl::kDepthTest);
    Disable(gl::kBlend);
    Disable(gl::kStencilTest);
    Disable(gl::kPolygonOffsetFill);
    Disable(gl::kScissorTest);
    // Write conversion is switched by the device only where it drives it (hasSRGBReadWrite). On
    // OpenGL ES it never does: turning it off here (Mesa offers the control extension) would
    // leave sRGB render textures holding unencoded values, so GL's default (on) stays.
    if (g.hasSRGBWriteControl && caps.hasSRGBReadWrite)
        Disable(gl::kFramebufferSRGB);
    else if (g.hasSRGBWriteControl)
        Enable(gl::kFramebufferSRGB);
    Enable(gl::kDither);
    // The multisample and seamless-cubemap switches belong to desktop GL; an ES context without
    // them would raise GL_INVALID_ENUM.
    if (IsGfxLevelCore(level) && caps.hasMultiSample)
        Enable(gl::kMultisample);
    if (g.isDesktopGLContext)
        Enable(gl::kTextureCubeMapSeamless);

    // With the depth test off, GL_NEVER rejects nothing yet, but the closed depth mask also keeps
    // glClear from touching depth until it is opened.
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(1, 1, 1, 1);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    glStencilMask(0xFF);

    m_CullMode = kCullUnknown;
    // Going through SetCullMode brings the mode shadow, GL's face and the cull-face capability bit
    // into line together.
    SetCullMode(kCullBack);
    glFrontFace(GL_CW);
    if (g.hasPolygonMode)
        SetPolygonMode(false);
}

// Sampler objects and every buffer binding point unbound.
void ApiGLES::InvalidateSamplersAndBuffers(const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& g = caps.gles;
    // All slots are marked unknown first, so units that the loop below does not reach cannot match
    // a real name, and the first BindSampler on them goes to GL.
    for (GLuint& s : m_SamplerBindings)
        s = kGLUnknownName;
    if (g.hasSamplerObjects)
        for (int unit = 0; unit < std::min<int>(caps.maxTexUnits, kMaxTextureUnits); ++unit)
        {
            m_SamplerBindings[unit] = 0;
            glBindSampler(unit, 0);
        }

    if (BuggyBindElementArrayBufferWorkaround::IsInstalled())
        BuggyBindElementArrayBufferWorkaround::Reset();
    // All targets become unknown, and those reset below are then recorded as 0 where the
    // capability exists. The array and element-array slots keep the unknown name although 0 is
    // bound, so the next request for either reaches GL whatever it names.
    for (GLuint& b : m_BufferBindings)
        b = kGLUnknownName;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (g.hasQueryBufferObject)
    {
        glBindBuffer(GL_QUERY_BUFFER, 0);
        m_BufferBindings[gl::kQueryBuffer] = 0;
    }
    if (g.hasIndirectParameters)
    {
        glBindBuffer(GL_PARAMETER_BUFFER, 0);
        m_BufferBindings[gl::kIndirectParametersBuffer] = 0;
    }
    if (g.hasDrawIndirect)
    {
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
        m_BufferBindings[gl::kDrawIndirectBuffer] = 0;
    }
    if (g.hasCopyBuffer)
    {
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        m_BufferBindings[gl::kCopyReadBuffer] = m_BufferBindings[gl::kCopyWriteBuffer] = 0;
    }
    // The loop stops at the smaller of the driver's limit and the shadow's length: past the first
    // GL raises an error, past the second the write would leave the array. The indexed loops below
    // do the same.
    if (g.hasUniformBuffers)
        for (int i = 0; i < std::min<int>(g.maxUniformBufferBindings, kUniformBufferBindings); ++i)
        {
            m_UniformBufferBindings[i] = kGLUnknownName;
            glBindBufferBase(GL_UNIFORM_BUFFER, i, 0);
            m_UniformBufferBindings[i] = 0;
        }
    // No patch has -1 vertices, so the first SetPatchVertices goes to GL.
    m_PatchVertices = -1;
    if (caps.hasTransformFeedback)
        for (int i = 0; i < std::min<int>(g.maxTransformFeedbackBuffers, kTransformFeedbackBindings); ++i)
        {
            glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, i, 0);
            m_TransformFeedbackBufferBindings[i] = 0;
        }
    if (caps.hasComputeShaders)
    {
        for (int i = 0; i < std::min<int>(g.maxShaderStorageBufferBindings, kShaderStorageBindings); ++i)
        {
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, i, 0);
            m_ShaderStorageBufferBindings[i] = 0;
        }
        for (int i = 0; i < std::min<int>(g.maxAtomicCounterBufferBindings, kAtomicCounterBindings); ++i)
        {
            glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, i, 0);
            m_AtomicCounterBufferBindings[i] = 0;
        }
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
        m_BufferBindings[gl::kDispatchIndirectBuffer] = 0;
    }
}

// No program, no textures, the pixel store's alignments, the default framebuffers.
void ApiGLES::InvalidateProgramTexturesAndFramebuffers(const GraphicsCaps& caps, GLuint defaultFramebuffer)
{
    const GraphicsCapsGLES& g = caps.gles;
    const int level = g.featureLevel;
    m_CurrentProgram = 0;
    m_CurrentProgramHasTessellation = false;
    glUseProgram(0);

    m_ActiveTextureUnit = -1;
    // Counting down leaves unit 0 active at the end. The name written here matches the bind that
    // follows, which reaches GL only because caching is off.
    for (int unit = std::min<int>(caps.maxTexUnits, kMaxTextureUnits) - 1; unit >= 0; --unit)
    {
        m_TextureBindings[unit] = 0;
        BindTexture(unit, 0, kTexDim2D);
    }

    // Core ES 2 has no unpack row length, so setting it there would be an error.
    if (IsGfxLevelCore(level) || IsGfxLevelES3(level))
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // An alignment of 1 lets rows of any byte length follow each other without padding. With GL's
    // default of 4, a 3-pixel row of 24-bit colour, 9 bytes long, would be expected to take 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    m_FramebufferBindings[gl::kDrawFramebuffer] = kGLUnknownName;
    BindFramebuffer(gl::kDrawFramebuffer, defaultFramebuffer);
    // The read slot is marked only after the draw bind, because a draw bind that translates to
    // GL_FRAMEBUFFER writes both slots and would overwrite the mark.
    m_FramebufferBindings[gl::kReadFramebuffer] = kGLUnknownName;
    BindFramebuffer(gl::kReadFramebuffer, 0);
}

// The default vertex array bound, every attribute array off and forgotten.
void ApiGLES::InvalidateVertexInput(const GraphicsCaps& caps, GLuint defaultVertexArray)
{
    const GraphicsCapsGLES& g = caps.gles;
    m_DefaultVertexArray = defaultVertexArray;
    if (g.hasVertexArrayObject && glBindVertexArray)
    {
        // The array enables belong to the bound vertex array, so the default one is bound before
        // the loop below switches them off.
        m_VertexArrayBinding = defaultVertexArray;
        glBindVertexArray(defaultVertexArray);
    }
    for (int i = 0; i < g.maxVertexAttribs; ++i)
        glDisableVertexAttribArray(i);
    m_EnabledVertexAttribs = 0;
    // Blank records forget the old pointers, so that EnableVertexArrayAttrib sends the layout
    // again instead of taking it as already set.
    for (VertexArray& record : m_VertexArrays)
        record = VertexArray();
}

void ApiGLES::Invalidate(GLuint defaultFramebuffer, GLuint defaultVertexArray)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_Context = gl::GetCurrentContext();
    m_Thread = Thread::GetCurrentThreadID();
    // While caching is off the setters used by the four steps call GL even when the shadow already
    // matches, so both agree at the end, and only then is caching switched on. The context and
    // thread are recorded anew above, so this also serves after a change of context.
    m_Caching = false;
    m_EnabledCaps = 0;
    InvalidateFixedFunctionState(caps);
    InvalidateSamplersAndBuffers(caps);
    InvalidateProgramTexturesAndFramebuffers(caps, defaultFramebuffer);
    InvalidateVertexInput(caps, defaultVertexArray);
    // A null state makes the next BindStencilState with a real state go through in full.
    m_StencilState = nullptr;
    m_StencilRef = 0;
    m_Caching = true;
}

// ---- drawing ----

void ApiGLES::DrawArrays(GfxPrimitiveType topology, GLint first, GLsizei count, GLsizei instances)
{
    // A program with tessellation accepts patches only, so the flag stored by BindProgram
    // overrides the requested topology. Instance counts below 2, and any count without instancing
    // support, go to the plain call.
    const GLenum mode = m_CurrentProgramHasTessellation ? GL_PATCHES : translate.Topology(topology);
    if (instances >= 2 && GetGraphicsCaps().hasInstancing)
        glDrawArraysInstanced(mode, first, count, instances);
    else
        glDrawArrays(mode, first, count);
}

// Indices are 16 bits wide. With an element buffer bound, indices is a byte offset into that
// buffer, so starting at index 100 means an offset of 200. The base vertex is added to each index
// after it is read.
void ApiGLES::DrawElements(GfxPrimitiveType topology, const void* indices, GLsizei count, GLint baseVertex, GLsizei instances)
{
    const GLenum mode = m_CurrentProgramHasTessellation ? GL_PATCHES : translate.Topology(topology);
    const bool instanced = instances >= 2 && GetGraphicsCaps().hasInstancing;
    // Without base-vertex support the base vertex is dropped: the draw reads from vertex 0.
    const bool useBase = baseVertex != 0 && GetGraphicsCaps().gles.hasDrawBaseVertex;
    if (useBase)
    {
        if (instanced)
            glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
    }
    else if (instanced)
        glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

void ApiGLES::DrawIndirect(GfxPrimitiveType topology, GLintptr offset)
{
    // The offset counts bytes into the buffer bound by BindDrawIndirectBuffer and travels in the
    // pointer parameter; the vertex and instance counts are read from that buffer.
    glDrawArraysIndirect(translate.Topology(topology), reinterpret_cast<const void*>(offset));
}

void ApiGLES::DrawCapture(GfxPrimitiveType topology, GLsizei count)
{
    // Vertex output goes into the buffers bound by BindTransformFeedbackBuffer. GL takes only
    // points, lines or triangles as the capture mode, and the draw inside has to match it, so the
    // topology must translate to one of these.
    glBeginTransformFeedback(translate.Topology(topology));
    DrawArrays(topology, 0, count, 1);
    glEndTransformFeedback();
}

// Only the clear values named in the mask are set. glClear obeys the write masks and the scissor
// test, so a depth clear straight after Invalidate changes nothing until the depth mask is opened.
void ApiGLES::Clear(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    if (mask & GL_COLOR_BUFFER_BIT)
        glClearColor(color.r, color.g, color.b, color.a);
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        // Desktop contexts below 4.1 without the ES 2 compatibility extension have only the
        // double form.
        if (GetGraphicsCaps().gles.hasClearDepthFloat || glClearDepth == nullptr)
            glClearDepthf(depth);
        else
            glClearDepth(double(depth));
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
        glClearStencil(stencil);
    glClear(mask);
}

// ---- shaders and programs ----

GLuint ApiGLES::CreateShader(gl::ShaderStage stage, const char* source)
{
    // The compile result is not looked at here; CheckShader asks for it. With a null length array
    // GL reads source up to its terminating zero.
    const GLuint shader = glCreateShader(translate.GetShaderStage(stage));
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

bool ApiGLES::CheckShader(GLuint& shader, const char* source, gl::ShaderStage stage)
{
    // A compiled shader is left as it is. On failure the shader is deleted and the caller's
    // variable overwritten with kGLUnknownName, so the old name must not be kept elsewhere.
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // GL counts the terminating zero in the log length, so a length of 1 is an empty log.
    if (logLength <= 1)
        ErrorString("GLSL compilation failed, no infolog provided");
    else if (source && source[0])
    {
        std::vector<char> log(logLength + 1, 0);
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        printf_console("-------- Shader compilation failed\n");
        printf_console("%s", log.data());
        DebugTextLineByLine(source);
        printf_console("-------- failed compiling:\n");
        DebugTextLineByLine(translate.GetShaderTitle(stage));
    }
    DeleteShader(shader);
    return false;
}

void ApiGLES::DeleteShader(GLuint& shader)
{
    // Both 0 and kGLUnknownName stand for no object, and writing the latter back makes a second
    // call with the same variable a no-op. The delete methods for programs, framebuffers,
    // renderbuffers, textures, samplers and buffers follow the same pattern.
    if (shader == 0 || shader == kGLUnknownName)
        return;
    glDeleteShader(shader);
    shader = kGLUnknownName;
}

GLuint ApiGLES::CreateProgram()
{
    return glCreateProgram();
}

GLuint ApiGLES::CreateComputeProgram(GLuint shader)
{
    // A compute program has a single stage, so it is attached and linked in one go; the link
    // status still has to be read with CheckProgram.
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    return program;
}

GLuint ApiGLES::CreateGraphicsProgram(GLuint vertex, GLuint control, GLuint eval, GLuint geometry, GLuint fragment)
{
    // The program is returned unlinked, because attribute locations and transform feedback outputs
    // take effect only when set before LinkProgram. Missing stages are passed as 0 or
    // kGLUnknownName and skipped.
    const GLuint program = glCreateProgram();
    // The hint applies at the next link, so it has to be set before LinkProgram; it asks the
    // driver to keep the binary ready for retrieval.
    if (GetGraphicsCaps().gles.hasProgramBinaryRetrievableHint && glProgramParameteri)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, 1);
    for (GLuint s : {vertex, control, eval, geometry, fragment})
        if (s != 0 && s != kGLUnknownName)
            glAttachShader(program, s);
    return program;
}

void ApiGLES::LinkProgram(GLuint program)
{
    glLinkProgram(program);
}

bool ApiGLES::CheckProgram(GLuint& program)
{
    // Works like CheckShader: success leaves the program alone, failure deletes it and overwrites
    // the caller's name.
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 1)
    {
        std::vector<char> log(logLength + 1, 0);
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        char* message = nullptr;
        // asprintf returns a negative value when it cannot allocate, and message must not be used
        // then. On success the buffer belongs to the caller, hence the free.
        if (asprintf(&message, "-------- GLSL link error: %s\n\n", log.data()) >= 0)
        {
            ErrorString(message);
            std::free(message);
        }
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteProgram(program);
    return false;
}

void ApiGLES::DeleteProgram(GLuint& program)
{
    if (program == 0 || program == kGLUnknownName)
        return;
    // GL only marks a program that is in use for deletion, so it is taken out of use first.
    // Without the shadow reset, a new program given the same name would look already bound.
    if (program == m_CurrentProgram)
    {
        m_CurrentProgram = 0;
        m_CurrentProgramHasTessellation = false;
        glUseProgram(0);
    }
    glDeleteProgram(program);
    program = kGLUnknownName;
}

void ApiGLES::BindProgram(GLuint program, bool hasTessellation)
{
    // Only the name is compared, so hasTessellation has to be the same each time for a given
    // program: a different flag for the program already bound is not stored.
    if (m_Caching && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    m_CurrentProgramHasTessellation = hasTessellation;
    glUseProgram(program);
}

// ---- framebuffers ----

GLuint ApiGLES::CreateFramebuffer()
{
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    return fb;
}

void ApiGLES::BindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer)
{
    // Skipped on an equal shadow whatever the caching says: Invalidate writes the unknown name first.
    if (m_FramebufferBindings[target] == framebuffer)
        return;
    const GLenum glTarget = translate.FramebufferTarget(target);
    // GL_FRAMEBUFFER binds the draw and the read target together, so both slots must follow or a
    // later read bind could be skipped wrongly.
    if (glTarget == GL_FRAMEBUFFER)
        m_FramebufferBindings[gl::kDrawFramebuffer] = m_FramebufferBindings[gl::kReadFramebuffer] = framebuffer;
    else
        m_FramebufferBindings[target] = framebuffer;
    glBindFramebuffer(glTarget, framebuffer);
}

namespace
{
const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
        case 0x8CDA: return "INCOMPLETE_FORMATS";
        case 0x8CDB: return "INCOMPLETE_DRAW_BUFFER";
        case 0x8CDC: return "INCOMPLETE_READ_BUFFER";
        case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
        default: return "unknown error";
    }
}

const char* AttachmentTypeName(GLint type)
{
    switch (type)
    {
        case GL_RENDERBUFFER: return "GL_RENDERBUFFER";
        case GL_TEXTURE: return "GL_TEXTURE";
        default: return "GL_NONE";
    }
}
}

bool ApiGLES::CheckFramebuffer(GLuint framebuffer, bool report)
{
    // The draw slot is used because GL takes GL_FRAMEBUFFER in the status and attachment queries
    // to mean the draw framebuffer. The earlier one is bound again at the end, and the result is
    // the same whether or not report asks for a message.
    const GLuint previous = m_FramebufferBindings[gl::kDrawFramebuffer];
    BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE && report)
    {
        char line[256];
        std::snprintf(line, sizeof(line), "OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n",
                      FramebufferStatusName(status));
        std::string message = line;
        // Attachment points with object name 0 are left out. An index of 0 or more fills the
        // number in the colour format, -1 selects the form without one: colour slot 1 holding
        // texture 7 gives "GL_COLOR_ATTACHMENT1 Type:GL_TEXTURE Value:7".
        auto describe = [&](GLenum attachment, const char* fmt, int index) {
            GLint name = 0, type = GL_NONE;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            if (name == 0)
                return;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            if (index >= 0)
                std::snprintf(line, sizeof(line), fmt, index, AttachmentTypeName(type), name);
            else
                std::snprintf(line, sizeof(line), fmt, AttachmentTypeName(type), name);
            message += line;
        };
        for (int i = 0; i < GetGraphicsCaps().maxMRTs; ++i)
            describe(GL_COLOR_ATTACHMENT0 + i, "GL_COLOR_ATTACHMENT%d Type:%s Value:%d\n", i);
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT Type:%s Value:%d\n", -1);
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT Type:%s Value:%d\n", -1);
        ErrorString(message);
    }
    BindFramebuffer(gl::kDrawFramebuffer, previous);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// The single-buffer call reads buffers[0], so the list must hold at least one entry there. GL
// keeps the draw buffers with the framebuffer object, and they are not shadowed here.
void ApiGLES::BindFramebufferDrawBuffers(GLuint, int count, const GLenum* buffers)
{
    // The caller has bound the framebuffer. ES has only the list form; desktop GL sets one
    // buffer with its own call.
    if (count >= 2 || IsGfxLevelES(GetGraphicsCaps().gles.featureLevel) || glDrawBuffer == nullptr)
        glDrawBuffers(count, buffers);
    else
        glDrawBuffer(buffers[0]);
}

void ApiGLES::InvalidateFramebuffer(int count, const GLenum* attachments)
{
    // GL_FRAMEBUFFER means the draw framebuffer, so the one whose contents may go must be bound
    // there. The named attachments are undefined afterwards; skipping the call where it is
    // unsupported merely keeps contents nobody needs.
    if (count <= 0 || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // The loader fills this slot with glDiscardFramebufferEXT where only the extension exists.
    if (glInvalidateFramebuffer)
        glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Copies one rectangle to another and puts both framebuffer bindings back. temporary is used only
// to scale a multisampled source without the scaled-resolve extension; it must be single-sampled
// and reach at least (sx + sw, sy + sh), because the resolve writes to the source's coordinates.
void ApiGLES::BlitFramebuffer(GLuint source, gl::FramebufferRead read, GLuint destination, GLuint temporary, int sx, int sy,
                              int sw, int sh, int dx, int dy, int dw, int dh, gl::FramebufferMask mask)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    const GLuint previousDraw = m_FramebufferBindings[gl::kDrawFramebuffer];
    const GLuint previousRead = m_FramebufferBindings[gl::kReadFramebuffer];
    // GL_SAMPLES describes the draw framebuffer, so the source is bound there just for the query.
    BindFramebuffer(gl::kDrawFramebuffer, source);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (g.requireRebindAfterSamplesQuery)
    {
        BindFramebuffer(gl::kReadFramebuffer, previousRead);
        BindFramebuffer(gl::kDrawFramebuffer, previousDraw);
    }
    const bool scaled = sw != dw || sh != dh;
    const bool multisampled = samples != 0;
    // A single-sampled 64 x 64 source going to 128 x 128 gets GL_LINEAR, equal sizes get
    // GL_NEAREST. The extension's filter reaches GL only when hasMultisampleBlitScaled is set,
    // since the two-step path names its own filters. GL allows linear filtering for colour alone,
    // so a scaled blit may carry no depth or stencil bits.
    const GLenum filter = scaled && multisampled ? GL_SCALED_RESOLVE_NICEST_EXT : (scaled ? GL_LINEAR : GL_NEAREST);
    const GLbitfield bits = TranslateGLES::FramebufferMask(mask);
    GLint previousReadBuffer = GL_BACK;
    // The read buffer is state of the framebuffer object, so it is asked for while the previous
    // read framebuffer is still bound and written back after that one is bound again.
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
    BindFramebuffer(gl::kReadFramebuffer, source);
    // The default framebuffer has no colour attachments, so for source 0 any requested attachment
    // is replaced by the back buffer.
    if (read != gl::kReadLeave)
        glReadBuffer(TranslateGLES::FramebufferRead(source == 0 ? gl::kReadBack : read));
    if (scaled && multisampled && !g.hasMultisampleBlitScaled)
    {
        // Resolve first at the source size, then scale the single-sample copy.
        BindFramebuffer(gl::kDrawFramebuffer, temporary);
        glBlitFramebuffer(sx, sy, sx + sw, sy + sh, sx, sy, sx + sw, sy + sh, bits, GL_NEAREST);
        BindFramebuffer(gl::kReadFramebuffer, temporary);
        BindFramebuffer(gl::kDrawFramebuffer, destination);
        glBlitFramebuffer(sx, sy, sx + sw, sy + sh, dx, dy, dx + dw, dy + dh, bits, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(gl::kDrawFramebuffer, destination);
        glBlitFramebuffer(sx, sy, sx + sw, sy + sh, dx, dy, dx + dw, dy + dh, bits, filter);
    }
    BindFramebuffer(gl::kReadFramebuffer, previousRead);
    if (read != gl::kReadLeave)
        glReadBuffer(static_cast<GLenum>(previousReadBuffer));
    BindFramebuffer(gl::kDrawFramebuffer, previousDraw);
}

void ApiGLES::BlitFramebuffer(GLuint source, gl::FramebufferRead read, GLuint destination, int width, int height,
                              gl::FramebufferMask mask)
{
    // Both rectangles have the same size, so the scaling branch is not reached and 0 can be passed
    // as the temporary. Without blit support nothing is copied.
    if (GetGraphicsCaps().gles.hasBlitFramebuffer)
        BlitFramebuffer(source, read, destination, 0, 0, 0, width, height, 0, 0, width, height, mask);
}

void ApiGLES::DeleteFramebuffer(GLuint& framebuffer, GLuint fallback)
{
    if (framebuffer == 0 || framebuffer == kGLUnknownName)
        return;
    // A fallback equal to the framebuffer being deleted becomes 0. Rebinding before the delete
    // keeps the shadow right; left to itself GL would fall back to 0 without m_FramebufferBindings
    // following.
    const GLuint replacement = fallback == framebuffer ? 0 : fallback;
    if (m_FramebufferBindings[gl::kDrawFramebuffer] == framebuffer)
        BindFramebuffer(gl::kDrawFramebuffer, replacement);
    if (m_FramebufferBindings[gl::kReadFramebuffer] == framebuffer)
        BindFramebuffer(gl::kReadFramebuffer, replacement);
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = kGLUnknownName;
}

GLuint ApiGLES::CreateRenderbuffer(int samples, gl::TexFormat format, int width, int height)
{
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    const GLenum internalFormat = translate.GetFormatDesc(format).internalFormat;
    // 0 and 1 samples both mean ordinary storage. The renderbuffer binding has no shadow, which is
    // why it is bound without a comparison and left at 0.
    if (samples >= 2 && GetGraphicsCaps().hasMultiSample)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return rb;
}

void ApiGLES::DeleteRenderbuffer(GLuint& renderbuffer)
{
    if (renderbuffer == 0 || renderbuffer == kGLUnknownName)
        return;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kGLUnknownName;
}

gl::FramebufferInfo ApiGLES::GetFramebufferInfo() const
{
    // The numbers describe the framebuffer bound at the moment. Fields whose capability is missing
    // keep the value FramebufferInfo gives them, because their query could be an error on such a
    // context.
    gl::FramebufferInfo info;
    const GraphicsCaps& caps = GetGraphicsCaps();
    glGetIntegerv(GL_RED_BITS, &info.redBits);
    glGetIntegerv(GL_GREEN_BITS, &info.greenBits);
    glGetIntegerv(GL_BLUE_BITS, &info.blueBits);
    glGetIntegerv(GL_ALPHA_BITS, &info.alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &info.depthBits);
    if (caps.hasStencil)
        glGetIntegerv(GL_STENCIL_BITS, &info.stencilBits);
    if (caps.hasMultiSample)
    {
        glGetIntegerv(GL_SAMPLES, &info.samples);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &info.sampleBuffers);
    }
    if (caps.gles.hasCoverageSample)
    {
        glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &info.coverageSamples);
        glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &info.coverageBuffers);
    }
    return info;
}

// ---- textures ----

void ApiGLES::ActiveTextureUnit(int unit)
{
    if (m_Caching && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void ApiGLES::BindTexture(GLuint texture, TextureDimension dim)
{
    // The shadow holds -1 while the active unit is unknown, which is treated as unit 0.
    const int unit = std::max(m_ActiveTextureUnit, 0);
    // Cached on the name alone: a texture's dimension never changes under the same name.
    if (m_Caching && m_TextureBindings[unit] == texture)
        return;
    m_TextureBindings[unit] = texture;
    m_TextureTargets[unit] = dim;
    glBindTexture(translate.GetTextureTarget(dim), texture);
}

void ApiGLES::BindTexture(int unit, GLuint texture, TextureDimension dim)
{
    // The unit comes first because the two-argument overload binds on, and records for, the active
    // unit. The unit stays active afterwards.
    ActiveTextureUnit(unit);
    BindTexture(texture, dim);
}

GLuint ApiGLES::CreateTexture(TextureDimension dim, gl::TexFormat format, int levels, int width, int height, int depth)
{
    // The level count returned by the other overload is dropped here, so a caller that needs the
    // trimmed number has to generate the name itself and call that overload.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    CreateTexture(texture, dim, format, levels, width, height, depth);
    return texture;
}

// Sets up the texture's levels without data and returns the number of levels in use, which can be
// lower than requested. It borrows the active unit's binding and puts the previous texture back
// before each return.
int ApiGLES::CreateTexture(GLuint texture, TextureDimension dim, gl::TexFormat format, int levels, int width, int height,
                           int depth)
{
    const GLenum target = translate.GetTextureTarget(dim);
    const gl::FormatDesc& desc = translate.GetFormatDesc(format);
    if (levels >= 2)
    {
        // Levels below the format's smallest block are never allocated.
        int b = 1;
        if (format == 39 || format == 40 || format == 43 || format == 44)
            b = 16;
        else if (format == 41 || format == 42 || format == 45 || format == 46)
            b = dim == kTexDim2D ? 8 : 16;
        else if (desc.flags & gl::kFormatMinBlock4)
            b = 4;
        // m counts the levels from b x b down, and all of them but the first are cut from the end
        // of the chain. If b = 4 gives m = 3, 8 requested levels become 6; with fewer than m
        // requested, one is left.
        const int m = CalculateMipMapCount3D(b, b, depth);
        levels = m <= levels ? levels + 1 - m : 1;
    }
    const int unit = std::max(m_ActiveTextureUnit, 0);
    const GLuint previous = m_TextureBindings[unit];
    const TextureDimension previousDim = m_TextureTargets[unit];
    BindTexture(texture, dim);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.hasTextureStorage)
    {
        // Immutable storage cannot be allocated a second time, so a texture that already has it is
        // left as it is. The count returned then comes from the arguments, not from the texture.
        GLint immutable = 0;
        glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
        {
            BindTexture(previous, previousDim);
            return levels;
        }
    }
    // GL's initial minifying filter expects a full mip chain, without which a one-level texture
    // would be incomplete. TextureSampler can replace both filters.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels >= 2 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (caps.gles.hasTextureBaseLevel)
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The index of the last level is one less than the count: 6 levels give 5. Without this limit
    // GL would look for the levels that were trimmed off and treat the mipmapped texture as
    // incomplete.
    if (caps.hasMipMaxLevel)
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (desc.flags & gl::kFormatStorage)
    {
        // For a cube target glTexStorage2D allocates all six faces at once, so this branch needs
        // no loop over faces, unlike the one below.
        if (dim == kTexDim3D)
            glTexStorage3D(target, levels, desc.internalFormat, width, height, depth);
        else
            glTexStorage2D(target, levels, desc.internalFormat, width, height);
    }
    else
    {
        const bool es2 = caps.gles.featureLevel == kGfxLevelES2;
        // Core ES 2 requires the internal format of glTexImage2D to equal the external one, so the
        // sized format is used on the other levels only.
        const GLint internal = es2 ? desc.externalFormat : desc.internalFormat;
        const bool compressed = desc.flags & gl::kFormatCompressed;
        auto level0 = [&](GLenum t) {
            if (compressed)
                glCompressedTexImage2D(t, 0, desc.internalFormat, width, height, 0, 0, nullptr);
            else
                glTexImage2D(t, 0, internal, width, height, 0, desc.externalFormat, desc.type, nullptr);
        };
        if (dim == kTexDimCUBE)
            for (int face = 0; face < 6; ++face)
                level0(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
        else if (dim == kTexDim3D)
        {
            if (!compressed)
                glTexImage3D(target, 0, internal, width, height, depth, 0, desc.externalFormat, desc.type, nullptr);
        }
        else
            level0(target);
        // The calls above define level 0 alone; generating mipmaps also allocates the smaller
        // levels.
        if (levels >= 2)
            glGenerateMipmap(target);
    }
    BindTexture(previous, previousDim);
    return levels;
}

// Fills one whole level of the texture bound on the active unit; unlike TextureSubImage it neither
// binds nor restores anything. GL numbers the cube faces consecutively, so face 2 is
// GL_TEXTURE_CUBE_MAP_POSITIVE_Y, and a negative face selects the target of dim.
void ApiGLES::TextureImage(TextureDimension dim, int face, gl::TexFormat format, int level, int width, int height, int depth,
                           int imageSize, const void* data)
{
    const GLenum target = face >= 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : translate.GetTextureTarget(dim);
    const gl::FormatDesc& desc = translate.GetFormatDesc(format);
    const bool compressed = desc.flags & gl::kFormatCompressed;
    // Storage from glTexStorage cannot be defined again, so its levels are overwritten in place.
    // For other formats the glTexImage calls below define the level and fill it in one step.
    if (desc.flags & gl::kFormatStorage)
    {
        if (compressed)
            glCompressedTexSubImage2D(target, level, 0, 0, width, height, desc.internalFormat, imageSize, data);
        else if (dim == kTexDim3D)
            glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, data);
        else
            glTexSubImage2D(target, level, 0, 0, width, height, desc.externalFormat, desc.type, data);
        return;
    }
    if (compressed)
    {
        glCompressedTexImage2D(target, level, desc.internalFormat, width, height, 0, imageSize, data);
        return;
    }
    const GLint internal = GetGraphicsCaps().gles.featureLevel == kGfxLevelES2 ? GLint(desc.externalFormat) : GLint(desc.internalFormat);
    if (dim == kTexDim3D)
        glTexImage3D(target, level, internal, width, height, depth, 0, desc.externalFormat, desc.type, data);
    else
        glTexImage2D(target, level, internal, width, height, 0, desc.externalFormat, desc.type, data);
}

// Overwrites part of a level that already exists and then restores the active unit's texture. z
// and depth matter only in the 3D branch and imageSize only for compressed formats; for the rest
// GL works out the size from the dimensions and the unpack alignment.
void ApiGLES::TextureSubImage(GLuint texture, TextureDimension dim, gl::TexFormat format, int level, int x, int y, int z,
                              int width, int height, int depth, int imageSize, const void* data)
{
    const int unit = std::max(m_ActiveTextureUnit, 0);
    const GLuint previous = m_TextureBindings[unit];
    const TextureDimension previousDim = m_TextureTargets[unit];
    BindTexture(texture, dim);
    const GLenum target = translate.GetTextureTarget(dim);
    const gl::FormatDesc& desc = translate.GetFormatDesc(format);
    if (desc.flags & gl::kFormatCompressed)
        glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, imageSize, data);
    else if (dim == kTexDim3D)
        glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, data);
    else
        glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, data);
    BindTexture(previous, previousDim);
}

// The smaller levels are computed from the base level, so that one has to be uploaded first;
// whatever the smaller levels held is replaced.
void ApiGLES::GenerateMipmap(GLuint texture, TextureDimension dim)
{
    const int unit = std::max(m_ActiveTextureUnit, 0);
    const GLuint previous = m_TextureBindings[unit];
    const TextureDimension previousDim = m_TextureTargets[unit];
    BindTexture(texture, dim);
    glGenerateMipmap(translate.GetTextureTarget(dim));
    BindTexture(previous, previousDim);
}

// Works on the texture bound on the active unit, as TextureSampler does. The channels are set one
// by one because ES 3 has no parameter that takes all four.
void ApiGLES::TextureSwizzle(TextureDimension dim, gl::TextureSwizzleFunc func)
{
    const GLenum target = translate.GetTextureTarget(dim);
    GLint swizzle[4];
    translate.GetTextureSwizzle(func, swizzle);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
}

// A shadowMode of 0 switches depth comparison on and 1 switches it off; an srgbDecode of 0 decodes
// and 1 skips decoding. Other values of either leave what the texture had, and settings whose
// capability is missing are skipped.
void ApiGLES::TextureSampler(TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, float mipBias,
                             bool hasMipMaps, int shadowMode, int srgbDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = translate.GetTextureTarget(dim);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, TranslateGLES::Wrap(wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, TranslateGLES::Wrap(wrap));
    if (caps.has3DTexture)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, TranslateGLES::Wrap(wrap));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, TranslateGLES::FilterMag(filter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, TranslateGLES::FilterMin(filter, hasMipMaps));
    // Levels of 0 or less leave the texture's anisotropy alone, and larger ones are cut to the
    // limit: 16 becomes 8 where maxAnisoLevel is 8.
    if (anisoLevel > 0 && caps.hasAnisoFilter)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisoLevel));
    if (caps.hasMipLevelBias)
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);
    if (caps.hasShadowSamplers)
    {
        if (shadowMode == 0)
        {
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (shadowMode == 1)
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (caps.gles.hasTextureSRGBDecode && (srgbDecode == 0 || srgbDecode == 1))
        glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, srgbDecode == 0 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

// A bound sampler object takes the place of the texture's own filter and wrap settings. The
// minifying filter is requested as for a texture without mipmaps, and the parameters not set here,
// such as the comparison mode, keep GL's defaults.
GLuint ApiGLES::CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, TranslateGLES::Wrap(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, TranslateGLES::Wrap(wrap));
    if (caps.has3DTexture)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, TranslateGLES::Wrap(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, TranslateGLES::FilterMag(filter));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, TranslateGLES::FilterMin(filter, false));
    if (anisoLevel > 0 && caps.hasAnisoFilter)
        glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisoLevel));
    return sampler;
}

// Works on the texture the caller has bound, since the name argument is not used. The tile size
// and the sparse level count go back through the references; both tile sizes are 0 when GL reports
// none for the format.
bool ApiGLES::CreateSparseTexture(GLuint, TextureDimension dim, gl::TexFormat format, int levels, int width, int height, int,
                                  int& tileWidth, int& tileHeight, int& sparseLevels)
{
    const GLenum target = translate.GetTextureTarget(dim);
    const gl::FormatDesc& desc = translate.GetFormatDesc(format);
    tileWidth = tileHeight = 0;
    sparseLevels = 0;
    glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &tileWidth);
    glGetInternalformativ(target, desc.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &tileHeight);
    // The tests for 0 come first so that the remainders are not taken with a zero divisor. With a
    // tile of 128, a width of 1024 passes and 1000 is refused.
    if (tileWidth <= 0 || tileHeight <= 0 || width % tileWidth != 0 || height % tileHeight != 0)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying to "
                      "create texture of size %ix%i",
                      tileWidth, tileHeight, width, height);
        ErrorString(message);
        return false;
    }
    // GL accepts the sparse flag only before storage is allocated, and the number of sparse levels
    // is known only afterwards, so these three calls cannot change places.
    glTexParameteri(target, GL_TEXTURE_SPARSE_EXT, 1);
    glTexStorage2D(target, levels, desc.internalFormat, width, height);
    glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &sparseLevels);
    if (sparseLevels < levels && glTexPageCommitment)
    {
        // The mip tail is one page the driver cannot split: commit it whole now.
        const int n = std::min(sparseLevels, 31);
        // The region has the size of the first tail level: a width of 1024 with 3 sparse levels
        // gives 128. Limiting the shift to 31 keeps it within the width of int.
        glTexPageCommitment(target, sparseLevels, 0, 0, 0, std::max(1, width >> n), std::max(1, height >> n), 1, GL_TRUE);
    }
    return true;
}

// Works on the texture bound at the moment. Committing gives the pages memory, releasing them
// loses their contents; the region should follow the tile size that CreateSparseTexture returned.
void ApiGLES::CommitSparseTexturePages(GLuint, TextureDimension dim, int level, int x, int y, int width, int height, int depth,
                                       bool commit)
{
    if (glTexPageCommitment)
        glTexPageCommitment(translate.GetTextureTarget(dim), level, x, y, 0, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}

void ApiGLES::DeleteTexture(GLuint& texture)
{
    if (texture == 0 || texture == kGLUnknownName)
        return;
    // Unbinding a unit makes it the active one, so the original is remembered and restored. The
    // target stored beside the name is needed because GL keeps separate bindings per target, and
    // clearing the slots keeps a reused name from looking already bound.
    const int active = m_ActiveTextureUnit;
    const int units = std::min<int>(GetGraphicsCaps().maxTexUnits, kMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (m_TextureBindings[unit] == texture)
            BindTexture(unit, 0, m_TextureTargets[unit]);
    if (active >= 0)
        ActiveTextureUnit(active);
    glDeleteTextures(1, &texture);
    texture = kGLUnknownName;
}

// The unit has to lie within the shadow array, and the context must support sampler objects.
// Sampler 0 gives the unit back to the texture's own settings.
void ApiGLES::BindSampler(int unit, GLuint sampler)
{
    if (m_Caching && m_SamplerBindings[unit] == sampler)
        return;
    m_SamplerBindings[unit] = sampler;
    glBindSampler(unit, sampler);
}

void ApiGLES::DeleteSampler(GLuint& sampler)
{
    if (sampler == 0 || sampler == kGLUnknownName)
        return;
    glDeleteSamplers(1, &sampler);
    sampler = kGLUnknownName;
}

// ---- buffers ----

GLenum ApiGLES::BindMemoryBuffer(GLuint buffer, gl::BufferTarget target)
{
    // Where useRequestedBufferTargets is off, all requests go to the one target in
    // bufferTargetForUploads. The caller must therefore pass the returned GL target to its next
    // buffer call, not the one it asked for.
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.useRequestedBufferTargets)
        target = static_cast<gl::BufferTarget>(g.bufferTargetForUploads);
    const GLenum glTarget = translate.GetBufferTarget(target);
    // A target beyond the shadow's range has no slot to compare with, so it is bound each time.
    if (m_Caching && target < gl::kBufferTargetCount && m_BufferBindings[target] == buffer)
        return glTarget;
    if (target < gl::kBufferTargetCount)
        m_BufferBindings[target] = buffer;
    glBindBuffer(glTarget, buffer);
    return glTarget;
}

// Repeats the redirection of BindMemoryBuffer, so it clears the same slot that the bind filled. GL
// is called without a comparison.
void ApiGLES::UnbindMemoryBuffer(gl::BufferTarget target)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.useRequestedBufferTargets)
        target = static_cast<gl::BufferTarget>(g.bufferTargetForUploads);
    if (target < gl::kBufferTargetCount)
        m_BufferBindings[target] = 0;
    glBindBuffer(translate.GetBufferTarget(target), 0);
}

// Indexed draws read this very target, so the buffer is bound without the redirection that
// BindMemoryBuffer may apply. The dirty mark is set only when the binding changes.
void ApiGLES::BindElementArrayBuffer(GLuint buffer)
{
    if (m_Caching && m_BufferBindings[gl::kElementArrayBuffer] == buffer)
        return;
    m_BufferBindings[gl::kElementArrayBuffer] = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    MarkTransformDirty();
}

void ApiGLES::BindDrawIndirectBuffer(GLuint buffer)
{
    if (m_Caching && m_BufferBindings[gl::kDrawIndirectBuffer] == buffer)
        return;
    m_BufferBindings[gl::kDrawIndirectBuffer] = buffer;
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
}

namespace
{
// Cached glBindBufferBase on one indexed binding point; indexes outside the shadow are refused.
void BindIndexed(bool caching, GLuint* bindings, int count, GLenum target, int index, GLuint buffer, ApiGLES& api)
{
    if (index < 0 || index >= count)
        return;
    if (caching && bindings[index] == buffer)
        return;
    bindings[index] = buffer;
    api.glBindBufferBase(target, index, buffer);
}
}

void ApiGLES::BindTransformFeedbackBuffer(int index, GLuint buffer)
{
    BindIndexed(m_Caching, m_TransformFeedbackBufferBindings, kTransformFeedbackBindings, GL_TRANSFORM_FEEDBACK_BUFFER, index,
                buffer, *this);
}

void ApiGLES::BindShaderStorageBuffer(int index, GLuint buffer)
{
    BindIndexed(m_Caching, m_ShaderStorageBufferBindings, kShaderStorageBindings, GL_SHADER_STORAGE_BUFFER, index, buffer, *this);
}

void ApiGLES::BindAtomicCounterBuffer(int index, GLuint buffer)
{
    BindIndexed(m_Caching, m_AtomicCounterBufferBindings, kAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER, index, buffer, *this);
}

void ApiGLES::BindUniformBuffer(int index, GLuint buffer)
{
    BindIndexed(m_Caching, m_UniformBufferBindings, kUniformBufferBindings, GL_UNIFORM_BUFFER, index, buffer, *this);
}

// data may be null, in which case glBufferData allocates the storage without filling it. The new
// buffer stays bound on the target that BindMemoryBuffer chose.
GLuint ApiGLES::CreateBuffer(gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferData(glTarget, size, data, usage);
    return buffer;
}

namespace
{
// Takes the target the caller asked for, not the redirected one, because UnbindMemoryBuffer does
// the redirection again itself.
void UnbindAfterUse(ApiGLES& api, gl::BufferTarget target)
{
    if (GetGraphicsCaps().gles.unbindBuffersAfterUse)
        api.UnbindMemoryBuffer(target);
}
}

// glBufferData replaces the whole storage under the same name, so size and usage may change, while
// draws already issued still read the old contents.
void ApiGLES::RecreateBuffer(GLuint buffer, gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage)
{
    glBufferData(BindMemoryBuffer(buffer, target), size, data, usage);
    UnbindAfterUse(*this, target);
}

// The range must lie inside the storage the buffer already has; its size does not change here.
void ApiGLES::UploadBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size, const void* data)
{
    glBufferSubData(BindMemoryBuffer(buffer, target), offset, size, data);
    UnbindAfterUse(*this, target);
}

// A mapping belongs to the buffer object and not to the binding, so the pointer stays usable after
// the unbind, and UnmapBuffer binds the buffer again. The result is null when GL refuses the
// mapping.
void* ApiGLES::MapBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    void* p = glMapBufferRange(BindMemoryBuffer(buffer, target), offset, length, access);
    UnbindAfterUse(*this, target);
    return p;
}

void ApiGLES::UnmapBuffer(GLuint buffer, gl::BufferTarget target)
{
    glUnmapBuffer(BindMemoryBuffer(buffer, target));
    UnbindAfterUse(*this, target);
}

// The offset counts from the start of the mapped range, not of the buffer: with a mapping that
// starts at byte 256, byte 260 has offset 4. GL requires the mapping to have been made with
// GL_MAP_FLUSH_EXPLICIT_BIT.
void ApiGLES::FlushBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length)
{
    glFlushMappedBufferRange(BindMemoryBuffer(buffer, target), offset, length);
    UnbindAfterUse(*this, target);
}

void ApiGLES::ClearBuffer(GLuint buffer, gl::BufferTarget target)
{
    const GLuint zero = 0;
    glClearBufferData(BindMemoryBuffer(buffer, target), GL_R32UI, GL_RED, GL_UNSIGNED_INT, &zero);
    UnbindAfterUse(*this, target);
}

// GL's own clear is preferred, then a mapping written by the CPU; with neither capability nothing
// happens. GL's clear works in 32-bit words, so offset and size have to be multiples of 4.
void ApiGLES::ClearBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (g.hasClearBufferObject)
    {
        const GLuint zero = 0;
        glClearBufferSubData(BindMemoryBuffer(buffer, target), GL_R32UI, offset, size, GL_RED, GL_UNSIGNED_INT, &zero);
        UnbindAfterUse(*this, target);
    }
    else if (g.hasMapBufferRange)
    {
        if (void* p = MapBuffer(buffer, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
        {
            // Word by word: a trailing partial word stays as it was.
            uint32_t* words = static_cast<uint32_t*>(p);
            for (GLsizeiptr i = 0; i < size / 4; ++i)
                words[i] = 0;
        }
        UnmapBuffer(buffer, target);
    }
}

void ApiGLES::CopyBufferSubData(GLuint source, GLuint destination, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size)
{
    const GLenum writeTarget = BindMemoryBuffer(destination, gl::kCopyWriteBuffer);
    // The read side is bound by hand. If it also went through BindMemoryBuffer, both requests
    // could be redirected to one target and the second bind would replace the first. Within a
    // single buffer the two ranges must not overlap.
    if (!m_Caching || m_BufferBindings[gl::kCopyReadBuffer] != source)
    {
        m_BufferBindings[gl::kCopyReadBuffer] = source;
        glBindBuffer(GL_COPY_READ_BUFFER, source);
    }
    glCopyBufferSubData(GL_COPY_READ_BUFFER, writeTarget, readOffset, writeOffset, size);
}

void ApiGLES::DeleteBuffer(GLuint& buffer)
{
    if (buffer == 0 || buffer == kGLUnknownName)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& g = caps.gles;
    // GL drops a deleted buffer from the context's bindings without the shadow noticing. Since
    // names are reused, a stale slot would make a later bind of a new buffer look done, so the
    // shadows are searched before the delete.
    if (m_BufferBindings[gl::kArrayBuffer] == buffer)
    {
        m_BufferBindings[gl::kArrayBuffer] = 0;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (m_BufferBindings[gl::kElementArrayBuffer] == buffer)
    {
        m_BufferBindings[gl::kElementArrayBuffer] = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        MarkTransformDirty();
    }
    struct Guarded
    {
        bool enabled;
        gl::BufferTarget target;
        GLenum glTarget;
    };
    // Targets that a context may lack are paired with their capability, because binding to one it
    // does not know would be an error.
    const Guarded guarded[] = {
        {g.hasQueryBufferObject, gl::kQueryBuffer, GL_QUERY_BUFFER},
        {g.hasIndirectParameters, gl::kIndirectParametersBuffer, GL_PARAMETER_BUFFER},
        {g.hasCopyBuffer, gl::kCopyReadBuffer, GL_COPY_READ_BUFFER},
        {g.hasCopyBuffer, gl::kCopyWriteBuffer, GL_COPY_WRITE_BUFFER},
        {caps.hasComputeShaders, gl::kDispatchIndirectBuffer, GL_DISPATCH_INDIRECT_BUFFER},
        {g.hasDrawIndirect, gl::kDrawIndirectBuffer, GL_DRAW_INDIRECT_BUFFER},
    };
    for (const Guarded& e : guarded)
        if (e.enabled && m_BufferBindings[e.target] == buffer)
        {
            m_BufferBindings[e.target] = 0;
            glBindBuffer(e.glTarget, 0);
        }
    // One buffer can sit at several indexes, so the search does not stop at the first hit.
    auto unbindIndexed = [&](GLuint* bindings, int count, GLenum target) {
        for (int i = 0; i < count; ++i)
            if (bindings[i] == buffer)
            {
                bindings[i] = 0;
                glBindBufferBase(target, i, 0);
            }
    };
    unbindIndexed(m_UniformBufferBindings, kUniformBufferBindings, GL_UNIFORM_BUFFER);
    unbindIndexed(m_TransformFeedbackBufferBindings, kTransformFeedbackBindings, GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindIndexed(m_ShaderStorageBufferBindings, kShaderStorageBindings, GL_SHADER_STORAGE_BUFFER);
    unbindIndexed(m_AtomicCounterBufferBindings, kAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER);
    // GL detaches a deleted buffer from the bound vertex array's attributes and may hand its name
    // out again: a cached record naming it must not make a later request with that name look done.
    for (VertexArray& record : m_VertexArrays)
        if (record.buffer == buffer)
            record = VertexArray();
    glDeleteBuffers(1, &buffer);
    buffer = kGLUnknownName;
}

// ---- vertex arrays and fixed-function state ----

void ApiGLES::EnableVertexArrayAttrib(GLuint index, GLuint buffer, gl::VertexArrayAttribKind kind, int size,
                                      VertexChannelFormat format, GLsizei stride, const void* pointer)
{
    if (index >= kMaxVertexAttribs)
        return;
    // The enable bit is kept apart from the layout record, so switching an array back on does not
    // by itself resend its layout.
    if (!m_Caching || !(m_EnabledVertexAttribs & (1u << index)))
    {
        glEnableVertexAttribArray(index);
        m_EnabledVertexAttribs |= 1u << index;
    }
    // The record gathers what the pointer call would store. The buffer is part of it, because the
    // same layout in another buffer is a different source.
    VertexArray record;
    record.pointer = pointer;
    record.stride = stride;
    record.buffer = buffer;
    record.packed = TranslateGLES::VertexArrayKindBitfield(kind) | TranslateGLES::VertexArraySizeBitfield(size) |
                    TranslateGLES::VertexArrayTypeBitfield(format);
    if (m_Caching && record == m_VertexArrays[index])
        return;
    m_VertexArrays[index] = record;
    const GLenum type = translate.VertexType(format);
    // GL takes the buffer from GL_ARRAY_BUFFER at the moment of the pointer call, so it has to be
    // bound before that; pointer is then a byte offset into it.
    if (!m_Caching || m_BufferBindings[gl::kArrayBuffer] != buffer)
    {
        m_BufferBindings[gl::kArrayBuffer] = buffer;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    // A normalized attribute is scaled, so an unsigned byte of 255 reads as 1.0 in the shader; the
    // plain float kind turns it into 255.0, and the integer kind delivers the integer 255.
    if (kind == gl::kVertexAttribFloat || kind == gl::kVertexAttribNormalized)
        glVertexAttribPointer(index, size, type, kind == gl::kVertexAttribNormalized ? GL_TRUE : GL_FALSE, stride, pointer);
    else if (kind == gl::kVertexAttribInteger)
        glVertexAttribIPointer(index, size, type, stride, pointer);
    // Double attributes need glVertexAttribLPointer, which no ES context has: never drawn.
}

void ApiGLES::DisableVertexArrayAttrib(GLuint index)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. The
    // layout record stays, as GL keeps the pointer of a disabled array, so enabling it again with
    // the same layout needs no new pointer call.
    if (index >= 32 || (m_Caching && !(m_EnabledVertexAttribs & (1u << index))))
        return;
    m_EnabledVertexAttribs &= ~(1u << index);
    glDisableVertexAttribArray(index);
}

void ApiGLES::BindVertexArray(GLuint vao)
{
    if (m_Caching && m_VertexArrayBinding == vao)
        return;
    m_VertexArrayBinding = vao;
    glBindVertexArray(vao);
}

GLuint ApiGLES::CreateVertexArray()
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    return vao;
}

// GL counts a generated name as a vertex array only once it has been bound, so a fresh name from
// CreateVertexArray gives false.
bool ApiGLES::IsVertexArray(GLuint vao) const
{
    return glIsVertexArray && glIsVertexArray(vao) == GL_TRUE;
}

void ApiGLES::DeleteVertexArray(GLuint& vao)
{
    glDeleteVertexArrays(1, &vao);
    vao = 0;
}

void ApiGLES::Enable(gl::EnabledCap cap)
{
    // Each capability has one bit, so the enum values must stay below 64; the shift is done in 64
    // bits because a plain int would be too narrow. Capability 3 sets the bit worth 8.
    const uint64_t bit = uint64_t(1) << cap;
    if (m_Caching && (m_EnabledCaps & bit))
        return;
    m_EnabledCaps |= bit;
    glEnable(translate.Enable(cap));
}

void ApiGLES::Disable(gl::EnabledCap cap)
{
    const uint64_t bit = uint64_t(1) << cap;
    if (m_Caching && !(m_EnabledCaps & bit))
        return;
    m_EnabledCaps &= ~bit;
    glDisable(translate.Enable(cap));
}

// Front and back set the face before culling is enabled, and off leaves the face as it was. Any
// other mode, kCullUnknown among them, changes only the shadow, which makes the next real mode go
// to GL.
void ApiGLES::SetCullMode(CullMode mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == kCullOff)
        Disable(gl::kCullFace);
    else if (mode == kCullFront || mode == kCullBack)
    {
        glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
        Enable(gl::kCullFace);
    }
}

void ApiGLES::SetPolygonMode(bool line)
{
    // Contexts without polygon modes ignore the request. Otherwise the line offset is switched
    // together with line mode; the offset for filled polygons is a separate capability and is not
    // touched.
    if (!GetGraphicsCaps().gles.hasPolygonMode || !glPolygonMode)
        return;
    if (m_Caching && m_PolygonModeLine == line)
        return;
    m_PolygonModeLine = line;
    if (line)
    {
        Enable(gl::kPolygonOffsetLine);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(gl::kPolygonOffsetLine);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void ApiGLES::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    glPatchParameteri(GL_PATCH_VERTICES, count);
}

void ApiGLES::DebugLabel(gl::ObjectType type, GLuint name, GLsizei length, const char* label) const
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugLabel)
        return;
    // The two extensions disagree about length: the KHR call takes a negative value to mean a
    // label that ends at its terminating zero, the EXT call uses 0 for that, so a negative length
    // becomes 0 on the EXT path.
    const GLenum glType = translate.ObjectType(type);
    if (g.hasDebugKHR)
    {
        if (glObjectLabel)
            glObjectLabel(glType, name, length, label);
    }
    else if (glLabelObjectEXT)
        glLabelObjectEXT(glType, name, length < 0 ? 0 : length, label);
}

void ApiGLES::GetDebugLabel(gl::ObjectType type, GLuint name, GLsizei bufSize, GLsizei* length, char* label) const
{
    // Both outputs are emptied before any early return, so without label support the caller gets
    // length 0 and an empty string. Either pointer may be null as far as this step goes.
    if (length)
        *length = 0;
    if (label && bufSize > 0)
        label[0] = 0;
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugLabel)
        return;
    const GLenum glType = translate.ObjectType(type);
    if (g.hasDebugKHR)
    {
        if (glGetObjectLabel)
            glGetObjectLabel(glType, name, bufSize, length, label);
    }
    else if (glGetObjectLabelEXT)
        glGetObjectLabelEXT(glType, name, bufSize, length, label);
}

void ApiGLES::BindStencilState(const GfxStencilState* state, int ref)
{
    // States are compared by address, not by content, and this happens whether caching is on or
    // off. A state must therefore not be edited in place while it is bound, because binding it
    // again with the same reference would send nothing.
    if (state == m_StencilState && ref == m_StencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = ref;
    // A null state only forgets the last one: GL keeps its stencil settings, and the next real
    // state is sent in full.
    if (!state)
        return;
    if (state->stencilEnable)
        Enable(gl::kStencilTest);
    else
        Disable(gl::kStencilTest);
    auto op = [](uint8_t o) { return TranslateGLES::StencilOperation(StencilOp(o)); };
    // The reference value and the read mask are shared by both faces; only the functions and
    // operations differ. Without two-sided support the front settings serve both.
    if (GetGraphicsCaps().hasTwoSidedStencil)
    {
        glStencilFuncSeparate(GL_FRONT, TranslateGLES::Func(CompareFunction(state->stencilFuncFront)), ref, state->readMask);
        glStencilOpSeparate(GL_FRONT, op(state->stencilFailOpFront), op(state->stencilZFailOpFront), op(state->stencilPassOpFront));
        glStencilFuncSeparate(GL_BACK, TranslateGLES::Func(CompareFunction(state->stencilFuncBack)), ref, state->readMask);
        glStencilOpSeparate(GL_BACK, op(state->stencilFailOpBack), op(state->stencilZFailOpBack), op(state->stencilPassOpBack));
    }
    else
    {
        glStencilFunc(TranslateGLES::Func(CompareFunction(state->stencilFuncFront)), ref, state->readMask);
        glStencilOp(op(state->stencilFailOpFront), op(state->stencilZFailOpFront), op(state->stencilPassOpFront));
    }
    // This sets the write mask of both faces at once, and glClear obeys it for stencil too.
    glStencilMask(state->writeMask);
}
