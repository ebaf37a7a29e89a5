/*
 * Implements the engine's graphics device on Metal, turning engine state, programs and buffers
 * into cached pipeline and depth-stencil states and encoder calls. Most state setters just record
 * a value and mark it dirty; DrawBuffers then looks up the cached objects and sends the encoder
 * what has changed. The encoder, command buffer, current target and frame counters are globals in
 * namespace metal, shared with the shell and the render pass code. A frame runs StartFrame,
 * BeginFrame, draws, EndFrame, PresentFrame and PrepareEndFrame, whose caller commits the command
 * buffer. A Metal encoder starts without state, so InvalidateState marks everything to be sent
 * again.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/GfxDevice/metal/MetalShell.h"
#include "Runtime/Graphics/Mesh/Meshes/GenericDynamicVBO.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using metal::DerudBackbufferColor;
using metal::DerudBackbufferDepth;
using metal::DerudGetMetalBundle;
using metal::DerudGetMetalCommandQueue;
using metal::DerudGetMetalDevice;
using metal::DerudInitMainScreenRenderingCallback;
using metal::DerudIOS81OrNewer;
using metal::DerudPresentContextCallback;
using metal::DerudStartFrameRendering;

namespace metal
{
Ref<MTLDevice> g_Device;
Ref<MTLCommandQueue> g_CommandQueue;
// Null between PrepareEndFrame, which hands the buffer to its caller, and the next
// StartFrameRendering, which makes a new one.
Ref<MTLCommandBuffer> g_CurrentCommandBuffer;
Ref<MTLRenderCommandEncoder> g_CurrentEncoder;
// g_FrameCounter numbers frames as they start, and g_SafeFrame is the number stored when a frame's
// command buffer completes. A buffer last used in frame 7 may be overwritten once g_SafeFrame is
// 7; while it is 6 the GPU may still read that buffer.
std::atomic<int> g_FrameCounter{0};
std::atomic<int> g_SafeFrame{0};
RenderSurfaceMetal g_BackBufferColorSurface;
RenderSurfaceMetal g_BackBufferDepthSurface;
}
bool g_MetalDumpShaders = false;

// InitMetalSupport fills these by name from the Metal bundle. Descriptors are created through them
// with MTLNew, so they must be set before the first pipeline or depth-stencil state is built.
const MTLClass* MTLDepthStencilDescriptorClass;
const MTLClass* MTLStencilDescriptorClass;
const MTLClass* MTLRenderPipelineDescriptorClass;
const MTLClass* MTLRenderPipelineColorAttachmentDescriptorClass;
const MTLClass* MTLRenderPassDescriptorClass;
const MTLClass* MTLRenderPassAttachmentDescriptorClass;
const MTLClass* MTLRenderPassColorAttachmentDescriptorClass;
const MTLClass* MTLRenderPassDepthAttachmentDescriptorClass;
const MTLClass* MTLRenderPassStencilAttachmentDescriptorClass;
const MTLClass* MTLSamplerDescriptorClass;
const MTLClass* MTLVertexDescriptorClass;
const MTLClass* MTLVertexAttributeDescriptorClass;
const MTLClass* MTLVertexBufferLayoutDescriptorClass;
const MTLClass* MTLTextureDescriptorClass;

namespace
{
// A Metal program is made from its source text alone.
GpuProgram* CreateMetalGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput&)
{
    dynamic_array<unsigned char> source;
    source.assign(reinterpret_cast<const unsigned char*>(code.data()), reinterpret_cast<const unsigned char*>(code.data()) + code.size());
    return CreateMetalShaderDuvoraDod(type, source);
}

// Returned by Current and GetDevice. The constructor sets it, and the destructor clears it only
// when it still names the device being destroyed.
GfxDeviceMetal* s_Device = nullptr;

// Indexed by the engine's blend mode value, so the entries must stay in the order of that enum.
// There are 11 of them, and BlendFactor answers a larger value with One instead of reading past
// the end.
const MTLBlendFactor kBlendFactorsMetal[] = {
    MTLBlendFactorZero,          MTLBlendFactorOne,         MTLBlendFactorDestinationColor,
    MTLBlendFactorSourceColor,   MTLBlendFactorOneMinusDestinationColor, MTLBlendFactorSourceAlpha,
    MTLBlendFactorOneMinusSourceColor, MTLBlendFactorDestinationAlpha, MTLBlendFactorOneMinusDestinationAlpha,
    MTLBlendFactorSourceAlphaSaturated, MTLBlendFactorOneMinusSourceAlpha};

MTLBlendFactor BlendFactor(uint8_t f) { return f < 11 ? kBlendFactorsMetal[f] : MTLBlendFactorOne; }
// The cast relies on the engine numbering its first five operations as Metal does: add, subtract,
// reverse subtract, min, max. A larger value becomes Add.
MTLBlendOperation BlendOperation(uint8_t op) { return op <= 4 ? MTLBlendOperation(op) : MTLBlendOperationAdd; }

// Indexed by the engine's compare function. Entries 0 and 8 both give Always, and so does
// MetalCompare for a value past the table, so an unknown function lets pixels through rather than
// dropping them.
const MTLCompareFunction kCompareFunctionsMetal[] = {
    MTLCompareFunctionAlways, MTLCompareFunctionNever,    MTLCompareFunctionLess,
    MTLCompareFunctionEqual,  MTLCompareFunctionLessEqual, MTLCompareFunctionGreater,
    MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways};
MTLCompareFunction MetalCompare(uint8_t f) { return f < 9 ? kCompareFunctionsMetal[f] : MTLCompareFunctionAlways; }

// As with the blend operations, the cast depends on both enums using the same numbers, here 0 to
// 7. A value outside them leaves the stencil as it is.
MTLStencilOperation MetalStencilOp(uint8_t op) { return op < 8 ? MTLStencilOperation(op) : MTLStencilOperationKeep; }

// Indexed from kCullOff to kCullBack; ApplyRasterState clamps the mode into that range before it
// reads the table.
const MTLCullMode kCullModesMetal[] = {MTLCullModeNone, MTLCullModeFront, MTLCullModeBack};

MTLPrimitiveType Topology(GfxPrimitiveType t)
{
    switch (t)
    {
    case kPrimitiveTriangleStrip: return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines: return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip: return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints: return MTLPrimitiveTypePoint;
    default: return MTLPrimitiveTypeTriangle;  // triangles and quads (drawn as triangle lists)
    }
}

// Gives the Metal format for a channel's component type and count. A colour is read as four
// normalized bytes whatever its dimension says. Pairs without a case, such as a single half float
// or a single byte, give Invalid, so a new channel layout needs its case here.
MTLVertexFormat VertexFormat(const ChannelInfo& c)
{
    switch (c.format)
    {
    case kChannelFormatFloat:
        switch (c.dimension)
        {
        case 1: return MTLVertexFormatFloat;
        case 2: return MTLVertexFormatFloat2;
        case 3: return MTLVertexFormatFloat3;
        case 4: return MTLVertexFormatFloat4;
        default: return MTLVertexFormatInvalid;
        }
    case kChannelFormatFloat16:
        switch (c.dimension)
        {
        case 2: return MTLVertexFormatHalf2;
        case 3: return MTLVertexFormatHalf3;
        case 4: return MTLVertexFormatHalf4;
        default: return MTLVertexFormatInvalid;
        }
    case kChannelFormatColor: return MTLVertexFormatUChar4Normalized;
    case kChannelFormatByte:
        switch (c.dimension)
        {
        case 2: return MTLVertexFormatUChar2;
        case 3: return MTLVertexFormatUChar3;
        case 4: return MTLVertexFormatUChar4;
        default: return MTLVertexFormatInvalid;
        }
    default: return MTLVertexFormatInvalid;
    }
}

// Gives the smallest power of two not below v, and 1 for zero or less: 1000 becomes 1024 and 1024
// stays. The value must not exceed 2^30, the largest power of two an int can hold.
int RoundUpPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

RenderSurfaceMetal* Surface(RenderSurfaceHandle h) { return static_cast<RenderSurfaceMetal*>(h.object); }
}

// --- the shell's side ------------------------------------------------------------------------

bool InitMetalSupport()
{
    // With no bundle, the function returns before it writes any class pointer.
    MTLBundle* bundle = DerudGetMetalBundle();
    if (!bundle)
        return false;
    // A descriptor class that the device starts to use needs a row here, or its global stays null
    // and MTLNew has no class to create from.
    const struct
    {
        const MTLClass** global;
        const char* name;
    } classes[] = {
        {&MTLDepthStencilDescriptorClass, "MTLDepthStencilDescriptor"},
        {&MTLStencilDescriptorClass, "MTLStencilDescriptor"},
        {&MTLRenderPipelineDescriptorClass, "MTLRenderPipelineDescriptor"},
        {&MTLRenderPipelineColorAttachmentDescriptorClass, "MTLRenderPipelineColorAttachmentDescriptor"},
        {&MTLRenderPassDescriptorClass, "MTLRenderPassDescriptor"},
        {&MTLRenderPassAttachmentDescriptorClass, "MTLRenderPassAttachmentDescriptor"},
        {&MTLRenderPassColorAttachmentDescriptorClass, "MTLRenderPassColorAttachmentDescriptor"},
        {&MTLRenderPassDepthAttachmentDescriptorClass, "MTLRenderPassDepthAttachmentDescriptor"},
        {&MTLRenderPassStencilAttachmentDescriptorClass, "MTLRenderPassStencilAttachmentDescriptor"},
        {&MTLSamplerDescriptorClass, "MTLSamplerDescriptor"},
        {&MTLVertexDescriptorClass, "MTLVertexDescriptor"},
        {&MTLVertexAttributeDescriptorClass, "MTLVertexAttributeDescriptor"},
        {&MTLVertexBufferLayoutDescriptorClass, "MTLVertexBufferLayoutDescriptor"},
        {&MTLTextureDescriptorClass, "MTLTextureDescriptor"},
    };
    // The loop goes on after a miss, so the classes that do exist are still set; the result tells
    // whether all of them were found.
    bool all = true;
    for (const auto& c : classes)
    {
        *c.global = bundle->classNamed(c.name);
        all = all && *c.global != nullptr;
    }
    return all;
}

Ref<MTLCommandBuffer> DerudCurrentMTLCommandBuffer() { return metal::g_CurrentCommandBuffer; }

// The capability record on Metal.
static void InitMetalGraphicsCaps(GraphicsCaps& caps, MTLDevice* device)
{
    printf_console("Initializing Metal device caps\n");
    caps.rendererString = device->name();
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.shaderCaps = 30;
    // An estimate, not a reading: a quarter of the physical memory after rounding up to a power of
    // two. A machine reporting 1000 MB counts as 1024 and gets 256 MB. An unknown physical size
    // gives 0.
    caps.videoMemoryMB = caps.physicalMemoryMB > 0 ? float(RoundUpPowerOfTwo(caps.physicalMemoryMB)) / 4.0f : 0.0f;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.npot = caps.npotRT = 2;
    caps.has3DTexture = caps.hasRenderToTexture = caps.hasRenderToCubemapDepth = caps.hasStencil = true;
    caps.usesOpenGLConventions = false;
    caps.isOpenGLES = false;
    caps.requiredShaderChannels = 0x86;  // NORMAL, COLOR, TANGENT get constant streams
    caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
    caps.hasMultiSample = true;
    caps.hasRenderTextureMipMaps = true;
    caps.maxAnisoLevel = 16;
    // Formats not named in these loops keep the value the record already held, so turning one off
    // takes an explicit false, as kTexFormatR16 and the range after it get.
    for (int f = 14; f <= 20; ++f)
        caps.supportsTextureFormat[f] = true;
    caps.supportsTextureFormat[kTexFormatBGRA32] = true;
    for (int f = 30; f <= 33; ++f)
        caps.supportsTextureFormat[f] = true;
    for (int f = 41; f <= 47; ++f)
        caps.supportsTextureFormat[f] = true;
    caps.supportsTextureFormat[kTexFormatR16] = false;
    for (int f = 10; f <= 12; ++f)
        caps.supportsTextureFormat[f] = false;
    for (int f = 0; f <= 6; ++f)
        caps.supportsRenderTextureFormat[f] = true;
    caps.supportsRenderTextureFormat[kRTFormatARGB2101010] = true;
    for (int f = 11; f <= 19; ++f)
        caps.supportsRenderTextureFormat[f] = true;
    // Every Metal GPU renders 1, 2 and 4 samples; 8 only some, and the shell asks for 4 at most.
    caps.SetSampleCountsUpTo(4);
}

// Returns null, before the capability record is written, when no Metal device is available;
// otherwise the caller owns the result. A missing shell is allowed for in the log line, which then
// prints a size of 0 by 0.
GfxDeviceMetal* CreateMetalGfxDevice()
{
    DerudInitMainScreenRenderingCallback();
    MetalShell* shell = GetMetalShell();
    printf_console("Init: screen size %ux%u\n", shell ? shell->MainViewWidth() : 0u, shell ? shell->MainViewHeight() : 0u);
    MTLDevice* device = DerudGetMetalDevice();
    if (!device)
        return nullptr;
    InitMetalGraphicsCaps(GetGraphicsCaps(), device);
    return new GfxDeviceMetal(device);
}

GfxDeviceMetal* GfxDeviceMetal::Current() { return s_Device; }
GfxDeviceMetal* metal::GetDevice() { return s_Device; }

// The order of the steps matters. The class pointers and g_Device have to be set before anything
// creates Metal objects: metal::CreateBuffer returns null without g_Device, so both the first
// constant buffer and the default attribute buffer depend on the assignment near the top.
GfxDeviceMetal::GfxDeviceMetal(MTLDevice* device)
{
    std::memset(m_BoundTextures, 0, sizeof(m_BoundTextures));
    InitMetalSupport();
    metal::g_Device = Ref<MTLDevice>(device);
    // These two records are globals that outlive a device, so whatever an earlier one left in them
    // is wiped. Their textures arrive later, through StartFrame or BeginFrame.
    for (RenderSurfaceMetal* rs : {&metal::g_BackBufferColorSurface, &metal::g_BackBufferDepthSurface})
    {
        rs->texture = nullptr;
        rs->secondTexture = nullptr;
        static_cast<RenderSurfaceBase&>(*rs) = RenderSurfaceBase();
        rs->samples = 1;
        rs->dim = kTexDim2D;
        rs->backBuffer = 1;
    }
    metal::g_BackBufferColorSurface.colorSurface = 1;
    m_BackBufferColor = &metal::g_BackBufferColorSurface;
    m_BackBufferDepth = &metal::g_BackBufferDepthSurface;
    // Makes the back buffer the target at once. kFBOTargetSet stands for a target that is chosen
    // while no pass is open on it.
    metal::g_DerudFBO = GfxRenderTargetSetup();
    metal::g_DerudFBO.color[0] = RenderSurfaceHandle(m_BackBufferColor);
    metal::g_DerudFBO.depth = RenderSurfaceHandle(m_BackBufferDepth);
    metal::g_DerudFBO.colorCount = 1;
    metal::g_DerudFBOState = kFBOTargetSet;
    s_Device = this;
    SetMetalGpuProgramFactory(&CreateMetalGpuProgram);
    m_ConstantBuffers.NewFrame();
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_UserBackfaceMode = false;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // One value of four ones feeds any vertex attribute the mesh lacks, so a missing colour reads
    // as opaque white. Stream 4 in the channel record is one past the real streams 0 to 3, which
    // is how GetPipeline recognises the default.
    m_DefaultAttributes = metal::CreateBuffer(ones, sizeof(ones));
    m_DefaultAttributeChannel = ChannelInfo{4, 0, kChannelFormatFloat, 4};
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    SetThreadable(true);
    m_DeviceInitialized = true;
}

// Objects made from the Metal device are released before g_Device itself. The dynamic VBO goes
// first because it holds a reference to this object and needs it whole. A command buffer still
// current is released without being committed, so a caller that wants its work done must take it
// with PrepareEndFrame and commit it beforehand.
GfxDeviceMetal::~GfxDeviceMetal()
{
    DeleteDynamicVBO();
    CleanupSharedBuffers();
    m_DeclarationCache.Clear();
    m_ConstantBuffers.Clear();
    m_Textures.ClearTextureResources();
    m_Textures.RemoveAllCreatedTextures();
    m_DefaultAttributes = nullptr;
    m_Pipelines.clear();
    m_DepthStencils.clear();
    m_ClearPipelines.clear();
    m_ClearDepthStencils.clear();
    m_ClearQuad = nullptr;
    m_ClearVertexFunction = m_ClearFragmentFunction = nullptr;
    metal::g_CurrentEncoder = nullptr;
    metal::g_CurrentCommandBuffer = nullptr;
    metal::g_CommandQueue = nullptr;
    for (RenderSurfaceMetal* rs : {&metal::g_BackBufferColorSurface, &metal::g_BackBufferDepthSurface})
    {
        rs->texture = nullptr;
        rs->secondTexture = nullptr;
    }
    metal::g_DerudFBO = GfxRenderTargetSetup();
    metal::g_Device = nullptr;
    if (s_Device == this)
        s_Device = nullptr;
}

// --- frame -----------------------------------------------------------------------------------

void metal::StartFrameRendering()
{
    // Both StartFrame and BeginFrame come through here in one frame. A command buffer is made only
    // when none is current, so the second call keeps the work already encoded in the first one's
    // buffer.
    if (MTLCommandQueue* queue = DerudGetMetalCommandQueue())
        g_CommandQueue = Ref<MTLCommandQueue>(queue);
    if (!g_CurrentCommandBuffer && g_CommandQueue)
        g_CurrentCommandBuffer = g_CommandQueue->commandBuffer();
}

// Begins a frame on the shell's behalf: it numbers the frame, makes sure there is a command
// buffer, points the back buffer at the given surfaces and makes it the target. Without a device
// it stops after the command buffer.
void metal::StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // fetch_add returns the old value, so the first frame is number 1. Frame 0 counts as completed
    // from the start, because g_SafeFrame begins at 0; a buffer slot never used carries 0 as well
    // and is therefore free. The counter moves first so that whatever is written from here on is
    // stamped with the new frame.
    const int frame = g_FrameCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    StartFrameRendering();
    GfxDeviceMetal* device = GetDevice();
    if (!device)
        return;
    device->SetBackBufferColorDepthSurface(color, depth);
    g_BackBufferColorSurface.loadAction = kLoadActionClear;
    g_BackBufferDepthSurface.loadAction = kLoadActionClear;
    GfxRenderTargetSetup setup;
    setup.color[0] = RenderSurfaceHandle(&g_BackBufferColorSurface);
    setup.depth = RenderSurfaceHandle(&g_BackBufferDepthSurface);
    setup.colorCount = 1;
    // Always set, not through SetRenderTargets: the back buffer is already the target after
    // creation, and skipping it as unchanged would keep the viewport of a surface without size.
    device->InvalidateState();
    SetRenderTarget(setup);
    // The frame's own surfaces kept as the target are the back buffer just set, with its clear.
    GfxRenderTargetSetup kept;
    if (TakeKeptRenderTarget(kept) && !(kept.colorCount == 1 && kept.color[0].object == color && kept.depth.object == depth))
        SetRenderTarget(kept);
    device->StartFrameRendering(frame);
}

// Moves the constant ring to the next of its four buffers. The frame argument is not needed, since
// NewFrame reads the global counter itself.
void GfxDeviceMetal::StartFrameRendering(int) { m_ConstantBuffers.NewFrame(); }

// Hands the frame's command buffer over to the caller, who must commit it, because g_SafeFrame
// moves on only when the buffer completes. The open pass has to be finished beforehand, as
// PresentFrame does; nothing here ends an encoder. The result is null when no command buffer was
// current.
Ref<MTLCommandBuffer> metal::PrepareEndFrame()
{
    if (GfxDeviceMetal* device = GetDevice())
        device->GetConstantBuffers().EndFrame();  // SyncBuffers: nothing to do
    Ref<MTLCommandBuffer> buffer = std::move(g_CurrentCommandBuffer);
    g_CurrentCommandBuffer = nullptr;
    if (buffer)
    {
        // The number is captured by value, since the main thread may have started later frames by
        // the time the handler runs. The release store pairs with the acquire loads in the buffer
        // code, which compare it with the frame a slot was last used in.
        const int frame = g_FrameCounter.load(std::memory_order_relaxed);
        // Runs on the executor once the buffer is finished: one store, read by the main thread.
        buffer->addCompletedHandler([frame](MTLCommandBuffer*) { g_SafeFrame.store(frame, std::memory_order_release); });
    }
    return buffer;
}

void metal::SetAsDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (GfxDeviceMetal* device = GetDevice())
        device->SetBackBufferColorDepthSurface(color, depth);
}

// Sends off what has been encoded and blocks until the GPU has finished, as a read of texture
// bytes requires. The encoder is ended first because Metal does not accept a commit with one still
// open. A new command buffer follows so the same frame can go on. No completion handler is added
// on this path, so g_SafeFrame stays where it was.
void metal::CommitAndWait()
{
    if (g_CurrentEncoder)
    {
        g_CurrentEncoder->endEncoding();
        g_CurrentEncoder = nullptr;
    }
    if (g_CurrentCommandBuffer)
    {
        g_CurrentCommandBuffer->commit();
        g_CurrentCommandBuffer->waitUntilCompleted();
        g_CurrentCommandBuffer = nullptr;
    }
    if (g_CommandQueue)
        g_CurrentCommandBuffer = g_CommandQueue->commandBuffer();
}

// The shell's surfaces are fetched once per frame number. A second BeginFrame in the same frame
// skips that part and leaves the back buffer records as drawing has changed them.
void GfxDeviceMetal::BeginFrame()
{
    const int frame = metal::g_FrameCounter.load(std::memory_order_relaxed);
    if (m_LastFrame != frame)
    {
        DerudStartFrameRendering();
        // A null source leaves the old record in place. The assignment replaces the whole base
        // record, so backBuffer must be set again afterwards: SetViewport and SetScissorRect use
        // it to decide whether to flip their rectangle.
        auto copy = [&](RenderSurfaceMetal& dst, RenderSurfaceBase* src) {
            if (!src)
                return;
            const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(src);
            static_cast<RenderSurfaceBase&>(dst) = static_cast<const RenderSurfaceBase&>(*s);
            dst.texture = s->texture;
            dst.secondTexture = s->secondTexture;
            dst.backBuffer = 1;
        };
        copy(metal::g_BackBufferColorSurface, DerudBackbufferColor());
        copy(metal::g_BackBufferDepthSurface, DerudBackbufferDepth());
        m_LastFrame = frame;
    }
    m_InsideFrame = true;
    metal::StartFrameRendering();
}

void GfxDeviceMetal::EndFrame() { m_InsideFrame = false; }

// The pass is finished before the shell is called to present. State is invalidated last, because
// whatever is drawn next goes to a new encoder that knows none of it.
void GfxDeviceMetal::PresentFrame()
{
    metal::FinishCurrentRenderTarget();
    GfxDeviceStats stats;
    stats.CopyAllDrawStats(m_Stats);
    DerudPresentContextCallback(stats);
    InvalidateState();
}

// --- state -----------------------------------------------------------------------------------

void GfxDeviceMetal::InvalidateState()
{
    // Forgets what the encoder has been given, so that the next draw sends it again. This has to
    // happen whenever the encoder is replaced; otherwise the comparisons in DrawBuffers and
    // BindVertexStreams would skip state the new encoder never received.
    m_RasterDirty = m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (int i = 0; i < 4; ++i)
    {
        m_BoundVertexBuffers[i] = nullptr;
        // A null buffer pointer alone would look the same as a stream bound to no buffer. An
        // offset that no draw produces makes BindVertexStreams see a difference either way.
        m_BoundVertexOffsets[i] = NSUInteger(-1);
    }
    m_BoundPipeline = nullptr;
    // The stencil reference is state, not a record of what the encoder has: kept, and sent
    // again because the depth-stencil state is dirty.
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    metal::ClearRenderTarget(clearFlags, color, depth, stencil);
}

// The flip reaches three places. The device projection is rebuilt from the untouched engine
// projection, so repeated flips do not pile up. ApplyRasterState picks the winding from the flag,
// and GetDepthStencil may exchange the two stencil faces, which is why both of those states become
// dirty.
void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_DeviceProjection = m_Projection;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, GetGraphicsCaps().usesOpenGLConventions, m_InvertProjectionMatrix);
    m_MatrixDirty |= 4;
    m_RasterDirty = m_DepthStencilDirty = true;
}

// Equal descriptions share one object: try_emplace returns the existing entry when there is one.
// The addresses handed out serve as identities in the setters and in the pipeline and
// depth-stencil keys, so the map must keep its elements in place and entries must not be removed
// while a key can name them. The three functions below work the same way.
DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return &m_BlendStates.try_emplace(state, DeviceBlendState{state}).first->second;
}
DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return &m_DepthStates.try_emplace(state, DeviceDepthState{state}).first->second;
}
DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return &m_StencilStates.try_emplace(state, DeviceStencilState{state}).first->second;
}
DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return &m_RasterStates.try_emplace(state, DeviceRasterState{state}).first->second;
}

// Needs no dirty flag, because the blend state is part of the pipeline key that each draw looks up
// anew.
void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state) { m_CurrentBlend = state; }
// Comparing pointers is enough, since CreateRasterState returns the same object for equal
// descriptions.
void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    if (state != m_CurrentRaster)
    {
        m_CurrentRaster = state;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_CurrentDepth)
    {
        m_CurrentDepth = state;
        m_DepthStencilDirty = true;
    }
}
// The reference value belongs to the encoder, not to the cached Metal state, yet it shares the
// dirty flag because ApplyDepthStencilState sends both. A change of reference alone therefore
// builds no new state object; it finds the cached one again.
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != m_CurrentStencil || stencilRef != m_StencilRef)
    {
        m_CurrentStencil = state;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}
void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable != m_UserBackfaceMode)
    {
        m_UserBackfaceMode = enable;
        m_RasterDirty = true;
    }
}
// Overrides the cull mode of the raster state. kCullUnknown means that nothing is forced, and
// ApplyRasterState then uses the raster state's own mode.
void GfxDeviceMetal::SetForceCullMode(CullMode mode)
{
    if (mode != m_ForceCullMode)
    {
        m_ForceCullMode = mode;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire != m_Wireframe)
    {
        m_Wireframe = wire;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetBackfaceMode(bool backface)
{
    if (backface != m_BackfaceMode)
    {
        m_BackfaceMode = backface;
        m_RasterDirty = true;
    }
}
// The global bias is added to the raster state's own in ApplyRasterState, so that state has to be
// sent again.
void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_RasterDirty = true;
}

// --- transforms, viewport, scissor -----------------------------------------------------------

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Bit 1 stands for the world matrix, 2 for the view and 4 for the projection.
    // GetWorldViewMatrix tests and clears the first two.
    m_MatrixDirty |= 1;
}

// Resets the world matrix to identity as well, so the view has to be set before the world matrix
// of an object; one set earlier is lost. The combined view-projection parameter is computed from
// the projection current at this moment, so a new projection reaches it with the next call here.
void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_Projection * matrix);
    m_World.SetIdentity();
    m_MatrixDirty |= 1 | 2;
}

// Keeps two versions: the engine's own matrix, given to shaders as the projection parameter, and a
// device copy adjusted for the graphics conventions and the inversion flag, which BeforeDrawCall
// uses for the model-view-projection matrix.
void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, GetGraphicsCaps().usesOpenGLConventions, m_InvertProjectionMatrix);
    m_MatrixDirty |= 4;
}

// The product is formed only when the world or view matrix has changed since the last call, so
// draws that change neither reuse it. Clearing with ~3 leaves the projection bit alone.
const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    if (m_MatrixDirty & 3)
    {
        m_WorldView = m_View * m_World;
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

// m_Viewport keeps the rectangle as the caller gave it, and only the copy sent to Metal is
// changed. The back buffer gets its rectangle flipped by the surface height, while a render
// texture takes it as it is. The surface height must therefore be known, which is why StartFrame
// sets the target again after the surfaces.
void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    RectInt r = rect;
    RenderSurfaceBase* rs = metal::g_DerudFBO.color[0].object;
    if (rs && rs->backBuffer)
        FlipRectForViewport(r, rs->height);
    metal::SetActiveViewport(r);
}

// Follows the same rule as SetViewport, so that a scissor and a viewport with equal numbers cover
// the same pixels.
void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    RectInt r = rect;
    RenderSurfaceBase* rs = metal::g_DerudFBO.color[0].object;
    if (rs && rs->backBuffer)
        FlipRectForViewport(r, rs->height);
    metal::SetActiveScissor(r);
}

void GfxDeviceMetal::DisableScissor() { metal::DisableScissor(); }

// --- textures --------------------------------------------------------------------------------

void GfxDeviceMetal::SetTextures(ShaderType stage, int count, const GfxTextureParam* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& p = textures[i];
        // m_BoundTextures has 32 entries for each stage, so a unit or stage outside the table is
        // passed over before it is used as an index.
        if (p.textureUnit < 0 || p.textureUnit >= 32 || stage < 0 || stage >= kShaderTypeCount)
            continue;
        if (m_BoundTextures[stage][p.textureUnit] == p.texture)
            continue;
        // A negative sampler unit means that the sampler has the same number as the texture.
        const int sampler = p.samplerUnit >= 0 ? p.samplerUnit : p.textureUnit;
        // Recorded only on success, so a texture that could not be set is tried again on the next
        // call instead of passing for bound.
        if (m_Textures.SetTexture(stage, p.textureUnit, sampler, p.texture))
            m_BoundTextures[stage][p.textureUnit] = p.texture;
    }
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap,
                                      int anisoLevel, float mipBias, bool hasMipMap, TextureColorSpace colorSpace,
                                      ShadowSamplingMode shadowSampling)
{
    m_Textures.SetTextureParams(texture, dim, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace, shadowSampling);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension)
{
    m_Textures.AddCreatedTexture(id, reinterpret_cast<MTLTexture*>(nativeTex), false);
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID id) { m_Textures.RemoveCreatedTexture(id); }

// The three upload functions end in the same UploadTexture call. This one passes a face size of 0
// and a depth of 1; the cube version supplies the face size and the 3D version the depth. The
// source size is used only for the memory accounting.
void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width,
                                     int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int,
                                     TextureColorSpace colorSpace)
{
    AccountTextureMemory(texture, srcSize);
    m_Textures.UploadTexture(texture, dimension, format, srcData, 0, width, height, 1, mipCount, uploadFlags, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int, int mipLevel, int x, int y,
                                            int width, int height, TextureFormat format, TextureColorSpace)
{
    m_Textures.UploadTextureSubData2D(texture, srcData, mipLevel, x, y, width, height, format);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                       TextureFormat format, int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace)
{
    AccountTextureMemory(texture, srcSize);
    m_Textures.UploadTexture(texture, kTexDimCUBE, format, srcData, faceDataSize, size, size, 1, mipCount, uploadFlags, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height, int depth,
                                     TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    AccountTextureMemory(texture, srcSize);
    m_Textures.UploadTexture(texture, kTexDim3D, format, srcData, 0, width, height, depth, mipCount, uploadFlags,
                             kTexColorSpaceLinear);
}

// The records of bound textures are cleared too. If the id were used again for a new texture,
// SetTextures would find it already recorded and never send the new one, and ApplyBoundTextures
// would ask for a texture that is gone.
void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    m_Textures.DeleteTexture(texture);
    ForgetTextureMemory(texture);
    for (auto& stage : m_BoundTextures)
        for (TextureID& t : stage)
            if (t == texture)
                t = TextureID();
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID id) { return reinterpret_cast<intptr_t>(m_Textures.GetNativeTexture(id)); }
void* GfxDeviceMetal::GetNativeGfxDevice() { return DerudGetMetalDevice(); }

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    if (MTLTexture* t = m_Textures.GetNativeTexture(texture))
        t->setLabel(name ? name : "");
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* rs, const char* name)
{
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(rs);
    if (!s || metal::IsDummySurface(s))
        return;
    for (MTLTexture* t : {s->texture.get(), s->secondTexture.get()})
        if (t)
            t->setLabel(name ? name : "");
}

// The label goes to the Metal buffer that is current now. Another slot of the ring, or a buffer
// that later replaces this one, does not receive it.
void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (MTLBuffer* b = buffer ? static_cast<BufferMetalImpl*>(buffer)->GetCurrentBuffer() : nullptr)
        b->setLabel(name ? name : "");
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program)
        static_cast<GpuProgramMetal*>(program)->SetName(name ? name : "");
}

// --- buffers ---------------------------------------------------------------------------------

GfxBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    BufferMetalImpl* b = new BufferMetalImpl(kGfxBufferTargetIndex);
    OnCreateBuffer(b);
    return b;
}

// A new buffer has no Metal storage until UpdateBuffer gives it some. It has to go back through
// DeleteBuffer, which calls OnDeleteBuffer to match the OnCreateBuffer here.
GfxBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    BufferMetalImpl* b = new BufferMetalImpl(kGfxBufferTargetVertex);
    OnCreateBuffer(b);
    return b;
}

// Null data gives the buffer its size without any contents to copy, so no upload is counted. The
// statistics take an int, hence the clamp to the largest int value.
void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                                  uint32_t)
{
    if (!buffer)
        return;
    static_cast<BufferMetalImpl*>(buffer)->Update(mode, label, data, size);
    if (data)
    {
        if (buffer->GetTarget() == kGfxBufferTargetIndex)
            m_Stats.AddUploadIB(int(std::min<size_t>(size, 0x7fffffff)));
        else
            m_Stats.AddUploadVB(int(std::min<size_t>(size, 0x7fffffff)));
    }
}

// Returns a pointer into the current slot, or null when the slot is empty or the range leaves the
// buffer. In a new frame a dynamic buffer first moves to its next slot. The upload count takes the
// size of the whole buffer, whatever part the caller writes.
void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!buffer)
        return nullptr;
    const int bytes = int(std::min<size_t>(buffer->GetBufferSize(), 0x7fffffff));
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        m_Stats.AddUploadIB(bytes);
    else
        m_Stats.AddUploadVB(bytes);
    return static_cast<BufferMetalImpl*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer)
        static_cast<BufferMetalImpl*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    OnDeleteBuffer(buffer);
    delete buffer;
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO() { return new GenericDynamicVBO(*this, kGfxBufferModeCircular, 4194304, 65536); }

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_DeclarationCache.GetVertexDecl(channels);
}

// --- programs --------------------------------------------------------------------------------


void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                          const GpuProgramParameters* const params[kShaderTypeCount],
                                          const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    // Constants are handled in two rounds: each stage reserves its space in a new block, and only
    // then do the programs write their values. Writing cannot begin earlier, because
    // EndAllocConstants may move the block to a new buffer when it does not fit in what is left of
    // the current one.
    metal::PrepareRenderTargetIfNeeded();
    m_ConstantBuffers.BeginAllocConstants();
    bool fits[kShaderTypeCount] = {};
    for (int s = 1; s < kShaderTypeCount; ++s)
    {
        m_Programs[s] = static_cast<GpuProgramMetal*>(programs[s]);
        m_Params[s] = params[s];
        // A stage reserves the size of its first constant buffer. With 80 bytes for the first
        // stage and 16 for the next, the offsets are 0 and 256 and the block takes 512 bytes,
        // since each reservation is rounded up to 256.
        if (m_Programs[s] && m_Params[s] && !m_Params[s]->GetConstantBuffers().empty())
            fits[s] = m_ConstantBuffers.AllocConstantSpace(ShaderType(s), m_Params[s]->GetConstantBuffers()[0].m_Size);
    }
    m_ConstantBuffers.EndAllocConstants();
    // A stage without constants has fits false too, and the empty list tells it from a stage whose
    // reservation failed. The failed one is left out, because its values would land outside the
    // space reserved for it.
    for (int s = 1; s < kShaderTypeCount; ++s)
        if (m_Programs[s] && m_Params[s] && (fits[s] || m_Params[s]->GetConstantBuffers().empty()))
            m_Programs[s]->ApplyGpuProgram(*m_Params[s], paramsBuffer[s]);
}

// Writes values from the property sheet over those that SetShadersThreadable applied, so it has to
// come after that call and before the draw. When the sheet overrides nothing for a stage the
// scratch array stays empty, and the constants already written stand.
void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet* properties)
{
    for (int s = 1; s < kShaderTypeCount; ++s)
    {
        if (!m_Programs[s] || !m_Params[s])
            continue;
        m_Scratch.clear();
        const_cast<GpuProgramParameters*>(m_Params[s])->PrepareOverridingValues(properties, m_Scratch);
        if (!m_Scratch.empty())
            m_Programs[s]->ApplyGpuProgram(*m_Params[s], m_Scratch.data());
    }
}

void GfxDeviceMetal::DestroySubProgram(DuvoraDod::SubProgram* subProgram) { DeleteSubProgram(subProgram); }

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    for (int s = 0; s < kShaderTypeCount; ++s)
        if (m_Programs[s] == program)
        {
            // The current slots are raw pointers, so they are emptied before the program is
            // deleted; BeforeDrawCall then skips the stage.
            m_Programs[s] = nullptr;
            m_Params[s] = nullptr;
        }
    // Pipelines are keyed by program address: a program made later at the same address must not
    // find the pipeline of this one.
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
    {
        if (it->first.vertexProgram == program || it->first.fragmentProgram == program)
        {
            // m_BoundPipeline does not hold a reference. Left alone, it could match a later
            // pipeline created at the same address, and DrawBuffers would then not set that one.
            if (m_BoundPipeline == it->second.get())
                m_BoundPipeline = nullptr;
            it = m_Pipelines.erase(it);
        }
        else
            ++it;
    }
    delete program;
}

// --- pipelines and drawing -------------------------------------------------------------------

MTLRenderPipelineState* GfxDeviceMetal::GetPipeline(const PipeKey& key)
{
    // Finds the pipeline for a key, or builds it on the first draw that needs it: attachment
    // formats, blending for each target, the two functions, then the vertex layout. Later draws
    // with an equal key cost only the lookup.
    auto it = m_Pipelines.find(key);
    if (it != m_Pipelines.end())
        return it->second.get();
    Ref<MTLRenderPipelineDescriptor> d = MTLNew<MTLRenderPipelineDescriptor>(MTLRenderPipelineDescriptorClass);
    Ref<MTLRenderPipelineState> pipeline;
    if (d && metal::g_Device)
    {
        d->depthAttachmentPixelFormat = MTLPixelFormat(key.depthFormat);
        d->stencilAttachmentPixelFormat = MTLPixelFormat(key.stencilFormat);
        d->sampleCount = key.sampleCount;
        // The number of colour targets is read from the current target and not from the key, so
        // this must run while the target the key was made for is still set.
        const int colorCount = std::max(0, std::min(metal::g_DerudFBO.colorCount, 8));
        for (int i = 0; i < colorCount; ++i)
        {
            Ref<MTLRenderPipelineColorAttachmentDescriptor> c =
                MTLNew<MTLRenderPipelineColorAttachmentDescriptor>(MTLRenderPipelineColorAttachmentDescriptorClass);
            if (!c)
                continue;
            c->pixelFormat = MTLPixelFormat(key.colorFormats[i]);
            if (key.blendState && key.colorFormats[i] != 0)
            {
                const GfxBlendState& b = key.blendState->sourceState;
                // One times the source plus zero times the destination, with all channels written,
                // is a plain overwrite, so blending stays off. A partial write mask also counts as
                // not identity, because the mask is set only in the branch below.
                const bool identity = b.srcBlend == kBlendOne && b.dstBlend == kBlendZero && b.srcBlendAlpha == kBlendOne &&
                                      b.dstBlendAlpha == kBlendZero && b.blendOp == kBlendOpAdd && b.blendOpAlpha == kBlendOpAdd &&
                                      b.renderTargetWriteMask == kColorWriteAll;
                c->blendingEnabled = !identity;
                if (!identity)
                {
                    c->rgbBlendOperation = BlendOperation(b.blendOp);
                    c->alphaBlendOperation = BlendOperation(b.blendOpAlpha);
                    c->sourceRGBBlendFactor = BlendFactor(b.srcBlend);
                    c->destinationRGBBlendFactor = BlendFactor(b.dstBlend);
                    c->sourceAlphaBlendFactor = BlendFactor(b.srcBlendAlpha);
                    c->destinationAlphaBlendFactor = BlendFactor(b.dstBlendAlpha);
                    c->writeMask = b.renderTargetWriteMask;
                }
            }
            d->setColorAttachment(c.get(), NSUInteger(i));
        }
        if (key.vertexProgram)
            d->vertexFunction = Ref<MTLFunction>(key.vertexProgram->GetFunction());
        if (key.fragmentProgram)
        {
            d->fragmentFunction = Ref<MTLFunction>(key.fragmentProgram->GetFunction());
            if (!key.fragmentProgram->GetName().empty())
                d->setLabel(key.fragmentProgram->GetName());
        }
        if (g_MetalDumpShaders)
            printf_console("pipeline vertex: %p '%s', fragment: %p '%s'\n", static_cast<const void*>(key.vertexProgram),
                           key.vertexProgram ? key.vertexProgram->GetName().c_str() : "",
                           static_cast<const void*>(key.fragmentProgram),
                           key.fragmentProgram ? key.fragmentProgram->GetName().c_str() : "");
        Ref<MTLVertexDescriptor> vd = MTLNew<MTLVertexDescriptor>(MTLVertexDescriptorClass);
        bool streamUsed[4] = {}, defaultUsed = false;
        // Each bit marks a vertex component that the program reads. Attribute i is component
        // kVertexCompAttrib0 + i, and GetSourceForTarget names the mesh channel that feeds it.
        const uint32_t mask = key.channels.GetTargetMap();
        for (int i = 0; i < 16 && vd; ++i)
        {
            const VertexComponent comp = VertexComponent(kVertexCompAttrib0 + i);
            if (!(mask & (1u << comp)))
                continue;
            const ShaderChannel source = key.channels.GetSourceForTarget(comp);
            // Starts as the default attribute and is replaced only when the declaration really has
            // the channel, so a mesh without colours still draws, with ones in their place.
            ChannelInfo word = m_DefaultAttributeChannel;
            if (source >= 0 && source < kShaderChannelCount && key.declaration &&
                key.declaration->channels.channels[source].dimension != 0)
                word = key.declaration->channels.channels[source];
            const bool isDefault = word.stream == 4;
            (isDefault ? defaultUsed : streamUsed[word.stream & 3]) = true;
            // Buffer slot 0 holds the constants, so stream n is read from slot n + 1: streams 0 to
            // 3 from slots 1 to 4, and the default stream 4 from slot 5. BindVertexStreams and
            // DrawBuffers bind to the same slots.
            vd->attributes[i] = {VertexFormat(word), word.offset, NSUInteger(word.stream) + 1};
        }
        for (int s = 0; s < 4 && vd; ++s)
            if (streamUsed[s] && key.strides[s] != 0)
                vd->layouts[s + 1] = {key.strides[s], MTLVertexStepFunctionPerVertex, 1};
        // With a constant step function the attribute does not advance from vertex to vertex, so
        // the single 16-byte value serves a draw of any length.
        if (defaultUsed && vd)
            vd->layouts[5] = {16, MTLVertexStepFunctionConstant, 0};
        d->vertexDescriptor = vd;
        Ref<MTLError> error;
        pipeline = metal::g_Device->newRenderPipelineStateWithDescriptor(d.get(), &error);
        if (!pipeline)
            printf_console("Metal: Error creating pipeline state: %s\n%s\n",
                           error ? error->localizedDescription().c_str() : "<unknown>",
                           error ? error->localizedFailureReason().c_str() : "");
    }
    m_Pipelines[key] = pipeline;  // a nil entry too: a failed key is not tried again
    return pipeline.get();
}

MTLDepthStencilState* GfxDeviceMetal::GetDepthStencil(const DepthStencilKey& key)
{
    // Cached in the same way as the pipelines, with a null result kept as well.
    auto it = m_DepthStencils.find(key);
    if (it != m_DepthStencils.end())
        return it->second.get();
    Ref<MTLDepthStencilDescriptor> d = MTLNew<MTLDepthStencilDescriptor>(MTLDepthStencilDescriptorClass);
    Ref<MTLDepthStencilState> state;
    if (d && metal::g_Device)
    {
        Ref<MTLStencilDescriptor> front, back;
        // Metal has no stencil switch of its own: a face tests and writes stencil when it has a
        // descriptor, and it has one when its compare function is set.
        if (key.stencil && key.hasStencil)
        {
            const GfxStencilState& s = key.stencil->sourceState;
            // Builds the descriptor of one face. Both faces take the same read and write masks,
            // and a descriptor that cannot be created leaves its face without stencil.
            auto make = [&](uint8_t func, uint8_t fail, uint8_t zfail, uint8_t pass) {
                Ref<MTLStencilDescriptor> sd = MTLNew<MTLStencilDescriptor>(MTLStencilDescriptorClass);
                if (sd)
                {
                    sd->stencilCompareFunction = MetalCompare(func);
                    sd->stencilFailureOperation = MetalStencilOp(fail);
                    sd->depthFailureOperation = MetalStencilOp(zfail);
                    sd->depthStencilPassOperation = MetalStencilOp(pass);
                    sd->readMask = s.readMask;
                    sd->writeMask = s.writeMask;
                }
                return sd;
            };
            if (s.stencilFuncFront != kFuncDisabled)
                front = make(s.stencilFuncFront, s.stencilFailOpFront, s.stencilZFailOpFront, s.stencilPassOpFront);
            if (s.stencilFuncBack != kFuncDisabled)
                back = make(s.stencilFuncBack, s.stencilFailOpBack, s.stencilZFailOpBack, s.stencilPassOpBack);
        }
        // Without a depth state the test always passes. Writing needs both a state that asks for
        // it and a target with depth.
        d->depthCompareFunction = key.depth ? MetalCompare(key.depth->sourceState.depthFunc) : MTLCompareFunctionAlways;
        d->depthWriteEnabled = key.depth && key.hasDepth && key.depth->sourceState.depthWrite;
        // Inverting the projection mirrors triangles on screen, so a front face turns into a back
        // face. The two descriptors are exchanged only when DerudIOS81OrNewer says no; otherwise
        // each keeps its own side.
        const bool swap = !DerudIOS81OrNewer() && key.invertProjection;
        d->frontFaceStencil = swap ? back : front;
        d->backFaceStencil = swap ? front : back;
        d->setLabel(Format("DepthState_#%i", int(m_DepthStencils.size())));
        state = metal::g_Device->newDepthStencilStateWithDescriptor(d.get());
    }
    m_DepthStencils[key] = state;
    return state.get();
}

// Writes the matrices of this draw into the constant block, binds the block for each stage and
// then copies it to a new place for the next draw. The GPU reads the bytes only when the command
// buffer runs, so a block that a draw has been given must not change afterwards. Thanks to the
// copy, the next draw can replace its matrices alone and keep the other constants.
void GfxDeviceMetal::BeforeDrawCall()
{
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    metal::PrepareRenderTargetIfNeeded();
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder.get();
    for (int s = 1; s < kShaderTypeCount; ++s)
    {
        if (!m_Programs[s] || !m_Params[s])
            continue;
        const BuiltinShaderParamIndices& indices = m_Params[s]->GetBuiltinParams();
        m_StageBuiltinIndices[s] = &indices;
        unsigned char* block = m_ConstantBuffers.StageBlock(ShaderType(s));
        const int allocated = m_ConstantBuffers.GetStageSize(ShaderType(s));
        if (block)
        {
            // Only the matrices the program reads are computed (the inverses are not free).
            for (int m = 0; m < kShaderInstanceMatCount; ++m)
            {
                // A negative location means the program does not read this matrix. The second test
                // keeps all 64 bytes inside what the stage reserved: with 128 bytes reserved, 64
                // is the last offset that fits.
                const int offset = indices.mat[m].location;
                if (offset < 0 || offset + 64 > allocated)
                    continue;
                Matrix4x4f mat;
                switch (m)
                {
                case kShaderInstanceMatMVP: mat = m_DeviceProjection * worldView; break;
                case kShaderInstanceMatMV: mat = worldView; break;
                case kShaderInstanceMatM: mat = m_World; break;
                case kShaderInstanceMatInvM:
                    mat = m_World;
                    mat.Invert_Full();
                    break;
                case kShaderInstanceMatTransMV:
                    mat = worldView;
                    mat.Transpose();
                    break;
                case kShaderInstanceMatInvTransMV:
                    mat = worldView;
                    mat.Invert_Full();
                    mat.Transpose();
                    break;
                // Goes on with the next matrix, so the copy below is not reached with a matrix
                // that was never filled in.
                default: continue;
                }
                std::memcpy(block + offset, mat.m_Data, 64);
            }
        }
        // The binding carries the offset of this draw's block, so it has to come before the copy
        // below, which moves that offset on.
        m_ConstantBuffers.BindBuffer(ShaderType(s), 0, encoder);
    }
    m_ConstantBuffers.CopyPreviousBlockForNewDrawCall();
}

namespace
{
// A draw binds up to kMaxVertexStreams (4) vertex streams, at buffer slots 1 to 4 (slot 0 holds
// the constants); the default attributes come after them.
constexpr NSUInteger kFirstVertexBufferSlot = 1;
// Follows slots 1 to 4 of the streams and must match the layout index that GetPipeline gives the
// default attribute.
constexpr NSUInteger kDefaultAttributeBufferSlot = 5;
// A stride is one byte of the pipeline key.
constexpr uint32_t kMaxKeyStride = 255;
constexpr int kMaxColorAttachments = 8;
constexpr int kVertexAttributeCount = 16;
constexpr int kTextureSlotsPerStage = 32;
}

// The steps of DrawBuffers are inline: they run on every draw and serve nothing else.
inline GfxDeviceMetal::PipeKey GfxDeviceMetal::MakePipeKey(const VertexDeclarationMetal* decl, const VertexStreamSource* streams,
                                                           int streamCount, const ChannelAssigns& channels,
                                                           RenderSurfaceMetal* depthSurface, bool hasDepth, bool hasStencil) const
{
    PipeKey key;
    // The whole key is zeroed, padding and unused array entries included, so two keys made from
    // the same state are equal byte for byte.
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.vertexProgram = m_Programs[kShaderVertex];
    key.fragmentProgram = m_Programs[kShaderFragment];
    key.declaration = decl;
    key.blendState = m_CurrentBlend;
    std::memcpy(static_cast<void*>(&key.channels), &channels, sizeof(ChannelAssigns));
    for (int s = 0; s < std::min(streamCount, int(kMaxVertexStreams)); ++s)
        key.strides[s] = uint8_t(std::min<uint32_t>(streams[s].stride, kMaxKeyStride));
    const int colorCount = std::max(0, std::min(metal::g_DerudFBO.colorCount, kMaxColorAttachments));
    for (int i = 0; i < colorCount; ++i)
        key.colorFormats[i] = uint32_t(metal::PixelFormat(metal::g_DerudFBO.color[i].object));
    RenderSurfaceBase* color0 = metal::g_DerudFBO.color[0].object;
    // A surface that reports 0 samples counts as having one, the least a pipeline can have.
    key.sampleCount = color0 ? uint32_t(std::max(1, color0->samples)) : 1;
    // Zero is Metal's invalid pixel format and tells the pipeline that there is no such
    // attachment. These formats have to match the pass that the pipeline is used in.
    key.depthFormat = hasDepth ? uint32_t(metal::PixelFormat(depthSurface)) : 0;
    key.stencilFormat = hasStencil ? uint32_t(metal::StencilPixelFormat(depthSurface)) : 0;
    key.depthWrite = hasDepth && m_CurrentDepth ? m_CurrentDepth->sourceState.depthWrite : 0;
    key.hasStencil = hasStencil;
    // An attribute the program reads that the declaration has no channel for takes the defaults.
    const uint32_t mask = channels.GetTargetMap();
    for (int i = 0; i < kVertexAttributeCount; ++i)
    {
        const VertexComponent comp = VertexComponent(kVertexCompAttrib0 + i);
        if (!(mask & (1u << comp)))
            continue;
        // The same test as in GetPipeline, turned round. The two must agree: a pipeline that reads
        // the default attribute from slot 5 needs DrawBuffers to bind a buffer there, which it
        // does only when needsDefault is set. The declaration is not null here, as DrawBuffers
        // returns early without one.
        const ShaderChannel source = channels.GetSourceForTarget(comp);
        if (source < 0 || source >= kShaderChannelCount || decl->channels.channels[source].dimension == 0)
            key.needsDefault = 1;
    }
    return key;
}

// DrawBuffers calls this only once it has an encoder. Clearing the flag without one would lose the
// change, since nothing would mark it again.
inline void GfxDeviceMetal::ApplyDepthStencilState(MTLRenderCommandEncoder* e, bool hasDepth, bool hasStencil)
{
    if (!m_DepthStencilDirty)
        return;
    m_DepthStencilDirty = false;
    DepthStencilKey dk;
    std::memset(static_cast<void*>(&dk), 0, sizeof(dk));
    dk.depth = m_CurrentDepth;
    dk.stencil = m_CurrentStencil;
    dk.invertProjection = m_InvertProjectionMatrix;
    dk.hasDepth = hasDepth;
    dk.hasStencil = hasStencil;
    MTLDepthStencilState* ds = GetDepthStencil(dk);
    if (hasDepth)
        e->setDepthStencilState(ds);
    e->setStencilReferenceValue(uint32_t(m_StencilRef));
}

inline void GfxDeviceMetal::ApplyRasterState(MTLRenderCommandEncoder* e)
{
    // Without a raster state the flag stays set, so the first draw after one is chosen sends it.
    if (!m_RasterDirty || !m_CurrentRaster)
        return;
    m_RasterDirty = false;
    const int cull = m_ForceCullMode != kCullUnknown ? m_ForceCullMode : m_CurrentRaster->sourceState.cullMode;
    e->setCullMode(kCullModesMetal[std::clamp(cull, int(kCullOff), int(kCullBack))]);
    // When the two backface flags are equal, a normal projection gives clockwise and an inverted
    // one counter-clockwise. When just one of them is on, the results change places. For example,
    // with both off and the projection inverted, the inner comparison is true, equals the
    // inversion flag, and gives counter-clockwise. With culling off the winding stays clockwise.
    const bool ccw = cull != kCullOff && ((m_BackfaceMode == m_UserBackfaceMode) == m_InvertProjectionMatrix);
    e->setFrontFacingWinding(ccw ? MTLWindingCounterClockwise : MTLWindingClockwise);
    // The constant and the slope bias are each the sum of the raster state's value and the global
    // one.
    e->setDepthBias(float(m_CurrentRaster->sourceState.depthBias) + m_GlobalDepthBias,
                    m_CurrentRaster->sourceState.slopeScaledDepthBias + m_GlobalSlopeDepthBias, 0.0f);
    e->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
}

// Sends the recorded textures to a new encoder. SetTextures cannot do this, because it skips any
// texture that is already recorded for its unit.
inline void GfxDeviceMetal::ApplyBoundTextures()
{
    if (!m_TexturesDirty)
        return;
    for (int s = 0; s < kShaderTypeCount; ++s)
        for (int slot = 0; slot < kTextureSlotsPerStage; ++slot)
            if (m_BoundTextures[s][slot].IsValid())
                m_Textures.SetTexture(ShaderType(s), slot, slot, m_BoundTextures[s][slot]);
    m_TexturesDirty = false;
}

// Only a buffer or offset that differs from the bound one reaches the encoder.
inline void GfxDeviceMetal::BindVertexStreams(MTLRenderCommandEncoder* e, const VertexStreamSource* streams, int streamCount,
                                              uint32_t baseVertex)
{
    for (int s = 0; s < std::min(streamCount, int(kMaxVertexStreams)); ++s)
    {
        BufferMetalImpl* vb = static_cast<BufferMetalImpl*>(streams[s].buffer);
        // BufferForDraw stamps the slot with the current frame. An update later in this frame then
        // gets a new buffer instead of writing over bytes that this draw has yet to read.
        MTLBuffer* b = vb ? vb->BufferForDraw(metal::g_FrameCounter.load(std::memory_order_relaxed)) : nullptr;
        // The base vertex is applied as a byte offset, so the draw calls need none: with a stride
        // of 16, base vertex 100 binds the stream at byte 1600.
        const NSUInteger offset = NSUInteger(streams[s].stride) * baseVertex;
        if (b != m_BoundVertexBuffers[s] || offset != m_BoundVertexOffsets[s])
        {
            e->setVertexBuffer(b, offset, NSUInteger(s) + kFirstVertexBufferSlot);
            m_BoundVertexBuffers[s] = b;
            m_BoundVertexOffsets[s] = offset;
        }
    }
}

// Draws one or more ranges with the current programs and state. The pipeline is found first, then
// BeforeDrawCall writes the constants and prepares the pass, and after that the encoder gets the
// changed state and the ranges in turn. The programs must have been set with SetShadersThreadable,
// which also reserves the constant block used here.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                 const ChannelAssigns& channels)
{
    if (!declaration || rangeCount <= 0)
        return;
    const VertexDeclarationMetal* decl = static_cast<const VertexDeclarationMetal*>(declaration);
    RenderSurfaceMetal* depthSurface = Surface(metal::g_DerudFBO.depth);
    // A dummy depth surface, or one without a pixel format, counts as no depth. Both flags go into
    // the pipeline key and the depth-stencil key, so the two states agree about which attachments
    // the pass has.
    const bool hasDepth = depthSurface && !metal::IsDummySurface(depthSurface) && metal::PixelFormat(depthSurface) != 0;
    const bool hasStencil = depthSurface && !metal::IsDummySurface(depthSurface) && metal::StencilPixelFormat(depthSurface) != 0;
    const PipeKey key = MakePipeKey(decl, streams, streamCount, channels, depthSurface, hasDepth, hasStencil);

    MTLRenderPipelineState* pipeline = GetPipeline(key);
    BeforeDrawCall();
    // Fetched after BeforeDrawCall, because preparing the target there may open a new pass with
    // another encoder.
    MTLRenderCommandEncoder* e = metal::g_CurrentEncoder.get();
    // A key whose pipeline failed to build has nothing to draw with: skipped, not encoded.
    if (!pipeline || !e)
        return;
    if (pipeline != m_BoundPipeline)
    {
        e->setRenderPipelineState(pipeline);
        m_BoundPipeline = pipeline;
    }
    ApplyDepthStencilState(e, hasDepth, hasStencil);
    ApplyRasterState(e);
    ApplyBoundTextures();
    BufferMetalImpl* ib = static_cast<BufferMetalImpl*>(indexBuffer);
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // Since the base vertex is part of the bound offset, the streams are bound again only for
        // the first range and where the base vertex differs from the range before.
        if ((r == 0 || range.baseVertex != ranges[r - 1].baseVertex) && streamCount > 0)
            BindVertexStreams(e, streams, streamCount, range.baseVertex);
        if (key.needsDefault)
            e->setVertexBuffer(m_DefaultAttributes.get(), 0, kDefaultAttributeBufferSlot);
        const MTLPrimitiveType type = Topology(range.topology);
        int count;
        // Without an index buffer, or with one that has no storage yet, the range is drawn from
        // consecutive vertices starting at firstVertex. The count used for the statistics follows
        // the same choice.
        if (MTLBuffer* indices = ib ? ib->BufferForDraw(metal::g_FrameCounter.load(std::memory_order_relaxed)) : nullptr)
        {
            e->drawIndexedPrimitives(type, range.indexCount, MTLIndexTypeUInt16, indices, range.firstIndexByte);
            count = int(range.indexCount);
        }
        else
        {
            e->drawPrimitives(type, range.firstVertex, range.vertexCount);
            count = int(range.vertexCount);
        }
        m_Stats.AddDrawRange(GetPrimitiveCount(count, range.topology), int(range.vertexCount), r == 0);
    }
}

// --- render surfaces (the device's slots; the work is in RenderPassesMetal.cpp) ---------------

void GfxDeviceMetal::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    const GfxRenderTargetSetup& cur = metal::g_DerudFBO;
    bool same = setup.colorCount == cur.colorCount && setup.depth == cur.depth && setup.mipLevel == cur.mipLevel &&
                setup.cubemapFace == cur.cubemapFace;
    // Compares all the slots, including those past colorCount, so a handle left over in an unused
    // slot makes two setups differ.
    for (int i = 0; same && i < kMaxSupportedRenderTargets; ++i)
        same = setup.color[i] == cur.color[i];
    // Only the surfaces, level and face decide: a setup differing only in its actions does nothing.
    if (same)
        return;
    m_Stats.AddRenderTargetChange();
    // A changed target means a new pass and a new encoder, which has to be given all the state
    // again.
    InvalidateState();
    metal::SetRenderTarget(setup);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    RenderSurfaceMetal* s = Surface(src);
    RenderSurfaceMetal* d = Surface(dst);
    if (!s || !d)
        return;
    // No pixels are copied: the destination takes a reference to the source's second texture. If
    // the destination has a texture id, that texture is then entered under it, so that shaders
    // sampling the id read the resolved image.
    d->texture = s->secondTexture;
    if (d->textureID.IsValid() && d->texture)
        m_Textures.AddCreatedTexture(d->textureID, d->texture.get(), false);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& handle)
{
    // Changes only how the surface is loaded when its next pass opens; nothing is cleared or freed
    // here.
    if (handle.IsValid())
        handle->loadAction = kLoadActionDontCare;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? metal::g_DerudFBO.color[index] : RenderSurfaceHandle();
}
RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const { return metal::g_DerudFBO.depth; }
int GfxDeviceMetal::GetActiveRenderTargetCount() const { return metal::g_DerudFBO.colorCount; }

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format)
{
    metal::CreateColorRenderSurface(static_cast<ColorRenderSurfaceMetal*>(rs), format);
    return true;
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format)
{
    metal::CreateDepthRenderSurface(static_cast<DepthRenderSurfaceMetal*>(rs), format);
    return true;
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* rs)
{
    metal::DestroyRenderSurface(static_cast<RenderSurfaceMetal*>(rs));
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    RenderSurfaceMetal* d = static_cast<RenderSurfaceMetal*>(dst);
    const RenderSurfaceMetal* s = static_cast<const RenderSurfaceMetal*>(src);
    if (!d || !s || d == s)
        return;
    // Copies the description and shares the textures by reference, so afterwards drawing to either
    // surface changes the same pixels.
    static_cast<RenderSurfaceBase&>(*d) = static_cast<const RenderSurfaceBase&>(*s);
    d->texture = s->texture;
    d->secondTexture = s->secondTexture;
}

// --- read-back -------------------------------------------------------------------------------

void GfxDeviceMetal::ResetLoadActionsForReadback()
{
    // Read-back breaks the current pass, which is later opened again on the same target. Loading
    // keeps what has been drawn so far, where a clear action left from the start of the frame
    // would wipe it. The action is stored on the surfaces and in the current setup alike.
    if (RenderSurfaceBase* d = metal::g_DerudFBO.depth.object)
        d->loadAction = kLoadActionLoad;
    if (RenderSurfaceBase* c = metal::g_DerudFBO.color[0].object)
        c->loadAction = kLoadActionLoad;
    metal::g_DerudFBO.depthLoadAction = kLoadActionLoad;
    metal::g_DerudFBO.colorLoadAction[0] = kLoadActionLoad;
}

namespace
{
// Whether a texture of the format reads back into the 4-byte or float pixels of the engine
// format read-back names for it (others would be read into pixels of the wrong size).
bool ReadableFormat(MTLPixelFormat f)
{
    switch (f)
    {
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatRGBA16Float:
    case MTLPixelFormatRGBA32Float: return true;
    default: return false;
    }
}

// The part of (x, y, w, h) inside (0, 0, maxW, maxH); false when nothing is left.
bool ClipRect(int& x, int& y, int& w, int& h, int maxW, int maxH)
{
    // For example, x = -10 and w = 50 against maxW = 100 become x = 0 and w = 40. The arguments
    // are written only on success, so after false they still hold the caller's values.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(maxW, x + w), y1 = std::min(maxH, y + h);
    if (x1 <= x0 || y1 <= y0)
        return false;
    x = x0;
    y = y0;
    w = x1 - x0;
    h = y1 - y0;
    return true;
}

// The texture row where a region `y` rows above the bottom of a surface `surfaceHeight` high
// begins: the surface holds the engine's rows from its first texture row (drawn inverted) or from
// its last (drawn upright).
int FirstTextureRow(int surfaceHeight, int y, int height, bool rowsFromBottom)
{
    // In a surface 100 rows high, a region at y = 10 with height 20 begins at texture row 70 when
    // drawn upright and at row 10 when drawn inverted.
    return rowsFromBottom ? y : surfaceHeight - y - height;
}
}

std::vector<uint8_t> GfxDeviceMetal::ReadPixelsToImage(RenderSurfaceMetal* surface, int x, int y, int width, int height,
                                                       TextureFormat& format, int& rowBytes, bool rowsFromBottom)
{
    // Reads a region as it lies in the texture; turning it the right way up is left to the caller.
    // The region must already be inside the surface, so callers clip it first. An empty result
    // means that there was no texture or that its format cannot be read, and then format and
    // rowBytes are left unset.
    std::vector<uint8_t> pixels;
    ResetLoadActionsForReadback();
    if (metal::g_CurrentEncoder)
    {
        metal::g_CurrentEncoder->endEncoding();
        metal::g_CurrentEncoder = nullptr;
    }
    // The same choice as in ReadbackRegion, so a region is clipped against the texture that is
    // read.
    MTLTexture* source = surface ? (surface->secondTexture && surface->colorSurface ? surface->secondTexture.get() : surface->texture.get())
                                 : nullptr;
    m_ConstantBuffers.EndFrame();  // SyncBuffers
    // The texture holds the finished picture only after the GPU is done. This comes before the
    // check of the source, so the encoder is closed and the work flushed even when nothing can be
    // read.
    metal::CommitAndWait();
    if (!source)
        return pixels;
    if (!ReadableFormat(source->pixelFormat()))
    {
        ErrorString(Format("Metal: cannot read back pixels of a render target of pixel format %lu",
                           static_cast<unsigned long>(source->pixelFormat())));
        return pixels;
    }
    const int surfaceHeight = int(source->height());
    format = metal::DerudTextureFormat(source->pixelFormat());
    rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    pixels.resize(size_t(rowBytes) * size_t(height));
    source->getBytes(pixels.data(), NSUInteger(rowBytes),
                     MTLRegionMake2D(NSUInteger(x), NSUInteger(FirstTextureRow(surfaceHeight, y, height, rowsFromBottom)),
                                     NSUInteger(width), NSUInteger(height)),
                     0);
    return pixels;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackRegion(image, left, bottom, width, height, destX, destY, false);
}

// The caller drew the target inverted (a render texture, as the script's ReadPixels says): its
// rows already run from the bottom, so the region lies at its own rows and comes the right way up.
// Reading it as upright and turning the picture would take the region mirrored about the middle.
bool GfxDeviceMetal::ReadbackImageFlippedY(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackRegion(image, left, bottom, width, height, destX, destY, true);
}

bool GfxDeviceMetal::ReadbackRegion(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY,
                                    bool rowsFromBottom)
{
    // Clips the region against the texture and then against the image, reads what remains, and
    // converts it into the image's format in place. It returns false when nothing is left or the
    // read fails, but the pass is broken and the state invalidated in those cases too.
    ResetLoadActionsForReadback();
    RenderSurfaceMetal* rs = static_cast<RenderSurfaceMetal*>(metal::g_DerudFBO.color[0].object);
    MTLTexture* t = rs ? (rs->secondTexture && rs->colorSurface ? rs->secondTexture.get() : rs->texture.get()) : nullptr;
    // Regions leaving the surface or the image are clipped: reading or writing outside either
    // would fail in the layer or run past the image's memory.
    int x = left, y = bottom, w = width, h = height;
    bool inside = t && ClipRect(x, y, w, h, int(t->width()), int(t->height()));
    // What was cut off at the left or bottom moves the destination by the same amount, so each
    // pixel keeps its place: with left = -10 and destX = 5, x becomes 0 and dx 15.
    int dx = destX + (x - left), dy = destY + (y - bottom);
    if (inside)
    {
        int cx = dx, cy = dy, cw = w, ch = h;
        inside = ClipRect(cx, cy, cw, ch, image.GetWidth(), image.GetHeight());
        // The same correction the other way round: if the image cuts 4 columns at its left edge,
        // reading starts 4 columns further right in the surface.
        x += cx - dx;
        y += cy - dy;
        dx = cx;
        dy = cy;
        w = cw;
        h = ch;
    }
    // The projection the target was drawn with is the caller's to say (ReadbackImageFlippedY):
    // the engine's readers turn what they read from a target they drew inverted.
    TextureFormat format = kTexFormatRGBA32;
    int rowBytes = 0;
    std::vector<uint8_t> pixels = inside ? ReadPixelsToImage(rs, x, y, w, h, format, rowBytes, rowsFromBottom) : std::vector<uint8_t>();
    // ReadPixelsToImage commits the work itself. When it is skipped this call does so, so that the
    // encoder is closed on both paths before the state is reset below.
    if (!inside)
        metal::CommitAndWait();
    bool ok = false;
    if (!pixels.empty())
    {
        ImageReference src(w, h, rowBytes, format, pixels.data());
        // The rows of an upright target come from the texture top first, while the image begins
        // with its bottom row.
        if (!rowsFromBottom)
            src.FlipImageY();
        // The size of a one-row image dx pixels wide is the number of bytes before column dx. The
        // destination view keeps the full image's row size, so the pixels on either side of the
        // region are not touched.
        uint8_t* at = image.GetImageData() + CalculateImageSize(dx, 1, image.GetFormat()) + size_t(dy) * size_t(image.GetRowBytes());
        ImageReference dst(w, h, image.GetRowBytes(), image.GetFormat(), at);
        dst.BlitImage(src, ImageReference::kBlitCopy);
        ok = true;
    }
    // The encoder was closed above: the target is still chosen, but no pass is open on it. The
    // next draw opens one and has to send all its state again.
    metal::g_DerudFBOState = kFBOTargetSet;
    InvalidateState();
    return ok;
}

// Takes all of the rectangle or nothing. A region that clipping would shrink is refused, because
// the output is laid out for the full width and height. The caller's memory must hold width *
// height * 4 bytes.
bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    RenderSurfaceMetal* rs = &metal::g_BackBufferColorSurface;
    MTLTexture* t = rs->texture.get();
    int x = left, y = bottom, w = width, h = height;
    if (!t || !rgba32 || !ClipRect(x, y, w, h, int(t->width()), int(t->height())) || w != width || h != height)
    {
        metal::CommitAndWait();
        return false;
    }
    TextureFormat format = kTexFormatRGBA32;
    int rowBytes = 0;
    std::vector<uint8_t> pixels = ReadPixelsToImage(rs, x, y, w, h, format, rowBytes);
    if (pixels.empty())
        return false;
    ImageReference src(w, h, rowBytes, format, pixels.data());
    src.FlipImageY();
    ImageReference dst(width, height, width * 4, kTexFormatRGBA32, rgba32);
    dst.BlitImage(src, ImageReference::kBlitCopy);
    // The pass state stays: an encoder dropped here makes the next draw open a new pass.
    return true;
}

// Copies part of the active target into the origin of a render texture, and does nothing unless a
// pass is open. Equal pixel formats are copied by the GPU within the current command buffer.
// Different ones are read back, converted and written by the CPU, which has to wait for the GPU to
// finish.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    if (metal::g_DerudFBOState != kFBOPassOpen)
        return;
    RenderSurfaceMetal* active = static_cast<RenderSurfaceMetal*>(metal::g_DerudFBO.color[0].object);
    RenderSurfaceMetal* target = static_cast<RenderSurfaceMetal*>(color.object);
    if (!active || !target || !target->texture)
        return;
    MTLTexture* source = active->secondTexture ? active->secondTexture.get() : active->texture.get();
    MTLTexture* destination = target->texture.get();
    ResetLoadActionsForReadback();
    int sx = x, sy = y, w = width, h = height;
    if (!source || !ClipRect(sx, sy, w, h, int(source->width()), int(source->height())))
        return;
    // The region is cut to the size of the destination as well, since either copy would otherwise
    // run past its edge.
    w = std::min<int>(w, int(destination->width()));
    h = std::min<int>(h, int(destination->height()));
    const bool rowsFromBottom = ActiveTargetRowsFromBottom();
    if (source->pixelFormat() == destination->pixelFormat())
    {
        // A command buffer can have just one encoder open at a time, so the render encoder is
        // ended before the blit encoder is made.
        if (metal::g_CurrentEncoder)
        {
            metal::g_CurrentEncoder->endEncoding();
            metal::g_CurrentEncoder = nullptr;
        }
        if (metal::g_CurrentCommandBuffer)
            if (Ref<MTLBlitCommandEncoder> blit = metal::g_CurrentCommandBuffer->blitCommandEncoder())
            {
                // The copy keeps the source's row order, which the destination, a render texture
                // too, is then read in.
                const int top = FirstTextureRow(int(source->height()), sy, h, rowsFromBottom);
                // The copy is recorded after the draws made so far and before those to come, so it
                // takes the target as it is at this point without waiting.
                blit->copyFromTexture(source, 0, 0, MTLOrigin{NSUInteger(sx), NSUInteger(top), 0}, MTLSize{NSUInteger(w), NSUInteger(h), 1},
                                      destination, 0, 0, MTLOrigin{0, 0, 0});
                blit->endEncoding();
            }
    }
    else
    {
        TextureFormat format = kTexFormatRGBA32;
        int rowBytes = 0;
        std::vector<uint8_t> pixels = ReadPixelsToImage(active, sx, sy, w, h, format, rowBytes, rowsFromBottom);
        if (!pixels.empty())
        {
            // Converted to the destination's format; the rows stay in the source's order.
            const TextureFormat destinationFormat = metal::DerudTextureFormat(destination->pixelFormat());
            if (!ReadableFormat(destination->pixelFormat()))
                ErrorString(Format("Metal: cannot grab into a render texture of pixel format %lu",
                                   static_cast<unsigned long>(destination->pixelFormat())));
            else
            {
                ImageReference src(w, h, rowBytes, format, pixels.data());
                const int row = GetRowBytesFromWidthAndFormat(w, destinationFormat);
                std::vector<uint8_t> converted(size_t(row) * size_t(h));
                ImageReference dst(w, h, row, destinationFormat, converted.data());
                dst.BlitImage(src, ImageReference::kBlitCopy);
                // The CPU writes the texture at once. That is possible here because the read-back
                // above has committed and waited for the work encoded so far in this frame,
                // including draws that may have sampled the destination.
                destination->replaceRegion(MTLRegionMake2D(0, 0, NSUInteger(w), NSUInteger(h)), 0, 0, converted.data(),
                                           NSUInteger(row), NSUInteger(row) * NSUInteger(h));
            }
        }
    }
    // Both ways of copying end the render encoder, so the next draw must open a new pass and send
    // its state again.
    metal::g_DerudFBOState = kFBOTargetSet;
    InvalidateState();
}

namespace
{
// Adapts CreateMetalGfxDevice, which returns the derived type, to the factory's signature.
GfxDevice* CreateMetalForFactory() { return CreateMetalGfxDevice(); }
// The interface does not link the back ends: this one registers itself when the engine loads.
const bool s_MetalFactoryRegistered = (SetMetalGfxDeviceFactory(&CreateMetalForFactory), true);
}

// Registers by an explicit call what the static above registers at load. A linker leaves out an
// object file of a static library when nothing refers to it, and its static initializers with it;
// a call to this function is such a reference. Registering twice stores the same pointer again.
void RegisterMetalGfxDevice() { SetMetalGfxDeviceFactory(&CreateMetalForFactory); }
