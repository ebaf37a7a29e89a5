// Native bodies of Runner/EngineFrameViewAnchor.cs: the editors' benchmarks' anchors, the same
// work in C. A photo's anchor reads the file, decodes it with libjpeg-turbo and hands the pixels
// to glTexImage2D; the frame view's anchor does the same with a frame's picture and then draws
// one quad with the movie filter's program (its four adjustments and tint set) into a render
// target of its own, with a one-pixel read that waits for the GPU. Main thread, on the engine
// host's graphics device.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "Tools/ScriptTestHost/AnchorGL.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
using namespace anchor_gl;

struct Anchor
{
    int width = 0;
    int height = 0;
    GLuint target = 0;
    GLuint framebuffer = 0;
    GLuint program = 0;
    GLuint quad = 0;
    GLuint quadIndices = 0;
    GLint mvp = -1;
    GLint mainTexture = -1;
    float adjustments[4] = {1, 1, 0, 1};
    float tint[4] = {1, 1, 1, 1};
    GLuint picture = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    GLuint photo = 0;
    int photoWidth = 0;
    int photoHeight = 0;
    std::vector<unsigned char> file;
    std::vector<unsigned char> pixels;
};
Anchor gView;

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(size > 0 ? size_t(size) : 0);
    const bool read = size > 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return read;
}

// libjpeg's default error handler ends the process: the anchors' files are their own.
bool DecodeJpeg(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& rgb, int& width, int& height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    const size_t stride = size_t(width) * 3;
    rgb.resize(stride * size_t(height));
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = rgb.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return width > 0 && height > 0;
}

// The file decoded into the texture, its storage kept while the size stays: the plain way by
// hand, never slower than a new texture per picture.
bool DecodeAndUpload(ApiGLES& gl, const std::string& path, GLuint& texture, int& textureWidth, int& textureHeight)
{
    int width = 0, height = 0;
    if (!ReadFile(path, gView.file) || !DecodeJpeg(gView.file, gView.pixels, width, height))
        return false;
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texture && width == textureWidth && height == textureHeight)
    {
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, gView.pixels.data());
    }
    else
    {
        if (texture)
            gl.glDeleteTextures(1, &texture);
        texture = Texture(gl, width, height, GL_RGB, gView.pixels.data());
        textureWidth = width;
        textureHeight = height;
    }
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

void ReleaseFrameViewAnchor()
{
    GfxDeviceGLES* device = Device();
    if (device)
    {
        ApiGLES& gl = device->GetApi();
        const GLuint textures[] = {gView.target, gView.picture, gView.photo};
        gl.glDeleteTextures(3, textures);
        gl.glDeleteFramebuffers(1, &gView.framebuffer);
        const GLuint buffers[] = {gView.quad, gView.quadIndices};
        gl.glDeleteBuffers(2, buffers);
        gl.glDeleteProgram(gView.program);
        device->InvalidateState();
    }
    gView = Anchor();
}

