// Immediate mode against its anchor, both in the same run:
//   100,000 immediate vertices (a colour and a position each, triangles) through the drawer into
//   the null device's dynamic VBO, 131 chunks of 768 vertices drawn
//   vs memcpy of the same 8.8 MB of 88-byte vertices into a mapped buffer (at least 0.3 of it).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
constexpr int kVertices = 100000;
constexpr size_t kBytes = size_t(kVertices) * DrawImmediate::kStride;

void BM_Immediate100000Vertices(benchmark::State& state)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    const bool dynamicVBO = GetGraphicsCaps().useDynamicVBOForImmediate;
    GetGraphicsCaps().useDynamicVBOForImmediate = state.range(0) != 0;
    {
        DrawImmediate draw(device);
        for (auto _ : state)
        {
            draw.Begin(kPrimitiveTriangles, nullptr);
            for (int i = 0; i < kVertices; ++i)
            {
                draw.Color(float(i & 255) / 255.0f, 0.5f, 0.25f, 1.0f);
                draw.Vertex(float(i), float(i & 7), 0.0f);
            }
            draw.End();
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * (int64_t)kBytes);
    }
    GetGraphicsCaps().useDynamicVBOForImmediate = dynamicVBO;
    SetGfxDevice(nullptr);
}
// Argument 1: through the dynamic VBO (the player's path; the null device's chunks are fresh
// zeroed memory each); 0: the drawer's own mapped buffer.
BENCHMARK(BM_Immediate100000Vertices)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MemcpyAnchorIntoAMappedBuffer(benchmark::State& state)
{
    NullGfxDevice device;
    GfxBuffer* buffer = device.CreateVertexBuffer();
    device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, kBytes, nullptr, 0);
    std::vector<uint8_t> source(kBytes, 3);
    for (auto _ : state)
    {
        void* mapped = device.BeginBufferWrite(buffer, 0, kBytes);
        std::memcpy(mapped, source.data(), kBytes);
        device.EndBufferWrite(buffer, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kBytes);
    device.DeleteBuffer(buffer);
}
BENCHMARK(BM_MemcpyAnchorIntoAMappedBuffer)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
