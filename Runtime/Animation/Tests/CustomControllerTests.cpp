/*
 * Builds a controller around a single clip with BuildCustomController and checks its structure,
 * its parameters and that its memory is returned. The layout controller supplies the parameters
 * and their defaults, while layer, state machine and state are made for the clip.
 * CountingAllocator is passed to both the build and the destroy call, so its live count shows
 * whether every block came back.
 */
#include <cstdlib>
#include <cstring>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"

using namespace animatortest;

namespace
{
// Counts what is allocated and not yet given back.
class CountingAllocator : public dizozud::memory::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment) override
    {
        // The alignment is raised to at least 16 and the size rounded up to a multiple of 16, as
        // aligned_alloc wants a size that fits the alignment: 20 bytes become (20 + 15) / 16 * 16
        // = 32.
        void* p = std::aligned_alloc(alignment < 16 ? 16 : alignment, (size + 15) / 16 * 16);
        // A failed allocation is not counted, since no block exists that could be given back.
        if (p != nullptr)
            ++live;
        return p;
    }
    void Deallocate(void* pointer) override
    {
        // Null returns before the count changes; otherwise freeing null would hide a leaked block
        // by lowering the count.
        if (pointer == nullptr)
            return;
        --live;
        std::free(pointer);
    }
    int live = 0;
};

// Adds nothing to AnimatorTest; it gives these tests a suite name of their own.
class CustomControllerTest : public AnimatorTest
{
};
}

// One layer over one state machine of one looping state named after the clip, playing clip 0;
// the layout controller's parameters with its defaults (Speed 1.5, Count 3).
TEST_F(CustomControllerTest, TheOneClipControllerPlaysTheClipWithTheLayoutsParameters)
{
    AnimationClip& normal = PositionClip("Normal", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& pressed = PositionClip("Pressed", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    // The layout has two states and a transition on purpose: the checks below expect one state and
    // no transitions, so anything but the parameters carried over from it would show.
    AnimatorController* layout = MakeController(
        "Button", {{"Pressed", kTriggerType}, {"Speed", kFloatType, 1.5f}, {"Count", kInt32Type, 3.0f}},
        {TestLayer{"Base Layer", {{"Normal", 0, true}, {"Pressed", 1, false}}, {{0, 1, "Pressed"}}}}, {&normal, &pressed});
    const ControllerConstant& source = *layout->GetAsset();
    AnimationClip& walk = PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    CountingAllocator allocator;
    ControllerConstant* custom = RuntimeAnimatorController::BuildCustomController(walk, source, allocator);
    ASSERT_NE(nullptr, custom);
    // Shows that the build really used this allocator; without it, the zero at the end would also
    // hold for blocks taken elsewhere.
    EXPECT_GT(allocator.live, 0);

    // The counts are asserted before element 0 is read, so a wrong build stops the test instead of
    // reading past an array.
    ASSERT_EQ(1u, custom->m_LayerCount);
    ASSERT_EQ(1u, custom->m_StateMachineCount);
    const LayerConstant& layer = *custom->m_LayerArray[0].Get();
    EXPECT_EQ(0u, layer.m_StateMachineIndex);
    EXPECT_EQ(0u, layer.m_StateMachineMotionSetIndex);
    EXPECT_TRUE(layer.m_IKPass);
    EXPECT_EQ(0, layer.m_LayerBlendingMode);
    EXPECT_TRUE(layer.m_SkeletonMask.IsNull());
    const dizozud::human::HumanPoseMask full = dizozud::human::FullBodyMask();
    for (int bit = 0; bit < 66; ++bit)
        EXPECT_EQ(full.test(bit), layer.m_BodyMask.test(bit)) << bit;

    const StateMachineConstant& machine = *custom->m_StateMachineArray[0].Get();
    ASSERT_EQ(1u, machine.m_StateConstantCount);
    EXPECT_EQ(0u, machine.m_DefaultState);
    EXPECT_EQ(0u, machine.m_AnyStateTransitionConstantCount);
    EXPECT_EQ(0u, machine.m_SelectorStateConstantCount);
    EXPECT_EQ(1u, machine.m_MotionSetCount);
    const StateConstant& state = *machine.m_StateConstantArray[0].Get();
    // Name, path and full path share the hash of the bare clip name; no layer name is put in
    // front.
    const uint32_t walkID = Hash("Walk");
    EXPECT_EQ(walkID, state.m_NameID);
    EXPECT_EQ(walkID, state.m_PathID);
    EXPECT_EQ(walkID, state.m_FullPathID);
    EXPECT_TRUE(state.m_Loop);
    EXPECT_EQ(1.0f, state.m_Speed);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_TRUE(state.m_WriteDefaultValues);
    EXPECT_EQ(0u, state.m_TransitionConstantCount);
    ASSERT_EQ(1u, state.m_BlendTreeConstantCount);
    const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0].Get();
    ASSERT_EQ(1u, tree.m_NodeCount);
    EXPECT_EQ(0u, tree.m_NodeArray[0].Get()->m_ClipID);

    // The parameter layout and its defaults, entry for entry.
    const ValueArrayConstant& values = *custom->m_Values;
    ASSERT_EQ(source.m_Values->m_Count, values.m_Count);
    // Compares whole entries, so the order of the parameters and each field of an entry must match
    // the source.
    EXPECT_EQ(0, std::memcmp(source.m_Values->m_ValueArray.Get(), values.m_ValueArray.Get(), values.m_Count * sizeof(ValueConstant)));
    const ValueArray& defaults = *custom->m_DefaultValues;
    const ValueArray& sourceDefaults = *source.m_DefaultValues;
    ASSERT_EQ(sourceDefaults.m_FloatCount, defaults.m_FloatCount);
    ASSERT_EQ(sourceDefaults.m_IntCount, defaults.m_IntCount);
    // Speed is the only float and Count the only integer; the trigger Pressed adds to neither
    // count.
    ASSERT_EQ(1u, defaults.m_FloatCount);
    EXPECT_EQ(1.5f, defaults.m_FloatValues[0]);
    ASSERT_EQ(1u, defaults.m_IntCount);
    EXPECT_EQ(3, defaults.m_IntValues[0]);

    // Needs the allocator the controller was built with, as the blocks go back to it one by one.
    RuntimeAnimatorController::DestroyCustomController(custom, allocator);
    EXPECT_EQ(0, allocator.live) << "every block goes back";
    // Destroying null is allowed and does nothing that the test could notice.
    RuntimeAnimatorController::DestroyCustomController(nullptr, allocator);
}

// A layout without parameters gives a controller without values; it too is freed whole.
TEST_F(CustomControllerTest, ALayoutWithoutParametersGivesNoValues)
{
    AnimationClip& walk = PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimatorController* layout = MakeController("Plain", {}, {TestLayer{"Base Layer", {{"Walk", 0}}, {}}}, {&walk});
    CountingAllocator allocator;
    ControllerConstant* custom = RuntimeAnimatorController::BuildCustomController(walk, *layout->GetAsset(), allocator);
    ASSERT_NE(nullptr, custom);
    // Both value objects exist even with no parameters, so code may follow the pointers without a
    // null check and finds counts of 0.
    EXPECT_EQ(0u, custom->m_Values->m_Count);
    EXPECT_EQ(0u, custom->m_DefaultValues->m_FloatCount);
    RuntimeAnimatorController::DestroyCustomController(custom, allocator);
    EXPECT_EQ(0, allocator.live);
}