// A width x height target and the program of the GLSL file under the pass's defines, with the
// frame's adjustments (brightness, contrast, hue, saturation) and the filter's tint.
bool PrepareFrameViewAnchor(ICallString glsl, ICallString defines, int width, int height, float brightness, float contrast, float hue,
                            float saturation, float tintR, float tintG, float tintB)
{
    ReleaseFrameViewAnchor();
    GfxDeviceGLES* device = Device();
    if (!device || width <= 0 || height <= 0)
        return false;
    ApiGLES& gl = device->GetApi();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gView.width = width;
    gView.height = height;
    gView.target = Texture(gl, width, height, GL_RGBA, nullptr);
    gl.glGenFramebuffers(1, &gView.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, gView.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gView.target, 0);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gView.program = LinkProgram(gl, glsl.AsUTF8(), defines.AsUTF8());
    if (gView.program)
    {
        gView.mvp = gl.glGetUniformLocation(gView.program, "glstate_matrix_mvp");
        gView.mainTexture = gl.glGetUniformLocation(gView.program, "_MainTex");
    }
    const float adjustments[4] = {brightness, contrast, hue, saturation};
    const float tint[4] = {tintR, tintG, tintB, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        gView.adjustments[i] = adjustments[i];
        gView.tint[i] = tint[i];
    }
    const QuadVertex quad[] = {{-1, -1, 0, 255, 255, 255, 255, 0, 0},
                               {1, -1, 0, 255, 255, 255, 255, 1, 0},
                               {-1, 1, 0, 255, 255, 255, 255, 0, 1},
                               {1, 1, 0, 255, 255, 255, 255, 1, 1}};
    const unsigned short indices[] = {0, 1, 2, 1, 3, 2};
    gView.quad = Buffer(gl, GL_ARRAY_BUFFER, sizeof quad, quad);
    gView.quadIndices = Buffer(gl, GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    device->InvalidateState();
    const bool ready = complete && gView.program;
    if (!ready)
        ReleaseFrameViewAnchor();
    return ready;
}

// One switch: the picture read, decoded and uploaded, one quad drawn with the filter's program
// over the cleared target, one pixel read back.
bool RunFrameViewAnchor(ICallString picture)
{
    GfxDeviceGLES* device = Device();
    if (!device || !gView.framebuffer)
        return false;
    ApiGLES& gl = device->GetApi();
    gl.glBindVertexArray(0);
    gl.glActiveTexture(GL_TEXTURE0);
    if (!DecodeAndUpload(gl, picture.AsUTF8(), gView.picture, gView.pictureWidth, gView.pictureHeight))
        return false;
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    BeginPass(gl, gView.framebuffer, gView.width, gView.height, GL_COLOR_BUFFER_BIT, 0.0f, 0.0f, 0.0f);
    gl.glUseProgram(gView.program);
    gl.glUniformMatrix4fv(gView.mvp, 1, GL_FALSE, IdentityMatrix());
    gl.glUniform1i(gView.mainTexture, 0);
    const char* names[4] = {"_Brightness", "_Contrast", "_Hue", "_Saturation"};
    for (int i = 0; i < 4; ++i)
        gl.glUniform1fv(gl.glGetUniformLocation(gView.program, names[i]), 1, &gView.adjustments[i]);
    gl.glUniform4fv(gl.glGetUniformLocation(gView.program, "_Tint"), 1, gView.tint);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gView.quad);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gView.quadIndices);
    EnableQuadVertices(gl);
    gl.glBindTexture(GL_TEXTURE_2D, gView.picture);
    gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    gl.glDisableVertexAttribArray(kPosition);
    gl.glDisableVertexAttribArray(kColor);
    gl.glDisableVertexAttribArray(kTexCoord);
    EndPass(*device, gl, previous);
    return true;
}

// A photo read, decoded and uploaded in place of the one before.
bool RunPhotoAnchor(ICallString photo)
{
    GfxDeviceGLES* device = Device();
    if (!device)
        return false;
    ApiGLES& gl = device->GetApi();
    gl.glActiveTexture(GL_TEXTURE0);
    const bool done = DecodeAndUpload(gl, photo.AsUTF8(), gView.photo, gView.photoWidth, gView.photoHeight);
    gl.glFinish();
    device->InvalidateState();
    return done;
}

void RegisterFrameViewAnchorHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::PrepareFrameViewAnchor", (const void*)&PrepareFrameViewAnchor);
    scripting_add_internal_call("DerudTesting.Engine::RunFrameViewAnchor", (const void*)&RunFrameViewAnchor);
    scripting_add_internal_call("DerudTesting.Engine::RunPhotoAnchor", (const void*)&RunPhotoAnchor);
    scripting_add_internal_call("DerudTesting.Engine::ReleaseFrameViewAnchor", (const void*)&ReleaseFrameViewAnchor);
}

InternalCallRegistration sFrameViewAnchorHostCalls(&RegisterFrameViewAnchorHostCalls);
}
