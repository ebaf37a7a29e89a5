/*
 * A fake OpenGL driver for tests: each entry point logs its name and formatted arguments in the
 * current RecordingGL, then returns a neutral value or an answer taken from that object's
 * settings. Macros generate these functions from the shared function lists, and Install or Lookup
 * hands them to the code under test. As they are plain functions, they reach the object through a
 * file-level pointer that the constructor sets and the destructor restores. A test sets up the
 * answers first, runs the code, then inspects the recorded calls.
 */
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"

#include "Runtime/GfxDevice/opengles/GLEnumsExtra.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
// The most recently constructed live object. Plain GL function pointers carry no context, so every
// recorded call finds its target here.
RecordingGL* s_Current = nullptr;

// Appends one argument to the log text, with a space between arguments. Strings appear quoted,
// while other pointers become just \"ptr\" or \"null\", since an address would change from run to
// run and could not be compared.
template<typename T>
void AppendArg(std::string& out, T value)
{
    if (!out.empty())
        out += ' ';
    // The string test has to come before the general pointer test, which would otherwise take
    // GLchar pointers too and lose their text.
    if constexpr (std::is_same_v<T, const GLchar*> || std::is_same_v<T, GLchar*>)
    {
        out += value ? std::string("\"") + value + "\"" : "null";
    }
    else if constexpr (std::is_pointer_v<T>)
        out += value ? "ptr" : "null";
    else if constexpr (std::is_floating_point_v<T>)
    {
        char buf[32];
        // %g drops trailing zeros, so 1.0f is logged as 1 and 0.5f as 0.5.
        std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(value));
        out += buf;
    }
    else if constexpr (std::is_same_v<T, GLboolean>)
        out += std::to_string(static_cast<int>(value));
    else
        out += std::to_string(value);
}

// The comma fold keeps the arguments in order: 2, 0.5f and a null pointer give \"2 0.5 null\". A
// call without arguments gives an empty string.
template<typename... Args>
std::string FormatArgs(Args... args)
{
    std::string out;
    (AppendArg(out, args), ...);
    return out;
}

// Value-initialises the result, so functions without a configured answer return 0, GL_FALSE or
// null.
template<typename R>
R DefaultAnswer()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// Needs a live RecordingGL: the recorded functions must not be called before one is constructed or
// after the last one is gone.
RecordingGL& Rec() { return *s_Current; }

// ---- answers of the query functions (after the call is recorded) ----

GLenum Answer_glCheckFramebufferStatus(GLenum) { return Rec().m_FramebufferStatus; }
GLenum Answer_glClientWaitSync(GLsync sync, GLbitfield, GLuint64)
{
    const RecordingGL& r = Rec();
    // A fence handle is just a generated number cast to a pointer, so signalling is a comparison:
    // with m_SignaledFenceUpTo at 5, fence 5 is signalled and fence 6 times out. The timeout
    // argument plays no part, and nothing really waits.
    return reinterpret_cast<uintptr_t>(sync) <= r.m_SignaledFenceUpTo ? GL_ALREADY_SIGNALED : GL_TIMEOUT_EXPIRED;
}
GLuint Answer_glCreateProgram() { return Rec().NextName(); }
GLuint Answer_glCreateShader(GLenum) { return Rec().NextName(); }
GLsync Answer_glFenceSync(GLenum, GLbitfield) { return reinterpret_cast<GLsync>(static_cast<uintptr_t>(Rec().NextName())); }
void GenNames(GLsizei n, GLuint* out)
{
    for (GLsizei i = 0; i < n; ++i)
        out[i] = Rec().NextName();
}
void Answer_glGenBuffers(GLsizei n, GLuint* out) { GenNames(n, out); }
void Answer_glGenFramebuffers(GLsizei n, GLuint* out) { GenNames(n, out); }
void Answer_glGenRenderbuffers(GLsizei n, GLuint* out) { GenNames(n, out); }
void Answer_glGenSamplers(GLsizei n, GLuint* out) { GenNames(n, out); }
void Answer_glGenTextures(GLsizei n, GLuint* out) { GenNames(n, out); }
void Answer_glGenVertexArrays(GLsizei n, GLuint* out) { GenNames(n, out); }

