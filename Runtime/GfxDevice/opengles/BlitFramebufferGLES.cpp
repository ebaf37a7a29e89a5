/*
 * Draws a texture into the current framebuffer with one triangle and a small program built on
 * demand. InitializeBlitFramebuffer writes the shader text for the device's level, alpha mode and
 * colour conversion, then stores the program, buffers and states in a quad owned by the caller.
 * Both forms of BlitFramebuffer end in Draw, which does nothing while the quad has no program, so
 * initialisation has to come first. UninitializeBlitFramebuffer deletes the GL objects and returns
 * the quad to its empty state.
 */
#include <cstdio>
#include <string>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace gles
{
namespace
{
// ES 2 gets an empty line: a shader without #version compiles as GLSL ES 1.00, which is what the
// attribute and varying keywords need.
const char* VersionLine(int level)
{
    if (IsGfxLevelES3(level))
        return "#version 300 es";
    return IsGfxLevelCore(level) ? "#version 150" : "";
}

// These macros let one shader body serve both GLSL dialects. DECLARE_FRAG_COLOR is left undefined
// for ES 2, where gl_FragColor is built in, and the fragment text tests for it.
const char* Defines(int level)
{
    if (IsGfxLevelES2(level))
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n#define FRAG_COLOR gl_FragColor\n"
               "#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define DECLARE_FRAG_COLOR out vec4 fragColor\n"
           "#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
}

// The first snprintf only measures. The string gets one byte more for the terminator, which the
// final resize drops. A format with two %s simply ignores c and d.
std::string Printf(const char* format, const char* a, const char* b, const char* c = "", const char* d = "")
{
    const int n = std::snprintf(nullptr, 0, format, a, b, c, d);
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a, b, c, d);
    out.resize(static_cast<size_t>(n));
    return out;
}
}

// Puts the source rectangle into texture coordinates as offset (out[0], out[1]) and scale (out[2],
// out[3]). For a 200 x 100 source and the rectangle 50, 25, 100, 50 the result is 0.25, 0.25, 0.5,
// 0.5. The source sizes must not be zero.
void BlitUVOffsetAndScale(int sourceWidth, int sourceHeight, int srcX, int srcY, int srcW, int srcH, float out[4])
{
    const float w = static_cast<float>(sourceWidth), h = static_cast<float>(sourceHeight);
    out[0] = static_cast<float>(srcX) / w;
    out[1] = static_cast<float>(srcY) / h;
    out[2] = static_cast<float>(srcW) / w;
    out[3] = static_cast<float>(srcH) / h;
}

bool InitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, BlitFramebufferAlphaMode alpha,
                               BlitFramebufferColorSpaceConversion conversion)
{
    // A quad keeps its first program: alpha and conversion have no effect on later calls, so each
    // combination needs its own quad. A failed build is remembered as well, so it is not compiled
    // again at each blit.
    if (quad.program != 0)
        return true;
    if (quad.buildFailed)
        return false;
    ApiGLES& api = device.GetApi();
    const int level = device.GetDeviceLevel();
    const std::string vertex = Printf(
        "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\n"
        "void main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n",
        VersionLine(level), Defines(level));
    // step picks the branch per channel without an if: up to about 0.00313 the straight line c *
    // 12.92, above it the power curve. An input of 0.5 comes out near 0.735.
    const char* function = conversion == kBlitLinearToSRGB
                               ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
                                 "step(vec3(0.003130), c));\n}\n"
                               : "";
    const char* output = conversion == kBlitLinearToSRGB ? (alpha == kBlitAlphaKeep ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)")
                                                         : (alpha == kBlitAlphaKeep ? "c" : "vec4(c.rgb, 1.0)");
    const std::string fragment = Printf(
        "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n    DECLARE_FRAG_COLOR;\n#endif\n"
        "uniform sampler2D tex;\n%svoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n",
        VersionLine(level), Defines(level), function, output);
    GLuint vs = api.CreateShader(gl::kVertexShaderStage, vertex.c_str());
    GLuint fs = api.CreateShader(gl::kFragmentShaderStage, fragment.c_str());
    GLuint program = api.CreateGraphicsProgram(vs, 0, 0, 0, fs);
    // Has to come before LinkProgram, since a binding takes effect only at the next link. Draw
    // feeds its vertices to attribute 0.
    api.glBindAttribLocation(program, 0, "vertex");
    api.LinkProgram(program);
    const bool linked = api.CheckProgram(program);
    // A linked program no longer needs its shader objects, so both are released whether or not the
    // link worked.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    if (!linked || program == 0 || program == kGLUnknownName)
    {
        api.DeleteProgram(program);  // a no-op when the failed link already deleted it
        quad.buildFailed = true;
        return false;
    }
    quad.program = program;
    quad.texLocation = api.glGetUniformLocation(program, "tex");
    quad.uvOffsetAndScaleLocation = api.glGetUniformLocation(program, "uvOffsetAndScale");
    // One triangle covering the viewport: (x, y, u, v) per vertex.
    const float vertices[12] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
    // The triangle overshoots the viewport. Halfway along an edge from -1 to 3 lies 1, where the
    // coordinate is halfway from 0 to 2, so the visible part gets exactly 0 to 1.
    const uint16_t indices[3] = {0, 1, 2};
    quad.vertexBuffer = api.CreateBuffer(gl::kArrayBuffer, sizeof(vertices), vertices, GL_STATIC_DRAW);
    quad.indexBuffer = api.CreateBuffer(gl::kElementArrayBuffer, 6, indices, GL_STATIC_DRAW);
    GfxDepthState depth;
    // The four states switch off depth, stencil and culling and keep default blending, so what was
    // drawn before cannot hide parts of the blit.
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    quad.depth = reinterpret_cast<const DeviceDepthStateGLES*>(device.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 0;
    quad.stencil = reinterpret_cast<const DeviceStencilStateGLES*>(device.CreateStencilState(stencil));
    quad.blend = reinterpret_cast<const DeviceBlendStateGLES*>(device.CreateBlendState(GfxBlendState()));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    quad.raster = device.CreateRasterState(raster);
    return true;
}

void UninitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad, ApiGLES& api)
{
    if (quad.program)
        api.DeleteProgram(quad.program);
    if (quad.vertexBuffer)
        api.DeleteBuffer(quad.vertexBuffer);
    if (quad.indexBuffer)
        api.DeleteBuffer(quad.indexBuffer);
    // Also clears buildFailed, so the next initialisation tries to build again.
    quad = BlitFramebufferDrawQuad();
}

