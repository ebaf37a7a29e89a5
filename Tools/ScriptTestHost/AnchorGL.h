#pragma once
// The GL helpers the benchmarks' hand-written anchors share: a device check, shader programs
// from the content's GLSL files as the shader tools build them, and plain linear textures.
// Main thread, on the engine host's graphics device.

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace anchor_gl
{
enum Attribute : GLuint
{
    kPosition = 0,
    kColor = 1,
    kTexCoord = 2,
};

inline GfxDeviceGLES* Device()
{
    return IsGfxDevice() ? dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice()) : nullptr;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stage's define and the pass's own defines (space separated) after the "#version" line,
// as the shader tools give each stage its source.
inline GLuint CompileStage(ApiGLES& gl, GLenum stage, const std::string& source, const std::string& defines)
{
    std::string header = stage == GL_VERTEX_SHADER ? "#define VERTEX\n" : "#define FRAGMENT\n";
    std::istringstream names(defines);
    for (std::string name; names >> name;)
        header += "#define " + name + "\n";
    const size_t firstLine = source.find('\n');
    const std::string text = source.substr(0, firstLine + 1) + header + source.substr(firstLine + 1);
    const GLuint shader = gl.glCreateShader(stage);
    const char* chars = text.c_str();
    gl.glShaderSource(shader, 1, &chars, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ErrorString((std::string("benchmark anchor: a shader stage does not compile: ") + log).c_str());
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The program of a GLSL file with the vertex attributes at the engine's slots; 0 on failure.
inline GLuint LinkProgram(ApiGLES& gl, const std::string& path, const std::string& defines = std::string())
{
    const std::string source = ReadText(path);
    if (source.empty())
        return 0;
    const GLuint vertex = CompileStage(gl, GL_VERTEX_SHADER, source, defines);
    const GLuint fragment = CompileStage(gl, GL_FRAGMENT_SHADER, source, defines);
    if (!vertex || !fragment)
    {
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    gl.glBindAttribLocation(program, kPosition, "_glesVertex");
    gl.glBindAttribLocation(program, kColor, "_glesColor");
    gl.glBindAttribLocation(program, kTexCoord, "_glesMultiTexCoord0");
    gl.glLinkProgram(program);
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        gl.glDeleteProgram(program);
        return 0;
    }
    return program;
}

// A linear, clamped texture; RGBA comes in as RGBA8, other formats as themselves.
inline GLuint Texture(ApiGLES& gl, int width, int height, GLenum format, const void* pixels)
{
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RGBA ? GL_RGBA8 : GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

inline GLuint Buffer(ApiGLES& gl, GLenum kind, size_t size, const void* data)
{
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(kind, buffer);
    gl.glBufferData(kind, GLsizeiptr(size), data, GL_STATIC_DRAW);
    return buffer;
}
// A textured quad's corner: position, colour and texture coordinates.
struct QuadVertex
{
    float x, y, z;
    unsigned char r, g, b, a;
    float u, v;
};

// The three attributes of QuadVertex from the bound array buffer.
inline void EnableQuadVertices(ApiGLES& gl)
{
    gl.glEnableVertexAttribArray(kPosition);
    gl.glEnableVertexAttribArray(kColor);
    gl.glEnableVertexAttribArray(kTexCoord);
    gl.glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    gl.glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    gl.glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
}

// The anchor's own target bound and cleared (`clear` as glClear takes it), then the state a
// widget pass draws with: no depth test, no culling, alpha blending.
inline void BeginPass(ApiGLES& gl, GLuint framebuffer, int width, int height, GLbitfield clear, float red, float green, float blue)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, width, height);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(red, green, blue, 1.0f);
    gl.glClear(clear);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// A one-pixel read that waits for the pass, then the buffers let go, the framebuffer before
// bound again and the device told its state changed.
inline void EndPass(GfxDeviceGLES& device, ApiGLES& gl, GLint previous)
{
    unsigned char pixel[4];
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    device.InvalidateState();
}

// The model-view-projection of a quad given in clip space.
inline const float* IdentityMatrix()
{
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return identity;
}
} // namespace anchor_gl
