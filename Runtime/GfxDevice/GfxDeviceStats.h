#pragma once

#include <cstdint>

// The rendering counters of one frame. Updated on the thread that issues draws (the main thread
// here); no locks.
class GfxDeviceStats
{
public:
    struct DrawStats
    {
        // Part A
        int renderTargetChanges, vboUploads, vboUploadBytes, ibUploads, ibUploadBytes;
        // Part B
        int batches, calls, tris, trisSent, verts;
        int dynamicBatches, dynamicBatchedCalls, dynamicBatchedTris, dynamicBatchedVerts;
        int staticBatches, staticBatchedCalls, staticBatchedTris, staticBatchedVerts;
        int setPassCalls, usedTextureCount, usedTextureBytes;
        uint64_t dynamicBatchingTicks;
        int renderTextureCount, renderTextureBytes;
    };
    struct ClientStats
    {
        int shadowCasters, visibleSkinnedMeshes, visibleAnimations, clearCalls, clearRTCalls;
        // The time the cameras' clears took (monotonic clock ticks).
        uint64_t clearTicks;
    };
    struct ScreenParams
    {
        int width, height, frontBytesPerPixel, backBytesPerPixel, depthBytesPerPixel, antiAliasing;
        int screenBytes, reserved0, reserved1;
    };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                 int depthBytesPerPixel, int antiAliasing);
    virtual void AccumulateUsedTextureUsage() {}

    void ResetFrame();
    void ResetClientStats();
    void BeginFrameStats();
    // Ends the calling thread's frame; the time it spent blocked on a full command queue
    // (seconds) is not counted.
    void EndClientFrameStats(double waitSeconds = 0.0);
    // Ends the render thread's frame; the time it spent waiting for work (seconds) is not counted.
    void EndRenderFrameStats(double waitSeconds = 0.0);
    void CopyAllDrawStats(const GfxDeviceStats& other);
    void CopyClientStats(const GfxDeviceStats& other);

    // Adds one draw range: calls + 1, primitives, vertices; batches + 1 for the first range only.
    void AddDrawRange(int primitives, int vertices, bool firstRange);
    void AddDynamicBatch(int tris, int verts, int calls, uint64_t ticks);
    void AddStaticBatch(int tris, int verts, int calls);
    void AddSetPass() { ++m_Draw.setPassCalls; }
    void AddRenderTargetChange() { ++m_Draw.renderTargetChanges; }
    void AddClearTime(uint64_t ticks) { m_Client.clearTicks += ticks; }
    // Byte totals stop at the largest int: a process that draws without frames (a tool, a test)
    // would otherwise overflow them.
    void AddUploadVB(int bytes) { ++m_Draw.vboUploads; m_Draw.vboUploadBytes = AddBytes(m_Draw.vboUploadBytes, bytes); }
    void AddUploadIB(int bytes) { ++m_Draw.ibUploads; m_Draw.ibUploadBytes = AddBytes(m_Draw.ibUploadBytes, bytes); }

    const DrawStats& GetDrawStats() const { return m_Draw; }
    DrawStats& GetDrawStats() { return m_Draw; }
    const ClientStats& GetClientStats() const { return m_Client; }
    ClientStats& GetClientStats() { return m_Client; }
    const ScreenParams& GetScreenParams() const { return m_Screen; }
    int GetFurtherCounter(int i) const { return m_Further[i]; }
    int& FurtherCounter(int i) { return m_Further[i]; }
    double GetFrameStartTime() const { return m_FrameStartTime; }
    float GetClientFrameTime() const { return m_ClientFrameTime; }
    float GetRenderFrameTime() const { return m_RenderFrameTime; }
    bool IsInsideFrame() const { return m_InsideFrame; }

private:
    static int AddBytes(int total, int bytes)
    {
        const int64_t sum = int64_t(total) + bytes;
        return sum > INT32_MAX ? INT32_MAX : int(sum);
    }

    DrawStats m_Draw;
    ClientStats m_Client;
    ScreenParams m_Screen;
    int m_Further[16];
    double m_FrameStartTime = 0.0;
    float m_ClientFrameTime = 0.0f;
    float m_RenderFrameTime = 0.0f;
    bool m_InsideFrame = false;
};
