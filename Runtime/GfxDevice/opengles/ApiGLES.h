#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Threads/Thread.h"

// The single object through which the GL back end talks to the driver: the table of entry points
// (its base), the translation tables, and a shadow of the binding and enable state. Wrappers
// translate engine values, consult the shadow and skip GL calls whose state is already set.
//
// Threads: belongs to the thread that owns the GL context; nothing locks.
namespace gl
{
enum FramebufferTarget : int { kDrawFramebuffer = 0, kReadFramebuffer = 1, kFramebufferTargetCount = 2 };
enum SubmitMode : int { kSubmitFlush = 0, kSubmitFinish = 1 };
enum DriverQuery : int { kDriverQueryVendor = 0, kDriverQueryRenderer = 1, kDriverQueryVersion = 2, kDriverQueryExtensions = 3 };
enum ShaderStage : int { kVertexShaderStage = 0, kControlShaderStage, kEvalShaderStage, kGeometryShaderStage, kFragmentShaderStage,
                         kComputeShaderStage, kShaderStageCount };
struct FramebufferInfo
{
    GLint redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0, depthBits = 0, stencilBits = 0, samples = 0,
          sampleBuffers = 0, coverageSamples = 0, coverageBuffers = 0;
};
}

// The name a deleted or never-known object leaves in the shadow: never equal to a request, so
// the next request reaches GL.
constexpr GLuint kGLUnknownName = 0xFFFFFFFFu;

// Command-line switches the back end reads. Each device creation (ApiGLES::Init) takes them from
// the process's command line (SetupArgv), so that the record stays fixed for the device's life.
struct GLESCommandLine
{
    bool noExtensions = false;          // "-no-extensions"
    bool forceClamped = false;          // "-force-clamped"
    bool forceDesktopGLContext = false; // "-force-desktop-glcontext"
};
GLESCommandLine& GetGLESCommandLine();
// The switches as the process's command line gives them.
GLESCommandLine ReadGLESCommandLine();

class ApiGLES : public GLFunctions
{
public:
    enum { kMaxTextureUnits = 32, kMaxVertexAttribs = 11, kUniformBufferBindings = 64, kTransformFeedbackBindings = 4,
           kShaderStorageBindings = 24, kAtomicCounterBindings = 8 };

    ApiGLES();
    ~ApiGLES();
    ApiGLES(const ApiGLES&) = delete;
    ApiGLES& operator=(const ApiGLES&) = delete;

    // Start-up: publish in gGL, load entry points, probe, build translation tables. `level` may be
    // lowered by the probe. `defaultFBO` and `defaultVAO` are the context's defaults.
    void Init(GfxDeviceLevelGL& level);
    // Fills the entry points by lookup (dlsym on the process, then the EGL loader).
    void Load(GfxDeviceLevelGL level);
    // Puts GL into a known state and makes the shadow match it.
    void Invalidate(GLuint defaultFramebuffer = 0, GLuint defaultVertexArray = 0);

    // Queries (start-up only: nothing is cached).
    bool QueryExtension(const char* name) const;
    std::string GetExtensionString() const;
    const char* GetDriverString(gl::DriverQuery query) const;
    GLint QueryCap(GLenum cap) const;
    void Submit(gl::SubmitMode mode);

    // Drawing and clearing.
    void DrawArrays(GfxPrimitiveType topology, GLint first, GLsizei count, GLsizei instances);
    void DrawElements(GfxPrimitiveType topology, const void* indices, GLsizei count, GLint baseVertex, GLsizei instances);
    // Arguments from the bound draw-indirect buffer at `offset`.
    void DrawIndirect(GfxPrimitiveType topology, GLintptr offset);
    // Draws `count` vertices into the bound transform-feedback buffers.
    void DrawCapture(GfxPrimitiveType topology, GLsizei count);
    void Clear(GLbitfield mask, const ColorRGBAf& color, float depth, int stencil);

