#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

class ApiGLES;
class BufferManagerGLES;

// One GL buffer object of the pool. Exactly one holder owns it at a time (a draw buffer, the
// constant buffers, or the pool's pending or free lists); holders give it back only by Release.
// Main thread only (the thread that owns the GL context).
class DataBufferGLES
{
public:
    enum BufferUsage : int32_t
    {
        kStaticVertex = 0, kDynamicVertex, kStreamVertex, kStreamOutVertex,
        kStaticIndex, kDynamicIndex, kStreamIndex,
        kStaticOther, kUniform, kCompute, kAtomicCounter,
        kUsageCount
    };
    // GL rejects this target: what an invalid usage binds to.
    static constexpr gl::BufferTarget kInvalidTarget = static_cast<gl::BufferTarget>(0xDEADDEAD);

    // No GL storage until the first upload, unless `clear`: then it is made and zeroed at once.
    DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool clear);
    ~DataBufferGLES();  // deletes the GL buffer (the name is 0 after a context loss: nothing)
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Release();
    void RecreateWithData(int size, const void* data);
    void EnsureStorage(int size);
    void Upload(int offset, int size, const void* data);
    void* Map(int offset, int size, GLbitfield access);
    void FlushMappedRange(int offset, int size);
    void Unmap();
    void CopySubData(const DataBufferGLES* source, int sourceOffset, int destinationOffset, int size);
    void RecordUpdate();
    void RecordRender();

    GLuint GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    BufferUsage GetUsage() const { return m_Usage; }
    gl::BufferTarget GetTarget() const;
    GLenum GetGLUsage() const { return m_GLUsage; }
    bool HasStorage() const { return m_HasStorage; }
    uint32_t GetLastRenderedFrame() const { return m_LastRendered; }
    uint32_t GetLastUpdatedFrame() const { return m_LastUpdated; }

private:
    friend class BufferManagerGLES;
    friend bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer);
    BufferManagerGLES& m_Manager;
    GLuint m_Buffer = 0;
    int32_t m_Size;
    BufferUsage m_Usage;
    GLenum m_GLUsage;
    bool m_HasStorage = false;
    bool m_MappedForReading = false;
    uint32_t m_LastRecreated = 0, m_LastUpdated = 0;
    uint32_t m_LastRendered = 0;  // 0: never drawn with, so never in flight
};

// The pool of all GL buffers of the device. A buffer whose contents must change while the GPU
// may still read it is released and replaced (renaming); released buffers wait in the pending
// list until their last frame completed (a fence per frame; without fences a fixed lag of four
// frames), then sit in a free list per usage ordered by size, are reused for requests up to
// two thirds of their size, and are pruned when idle. Main thread only; no locks.
class BufferManagerGLES
{
public:
    explicit BufferManagerGLES(ApiGLES& api);
    ~BufferManagerGLES();
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    DataBufferGLES* AcquireBuffer(int size, DataBufferGLES::BufferUsage usage, bool clear);
    void ReleaseBuffer(DataBufferGLES* buffer);
    // Once per frame, from the device's EndFrame.
    void AdvanceFrame();
    void UpdateLiveSetFromPending();
    void PruneFreeBuffers();
    // Deletes every pooled buffer; buffers held by their owners are not touched.
    void Clear();
    // After a context loss: forgets every pooled buffer without GL calls (the names are gone).
    void InvalidateAll();

    // The GPU may still read the buffer (drawn with in a frame that has not completed).
    bool IsInFlight(const DataBufferGLES* buffer) const;
    uint32_t GetFrame() const { return m_Frame; }
    uint32_t GetLastCompletedFrame() const { return m_LastCompletedFrame; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(DataBufferGLES::BufferUsage usage) const { return m_Free[usage].size(); }
    ApiGLES& GetApi() const { return m_Api; }

private:
    void InsertFree(DataBufferGLES* buffer);
    ApiGLES& m_Api;
    uint32_t m_Frame = 4;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[DataBufferGLES::kUsageCount];
    std::list<std::pair<GLsync, uint32_t>> m_Fences;
    uint32_t m_LastCompletedFrame = 0;
};

// The device's pool, made on first use over gGL; released with the device.
BufferManagerGLES* GetBufferManagerGLES();
void ReleaseBufferManagerGLES();
// Same as IsInFlight on the buffer's own pool.
bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer);

// A vertex or index buffer of the device over the pool. Writes never touch a GL buffer the GPU
// may still read: the data buffer is swapped for another one instead.
class DrawBufferGLES : public GfxBuffer
{
public:
    DrawBufferGLES(BufferManagerGLES& manager, GfxBufferTarget target);
    ~DrawBufferGLES() override;

    void Update(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data);
    // Null when the write cannot be served: outside the buffer, or a mode written by Update only.
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);
    virtual void NotifyCircularBufferWrap() {}

    // The GL name to draw from (0 while there is no data buffer); marks it as used this frame.
    GLuint GetGLBufferForDraw();
    DataBufferGLES* GetDataBuffer() const { return m_Buffer; }
    GfxBufferMode GetMode() const { return m_Mode; }
    DataBufferGLES::BufferUsage GetUsage() const { return m_Usage; }
    // Gives the buffer a data buffer of at least `size` bytes (what transform feedback writes).
    void EnsureBuffer(size_t size);

private:
    void ReleaseDataBuffer();
    static DataBufferGLES::BufferUsage UsageFor(GfxBufferTarget target, GfxBufferMode mode);

    BufferManagerGLES& m_Manager;
    GfxBufferMode m_Mode = kGfxBufferModeImmutable;
    GfxBufferLabel m_Label = kGfxBufferLabelDefault;
    DataBufferGLES* m_Buffer = nullptr;
    DataBufferGLES::BufferUsage m_Usage;
    dynamic_array<uint8_t> m_Staging;  // the copy written when buffers cannot be mapped (label DynamicArray)
    bool m_Mapped = false;
    size_t m_WriteOffset = 0;
};
