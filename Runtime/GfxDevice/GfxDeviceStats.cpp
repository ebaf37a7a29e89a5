/*
 * Gathers rendering counters and busy times for one stats object. The Add calls raise counters
 * between resets, while BeginFrameStats stores a start time that either End call turns into
 * working time. Draw and client figures are reset and copied separately, so one object can take
 * each half from a different source. Nothing here locks, so an object must not be updated from two
 * threads at once.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>
#include <cstring>

#include <chrono>

namespace
{
// Seconds on the monotonic clock; frame times are differences, so the origin does not matter.
double GetTimeSinceStartup()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}

GfxDeviceStats::GfxDeviceStats()
{
    // 12 bytes per pixel: 4 front plus one sample of 4 back and 4 depth, matching the formula in
    // SetScreenParams.
    m_Screen = ScreenParams{64, 64, 4, 4, 4, 0, 64 * 64 * 12, 0, 0};
    ResetFrame();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBpp, int frontBpp, int depthBpp, int samples)
{
    m_Screen.width = width;
    m_Screen.height = height;
    // A negative value keeps the previous setting; zero is stored.
    if (backBpp >= 0)
        m_Screen.backBytesPerPixel = backBpp;
    if (frontBpp >= 0)
        m_Screen.frontBytesPerPixel = frontBpp;
    if (depthBpp >= 0)
        m_Screen.depthBytesPerPixel = depthBpp;
    if (samples >= 0)
        m_Screen.antiAliasing = samples;
    // Only back and depth are multiplied by the sample count, and 0 counts as one sample. With 4
    // bytes each and 4 samples, a pixel takes 4 + 4 * (4 + 4) = 36 bytes.
    m_Screen.screenBytes = width * height *
                           (m_Screen.frontBytesPerPixel +
                            std::max(m_Screen.antiAliasing, 1) * (m_Screen.backBytesPerPixel + m_Screen.depthBytesPerPixel));
}

// Leaves both accumulated frame times and the screen parameters alone.
void GfxDeviceStats::ResetFrame()
{
    std::memset(&m_Draw, 0, sizeof(m_Draw));
    std::memset(&m_Client, 0, sizeof(m_Client));
    std::memset(m_Further, 0, sizeof(m_Further));
}

void GfxDeviceStats::ResetClientStats()
{
    std::memset(&m_Client, 0, sizeof(m_Client));
    m_ClientFrameTime = 0.0f;
}

void GfxDeviceStats::BeginFrameStats()
{
    m_InsideFrame = true;
    m_FrameStartTime = GetTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameStats(double waitSeconds)
{
    m_InsideFrame = false;
    const double busy = GetTimeSinceStartup() - m_FrameStartTime - waitSeconds;
    // Adds to the total, so several begin/end pairs sum up until ResetClientStats. 16 ms elapsed
    // with 5 ms waiting adds 11 ms; a wait longer than the elapsed time adds nothing.
    m_ClientFrameTime += static_cast<float>(busy > 0.0 ? busy : 0.0);
}

void GfxDeviceStats::EndRenderFrameStats(double waitSeconds)
{
    m_InsideFrame = false;
    const double busy = GetTimeSinceStartup() - m_FrameStartTime - waitSeconds;
    m_RenderFrameTime += static_cast<float>(busy > 0.0 ? busy : 0.0);
}

void GfxDeviceStats::CopyAllDrawStats(const GfxDeviceStats& other)
{
    // Replaces the totals rather than adding to them.
    m_Draw = other.m_Draw;
    m_RenderFrameTime = other.m_RenderFrameTime;
    std::memcpy(m_Further, other.m_Further, sizeof(m_Further));
}

void GfxDeviceStats::CopyClientStats(const GfxDeviceStats& other)
{
    m_Client = other.m_Client;
    m_ClientFrameTime = other.m_ClientFrameTime;
}

void GfxDeviceStats::AddDrawRange(int primitives, int vertices, bool firstRange)
{
    ++m_Draw.calls;
    m_Draw.tris += primitives;
    m_Draw.trisSent += primitives;
    m_Draw.verts += vertices;
    if (firstRange)
        ++m_Draw.batches;
}

void GfxDeviceStats::AddDynamicBatch(int tris, int verts, int calls, uint64_t ticks)
{
    // The general call, batch and triangle totals stay untouched; AddDrawRange raises those.
    ++m_Draw.dynamicBatches;
    m_Draw.dynamicBatchedCalls += calls;
    m_Draw.dynamicBatchedTris += tris;
    m_Draw.dynamicBatchedVerts += verts;
    m_Draw.dynamicBatchingTicks += ticks;
}

void GfxDeviceStats::AddStaticBatch(int tris, int verts, int calls)
{
    ++m_Draw.staticBatches;
    m_Draw.staticBatchedCalls += calls;
    m_Draw.staticBatchedTris += tris;
    m_Draw.staticBatchedVerts += verts;
}