    // Shaders and programs.
    GLuint CreateShader(gl::ShaderStage stage, const char* source);
    bool CheckShader(GLuint& shader, const char* source, gl::ShaderStage stage);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram();
    // Attaches and links at once (a compute program has one stage).
    GLuint CreateComputeProgram(GLuint shader);
    GLuint CreateGraphicsProgram(GLuint vertex, GLuint control, GLuint eval, GLuint geometry, GLuint fragment);
    void LinkProgram(GLuint program);
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);
    void BindProgram(GLuint program, bool hasTessellation = false);
    GLuint GetCurrentProgram() const { return m_CurrentProgram; }

    // Framebuffers.
    GLuint CreateFramebuffer();
    GLuint GetFramebufferBinding(gl::FramebufferTarget target) const { return m_FramebufferBindings[target]; }
    void BindFramebuffer(gl::FramebufferTarget target, GLuint framebuffer);
    bool CheckFramebuffer(GLuint framebuffer, bool report);
    void DeleteFramebuffer(GLuint& framebuffer, GLuint fallback);
    // glDrawBuffers for several buffers or on ES; glDrawBuffer for one on desktop GL. The caller
    // has bound the framebuffer.
    void BindFramebufferDrawBuffers(GLuint framebuffer, int count, const GLenum* buffers);
    // Copies between framebuffers through glBlitFramebuffer; a scaled multisample source goes
    // through `temporary` first where the driver cannot scale while resolving.
    void BlitFramebuffer(GLuint source, gl::FramebufferRead read, GLuint destination, GLuint temporary, int sx, int sy, int sw,
                         int sh, int dx, int dy, int dw, int dh, gl::FramebufferMask mask);
    void BlitFramebuffer(GLuint source, gl::FramebufferRead read, GLuint destination, int width, int height,
                         gl::FramebufferMask mask);
    // Invalidates (or discards, where only the extension exists) attachments of the bound
    // framebuffer; nothing without framebuffer invalidation.
    void InvalidateFramebuffer(int count, const GLenum* attachments);
    GLuint CreateRenderbuffer(int samples, gl::TexFormat format, int width, int height);
    void DeleteRenderbuffer(GLuint& renderbuffer);
    gl::FramebufferInfo GetFramebufferInfo() const;

    // Textures and samplers.
    void ActiveTextureUnit(int unit);
    int GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    void BindTexture(GLuint texture, TextureDimension dim);
    void BindTexture(int unit, GLuint texture, TextureDimension dim);
    GLuint GetTextureBinding(int unit) const { return m_TextureBindings[unit]; }
    GLuint CreateTexture(TextureDimension dim, gl::TexFormat format, int levels, int width, int height, int depth);
    // Allocates storage on `texture`; returns the levels allocated.
    int CreateTexture(GLuint texture, TextureDimension dim, gl::TexFormat format, int levels, int width, int height, int depth);
    void DeleteTexture(GLuint& texture);
    // Uploads one level of the texture bound by the caller; `face` -1 unless a cube face.
    void TextureImage(TextureDimension dim, int face, gl::TexFormat format, int level, int width, int height, int depth,
                      int imageSize, const void* data);
    // Binds `texture` on the active unit, uploads the rectangle, binds back what the unit had.
    void TextureSubImage(GLuint texture, TextureDimension dim, gl::TexFormat format, int level, int x, int y, int z, int width,
                         int height, int depth, int imageSize, const void* data);
    void GenerateMipmap(GLuint texture, TextureDimension dim);
    void TextureSwizzle(TextureDimension dim, gl::TextureSwizzleFunc func);
    // Parameters of the texture bound to the dimension's target. Shadow mode 0 compares depths,
    // 1 reads raw depth, others leave comparison alone; sRGB decode 0 decodes, 1 skips, others
    // leave it.
    void TextureSampler(TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, float mipBias,
                        bool hasMipMaps, int shadowMode = 2, int srgbDecode = 2);
    // A sampler object with these parameters (minification as without mipmaps).
    GLuint CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel);
    void BindSampler(int unit, GLuint sampler);
    GLuint GetSamplerBinding(int unit) const { return m_SamplerBindings[unit]; }
    // Leaves the sampler shadow as it is: a unit still "bound" to a deleted name is rebound by
    // the next request for another one.
    void DeleteSampler(GLuint& sampler);
    // Sparse storage on the texture the caller bound; false (with its message) when the size is
    // not a whole number of tiles. The mip tail below the sparse levels is committed at once.
    bool CreateSparseTexture(GLuint texture, TextureDimension dim, gl::TexFormat format, int levels, int width, int height,
                             int depth, int& tileWidth, int& tileHeight, int& sparseLevels);
    void CommitSparseTexturePages(GLuint texture, TextureDimension dim, int level, int x, int y, int width, int height,
                                  int depth, bool commit);

    // Buffers.
    GLenum BindMemoryBuffer(GLuint buffer, gl::BufferTarget target);
    void UnbindMemoryBuffer(gl::BufferTarget target);
    void BindElementArrayBuffer(GLuint buffer);
    void BindUniformBuffer(int index, GLuint buffer);
    void BindDrawIndirectBuffer(GLuint buffer);
    void BindTransformFeedbackBuffer(int index, GLuint buffer);
    void BindShaderStorageBuffer(int index, GLuint buffer);
    void BindAtomicCounterBuffer(int index, GLuint buffer);
    GLuint CreateBuffer(gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage);
    // Each binds through BindMemoryBuffer, makes its call and unbinds when unbindBuffersAfterUse.
    void RecreateBuffer(GLuint buffer, gl::BufferTarget target, GLsizeiptr size, const void* data, GLenum usage);
    void UploadBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length, GLbitfield access);
    void UnmapBuffer(GLuint buffer, gl::BufferTarget target);
    void FlushBuffer(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr length);
    void ClearBuffer(GLuint buffer, gl::BufferTarget target);
    // Zeroes the whole 32-bit words of [offset, offset + size): by GL where buffers can be
    // cleared, else through a write mapping, else not at all.
    void ClearBufferSubData(GLuint buffer, gl::BufferTarget target, GLintptr offset, GLsizeiptr size);
    void CopyBufferSubData(GLuint source, GLuint destination, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size);
    void DeleteBuffer(GLuint& buffer);
    GLuint GetBufferBinding(gl::BufferTarget target) const { return m_BufferBindings[target]; }
    GLuint GetUniformBufferBinding(int index) const { return m_UniformBufferBindings[index]; }

    // Vertex arrays. A request equal to the attribute's cached record (buffer, pointer, stride,
    // kind, size, format) makes no GL call.
    void EnableVertexArrayAttrib(GLuint index, GLuint buffer, gl::VertexArrayAttribKind kind, int size, VertexChannelFormat format,
                                 GLsizei stride, const void* pointer);
    void DisableVertexArrayAttrib(GLuint index);
    uint32_t GetEnabledVertexAttribs() const { return m_EnabledVertexAttribs; }
    GLuint CreateVertexArray();
    bool IsVertexArray(GLuint vao) const;
    void BindVertexArray(GLuint vao);
    // Always calls GL and leaves 0 in the name.
    void DeleteVertexArray(GLuint& vao);

    // Fixed-function state.
    void Enable(gl::EnabledCap cap);
    void Disable(gl::EnabledCap cap);
    bool IsEnabled(gl::EnabledCap cap) const { return (m_EnabledCaps >> cap) & 1; }
    void SetCullMode(CullMode mode);
    // Wireframe drawing, where the GL has polygon modes (desktop only).
    void SetPolygonMode(bool line);
    void SetPatchVertices(int count);
    void BindStencilState(const GfxStencilState* state, int ref);

    // Names an object for GL debuggers (only with hasDebugLabel); `length` -1 for a terminated label.
    void DebugLabel(gl::ObjectType type, GLuint name, GLsizei length, const char* label) const;
    void GetDebugLabel(gl::ObjectType type, GLuint name, GLsizei bufSize, GLsizei* length, char* label) const;

    bool IsCaching() const { return m_Caching; }
    // The GL context current, and the calling thread, when the object was made and at its last
    // Invalidate (the context also when Init ran): the owner it was set up for, recorded only.
    void* GetContext() const { return m_Context; }
    ThreadID GetThread() const { return m_Thread; }
    const TranslateGLES& translate;
    const DebugGLES& debug;

    // Set by the device: the transform dirty bits that element-array binding changes set.
    uint32_t* m_TransformDirtyBits = nullptr;

