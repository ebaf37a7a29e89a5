/*
 * Runs 200 separate animator objects as jobs under five worker counts and requires the same
 * combined hash from every run. The clips, machine and parameter descriptions are shared through
 * const references, while memory, workspace, values and playables belong to each object. An object
 * steps its state machine for 40 frames, samples the clips that the machine weighted and folds the
 * result into its hash. The test then joins the hashes in object order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/Tests/KernelJobs.h"
#include "Runtime/dizozud/animation/ValuesFromClip.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/Tests/RecordingPlayables.h"

using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;
using namespace smtest;

namespace
{
// The parameter description and the blend tree root both use this id; that match is what lets the
// tree find its blend value.
constexpr uint32_t kBlend = 41;
constexpr int kSetCount = 200;
constexpr int kFrames = 40;

uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

// Two clips of one streamed curve each (slopes 1 and −2 over two seconds), shared read-only.
struct SharedClips
{
    explicit SharedClips(memory::Allocator& alloc)
    {
        for (int c = 0; c < 2; ++c)
        {
            constants[c].m_StopTime = 2.0f;
            Clip& clip = clips[c];
            // The two clips differ in one word, the slope. With equal clips the blended sum
            // wouldn't depend on how the weights are split. The array, the 9 words allocated and
            // dataSize have to agree.
            const uint32_t words[] = {Word(0.0f), 1u, 0u, Word(0.0f), Word(0.0f), Word(c == 0 ? 1.0f : -2.0f), Word(0.5f), Word(3.0f), 0u};
            uint32_t* data = alloc.ConstructArray<uint32_t>(9);
            std::memcpy(data, words, sizeof(words));
            clip.m_StreamedClip.data.Set(data);
            clip.m_StreamedClip.dataSize = 9;
            clip.m_StreamedClip.curveCount = 1;
            constants[c].m_Clip.Set(&clip);
        }
    }
    Clip clips[2];
    ClipMuscleConstant constants[2];
};

// One animator: a two-state machine whose states blend both clips by a parameter, switching
// on exit time; its clip values written into a value array of one float.
struct ObjectSet
{
    // The input and workspace hold pointers to members such as gotoInfo, player, graph and
    // triggers, so an object can't move once built; the test keeps each one behind a unique_ptr.
    ObjectSet(const SharedClips& clips, const StateMachineConstant& machine, const ValueArrayConstant& parameters, int seed)
        : clips(clips), machine(machine)
    {
        memory = CreateStateMachineMemory(machine, heap);
        workspace = CreateStateMachineWorkspace(machine, 2, heap);
        workspace->m_ValuesConstant = &parameters;
        workspace->m_TriggerResetFlags = triggers;
        values = CreateValueArray(&parameters, heap);
        set = CreateAnimationSet(2, 1, 0, heap);
        for (int c = 0; c < 2; ++c)
        {
            set->m_ClipConstArray[c].m_ClipConstant = &clips.constants[c];
            // The made-up addresses 0x1000 and 0x2000 serve as distinct non-null identities. There
            // is no object behind them, so nothing may dereference them.
            set->m_ClipConstArray[c].m_Clip = reinterpret_cast<AnimationClip*>(uintptr_t(0x1000 * (c + 1)));
            clipMemory[c] = CreateClipMemory(clips.clips[c], 1, heap);
        }
        layer = graph.CreateMixer();
        output.m_MotionSetPlayableArray = &layer;
        input.m_AnimationSet = set;
        input.m_Values = values;
        input.m_GotoStateInfo = &gotoInfo;
        input.m_BehaviourPlayer = &player;
        input.m_Graph = &graph;
        input.m_FirstEval = 1;
        // Seed 0 gives blend 0 and speed 0.5, seed 7 gives 0.7 and 0.57. The pair repeats every 50
        // seeds, so 200 objects cover 50 different setups.
        blend = 0.1f * (float)(seed % 10);
        speed = 0.5f + 0.01f * (float)(seed % 50);
    }
    ~ObjectSet()
    {
        for (ClipMemory* m : clipMemory)
            DestroyClipMemory(m, heap);
        DestroyAnimationSet(set, heap);
        DestroyValueArray(values, heap);
        DestroyStateMachineWorkspace(workspace, heap);
        DestroyStateMachineMemory(memory, heap);
    }

    void Run()
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Rises by 0.02 a frame: an object starting at 0.3 ends at 0.3 + 39 * 0.02 = 1.08,
            // past the upper threshold of 1.
            values->m_FloatValues[0] = blend + 0.02f * (float)frame;
            input.m_DeltaTime = 0.05f;
            input.m_Speed = speed;
            EvaluateStateMachine(machine, input, output, *memory, *workspace);
            input.m_FirstEval = 0;
            SampleClips();
        }
    }

    // Every clip playable of the current state mixer sampled at its time, weighted.
    void SampleClips()
    {
        FakePlayable* mixer = static_cast<FakePlayable*>(layer->GetInputCount() > 0 ? layer->GetInput(0) : nullptr);
        float sum = 0.0f;
        for (int j = 0; mixer != nullptr && j < mixer->GetInputCount(); ++j)
        {
            FakeClipPlayable* clip = static_cast<FakeClipPlayable*>(mixer->GetInput(j));
            float value = 0.0f;
            ClipOutput out{&value, 1};
            // Input j goes with clip j because the tree's leaves carry clip ids 0 and 1 in that
            // order. The clip memory is passed as writable, so each object has its own.
            EvaluateClip(clips.clips[j], ClipInput{(float)clip->m_State.time}, *clipMemory[j], out);
            sum += value * mixer->GetInputWeight(j);
        }
        // Multiplying by 31 before each step makes the hash depend on the order of the frames, not
        // just on which sums occurred.
        hash = CRC32(&sum, sizeof(sum)) ^ (hash * 31u);
        hash = CRC32(&memory->m_CurrentStatePreviousTime, 4) ^ (hash * 31u) ^ (uint32_t)memory->m_CurrentStateIndex;
    }

    memory::DizozudAllocator heap{kMemTempAlloc};
    const SharedClips& clips;
    const StateMachineConstant& machine;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    ValueArray* values = nullptr;
    AnimationSet* set = nullptr;
    ClipMemory* clipMemory[2] = {};
    bool triggers[1] = {};
    RecordingGraph graph;
    RecordingBehaviourPlayer player;
    IStateMachinePlayable* layer = nullptr;
    GotoStateInfo gotoInfo;
    StateMachineInput input;
    StateMachineOutput output;
    float blend = 0.0f;
    float speed = 1.0f;
    uint32_t hash = 0;
};

BlendTreeConstant* MakeBlendTree(memory::Allocator& alloc)
{
    BlendTreeConstant* tree = alloc.Construct<BlendTreeConstant>();
    auto* nodes = alloc.ConstructArray<OffsetPtrElement<BlendTreeNodeConstant>>(3);
    BlendTreeNodeConstant* root = alloc.Construct<BlendTreeNodeConstant>();
    root->m_BlendEventID = kBlend;
    uint32_t* children = alloc.ConstructArray<uint32_t>(2);
    children[0] = 1;
    children[1] = 2;
    root->m_ChildIndices.Set(children);
    root->m_ChildCount = 2;
    Blend1dDataConstant* data = alloc.Construct<Blend1dDataConstant>();
    float* thresholds = alloc.ConstructArray<float>(2);
    thresholds[1] = 1.0f;
    data->m_ChildThresholdArray.Set(thresholds);
    data->m_ChildCount = 2;
    root->m_Blend1dData.Set(data);
    nodes[0].Set(root);
    for (uint32_t c = 0; c < 2; ++c)
    {
        BlendTreeNodeConstant* leaf = alloc.Construct<BlendTreeNodeConstant>();
        leaf->m_ClipID = c;
        leaf->m_Duration = 1.0f;
        // Node 0 is the root, so clip c sits at index c + 1, the indices listed as the root's
        // children.
        nodes[c + 1].Set(leaf);
    }
    tree->m_NodeArray.Set(nodes);
    tree->m_NodeCount = 3;
    return tree;
}

}

TEST(KernelDeterminismTest, ObjectSetsEvaluatedAsJobsGiveOneHashWhateverTheWorkerCount)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    SharedClips clips(heap);
    ValueArrayConstant* parameters = CreateValueArrayConstant(kFloatType, 1, heap);
    parameters->m_ValueArray[0].m_ID = kBlend;
    StateConstant* states[2];
    for (uint32_t s = 0; s < 2; ++s)
    {
        // 1 - s sends state 0 to 1 and state 1 to 0. With no conditions, the exit time alone
        // drives the machine back and forth.
        TransitionConstant* next = CreateTransitionConstant(nullptr, 0, 1 - s, 0.3f, 0.1f, 0.8f, true, false, 0, false, false, heap);
        BlendTreeConstant* tree = MakeBlendTree(heap);
        states[s] = CreateStateConstant(&next, 1, 1.0f, 0, false, false, false, 0, 0.0f, 0, &tree, 1, 10 + s, 20 + s, 30 + s, 0, true, heap);
    }
    StateMachineConstant* machine = CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, 1, heap);

    std::vector<uint32_t> hashes;
    for (int workers : {0, 1, 2, 4, 8})
    {
        dizozud::testing::Workers scope(workers);
        std::vector<std::unique_ptr<ObjectSet>> sets;
        for (int i = 0; i < kSetCount; ++i)
            sets.push_back(std::make_unique<ObjectSet>(clips, *machine, *parameters, i));
        dizozud::testing::RunAsJobs(sets);
        uint32_t hash = 0;
        int switched = 0;
        for (const auto& set : sets)
        {
            // Objects are joined in vector order, whatever order their jobs ended in, so
            // scheduling can't alter the result through this step.
            hash = CRC32(&set->hash, 4) ^ (hash * 31u);
            // Counts an object at most once, if it ended in state 1 or in the middle of a
            // transition; one that has come back to rest in state 0 isn't counted.
            switched += set->memory->m_CurrentStateIndex != 0 || set->memory->m_InTransition ? 1 : 0;
        }
        // The sets differ and their machines moved between states: the hash covers real work.
        EXPECT_NE(sets[0]->hash, sets[7]->hash);
        EXPECT_GT(switched, 0);
        hashes.push_back(hash);
    }
    for (size_t i = 1; i < hashes.size(); ++i)
        EXPECT_EQ(hashes[0], hashes[i]) << "worker count index " << i;
    DestroyStateMachineConstant(machine, heap);
    DestroyValueArrayConstant(parameters, heap);
    // SharedClips has no destructor, so the word arrays it allocated are released here, after the
    // last object that sampled them is gone.
    for (Clip& clip : clips.clips)
        heap.Deallocate(clip.m_StreamedClip.data.Get());
}
