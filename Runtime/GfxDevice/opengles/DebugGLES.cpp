/*
 * Driver debug messages are printed to the console, and the program can insert messages of its
 * own. Init registers the callback with the address of m_CallSite, and the callback reads that
 * record to name the GL call, file and line. Synchronous output makes this work: the callback runs
 * inside the GL call that raised the message, so a record set before the call still describes it.
 * GL keeps the pointer, so the DebugGLES object must outlive the registration.
 */
#include "Runtime/GfxDevice/opengles/DebugGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const char* SourceName(GLenum source)
{
    switch (source)
    {
        case GL_DEBUG_SOURCE_API: return "OpenGL";
        case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "Windows";
        case GL_DEBUG_SOURCE_SHADER_COMPILER: return "Shader Compiler";
        case GL_DEBUG_SOURCE_THIRD_PARTY: return "Third Party";
        case GL_DEBUG_SOURCE_APPLICATION: return "Application";
        case GL_DEBUG_SOURCE_OTHER: return "Other";
        // Values outside the list give null, which the callback passes through Printable before
        // formatting.
        default: return nullptr;
    }
}

const char* TypeName(GLenum type)
{
    switch (type)
    {
        case GL_DEBUG_TYPE_ERROR: return "error";
        case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behavior";
        case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behavior";
        case GL_DEBUG_TYPE_PORTABILITY: return "portability";
        case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
        case GL_DEBUG_TYPE_OTHER: return "message";
        case GL_DEBUG_TYPE_MARKER: return "marker";
        case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
        case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
        default: return nullptr;
    }
}

const char* SeverityName(GLenum severity)
{
    switch (severity)
    {
        case GL_DEBUG_SEVERITY_HIGH: return "high";
        case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
        case GL_DEBUG_SEVERITY_LOW: return "low";
        case GL_DEBUG_SEVERITY_NOTIFICATION: return "notification";
        default: return nullptr;
    }
}

// printf of a null string is undefined; the line keeps its shape with "(null)".
const char* Printable(const char* s) { return s ? s : "(null)"; }

// Tegra reports this performance note on every clear of a framebuffer it deems wasteful.
constexpr GLuint kTegraClearNoteId = 131222;
}

namespace gles
{
void GL_APIENTRY DebugKHRDefaultCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                                         const void* userParam)
{
    const DebugGLES::CallSite* site = static_cast<const DebugGLES::CallSite*>(userParam);
    // Missing parts of the call site become empty strings, so the strcmp and the %s arguments
    // below never see null.
    const char* function = site && site->function ? site->function : "";
    const char* file = site && site->file ? site->file : "";
    const long line = site ? site->line : 0;
    // All three conditions must hold, so the same id from another GPU or another GL call is still
    // printed.
    if (id == kTegraClearNoteId && GetGraphicsCaps().gles.isTegraGpu && std::strcmp(function, "glClear") == 0)
        return;
    printf_console("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", Printable(SourceName(source)), Printable(TypeName(type)),
                   Printable(SeverityName(severity)), static_cast<int>(id), Printable(message), file, line, function);
}
}

void DebugGLES::Init(ApiGLES& api)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    // GL_DEBUG_OUTPUT belongs to KHR_debug; ARB_debug_output has only the synchronous switch that
    // is enabled next.
    if (g.hasDebugKHR)
        api.Enable(gl::kDebugOutput);
    api.Enable(gl::kDebugOutputSynchronous);
    m_CallSite = CallSite();
    if (!api.glDebugMessageCallback || !api.glDebugMessageControl)
        return;
    api.glDebugMessageCallback(&gles::DebugKHRDefaultCallback, &m_CallSite);
    // Later rules override earlier ones, so everything is switched on first and the noisy groups
    // are switched off after it.
    api.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    api.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    // The notification severity and the group types are KHR_debug enums, which a context without
    // it would reject.
    if (g.hasDebugKHR)
        for (GLenum type : {GL_DEBUG_TYPE_OTHER, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_TYPE_POP_GROUP})
            api.glDebugMessageControl(GL_DONT_CARE, type, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
}

void DebugGLES::Log(const char* message) const
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugOutput || !m_Api.glDebugMessageInsert)
        return;
    // The length of -1 tells GL that the message is null-terminated. Init turns off this type at
    // both of these severities, so the callback does not print inserted messages.
    m_Api.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                               g.hasDebugKHR ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, message);
}
