// Reading a stored clip beside its anchor in the same run: a clip of 200 position curves of 300
// keys each, read with the native streamed reader, against a memcpy of the same stored bytes.
// The aim: BM_ReadClip200Curves within 3 times BM_Anchor_CopyStoredBytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr int kCurves = 200;
constexpr int kKeys = 300;

// The object model, the stored clip and a clip to read it into.
class StoredClip
{
public:
    // The stored bytes are made once here, so neither benchmark times object creation or writing.
    StoredClip() : bytes(kMemTempAlloc)
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        // The model comes before the first CreateObjectFromCode, since both clips are created
        // inside it.
        m_Model = std::make_unique<ScopedObjectModel>(options);
        AnimationClip* source = CreateObjectFromCode<AnimationClip>();
        source->SetName("Walk");
        for (int c = 0; c < kCurves; ++c)
        {
            AnimationClip::Vector3Curve record;
            record.path = "Root/Bone" + std::to_string(c);
            for (int k = 0; k < kKeys; ++k)
            {
                // Keys lie 1/30 s apart, so the last one, k = 299, falls at about 9.97 s.
                const float t = k / 30.0f;
                // Time drives x and z and the curve's number drives y, so no two keys of the clip
                // hold the same data.
                record.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(t, (float)c, -t)));
            }
            source->GetPositionCurves().push_back(std::move(record));
        }
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(kNoTransferInstructionFlags).InitWrite(sink);
        source->VirtualRedirectTransfer(writer);
        // Completing the cached writer ends the write. It has to come before bytes is read,
        // because both benchmarks take the size and content from there.
        writer.GetCachedWriter().CompleteWriting();
        target = CreateObjectFromCode<AnimationClip>();
    }

    dynamic_array<uint8_t> bytes;
    AnimationClip* target = nullptr;

private:
    std::unique_ptr<ScopedObjectModel> m_Model;
};

void BM_ReadClip200Curves(benchmark::State& state)
{
    StoredClip stored;
    for (auto _ : state)
    {
        // Source and reader are built anew for each pass, so their setup counts in the measured
        // time. The target is the same clip throughout, so every pass after the first reads over
        // curves that are already there.
        MemoryCacheReader source(stored.bytes);
        StreamedBinaryRead<false> reader;
        reader.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, stored.bytes.size());
        stored.target->VirtualRedirectTransfer(reader);
        benchmark::DoNotOptimize(stored.target->GetPositionCurves().data());
    }
    // Checked once after the loop, outside the timing: a read that stopped early would look fast,
    // so it is reported as an error.
    if (stored.target->GetPositionCurves().size() != (size_t)kCurves)
        state.SkipWithError("the clip was not read whole");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stored.bytes.size());
}
BENCHMARK(BM_ReadClip200Curves);

void BM_Anchor_CopyStoredBytes(benchmark::State& state)
{
    StoredClip stored;
    // Allocated before the loop, so that the anchor times the copy alone.
    std::vector<uint8_t> copy(stored.bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), stored.bytes.data(), stored.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stored.bytes.size());
}
BENCHMARK(BM_Anchor_CopyStoredBytes);
}
