#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"

// Each case runs beside its anchor, a memcpy of the same bytes, in the same run: the mesh
// rebuild and upload (positions and colours of 10,000 vertices, 16 bytes each, written twice:
// into the mesh and into the device buffer) and 10,000 dynamic-VBO chunks of one quad each.

namespace
{
constexpr int kVertices = 10000;
constexpr int kChunks = 10000;
constexpr int kChunkVertices = 4;
constexpr int kChunkStride = 16;

// The null device formats a text of every buffer write for the recording device's log, which
// costs more than the writes it describes: the benchmarks' device maps and unmaps without it, as a
// device that hands out mapped memory does.
class QuietDevice : public NullGfxDevice
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        if (!buffer || offset > buffer->GetBufferSize() || size > buffer->GetBufferSize() - offset)
            return nullptr;
        return const_cast<uint8_t*>(GetBufferContents(buffer)) + offset;
    }
    void EndBufferWrite(GfxBuffer*, size_t) override {}
};

struct DeviceScope
{
    QuietDevice device;
    DeviceScope() { SetGfxDevice(&device); }
    ~DeviceScope()
    {
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        SetGfxDevice(nullptr);
    }
};

void BM_DynamicMeshRebuildAndUpload(benchmark::State& state)
{
    DeviceScope scope;
    ScopedObjectModel objects;
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->MarkDynamic();
    // Two frames' positions made beforehand and taken in turn: the rebuild is timed, not the
    // making of the numbers (which the anchor does not do either).
    std::vector<Vector3f> frames[2] = {std::vector<Vector3f>(kVertices), std::vector<Vector3f>(kVertices)};
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < kVertices; ++i)
            frames[f][i] = Vector3f(float(i % 100) + 0.001f * float(f + 1), float(i / 100), 0);
    std::vector<ColorRGBA32> colors(kVertices, ColorRGBA32(255, 128, 0, 255));
    int frame = 0;
    for (auto _ : state)
    {
        const std::vector<Vector3f>& positions = frames[frame ^= 1];
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetColors(colors.data(), kVertices);
        mesh->CreateMesh();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertices * 16);
}
BENCHMARK(BM_DynamicMeshRebuildAndUpload);

// Anchor: the bytes the rebuild moves, copied twice (into the mesh, then into the buffer).
void BM_MemcpyDynamicMeshBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(kVertices * 16, 1), mesh(kVertices * 16), buffer(kVertices * 16);
    for (auto _ : state)
    {
        std::memcpy(mesh.data(), source.data(), source.size());
        std::memcpy(buffer.data(), mesh.data(), mesh.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertices * 16);
}
BENCHMARK(BM_MemcpyDynamicMeshBytes);

void BM_DynamicVBOChunksPerFrame(benchmark::State& state)
{
    DeviceScope scope;
    GenericDynamicVBO vbo(scope.device, kGfxBufferModeCircular, 1024 * 1024, 64 * 1024);
    uint8_t quad[kChunkVertices * kChunkStride] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < kChunks; ++i)
        {
            DynamicVBOChunkHandle handle;
            if (!vbo.GetChunk(kChunkStride, kChunkVertices, 0, kPrimitiveTriangleStrip, &handle))
                state.SkipWithError("chunk refused");
            std::memcpy(handle.vbPtr, quad, sizeof(quad));
            vbo.ReleaseChunk(handle, kChunkVertices, 0);
        }
        vbo.SwapBuffers(DynamicVBO::NextFrame());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * sizeof(quad));
}
BENCHMARK(BM_DynamicVBOChunksPerFrame);

// Anchor: the same bytes as one run of copies into one buffer.
void BM_MemcpyDynamicVBOChunkBytes(benchmark::State& state)
{
    uint8_t quad[kChunkVertices * kChunkStride] = {};
    std::vector<uint8_t> buffer(size_t(kChunks) * sizeof(quad));
    for (auto _ : state)
    {
        for (int i = 0; i < kChunks; ++i)
            std::memcpy(buffer.data() + size_t(i) * sizeof(quad), quad, sizeof(quad));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kChunks * sizeof(quad));
}
BENCHMARK(BM_MemcpyDynamicVBOChunkBytes);
}  // namespace
