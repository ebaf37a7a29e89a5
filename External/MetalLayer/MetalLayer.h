#pragma once

// Our stand-in for the Metal framework: the objects and calls the Metal device makes, with
// Metal's own enumeration values, so the device reads as it would against the framework.
//
// - Every object is reference counted: `new...` calls hand out a `Ref<T>` that owns one
//   reference; copying a `Ref` retains, destroying it releases. Nil is an empty `Ref`.
// - Encoders record every call (`MTLCommandEncoder::Commands`, `Trace`) for tests to read.
// - `commit` hands a command buffer to the device's executor thread (MetalExecutor.h), which
//   replays it on a headless OpenGL ES 3 context, then runs the completion handlers there.
// - Misuse (a region outside a texture, a write past a buffer, a draw without a pipeline) is a
//   layer error: reported on the console and in `MetalLayerErrors`, never a crash.
//
// Threads: objects are made and encoded on one thread at a time (the main thread in the
// engine); reference counts are atomic, so the executor may hold and drop references too.
// Completion handlers run on the executor thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef unsigned long NSUInteger;
typedef long NSInteger;

// ---------------------------------------------------------------------------------------------
// Enumerations (Metal's public values)

enum MTLPixelFormat : NSUInteger
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatRG8Unorm = 30,
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatR32Uint = 53,
    MTLPixelFormatR32Sint = 54,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRG32Sint = 104,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Sint = 124,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatPVRTC_RGB_2BPP = 160,
    MTLPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    MTLPixelFormatPVRTC_RGB_4BPP = 162,
    MTLPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    MTLPixelFormatPVRTC_RGBA_2BPP = 164,
    MTLPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    MTLPixelFormatPVRTC_RGBA_4BPP = 166,
    MTLPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    MTLPixelFormatEAC_R11Unorm = 170,
    MTLPixelFormatEAC_R11Snorm = 172,
    MTLPixelFormatEAC_RG11Unorm = 174,
    MTLPixelFormatEAC_RG11Snorm = 176,
    MTLPixelFormatEAC_RGBA8 = 178,
    MTLPixelFormatEAC_RGBA8_sRGB = 179,
    MTLPixelFormatETC2_RGB8 = 180,
    MTLPixelFormatETC2_RGB8_sRGB = 181,
    MTLPixelFormatETC2_RGB8A1 = 182,
    MTLPixelFormatETC2_RGB8A1_sRGB = 183,
    MTLPixelFormatASTC_4x4_sRGB = 186,
    MTLPixelFormatASTC_5x5_sRGB = 188,
    MTLPixelFormatASTC_6x6_sRGB = 190,
    MTLPixelFormatASTC_8x8_sRGB = 194,
    MTLPixelFormatASTC_10x10_sRGB = 198,
    MTLPixelFormatASTC_12x12_sRGB = 200,
    MTLPixelFormatASTC_4x4_LDR = 204,
    MTLPixelFormatASTC_5x5_LDR = 206,
    MTLPixelFormatASTC_6x6_LDR = 208,
    MTLPixelFormatASTC_8x8_LDR = 212,
    MTLPixelFormatASTC_10x10_LDR = 216,
    MTLPixelFormatASTC_12x12_LDR = 218,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

enum MTLVertexFormat : NSUInteger
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
};

enum MTLVertexStepFunction : NSUInteger
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
    MTLVertexStepFunctionPerInstance = 2,
};

enum MTLBlendFactor : NSUInteger
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
    MTLBlendFactorSourceAlphaSaturated = 10,
};

enum MTLBlendOperation : NSUInteger
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};

enum MTLColorWriteMask : NSUInteger
{
    MTLColorWriteMaskNone = 0,
    MTLColorWriteMaskRed = 8,
    MTLColorWriteMaskGreen = 4,
    MTLColorWriteMaskBlue = 2,
    MTLColorWriteMaskAlpha = 1,
    MTLColorWriteMaskAll = 15,
};

enum MTLCompareFunction : NSUInteger
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};

enum MTLStencilOperation : NSUInteger
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero = 1,
    MTLStencilOperationReplace = 2,
    MTLStencilOperationIncrementClamp = 3,
    MTLStencilOperationDecrementClamp = 4,
    MTLStencilOperationInvert = 5,
    MTLStencilOperationIncrementWrap = 6,
    MTLStencilOperationDecrementWrap = 7,
};

