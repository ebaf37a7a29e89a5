#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/ComputeShaderTypes.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

// The proxies the client hands out for device objects that the worker makes later. The client
// writes a proxy's address into the record; the worker stores the real object in it when it
// executes the creating record and reads it back for every later record. The client thread never
// reads a real pointer it did not set itself (only the back-buffer proxies, filled before the
// worker starts, and every proxy while the client calls the real device directly).

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(GfxBufferTarget target) : GfxBuffer(target) {}

    // The pending BeginBufferWrite: staging memory of the client, freed by EndBufferWrite.
    uint8_t* stagingData = nullptr;
    size_t stagingOffset = 0;
    size_t stagingSize = 0;
    GfxBufferMode mode = kGfxBufferModeImmutable;
    GfxBufferLabel label = kGfxBufferLabelDefault;
    GfxBuffer* realBuffer = nullptr;
};

// A render surface of the client: the description the engine reads, then the real surface.
struct ClientDeviceRenderSurface : RenderSurfaceBase
{
    enum ResolveState : int32_t { kNothingPending = 0, kCleared = 1, kDrawn = 2, kSwitchedAway = 3 };

    RenderSurfaceBase* realSurface = nullptr;
    uint32_t zero = 0;
    int32_t resolveState = kNothingPending;
};
static_assert(sizeof(RenderSurfaceBase) == 32, "the description the worker copies into the real surface");

// Render states: the engine uses a pointer to the pair as its device state handle.
struct ClientDeviceBlendState : DeviceBlendState { DeviceBlendState* realState = nullptr; };
struct ClientDeviceDepthState : DeviceDepthState { DeviceDepthState* realState = nullptr; };
struct ClientDeviceStencilState : DeviceStencilState { DeviceStencilState* realState = nullptr; };
struct ClientDeviceRasterState : DeviceRasterState { DeviceRasterState* realState = nullptr; };

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* realDeclaration = nullptr;
    bool created = false;  // client thread only: the creating record was written
};

// A skinned mesh's pose buffer: the bone count the engine reads back, then the real buffer (none
// when the real device does not skin on the GPU).
class ThreadedSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    void SetBoneCount(int count) { m_BoneCount = count; }
    GPUSkinPoseBuffer* realBuffer = nullptr;
};

// Compute objects the engine names by handle: the handle's object is the proxy. A program holds
// the real program (null when the device could not build it); a constant buffer the real buffer
// and the size it was made with, since the device may swap the buffer when it updates it.
struct ThreadedComputeProgram
{
    ComputeProgramHandle realProgram;
};
struct ThreadedComputeConstantBuffer
{
    ComputeConstantBufferHandle realBuffer;
    uint32_t size = 0;
};

inline ThreadedComputeProgram* ClientProgram(ComputeProgramHandle h) { return static_cast<ThreadedComputeProgram*>(h.object); }
inline ThreadedComputeConstantBuffer* ClientConstantBuffer(ComputeConstantBufferHandle h)
{
    return static_cast<ThreadedComputeConstantBuffer*>(h.object);
}
inline ComputeProgramHandle RealProgram(const ThreadedComputeProgram* p) { return p ? p->realProgram : ComputeProgramHandle(); }
inline ComputeConstantBufferHandle RealConstantBuffer(const ThreadedComputeConstantBuffer* b)
{
    return b ? b->realBuffer : ComputeConstantBufferHandle();
}

inline RenderSurfaceBase* RealSurface(const ClientDeviceRenderSurface* s) { return s ? s->realSurface : nullptr; }
inline GfxBuffer* RealBuffer(const ThreadedBuffer* b) { return b ? b->realBuffer : nullptr; }
inline VertexDeclaration* RealDeclaration(const ThreadedVertexDeclaration* d) { return d ? d->realDeclaration : nullptr; }
inline GPUSkinPoseBuffer* RealPoseBuffer(const ThreadedSkinPoseBuffer* p) { return p ? p->realBuffer : nullptr; }
