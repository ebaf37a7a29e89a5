#pragma once

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class ApiGLES;

// The driver's debug output, when the context offers it: installs the callback that prints each
// driver message to the console, and inserts the device's own log lines into the driver's
// stream. The probe never turns debug output on here (no context of this platform is made with
// the debug flag), so Init runs only where a capability record says so.
//
// Thread: the GL thread; the callback is synchronous, so it runs there too.
class DebugGLES
{
public:
    // Where a call was made, handed to the driver as the callback's user data (all empty here:
    // no caller records it, the printed line keeps its place).
    struct CallSite
    {
        const char* function = nullptr;
        const char* file = nullptr;
        long line = 0;
    };

    explicit DebugGLES(const ApiGLES& api) : m_Api(api) {}
    DebugGLES(const DebugGLES&) = delete;
    DebugGLES& operator=(const DebugGLES&) = delete;

    // Turns debug output on and installs the callback (only when hasDebugOutput is set).
    void Init(ApiGLES& api);
    // Inserts `message` into the driver's stream when debug output is on; else nothing.
    void Log(const char* message) const;

    const CallSite& GetCallSite() const { return m_CallSite; }

private:
    const ApiGLES& m_Api;
    CallSite m_CallSite;
};

namespace gles
{
// Prints one driver message: "OPENGL DEBUG: source: type(severity) id: message (file:line, function)".
// Message 131222 of Tegra drivers on glClear is dropped (a known, harmless performance note).
void GL_APIENTRY DebugKHRDefaultCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                         const GLchar* message, const void* userParam);
}
