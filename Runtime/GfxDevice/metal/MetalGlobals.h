#pragma once

#include <atomic>

#include "External/MetalLayer/MetalLayer.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

// Module-wide state of the Metal back end. Main thread, except g_SafeFrame, which the command
// buffers' completion handlers write on the executor (the GPU's) thread.
namespace metal
{
extern Ref<MTLDevice> g_Device;
extern Ref<MTLCommandQueue> g_CommandQueue;
extern Ref<MTLCommandBuffer> g_CurrentCommandBuffer;  // nil between frames
extern Ref<MTLRenderCommandEncoder> g_CurrentEncoder;  // the active pass's encoder, or nil
extern std::atomic<int> g_FrameCounter;
// The newest frame whose command buffer the GPU has finished: buffers last used in a frame not
// newer than this may be overwritten. A stale value only costs an extra allocation.
extern std::atomic<int> g_SafeFrame;
extern RenderSurfaceMetal g_BackBufferColorSurface;
extern RenderSurfaceMetal g_BackBufferDepthSurface;

void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
Ref<MTLCommandBuffer> PrepareEndFrame();
void StartFrameRendering();
void SetAsDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Commits the current command buffer, waits for it and starts a new one (read-back).
void CommitAndWait();
}

extern bool g_MetalDumpShaders;

// The 14 classes InitMetalSupport looks up in the shell's bundle.
extern const MTLClass* MTLDepthStencilDescriptorClass;
extern const MTLClass* MTLStencilDescriptorClass;
extern const MTLClass* MTLRenderPipelineDescriptorClass;
extern const MTLClass* MTLRenderPipelineColorAttachmentDescriptorClass;
extern const MTLClass* MTLRenderPassDescriptorClass;
extern const MTLClass* MTLRenderPassAttachmentDescriptorClass;
extern const MTLClass* MTLRenderPassColorAttachmentDescriptorClass;
extern const MTLClass* MTLRenderPassDepthAttachmentDescriptorClass;
extern const MTLClass* MTLRenderPassStencilAttachmentDescriptorClass;
extern const MTLClass* MTLSamplerDescriptorClass;
extern const MTLClass* MTLVertexDescriptorClass;
extern const MTLClass* MTLVertexAttributeDescriptorClass;
extern const MTLClass* MTLVertexBufferLayoutDescriptorClass;
extern const MTLClass* MTLTextureDescriptorClass;
// False when the shell gives no bundle or a class is missing.
bool InitMetalSupport();
Ref<MTLCommandBuffer> DerudCurrentMTLCommandBuffer();
