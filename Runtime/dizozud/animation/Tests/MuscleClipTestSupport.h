/*
 * Builds small muscle clips in memory for the tests and provides an owner that can transfer one as
 * a blob. The builders take the clip, its arrays and its binding from the allocator passed in and
 * link them through offset pointers. Nothing is freed here, so that allocator must live as long as
 * the clip is used. SetArray keeps each array and its count in step, and Word packs floats into
 * the integer stream of a streamed clip.
 */
#pragma once

#include <cstring>
#include <initializer_list>

#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"

namespace muscletest
{
using namespace dizozud;
using namespace dizozud::animation;

// An asset holding one muscle clip blob the way the clip asset does: its own chained allocator
// as the blob allocator, the blob pointer and the stored size.
struct MuscleClipOwner
{
    // Must stay declared before the allocator, which is constructed on top of it. Members are
    // destroyed in reverse order, so the heap is still there when the allocator goes.
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator allocator{heap};
    ClipMuscleConstant* clip = nullptr;
    uint32_t size = 0;
    // Holds what the last transfer of the blob returned, so a test can tell a refused blob from
    // one that was read.
    bool accepted = true;

    static const char* GetTypeString() { return "MuscleClipOwner"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The blob transfer finds its allocator through the user data. The earlier value is kept
        // and put back, so an enclosing transfer does not go on with this owner's allocator.
        void* previous = transfer.GetUserData();
        // The cast fixes the pointer type before it turns into void*: what reads it back has to
        // cast to the same type, and a base pointer may differ from a derived one.
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        accepted = TransferBlobSerialize(clip, "m_MuscleClip", size, "m_MuscleClipSize", transfer);
        transfer.SetUserData(previous);
    }
};

// Copies the list into memory from the allocator, then sets pointer and count together. An array
// set earlier is not released; its memory stays with the allocator.
template<class T>
void SetArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<T>& pointer, std::initializer_list<T> values)
{
    T* elements = allocator.ConstructArray<T>(values.size());
    size_t i = 0;
    for (const T& value : values)
        elements[i++] = value;
    pointer.Set(elements);
    count = (uint32_t)values.size();
}

// Returns the bits of the float, not its rounded value: 1.0f gives 0x3F800000. Copying the bytes
// avoids reading a float through an integer pointer, which is undefined.
inline uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

// A clip of `curveCount` dense curves at one frame a second, the samples frame after frame, with
// one start and stop value per curve; no binding values, everything else at its defaults.
inline ClipMuscleConstant* MakeDenseMuscleClip(memory::Allocator& allocator, uint32_t curveCount, std::initializer_list<float> samples,
                                               std::initializer_list<ValueDelta> deltas)
{
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    // The binding exists but holds no values, so code that follows the pointer finds an empty
    // list.
    clip->m_Binding.Set(allocator.Construct<ValueArrayConstant>());
    clip->m_DenseClip.m_CurveCount = curveCount;
    // Six samples for two curves make three frames. Zero curves give zero frames instead of a
    // division by zero, and samples that do not fill a last frame are left out of the count.
    clip->m_DenseClip.m_FrameCount = curveCount != 0 ? (uint32_t)(samples.size() / curveCount) : 0;
    clip->m_DenseClip.m_SampleRate = 1.0f;
    SetArray<float>(allocator, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray, samples);
    SetArray<ValueDelta>(allocator, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta, deltas);
    return constant;
}

// A clip of two streamed curves (keys at 0 and 1, end frame at 2), one dense curve of three
// frames, two constant curves and a binding of three values; channels 0 and 7 bound.
inline ClipMuscleConstant* MakeSampleMuscleClip(memory::Allocator& allocator)
{
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    constant->m_Clip.Set(clip);
    // Each frame is its time, its number of keys and five words a key: the curve index, two words
    // that are zero here, the slope and the value. Curve 0 starts at 2 with slope 1 and reaches 3
    // at time 1, where its next key starts at 3 with slope -1. Curve 1 stays at 5. The last frame
    // has no keys and marks the end.
    SetArray<uint32_t>(allocator, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data,
                       {Word(0.0f), 2u, 0u, Word(0.0f), Word(0.0f), Word(1.0f), Word(2.0f),
                        1u, Word(0.0f), Word(0.0f), Word(0.0f), Word(5.0f),
                        Word(1.0f), 1u, 0u, Word(0.0f), Word(0.0f), Word(-1.0f), Word(3.0f),
                        Word(2.0f), 0u});
    clip->m_StreamedClip.curveCount = 2;
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 1;
    clip->m_DenseClip.m_SampleRate = 10.0f;
    // With ten frames a second, the three dense samples lie at 0.5, 0.6 and 0.7 seconds.
    clip->m_DenseClip.m_BeginTime = 0.5f;
    SetArray<float>(allocator, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray, {1.0f, 2.0f, 4.0f});
    SetArray<float>(allocator, clip->m_ConstantClip.dataSize, clip->m_ConstantClip.data, {7.0f, 8.0f});
    ValueArrayConstant* binding = allocator.Construct<ValueArrayConstant>();
    SetArray<ValueConstant>(allocator, binding->m_Count, binding->m_ValueArray,
                            {ValueConstant{11, 12, 1, 0}, ValueConstant{21, 22, 1, 1}, ValueConstant{31, 32, 6, 0}});
    clip->m_Binding.Set(binding);
    constant->m_IndexArray[0] = 0;
    // Two streamed, one dense and two constant curves make five, so 4 is the last valid curve
    // index.
    constant->m_IndexArray[7] = 4;
    SetArray<ValueDelta>(allocator, constant->m_ValueArrayDeltaCount, constant->m_ValueArrayDelta,
                         {ValueDelta{0.5f, 1.5f}, ValueDelta{-1.0f, 2.0f}});
    SetArray<float>(allocator, constant->m_ValueArrayReferencePoseCount, constant->m_ValueArrayReferencePose,
                    {0.25f, 0.75f, 1.25f});
    constant->m_StartTime = 0.1f;
    constant->m_StopTime = 2.0f;
    constant->m_CycleOffset = 0.3f;
    constant->m_StartX.t = math::float4(1.0f, 2.0f, 3.0f, 0.0f);
    // This and the writes to goal 3 and translation DoF 6 hit the last element of their arrays, so
    // a transfer that cuts an array short can be noticed.
    constant->m_DeltaPose.m_DoFArray[51] = 0.5f;
    constant->m_DeltaPose.m_GoalArray[3].m_WeightR = 0.75f;
    constant->m_DeltaPose.m_RightHandPose.m_Grab = 0.125f;
    constant->m_DeltaPose.m_TDoFArray[6] = math::float4(1.0f, 0.0f, -1.0f, 0.0f);
    constant->m_LoopTime = true;
    constant->m_Mirror = true;
    constant->m_KeepOriginalPositionY = false;
    constant->m_HeightFromFeet = true;
    return constant;
}
}
