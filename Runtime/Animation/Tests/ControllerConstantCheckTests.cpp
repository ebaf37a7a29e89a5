/*
 * Checks that IsValidControllerConstant accepts a well-formed controller and refuses one with a
 * single broken index, count or pointer, with a message that names the broken part. Each case
 * builds a fresh TwoStateController, damages it in place through the accessors and runs the check.
 * The accessors follow the controller's own arrays, so a case must reach its target before it
 * breaks anything on the way there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Animation/ControllerConstantCheck.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/BlendTree.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachineConstant.h"

namespace
{
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

// The two-state controller with its selector, in an allocator of its own.
struct TwoStateController
{
    // The order of these members matters: alloc draws on heap, and the constructor builds
    // controller inside alloc. They are destroyed in reverse, so the chained allocator goes before
    // its heap.
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator alloc{heap, 4096};
    ControllerConstant* controller;

    // Destination 1 makes state 0 lead to state 1, and true adds one selector that leads to state
    // 0. State 1 is made with a transition count of 0, so the cases change transitions on state 0
    // only.
    TwoStateController() : controller(controllertest::MakeTwoStateControllerBlob(alloc, 1, true)) {}

    StateMachineConstant& Machine() { return *controller->m_StateMachineArray[0].Get(); }
    StateConstant& State(uint32_t s) { return *Machine().m_StateConstantArray[s].Get(); }
    // Each state has one blend tree made from a single clip, so node 0 is both its root and its
    // leaf; state s plays clip s.
    BlendTreeNodeConstant& Leaf(uint32_t s) { return *State(s).m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get(); }
};

TEST(ControllerConstantCheckTests, AWellFormedControllerPasses)
{
    TwoStateController made;
    const char* error = nullptr;
    // Two clips are the fewest this controller can pass with, since its leaves name clips 0 and 1.
    EXPECT_TRUE(IsValidControllerConstant(*made.controller, 2, error)) << (error != nullptr ? error : "");
}

// Each case breaks one index the evaluation would follow.
TEST(ControllerConstantCheckTests, EveryIndexOutsideItsArrayIsRefused)
{
    struct Case
    {
        const char* name;
        uint32_t clipCount;
        std::function<void(TwoStateController&)> breakIt;
        // The first case breaks nothing in the controller: with a clip list of one, the leaf of
        // state 1 that plays clip 1 is already out of range.
        const char* error;
    } cases[] = {
        {"leaf clip past the clip list", 1, [](TwoStateController&) {}, "clip"},
        {"layer state machine", 2, [](TwoStateController& m) { m.controller->m_LayerArray[0].Get()->m_StateMachineIndex = 1; },
         "state machine"},
        {"layer motion set", 2,
         [](TwoStateController& m) { m.controller->m_LayerArray[0].Get()->m_StateMachineMotionSetIndex = 1; }, "motion set"},
        {"default state", 2, [](TwoStateController& m) { m.Machine().m_DefaultState = 2; }, "default state"},
        // A count near 2^32 would have the player allocate 16 GiB of motion-set weights.
        {"motion sets near 2^32", 2, [](TwoStateController& m) { m.Machine().m_MotionSetCount = 0xFFFFFFF0u; }, "motion sets"},
        {"more motion sets than layers", 2, [](TwoStateController& m) { m.Machine().m_MotionSetCount = 2; }, "motion sets"},
        {"transition destination", 2,
         [](TwoStateController& m) { m.State(0).m_TransitionConstantArray[0].Get()->m_DestinationState = 5; },
         "transition leads"},
        {"selector destination past the selectors", 2,
         [](TwoStateController& m) {
             // The encoding value plus n names selector n. The controller has one selector, so
             // plus 0 is in range and plus 1 is the first value past it.
             m.State(0).m_TransitionConstantArray[0].Get()->m_DestinationState = kSelectorStateEncoding + 1;
         },
         "transition leads"},
        {"selector transition", 2,
         [](TwoStateController& m) {
             m.Machine().m_SelectorStateConstantArray[0].Get()->m_TransitionConstantArray[0].Get()->m_Destination = 7;
         },
         "selector transition"},
        {"state tree index", 2, [](TwoStateController& m) { m.State(1).m_BlendTreeConstantIndexArray[0] = 3; }, "blend tree"},
        {"tree child", 2,
         [](TwoStateController& m) {
             // Static because the node keeps a pointer to it after the lambda has returned. Index
             // 0 lies inside the node array but names the root itself, so a range test alone would
             // accept it, and a walk down the tree would never end.
             static uint32_t self = 0;
             BlendTreeNodeConstant& root = m.Leaf(0);
             root.m_ChildCount = 1;
             root.m_ChildIndices.Set(&self);
         },
         "child"},
        {"missing state", 2, [](TwoStateController& m) { m.Machine().m_StateConstantArray[1].Set(nullptr); }, "state is missing"},
        {"missing values", 2, [](TwoStateController& m) { m.controller->m_DefaultValues.Set(nullptr); }, "values"},
    };
    for (const Case& c : cases)
    {
        TwoStateController made;
        c.breakIt(made);
        const char* error = nullptr;
        EXPECT_FALSE(IsValidControllerConstant(*made.controller, c.clipCount, error)) << c.name;
        // An assertion rather than an expectation, because the next line builds a std::string from
        // the pointer, which is undefined for null.
        ASSERT_NE(nullptr, error) << c.name;
        EXPECT_NE(std::string::npos, std::string(error).find(c.error)) << c.name << ": " << error;
    }
}

// The state machine's memory and workspace take one block per motion set from this count, so a
// stored count near 2^32 must stop at the load, not at the allocation.
TEST(ControllerConstantCheckTests, AMotionSetCountPastTheLayersIsRefused)
{
    struct Case
    {
        uint32_t motionSets;
        // One layer allows one motion set, so 2 is the first count refused. The two large values
        // are negative when read as signed 32-bit numbers, so a signed comparison with the layer
        // count would let them through.
        bool valid;
    } cases[] = {{1, true}, {2, false}, {0xFFFFFFFFu, false}, {0x80000001u, false}};
    for (const Case& c : cases)
    {
        TwoStateController made;
        made.Machine().m_MotionSetCount = c.motionSets;
        const char* error = nullptr;
        EXPECT_EQ(c.valid, IsValidControllerConstant(*made.controller, 2, error)) << c.motionSets;
        if (!c.valid)
        {
            ASSERT_NE(nullptr, error) << c.motionSets;
            EXPECT_NE(std::string::npos, std::string(error).find("motion sets")) << error;
        }
    }
}

TEST(ControllerConstantCheckTests, LeavesWithoutAClipAndTransitionsWithoutADestinationPass)
{
    for (uint32_t destination : {kNoDestination, kSelectorStateEncoding})
    {
        // With a clip count of 1 the leaf of state 1, which plays clip 1, would be refused;
        // kNoClip exempts it, while the leaf of state 0 still passes with clip 0. The bare
        // selector encoding names selector 0, which exists.
        TwoStateController made;
        made.Leaf(1).m_ClipID = kNoClip;
        made.State(0).m_TransitionConstantArray[0].Get()->m_DestinationState = destination;
        const char* error = nullptr;
        EXPECT_TRUE(IsValidControllerConstant(*made.controller, 1, error)) << destination << (error != nullptr ? error : "");
    }
}
}
