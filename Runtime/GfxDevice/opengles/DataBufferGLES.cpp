/*
 * Writes avoid waiting for the GPU by swapping buffers instead of synchronizing with them. A draw
 * buffer takes a data buffer from the pool, writes it, and stamps it with the current frame when
 * it is drawn. The next write compares that stamp with the last completed frame and, if the GPU
 * may still be reading, releases the buffer and takes another. AdvanceFrame updates the frame
 * counters, which lets released buffers move from pending to free and on to reuse or deletion. The
 * in-flight test is only as good as those stamps, so draws have to record themselves.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool ValidUsage(int usage) { return usage >= 0 && usage < DataBufferGLES::kUsageCount; }

GLenum GLUsageFor(DataBufferGLES::BufferUsage usage)
{
    switch (usage)
    {
        case DataBufferGLES::kStaticVertex:
        case DataBufferGLES::kStaticIndex:
        case DataBufferGLES::kStaticOther: return GL_STATIC_DRAW;
        case DataBufferGLES::kStreamVertex:
        case DataBufferGLES::kStreamIndex: return GL_STREAM_DRAW;
        case DataBufferGLES::kStreamOutVertex: return GL_STATIC_COPY;
        default: return GL_DYNAMIC_DRAW;
    }
}

BufferManagerGLES* s_BufferManager = nullptr;

// The pool and every data buffer are graphics-device memory, 16-byte aligned.
constexpr int kBufferObjectAlignment = 16;

void FreeBuffer(DataBufferGLES* buffer) { DERUD_DELETE(buffer, kMemGfxDevice); }
}

// ---- DataBufferGLES ----

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool clear)
    : m_Manager(manager), m_Size(size), m_Usage(usage), m_GLUsage(GL_DYNAMIC_DRAW)
{
    // An invalid usage is logged but the object is still built, with the GL_DYNAMIC_DRAW hint set
    // above.
    if (!ValidUsage(usage))
        printf_console("ERROR: Invalid DataBufferGLES usage: %d\n", static_cast<int>(usage));
    else
        m_GLUsage = GLUsageFor(usage);
    if (clear)
    {
        RecreateWithData(size, nullptr);
        ApiGLES& api = m_Manager.GetApi();
        if (GetGraphicsCaps().gles.hasClearBufferObject)
            api.ClearBuffer(m_Buffer, GetTarget());
        else
            api.ClearBufferSubData(m_Buffer, GetTarget(), 0, size);
    }
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Buffer != 0)
        m_Manager.GetApi().DeleteBuffer(m_Buffer);
}

// With copy buffers available, uploads go through the copy-write target and leave the bindings
// that draws use alone. Without them, index data still goes to the element array target and the
// other valid usages fall back to the array target. useRequestedBufferTargets puts the static,
// dynamic and stream vertex and index usages on their own targets in either case.
gl::BufferTarget DataBufferGLES::GetTarget() const
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    const gl::BufferTarget uploads = g.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
    switch (m_Usage)
    {
        case kStaticVertex:
        case kDynamicVertex:
        case kStreamVertex: return g.useRequestedBufferTargets ? gl::kArrayBuffer : uploads;
        case kStaticIndex:
        case kDynamicIndex:
        case kStreamIndex:
            return g.useRequestedBufferTargets ? gl::kElementArrayBuffer
                                               : (g.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kElementArrayBuffer);
        case kStreamOutVertex:
        case kStaticOther:
        case kUniform:
        case kCompute:
        case kAtomicCounter: return uploads;
        default: return kInvalidTarget;
    }
}

void DataBufferGLES::Release() { m_Manager.ReleaseBuffer(this); }

void DataBufferGLES::RecreateWithData(int size, const void* data)
{
    ApiGLES& api = m_Manager.GetApi();
    if (m_Buffer == 0 || m_Buffer == kGLUnknownName)
        m_Buffer = api.CreateBuffer(GetTarget(), size, data, m_GLUsage);
    else
        api.RecreateBuffer(m_Buffer, GetTarget(), size, data, m_GLUsage);
    // The pool files free buffers under this size, so it has to match the storage GL really holds.
    m_Size = size;
    m_LastRecreated = m_Manager.GetFrame();
    m_HasStorage = true;
}

void DataBufferGLES::EnsureStorage(int size)
{
    if (!m_HasStorage || m_Size < size)
        RecreateWithData(size, nullptr);
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_HasStorage)
    {
        // The whole buffer at once: one glBufferData with the data, no sub-data upload.
        if (offset == 0 && size == m_Size)
        {
            RecreateWithData(size, data);
            RecordUpdate();
            return;
        }
        // Sub-data uploads cannot allocate, so a partial first write makes storage for the full
        // size beforehand. Upload(0, 100) on a 140-byte buffer allocates 140 bytes and then fills
        // the first 100.
        RecreateWithData(m_Size, nullptr);
    }
    if (data)
        m_Manager.GetApi().UploadBufferSubData(m_Buffer, GetTarget(), offset, size, data);
    RecordUpdate();
}

void* DataBufferGLES::Map(int offset, int size, GLbitfield access)
{
    if (!m_HasStorage)
        RecreateWithData(m_Size, nullptr);
    // Remembered for Unmap, which must not count a read-only mapping as an update.
    m_MappedForReading = (access & GL_MAP_READ_BIT) && !(access & GL_MAP_WRITE_BIT);
    return m_Manager.GetApi().MapBuffer(m_Buffer, GetTarget(), offset, size, access);
}

void DataBufferGLES::FlushMappedRange(int offset, int size)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        m_Manager.GetApi().FlushBuffer(m_Buffer, GetTarget(), offset, size);
}

void DataBufferGLES::Unmap()
{
    m_Manager.GetApi().UnmapBuffer(m_Buffer, GetTarget());
    if (!m_MappedForReading)
        RecordUpdate();
}

void DataBufferGLES::CopySubData(const DataBufferGLES* source, int sourceOffset, int destinationOffset, int size)
{
    if (!m_HasStorage)
        RecreateWithData(m_Size, nullptr);
    m_Manager.GetApi().CopyBufferSubData(source->GetBuffer(), m_Buffer, sourceOffset, destinationOffset, size);
    RecordUpdate();
}

void DataBufferGLES::RecordUpdate() { m_LastUpdated = m_Manager.GetFrame(); }
// Only this stamp feeds the in-flight test; an upload alone does not make a buffer count as busy.
void DataBufferGLES::RecordRender() { m_LastRendered = m_Manager.GetFrame(); }

// ---- BufferManagerGLES ----

BufferManagerGLES::BufferManagerGLES(ApiGLES& api) : m_Api(api) {}

BufferManagerGLES::~BufferManagerGLES()
{
    Clear();
    for (auto& fence : m_Fences)
        m_Api.glDeleteSync(fence.first);
    m_Fences.clear();
}

bool BufferManagerGLES::IsInFlight(const DataBufferGLES* buffer) const
{
    // With frame 8 current and frame 4 completed, a buffer last drawn in frame 4 is idle and one
    // drawn in frame 5 is in flight.
    const uint32_t used = buffer->m_LastRendered;
    return used <= m_Frame && m_LastCompletedFrame < used;
}

bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer) { return buffer->m_Manager.IsInFlight(buffer); }

DataBufferGLES* BufferManagerGLES::AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear)
{
    if (ValidUsage(usage))
    {
        auto& free = m_Free[usage];
        // The smallest free buffer that fits is the only candidate. A request for 100 bytes
        // accepts sizes from 100 to 149 and makes a new buffer otherwise. A reused buffer keeps
        // its own size, so GetSize may return more than was asked for.
        auto it = free.lower_bound(size);
        // Reuse only up to half as large again as asked: a much larger buffer would sit idle.
        if (it != free.end() && it->first < (3 * size) / 2)
        {
            DataBufferGLES* buffer = it->second;
            free.erase(it);
            if (clear)
                m_Api.ClearBufferSubData(buffer->GetBuffer(), buffer->GetTarget(), 0, buffer->GetSize());
            return buffer;
        }
    }
    return DERUD_NEW_ALIGNED(DataBufferGLES, kMemGfxDevice, kBufferObjectAlignment)(*this, size, usage, clear);
}

void BufferManagerGLES::InsertFree(DataBufferGLES* buffer)
{
    // The free lists are indexed by usage, so a buffer with an invalid one has no list to go to
    // and is deleted instead.
    if (!ValidUsage(buffer->GetUsage()))
    {
        FreeBuffer(buffer);
        return;
    }
    m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (!buffer)
        return;
    // Either way the caller must drop its pointer: the buffer may be handed to another holder or
    // deleted by a later prune.
    if (IsInFlight(buffer))
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    if (GetGraphicsCaps().gles.isES3OrDesktop && m_Api.glFenceSync)
    {
        // Fences complete in order: stop at the first one not yet signalled.
        while (!m_Fences.empty())
        {
            auto& oldest = m_Fences.front();
            // The zero timeout makes this a poll, so the frame never blocks here on a slow GPU.
            if (m_Api.glClientWaitSync(oldest.first, 0, 0) != GL_ALREADY_SIGNALED)
                break;
            m_LastCompletedFrame = oldest.second;
            m_Api.glDeleteSync(oldest.first);
            m_Fences.pop_front();
        }
        // The fence goes in after this frame's commands and before the counter moves, so it is
        // paired with the same number those draws were stamped with.
        m_Fences.emplace_back(m_Api.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_Frame);
    }
    else
        ++m_LastCompletedFrame;  // no fences: the GPU is taken to run four frames behind
    // The counters start at 4 and 0. Without fences, a buffer drawn in frame 4 therefore stays in
    // flight until the fourth call, which brings the completed count to 4 and the frame to 8.
    ++m_Frame;
    // Runs after the counters have changed, so buffers whose last frame has just completed become
    // free in this same call.
    UpdateLiveSetFromPending();
    if (m_Frame % 10 == 0)
        PruneFreeBuffers();
}

void BufferManagerGLES::UpdateLiveSetFromPending()
{
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (IsInFlight(buffer))
        {
            ++i;
            continue;
        }
        // The order of the list does not matter, so the last entry fills the gap. The index stays
        // put because the entry moved here has not been tested yet.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        InsertFree(buffer);
    }
}

// Idle time counts from the last draw, not from the release. The size bonus is capped at 50, so
// even the largest buffer survives until 9 idle frames. AdvanceFrame calls this on every tenth
// frame, so a buffer can outlive its limit by a few frames.
void BufferManagerGLES::PruneFreeBuffers()
{
    for (auto& free : m_Free)
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            // Idle frames plus a bonus growing with the size: a 300,000-byte buffer goes after 9
            // idle frames, a small one after 59.
            const float idle = static_cast<float>(m_Frame - buffer->GetLastRenderedFrame()) +
                               std::min(static_cast<float>(buffer->GetSize()) * (1.0f / 6000.0f), 50.0f);
            if (idle >= 59.0f && !IsInFlight(buffer))
            {
                FreeBuffer(buffer);
                it = free.erase(it);
            }
            else
                ++it;
        }
}

void BufferManagerGLES::Clear()
{
    for (DataBufferGLES* buffer : m_Pending)
        FreeBuffer(buffer);
    m_Pending.clear();
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
            FreeBuffer(entry.second);
        free.clear();
    }
}

void BufferManagerGLES::InvalidateAll()
{
    // A zero name makes the destructor skip its GL delete. The names must be cleared before Clear
    // runs, or it would delete names that belong to the lost context.
    for (DataBufferGLES* buffer : m_Pending)
        buffer->m_Buffer = 0;
    for (auto& free : m_Free)
        for (auto& entry : free)
            entry.second->m_Buffer = 0;
    Clear();
    m_Fences.clear();  // the sync objects went with the context
}

BufferManagerGLES* GetBufferManagerGLES()
{
    // A null result is not remembered: while gGL is unset callers get null, and a later call tries
    // again.
    if (!s_BufferManager && gGL)
        s_BufferManager = DERUD_NEW_ALIGNED(BufferManagerGLES, kMemGfxDevice, kBufferObjectAlignment)(*gGL);
    return s_BufferManager;
}

// Data buffers keep a reference to their pool and go back through it, so holders must release
// theirs before this runs. A later GetBufferManagerGLES would build a new, empty pool.
void ReleaseBufferManagerGLES()
{
    DERUD_DELETE(s_BufferManager, kMemGfxDevice);
    s_BufferManager = nullptr;
}

// ---- DrawBufferGLES ----

DrawBufferGLES::DrawBufferGLES(BufferManagerGLES& manager, GfxBufferTarget target)
    : GfxBuffer(target), m_Manager(manager), m_Usage(UsageFor(target, kGfxBufferModeImmutable))
{
}

DrawBufferGLES::~DrawBufferGLES() { ReleaseDataBuffer(); }

DataBufferGLES::BufferUsage DrawBufferGLES::UsageFor(GfxBufferTarget target, GfxBufferMode mode)
{
    // Index buffers have no stream-out usage, so that mode falls into the default and gives
    // kDynamicIndex.
    if (target == kGfxBufferTargetIndex)
        switch (mode)
        {
            case kGfxBufferModeImmutable: return DataBufferGLES::kStaticIndex;
            case kGfxBufferModeCircular: return DataBufferGLES::kStreamIndex;
            default: return DataBufferGLES::kDynamicIndex;
        }
    switch (mode)
    {
        case kGfxBufferModeImmutable: return DataBufferGLES::kStaticVertex;
        case kGfxBufferModeCircular: return DataBufferGLES::kStreamVertex;
        case kGfxBufferModeStreamOut: return DataBufferGLES::kStreamOutVertex;
        default: return DataBufferGLES::kDynamicVertex;
    }
}

void DrawBufferGLES::ReleaseDataBuffer()
{
    if (m_Buffer)
        m_Buffer->Release();
    m_Buffer = nullptr;
}

// Keeps the current data buffer only when it is both large enough and idle. Nothing is copied into
// a replacement, so a swap loses the earlier contents.
void DrawBufferGLES::EnsureBuffer(size_t size)
{
    const int wanted = static_cast<int>(size);
    if (m_Buffer && m_Buffer->GetSize() < wanted)
        ReleaseDataBuffer();
    else if (m_Buffer && m_Manager.IsInFlight(m_Buffer))
        ReleaseDataBuffer();  // take another buffer rather than write one the GPU may read
    else if (m_Buffer)
    {
        if (m_Usage == DataBufferGLES::kStreamOutVertex)
            m_Buffer->EnsureStorage(wanted);
        return;
    }
    m_Buffer = m_Manager.AcquireBuffer(wanted, m_Usage, false);
    // Transform feedback writes without an Upload or Map that would create the storage, so it has
    // to exist before the buffer is used.
    if (m_Usage == DataBufferGLES::kStreamOutVertex)
        m_Buffer->EnsureStorage(wanted);
}

void DrawBufferGLES::Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data)
{
    m_Label = label;
    if (mode != m_Mode)
    {
        m_Mode = mode;
        m_Usage = UsageFor(GetTarget(), mode);
        // The old buffer belongs to the free list of the previous usage, so it goes back and
        // EnsureBuffer takes one of the new usage.
        ReleaseDataBuffer();
    }
    SetBufferSize(size);
    EnsureBuffer(size);
    m_Buffer->Upload(0, static_cast<int>(size), data);
}

void* DrawBufferGLES::BeginWrite(size_t offset, size_t size)
{
    // A second BeginWrite before EndWrite is refused as well. Testing the offset first keeps total
    // - offset from wrapping below zero.
    const size_t total = GetBufferSize();
    // A write outside the buffer gets no memory: the staging copy would overrun.
    if (m_Mapped || offset > total || size > total - offset)
        return nullptr;
    // Zero asks for the rest of the buffer: offset 256 of 1,024 bytes gives 768.
    if (size == 0)
        size = total - offset;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        GLbitfield access;
        if (m_Mode == kGfxBufferModeDynamic)
        {
            EnsureBuffer(offset + size);
            // Mapping unsynchronized is possible because EnsureBuffer has just ruled out a buffer
            // in flight. The invalidate flag discards whatever the buffer held before.
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else if (m_Mode == kGfxBufferModeCircular)
        {
            // Offset 0: the writer wrapped; a buffer still in flight is swapped for a fresh one.
            if (offset == 0 || !m_Buffer)
                EnsureBuffer(total);
            // Past offset 0 the buffer may still be in flight and GL will not wait, so the writer
            // must keep off ranges that earlier draws read. There is no invalidate flag here,
            // because those ranges must keep their data.
            access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else
            return nullptr;  // static and stream-out buffers are written with Update only
        void* p = m_Buffer->Map(static_cast<int>(offset), static_cast<int>(size), access);
        // m_Mapped is still false here, so an EndWrite after a failed map does nothing.
        if (!p)
            return nullptr;
        m_WriteOffset = offset;
        m_Mapped = true;
        return p;
    }
    // The staging copy spans the whole buffer, so an offset means the same place in both.
    if (m_Staging.size() < total)
        m_Staging.resize_uninitialized(total);
    m_WriteOffset = offset;
    m_Mapped = true;
    return m_Staging.data() + offset;
}

void DrawBufferGLES::EndWrite(size_t bytesWritten)
{
    if (!m_Mapped)
        return;
    m_Mapped = false;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        // The flush offset counts from the start of the mapped range, so 0 is the place where
        // BeginWrite started. With explicit flushing, bytes left out of this range are not
        // guaranteed to reach the buffer.
        m_Buffer->FlushMappedRange(0, static_cast<int>(bytesWritten));
        m_Buffer->Unmap();
        return;
    }
    // Keeps the upload inside the staging copy: with 1,000 bytes in total and a write from 600, a
    // count of 500 becomes 400.
    bytesWritten = std::min(bytesWritten, GetBufferSize() - m_WriteOffset);
    EnsureBuffer(m_WriteOffset + bytesWritten);
    m_Buffer->Upload(static_cast<int>(m_WriteOffset), static_cast<int>(bytesWritten), m_Staging.data() + m_WriteOffset);
    if (m_Mode == kGfxBufferModeImmutable)
        m_Staging.clear();  // frees it: a static buffer is written once
}

GLuint DrawBufferGLES::GetGLBufferForDraw()
{
    if (!m_Buffer)
        return 0;
    // The stamp is set as the name is handed out, so draws must fetch the name here. Going through
    // GetDataBuffer would leave the buffer looking idle, and the next write could overwrite data
    // still being read.
    m_Buffer->RecordRender();
    return m_Buffer->GetBuffer();
}
