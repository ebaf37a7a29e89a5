/*
 * Implements the shared base of a graphics device: global device access, memory and surface
 * bookkeeping, lazily made buffers, immediate shapes, dynamic batching, geometry jobs and plug-in
 * events. Global pointers hold the current device and an optional real one, and the "real"
 * accessors fall back to the current device when no separate one is set. OnCreate puts a device
 * into its starting state; OnDelete finishes the geometry jobs before the dynamic VBO they may
 * write into is deleted. Dynamic batching runs as BeginDynamicBatching, then DynamicBatchMesh for
 * each mesh, then EndDynamicBatching, with m_Batching carrying the chunk, write cursors and counts
 * between the calls.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/MonotonicClock.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PluginInterface/Plugins.h"

const char* GetTextureDimensionName(TextureDimension dim)
{
    static const char* const kNames[kTexDimCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    // Values outside the table, negative ones included, get a fallback name instead of an
    // out-of-bounds read. The names must stay in the order of the enum.
    return dim >= 0 && dim < kTexDimCount ? kNames[dim] : "unknown";
}

const char* const kUnknownImmediateShapeMessage = "Unknown ImmediateShape";
const char* const kSetShadersMainThreadOnThreadableMessage =
    "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead";

namespace
{
GfxDevice* s_GfxDevice = nullptr;
// Null when no separate real device is registered. DestroyRealGfxDevice deletes the object this
// points to, whereas s_GfxDevice is never deleted here.
GfxDevice* s_RealGfxDevice = nullptr;
// Written by whichever thread takes the device (the threaded device's worker among them).
std::atomic<std::thread::id> s_RealGfxDeviceOwner;
GfxThreadingMode s_ThreadingMode = kGfxThreadingModeDirect;
// Ids start above 10 (the first id handed out is 11); never reused.
std::atomic<int32_t> s_TextureIDGenerator{10};
// Incremented before use, so the first compute buffer id is 1.
std::atomic<int32_t> s_ComputeBufferIDGenerator{0};
}

// ---- sub-programs ----

namespace
{
SubProgramDeleter s_SubProgramDeleter = nullptr;
}

// Hands back the previous deleter so that a caller can reinstall it later.
SubProgramDeleter SetSubProgramDeleter(SubProgramDeleter deleter)
{
    const SubProgramDeleter previous = s_SubProgramDeleter;
    s_SubProgramDeleter = deleter;
    return previous;
}

// Without an installed deleter the call does nothing, so one has to be set before sub-programs are
// meant to be freed.
void DeleteSubProgram(DuvoraDod::SubProgram* subProgram)
{
    if (subProgram != nullptr && s_SubProgramDeleter != nullptr)
        s_SubProgramDeleter(subProgram);
}

// ---- accessors ----

void SetGfxDevice(GfxDevice* device) { s_GfxDevice = device; }
// Dereferences without a check, so a device must be set first. Where there may be none, use
// IsGfxDevice or GetUncheckedGfxDevice.
GfxDevice& GetGfxDevice() { return *s_GfxDevice; }
GfxDevice* GetUncheckedGfxDevice() { return s_GfxDevice; }
bool IsGfxDevice() { return s_GfxDevice != nullptr; }

// Registering a device also makes the calling thread its owner. If another thread is to drive the
// device, that thread must call SetRealGfxDeviceThreadOwnership itself, because the id stored is
// the caller's.
void SetRealGfxDevice(GfxDevice* device)
{
    s_RealGfxDevice = device;
    s_RealGfxDeviceOwner.store(std::this_thread::get_id());
}
void SetRealGfxDeviceThreadOwnership() { s_RealGfxDeviceOwner.store(std::this_thread::get_id()); }
GfxDevice& GetRealGfxDevice() { return s_RealGfxDevice ? *s_RealGfxDevice : *s_GfxDevice; }
GfxDevice* GetUncheckedRealGfxDevice() { return s_RealGfxDevice ? s_RealGfxDevice : s_GfxDevice; }
// With no separate real device, any thread counts as the owner.
bool IsRealGfxDeviceThreadOwner()
{
    return s_RealGfxDevice == nullptr || s_RealGfxDeviceOwner.load() == std::this_thread::get_id();
}
void DestroyRealGfxDevice()
{
    delete s_RealGfxDevice;
    s_RealGfxDevice = nullptr;
}
void SetGfxThreadingMode(GfxThreadingMode mode) { s_ThreadingMode = mode; }
GfxThreadingMode GetGfxThreadingMode() { return s_ThreadingMode; }

// The atomic increment gives concurrent callers different ids without a lock.
TextureID GfxDevice::CreateTextureID() { return TextureID(++s_TextureIDGenerator); }
ComputeBufferID GfxDevice::CreateComputeBufferID() { return ComputeBufferID(++s_ComputeBufferIDGenerator); }

// ---- lifecycle ----

GfxDevice::GfxDevice() : m_GeometryJobIdGenerator(kMemDefault)
{
    OnCreate();
}

GfxDevice::~GfxDevice()
{
    OnDelete();
}

namespace
{
constexpr int kDeviceObjectAlignment = 16;

void* AllocateDeviceObject(size_t size, size_t align)
{
    // Requests below 16 are raised to 16, while a stricter alignment is kept: 8 becomes 16 and 64
    // stays 64.
    const int alignment = align > size_t(kDeviceObjectAlignment) ? static_cast<int>(align) : kDeviceObjectAlignment;
    void* memory = DERUD_MALLOC_ALIGNED(kMemGfxDevice, size, alignment);
    // A throwing new must not hand back null: the caller would construct at address 0.
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
}

void* GfxDevice::operator new(size_t size) { return AllocateDeviceObject(size, kDeviceObjectAlignment); }
void* GfxDevice::operator new(size_t size, std::align_val_t align) { return AllocateDeviceObject(size, static_cast<size_t>(align)); }
// Has to name the same memory label that AllocateDeviceObject allocated with.
void GfxDevice::operator delete(void* ptr) noexcept { DERUD_FREE(kMemGfxDevice, ptr); }
void GfxDevice::operator delete(void* ptr, std::align_val_t) noexcept { DERUD_FREE(kMemGfxDevice, ptr); }

// Overwrites the owned pointers without freeing them, so it must run on a device that holds no
// drawer, dynamic VBO or default buffers yet, as is the case in the constructor.
void GfxDevice::OnCreate()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    m_StencilRefWhenSkipped = 0;
    m_ForceCullMode = kCullUnknown;
    m_InsideFrame = m_IsRecording = m_DeviceInitialized = false;
    m_InvertProjectionMatrix = m_UserBackfaceMode = false;
    m_BackBufferDepthFormat = kDepthFormatNone;
    m_DefaultVertexBuffers[0] = m_DefaultVertexBuffers[1] = nullptr;
    m_DynamicVBO = nullptr;
    // Each stage starts out pointing at one shared empty table, so the pointers are never null
    // before a program is set.
    for (int i = 0; i < kShaderTypeCount; ++i)
        m_StageBuiltinIndices[i] = &m_EmptyBuiltinIndices;
    m_Immediate = new DrawImmediate(*this);
    m_BufferLists[0] = m_BufferLists[1] = nullptr;
}

void GfxDevice::OnDelete()
{
    // Jobs write into memory this device hands out: none may outlive it.
    m_GeometryJobs.EndGeometryJobFrame(*this);
    m_GeometryJobIdGenerator.DestroyAllIndices();
    // Must follow EndGeometryJobFrame: finishing a dynamic-VBO job releases its chunk through
    // GetDynamicVBO, which would create a new VBO if this one were already gone.
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    // A device that never cleaned up: its buffers are gone with it, only the drawer is left.
    delete m_Immediate;
    m_Immediate = nullptr;
}

// Sets the size held for a texture and moves the total by the difference, so reporting the same
// texture again replaces its old figure. Going from 100 to 150 bytes adds 50; a texture not seen
// before counts from 0.
void GfxDevice::AccountTextureMemory(TextureID texture, int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_TextureMemoryMutex);
    int64_t& held = m_TextureBytes[texture.m_ID];
    m_TextureMemory += bytes - held;
    held = bytes;
}

// Takes a texture's last reported size off the total. An unknown id, or one already forgotten,
// changes nothing.
void GfxDevice::ForgetTextureMemory(TextureID texture)
{
    std::lock_guard<std::mutex> lock(m_TextureMemoryMutex);
    const auto it = m_TextureBytes.find(texture.m_ID);
    if (it == m_TextureBytes.end())
        return;
    m_TextureMemory -= it->second;
    m_TextureBytes.erase(it);
}

int64_t GfxDevice::GetTextureMemory() const
{
    std::lock_guard<std::mutex> lock(m_TextureMemoryMutex);
    return m_TextureMemory;
}

void GfxDevice::CleanupSharedBuffers()
{
    delete m_Immediate;
    // The null tells the Immediate methods that the drawer is gone, and keeps OnDelete from
    // deleting it a second time.
    m_Immediate = nullptr;
    // Iterates by reference, so that the member slots themselves are nulled and
    // GetDefaultVertexBuffer would create a buffer afresh.
    for (GfxBuffer*& b : m_DefaultVertexBuffers)
    {
        if (b)
            DeleteBuffer(b);
        b = nullptr;
    }
}

// ---- state ----

bool GfxDevice::ReadbackImageFlippedY(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const bool read = ReadbackImage(image, left, bottom, width, height, destX, destY);
    // Flips just the destination rectangle, not the whole image. This happens even when the read
    // failed, so callers have to look at the return value.
    image.ClipImage(destX, destY, width, height).FlipImageY();
    return read;
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForceCullMode = kCullUnknown;
    if (m_Immediate)
        m_Immediate->Invalidate();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The flip below is a negation, and doing it twice would undo it. Repeating the current
    // setting must therefore leave the matrix alone.
    if (enable == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = enable ? -1.0f : 1.0f;
    Matrix4x4f& proj = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    proj.m_Data[5] = -proj.m_Data[5];
    proj.m_Data[13] = -proj.m_Data[13];
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool glConvention, bool invertY) const
{
    // In the GL convention the matrix stays exactly as it came in, and invertY is ignored too.
    if (glConvention)
        return;
    if (invertY)
    {
        m.m_Data[1] = -m.m_Data[1];
        m.m_Data[5] = -m.m_Data[5];
        m.m_Data[9] = -m.m_Data[9];
        m.m_Data[13] = -m.m_Data[13];
    }
    // Elements 2 + 4c form the z row and 3 + 4c the w row. The new z is 0.5z + 0.5w, which moves
    // depth after the divide from -1..1 to 0..1: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
    for (int c = 0; c < 4; ++c)
        m.m_Data[2 + 4 * c] = 0.5f * m.m_Data[2 + 4 * c] + 0.5f * m.m_Data[3 + 4 * c];
}

void GfxDevice::SetLODFade(float fade)
{
    Vector4f& v = m_BuiltinParamValues.GetWritableVectorParam(kShaderVecLODFade);
    v.x = fade;
    // The same fade rounded down to sixteenths and capped at 15/16: 0.53 gives floor(8.48) / 16 =
    // 0.5, and a full fade of 1 gives 0.9375.
    v.y = std::min(std::floor(fade * 16.0f) / 16.0f, 15.0f / 16.0f);
    v.z = 0.0f;
    v.w = 0.0f;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    SetWorldMatrix(matrix);
    // An odd number of negative scale axes mirrors the geometry and reverses its winding, so the
    // backface mode has to follow the transform type.
    SetBackfaceMode((type & kTransformTypeOddNegativeScale) != 0);
}

GpuProgram* GfxDevice::CreateGpuProgram(ShaderGpuProgramType type, const std::string& code, CreateGpuProgramOutput& output)
{
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::CreateGpuProgram(type, code, output);
}

// ---- geometry jobs ----

void GfxDevice::ScheduleGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions, int count)
{
    m_GeometryJobs.ScheduleGeometryJobs(*this, function, instructions, count);
}

void GfxDevice::ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc function, const GeometryJobInstruction* instructions,
                                                       int count, GfxPrimitiveType topology, DynamicVBOChunkHandle* outHandle)
{
    m_GeometryJobs.ScheduleDynamicVBOGeometryJobs(*this, function, instructions, count, topology, outHandle);
}

void GfxDevice::PutGeometryJobFence(UniqueSmallID fence)
{
    if (!m_GeometryJobIdGenerator.Exists(fence))
        return;  // already put
    // The id is retired first, so putting the same fence again stops at the check above. Only the
    // slot number masked out of it is needed for the commit.
    m_GeometryJobIdGenerator.DestroyID(fence);
    m_GeometryJobs.PutGeometryJobFence(*this, fence & UniqueIDGenerator::kIndexMask);
}

void GfxDevice::EndGeometryJobFrame()
{
    m_GeometryJobs.EndGeometryJobFrame(*this);
    // Ids are dropped after the tasks are committed, so no slot number becomes free while a job
    // still writes for it.
    m_GeometryJobIdGenerator.DestroyAllIndices();
}

// ---- render surfaces ----

RenderSurfaceBase* GfxDevice::NewRenderSurfaceRecord(size_t size, bool colorSurface)
{
    // The base fields are written below, so the record may not be smaller than the base struct,
    // whatever size was asked for.
    size = std::max(size, sizeof(RenderSurfaceBase));
    void* memory = DERUD_MALLOC_ALIGNED(kMemGfxDevice, size, 16);
    // No constructor runs on this memory, so zero is the starting value of each field.
    // FreeRenderSurfaceRecord runs no destructor either, which means a platform's record must not
    // rely on one.
    std::memset(memory, 0, size);
    RenderSurfaceBase* rs = static_cast<RenderSurfaceBase*>(memory);
    rs->samples = 1;
    rs->colorSurface = colorSurface ? 1 : 0;
    return rs;
}

void GfxDevice::FreeRenderSurfaceRecord(RenderSurfaceBase* rs)
{
    DERUD_FREE(kMemGfxDevice, rs);
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    return NewRenderSurfaceRecord(RenderSurfaceStructMemorySize(colorSurface), colorSurface);
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    FreeRenderSurfaceRecord(rs);
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID id, int width, int height, int samples, int depth,
                                                        TextureDimension dim, RenderTextureFormat format, uint32_t flags)
{
    RenderSurfaceBase* rs = AllocRenderSurface(true);
    rs->textureID = id;
    rs->width = width;
    rs->height = height;
    rs->depth = depth;
    rs->samples = samples;
    rs->flags = flags;
    rs->dim = dim;
    rs->backBuffer = 0;
    // A failed platform creation still returns a handle to a live record; the flag is the only
    // sign of it. The record must be destroyed like any other.
    if (!CreateColorRenderSurfacePlatform(rs, format))
        rs->flags |= kSurfaceCreateNeverUsed;
    return RenderSurfaceHandle(rs);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID id, int width, int height, int samples,
                                                        TextureDimension dim, DepthBufferFormat format, uint32_t flags)
{
    RenderSurfaceBase* rs = AllocRenderSurface(false);
    rs->textureID = id;
    rs->width = width;
    rs->height = height;
    // Depth surfaces take no depth argument and are described as a single slice.
    rs->depth = 1;
    rs->samples = samples;
    rs->flags = flags;
    rs->dim = dim;
    rs->backBuffer = 0;
    if (!CreateDepthRenderSurfacePlatform(rs, format))
        rs->flags |= kSurfaceCreateNeverUsed;
    return RenderSurfaceHandle(rs);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    // Back buffer records are left alone, and the handle keeps pointing at them. In the other
    // cases the handle is nulled below, so destroying through it again does nothing.
    if (!handle.IsValid() || handle->backBuffer)
        return;
    // The platform part needs the record to find its resources, so the record is freed after it.
    DestroyRenderSurfacePlatform(handle.object);
    DeallocRenderSurface(handle.object);
    handle.object = nullptr;
}

int GfxDevice::GetActiveRenderSurfaceWidth() const
{
    // Size is taken from colour target 0; without a valid one the answer is 0.
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs.IsValid() ? rs->width : 0;
}

int GfxDevice::GetActiveRenderSurfaceHeight() const
{
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs.IsValid() ? rs->height : 0;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The existing records are overwritten in place, so handles that already point at them see the
    // new description. A null on either side skips that surface.
    if (m_BackBufferColor && color)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // The copy brings the source's backBuffer value along, so the mark is set again; it is
        // what stops DestroyRenderSurface from freeing this record.
        m_BackBufferColor->backBuffer = 1;
    }
    if (m_BackBufferDepth && depth)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    // The size follows the source's kind, colour or depth, so dst must have been allocated for the
    // same kind.
    std::memcpy(static_cast<void*>(dst), src, RenderSurfaceStructMemorySize(src->colorSurface != 0));
}

bool GfxDevice::IsRenderTargetConfigValid(int width, int height, RenderTextureFormat, DepthBufferFormat)
{
    // Both formats are ignored; the size limit alone decides.
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maxSize && height <= maxSize;
}

void GfxDevice::RegisterNativeTexture(TextureID id, intptr_t nativeTex, TextureDimension)
{
    TextureIdMap::UpdateTexture(id, static_cast<uintptr_t>(nativeTex));
}

void GfxDevice::UnregisterNativeTexture(TextureID id)
{
    TextureIdMap::RemoveTexture(id);
}

// ---- frame ----

void GfxDevice::SwapDynamicVBOBuffers(uint32_t frameIndex)
{
    GetDynamicVBO().SwapBuffers(frameIndex);
}

void GfxDevice::SaveDrawStats()
{
    // Together with RestoreDrawStats this brackets work that should not be counted: whatever is
    // added to these figures in between is dropped on restore.
    m_SavedStats.CopyAllDrawStats(m_Stats);
    m_SavedStats.CopyClientStats(m_Stats);
}

void GfxDevice::RestoreDrawStats()
{
    m_Stats.CopyAllDrawStats(m_SavedStats);
    m_Stats.CopyClientStats(m_SavedStats);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Created on first use, and again after DeleteDynamicVBO. References from earlier calls dangle
    // once the VBO has been deleted, so they should not be kept.
    if (!m_DynamicVBO)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::DeleteDynamicVBO()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
}

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(int type, int vertexCount, uint32_t* outStride)
{
    // Two 32-bit words per vertex. The stride is reported even when the call goes on to return
    // null.
    if (outStride)
        *outStride = 8;
    if (type < 0 || type > 1)
        return nullptr;
    GfxBuffer*& slot = m_DefaultVertexBuffers[type];
    if (!slot)
        slot = CreateVertexBuffer();
    if (!slot)
        return nullptr;
    const size_t wanted = 8 * static_cast<size_t>(std::max(vertexCount, 1));
    // The buffer is refilled only when it is too small, so a later, smaller request gets the
    // larger buffer back unchanged.
    if (slot->GetBufferSize() < wanted)
    {
        // Rounds the count up to a power of two, so slowly growing requests do not refill the
        // buffer each time: 100 vertices allocate 128, or 1024 bytes, and requests up to 128 then
        // need no update.
        size_t n = 1;
        while (n < static_cast<size_t>(std::max(vertexCount, 1)))
            n <<= 1;
        // White colour for type 0; a default normal (0, 0, 255, 0) and tangent (255, 0, 0, 0) for type 1.
        const uint32_t words[2][2] = {{0xFFFFFFFFu, 0x00000000u}, {0x00FF0000u, 0x000000FFu}};
        dynamic_array<uint32_t> data(n * 2);
        for (size_t i = 0; i < n; ++i)
        {
            data[2 * i] = words[type][0];
            data[2 * i + 1] = words[type][1];
        }
        UpdateBuffer(slot, kGfxBufferModeImmutable, kGfxBufferLabelInternal, n * 8, data.data(), 0);
    }
    return slot;
}

void GfxDevice::OnCreateBuffer(GfxBuffer* buffer)
{
    // Unlinks the buffer first if this device already lists it, so registering twice moves it to
    // the tail rather than linking it in two places.
    OnDeleteBuffer(buffer);
    GfxBuffer*& head = m_BufferLists[buffer->GetTarget()];
    // Appended at the end: walk to the tail (lists are short-lived walks, creation is rare).
    buffer->m_ListOwner = this;
    buffer->m_ListNext = nullptr;
    if (!head)
    {
        head = buffer;
        buffer->m_ListPrev = nullptr;
        return;
    }
    GfxBuffer* tail = head;
    while (tail->m_ListNext)
        tail = tail->m_ListNext;
    tail->m_ListNext = buffer;
    buffer->m_ListPrev = tail;
}

void GfxDevice::OnDeleteBuffer(GfxBuffer* buffer)
{
    // The owner field tells whether the buffer is in one of this device's lists. Buffers never
    // registered, or already removed, are ignored.
    if (buffer->m_ListOwner != this)
        return;
    // The target picks the list, so it must not change while the buffer is linked; otherwise the
    // wrong head could be updated.
    GfxBuffer*& head = m_BufferLists[buffer->GetTarget()];
    if (buffer->m_ListPrev)
        buffer->m_ListPrev->m_ListNext = buffer->m_ListNext;
    else
        head = buffer->m_ListNext;
    if (buffer->m_ListNext)
        buffer->m_ListNext->m_ListPrev = buffer->m_ListPrev;
    buffer->m_ListPrev = buffer->m_ListNext = nullptr;
    buffer->m_ListOwner = nullptr;
}

void GfxDevice::FlipRectForViewport(RectInt& rect, int targetHeight)
{
    // Turns a rectangle measured from one horizontal edge into one measured from the opposite
    // edge. With a target height of 100, y 10 and height 30 give a = 90 and b = 60, so y becomes
    // 60 and the height stays 30. Taking the minimum and maximum also copes with a negative
    // height.
    const int a = targetHeight - rect.y;
    const int b = a - rect.height;
    // Clamping y at 0 cuts the height as well: y 80 and height 30 on a 100-high target give a = 20
    // and b = -10, hence y 0 and height 20.
    const int y = std::max(0, std::min(a, b));
    rect.height = std::max(0, std::max(a, b) - y);
    rect.y = y;
}

namespace
{
void (*s_ReloadAllTextures)() = nullptr;
void (*s_ReleaseAllRenderTextures)() = nullptr;
}

// Either handler may be null, in which case CommonReloadResources skips its part.
void GfxDevice::SetCommonReloadHandlers(void (*reloadAllTextures)(), void (*releaseAllRenderTextures)())
{
    s_ReloadAllTextures = reloadAllTextures;
    s_ReleaseAllRenderTextures = releaseAllRenderTextures;
}

void GfxDevice::CommonReloadResources(uint32_t flags)
{
    // The bits are tested independently, so several can act in one call: flags 5 reloads the
    // textures and then releases the render textures. Bit 2 does nothing but report an error.
    if ((flags & 4) && s_ReloadAllTextures)
        s_ReloadAllTextures();
    if (flags & 2)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1) && s_ReleaseAllRenderTextures)
        s_ReleaseAllRenderTextures();
}

// ---- immediate shapes ----

// After CleanupSharedBuffers the device is going: immediate calls draw nothing.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->Vertex(x, y, z);
}
void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->Normal(x, y, z);
}
void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    if (m_Immediate)
        m_Immediate->Color(r, g, b, a);
}
void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->TexCoordAll(x, y, z);
}
void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (m_Immediate)
        m_Immediate->TexCoord(unit, x, y, z);
}
void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (m_Immediate)
        m_Immediate->Begin(type, channels);
}
void GfxDevice::ImmediateEnd()
{
    if (m_Immediate)
        m_Immediate->End();
}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    // A cube of six quads. The size is half an edge, so the cube reaches from x - size to x +
    // size; four separate vertices per face make 24.
    if (shape == 0)
    {
        ImmediateBegin(kPrimitiveQuads, nullptr);
        ImmediateNormal(0, 0, 0);
        const float s = size;
        // z-, z+, x-, x+, y-, y+ faces.
        const float v[24][3] = {
            {x + s, y - s, z - s}, {x - s, y - s, z - s}, {x - s, y + s, z - s}, {x + s, y + s, z - s},
            {x - s, y - s, z + s}, {x + s, y - s, z + s}, {x + s, y + s, z + s}, {x - s, y + s, z + s},
            {x - s, y + s, z - s}, {x - s, y - s, z - s}, {x - s, y - s, z + s}, {x - s, y + s, z + s},
            {x + s, y - s, z - s}, {x + s, y + s, z - s}, {x + s, y + s, z + s}, {x + s, y - s, z + s},
            {x - s, y - s, z - s}, {x + s, y - s, z - s}, {x + s, y - s, z + s}, {x - s, y - s, z + s},
            {x + s, y + s, z - s}, {x - s, y + s, z - s}, {x - s, y + s, z + s}, {x + s, y + s, z + s},
        };
        for (const auto& p : v)
            ImmediateVertex(p[0], p[1], p[2]);
        ImmediateEnd();
    }
    else if (shape == 1)
    {
        // The table points lie about 1 from the origin, so R is the distance of the corners from
        // the centre. The first face, at z 0.795, ends up at 0.795 * 1.258408, or about 1.0 times
        // size.
        const float R = 1.258408f * size;
        static const float kRings[20][3] = {
            {0.607f, 0.0f, 0.795f}, {0.188f, 0.577f, 0.795f}, {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
            {0.188f, -0.577f, 0.795f}, {0.982f, 0.0f, 0.188f}, {0.304f, 0.934f, 0.188f}, {-0.795f, 0.577f, 0.188f},
            {-0.795f, -0.577f, 0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, 0.577f, -0.188f}, {-0.304f, 0.934f, -0.188f},
            {-0.982f, 0.0f, -0.188f}, {-0.304f, -0.934f, -0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
            {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f}, {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
        };
        // The twelve pentagons, each as a fan from its first vertex.
        static const int kFaces[12][5] = {
            {0, 1, 2, 3, 4},      {0, 5, 10, 6, 1},    {1, 6, 11, 7, 2},    {2, 7, 12, 8, 3},
            {3, 8, 13, 9, 4},     {4, 9, 14, 5, 0},    {15, 10, 5, 14, 19}, {16, 11, 6, 10, 15},
            {17, 12, 7, 11, 16},  {18, 13, 8, 12, 17}, {19, 14, 9, 13, 18}, {15, 19, 18, 17, 16},
        };
        ImmediateBegin(kPrimitiveTriangles, nullptr);
        ImmediateNormal(0, 0, 0);
        for (const auto& face : kFaces)
            for (int t = 0; t < 3; ++t)
            {
                // Face {0, 1, 2, 3, 4} becomes the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4).
                // Twelve faces thus send 12 * 3 * 3 = 108 vertices.
                const int idx[3] = {face[0], face[t + 1], face[t + 2]};
                for (int k : idx)
                    ImmediateVertex(x + kRings[k][0] * R, y + kRings[k][1] * R, z + kRings[k][2] * R);
            }
        ImmediateEnd();
    }
    else
        ErrorString(kUnknownImmediateShapeMessage);
}

// ---- dynamic batching ----

void GfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t destStride,
                                     VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                     GfxPrimitiveType topology)
{
    DynamicBatchingState& b = m_Batching;
    b = DynamicBatchingState();
    b.startTicks = GetMonotonicTicks();
    b.channels = channels;
    b.channelMask = channelMask;
    b.declaration = declaration;
    b.destStride = destStride;
    b.maxVertices = maxVertices;
    // Quads go into the chunk as two triangles each.
    b.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    b.topology = topology;
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    b.active = GetDynamicVBO().GetChunk(destStride, maxVertices, b.maxIndices, chunkTopology, &b.chunk);
    b.vertexWrite = static_cast<uint8_t*>(b.chunk.vbPtr);
    b.indexWrite = static_cast<uint16_t*>(b.chunk.ibPtr);
    // Both write pointers are needed. If either is missing the batch stays inactive, and the mesh
    // and end calls return at once without the caller having to check.
    if (b.vertexWrite == nullptr || b.indexWrite == nullptr)
        b.active = false;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags)
{
    DynamicBatchingState& b = m_Batching;
    if (!b.active)
        return;
    const bool strip = b.topology == kPrimitiveTriangleStrip;
    // Extra room for joining strips: two indices when the chunk already holds vertices, and one
    // more for an odd index count. A second strip of 5 indices therefore asks for 5 + 2 + 1 = 8.
    const uint32_t joinIndices = strip ? (b.vertices != 0 ? 2 : 0) + (indexCount & 1) : 0;
    // Four quad indices become six triangle indices, so 8 turn into 12. This must match the
    // conversion used for maxIndices, or the check below would compare different units.
    const uint32_t wantIndices = b.topology == kPrimitiveQuads ? indexCount / 4 * 6 : indexCount + joinIndices;
    // A caller that asks for more than it reserved gets the mesh refused, not memory overrun.
    if (b.vertices + vertexCount > b.maxVertices || b.indices + wantIndices > b.maxIndices)
        return;
    const uint16_t* source = indices;
    if (b.topology == kPrimitiveQuads)
    {
        // The scratch array is a member, so its memory can be reused from mesh to mesh.
        m_BatchQuadScratch.resize_uninitialized(indexCount / 4 * 6);
        DynamicVBO::TranslateQuadIndexBufferToTriangleList(m_BatchQuadScratch.data(), indices, indexCount);
        source = m_BatchQuadScratch.data();
        // The source now holds triangles, so the count has to change with it before
        // TransformIndices reads that many.
        indexCount = indexCount / 4 * 6;
    }
    // Receives b.vertices as the number of vertices already in the chunk, so that the mesh's
    // indices can be rebased from firstVertex to its place there. The count may be advanced only
    // after this call.
    const uint32_t written = TransformIndices(b.indexWrite, source, 0, indexCount, firstVertex, b.vertices, strip);
    TransformVertices(b.vertexWrite, matrix, vertices, firstVertex, vertexCount, flags);
    // The cursor and the total move by the number of indices really written, so the next mesh
    // follows on without a gap.
    b.indexWrite += written;
    b.vertexWrite += size_t(vertexCount) * b.destStride;
    b.indices += written;
    b.vertices += vertexCount;
    ++b.meshes;
}

void GfxDevice::EndDynamicBatching(TransformType type)
{
    DynamicBatchingState& b = m_Batching;
    if (!b.active)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    // Passes the counts actually used, which can be below what BeginDynamicBatching reserved. The
    // chunk is released before it is drawn, as no more writes follow.
    vbo.ReleaseChunk(b.chunk, b.vertices, b.indices);
    // DynamicBatchMesh already applied each mesh's own matrix, so the draw must use identity or
    // the transform would count twice. The type is still needed for the backface mode, which makes
    // it common to the whole batch.
    SetWorldMatrixAndType(Matrix4x4f::identity, type);
    vbo.DrawChunk(b.chunk, b.channels, b.channelMask, b.declaration);
    // The chunk of a quad batch holds a triangle list.
    const GfxPrimitiveType counted = b.topology == kPrimitiveQuads ? kPrimitiveTriangles : b.topology;
    // The time runs from BeginDynamicBatching, so it includes whatever the caller did between the
    // meshes.
    m_Stats.AddDynamicBatch(GetPrimitiveCount(int(b.indices), counted), int(b.vertices), int(b.meshes),
                            GetMonotonicTicks() - b.startTicks);
    b.chunk = DynamicVBOChunkHandle();
    // Closes the batch; another end or mesh call does nothing until a new begin.
    b.active = false;
}

// ---- VR and deferred work ----

void GfxDevice::BeginFrameVR(unsigned frame)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->BeginFrameGfxThread(frame);
}

void GfxDevice::EndFrameVR(unsigned frame)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->EndFrameGfxThread(frame);
}

void GfxDevice::EndEyeVR(int eye)
{
    if (IVRDevice* vr = GetIVRDevice())
        vr->EndEyeGfxThread(eye);
}

// Runs the function on the calling thread and returns when it is done, despite the name. The fence
// is a dependency to wait for first; it is not set to stand for this call.
void GfxDevice::ExecuteAsync(void (*function)(void*), void* argument, JobFence& fence)
{
    if (!fence.IsClear())
        CompleteFenceInternal(fence);
    if (function)
        function(argument);
}

// ---- native plug-ins ----

void GfxDevice::InsertCustomMarker(int eventId)
{
    PluginsRenderMarker(eventId);
}

void GfxDevice::InsertCustomMarkerCallback(DerudRenderingEvent callback, int eventId)
{
    if (callback == nullptr)
        return;
    // The callback may change graphics state without the device knowing, so it is bracketed by
    // these two calls. A null callback returns earlier and triggers neither.
    BeforePluginRender();
    callback(eventId);
    AfterPluginRender();
}

void PluginsRenderMarker(int eventId)
{
    // The bracketing calls go to the real device, whichever device the marker was inserted on. If
    // there is none, no plug-in is called.
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (device == nullptr)
        return;
    for (int i = 0; i < PluginsGetCount(); ++i)
    {
        const Plugin& plugin = PluginsGet(i);
        if (plugin.renderMarker == nullptr)
            continue;
        // Each plug-in gets its own pair, so the device can deal with one plug-in's state changes
        // before the next one runs.
        device->BeforePluginRender();
        plugin.renderMarker(eventId);
        device->AfterPluginRender();
    }
}

// ---- threadable ----

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const[kShaderTypeCount], GpuProgramParameters* const[kShaderTypeCount],
                                               const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    ErrorString(kSetShadersMainThreadOnThreadableMessage);
}

void PrepareShaderParameterBuffer(dynamic_array<uint8_t>& buffer, GpuProgram* const programs[kShaderTypeCount],
                                  GpuProgramParameters* const params[kShaderTypeCount],
                                  const uint8_t* outPositions[kShaderTypeCount], const ShaderPropertySheet* localProps,
                                  const ShaderPropertySheet* globalProps)
{
    // Offsets are collected first and turned into pointers in a second loop, because appending a
    // later stage may reallocate the buffer and invalidate pointers into it. If the first stage
    // adds 64 bytes to an empty buffer, the starts are 0 and 64. The resulting pointers hold only
    // until the buffer grows again.
    size_t starts[kShaderTypeCount];
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        // Marks a stage without a program or parameters, which ends up as a null position. Zero
        // could not serve, being the real start of the first stage in an empty buffer.
        starts[s] = SIZE_MAX;
        if (!programs[s] || !params[s])
            continue;
        // Parameters are made ready on demand, before PrepareValues uses them.
        if (params[s]->GetStatus() != GpuProgramParameters::kStatusReady)
            params[s]->MakeReady();
        starts[s] = buffer.size();
        params[s]->PrepareValues(localProps, globalProps, buffer, 0, nullptr, nullptr);
    }
    for (int s = 0; s < kShaderTypeCount; ++s)
        outPositions[s] = starts[s] == SIZE_MAX ? nullptr : buffer.data() + starts[s];
}