enum MTLCullMode : NSUInteger
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};

enum MTLWinding : NSUInteger
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};

enum MTLTriangleFillMode : NSUInteger
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};

enum MTLPrimitiveType : NSUInteger
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};

enum MTLIndexType : NSUInteger
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};

enum MTLLoadAction : NSUInteger
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};

enum MTLStoreAction : NSUInteger
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
};

enum MTLSamplerMinMagFilter : NSUInteger
{
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
};

enum MTLSamplerMipFilter : NSUInteger
{
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
};

enum MTLSamplerAddressMode : NSUInteger
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeMirrorClampToEdge = 1,
    MTLSamplerAddressModeRepeat = 2,
    MTLSamplerAddressModeMirrorRepeat = 3,
    MTLSamplerAddressModeClampToZero = 4,
};

enum MTLTextureType : NSUInteger
{
    MTLTextureType1D = 0,
    MTLTextureType1DArray = 1,
    MTLTextureType2D = 2,
    MTLTextureType2DArray = 3,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureTypeCubeArray = 6,
    MTLTextureType3D = 7,
};

enum MTLCommandBufferStatus : NSUInteger
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusEnqueued = 1,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusScheduled = 3,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};

typedef NSUInteger MTLResourceOptions;

struct MTLOrigin
{
    NSUInteger x, y, z;
};
struct MTLSize
{
    NSUInteger width, height, depth;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
inline MTLRegion MTLRegionMake2D(NSUInteger x, NSUInteger y, NSUInteger width, NSUInteger height)
{
    return MTLRegion{{x, y, 0}, {width, height, 1}};
}
inline MTLRegion MTLRegionMake3D(NSUInteger x, NSUInteger y, NSUInteger z, NSUInteger width, NSUInteger height,
                                 NSUInteger depth)
{
    return MTLRegion{{x, y, z}, {width, height, depth}};
}
struct MTLViewport
{
    double originX, originY, width, height, znear, zfar;
};
struct MTLScissorRect
{
    NSUInteger x, y, width, height;
};
struct MTLClearColor
{
    double red, green, blue, alpha;
};

// ---------------------------------------------------------------------------------------------
// Reference counting

// Base of every layer object. Starts with one reference, owned by whoever made it.
class MTLObject
{
public:
    MTLObject() = default;
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;

    void retain() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int retainCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }
    // A small number, unique per object while the process lives: the traces name objects by it.
    unsigned objectId() const { return m_ObjectId; }

protected:
    virtual ~MTLObject() = default;

private:
    mutable std::atomic<int> m_RefCount{1};
    std::string m_Label;
    unsigned m_ObjectId = NextObjectId();
    static unsigned NextObjectId();
};

// The strong handle. `Ref<T>::Adopt(p)` takes over the reference `p` came with; constructing
// from a raw pointer retains.
template<class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* p) : m_Ptr(p)
    {
        if (m_Ptr)
            m_Ptr->retain();
    }
    Ref(const Ref& o) : Ref(o.m_Ptr) {}
    Ref(Ref&& o) noexcept : m_Ptr(o.m_Ptr) { o.m_Ptr = nullptr; }
    template<class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get()))
    {
    }
    ~Ref() { reset(); }
    Ref& operator=(const Ref& o)
    {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept
    {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }
    static Ref Adopt(T* p)
    {
        Ref r;
        r.m_Ptr = p;
        return r;
    }
    void reset()
    {
        if (m_Ptr)
            m_Ptr->release();
        m_Ptr = nullptr;
    }
    void swap(Ref& o) noexcept { std::swap(m_Ptr, o.m_Ptr); }
    T* get() const { return m_Ptr; }
    T* operator->() const { return m_Ptr; }
    T& operator*() const { return *m_Ptr; }
    explicit operator bool() const { return m_Ptr != nullptr; }
    bool operator==(const Ref& o) const { return m_Ptr == o.m_Ptr; }
    bool operator!=(const Ref& o) const { return m_Ptr != o.m_Ptr; }
    bool operator==(std::nullptr_t) const { return m_Ptr == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_Ptr != nullptr; }

private:
    T* m_Ptr = nullptr;
};

