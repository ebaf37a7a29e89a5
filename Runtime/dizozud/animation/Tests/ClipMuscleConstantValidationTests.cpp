/*
 * Checks the validator that must refuse a muscle clip before evaluation can index outside its
 * arrays, and the flattened form of such a clip. The first test damages the sample clip in one
 * place per case, so the indices and counts in its table depend on how that sample is laid out.
 * The last test writes the same sample as a blob, copies the bytes elsewhere, reads them there and
 * ends with the validator again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Runtime/Serialize/Blobification.h"
#include "Runtime/Serialize/BuildTargetSelection.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;

TEST(ClipMuscleConstantValidationTest, RefusesClipsWhoseEvaluationWouldLeaveTheirArrays)
{
    struct Case
    {
        const char* what;
        std::function<void(ClipMuscleConstant&)> damage;
        bool valid;
    };
    // The stream is a run of frames: two header words, the second being the key count, then five
    // words per key starting with its curve index. Frames start at words 0, 12 and 19 of 21, so
    // word 13 is a count, and 3 keys would need 15 words where 7 remain. There are S = 2 streamed,
    // D = 1 sampled and C = 2 constant curves, which makes 4 the last valid index and 5 the first
    // refused.
    const Case cases[] = {
        {"the sample clip", [](ClipMuscleConstant&) {}, true},
        {"a key naming curve S", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[7] = 2; }, false},
        {"a key naming a negative curve", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[2] = 0xFFFFFFFFu; }, false},
        {"a frame with more keys than data", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[13] = 3; }, false},
        {"a stream cut inside a frame header", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.dataSize = 20; }, false},
        {"an empty last frame", [](ClipMuscleConstant& c) { c.m_Clip->m_StreamedClip.data[20] = 0; }, true},
        {"more frames than samples", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 4; }, false},
        {"frames times curves past the samples", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_CurveCount = 2; }, false},
        {"a negative frame count", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = -1; }, false},
        {"sampled curves without frames", [](ClipMuscleConstant& c) { c.m_Clip->m_DenseClip.m_FrameCount = 0; }, false},
        {"a channel naming the last curve", [](ClipMuscleConstant& c) { c.m_IndexArray[100] = 4; }, true},
        {"a channel naming curve S + D + C", [](ClipMuscleConstant& c) { c.m_IndexArray[100] = 5; }, false},
        {"a channel index below -1", [](ClipMuscleConstant& c) { c.m_IndexArray[3] = -2; }, false},
    };
    for (const Case& c : cases)
    {
        memory::DizozudAllocator heap(kMemTempAlloc);
        memory::ChainedAllocator allocator(heap);
        ClipMuscleConstant* constant = MakeSampleMuscleClip(allocator);
        c.damage(*constant);
        // Reset for each case, because the second check below takes a null message to mean
        // acceptance.
        const char* error = nullptr;
        EXPECT_EQ(c.valid, IsValidClipMuscleConstant(*constant, error)) << c.what;
        EXPECT_EQ(c.valid, error == nullptr) << c.what;
    }
}

TEST(ClipMuscleConstantValidationTest, ADefaultMuscleClipWithoutCurvesIsValid)
{
    ClipMuscleConstant constant;
    const char* error = nullptr;
    EXPECT_TRUE(IsValidClipMuscleConstant(constant, error));
    // With no curves the total is 0, so even index 0 is out of range.
    constant.m_IndexArray[0] = 0;
    EXPECT_FALSE(IsValidClipMuscleConstant(constant, error));
    EXPECT_NE(nullptr, error);
}

TEST(ClipMuscleConstantBlobTest, AFlattenedMuscleClipIsUsedInPlaceAfterAByteCopy)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    memory::ChainedAllocator allocator(heap);
    ClipMuscleConstant* constant = MakeSampleMuscleClip(allocator);
    // An empty array whose pointer is set is still written as an empty array.
    constant->m_Clip->m_Binding->m_ValueArray.Set(constant->m_Clip->m_Binding->m_ValueArray.Get());

    BlobWrite::container blob(kMemTempAlloc);
    BlobWrite writer(blob, kNoTransferInstructionFlags, BuildTargetSelection::kNoTargetPlatform);
    writer.Transfer(*constant, "Base");
    ASSERT_GE(blob.size(), sizeof(ClipMuscleConstant));

    // The bytes are read as a ClipMuscleConstant with no fix-up step, so the buffer itself has to
    // supply the alignment.
    alignas(16) static uint8_t copy[8192];
    ASSERT_LE(blob.size(), sizeof(copy));
    std::memcpy(copy, blob.data(), blob.size());
    const ClipMuscleConstant& moved = *reinterpret_cast<const ClipMuscleConstant*>(copy);
    ASSERT_FALSE(moved.m_Clip.IsNull());
    const Clip& clip = *moved.m_Clip;
    // The clip must lie inside the copy: a stored absolute address would still point into the old
    // blob.
    EXPECT_GT(reinterpret_cast<const uint8_t*>(&clip), copy);
    EXPECT_LT(reinterpret_cast<const uint8_t*>(&clip), copy + blob.size());
    EXPECT_EQ(21u, clip.m_StreamedClip.dataSize);
    EXPECT_EQ(5.0f, reinterpret_cast<const float&>(clip.m_StreamedClip.data[11]));
    EXPECT_EQ(4.0f, clip.m_DenseClip.m_SampleArray[2]);
    EXPECT_EQ(8.0f, clip.m_ConstantClip.data[1]);
    EXPECT_EQ(31u, clip.m_Binding->m_ValueArray[2].m_ID);
    EXPECT_EQ(2.0f, moved.m_ValueArrayDelta[1].m_Stop);
    EXPECT_EQ(1.25f, moved.m_ValueArrayReferencePose[2]);
    EXPECT_EQ(4, moved.m_IndexArray[7]);
    EXPECT_TRUE(moved.m_HeightFromFeet);
    const char* error = nullptr;
    EXPECT_TRUE(IsValidClipMuscleConstant(moved, error));
}
