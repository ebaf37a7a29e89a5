// Native bodies of Runner/EngineSnapshotAnchor.cs: the shutter benchmark's anchor, the same
// work in C. A render target of its own holds the picture; each run reads it back with
// glReadPixels, encodes it with libjpeg-turbo, scales a thumbnail with the engine's resampler
// (stb_image_resize), encodes that, and writes both files as the app does (temporary file, fsync, rename, folder fsync).
// Main thread, on the engine host's graphics device.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/GfxImage/ImageBlitter.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
struct Anchor
{
    GLuint texture = 0;
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> thumbnail;
};
Anchor gAnchor;

GfxDeviceGLES* Device()
{
    return IsGfxDevice() ? dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice()) : nullptr;
}

void ReleaseSnapshotAnchor()
{
    GfxDeviceGLES* device = Device();
    if (device && gAnchor.framebuffer)
    {
        ApiGLES& gl = device->GetApi();
        gl.glDeleteFramebuffers(1, &gAnchor.framebuffer);
        gl.glDeleteTextures(1, &gAnchor.texture);
        device->InvalidateState();
    }
    gAnchor = Anchor();
}

// The picture (Color32, rows bottom-up) into the anchor's own render target; false without a
// device, for an array shorter than width x height or a target GL refuses.
bool PrepareSnapshotAnchor(ScriptingArray* pixels, int width, int height)
{
    ReleaseSnapshotAnchor();
    GfxDeviceGLES* device = Device();
    if (!device || pixels == nullptr || width <= 0 || height <= 0 || scripting_array_length(pixels) < uint64_t(width) * uint64_t(height))
        return false;
    ApiGLES& gl = device->GetApi();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.glGenTextures(1, &gAnchor.texture);
    gl.glBindTexture(GL_TEXTURE_2D, gAnchor.texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    scripting_array_element_ptr(pixels, 0, 4));
    gl.glGenFramebuffers(1, &gAnchor.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, gAnchor.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gAnchor.texture, 0);
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    device->InvalidateState();
    gAnchor.width = width;
    gAnchor.height = height;
    if (!complete)
        ReleaseSnapshotAnchor();
    return complete;
}

// RGB rows as GL gives them, bottom-up; a JPEG holds them top-down, so the last goes first.
bool EncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& out)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * (size_t(height) - 1 - cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return size > 0;
}

bool SyncPath(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// As the app's whole-file write: "<path>.tmp" written and flushed, renamed over the path, the
// folder flushed.
bool WriteWhole(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temp = path + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    std::fclose(file);
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::remove(temp.c_str());
        return false;
    }
    const size_t slash = path.find_last_of('/');
    SyncPath(slash == std::string::npos ? std::string(".") : path.substr(0, slash), O_RDONLY | O_DIRECTORY);
    return true;
}

bool RunSnapshotAnchor(ICallString picture, ICallString thumbnail, int thumbWidth, int thumbHeight, int quality)
{
    GfxDeviceGLES* device = Device();
    if (!device || !gAnchor.framebuffer || thumbWidth <= 0 || thumbHeight <= 0)
        return false;
    const int w = gAnchor.width, h = gAnchor.height;
    ApiGLES& gl = device->GetApi();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, gAnchor.framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gAnchor.rgba.resize(size_t(w) * size_t(h) * 4);
    gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gAnchor.rgba.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    device->InvalidateState();
    gAnchor.rgb.resize(size_t(w) * size_t(h) * 3);
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i)
    {
        gAnchor.rgb[3 * i] = gAnchor.rgba[4 * i];
        gAnchor.rgb[3 * i + 1] = gAnchor.rgba[4 * i + 1];
        gAnchor.rgb[3 * i + 2] = gAnchor.rgba[4 * i + 2];
    }
    std::vector<unsigned char> jpeg;
    if (!EncodeJpeg(gAnchor.rgb.data(), w, h, quality, jpeg) || !WriteWhole(picture.AsUTF8(), jpeg))
        return false;
    gAnchor.thumbnail.resize(size_t(thumbWidth) * size_t(thumbHeight) * 3);
    // The engine's one build of stb_image_resize: a downscale of RGB bytes, linear.
    const ImageReference source(w, h, w * 3, kTexFormatRGB24, gAnchor.rgb.data());
    ImageReference small(thumbWidth, thumbHeight, thumbWidth * 3, kTexFormatRGB24, gAnchor.thumbnail.data());
    BlitScaleStbImageImpl(source, small, ImageReference::kLinear);
    return EncodeJpeg(gAnchor.thumbnail.data(), thumbWidth, thumbHeight, quality, jpeg) && WriteWhole(thumbnail.AsUTF8(), jpeg);
}

void RegisterSnapshotAnchorHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::PrepareSnapshotAnchor", (const void*)&PrepareSnapshotAnchor);
    scripting_add_internal_call("DerudTesting.Engine::RunSnapshotAnchor", (const void*)&RunSnapshotAnchor);
    scripting_add_internal_call("DerudTesting.Engine::ReleaseSnapshotAnchor", (const void*)&ReleaseSnapshotAnchor);
}

InternalCallRegistration sSnapshotAnchorHostCalls(&RegisterSnapshotAnchorHostCalls);
}