// Layer errors: misuse the layer refused. Printed to the console and kept for tests (any thread).
void MetalLayerError(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::vector<std::string> MetalLayerErrors();  // the errors so far, oldest first
void ClearMetalLayerErrors();

class MTLError : public MTLObject
{
public:
    MTLError(std::string description, std::string reason)
        : m_Description(std::move(description)), m_Reason(std::move(reason))
    {
    }
    const std::string& localizedDescription() const { return m_Description; }
    const std::string& localizedFailureReason() const { return m_Reason; }

private:
    std::string m_Description, m_Reason;
};

// ---------------------------------------------------------------------------------------------
// Descriptors (made from the bundle's classes, MTLClass::alloc)

class MTLClass;

class MTLDescriptor : public MTLObject
{
public:
    const MTLClass* descriptorClass() const { return m_Class; }

private:
    friend class MTLClass;
    const MTLClass* m_Class = nullptr;
};

class MTLTextureDescriptor : public MTLDescriptor
{
public:
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    NSUInteger width = 1, height = 1, depth = 1;
    NSUInteger mipmapLevelCount = 1, sampleCount = 1, arrayLength = 1;
};

class MTLSamplerDescriptor : public MTLDescriptor
{
public:
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
    NSUInteger maxAnisotropy = 1;
    // Read by comparison sampling only; Never compares nothing.
    MTLCompareFunction compareFunction = MTLCompareFunctionNever;
};

class MTLStencilDescriptor : public MTLDescriptor
{
public:
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    uint32_t readMask = 0xffffffff, writeMask = 0xffffffff;
};

class MTLDepthStencilDescriptor : public MTLDescriptor
{
public:
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    Ref<MTLStencilDescriptor> frontFaceStencil, backFaceStencil;  // nil: stencil off for the face
};

class MTLVertexAttributeDescriptor : public MTLDescriptor
{
public:
    MTLVertexFormat format = MTLVertexFormatInvalid;
    NSUInteger offset = 0, bufferIndex = 0;
};

class MTLVertexBufferLayoutDescriptor : public MTLDescriptor
{
public:
    NSUInteger stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    NSUInteger stepRate = 1;
};

// Holds 31 attributes and 31 layouts by value, as Metal's arrays do.
class MTLVertexDescriptor : public MTLDescriptor
{
public:
    static constexpr int kMaxAttributes = 31;
    struct Attribute
    {
        MTLVertexFormat format = MTLVertexFormatInvalid;
        NSUInteger offset = 0, bufferIndex = 0;
    };
    struct Layout
    {
        NSUInteger stride = 0;
        MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
        NSUInteger stepRate = 1;
    };
    Attribute attributes[kMaxAttributes];
    Layout layouts[kMaxAttributes];
    void setAttribute(const MTLVertexAttributeDescriptor* d, NSUInteger index);
    void setLayout(const MTLVertexBufferLayoutDescriptor* d, NSUInteger index);
};

class MTLFunction;

class MTLRenderPipelineColorAttachmentDescriptor : public MTLDescriptor
{
public:
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne, destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne, destinationAlphaBlendFactor = MTLBlendFactorZero;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd, alphaBlendOperation = MTLBlendOperationAdd;
    NSUInteger writeMask = MTLColorWriteMaskAll;
};

class MTLRenderPipelineDescriptor : public MTLDescriptor
{
public:
    static constexpr int kMaxColorAttachments = 8;
    Ref<MTLFunction> vertexFunction, fragmentFunction;
    Ref<MTLVertexDescriptor> vertexDescriptor;
    // Entries are copied in by setColorAttachment (Metal's setObject:atIndexedSubscript:).
    Ref<MTLRenderPipelineColorAttachmentDescriptor> colorAttachments[kMaxColorAttachments];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    NSUInteger sampleCount = 1;
    void setColorAttachment(const MTLRenderPipelineColorAttachmentDescriptor* d, NSUInteger index);
};

class MTLTexture;

class MTLRenderPassAttachmentDescriptor : public MTLDescriptor
{
public:
    Ref<MTLTexture> texture, resolveTexture;
    NSUInteger level = 0, slice = 0, depthPlane = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
};
class MTLRenderPassColorAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    MTLClearColor clearColor = {0, 0, 0, 1};
};
class MTLRenderPassDepthAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    double clearDepth = 1.0;
};
class MTLRenderPassStencilAttachmentDescriptor : public MTLRenderPassAttachmentDescriptor
{
public:
    uint32_t clearStencil = 0;
};

