#include "Classes/Derud/CVTextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudInterface.h"
#include "Classes/DerudAppController.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

namespace
{
// Frames reach GL by one upload of their BGRA rows per frame: Mesa has no import of CPU pixel
// buffers as textures, and GL_EXT_texture_format_BGRA8888 takes the camera's byte order as it
// is (with GL_BGRA_EXT as the internal format too, which that extension requires in place of
// the platform cache's GL_RGBA).
const bool kFramesUploadedAsBGRA = true;

struct TextureCache;
struct PixelBuffer;

struct CacheTexture
{
    TextureCache* cache;
    GLuint name;
    unsigned width, height;
    // With Metal: the frame's texture. A new one for every frame: the layer's GPU runs frames
    // behind the CPU, so a texture given back may still be read by a committed frame.
    Ref<MTLTexture> metal;
    // The pixel buffer this texture is the render target of, while both are held.
    PixelBuffer* readable = nullptr;
};

// A pixel buffer of our own: its frame's bytes are what a reader gets. As a readable target it
// shares no memory with its texture, so a lock reads the texture back into the bytes.
struct PixelBuffer
{
    std::shared_ptr<host::CameraFrame> frame;
    CacheTexture* target = nullptr;
};

// Counted: the creator's reference plus one per texture not given back yet, so a texture
// released after its cache still finds it.
struct TextureCache
{
    int references = 1;
    std::vector<CacheTexture*> free;       // reusable now
    std::vector<CacheTexture*> released;   // reusable after the next flush
};

void DeleteTextures(std::vector<CacheTexture*>& textures)
{
    for (CacheTexture* texture : textures)
    {
        // Through the device's entry table, which forgets the name wherever it is bound.
        if (gGL && texture->name)
            GLES_CHK(gGL->DeleteTexture(texture->name));
        delete texture;
    }
    textures.clear();
}

void Unreference(TextureCache* cache)
{
    if (--cache->references > 0)
        return;
    DeleteTextures(cache->free);
    DeleteTextures(cache->released);
    delete cache;
}

void RequireAPI(bool metal, const char* condition)
{
    if ((DerudSelectedRenderingAPI() == apiMetal) != metal)
    {
        std::fprintf(stderr, "Assertion failed: %s\n", condition);
        std::abort();
    }
}
}

void* CreateCVTextureCache()
{
    const bool metal = DerudSelectedRenderingAPI() == apiMetal;
    if (metal ? !metal::DerudGetMetalDevice() : !gGL)
    {
        std::printf("Error at CVOpenGLESTextureCacheCreate: %d\n", -6661);
        return nullptr;
    }
    return new TextureCache();
}

void ReleaseCVTextureCache(void* cache)
{
    if (cache)
        Unreference(static_cast<TextureCache*>(cache));
}

void FlushCVTextureCache(void* cache)
{
    if (!cache)
        return;
    TextureCache* c = static_cast<TextureCache*>(cache);
    c->free.insert(c->free.end(), c->released.begin(), c->released.end());
    c->released.clear();
}

void* CreateTextureFromCVTextureCache(void* cache, const host::CameraFramePtr& image, unsigned width, unsigned height)
{
    static_assert(kFramesUploadedAsBGRA, "the cache's only upload path");
    TextureCache* c = static_cast<TextureCache*>(cache);
    const bool fits = image && width > 0 && height > 0 && unsigned(image->width) >= width &&
                      unsigned(image->height) >= height && image->bytesPerRow % 4 == 0 &&
                      image->bgra.size() >= image->bytesPerRow * height;
    const bool metal = DerudSelectedRenderingAPI() == apiMetal;
    MTLDevice* device = metal ? metal::DerudGetMetalDevice() : nullptr;
    if (!c || !fits || (metal ? !device : !gGL))
    {
        std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", -6661);
        return nullptr;
    }
    if (metal)
    {
        // BGRA8Unorm takes the frame's bytes as they are, its top row first as they come.
        MTLTextureDescriptor d;
        d.textureType = MTLTextureType2D;
        d.pixelFormat = MTLPixelFormatBGRA8Unorm;
        d.width = width;
        d.height = height;
        Ref<MTLTexture> made = device->newTextureWithDescriptor(&d);
        if (!made)
        {
            std::printf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", -6661);
            return nullptr;
        }
        made->replaceRegion(MTLRegionMake2D(0, 0, width, height), 0, image->bgra.data(), image->bytesPerRow);
        ++c->references;
        return new CacheTexture{c, 0, width, height, std::move(made)};
    }
    CacheTexture* texture = nullptr;
    for (auto it = c->free.begin(); it != c->free.end(); ++it)
        if ((*it)->width == width && (*it)->height == height)
        {
            texture = *it;
            c->free.erase(it);
            break;
        }
    const bool reused = texture != nullptr;
    if (!texture)
    {
        texture = new CacheTexture{c, 0, width, height};
        GLES_CHK(gGL->glGenTextures(1, &texture->name));
    }
    // Bound through the device's binding shadow, so its next draws bind what they need.
    GLES_CHK(gGL->BindTexture(texture->name, kTexDim2D));
    const bool padded = image->bytesPerRow != size_t(width) * 4;
    if (padded)
        GLES_CHK(gGL->glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image->bytesPerRow / 4)));
    if (reused)
        GLES_CHK(gGL->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), GL_BGRA_EXT,
                                      GL_UNSIGNED_BYTE, image->bgra.data()));
    else
        GLES_CHK(gGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, GLsizei(width), GLsizei(height), 0, GL_BGRA_EXT,
                                   GL_UNSIGNED_BYTE, image->bgra.data()));
    if (padded)
        GLES_CHK(gGL->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
    ++c->references;
    return texture;
}

