/*
 * Implements a set of Metal-style objects whose GPU work is carried out as GL calls by an executor
 * that the device owns. Descriptors are plain CPU records; the device's factory methods check them
 * and copy their values into state objects, so editing a descriptor afterwards does not change
 * what was built from it. Work is posted to the executor when its input has been copied, and
 * waited for when the caller needs the result. Rejected resource calls add to an error list
 * guarded by a mutex, while pipeline and library failures come back through an optional MTLError.
 * Drawables borrow a place in a shared pool and give it back once, which limits how many can be
 * out at a time.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "External/MetalLayer/MetalExecutor.h"
#include "External/MetalLayer/MetalLayer.h"
#include "External/MetalLayer/MetalPixelFormats.h"
#include "External/MetalLayer/MetalShaderTranslator.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Guards s_Errors, since errors can be raised and read on different threads. The live counters
// below are atomic and don't need it.
std::mutex s_ErrorMutex;
std::vector<std::string> s_Errors;
std::atomic<int> s_LiveBuffers{0}, s_LiveTextures{0};
}

// The first id is 1. Relaxed order is enough because ids need only be distinct and do not publish
// other data between threads.
unsigned MTLObject::NextObjectId()
{
    static std::atomic<unsigned> s_Next{1};
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}

// Formats printf-style, so argument types must match the format. Text past 1023 characters is cut
// off, because vsnprintf keeps the last byte of the buffer for the terminator. The lock is taken
// just for the append, so two threads may print in one order and be listed in the other.
void MetalLayerError(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    printf_console("Metal layer error: %s\n", text);
    std::lock_guard<std::mutex> lock(s_ErrorMutex);
    s_Errors.push_back(text);
}

// Returns a copy taken under the lock, so the caller can walk it while other threads go on adding
// errors. The list keeps growing until ClearMetalLayerErrors is called.
std::vector<std::string> MetalLayerErrors()
{
    std::lock_guard<std::mutex> lock(s_ErrorMutex);
    return s_Errors;
}

// Also drops errors that were added after the caller's last MetalLayerErrors snapshot.
void ClearMetalLayerErrors()
{
    std::lock_guard<std::mutex> lock(s_ErrorMutex);
    s_Errors.clear();
}

// --- descriptors and the bundle ------------------------------------------------------------

void MTLVertexDescriptor::setAttribute(const MTLVertexAttributeDescriptor* d, NSUInteger index)
{
    if (!d || index >= kMaxAttributes)
    {
        MetalLayerError("vertex attribute %lu outside 0 to %d", index, kMaxAttributes - 1);
        return;
    }
    attributes[index] = Attribute{d->format, d->offset, d->bufferIndex};
}

void MTLVertexDescriptor::setLayout(const MTLVertexBufferLayoutDescriptor* d, NSUInteger index)
{
    if (!d || index >= kMaxAttributes)
    {
        MetalLayerError("vertex buffer layout %lu outside 0 to %d", index, kMaxAttributes - 1);
        return;
    }
    layouts[index] = Layout{d->stride, d->stepFunction, d->stepRate};
}

// Unlike the vertex setters this keeps a reference instead of copying, so changes made to d later
// are still seen when the pipeline is created. A null d is accepted and empties the slot, which
// pipeline creation then skips. The const_cast is there because Ref holds a non-const pointer.
void MTLRenderPipelineDescriptor::setColorAttachment(const MTLRenderPipelineColorAttachmentDescriptor* d, NSUInteger index)
{
    if (index >= kMaxColorAttachments)
    {
        MetalLayerError("pipeline colour attachment %lu outside 0 to %d", index, kMaxColorAttachments - 1);
        return;
    }
    colorAttachments[index] = Ref<MTLRenderPipelineColorAttachmentDescriptor>(
        const_cast<MTLRenderPipelineColorAttachmentDescriptor*>(d));
}

// Follows the same rule as the pipeline version: the pass shares the attachment object with the
// caller, and a null d clears the slot.
void MTLRenderPassDescriptor::setColorAttachment(const MTLRenderPassColorAttachmentDescriptor* d, NSUInteger index)
{
    if (index >= kMaxColorAttachments)
    {
        MetalLayerError("pass colour attachment %lu outside 0 to %d", index, kMaxColorAttachments - 1);
        return;
    }
    colorAttachments[index] = Ref<MTLRenderPassColorAttachmentDescriptor>(const_cast<MTLRenderPassColorAttachmentDescriptor*>(d));
}

// Makes a descriptor through the class's factory pointer and records which class it came from.
// Adopt takes over the new object's first reference instead of adding one, which would keep it
// alive for good.
Ref<MTLDescriptor> MTLClass::alloc() const
{
    MTLDescriptor* d = m_Make();
    d->m_Class = this;
    return Ref<MTLDescriptor>::Adopt(d);
}

namespace
{
// Gives each descriptor type a plain function with the same signature, so that kClasses can hold
// them all in one table.
template<class T>
MTLDescriptor* Make()
{
    return new T();
}

// Classes that can be looked up by name. classNamed hands out pointers to these entries, so they
// stay valid while the program runs, and a new descriptor type can be found by name once it has a
// row here.
const MTLClass kClasses[] = {
    {"MTLDepthStencilDescriptor", &Make<MTLDepthStencilDescriptor>},
    {"MTLStencilDescriptor", &Make<MTLStencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &Make<MTLRenderPipelineDescriptor>},
    {"MTLRenderPipelineColorAttachmentDescriptor", &Make<MTLRenderPipelineColorAttachmentDescriptor>},
    {"MTLRenderPassDescriptor", &Make<MTLRenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", &Make<MTLRenderPassAttachmentDescriptor>},
    {"MTLRenderPassColorAttachmentDescriptor", &Make<MTLRenderPassColorAttachmentDescriptor>},
    {"MTLRenderPassDepthAttachmentDescriptor", &Make<MTLRenderPassDepthAttachmentDescriptor>},
    {"MTLRenderPassStencilAttachmentDescriptor", &Make<MTLRenderPassStencilAttachmentDescriptor>},
    {"MTLSamplerDescriptor", &Make<MTLSamplerDescriptor>},
    {"MTLVertexDescriptor", &Make<MTLVertexDescriptor>},
    {"MTLVertexAttributeDescriptor", &Make<MTLVertexAttributeDescriptor>},
    {"MTLVertexBufferLayoutDescriptor", &Make<MTLVertexBufferLayoutDescriptor>},
    {"MTLTextureDescriptor", &Make<MTLTextureDescriptor>},
};
}

// Returns one shared bundle, built on the first call; the language makes that first construction
// thread-safe. The caller does not own it.
MTLBundle* MTLBundle::metalBundle()
{
    static MTLBundle s_Bundle;
    return &s_Bundle;
}

// The match is exact and case-sensitive. A null or unlisted name gives null without logging an
// error, so callers can use it to test whether a class exists.
const MTLClass* MTLBundle::classNamed(const char* name) const
{
    if (!name)
        return nullptr;
    for (const MTLClass& c : kClasses)
        if (strcmp(c.name(), name) == 0)
            return &c;
    return nullptr;
}

// --- resources -------------------------------------------------------------------------------

MTLBuffer::MTLBuffer(MTLDevice* device, NSUInteger length)
    : m_Device(device), m_Data(new unsigned char[length ? length : 1]()), m_Length(length)
{
    // The initialiser's trailing parentheses zero the storage, so a buffer made without bytes
    // starts as zeros. A length of 0 still allocates one byte, while m_Length keeps the 0.
    s_LiveBuffers.fetch_add(1, std::memory_order_relaxed);
}

// The GL name is passed to the executor instead of being deleted here, because the last reference
// can be dropped on a thread that has no GL context.
MTLBuffer::~MTLBuffer()
{
    m_Device->executor().ReleaseGL(MetalExecutor::kGLBuffer, glName);
    s_LiveBuffers.fetch_sub(1, std::memory_order_relaxed);
}

// Records the shape and raises the counter, with no GL call. The values are copied because the
// descriptor may be a short-lived local, as it is in nextDrawable.
MTLTexture::MTLTexture(MTLDevice* device, const MTLTextureDescriptor& d)
    : m_Device(device),
      m_Desc{d.textureType, d.pixelFormat, d.width, d.height, d.depth, d.mipmapLevelCount, d.sampleCount, d.arrayLength}
{
    s_LiveTextures.fetch_add(1, std::memory_order_relaxed);
}

MTLTexture::~MTLTexture()
{
    // GL numbers renderbuffers and textures separately, so the same name can exist as both.
    // Releasing under the wrong kind could delete an unrelated object.
    m_Device->executor().ReleaseGL(glIsRenderbuffer ? MetalExecutor::kGLRenderbuffer : MetalExecutor::kGLTexture, glName);
    s_LiveTextures.fetch_sub(1, std::memory_order_relaxed);
}

// Tells whether the region is non-empty and lies fully within one mip level of one slice. Level
// sizes halve, rounding down, and stop at 1: a width of 10 at level 2 is 2, so x = 1 with width 1
// fits and width 2 does not.
bool MTLTexture::RegionInside(const MTLRegion& r, NSUInteger level, NSUInteger slice) const
{
    if (level >= m_Desc.mipmapLevelCount)
        return false;
    // A cube has six faces whatever its arrayLength says. Layers of a 3D texture are addressed by
    // origin.z, not by slice, and only that type has its depth halved per level.
    const NSUInteger slices = m_Desc.textureType == MTLTextureTypeCube ? 6 : m_Desc.arrayLength;
    if (slice >= slices)
        return false;
    const NSUInteger w = std::max<NSUInteger>(1, m_Desc.width >> level);
    const NSUInteger h = std::max<NSUInteger>(1, m_Desc.height >> level);
    const NSUInteger d = m_Desc.textureType == MTLTextureType3D ? std::max<NSUInteger>(1, m_Desc.depth >> level) : 1;
    // Each origin is checked before it is subtracted, so the unsigned difference cannot wrap.
    // Adding origin and size instead could overflow and let a huge region pass.
    return r.size.width > 0 && r.size.height > 0 && r.size.depth > 0 && r.origin.x <= w && r.size.width <= w - r.origin.x &&
           r.origin.y <= h && r.size.height <= h - r.origin.y && r.origin.z <= d && r.size.depth <= d - r.origin.z;
}

// Checks the region, copies the source bytes and posts the upload, so it returns before the
// texture has necessarily changed. A rejected call logs an error and uploads nothing.
void MTLTexture::replaceRegion(const MTLRegion& region, NSUInteger level, NSUInteger slice, const void* bytes,
                               NSUInteger bytesPerRow, NSUInteger bytesPerImage)
{
    if (!bytes || !RegionInside(region, level, slice))
    {
        MetalLayerError("replaceRegion (%lu, %lu, %lu) %lu x %lu x %lu, level %lu, slice %lu outside texture#%u (%lu x %lu, %lu levels)",
                        region.origin.x, region.origin.y, region.origin.z, region.size.width, region.size.height,
                        region.size.depth, level, slice, objectId(), m_Desc.width, m_Desc.height, m_Desc.mipmapLevelCount);
        return;
    }
    if (m_Desc.textureType == MTLTextureType2DMultisample)
    {
        MetalLayerError("replaceRegion on multisampled texture#%u", objectId());
        return;
    }
    // Compressed formats pass 0 for the row and image sizes (PVRTC does): take them from the format.
    const NSUInteger rowBytes = bytesPerRow ? bytesPerRow : MetalRowBytes(m_Desc.pixelFormat, region.size.width);
    // Compressed data is laid out in rows of blocks, so the row count comes from dividing the
    // image size by the tight row size. For example, an image of 32 bytes with rows of 16 has 2
    // rows, even if it is 8 texels high.
    const NSUInteger imageBytes = MetalImageBytes(m_Desc.pixelFormat, region.size.width, region.size.height);
    const NSUInteger rows = IsCompressedMetalPixelFormat(m_Desc.pixelFormat) ? (imageBytes / std::max<NSUInteger>(1, MetalRowBytes(m_Desc.pixelFormat, region.size.width)))
                                                                           : region.size.height;
    const NSUInteger sliceBytes = bytesPerImage ? bytesPerImage : rowBytes * rows;
    // The tight row size is the least a row can hold. A larger bytesPerRow means padding between
    // rows; a smaller one would make rows overlap and is refused.
    const NSUInteger minimumRow = MetalRowBytes(m_Desc.pixelFormat, region.size.width);
    if (rowBytes < minimumRow)
    {
        MetalLayerError("replaceRegion row of %lu bytes shorter than %lu on texture#%u", rowBytes, minimumRow, objectId());
        return;
    }
    // The bytes are copied now: the caller may reuse its memory as soon as the call returns.
    const NSUInteger total = sliceBytes * (region.size.depth - 1) + rowBytes * (rows - 1) + minimumRow;
    // The last row counts without its padding, since the caller's memory may end right after the
    // last texel. With a tight row of 64, a stride of 256, 4 rows and a depth of 1, the total is
    // 256 * 3 + 64 = 832 bytes, not 1024.
    std::shared_ptr<unsigned char[]> copy(new unsigned char[total]);
    memcpy(copy.get(), bytes, total);
    // Keeps the texture alive until the posted work has run, even if the caller drops its own
    // reference straight away. Capturing the bare this pointer would not.
    Ref<MTLTexture> self(this);
    m_Device->executor().Post([self, region, level, slice, copy, rowBytes, sliceBytes] {
        metal_replay::ReplaceRegion(self.get(), region, level, slice, copy.get(), rowBytes, sliceBytes);
    });
}

// Shortcut for slice 0. The 0 for bytesPerImage makes the full version work out the image size
// from the rows.
void MTLTexture::replaceRegion(const MTLRegion& region, NSUInteger level, const void* bytes, NSUInteger bytesPerRow)
{
    replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
}

// Reads back a single layer of slice 0 into the caller's memory. Block-compressed, depth, stencil
// and multisampled textures are refused, and bytesPerRow must cover the region: 10 pixels of 4
// bytes need at least 40.
void MTLTexture::getBytes(void* bytes, NSUInteger bytesPerRow, const MTLRegion& region, NSUInteger level)
{
    if (!bytes || !RegionInside(region, level, 0) || region.size.depth != 1)
    {
        MetalLayerError("getBytes (%lu, %lu) %lu x %lu, level %lu outside texture#%u (%lu x %lu)", region.origin.x,
                        region.origin.y, region.size.width, region.size.height, level, objectId(), m_Desc.width,
                        m_Desc.height);
        return;
    }
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(m_Desc.pixelFormat);
    if (!info || info->blockWidth || info->isDepth || info->isStencil || m_Desc.textureType == MTLTextureType2DMultisample)
    {
        MetalLayerError("getBytes from texture#%u of format %lu is not supported", objectId(),
                        static_cast<unsigned long>(m_Desc.pixelFormat));
        return;
    }
    if (bytesPerRow < region.size.width * info->bytesPerPixel)
    {
        MetalLayerError("getBytes row of %lu bytes shorter than the region", bytesPerRow);
        return;
    }
    // Has to wait: the lambda captures locals and parameters by reference and writes to the
    // caller's memory, and the caller expects the bytes to be there on return.
    m_Device->executor().RunAndWait([&] { metal_replay::GetBytes(this, bytes, bytesPerRow, region, level); });
}

MTLSamplerState::~MTLSamplerState() { m_Device->executor().ReleaseGL(MetalExecutor::kGLSampler, glName); }

MTLRenderPipelineState::~MTLRenderPipelineState()
{
    m_Device->executor().ReleaseGL(MetalExecutor::kGLProgram, glProgram);
}

bool MTLFunction::isVertex() const { return m_Shader->vertex; }

// Wraps the stored interface in a new MTLFunction on each call, so asking twice for one name gives
// two objects. If names repeat, the first one wins; a null or unknown name gives null without an
// error.
Ref<MTLFunction> MTLLibrary::newFunctionWithName(const char* name) const
{
    for (const auto& f : m_Functions)
        if (name && f->name == name)
            return Ref<MTLFunction>::Adopt(new MTLFunction(f->name, f));
    return nullptr;
}

std::vector<std::string> MTLLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const auto& f : m_Functions)
        names.push_back(f->name);
    return names;
}

// --- device ----------------------------------------------------------------------------------

MTLDevice::MTLDevice() : m_Name("Derud Metal layer (llvmpipe)") {}
MTLDevice::~MTLDevice() = default;

// Counts objects rather than GL names. A texture with an upload still queued stays in the texture
// count, because the queued work holds a reference to it.
int MTLDevice::LiveBuffers() { return s_LiveBuffers.load(); }
int MTLDevice::LiveTextures() { return s_LiveTextures.load(); }

// Creates the executor first, so a failure returns null and no device without an executor gets
// out. Buffers, textures and states all reach GL through that executor.
Ref<MTLDevice> MTLCreateSystemDefaultDevice()
{
    std::unique_ptr<MetalExecutor> executor = MetalExecutor::Create();
    if (!executor)
        return nullptr;
    Ref<MTLDevice> device = Ref<MTLDevice>::Adopt(new MTLDevice());
    device->m_Executor = std::move(executor);
    return device;
}

Ref<MTLCommandQueue> MTLDevice::newCommandQueue() { return Ref<MTLCommandQueue>::Adopt(new MTLCommandQueue(this)); }

// The resource options are ignored. Null bytes are allowed and leave the contents zeroed, which is
// how newBufferWithLength works.
Ref<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, NSUInteger length, MTLResourceOptions)
{
    if (length == 0)
    {
        MetalLayerError("buffer of length 0");
        return nullptr;
    }
    Ref<MTLBuffer> b = Ref<MTLBuffer>::Adopt(new MTLBuffer(this, length));
    if (bytes)
        memcpy(b->contents(), bytes, length);
    return b;
}

Ref<MTLBuffer> MTLDevice::newBufferWithLength(NSUInteger length, MTLResourceOptions options)
{
    return newBufferWithBytes(nullptr, length, options);
}

// Refuses a descriptor that cannot be built, so that later GL work can count on a known internal
// format, non-zero sizes and a possible mip count. A null descriptor returns null without logging;
// the other refusals log an error.
Ref<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor* d)
{
    if (!d)
        return nullptr;
    const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(d->pixelFormat);
    if (!info || !info->glInternalFormat)
    {
        MetalLayerError("texture of pixel format %lu is not supported", static_cast<unsigned long>(d->pixelFormat));
        return nullptr;
    }
    if (d->width == 0 || d->height == 0 || d->depth == 0 || d->mipmapLevelCount == 0 || d->width > 16384 || d->height > 16384)
    {
        MetalLayerError("texture of %lu x %lu x %lu with %lu levels", d->width, d->height, d->depth, d->mipmapLevelCount);
        return nullptr;
    }
    // A full mip chain has one level for each halving of the longer side down to 1, plus the base.
    // For 256 x 64 the loop runs 8 times, so up to 9 levels are allowed.
    NSUInteger maxLevels = 1;
    for (NSUInteger e = std::max(d->width, d->height); e > 1; e >>= 1)
        ++maxLevels;
    if (d->mipmapLevelCount > maxLevels)
    {
        MetalLayerError("texture of %lu x %lu cannot have %lu levels", d->width, d->height, d->mipmapLevelCount);
        return nullptr;
    }
    const bool supportedType = d->textureType == MTLTextureType2D || d->textureType == MTLTextureTypeCube ||
                               d->textureType == MTLTextureType3D || d->textureType == MTLTextureType2DMultisample;
    // GL requires cube faces to be square.
    if (!supportedType || (d->textureType == MTLTextureTypeCube && d->width != d->height))
    {
        MetalLayerError("texture type %lu of %lu x %lu is not supported", static_cast<unsigned long>(d->textureType), d->width, d->height);
        return nullptr;
    }
    return Ref<MTLTexture>::Adopt(new MTLTexture(this, *d));
}

Ref<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor* d)
{
    if (!d)
        return nullptr;
    Ref<MTLSamplerState> s = Ref<MTLSamplerState>::Adopt(new MTLSamplerState(this));
    s->minFilter = d->minFilter;
    s->magFilter = d->magFilter;
    s->mipFilter = d->mipFilter;
    s->sAddressMode = d->sAddressMode;
    s->tAddressMode = d->tAddressMode;
    s->rAddressMode = d->rAddressMode;
    s->maxAnisotropy = d->maxAnisotropy;
    s->compareFunction = d->compareFunction;
    s->setLabel(d->label());
    return s;
}

// Flattens the descriptor and its two optional stencil descriptors into one state object that
// keeps no link to them.
Ref<MTLDepthStencilState> MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* d)
{
    if (!d)
        return nullptr;
    Ref<MTLDepthStencilState> s = Ref<MTLDepthStencilState>::Adopt(new MTLDepthStencilState());
    s->depthCompareFunction = d->depthCompareFunction;
    s->depthWriteEnabled = d->depthWriteEnabled;
    // A missing stencil descriptor yields a Face with its default values; enabled is set to true
    // only when there is one.
    auto face = [](const MTLStencilDescriptor* sd) {
        MTLDepthStencilState::Face f;
        if (!sd)
            return f;
        f.enabled = true;
        f.compare = sd->stencilCompareFunction;
        f.fail = sd->stencilFailureOperation;
        f.depthFail = sd->depthFailureOperation;
        f.pass = sd->depthStencilPassOperation;
        f.readMask = sd->readMask;
        f.writeMask = sd->writeMask;
        return f;
    };
    s->front = face(d->frontFaceStencil.get());
    s->back = face(d->backFaceStencil.get());
    s->setLabel(d->label());
    return s;
}

// Validates the descriptor, copies it into a new state and links the program before returning.
// Failure returns null and fills error if one was passed. Success does not touch error, so callers
// should test the returned object. On an early return the half-filled state is released by its
// Ref.
Ref<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* d,
                                                                            Ref<MTLError>* error)
{
    auto fail = [&](const std::string& description, const std::string& reason) {
        if (error)
            *error = Ref<MTLError>::Adopt(new MTLError(description, reason));
        return Ref<MTLRenderPipelineState>();
    };
    if (!d)
        return fail("No pipeline descriptor", "");
    if (!d->vertexFunction || !d->vertexFunction->isVertex())
        return fail("Vertex function is not a vertex function", "");
    // The fragment function is optional, but if there is one it must not be a vertex function.
    if (d->fragmentFunction && d->fragmentFunction->isVertex())
        return fail("Fragment function is not a fragment function", "");
    Ref<MTLRenderPipelineState> p = Ref<MTLRenderPipelineState>::Adopt(new MTLRenderPipelineState(this));
    p->vertexFunction = d->vertexFunction;
    p->fragmentFunction = d->fragmentFunction;
    if (d->vertexDescriptor)
    {
        // A raw copy works as long as both sides declare these arrays with the same element type
        // and length, so change them together.
        memcpy(p->attributes, d->vertexDescriptor->attributes, sizeof(p->attributes));
        memcpy(p->layouts, d->vertexDescriptor->layouts, sizeof(p->layouts));
    }
    for (int i = 0; i < MTLRenderPipelineDescriptor::kMaxColorAttachments; ++i)
    {
        const MTLRenderPipelineColorAttachmentDescriptor* c = d->colorAttachments[i].get();
        // Copied field by field into the state's own attachment, because the descriptor's
        // attachments are shared with the caller, who may edit them later.
        MTLRenderPipelineColorAttachmentDescriptor& dst = p->colorAttachments[i];
        if (!c)
            continue;
        dst.pixelFormat = c->pixelFormat;
        dst.blendingEnabled = c->blendingEnabled;
        dst.sourceRGBBlendFactor = c->sourceRGBBlendFactor;
        dst.destinationRGBBlendFactor = c->destinationRGBBlendFactor;
        dst.sourceAlphaBlendFactor = c->sourceAlphaBlendFactor;
        dst.destinationAlphaBlendFactor = c->destinationAlphaBlendFactor;
        dst.rgbBlendOperation = c->rgbBlendOperation;
        dst.alphaBlendOperation = c->alphaBlendOperation;
        dst.writeMask = c->writeMask;
        // An invalid format marks a slot that is not in use, so it is not an error. Any other
        // format has to be one that can be rendered to as colour.
        if (c->pixelFormat != MTLPixelFormatInvalid)
        {
            const MetalPixelFormatInfo* info = GetMetalPixelFormatInfo(c->pixelFormat);
            if (!info || !info->isColorRenderable)
                return fail("Invalid colour attachment pixel format", "attachment " + std::to_string(i));
        }
    }
    p->depthAttachmentPixelFormat = d->depthAttachmentPixelFormat;
    p->stencilAttachmentPixelFormat = d->stencilAttachmentPixelFormat;
    p->sampleCount = d->sampleCount;
    p->setLabel(d->label());
    // Every attribute the vertex function reads needs a format and a buffer layout.
    const unsigned mask = d->vertexFunction->shader().attributeMask;
    // Only attributes whose bit is set are checked: a mask of binary 1001 tests 0 and 3 and
    // ignores gaps in the others. The bufferIndex limit keeps it within the layouts array.
    for (int a = 0; a < MTLVertexDescriptor::kMaxAttributes; ++a)
        if (mask & (1u << a))
        {
            if (p->attributes[a].format == MTLVertexFormatInvalid)
                return fail("Vertex attribute " + std::to_string(a) + " has no format", "");
            if (p->attributes[a].bufferIndex >= MTLVertexDescriptor::kMaxAttributes)
                return fail("Vertex attribute " + std::to_string(a) + " names no buffer", "");
        }
    std::string log;
    bool linked = false;
    // Waits because linked and log are locals captured by reference, and the link result decides
    // what is returned.
    m_Executor->RunAndWait([&] { linked = metal_replay::LinkPipeline(p.get(), log); });
    if (!linked)
        return fail("Link failed", log);
    return p;
}

// Translates the whole source up front, so translation errors show up here and not when a function
// is looked up. The options pointer is ignored, and error is written only on failure.
Ref<MTLLibrary> MTLDevice::newLibraryWithSource(const std::string& source, const void*, Ref<MTLError>* error)
{
    std::vector<MetalShaderInterface> functions;
    std::string description, reason;
    if (!TranslateMetalLibrary(source, functions, description, reason))
    {
        if (error)
            *error = Ref<MTLError>::Adopt(new MTLError(description, reason));
        return nullptr;
    }
    Ref<MTLLibrary> library = Ref<MTLLibrary>::Adopt(new MTLLibrary());
    // Stored as shared and const, so the functions made from the library can use the same
    // interface without being able to change it.
    for (auto& f : functions)
        library->m_Functions.push_back(std::make_shared<const MetalShaderInterface>(std::move(f)));
    return library;
}

// --- drawables -------------------------------------------------------------------------------

MetalHeadlessDrawableSource::MetalHeadlessDrawableSource(MTLDevice* device, NSUInteger width, NSUInteger height,
                                                         MTLPixelFormat format)
    : m_Device(device), m_Width(width), m_Height(height), m_Format(format)
{
}

// Lends out a drawable with a new texture, waiting up to m_Deadline for a place in the pool.
// Callers must handle null, which means disabled, timed out or a failed texture; the disabled case
// logs nothing.
Ref<MTLDrawable> MetalHeadlessDrawableSource::nextDrawable()
{
    if (!m_Enabled)
        return nullptr;
    {
        std::unique_lock<std::mutex> lock(m_Pool->mutex);
        // The condition is rechecked after each wake-up, so spurious ones do no harm. Testing and
        // raising lent under one lock stops two threads from taking the same last place. With a
        // limit of 3, a caller waits while 3 are lent and goes on once one comes back.
        if (!m_Pool->returned.wait_for(lock, m_Deadline, [&] { return m_Pool->lent < kMaxDrawables; }))
        {
            MetalLayerError("nextDrawable: none of the %u drawables came back within %lld ms", kMaxDrawables,
                            static_cast<long long>(m_Deadline.count()));
            return nullptr;
        }
        ++m_Pool->lent;
    }
    // The pool lock has been released by now. It must be, since ending the drawable after a failed
    // texture locks the same mutex again in ReturnToPool.
    MTLTextureDescriptor d;
    d.pixelFormat = m_Format;
    d.width = m_Width;
    d.height = m_Height;
    Ref<MTLTexture> texture = m_Device->newTextureWithDescriptor(&d);
    // Made before the texture is checked, so that from here on the drawable is responsible for the
    // place counted above. Returning earlier would leave that place lent for good.
    Ref<MTLDrawable> drawable = Ref<MTLDrawable>::Adopt(new MTLDrawable(texture, m_Pool));
    if (!texture)
        return nullptr;  // the drawable's end gives its place back
    texture->setLabel("Drawable");
    return drawable;
}

// Sets the flag before giving the place back, so a thread that gets the freed place already sees
// this drawable as presented.
void MTLDrawable::MarkPresented()
{
    m_Presented.store(true, std::memory_order_release);
    ReturnToPool();
}

void MTLDrawable::ReturnToPool()
{
    // The exchange lets just the first call through, so a drawable that is presented and later
    // destroyed gives back one place, not two. A second decrement would let more drawables out
    // than the limit.
    if (!m_Pool || m_Returned.exchange(true))
        return;
    {
        std::lock_guard<std::mutex> lock(m_Pool->mutex);
        --m_Pool->lent;
    }
    // Notifies after the lock is released, so a woken thread can take the mutex without waiting
    // for this one.
    m_Pool->returned.notify_all();
}