private:
    // The steps of Load after the core names, in its order: each fills only what is still empty
    // (or, where it says so, replaces).
    void LoadTessellationAndStorageNames();
    void LoadExportedMultisampleNames();
    void LoadDebugNames(GfxDeviceLevelGL level);
    void LoadQueryNames();
    void LoadLabelAndSparseNames();
    void LoadReportedExtensionVariants();

    // The steps of Invalidate, in its order.
    void InvalidateFixedFunctionState(const GraphicsCaps& caps);
    void InvalidateSamplersAndBuffers(const GraphicsCaps& caps);
    void InvalidateProgramTexturesAndFramebuffers(const GraphicsCaps& caps, GLuint defaultFramebuffer);
    void InvalidateVertexInput(const GraphicsCaps& caps, GLuint defaultVertexArray);

    void MarkTransformDirty()
    {
        if (m_TransformDirtyBits)
            *m_TransformDirtyBits |= 7;
    }

    struct VertexArray
    {
        const void* pointer = nullptr;
        GLsizei stride = 0;
        GLuint buffer = kGLUnknownName;  // unknown after Invalidate: the next request reaches GL
        uint8_t packed = 0;
        bool operator==(const VertexArray& o) const
        {
            return pointer == o.pointer && stride == o.stride && buffer == o.buffer && packed == o.packed;
        }
    };

    TranslateGLES* m_TranslatePtr;
    DebugGLES* m_DebugPtr;
    GLuint m_CurrentProgram = 0;
    bool m_CurrentProgramHasTessellation = false;
    GLuint m_FramebufferBindings[gl::kFramebufferTargetCount] = {};
    GLuint m_BufferBindings[gl::kBufferTargetCount] = {};
    GLuint m_UniformBufferBindings[kUniformBufferBindings] = {};
    GLuint m_TransformFeedbackBufferBindings[kTransformFeedbackBindings] = {};
    GLuint m_ShaderStorageBufferBindings[kShaderStorageBindings] = {};
    GLuint m_AtomicCounterBufferBindings[kAtomicCounterBindings] = {};
    GLuint m_VertexArrayBinding = 0;
    VertexArray m_VertexArrays[kMaxVertexAttribs];
    GLuint m_DefaultVertexArray = 0;
    uint32_t m_EnabledVertexAttribs = 0;
    CullMode m_CullMode = kCullOff;
    int m_PatchVertices = 0;
    bool m_PolygonModeLine = false;
    const GfxStencilState* m_StencilState = nullptr;
    int m_StencilRef = 0;
    uint64_t m_EnabledCaps = 0;
    int m_ActiveTextureUnit = 0;
    GLuint m_TextureBindings[kMaxTextureUnits] = {};
    TextureDimension m_TextureTargets[kMaxTextureUnits];
    GLuint m_SamplerBindings[kMaxTextureUnits] = {};
    void* m_Context = nullptr;
    ThreadID m_Thread;
    bool m_Caching = false;
};