class MTLRenderPassDescriptor : public MTLDescriptor
{
public:
    static constexpr int kMaxColorAttachments = 8;
    Ref<MTLRenderPassColorAttachmentDescriptor> colorAttachments[kMaxColorAttachments];
    Ref<MTLRenderPassDepthAttachmentDescriptor> depthAttachment;
    Ref<MTLRenderPassStencilAttachmentDescriptor> stencilAttachment;
    void setColorAttachment(const MTLRenderPassColorAttachmentDescriptor* d, NSUInteger index);
};

// A class of the bundle: a name and a maker. `alloc` is Metal's [[cls alloc] init].
class MTLClass
{
public:
    MTLClass(const char* name, MTLDescriptor* (*make)()) : m_Name(name), m_Make(make) {}
    const char* name() const { return m_Name; }
    Ref<MTLDescriptor> alloc() const;

private:
    const char* m_Name;
    MTLDescriptor* (*m_Make)();
};

// Makes a descriptor of type T from a class handle; nil (and a layer error) when the class is
// null or of another type.
template<class T>
Ref<T> MTLNew(const MTLClass* cls)
{
    if (!cls)
    {
        MetalLayerError("descriptor made from a null class");
        return nullptr;
    }
    Ref<MTLDescriptor> d = cls->alloc();
    if (T* t = dynamic_cast<T*>(d.get()))
        return Ref<T>(t);
    MetalLayerError("class %s does not make the descriptor asked for", cls->name());
    return nullptr;
}

// The framework's bundle: `classNamed` gives the 14 descriptor classes by name, null otherwise.
class MTLBundle
{
public:
    static MTLBundle* metalBundle();  // the one bundle of the process
    const MTLClass* classNamed(const char* name) const;
};

// ---------------------------------------------------------------------------------------------
// Resources and states

class MTLDevice;
class MetalExecutor;

// CPU-visible memory; `contents` stays valid while the buffer lives. The executor copies the
// bytes to its GL buffer when a command buffer that uses them runs.
class MTLBuffer : public MTLObject
{
public:
    void* contents() { return m_Data.get(); }
    NSUInteger length() const { return m_Length; }
    MTLDevice* device() const { return m_Device; }

    // Executor side.
    unsigned glName = 0;
    uint64_t glUploadedRun = 0;  // the replay in which the bytes were last copied up

protected:
    ~MTLBuffer() override;

private:
    friend class MTLDevice;
    MTLBuffer(MTLDevice* device, NSUInteger length);
    MTLDevice* m_Device;
    std::unique_ptr<unsigned char[]> m_Data;
    NSUInteger m_Length;
};

class MTLTexture : public MTLObject
{
public:
    MTLTextureType textureType() const { return m_Desc.textureType; }
    MTLPixelFormat pixelFormat() const { return m_Desc.pixelFormat; }
    NSUInteger width() const { return m_Desc.width; }
    NSUInteger height() const { return m_Desc.height; }
    NSUInteger depth() const { return m_Desc.depth; }
    NSUInteger mipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    NSUInteger sampleCount() const { return m_Desc.sampleCount; }
    NSUInteger arrayLength() const { return m_Desc.arrayLength; }
    MTLDevice* device() const { return m_Device; }

    // Writes take effect before any command buffer committed later; reads wait for every
    // committed command buffer (the caller has waited for the one that rendered).
    void replaceRegion(const MTLRegion& region, NSUInteger level, NSUInteger slice, const void* bytes,
                       NSUInteger bytesPerRow, NSUInteger bytesPerImage);
    void replaceRegion(const MTLRegion& region, NSUInteger level, const void* bytes, NSUInteger bytesPerRow);
    void getBytes(void* bytes, NSUInteger bytesPerRow, const MTLRegion& region, NSUInteger level);

    // Whether the region lies inside the level (and the slice inside the texture).
    bool RegionInside(const MTLRegion& region, NSUInteger level, NSUInteger slice) const;

    // Executor side: the GL object (texture, or renderbuffer for multisampled textures).
    unsigned glName = 0;
    bool glIsRenderbuffer = false;

protected:
    ~MTLTexture() override;

private:
    friend class MTLDevice;
    MTLTexture(MTLDevice* device, const MTLTextureDescriptor& desc);
    MTLDevice* m_Device;
    struct Desc
    {
        MTLTextureType textureType;
        MTLPixelFormat pixelFormat;
        NSUInteger width, height, depth, mipmapLevelCount, sampleCount, arrayLength;
    } m_Desc;
};

