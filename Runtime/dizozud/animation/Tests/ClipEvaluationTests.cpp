/*
 * Samples a small muscle clip at chosen times and checks its curve values, the limits of its
 * stream reader and its dense frame lookup, along with a separate damping helper. A ClipMemory
 * keeps the reader's place in the streamed data between evaluations, so the result of a call must
 * not depend on which times were sampled before. Curves come out in a fixed order: two streamed,
 * one dense, then the constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ScalDamp.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;

namespace
{
// The clip is built from chain, which is declared after heap and therefore destroyed before the
// allocator it draws on.
class ClipEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        constant = MakeSampleMuscleClip(chain);
        clip = constant->m_Clip.Get();
    }
    // The output lives only for this call, so its values are copied out before it is destroyed.
    // The memory belongs to the caller because it carries the read position onwards.
    std::vector<float> Evaluate(ClipMemory& memory, float time)
    {
        ClipOutput* output = CreateClipOutput(*clip, heap);
        EvaluateClip(*clip, ClipInput{time}, memory, *output);
        std::vector<float> values(output->m_Values, output->m_Values + output->m_Count);
        DestroyClipOutput(output, heap);
        return values;
    }

    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator chain{heap};
    ClipMuscleConstant* constant = nullptr;
    Clip* clip = nullptr;
};
}

TEST_F(ClipEvaluationTest, EvaluatesStreamedDenseAndConstantCurvesInOrder)
{
    ClipMemory* memory = CreateClipMemory(*clip, 5, heap);
    struct Case
    {
        float time;
        std::vector<float> expected;   // streamed 0, 1; dense; constants
    };
    // The dense curve starts at 1 at time 0.5 and is halfway to its next sample, 2, at 0.55, which
    // gives 1.5.
    const Case cases[] = {
        {0.0f, {2.0f, 5.0f, 1.0f, 7.0f, 8.0f}},   // before the dense frames: frame 0
        {0.5f, {2.5f, 5.0f, 1.0f, 7.0f, 8.0f}},
        {0.55f, {2.55f, 5.0f, 1.5f, 7.0f, 8.0f}},
        {1.0f, {3.0f, 5.0f, 4.0f, 7.0f, 8.0f}},   // a frame at the time is applied; dense clamps
        {1.5f, {2.5f, 5.0f, 4.0f, 7.0f, 8.0f}},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> values = Evaluate(*memory, c.time);
        ASSERT_EQ(c.expected.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(c.expected[i], values[i], 1e-5f) << c.time << " curve " << i;
        // Reading one curve at a time, with the memory already at this time, must agree with the
        // full evaluation.
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_NEAR(c.expected[i], EvaluateClipAtIndex(*clip, ClipInput{c.time}, *memory, i), 1e-5f);
    }
    DestroyClipMemory(memory, heap);
}

TEST_F(ClipEvaluationTest, TheReaderAppliesEachFrameOnceAndReplaysFromTheStartWhenGoingBack)
{
    ClipMemory* memory = CreateClipMemory(*clip, 5, heap);
    const std::vector<float> first = Evaluate(*memory, 1.25f);
    // A second evaluation at the same time must give the same values without moving this offset.
    const uint32_t position = memory->m_StreamedClipCache.m_ReadByteOffset;
    EXPECT_EQ(first, Evaluate(*memory, 1.25f));
    EXPECT_EQ(position, memory->m_StreamedClipCache.m_ReadByteOffset);

    // Time 0.25 lies before the frames already applied, so the result is compared with a reader
    // that starts afresh.
    const std::vector<float> earlier = Evaluate(*memory, 0.25f);
    ClipMemory* fresh = CreateClipMemory(*clip, 5, heap);
    EXPECT_EQ(Evaluate(*fresh, 0.25f), earlier);
    DestroyClipMemory(fresh, heap);
    DestroyClipMemory(memory, heap);
}

TEST_F(ClipEvaluationTest, TheCurveCountDecidesHowManyConstantsAreOutput)
{
    // Three curves come before the constants, and the clip has two constants: counts of 3, 4, 5
    // and 9 therefore give 0, 1, 2 and 2.
    for (int32_t count : {3, 4, 5, 9})
    {
        ClipMemory* memory = CreateClipMemory(*clip, count, heap);
        EXPECT_EQ(std::min(std::max(count - 3, 0), 2), memory->m_ConstantClipValueCount) << count;
        DestroyClipMemory(memory, heap);
    }
}

TEST_F(ClipEvaluationTest, TheReaderNeverLeavesTheStreamsData)
{
    struct Case
    {
        const char* what;
        uint32_t word;
        uint32_t value;
        uint32_t size;
    };
    const Case cases[] = {
        {"sampled past the last frame", 0, Word(0.0f), 21},
        {"the end frame cut off", 0, Word(0.0f), 19},
        {"a key naming curve S", 7, 2, 21},
        {"a key naming a negative curve", 2, 0xFFFFFFFFu, 21},
        {"a key count past the data", 13, 0x40000000u, 21},
    };
    for (const Case& c : cases)
    {
        // Each case damages a clip of its own, so the fixture's clip stays intact.
        memory::ChainedAllocator own(heap);
        ClipMuscleConstant* damaged = MakeSampleMuscleClip(own);
        Clip& d = *damaged->m_Clip;
        d.m_StreamedClip.data[c.word] = c.value;
        d.m_StreamedClip.dataSize = c.size;
        ClipMemory* memory = CreateClipMemory(d, 5, heap);
        ClipOutput* output = CreateClipOutput(d, heap);
        // The times rise to infinity on one memory, which drives the reader as far as the data
        // lets it go.
        for (float time : {0.5f, 1.5f, 3.0f, std::numeric_limits<float>::infinity()})
        {
            EvaluateClip(d, ClipInput{time}, *memory, *output);
            // The size counts 32-bit words and the offset counts bytes: 21 words allow at most 84.
            EXPECT_LE(memory->m_StreamedClipCache.m_ReadByteOffset, c.size * 4) << c.what;
        }
        DestroyClipOutput(output, heap);
        DestroyClipMemory(memory, heap);
    }
}

TEST_F(ClipEvaluationTest, DenseBlendFramesClampToTheFirstAndLastFrame)
{
    struct Case
    {
        float time;
        int32_t left, right;
    };
    // 1e30 has no int32_t frame number and NaN has none either, so both must be settled before any
    // conversion: the first gives the last frame, the second frame 0.
    const Case cases[] = {{-1.0f, 0, 0}, {0.5f, 0, 1}, {0.62f, 1, 2}, {0.8f, 2, 2}, {1e30f, 2, 2},
                          {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    for (const Case& c : cases)
    {
        // No case expects -5, so an index left unwritten would show.
        int32_t left = -5, right = -5;
        float fraction = 0.0f;
        PrepareBlendValues(clip->m_DenseClip, c.time, left, right, fraction);
        EXPECT_EQ(c.left, left) << c.time;
        EXPECT_EQ(c.right, right) << c.time;
    }
}

TEST(ScalDampTest, MovesTowardsTheTargetByDeltaTimeOverDeltaPlusDampTime)
{
    struct Case
    {
        float dampTime, deltaTime, expected;
    };
    // From 0 towards 4 the step is 4 * delta / (delta + damp): 4 * 1 / 4 = 1 for a damp time of 3.
    // A delta of -1 counts by its size; taken as it stands, it would make the divisor 0 at a damp
    // time of 1.
    for (const Case& c : {Case{0.0f, 0.1f, 4.0f}, Case{1.0f, 1.0f, 2.0f}, Case{1.0f, -1.0f, 2.0f}, Case{3.0f, 1.0f, 1.0f}})
    {
        dynamics::ScalDamp damp{c.dampTime, 0.0f};
        damp.Evaluate(4.0f, c.deltaTime);
        EXPECT_FLOAT_EQ(c.expected, damp.m_Value);
    }
}