// The device's ApiGLES once Init ran; null before.
extern ApiGLES* gGL;

// Drivers that forget the array-buffer binding when an element-array buffer is bound: the
// glBindBuffer slot is routed through a wrapper that binds the last array buffer again after
// each element-array binding. Installed by ApiGLES::Init when hasBuggyBindElementArrayBuffer is
// set (no driver of this platform needs it; the probe never sets the flag). Process-wide, like
// the driver function it wraps; GL thread only.
struct BuggyBindElementArrayBufferWorkaround
{
    static void Install(ApiGLES& api);
    static bool IsInstalled() { return s_OriginalBindBuffer != nullptr; }
    // Forgets the remembered array buffer (Invalidate).
    static void Reset() { s_ArrayBufferBinding = 0; }
    static void Uninstall() { s_OriginalBindBuffer = nullptr; s_ArrayBufferBinding = 0; }
    static void GL_APIENTRY BindBufferWrapper(GLenum target, GLuint buffer);

    static void(GL_APIENTRY* s_OriginalBindBuffer)(GLenum, GLuint);
    static GLuint s_ArrayBufferBinding;
};

namespace gles
{
// dlsym on the process image first, then the EGL loader.
void* GetProcAddress(const char* name);
void* GetProcAddress_core(const char* name);
// Tests replace the lookup (the recording GL answers with its own functions). Null restores it.
typedef void* (*ProcAddressLookup)(const char* name);
void SetProcAddressLookup(ProcAddressLookup lookup);
// The symbols the process exports, without the EGL loader: only real entry points are exported,
// so a name found here needs no extension check. Tests replace it as above.
void* GetExportedProcAddress(const char* name);
void SetExportedProcAddressLookup(ProcAddressLookup lookup);
}
