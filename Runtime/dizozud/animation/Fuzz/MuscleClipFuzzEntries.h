#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/animation/RootMotion.h"

// The entry of the muscle clip fuzz harness (Fuzz/MuscleClipFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test: the stored blob (its size, then the muscle clip) read by
// each reader (streamed in both byte orders, tolerant under its own type tree) into an owner's
// chained allocator, checked as a clip checks it on load, and a muscle clip the check passes
// evaluated the way players evaluate it (curves at times forwards, backwards, past the end and
// infinite; root-motion and humanoid steps across loops). Null when what must hold held: the check is the
// evaluation's only guard, so nothing it passes may read outside the clip's arrays.
namespace musclefuzz
{
using namespace dizozud;
using namespace dizozud::animation;

struct Owner
{
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator allocator{heap};
    ClipMuscleConstant* clip = nullptr;
    uint32_t size = 0;
    bool accepted = true;

    static const char* GetTypeString() { return "MuscleClipOwner"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        accepted = TransferBlobSerialize(clip, "m_MuscleClip", size, "m_MuscleClipSize", transfer);
        transfer.SetUserData(previous);
    }
};

inline void Evaluate(const ClipMuscleConstant& constant)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return;
    const uint64_t curves = GetClipCurveCount(*clip);
    if (curves > (1u << 20))
        return;   // the reader bounded every array by the input; this only keeps a run short
    ClipMemory* memory = CreateClipMemory(*clip, (int32_t)curves, heap);
    ClipOutput* output = CreateClipOutput(*clip, heap);
    if (memory != nullptr && output != nullptr)
    {
        for (float time : {0.0f, 0.5f, 0.25f, 3.0f, std::numeric_limits<float>::infinity(), -1.0f})
            EvaluateClip(*clip, ClipInput{time}, *memory, *output);
        MotionOutput out;
        ClipMuscleInput input;
        const float steps[][2] = {{0.0f, 0.1f}, {0.9f, 1.1f}, {0.9f, 3.1f}, {1.1f, 0.9f}, {0.5f, std::numeric_limits<float>::infinity()}};
        for (const auto& step : steps)
        {
            input.m_PreviousTime = step[0];
            input.m_Time = step[1];
            EvaluateClipMusclePrevTime(constant, input, out, *memory);
            EvaluateClipRootMotionDeltaX(constant, input, out, *memory);
            human::HumanPose pose;
            EvaluateClipMuscle(constant, input, output->m_Values, out, pose, *memory);
        }
    }
    DestroyClipOutput(output, heap);
    DestroyClipMemory(memory, heap);
}

inline const char* Check(const Owner& owner)
{
    if (owner.clip == nullptr)
        return nullptr;
    const char* error = nullptr;
    if (owner.accepted && IsValidClipMuscleConstant(*owner.clip, error))
        Evaluate(*owner.clip);
    return nullptr;
}

inline const char* FuzzMuscleClip(const uint8_t* data, size_t size)
{
    return transferfuzz::ReadByEachReaderAndCheck<Owner>(data, size, "MuscleClipOwner", &Check);
}
}