namespace
{
void Draw(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, TextureID texture, const float uv[4])
{
    if (quad.program == 0)
        return;  // the program did not build: drawing without one would only raise a GL error
    ApiGLES& api = device.GetApi();
    // Through the device's record: the next draw re-uploads its matrices, and a built-in sampler
    // object left on unit 0 by compute work is unbound so the texture samples with its own
    // filtering.
    DeviceStateGLES& state = *g_DeviceStateGLES;
    gles::UseGLSLProgram(state, quad.program, false, 0);
    api.EnableVertexArrayAttrib(0, quad.vertexBuffer, gl::kVertexAttribFloat, 4, kChannelFormatFloat, 16, nullptr);
    // Arrays left enabled by an earlier draw would still be fetched from their own buffers. Only
    // the bits that are set cost a call.
    for (GLuint i = 1; i < 32; ++i)
        if (api.GetEnabledVertexAttribs() & (1u << i))
            api.DisableVertexArrayAttrib(i);
    api.BindElementArrayBuffer(quad.indexBuffer);
    const GLESTexture* record = QueryTexture(texture);
    // An id without a record binds name 0 instead of following a null pointer.
    gles::SetTexture(state, record ? record->name : 0, kTexDim2D, 0, kBuiltinSamplerNone);
    api.glUniform1i(quad.texLocation, 0);
    api.glUniform4fv(quad.uvOffsetAndScaleLocation, 1, uv);
    device.SetDepthState(reinterpret_cast<const DeviceDepthState*>(quad.depth));
    device.SetStencilState(reinterpret_cast<const DeviceStencilState*>(quad.stencil), 0);
    device.SetBlendState(reinterpret_cast<const DeviceBlendState*>(quad.blend));
    device.SetRasterState(quad.raster);
    device.PrepareFramebuffer();
    api.DrawElements(kPrimitiveTriangles, nullptr, 3, 0, 1);
    api.BindElementArrayBuffer(0);
}
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, TextureID texture)
{
    // Offset 0 and scale 1: the whole texture over the current viewport.
    const float uv[4] = {0, 0, 1, 1};
    Draw(quad, device, texture, uv);
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDeviceGLES& device, int sourceWidth, int sourceHeight, TextureID texture,
                     int srcX, int srcY, int srcW, int srcH, int dstX, int dstY, int dstW, int dstH)
{
    // Viewport and scissor come back as they were (a scoped guard).
    const RectInt viewport = device.GetViewport();
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    device.SetViewport(RectInt(dstX, dstY, dstW, dstH));
    // A scissor still in force would cut the destination rectangle.
    device.DisableScissor();
    float uv[4];
    BlitUVOffsetAndScale(sourceWidth, sourceHeight, srcX, srcY, srcW, srcH, uv);
    Draw(quad, device, texture, uv);
    device.SetViewport(viewport);
    // A scissor that was off before needs nothing more, because it is still off.
    if (scissor)
        device.SetScissorRect(scissorRect);
}
}
