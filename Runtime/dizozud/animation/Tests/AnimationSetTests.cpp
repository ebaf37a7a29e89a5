/*
 * Checks the memory created for an animation set: slots without a clip get none, and a stored
 * total count limits how many constant values are kept. One set serves all cases, with the sample
 * clip in slot 1 and a new stored count each time.
 */
#include <gtest/gtest.h>

#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/animation/Tests/MuscleClipTestSupport.h"

using namespace muscletest;

TEST(AnimationSetTest, MissingClipsGetNoMemoryAndStoredCountsLimitTheConstants)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    memory::ChainedAllocator chain(heap);
    AnimationSet* set = CreateAnimationSet(3, 2, 4, heap);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(-1, set->m_AdditionalIndexArray[3]);
    EXPECT_EQ(-1, set->m_GravityWeightIndex);

    AnimationSetMemory* empty = CreateAnimationSetMemory(*set, false, heap);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, empty->m_ClipMemory[i]);
    EXPECT_EQ(0u, empty->m_ClipOutput->m_Count);
    DestroyAnimationSetMemory(empty, heap);

    // The sample clip has 2 streamed, 1 dense and 2 constant curves.
    set->m_ClipConstArray[1].m_ClipConstant = MakeSampleMuscleClip(chain);
    struct Case
    {
        bool stored;
        int32_t storedCount;
        int32_t constants;
        uint32_t output;
    };
    // The clip has 2 + 1 = 3 curves that are not constant. Without a stored count both constants
    // stay, giving 5 outputs; a count of 4 leaves 4 - 3 = 1 constant; a count of 1 leaves none,
    // yet the output still holds 3.
    for (const Case& c : {Case{false, 0, 2, 5}, Case{true, 4, 1, 4}, Case{true, 1, 0, 3}})
    {
        set->m_ClipConstArray[1].m_TotalCount = c.storedCount;
        AnimationSetMemory* memory = CreateAnimationSetMemory(*set, c.stored, heap);
        ASSERT_NE(nullptr, memory->m_ClipMemory[1]);
        EXPECT_EQ(c.constants, memory->m_ClipMemory[1]->m_ConstantClipValueCount) << c.storedCount;
        // Never smaller than what evaluating the clip writes.
        EXPECT_EQ(c.output, memory->m_ClipOutput->m_Count) << c.storedCount;
        DestroyAnimationSetMemory(memory, heap);
    }
    DestroyAnimationSet(set, heap);
    // Destroying a null set must be harmless.
    DestroyAnimationSet(nullptr, heap);
}
