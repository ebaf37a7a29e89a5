#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

// The recording GL entry table: every function logs its call (name and arguments) and queries
// answer from a script (strings, extensions, integers, statuses, generated names). Tests of the
// GL layer run on it without a context. One recorder is current at a time (the last constructed
// one that is alive); its functions are plain function pointers, so they reach it through that.
//
// Argument text: integers in decimal, floats with %g, pointers as "null" or "ptr", strings
// quoted; arguments separated by one space.
class RecordingGL
{
public:
    struct Call
    {
        std::string name;
        std::string args;
    };

    RecordingGL();
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    static RecordingGL* Current();

    // Every entry of the table gets its recording function.
    void Install(GLFunctions& table) const;
    // A lookup that answers with the recording functions; like the vendor-neutral dispatcher it
    // answers any other "gl" name with a stub too. Names asked are logged as "lookup".
    static void* Lookup(const char* name);

    // Script.
    void SetString(GLenum name, const std::string& value) { m_Strings[name] = value; }
    void SetExtensions(const std::vector<std::string>& extensions);
    void SetInteger(GLenum pname, GLint value) { m_Integers[pname] = value; }
    void SetFramebufferStatus(GLenum status) { m_FramebufferStatus = status; }
    void SetCompileStatus(GLint status, const std::string& log = std::string()) { m_CompileStatus = status; m_ShaderLog = log; }
    void SetLinkStatus(GLint status, const std::string& log = std::string()) { m_LinkStatus = status; m_ProgramLog = log; }
    void SetTexParameter(GLenum pname, GLint value) { m_TexParameters[pname] = value; }
    void SetAttachment(GLenum attachment, GLint type, GLint name) { m_Attachments[attachment] = {type, name}; }

    struct ActiveVariable
    {
        std::string name;
        GLint size;
        GLenum type;
        GLint location;
    };
    // What reflection of the next program reports.
    void SetActiveUniforms(const std::vector<ActiveVariable>& uniforms) { m_Uniforms = uniforms; }
    void SetActiveAttributes(const std::vector<ActiveVariable>& attributes) { m_Attributes = attributes; }

    const std::vector<Call>& GetCalls() const { return m_Calls; }
    std::vector<Call> CallsNamed(const char* name) const;
    size_t Count(const char* name) const;
    void ClearCalls() { m_Calls.clear(); }
    // Calls with names starting "gl" only (lookups left out).
    std::vector<std::string> GLCallNames() const;

    // Used by the recording functions.
    void Record(const char* name, std::string args) { m_Calls.push_back(Call{name, std::move(args)}); }
    GLuint NextName() { return m_NextName++; }
    const char* GetStringAnswer(GLenum name) const;
    const char* GetExtensionAnswer(GLuint index) const;
    GLint GetIntegerAnswer(GLenum pname) const;

    // Read by the answering functions.
    std::map<GLenum, std::string> m_Strings;
    std::vector<std::string> m_Extensions;
    std::string m_ExtensionString;
    std::map<GLenum, GLint> m_Integers;
    std::map<GLenum, GLint> m_TexParameters;
    std::map<GLenum, std::pair<GLint, GLint>> m_Attachments;
    std::vector<GLenum> m_LastDrawBuffers;  // the buffers the last glDrawBuffers (or glDrawBuffer) named
    GLenum m_FramebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    GLint m_CompileStatus = 1;
    GLint m_LinkStatus = 1;
    std::string m_ShaderLog, m_ProgramLog;
    std::vector<ActiveVariable> m_Uniforms, m_Attributes;
    std::vector<uint8_t> m_MappedMemory;
    std::map<std::pair<GLenum, GLuint>, std::string> m_Labels;
    // Fences (named like other objects, from NextName) up to this value have signalled.
    uintptr_t m_SignaledFenceUpTo = ~uintptr_t(0);

private:
    std::vector<Call> m_Calls;
    GLuint m_NextName = 1;
    RecordingGL* m_Previous;
};