void ActiveVariableAnswer(const std::vector<RecordingGL::ActiveVariable>& list, GLuint index, GLsizei bufSize, GLsizei* length,
                          GLint* size, GLenum* type, GLchar* name)
{
    // An index past the list reports length 0 and leaves the name, size and type untouched.
    if (index >= list.size() || bufSize <= 0)
    {
        if (length)
            *length = 0;
        return;
    }
    const RecordingGL::ActiveVariable& v = list[index];
    // One byte is kept for the terminator: with a buffer of 4, \"_MainTex\" is cut to \"_Ma\" and
    // the reported length is 3.
    const size_t n = std::min(v.name.size(), static_cast<size_t>(bufSize - 1));
    std::memcpy(name, v.name.data(), n);
    name[n] = 0;
    if (length)
        *length = static_cast<GLsizei>(n);
    if (size)
        *size = v.size;
    if (type)
        *type = v.type;
}
void Answer_glGetActiveAttrib(GLuint, GLuint i, GLsizei b, GLsizei* l, GLint* s, GLenum* t, GLchar* n)
{
    ActiveVariableAnswer(Rec().m_Attributes, i, b, l, s, t, n);
}
void Answer_glGetActiveUniform(GLuint, GLuint i, GLsizei b, GLsizei* l, GLint* s, GLenum* t, GLchar* n)
{
    ActiveVariableAnswer(Rec().m_Uniforms, i, b, l, s, t, n);
}
GLint LocationOf(const std::vector<RecordingGL::ActiveVariable>& list, const GLchar* name)
{
    // An array listed as \"_Lights[0]\" is found by that name or by plain \"_Lights\", as in GL.
    // The size test keeps the subtraction of 3 from wrapping on short names.
    for (const auto& v : list)
        if (v.name == name || (v.name.size() > 3 && v.name.compare(v.name.size() - 3, 3, "[0]") == 0 &&
                               v.name.compare(0, v.name.size() - 3, name) == 0))
            return v.location;
    return -1;
}
GLint Answer_glGetAttribLocation(GLuint, const GLchar* name) { return LocationOf(Rec().m_Attributes, name); }
GLint Answer_glGetUniformLocation(GLuint, const GLchar* name) { return LocationOf(Rec().m_Uniforms, name); }
GLenum Answer_glGetError() { return GL_NO_ERROR; }
// Programs of the recording GL have no interface resources (storage blocks, atomic counters).
void Answer_glGetProgramInterfaceiv(GLuint, GLenum, GLenum, GLint* params) { *params = 0; }
void Answer_glGetProgramResourceiv(GLuint, GLenum, GLuint, GLsizei, const GLenum*, GLsizei count, GLsizei* length, GLint* params)
{
    // Fills every requested property with -1, the value GL uses for a resource without a location.
    for (GLsizei i = 0; i < count; ++i)
        params[i] = -1;
    if (length)
        *length = count;
}
void Answer_glGetFramebufferAttachmentParameteriv(GLenum, GLenum attachment, GLenum pname, GLint* params)
{
    // An attachment is kept as a pair of object type and a second value, which answers every other
    // query. One that the test never set reads as GL_NONE, or 0 for the rest.
    auto it = Rec().m_Attachments.find(attachment);
    if (it == Rec().m_Attachments.end())
    {
        *params = pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE ? GL_NONE : 0;
        return;
    }
    *params = pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE ? it->second.first : it->second.second;
}
void Answer_glGetIntegerv(GLenum pname, GLint* data) { *data = Rec().GetIntegerAnswer(pname); }
void Answer_glGetInternalformativ(GLenum, GLenum, GLenum pname, GLsizei count, GLint* params)
{
    // The target and format are ignored: the value comes from the same table as glGetIntegerv, so
    // a sample count set there holds for all formats.
    if (count > 0)
        params[0] = Rec().GetIntegerAnswer(pname);
}
void LogAnswer(const std::string& log, GLsizei bufSize, GLsizei* length, GLchar* out)
{
    if (bufSize <= 0)
        return;
    // Cuts the text to the buffer and always terminates it; the reported length leaves out the
    // terminator.
    const size_t n = std::min(log.size(), static_cast<size_t>(bufSize - 1));
    std::memcpy(out, log.data(), n);
    out[n] = 0;
    if (length)
        *length = static_cast<GLsizei>(n);
}
void Answer_glGetProgramInfoLog(GLuint, GLsizei b, GLsizei* l, GLchar* o) { LogAnswer(Rec().m_ProgramLog, b, l, o); }
void Answer_glGetProgramResourceName(GLuint, GLenum, GLuint, GLsizei b, GLsizei* l, GLchar* o) { LogAnswer("", b, l, o); }
void Answer_glGetShaderInfoLog(GLuint, GLsizei b, GLsizei* l, GLchar* o) { LogAnswer(Rec().m_ShaderLog, b, l, o); }
void Answer_glGetProgramiv(GLuint, GLenum pname, GLint* params)
{
    RecordingGL& r = Rec();
    switch (pname)
    {
        case GL_LINK_STATUS: *params = r.m_LinkStatus; break;
        // GL counts the terminator in this length, so a log of 3 characters reports 4, but an
        // empty log reports 0.
        case GL_INFO_LOG_LENGTH: *params = r.m_ProgramLog.empty() ? 0 : static_cast<GLint>(r.m_ProgramLog.size() + 1); break;
        case GL_ACTIVE_UNIFORMS: *params = static_cast<GLint>(r.m_Uniforms.size()); break;
        case GL_ACTIVE_ATTRIBUTES: *params = static_cast<GLint>(r.m_Attributes.size()); break;
        case GL_ACTIVE_UNIFORM_MAX_LENGTH:
        // A fixed bound for callers that size their name buffer from it; a longer name would be
        // cut by ActiveVariableAnswer.
        case GL_ACTIVE_ATTRIBUTE_MAX_LENGTH: *params = 256; break;
        default: *params = r.GetIntegerAnswer(pname); break;
    }
}
void Answer_glGetShaderiv(GLuint, GLenum pname, GLint* params)
{
    RecordingGL& r = Rec();
    if (pname == GL_COMPILE_STATUS)
        *params = r.m_CompileStatus;
    else if (pname == GL_INFO_LOG_LENGTH)
        *params = r.m_ShaderLog.empty() ? 0 : static_cast<GLint>(r.m_ShaderLog.size() + 1);
    else
        *params = 0;
}
const GLubyte* Answer_glGetString(GLenum name) { return reinterpret_cast<const GLubyte*>(Rec().GetStringAnswer(name)); }
const GLubyte* Answer_glGetStringi(GLenum, GLuint index) { return reinterpret_cast<const GLubyte*>(Rec().GetExtensionAnswer(index)); }
void Answer_glGetTexParameteriv(GLenum, GLenum pname, GLint* params)
{
    auto it = Rec().m_TexParameters.find(pname);
    *params = it == Rec().m_TexParameters.end() ? 0 : it->second;
}
// Programs here have no uniform blocks, so every name is unknown.
GLuint Answer_glGetUniformBlockIndex(GLuint, const GLchar*) { return GL_INVALID_INDEX; }
void Answer_glGetActiveUniformBlockiv(GLuint, GLuint, GLenum, GLint* params) { *params = 0; }
void Answer_glGetActiveUniformBlockName(GLuint, GLuint, GLsizei bufSize, GLsizei* length, GLchar* name)
{
    LogAnswer("", bufSize, length, name);
}
void Answer_glGetActiveUniformsiv(GLuint, GLsizei count, const GLuint*, GLenum, GLint* params)
{
    for (GLsizei i = 0; i < count; ++i)
        params[i] = -1;
}
GLboolean Answer_glIsVertexArray(GLuint array) { return array != 0; }
void* Answer_glMapBufferRange(GLenum, GLintptr, GLsizeiptr length, GLbitfield)
{
    RecordingGL& r = Rec();
    // Each map replaces the storage with zeros, so a pointer from an earlier map may no longer be
    // valid. The offset is ignored and the data outlives the unmap, so a test can read what was
    // written from m_MappedMemory.
    r.m_MappedMemory.assign(static_cast<size_t>(length), 0);
    return r.m_MappedMemory.data();
}
void Answer_glReadPixels(GLint, GLint, GLsizei w, GLsizei h, GLenum, GLenum type, void* pixels)
{
    // Assumes four channels: 16 bytes a pixel for floats, 4 otherwise. A 2x2 float read clears 64
    // bytes, whatever the format argument says.
    const size_t bpp = type == GL_FLOAT ? 16 : 4;
    std::memset(pixels, 0, static_cast<size_t>(w) * h * bpp);
}
GLboolean Answer_glUnmapBuffer(GLenum) { return GL_TRUE; }
// A count of zero or less gives an empty range, so the list is cleared and bufs is not read.
void Answer_glDrawBuffers(GLsizei n, const GLenum* bufs) { Rec().m_LastDrawBuffers.assign(bufs, bufs + (n > 0 ? n : 0)); }
void Answer_glDrawBuffer(GLenum buf) { Rec().m_LastDrawBuffers.assign(1, buf); }
// Labels are kept per (object kind, name) and read back as a driver would.
void StoreLabel(GLenum type, GLuint name, GLsizei length, const GLchar* label)
{
    std::string text;
    // A null label is stored as an empty string. A negative length means the text is terminated;
    // otherwise exactly that many characters are taken.
    if (label)
        text = length < 0 ? std::string(label) : std::string(label, static_cast<size_t>(length));
    Rec().m_Labels[{type, name}] = text;
}
void ReadLabel(GLenum type, GLuint name, GLsizei bufSize, GLsizei* length, GLchar* label)
{
    auto it = Rec().m_Labels.find({type, name});
    LogAnswer(it == Rec().m_Labels.end() ? std::string() : it->second, bufSize, length, label);
}
void Answer_glObjectLabel(GLenum t, GLuint n, GLsizei l, const GLchar* s) { StoreLabel(t, n, l, s); }
// The older extension reads a length of 0 as "terminated".
void Answer_glLabelObjectEXT(GLenum t, GLuint n, GLsizei l, const GLchar* s) { StoreLabel(t, n, l == 0 ? -1 : l, s); }
void Answer_glGetObjectLabel(GLenum t, GLuint n, GLsizei b, GLsizei* l, GLchar* s) { ReadLabel(t, n, b, l, s); }
void Answer_glGetObjectLabelEXT(GLenum t, GLuint n, GLsizei b, GLsizei* l, GLchar* s) { ReadLabel(t, n, b, l, s); }

