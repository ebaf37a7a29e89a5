/*
 * Checks state machine evaluation on a small machine of two states, each playing a one-second
 * clip. A fixture test calls Build with its transitions, writes parameter values, then calls Step,
 * which runs one evaluation; it reads the outcome from the memory, the output and the playables
 * wired under the layer. Memory carries the running transition from one Step to the next, so the
 * order of value changes and steps is part of each test. Transition timing and interruption order
 * are also tested through direct calls, without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/dizozud/statemachine/StateMachine.h"
#include "Runtime/dizozud/statemachine/Tests/RecordingPlayables.h"

using namespace dizozud;
using namespace dizozud::statemachine;
using namespace smtest;

namespace
{
// Parameter ids, distinct and unrelated to the position of the value; conditions name a parameter
// by id.
constexpr uint32_t kTrigger = 501;
constexpr uint32_t kFlag = 502;
constexpr uint32_t kCount = 503;
constexpr uint32_t kSpeed = 504;
// Clips are never dereferenced by the kernel: distinct addresses stand for them.
AnimationClip* const kClipA = reinterpret_cast<AnimationClip*>(0x1000);
AnimationClip* const kClipB = reinterpret_cast<AnimationClip*>(0x2000);


// Parameters (a trigger, a bool, an int, a float), two one-second clips, and states A and B
// built with the shared create functions; evaluations drive recording playables.
class StateMachineTest : public ::testing::Test
{
protected:
    // Looped tests also call this by hand, so it recreates what TearDown destroys, except the
    // machine, memory and workspace, which come from Build.
    void SetUp() override
    {
        parameters = CreateValueArrayConstant(kFloatType, 4, heap);
        const uint32_t types[] = {kTriggerType, kBoolType, kInt32Type, kFloatType};
        const uint32_t ids[] = {kTrigger, kFlag, kCount, kSpeed};
        // Positions within the array of each value type. The trigger and the flag are both stored
        // as bools, so they take m_BoolValues[0] and [1]; the int and the float each start their
        // own array at 0.
        const uint32_t indices[] = {0, 1, 0, 0};
        for (uint32_t i = 0; i < 4; ++i)
            parameters->m_ValueArray[i] = ValueConstant{ids[i], 0, types[i], indices[i]};
        values = CreateValueArray(parameters, heap);
        values->m_FloatValues[0] = 1.0f;
        set = animation::CreateAnimationSet(2, 1, 0, heap);
        for (uint32_t i = 0; i < 2; ++i)
        {
            // With a length of one second and speed 1, normalized time equals elapsed seconds: a
            // Step of 0.7 puts a state at 0.7.
            clipConstants[i].m_StopTime = 1.0f;
            set->m_ClipConstArray[i].m_ClipConstant = &clipConstants[i];
        }
        set->m_ClipConstArray[0].m_Clip = kClipA;
        set->m_ClipConstArray[1].m_Clip = kClipB;
        layer = graph.CreateMixer();
        // The output expects an array of layer playables; the address of this one pointer serves
        // as an array of one.
        output.m_MotionSetPlayableArray = &layer;
        triggerFlags[0] = triggerFlags[1] = false;
    }
    // The pointers are not cleared here. A test that calls this itself must run SetUp and Build
    // before the next TearDown, or the same objects would be destroyed twice.
    void TearDown() override
    {
        DestroyStateMachineWorkspace(workspace, heap);
        DestroyStateMachineMemory(memory, heap);
        DestroyStateMachineConstant(machine, heap);
        animation::DestroyAnimationSet(set, heap);
        DestroyValueArray(values, heap);
        DestroyValueArrayConstant(parameters, heap);
    }

    // States A (clip 0, with `fromA`) and B (clip 1, with `fromB`), any-state transitions, selectors.
    void Build(std::vector<TransitionConstant*> fromA, std::vector<TransitionConstant*> fromB = {},
               std::vector<TransitionConstant*> anyState = {}, std::vector<SelectorStateConstant*> selectors = {})
    {
        StateConstant* states[2];
        for (uint32_t s = 0; s < 2; ++s)
        {
            // The state's index doubles as its clip id, so A plays kClipA and B plays kClipB.
            animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(s, heap);
            std::vector<TransitionConstant*>& list = s == 0 ? fromA : fromB;
            // The ids differ by state so that one can be looked up: B gets 101, 201 and 301, and
            // the goto test asks for 201.
            states[s] = CreateStateConstant(list.data(), (uint32_t)list.size(), 1.0f, 0, false, false, false, 0, 0.0f, 0, &tree, 1,
                                            100 + s, 200 + s, 300 + s, 0, true, heap);
        }
        machine = CreateStateMachineConstant(states, 2, 0, anyState.data(), (uint32_t)anyState.size(), selectors.data(),
                                             (uint32_t)selectors.size(), 1, heap);
        // Memory and workspace are created from the machine, so it has to exist first.
        memory = CreateStateMachineMemory(*machine, heap);
        workspace = CreateStateMachineWorkspace(*machine, 1, heap);
        workspace->m_ValuesConstant = parameters;
        workspace->m_TriggerResetFlags = triggerFlags;
        // The input holds pointers to fixture members, so a test may change values, gotoInfo or
        // player after Build and the next Step sees it.
        input.m_AnimationSet = set;
        input.m_Values = values;
        input.m_GotoStateInfo = &gotoInfo;
        input.m_BehaviourPlayer = &player;
        input.m_Graph = &graph;
    }
    // Exit time comes before duration here, but after it in CreateTransitionConstant. Ordered
    // interruption is fixed to false, so the test that needs it calls the create function
    // directly.
    TransitionConstant* Transition(uint32_t destination, float exitTime, bool hasExitTime, float duration,
                                   std::vector<ConditionConstant*> conditions = {}, int32_t interruption = 0, bool toSelf = false)
    {
        return CreateTransitionConstant(conditions.data(), (uint32_t)conditions.size(), destination, duration, 0.0f, exitTime,
                                        hasExitTime, false, interruption, false, toSelf, heap);
    }
    void Step(float deltaTime)
    {
        input.m_DeltaTime = deltaTime;
        EvaluateStateMachine(*machine, input, output, *memory, *workspace);
        // A first evaluation requested by a test lasts for one Step only.
        input.m_FirstEval = 0;
    }

    memory::DizozudAllocator heap{kMemTempAlloc};
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    animation::AnimationSet* set = nullptr;
    animation::ClipMuscleConstant clipConstants[2];
    RecordingGraph graph;
    RecordingBehaviourPlayer player;
    // Owned by the graph, so TearDown does not destroy it.
    IStateMachinePlayable* layer = nullptr;
    GotoStateInfo gotoInfo;
    // One entry per bool value, indexed like m_BoolValues: 0 is the trigger, 1 the flag.
    bool triggerFlags[2];
    StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineInput input;
    StateMachineOutput output;
};
}

// An exit time below 1 comes round in every loop, one above 1 is passed once. The overshoot is the
// time elapsed since the exit point was passed.
TEST(StateMachineTransitionTest, ExitTimesFireOnceWhenTheTimePassesThem)
{
    struct Case
    {
        const char* what;
        float exitTime;
        bool hasExitTime;
        float before, now;
        bool fires;
        float overshoot;
    };
    // Across the wrap, exit 0.9 recurs at 1.9, which lies between 1.85 and 2.05, so the overshoot
    // is 2.05 - 1.9 = 0.15. Exit 1.5 does not recur at 2.5, so going from 2.4 to 2.6 fires
    // nothing.
    const Case cases[] = {
        {"exit 0.75 from 0.7 to 0.8", 0.75f, true, 0.7f, 0.8f, true, 0.05f},
        {"exit 0.9 across a wrap", 0.9f, true, 1.85f, 2.05f, true, 0.15f},
        {"exit 1.5 passed", 1.5f, true, 1.4f, 1.6f, true, 0.1f},
        {"exit 1.5 in the next loop", 1.5f, true, 2.4f, 2.6f, false, 0.0f},
        {"exit 0.75 not yet", 0.75f, true, 0.6f, 0.7f, false, 0.0f},
        {"no exit time and no conditions", 0.0f, false, 0.0f, 5.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        TransitionConstant t;
        t.m_ExitTime = c.exitTime;
        t.m_HasExitTime = c.hasExitTime;
        // A negative start value cannot be mistaken for a real overshoot, and it is compared only
        // when the transition fires.
        float overshoot = -1.0f;
        // Null parameters and values are enough here because these transitions have no conditions
        // to look up.
        EXPECT_EQ(c.fires, EvaluateTransition(t, nullptr, nullptr, c.before, c.now, overshoot)) << c.what;
        if (c.fires)
        {
            EXPECT_NEAR(c.overshoot, overshoot, 1e-5f) << c.what;
        }
    }
}

TEST_F(StateMachineTest, ConditionsTestTheirParameterTypesAndMissingOnesAreFalse)
{
    Build({});
    values->m_BoolValues[0] = true;   // the trigger
    values->m_IntValues[0] = 3;
    values->m_FloatValues[0] = 0.5f;
    struct Case
    {
        uint32_t mode, id;
        float threshold;
        bool expected;
    };
    // A mode applied to the wrong type is false even where the numbers would agree: speed is 0.5
    // yet Equals 0.5 fails on a float, count is 3 yet If fails on an int, and the flag is not
    // compared with -1. Less is strict, so 3 < 3 is false. Id 999 is no parameter and 9 is no
    // known mode; both give false.
    const Case cases[] = {
        {kConditionModeIf, kTrigger, 0, true},         {kConditionModeIfNot, kFlag, 0, true},
        {kConditionModeGreater, kSpeed, 0.25f, true},  {kConditionModeLess, kCount, 3.0f, false},
        {kConditionModeEquals, kCount, 3.0f, true},    {kConditionModeEquals, kSpeed, 0.5f, false},
        {kConditionModeNotEqual, kCount, 2.0f, true},  {kConditionModeIf, kCount, 0, false},
        {kConditionModeGreater, kFlag, -1.0f, false},  {kConditionModeExitTime, kSpeed, 0, false},
        {kConditionModeIf, 999, 0, false},             {9, kSpeed, 0, false},
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition{c.mode, c.id, c.threshold, 0.0f};
        EXPECT_EQ(c.expected, EvaluateCondition(condition, parameters, values)) << c.mode << " " << c.id;
    }
}

// Follows one transition from start to end over four evaluations, including the one after its end,
// when the layer has been rewired.
TEST_F(StateMachineTest, AnExitTimeTransitionMovesToItsDestinationWithTheOvershoot)
{
    // A to B at exit time 0.75, lasting 0.5.
    Build({Transition(1, 0.75f, true, 0.5f)});
    input.m_FirstEval = 1;
    // Stops short of 0.75, so A is only entered.
    Step(0.7f);
    EXPECT_EQ(0, memory->m_CurrentStateIndex);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ((uint32_t)kEnterMessages, output.m_CurrentStateMessage);
    EXPECT_NEAR(0.7f, memory->m_CurrentStatePreviousTime, 1e-6f);

    // Moves A from 0.7 to 0.8, which passes the exit by 0.05. The transition has already used that
    // time: 0.05 / 0.5 = 0.1 of it is done.
    Step(0.1f);
    EXPECT_TRUE(memory->m_InTransition);
    EXPECT_EQ(1, memory->m_NextStateIndex);
    // The destination starts at its offset plus the overshoot in its own time.
    EXPECT_NEAR(0.05f, memory->m_NextStatePreviousTime, 1e-5f);
    EXPECT_NEAR(0.05f / 0.5f, memory->m_TransitionTime, 1e-5f);
    EXPECT_EQ((uint32_t)kEnterMessages, output.m_NextStateMessage);
    // Both states feed the layer while the transition runs.
    ASSERT_EQ(2, static_cast<FakePlayable*>(layer)->GetInputCount());

    // Adds 0.5 / 0.5 = 1 to the 0.1 already done, which takes the transition past its end.
    Step(0.5f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(1, memory->m_CurrentStateIndex);
    // In the finishing evaluation memory already names B as current, while the message still
    // reports the exit of the state just left.
    EXPECT_EQ((uint32_t)kExitMessages, output.m_CurrentStateMessage);
    // The end is carried over: the pending mark is cleared by the following evaluation, after
    // which port 0 of the layer holds B's mixer.
    EXPECT_TRUE(memory->m_EndPending);
    Step(0.1f);
    EXPECT_FALSE(memory->m_EndPending);
    // Two levels down: the layer's input is the state's mixer, whose own input is the clip.
    FakePlayable* mixer = static_cast<FakePlayable*>(static_cast<FakePlayable*>(layer)->GetInput(0));
    ASSERT_NE(nullptr, mixer);
    EXPECT_EQ(kClipB, static_cast<FakeClipPlayable*>(mixer->GetInput(0))->GetAsset());
}

TEST_F(StateMachineTest, ADurationOfZeroCompletesInTheSameEvaluation)
{
    // With no length to divide by, the transition must count as complete as soon as it starts. One
    // Step past 0.5 is therefore enough to make B current, with no evaluation spent in transition.
    Build({Transition(1, 0.5f, true, 0.0f)});
    Step(0.6f);
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(1, memory->m_CurrentStateIndex);
}

TEST_F(StateMachineTest, ATransitionToTheCurrentStateNeedsPermission)
{
    for (bool toSelf : {false, true})
    {
        // The framework runs SetUp once per test, so each pass replaces that state by hand to
        // start from a fresh machine.
        TearDown();
        SetUp();
        // The flag is false by default, so IfNot holds in every evaluation and only the permission
        // decides whether the transition starts.
        ConditionConstant* always = CreateConditionConstant(kConditionModeIfNot, kFlag, 0.0f, heap);
        // An any-state transition to state 0, which is also the current state.
        Build({}, {}, {Transition(0, 0.0f, false, 0.25f, {always}, 0, toSelf)});
        Step(0.1f);
        EXPECT_EQ(toSelf, memory->m_InTransition) << toSelf;
    }
}

TEST_F(StateMachineTest, AFiringTransitionMarksItsTriggerAndOneThatDoesNotLeavesItAlone)
{
    ConditionConstant* trigger = CreateConditionConstant(kConditionModeIf, kTrigger, 0.0f, heap);
    ConditionConstant* flag = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
    // A second condition object on the same trigger, as each transition gets its own.
    ConditionConstant* trigger2 = CreateConditionConstant(kConditionModeIf, kTrigger, 0.0f, heap);
    // The first transition needs the flag too (false): it does not fire and marks nothing.
    Build({Transition(1, 0.0f, false, 0.25f, {trigger2, flag}), Transition(1, 0.0f, false, 0.25f, {trigger})});
    values->m_BoolValues[0] = true;
    Step(0.1f);
    EXPECT_TRUE(memory->m_InTransition);
    // Index 1 shows that the search went on past the first transition, whose flag condition failed
    // although its trigger condition held.
    EXPECT_EQ(1, memory->m_TransitionIndex);
    EXPECT_TRUE(triggerFlags[0]);
    // Slot 1 belongs to the plain bool, which firing must not mark for reset.
    EXPECT_FALSE(triggerFlags[1]);
}

TEST_F(StateMachineTest, InterruptionSourceZeroExaminesNoTransitionDuringATransition)
{
    ConditionConstant* flag = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
    ConditionConstant* flagAgain = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
    // Both transitions depend on the flag and both have interruption source 0, so whichever one
    // starts must run undisturbed.
    Build({Transition(1, 0.0f, false, 1.0f, {flag}, 0)}, {}, {Transition(0, 0.0f, false, 1.0f, {flagAgain}, 0, true)});
    values->m_BoolValues[1] = true;
    Step(0.1f);
    ASSERT_TRUE(memory->m_InTransition);
    const int32_t source = memory->m_TransitionSourceStateIndex;
    // The flag is still set, so a transition would be eligible again if any list were read during
    // this step.
    Step(0.1f);
    EXPECT_EQ(source, memory->m_TransitionSourceStateIndex);
    EXPECT_FALSE(output.m_Interrupted);
}

// Destinations from kSelectorStateEncoding upwards name a selector, lower ones a state. Following
// them must always end at a state, with state 0 as the fallback.
TEST_F(StateMachineTest, SelectorsLeadThroughTheirTransitionsAndCirclesEndAtStateZero)
{
    // Selector 0 (an entry) leads to state 1; selectors 1 and 2 lead to each other for ever.
    SelectorTransitionConstant* toB = CreateSelectorTransitionConstant(1, nullptr, 0, heap);
    SelectorTransitionConstant* toTwo = CreateSelectorTransitionConstant(kSelectorStateEncoding + 2, nullptr, 0, heap);
    SelectorTransitionConstant* toOne = CreateSelectorTransitionConstant(kSelectorStateEncoding + 1, nullptr, 0, heap);
    std::vector<SelectorStateConstant*> selectors = {CreateSelectorStateConstant(&toB, 1, 77, true, heap),
                                                     CreateSelectorStateConstant(&toTwo, 1, 78, false, heap),
                                                     CreateSelectorStateConstant(&toOne, 1, 79, true, heap)};
    Build({}, {}, {}, selectors);
    // Lets the entry selector's message reach the recording player.
    player.m_HasBehaviours = true;
    EXPECT_EQ(1, EvaluateSelectors(*machine, input, *memory, *workspace, kSelectorStateEncoding + 0));
    EXPECT_EQ((int32_t)(kTransitionNormal | kTransitionEntry), memory->m_TransitionType);
    // Checked before the further calls below, which may add to the same record.
    ASSERT_EQ(1u, player.m_Fired.size());
    EXPECT_EQ(77u, player.m_Fired[0].first);
    EXPECT_EQ((uint32_t)kStateMachineEnter, player.m_Fired[0].second);
    // Selectors 1 and 2 send the search back and forth, so it has to give up rather than loop.
    EXPECT_EQ(0, EvaluateSelectors(*machine, input, *memory, *workspace, kSelectorStateEncoding + 1));
    // Only selectors 0 to 2 exist, so index 9 falls back to state 0, as does having no
    // destination.
    EXPECT_EQ(0, EvaluateSelectors(*machine, input, *memory, *workspace, kSelectorStateEncoding + 9));
    EXPECT_EQ(0, EvaluateSelectors(*machine, input, *memory, *workspace, kNoDestination));
    // A callback that tears the controller down ends the search at state 0.
    player.m_DisableOnFire = true;
    // The same entry selector gave state 1 above; the only difference is that firing its message
    // now disables the player.
    EXPECT_EQ(0, EvaluateSelectors(*machine, input, *memory, *workspace, kSelectorStateEncoding + 0));
    EXPECT_TRUE(IsDisabled(input));
}

TEST(StateMachineInterruptionTest, TheSourceIndexFollowsTheInterruptionOrder)
{
    struct Case
    {
        int32_t source;
        int kind;
        int expected;
    };
    // Each row is source, kind, expected place. Kind 1 is the current state's list and kind 2 the
    // next state's. Source 3 reads the current list first (places 1 and 2), source 4 swaps them,
    // and -1 means that the list is not read, as for kind 2 under source 1.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {1, 2, -1}, {2, 2, 1}, {3, 1, 1}, {3, 2, 2}, {4, 2, 1}, {4, 1, 2}, {0, 1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GetTransitionSourceIndex(c.source, c.kind)) << c.source << " " << c.kind;
}

TEST_F(StateMachineTest, AMirroredStateShiftsItsClipsCycleOffsetByAHalf)
{
    Build({});
    // The create function returned an unmirrored state, so the constant is changed after Build and
    // before the first evaluation reads it.
    const_cast<StateConstant*>(GetState(*machine, 0))->m_Mirror = true;
    Step(0.25f);
    FakePlayable* mixer = static_cast<FakePlayable*>(static_cast<FakePlayable*>(layer)->GetInput(0));
    ASSERT_NE(nullptr, mixer);
    FakeClipPlayable* clip = static_cast<FakeClipPlayable*>(mixer->GetInput(0));
    EXPECT_TRUE(clip->m_State.mirror);
    // The state's own cycle offset is 0, so the half comes from mirroring alone. The clip's time
    // stays at the 0.25 stepped: the shift is not added to it.
    EXPECT_EQ(0.5f, clip->m_State.cycleOffset);
    EXPECT_NEAR(0.25, clip->m_State.time, 1e-6);
    EXPECT_EQ(1.0f, mixer->GetInputWeight(0));
}

// A goto names its target by id instead of using a transition from a list, so it also has no list
// index.
TEST_F(StateMachineTest, AGotoRequestStartsADynamicTransitionThatNothingInterrupts)
{
    ConditionConstant* flag = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
    // Interruption source 3 and the permission to re-enter state 0 leave the flag as the only
    // thing holding this transition back.
    Build({}, {}, {Transition(0, 0.0f, false, 0.5f, {flag}, 3, true)});
    // Settles the machine in A with the flag unset, before the request is made.
    Step(0.1f);
    gotoInfo.m_StateID = 201;   // state B's path id
    gotoInfo.m_NormalizedTime = 0.25f;
    gotoInfo.m_TransitionDuration = 0.5f;
    // The request is read only once this is set, so its fields are filled first.
    memory->m_ActiveGotoState = true;
    values->m_BoolValues[1] = true;   // the any-state transition would fire
    Step(0.1f);
    EXPECT_TRUE(memory->m_InDynamicTransition);
    EXPECT_EQ(1, memory->m_NextStateIndex);
    // No list holds the dynamic transition, hence -1.
    EXPECT_EQ(-1, memory->m_TransitionIndex);
    // The flag is still set and the transition lasts 0.5, so after two steps of 0.1 it is still
    // running and could be interrupted if that were allowed.
    Step(0.1f);
    EXPECT_EQ(1, memory->m_NextStateIndex);
    EXPECT_TRUE(memory->m_InDynamicTransition);
}

// A running transition A to B (on count > 0) is interrupted once count is back to 0 and the flag is
// set: A's list offers A to A (index 1), B's list B to A (index 0). The interruption source decides
// which list is read first, and whether either is read.
TEST_F(StateMachineTest, TheInterruptionSourceOrdersTheListsReadDuringATransition)
{
    // For source 3, A's list wins, so the new transition leaves state 0 with index 1. For source
    // 4, B's list wins: state 1, index 0. Source 0 keeps the original A to B, which is also state
    // 0 but index 0.
    struct Case
    {
        int32_t source;
        bool interrupted;
        int32_t sourceState;     // of the transition running afterwards
        int32_t transitionIndex;
    } cases[] = {
        {0, false, 0, 0}, {1, true, 0, 1}, {2, true, 1, 0}, {3, true, 0, 1}, {4, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        ConditionConstant* count = CreateConditionConstant(kConditionModeGreater, kCount, 0.0f, heap);
        ConditionConstant* flagA = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
        ConditionConstant* flagB = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
        // A duration of 10 keeps the transition running through the 0.1 steps, so a change can
        // only come from an interruption.
        TransitionConstant* aToB = CreateTransitionConstant(&count, 1, 1, 10.0f, 0.0f, 0.0f, false, false, c.source, false, false, heap);
        // A to A may fire here without the self permission: it sits in the state's own list, while
        // the permission tested above is that of an any-state transition.
        Build({aToB, Transition(0, 0.0f, false, 10.0f, {flagA})}, {Transition(0, 0.0f, false, 10.0f, {flagB})});
        values->m_IntValues[0] = 1;
        Step(0.1f);
        ASSERT_TRUE(memory->m_InTransition) << c.source;
        // Count returns to 0 so that A to B cannot fire again and hide which list supplied the
        // interruption.
        values->m_IntValues[0] = 0;
        values->m_BoolValues[1] = true;
        Step(0.1f);
        EXPECT_EQ(c.interrupted, output.m_Interrupted) << c.source;
        EXPECT_EQ(c.interrupted, memory->m_InInterruptedTransition) << c.source;
        EXPECT_EQ(c.sourceState, memory->m_TransitionSourceStateIndex) << c.source;
        EXPECT_EQ(c.transitionIndex, memory->m_TransitionIndex) << c.source;
        // Both interrupting transitions lead to A, so this tells only whether one happened; the
        // source state and index above tell which.
        EXPECT_EQ(c.interrupted ? 0 : 1, memory->m_NextStateIndex) << c.source;
    }
}

// An ordered interruption from the current state's list only reads the transitions placed before
// the running one: A to A after it cannot interrupt; without the order it does.
TEST_F(StateMachineTest, AnOrderedInterruptionReadsOnlyTheTransitionsBeforeTheRunningOne)
{
    for (bool ordered : {true, false})
    {
        TearDown();
        SetUp();
        ConditionConstant* count = CreateConditionConstant(kConditionModeGreater, kCount, 0.0f, heap);
        ConditionConstant* flag = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
        // The ordered flag is the argument before the self permission. The interruption source is
        // 1, so only A's list is in question.
        TransitionConstant* aToB = CreateTransitionConstant(&count, 1, 1, 10.0f, 0.0f, 0.0f, false, false, 1, ordered, false, heap);
        Build({aToB, Transition(0, 0.0f, false, 10.0f, {flag})});
        values->m_IntValues[0] = 1;
        Step(0.1f);
        ASSERT_TRUE(memory->m_InTransition) << ordered;
        values->m_IntValues[0] = 0;
        values->m_BoolValues[1] = true;
        Step(0.1f);
        EXPECT_EQ(!ordered, output.m_Interrupted) << ordered;
        // The running transition has index 0, so nothing comes before it and the ordered case
        // stays there, heading for B. Unordered, index 1 is read and leads back to A.
        EXPECT_EQ(ordered ? 0 : 1, memory->m_TransitionIndex) << ordered;
        EXPECT_EQ(ordered ? 1 : 0, memory->m_NextStateIndex) << ordered;
    }
}

// The feet IK flag is the current state's, and the next one's while a transition runs, on every
// evaluation: interrupted again, a transition no longer carries the flag of a state it left.
TEST_F(StateMachineTest, TheFeetIKFlagIsTheCurrentAndTheNextStatesOnEveryEvaluation)
{
    ConditionConstant* count = CreateConditionConstant(kConditionModeGreater, kCount, 0.0f, heap);
    ConditionConstant* flag = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
    // Both transitions allow interruption from A's list without an order, so either can interrupt
    // the other, whichever comes first in the list.
    Build({Transition(0, 0.0f, false, 10.0f, {count}, 1, true), Transition(1, 0.0f, false, 10.0f, {flag}, 1)});
    // Only B asks for feet IK, so the flag can be true only while B is the current or the next
    // state.
    machine->m_StateConstantArray[1].Get()->m_IKOnFeet = true;
    struct Frame
    {
        const char* what;
        int32_t count;
        bool flag;
        int32_t next;
        bool interrupted;
        // True in the middle frame alone. In the last one A is both current and next, so a flag
        // carried over from B would show up here.
        bool footIK;
    } frames[] = {
        {"A to A", 1, false, 0, false, false},
        {"interrupted towards B, which asks for it", 0, true, 1, true, true},
        {"interrupted again towards A, which does not", 1, false, 0, true, false},
    };
    for (const Frame& f : frames)
    {
        // Each frame switches one condition on and the other off, so the running transition's own
        // condition no longer holds when the other one fires.
        values->m_IntValues[0] = f.count;
        values->m_BoolValues[1] = f.flag;
        Step(0.1f);
        ASSERT_TRUE(memory->m_InTransition) << f.what;
        EXPECT_EQ(f.next, memory->m_NextStateIndex) << f.what;
        EXPECT_EQ(f.interrupted, memory->m_InInterruptedTransition) << f.what;
        EXPECT_EQ(f.footIK, output.m_IKOnFeet) << f.what;
    }
}

// An interrupted transition's source keeps the pose the layer showed: the pose is taken from the
// layer while it still holds both states, weighted as the transition left them, and only then
// takes the source's place.
TEST_F(StateMachineTest, AnInterruptionFreezesThePoseTheLayerShowed)
{
    ConditionConstant* count = CreateConditionConstant(kConditionModeGreater, kCount, 0.0f, heap);
    ConditionConstant* flag = CreateConditionConstant(kConditionModeIf, kFlag, 0.0f, heap);
    Build({Transition(1, 0.0f, false, 10.0f, {count}, 1), Transition(0, 0.0f, false, 10.0f, {flag})});
    values->m_IntValues[0] = 1;
    Step(0.1f);
    values->m_IntValues[0] = 0;
    // 5 of the 10 units bring the transition to 0.5; the step that started it added no progress.
    Step(5.0f);   // half-way: A and B at 0.5 each
    ASSERT_EQ(2, layer->GetInputCount());
    // Kept now, because the interruption takes A's mixer off port 0 and the pose has to be
    // compared with it.
    IStateMachinePlayable* a = layer->GetInput(0);
    IStateMachinePlayable* b = layer->GetInput(1);
    ASSERT_NEAR(0.5f, layer->GetInputWeight(1), 1e-6f);
    values->m_BoolValues[1] = true;
    // This step interrupts A to B with A to A. Had its 0.1 advanced the old blend before the pose
    // was taken, B's weight would read 0.51 and not 0.5.
    Step(0.1f);
    ASSERT_TRUE(memory->m_InInterruptedTransition);
    // Port 0, which A's mixer held, now carries the frozen pose.
    const auto* pose = static_cast<const FakePlayable*>(layer->GetInput(0));
    ASSERT_EQ("pose", pose->m_Kind);
    EXPECT_EQ(layer, pose->m_PoseOf);
    ASSERT_EQ(2u, pose->m_PoseInputs.size());
    EXPECT_EQ(a, pose->m_PoseInputs[0].first) << "taken before the source left";
    EXPECT_NEAR(0.5f, pose->m_PoseInputs[0].second, 1e-6f);
    EXPECT_EQ(b, pose->m_PoseInputs[1].first);
    EXPECT_NEAR(0.5f, pose->m_PoseInputs[1].second, 1e-6f);
    // Still readable after its destruction because the recording graph marks playables and does
    // not free them.
    EXPECT_TRUE(static_cast<const FakePlayable*>(a)->m_Destroyed);
}