class MTLSamplerState : public MTLObject
{
public:
    MTLSamplerMinMagFilter minFilter, magFilter;
    MTLSamplerMipFilter mipFilter;
    MTLSamplerAddressMode sAddressMode, tAddressMode, rAddressMode;
    NSUInteger maxAnisotropy;
    MTLCompareFunction compareFunction;
    unsigned glName = 0;  // executor side
protected:
    ~MTLSamplerState() override;

private:
    friend class MTLDevice;
    explicit MTLSamplerState(MTLDevice* device) : m_Device(device) {}
    MTLDevice* m_Device;
};

class MTLDepthStencilState : public MTLObject
{
public:
    struct Face
    {
        bool enabled = false;
        MTLCompareFunction compare = MTLCompareFunctionAlways;
        MTLStencilOperation fail = MTLStencilOperationKeep, depthFail = MTLStencilOperationKeep,
                            pass = MTLStencilOperationKeep;
        uint32_t readMask = 0xffffffff, writeMask = 0xffffffff;
    };
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    Face front, back;
};

struct MetalShaderInterface;  // MetalShaderTranslator.h

// One stage function of a library: its GLSL ES 3.00 translation and what it reads.
class MTLFunction : public MTLObject
{
public:
    const std::string& name() const { return m_Name; }
    bool isVertex() const;
    const MetalShaderInterface& shader() const { return *m_Shader; }

private:
    friend class MTLLibrary;
    MTLFunction(std::string name, std::shared_ptr<const MetalShaderInterface> shader)
        : m_Name(std::move(name)), m_Shader(std::move(shader))
    {
    }
    std::string m_Name;
    std::shared_ptr<const MetalShaderInterface> m_Shader;
};

class MTLLibrary : public MTLObject
{
public:
    Ref<MTLFunction> newFunctionWithName(const char* name) const;  // nil when not in the library
    std::vector<std::string> functionNames() const;

private:
    friend class MTLDevice;
    std::vector<std::shared_ptr<const MetalShaderInterface>> m_Functions;
};

class MTLRenderPipelineState : public MTLObject
{
public:
    MTLDevice* device() const { return m_Device; }
    // What the pipeline baked in (copied from the descriptor).
    Ref<MTLFunction> vertexFunction, fragmentFunction;
    MTLVertexDescriptor::Attribute attributes[MTLVertexDescriptor::kMaxAttributes];
    MTLVertexDescriptor::Layout layouts[MTLVertexDescriptor::kMaxAttributes];
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[MTLRenderPipelineDescriptor::kMaxColorAttachments];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    NSUInteger sampleCount = 1;
    // Executor side: the linked GL program and the locations of the vertex and fragment
    // constants (-1: the stage reads none), and of the fragment position's row mapping (-1: the
    // fragment function reads no position).
    unsigned glProgram = 0;
    int glConstantLocation[2] = {-1, -1};
    int glFragmentRowsLocation = -1;

protected:
    ~MTLRenderPipelineState() override;

private:
    friend class MTLDevice;
    explicit MTLRenderPipelineState(MTLDevice* device) : m_Device(device) {}
    MTLDevice* m_Device;
};

// ---------------------------------------------------------------------------------------------
// Encoders and command buffers

// One recorded encoder call: the operation, its integer and float arguments and the objects it
// names (held strongly until the command buffer is released).
struct MTLEncodedCommand
{
    enum Op : uint8_t
    {
        kSetRenderPipelineState,
        kSetDepthStencilState,
        kSetStencilReferenceValue,
        kSetCullMode,
        kSetFrontFacingWinding,
        kSetDepthBias,
        kSetTriangleFillMode,
        kSetViewport,
        kSetScissorRect,
        kSetVertexBuffer,
        kSetFragmentBuffer,
        kSetVertexTexture,
        kSetFragmentTexture,
        kSetVertexSamplerState,
        kSetFragmentSamplerState,
        kDrawPrimitives,
        kDrawIndexedPrimitives,
        kGenerateMipmaps,
        kCopyFromTexture,
        kEndEncoding,
    };
    Op op;
    NSUInteger i[9] = {};
    double f[6] = {};
    Ref<MTLObject> a, b;
};