// ---- the recording functions ----
#define DERUD_GL_RECORD(ret, name, params, args)              \
    ret GL_APIENTRY Rec_##name params                          \
    {                                                          \
        Rec().Record(#name, FormatArgs args);                  \
        return DefaultAnswer<ret>();                           \
    }
// Records before it answers, so the call is logged whatever the answer function does. The args
// parameter arrives with its own parentheses, which is why it can follow a function name directly
// as a call.
#define DERUD_GL_RECORD_ANSWER(ret, name, params, args)       \
    ret GL_APIENTRY Rec_##name params                          \
    {                                                          \
        Rec().Record(#name, FormatArgs args);                  \
        return Answer_##name args;                             \
    }
DERUD_GL_FUNCTIONS(DERUD_GL_RECORD, DERUD_GL_RECORD_ANSWER)
DERUD_GL_EXTENSION_FUNCTIONS(DERUD_GL_RECORD, DERUD_GL_RECORD_ANSWER)
#undef DERUD_GL_RECORD
#undef DERUD_GL_RECORD_ANSWER

// What the vendor-neutral dispatcher hands out for names it does not know.
void GL_APIENTRY Rec_UnknownStub() { Rec().Record("unknown-stub", ""); }

struct NamedFunction
{
    const char* name;
    void* function;
};
#define DERUD_GL_ENTRY(ret, name, params, args) {#name, reinterpret_cast<void*>(&Rec_##name)},
// Built from the same lists as the functions themselves, so a name added there can be looked up
// here without a further change.
const NamedFunction kFunctions[] = {DERUD_GL_FUNCTIONS(DERUD_GL_ENTRY, DERUD_GL_ENTRY)
                                        DERUD_GL_EXTENSION_FUNCTIONS(DERUD_GL_ENTRY, DERUD_GL_ENTRY)};
#undef DERUD_GL_ENTRY
}

// Remembers the object that was current, so recorders can be nested. They must be destroyed in
// reverse order of construction, or the pointer would return to the wrong one.
RecordingGL::RecordingGL() : m_Previous(s_Current)
{
    s_Current = this;
    m_Strings[GL_VENDOR] = "Recording";
    m_Strings[GL_RENDERER] = "Recording GL";
    m_Strings[GL_VERSION] = "OpenGL ES 3.0 Recording";
    // Keep these two in step with the GL_VERSION string above: code may read the version from
    // either place.
    m_Integers[GL_MAJOR_VERSION] = 3;
    m_Integers[GL_MINOR_VERSION] = 0;
    m_Integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 32;
    m_Integers[GL_MAX_TEXTURE_SIZE] = 8192;
    m_Integers[GL_MAX_CUBE_MAP_TEXTURE_SIZE] = 8192;
    m_Integers[GL_MAX_3D_TEXTURE_SIZE] = 2048;
    m_Integers[GL_MAX_RENDERBUFFER_SIZE] = 8192;
    m_Integers[GL_MAX_SAMPLES] = 4;
    m_Integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    m_Integers[GL_MAX_UNIFORM_BUFFER_BINDINGS] = 72;
    m_Integers[GL_MAX_UNIFORM_BLOCK_SIZE] = 65536;
    m_Integers[GL_MAX_COLOR_ATTACHMENTS] = 8;
    m_Integers[GL_MAX_TRANSFORM_FEEDBACK_BUFFERS] = 4;
    m_Integers[GL_MAX_VERTEX_UNIFORM_COMPONENTS] = 4096;
    m_Integers[GL_MAX_VERTEX_UNIFORM_VECTORS] = 1024;
    m_Integers[GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS] = 16;
    // Also sets GL_NUM_EXTENSIONS to 0, so the count, the list and the joined string agree from
    // the start.
    SetExtensions({});
}

RecordingGL::~RecordingGL()
{
    s_Current = m_Previous;
}

RecordingGL* RecordingGL::Current() { return s_Current; }

// Core functions go in by name through the list. The table does not belong to this object: its
// functions record into whichever RecordingGL is current when they are called.
void RecordingGL::Install(GLFunctions& table) const
{
#define DERUD_GL_INSTALL(ret, name, params, args) table.name = &Rec_##name;
    DERUD_GL_FUNCTIONS(DERUD_GL_INSTALL, DERUD_GL_INSTALL)
#undef DERUD_GL_INSTALL
    table.glFramebufferTexture2DMultisample = &Rec_glFramebufferTexture2DMultisampleEXT;
    // The extension entry points are assigned by hand, because the table can name a member without
    // the suffix its function carries.
    table.glBlendBarrier = &Rec_glBlendBarrierKHR;
    table.glResolveMultisampleFramebufferAPPLE = &Rec_glResolveMultisampleFramebufferAPPLE;
    table.glTexPageCommitment = &Rec_glTexPageCommitmentARB;
    table.glLabelObjectEXT = &Rec_glLabelObjectEXT;
    table.glGetObjectLabelEXT = &Rec_glGetObjectLabelEXT;
}

void* RecordingGL::Lookup(const char* name)
{
    // Lookups are recorded too, but only while a recorder exists; the search itself works without
    // one.
    if (s_Current)
        s_Current->Record("lookup", name);
    for (const NamedFunction& f : kFunctions)
        if (std::strcmp(f.name, name) == 0)
            return f.function;
    // An unknown name starting with \"gl\" still gets a non-null pointer, so a successful lookup
    // is no proof of support. Other unknown names return null.
    return std::strncmp(name, "gl", 2) == 0 ? reinterpret_cast<void*>(&Rec_UnknownStub) : nullptr;
}

void RecordingGL::SetExtensions(const std::vector<std::string>& extensions)
{
    // Keeps the three ways of asking in agreement: for \"A\" and \"B\" the list has two entries,
    // the string is \"A B\" and the count is 2.
    m_Extensions = extensions;
    m_ExtensionString.clear();
    for (const std::string& e : extensions)
    {
        if (!m_ExtensionString.empty())
            m_ExtensionString += ' ';
        m_ExtensionString += e;
    }
    m_Integers[GL_NUM_EXTENSIONS] = static_cast<GLint>(extensions.size());
}

const char* RecordingGL::GetStringAnswer(GLenum name) const
{
    // The extension string is kept apart from m_Strings, so an entry for GL_EXTENSIONS in that map
    // would have no effect.
    if (name == GL_EXTENSIONS)
        return m_ExtensionString.c_str();
    auto it = m_Strings.find(name);
    return it == m_Strings.end() ? nullptr : it->second.c_str();
}

const char* RecordingGL::GetExtensionAnswer(GLuint index) const
{
    // Past the end the answer is null, which lets a caller's loop over the extensions be checked
    // against the count.
    return index < m_Extensions.size() ? m_Extensions[index].c_str() : nullptr;
}

GLint RecordingGL::GetIntegerAnswer(GLenum pname) const
{
    auto it = m_Integers.find(pname);
    // A limit that nobody set reads as 0, so code that depends on one needs it set by the test
    // first.
    return it == m_Integers.end() ? 0 : it->second;
}

std::vector<RecordingGL::Call> RecordingGL::CallsNamed(const char* name) const
{
    // Returns copies in the order of recording, which stay valid while further calls are logged.
    std::vector<Call> out;
    for (const Call& c : m_Calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

size_t RecordingGL::Count(const char* name) const
{
    size_t n = 0;
    for (const Call& c : m_Calls)
        n += c.name == name;
    return n;
}

std::vector<std::string> RecordingGL::GLCallNames() const
{
    std::vector<std::string> out;
    for (const Call& c : m_Calls)
        if (c.name.compare(0, 2, "gl") == 0)
            out.push_back(c.name);
    return out;
}