void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    // Kept well inside what a row stride and a byte count can hold.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return nullptr;
    auto frame = std::make_shared<host::CameraFrame>();
    frame->width = int(width);
    frame->height = int(height);
    frame->bytesPerRow = size_t(width) * 4;
    frame->bgra.assign(frame->bytesPerRow * height, 0);
    return new PixelBuffer{std::move(frame)};
}

void ReleaseCVPixelBuffer(void* pixelBuffer)
{
    if (!pixelBuffer)
        return;
    PixelBuffer* buffer = static_cast<PixelBuffer*>(pixelBuffer);
    if (buffer->target)
        buffer->target->readable = nullptr;
    delete buffer;
}

void* CreateReadableRTFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBuffer)
{
    void* made = CreatePixelBufferForCVTextureCache(width, height);
    if (pixelBuffer)
        *pixelBuffer = made;
    if (!made)
        return nullptr;
    PixelBuffer* buffer = static_cast<PixelBuffer*>(made);
    CacheTexture* texture = static_cast<CacheTexture*>(CreateTextureFromCVTextureCache(cache, buffer->frame, width, height));
    if (texture && pixelBuffer)
    {
        texture->readable = buffer;
        buffer->target = texture;
    }
    return texture;
}

const host::CameraFrame* LockCVPixelBuffer(void* pixelBuffer)
{
    if (!pixelBuffer)
        return nullptr;
    PixelBuffer* buffer = static_cast<PixelBuffer*>(pixelBuffer);
    host::CameraFrame& frame = *buffer->frame;
    const CacheTexture* target = buffer->target;
    if (!target)
        return &frame;
    const unsigned w = target->width, h = target->height;
    if (target->metal)
    {
        // BGRA8Unorm: the buffer's byte order as it is.
        target->metal->getBytes(frame.bgra.data(), frame.bytesPerRow, MTLRegionMake2D(0, 0, w, h), 0);
        return &frame;
    }
    if (!gGL || !target->name)
        return &frame;
    // Read through a framebuffer of its own, in the order GL's rows lie in the texture (the
    // texture's first row is the buffer's first, as when both share one memory).
    const GLuint draw = gGL->GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint read = gGL->GetFramebufferBinding(gl::kReadFramebuffer);
    GLuint framebuffer = gGL->CreateFramebuffer();
    gGL->BindFramebuffer(gl::kReadFramebuffer, framebuffer);
    GLES_CHK(gGL->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->name, 0));
    GLES_CHK(gGL->glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, frame.bgra.data()));
    for (size_t i = 0; i + 3 < frame.bgra.size(); i += 4)
        std::swap(frame.bgra[i], frame.bgra[i + 2]);
    gGL->BindFramebuffer(gl::kReadFramebuffer, read);
    gGL->BindFramebuffer(gl::kDrawFramebuffer, draw);
    gGL->DeleteFramebuffer(framebuffer, 0);
    return &frame;
}

void ReleaseCVTextureCacheTexture(void* texture)
{
    if (!texture)
        return;
    CacheTexture* t = static_cast<CacheTexture*>(texture);
    if (t->readable)
        t->readable->target = nullptr;
    t->readable = nullptr;
    TextureCache* cache = t->cache;
    if (t->metal)
        delete t;  // the layer keeps the texture while a committed frame reads it
    else
        cache->released.push_back(t);
    Unreference(cache);
}

unsigned GetGLTextureFromCVTextureCache(void* texture)
{
    RequireAPI(false, "DerudSelectedRenderingAPI() != apiMetal");
    return texture ? static_cast<CacheTexture*>(texture)->name : 0;
}

void* GetMetalTextureFromCVTextureCache(void* texture)
{
    RequireAPI(true, "DerudSelectedRenderingAPI() == apiMetal");
    return texture ? static_cast<CacheTexture*>(texture)->metal.get() : nullptr;
}

void* GetTextureFromCVTextureCache(void* texture)
{
    if (DerudSelectedRenderingAPI() == apiMetal)
        return GetMetalTextureFromCVTextureCache(texture);
    return reinterpret_cast<void*>(uintptr_t(GetGLTextureFromCVTextureCache(texture)));
}

bool IsCVTextureFlipped(void* texture)
{
    // Frames are uploaded top row first, while the engine's first row is the bottom one (GL's,
    // and Metal's as the engine samples its textures).
    return texture != nullptr;
}