class MTLCommandBuffer;

class MTLCommandEncoder : public MTLObject
{
public:
    void endEncoding();
    bool ended() const { return m_Ended; }
    const std::vector<MTLEncodedCommand>& Commands() const { return m_Commands; }
    // One line per command, objects named by kind and objectId ("setVertexBuffer buffer#12 ...").
    std::vector<std::string> Trace() const;

protected:
    explicit MTLCommandEncoder(MTLCommandBuffer* owner) : m_Owner(owner) {}
    MTLEncodedCommand& Record(MTLEncodedCommand::Op op);
    bool CheckOpen(const char* call) const;
    MTLCommandBuffer* m_Owner;  // not retained: the command buffer holds its encoders
    std::vector<MTLEncodedCommand> m_Commands;
    bool m_Ended = false;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    const MTLRenderPassDescriptor& passDescriptor() const { return *m_Pass; }

    void setRenderPipelineState(MTLRenderPipelineState* state);
    void setDepthStencilState(MTLDepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(MTLTriangleFillMode mode);
    void setViewport(const MTLViewport& viewport);
    void setScissorRect(const MTLScissorRect& rect);
    void setVertexBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index);
    void setFragmentBuffer(MTLBuffer* buffer, NSUInteger offset, NSUInteger index);
    void setVertexTexture(MTLTexture* texture, NSUInteger index);
    void setFragmentTexture(MTLTexture* texture, NSUInteger index);
    void setVertexSamplerState(MTLSamplerState* sampler, NSUInteger index);
    void setFragmentSamplerState(MTLSamplerState* sampler, NSUInteger index);
    void drawPrimitives(MTLPrimitiveType type, NSUInteger vertexStart, NSUInteger vertexCount);
    void drawIndexedPrimitives(MTLPrimitiveType type, NSUInteger indexCount, MTLIndexType indexType,
                               MTLBuffer* indexBuffer, NSUInteger indexBufferOffset);

private:
    friend class MTLCommandBuffer;
    MTLRenderCommandEncoder(MTLCommandBuffer* owner, Ref<MTLRenderPassDescriptor> pass)
        : MTLCommandEncoder(owner), m_Pass(std::move(pass))
    {
    }
    Ref<MTLRenderPassDescriptor> m_Pass;  // a copy taken at creation
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    void generateMipmapsForTexture(MTLTexture* texture);
    void copyFromTexture(MTLTexture* source, NSUInteger sourceSlice, NSUInteger sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLTexture* destination, NSUInteger destinationSlice,
                         NSUInteger destinationLevel, MTLOrigin destinationOrigin);

private:
    friend class MTLCommandBuffer;
    explicit MTLBlitCommandEncoder(MTLCommandBuffer* owner) : MTLCommandEncoder(owner) {}
};

class MTLDrawable;

class MTLCommandBuffer : public MTLObject
{
public:
    typedef std::function<void(MTLCommandBuffer*)> Handler;

    // Nil when an encoder of this buffer is still open or the buffer was committed.
    Ref<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* pass);
    Ref<MTLBlitCommandEncoder> blitCommandEncoder();
    void addCompletedHandler(Handler handler);
    void presentDrawable(MTLDrawable* drawable);
    void commit();
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const { return m_Status.load(std::memory_order_acquire); }
    MTLDevice* device() const { return m_Device; }

    const std::vector<Ref<MTLCommandEncoder>>& Encoders() const { return m_Encoders; }
    const std::vector<Ref<MTLDrawable>>& PresentedDrawables() const { return m_Drawables; }

private:
    friend class MTLCommandQueue;
    friend class MetalExecutor;
    explicit MTLCommandBuffer(MTLDevice* device) : m_Device(device) {}
    bool CanEncode(const char* call) const;
    MTLDevice* m_Device;
    std::vector<Ref<MTLCommandEncoder>> m_Encoders;
    std::vector<Handler> m_Handlers;
    std::vector<Ref<MTLDrawable>> m_Drawables;
    std::atomic<MTLCommandBufferStatus> m_Status{MTLCommandBufferStatusNotEnqueued};
    std::atomic<bool> m_Done{false};  // completed and its handlers have run
};

class MTLCommandQueue : public MTLObject
{
public:
    Ref<MTLCommandBuffer> commandBuffer();
    MTLDevice* device() const { return m_Device; }

private:
    friend class MTLDevice;
    explicit MTLCommandQueue(MTLDevice* device) : m_Device(device) {}
    MTLDevice* m_Device;
};

