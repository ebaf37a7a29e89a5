// The channel copier's float-to-colour conversion against its anchor, both in the same run:
//   CopyVertexDataChannels of one million float x 4 colours into colour bytes (16 MB read)
//   vs memcpy of the 16 MB of source colours                                   (within 3x)

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"

namespace
{
constexpr uint32_t kVertices = 1000000;
constexpr uint32_t kColorMask = 1u << kVertexChannelColor;

// Colours stored as four floats each, in a stream of their own.
VertexData& FloatColors()
{
    static VertexData* data = [] {
        VertexData* made = new VertexData();
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        layout.channels[kVertexChannelColor] = {kChannelFormatFloat, 4};
        made->Resize(kVertices, kColorMask, 0, VertexLayouts::kVertexStreamsDefault, layout);
        StrideIterator<float> c = made->MakeStrideIterator<float>(kVertexChannelColor);
        for (uint32_t v = 0; v < kVertices; ++v)
            for (int k = 0; k < 4; ++k)
                (&c[v])[k] = (float)((v * 7 + (uint32_t)k * 13) % 256) / 255.0f;
        return made;
    }();
    return *data;
}

void BM_FloatToColorChannelCopyOfOneMillionVertices(benchmark::State& state)
{
    const VertexData& source = FloatColors();
    VertexData destination;
    destination.Resize(kVertices, kColorMask, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    for (auto _ : state)
    {
        CopyVertexDataChannels(kVertices, kColorMask, source, destination);
        benchmark::DoNotOptimize(destination.GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kVertices * 16);
}
BENCHMARK(BM_FloatToColorChannelCopyOfOneMillionVertices);

void BM_Anchor_MemcpyOfTheSourceColours(benchmark::State& state)
{
    const VertexData& source = FloatColors();
    std::vector<uint8_t> out((size_t)kVertices * 16);
    for (auto _ : state)
    {
        std::memcpy(out.data(), source.GetDataPtr(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)out.size());
}
BENCHMARK(BM_Anchor_MemcpyOfTheSourceColours);
} // namespace