// A drawable of the headless drawable source: a texture to render into and a present count.
// The drawables a source has lent and not had back. Any thread: a drawable comes back on the
// executor once the command buffer presenting it has run, or wherever its last reference ends.
struct MetalDrawablePool
{
    std::mutex mutex;
    std::condition_variable returned;
    unsigned lent = 0;
};

class MTLDrawable : public MTLObject
{
public:
    MTLTexture* texture() const { return m_Texture.get(); }
    bool presented() const { return m_Presented.load(std::memory_order_acquire); }

protected:
    ~MTLDrawable() override { ReturnToPool(); }

private:
    friend class MetalHeadlessDrawableSource;
    friend class MetalExecutor;
    MTLDrawable(Ref<MTLTexture> texture, std::shared_ptr<MetalDrawablePool> pool) : m_Texture(std::move(texture)), m_Pool(std::move(pool)) {}
    void MarkPresented();
    void ReturnToPool();
    Ref<MTLTexture> m_Texture;
    std::shared_ptr<MetalDrawablePool> m_Pool;
    std::atomic<bool> m_Presented{false}, m_Returned{false};
};

// Stands where the display's Metal layer is: hands out drawables of one size and format, at most
// `kMaxDrawables` at a time as the layer has. `nextDrawable` waits for one to come back (a
// presented one, once its command buffer has run), so the CPU runs at most that many frames
// ahead of the executor; it is nil when the source is disabled (a display without a drawable
// this frame) or when none comes back within the deadline (a layer error).
class MetalHeadlessDrawableSource
{
public:
    static constexpr unsigned kMaxDrawables = 3;
    // Far above a frame's replay on llvmpipe: the layer's own one second would drop frames
    // on a loaded machine.
    static constexpr std::chrono::milliseconds kDrawableDeadline{30000};

    MetalHeadlessDrawableSource(MTLDevice* device, NSUInteger width, NSUInteger height,
                                MTLPixelFormat format = MTLPixelFormatBGRA8Unorm);
    Ref<MTLDrawable> nextDrawable();
    void setEnabled(bool enabled) { m_Enabled = enabled; }
    void setDrawableDeadline(std::chrono::milliseconds deadline) { m_Deadline = deadline; }

private:
    MTLDevice* m_Device;
    NSUInteger m_Width, m_Height;
    MTLPixelFormat m_Format;
    bool m_Enabled = true;
    std::chrono::milliseconds m_Deadline = kDrawableDeadline;
    std::shared_ptr<MetalDrawablePool> m_Pool = std::make_shared<MetalDrawablePool>();
};

// ---------------------------------------------------------------------------------------------
// Device

class MTLDevice : public MTLObject
{
public:
    const std::string& name() const { return m_Name; }

    Ref<MTLCommandQueue> newCommandQueue();
    Ref<MTLBuffer> newBufferWithBytes(const void* bytes, NSUInteger length, MTLResourceOptions options);
    Ref<MTLBuffer> newBufferWithLength(NSUInteger length, MTLResourceOptions options);
    Ref<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor* desc);
    Ref<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor* desc);
    Ref<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor* desc);
    // Nil with an error when the functions do not link, the formats are not renderable or the
    // vertex descriptor leaves an attribute the vertex function reads without a buffer.
    Ref<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor* desc,
                                                                     Ref<MTLError>* error);
    // Source in the written-down subset of the shading language (MetalShaderTranslator.h). The
    // options are not used. On failure: nil and an error with description and reason.
    Ref<MTLLibrary> newLibraryWithSource(const std::string& source, const void* options, Ref<MTLError>* error);

    MetalExecutor& executor() { return *m_Executor; }
    // How many objects of each kind live (tests check releases).
    static int LiveBuffers();
    static int LiveTextures();

protected:
    ~MTLDevice() override;

private:
    friend Ref<MTLDevice> MTLCreateSystemDefaultDevice();
    MTLDevice();
    std::string m_Name;
    std::unique_ptr<MetalExecutor> m_Executor;
};

// A new device with its executor thread and GL context; nil when no headless ES 3 context can
// be made (no EGL surfaceless platform).
Ref<MTLDevice> MTLCreateSystemDefaultDevice();
