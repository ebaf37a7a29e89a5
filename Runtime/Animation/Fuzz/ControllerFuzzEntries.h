/*
 * Input bytes become an Owner through its Transfer, and Check then decides whether the controller
 * it holds may reach Run. Run builds the memory, workspace, input and animation set for that
 * controller, and steps its state machines one after another against a KeepingGraph and an
 * EnabledPlayer, which stand in for the animator's playables and behaviours. All machines of one
 * run share the values, the clip set and the graph. The blob lives in the Owner's allocator, so
 * the controller must not be used after its Owner is gone.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/Animation/ControllerConstantCheck.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

// The entry of the controller constant fuzz harness (Fuzz/ControllerConstantFuzzer.cpp, `make
// fuzz`), also called by the corpus replay test: the stored blob ("m_ControllerSize", then
// "m_Controller") read by each reader into an owner's chained allocator, checked as a controller
// checks it on load against a clip list of kClipCount, and a controller the check passes run the
// way an animator runs it: every state machine evaluated for a few frames with every trigger set,
// over playables that only keep their connections. Null when what must hold held: nothing the
// check passes may lead the evaluation outside the controller's arrays.
namespace controllerfuzz
{
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

// The check, the animation set and the timings array all use this one count; checking against a
// larger number than the set was made for would let clip indices through that the set has no entry
// for.
constexpr uint32_t kClipCount = 8;

struct Owner
{
    // Declared before the chained allocator that draws on it, so it is built first and destroyed
    // last.
    memory::DizozudAllocator heap{kMemTempAlloc};
    memory::ChainedAllocator allocator{heap};
    ControllerConstant* controller = nullptr;
    uint32_t size = 0;
    bool accepted = true;

    static const char* GetTypeString() { return "AnimatorController"; }
    static constexpr bool kMightContainPPtr = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        void* previous = transfer.GetUserData();
        // The cast to the Allocator base comes before the pointer loses its type, so that reading
        // it back as an Allocator is valid. The previous user data is put back afterwards, as the
        // transfer outlives this call.
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        accepted = TransferBlobSerialize(controller, "m_Controller", size, "m_ControllerSize", transfer);
        transfer.SetUserData(previous);
    }
};

// Playables that keep their inputs and weights, owned by the graph until it goes.
class KeepingGraph : public IStateMachinePlayableGraph
{
public:
    struct Node : IStateMachineClipPlayable
    {
        int GetInputCount() const override { return (int)inputs.size(); }
        // The port is not checked here or in the weight methods: it must lie between 0 and
        // GetInputCount() - 1.
        IStateMachinePlayable* GetInput(int port) const override { return inputs[port].first; }
        float GetInputWeight(int port) const override { return inputs[port].second; }
        void SetInputWeight(int port, float weight) override { inputs[port].second = weight; }
        IStateMachineClipPlayable* AsClipPlayable() override { return isClip ? this : nullptr; }
        AnimationClip* GetAsset() const override { return nullptr; }
        uint32_t GetStateMachineMessage() const override { return message; }
        void SetStateMachineMessage(uint32_t m) override { message = m; }
        ClipPlayableState& GetState() override { return state; }

        std::vector<std::pair<IStateMachinePlayable*, float>> inputs;
        bool isClip = false;
        uint32_t message = kNoMessage;
        ClipPlayableState state;
    };

    Node* Make(bool clip)
    {
        // Nodes are held by pointer, so their addresses stay good when the vector grows; inputs
        // and motion set slots keep those raw addresses.
        m_Nodes.push_back(std::make_unique<Node>());
        m_Nodes.back()->isClip = clip;
        return m_Nodes.back().get();
    }
    IStateMachinePlayable* CreateMixer() override { return Make(false); }
    IStateMachineClipPlayable* CreateClipPlayable(AnimationClip*) override { return Make(true); }
    IStateMachinePlayable* CreatePosePlayable(IStateMachinePlayable*) override { return Make(false); }
    void Connect(IStateMachinePlayable* source, IStateMachinePlayable* target, int port) override
    {
        auto& inputs = static_cast<Node*>(target)->inputs;
        // A negative port appends a new input. Any other port is filled in place, growing the list
        // when needed: port 2 on an empty node gives three inputs, with 0 and 1 null. A new
        // connection starts at weight 0, even where an older one had a weight.
        if (port < 0)
            inputs.emplace_back(source, 0.0f);
        else
        {
            if ((int)inputs.size() <= port)
                inputs.resize(port + 1, {nullptr, 0.0f});
            inputs[port] = {source, 0.0f};
        }
    }
    void Disconnect(IStateMachinePlayable* target, int port) override
    {
        auto& inputs = static_cast<Node*>(target)->inputs;
        // The slot is emptied rather than erased, so the ports after it keep their numbers; a port
        // out of range is ignored.
        if (port >= 0 && port < (int)inputs.size())
            inputs[port] = {nullptr, 0.0f};
    }
    // Nodes stay alive until the graph goes, so an input that still points to a destroyed playable
    // does not dangle.
    void DestroyRecursive(IStateMachinePlayable*) override {}
    float GetAverageDuration(AnimationClip*) override { return 1.0f; }

private:
    std::vector<std::unique_ptr<Node>> m_Nodes;
};

class EnabledPlayer : public IStateMachineBehaviourPlayer
{
public:
    bool IsSenderEnabled() const override { return true; }
    bool HasStateMachineBehaviour() const override { return false; }
    void FireStateMachineBehaviour(uint32_t, int, uint32_t) override {}
};

inline void Run(const ControllerConstant& controller)
{
    memory::DizozudAllocator heap(kMemTempAlloc);
    ControllerMemory* memory = CreateControllerMemory(controller, heap);
    ControllerWorkspace* workspace = CreateControllerWorkspace(controller, heap);
    ControllerInput* input = CreateControllerInput(controller, heap);
    AnimationSet* set = CreateAnimationSet(kClipCount, controller.m_LayerCount, 0, heap);
    ClipMuscleConstant timings[kClipCount];
    // The set borrows the addresses of this local array, so it must be destroyed before Run
    // returns.
    for (uint32_t c = 0; set != nullptr && c < kClipCount; ++c)
        set->m_ClipConstArray[c].m_ClipConstant = &timings[c];
    ValueArray* values = memory != nullptr ? memory->m_Values.Get() : nullptr;
    for (uint32_t b = 0; values != nullptr && b < values->m_BoolCount; ++b)
        values->m_BoolValues[b] = true;
    KeepingGraph graph;
    EnabledPlayer player;
    for (uint32_t i = 0; memory != nullptr && workspace != nullptr && input != nullptr && i < controller.m_StateMachineCount; ++i)
    {
        const StateMachineConstant* machine = controller.m_StateMachineArray[i].Get();
        StateMachineMemory* machineMemory = memory->m_StateMachineMemory[i].Get();
        if (machine == nullptr || machineMemory == nullptr || workspace->m_StateMachineWorkspace[i] == nullptr)
            continue;
        // One mixer for each motion set. The output only borrows the array, which ends with this
        // loop pass, hence the reset to null after the frames.
        std::vector<IStateMachinePlayable*> slots(machine->m_MotionSetCount, nullptr);
        for (IStateMachinePlayable*& slot : slots)
            slot = graph.CreateMixer();
        workspace->m_StateMachineOutput[i]->m_MotionSetPlayableArray = slots.data();
        StateMachineInput in;
        in.m_AnimationSet = set;
        in.m_Values = values;
        in.m_MotionSetTimingWeightArray = workspace->m_MotionSetTimingWeightArray;
        // Every machine is given the first layer's entry; without layers there is no entry to
        // point to.
        in.m_GotoStateInfo = input->m_LayerCount > 0 ? &input->m_GotoStateInfos[0] : nullptr;
        in.m_BehaviourPlayer = &player;
        in.m_Graph = &graph;
        in.m_FirstEval = 1;
        // Only the first frame is marked as a first evaluation. Four steps of 0.3 add up to 1.2,
        // which passes the average duration of 1.0 the graph reports for every clip.
        for (int frame = 0; frame < 4; ++frame)
        {
            in.m_DeltaTime = 0.3f;
            EvaluateStateMachine(*machine, in, *workspace->m_StateMachineOutput[i], *machineMemory, *workspace->m_StateMachineWorkspace[i]);
            in.m_FirstEval = 0;
        }
        workspace->m_StateMachineOutput[i]->m_MotionSetPlayableArray = nullptr;
    }
    DestroyAnimationSet(set, heap);
    DestroyControllerInput(input, heap);
    DestroyControllerWorkspace(workspace, heap);
    DestroyControllerMemory(memory, heap);
}

inline const char* Check(Owner& owner)
{
    const char* error = nullptr;
    // The order matters: the controller is dereferenced only once it was accepted and is not null,
    // and run only once the check passes. A refused controller counts as a pass, so the result is
    // null either way.
    if (owner.accepted && owner.controller != nullptr && IsValidControllerConstant(*owner.controller, kClipCount, error))
        Run(*owner.controller);
    return nullptr;
}

inline const char* FuzzControllerConstant(const uint8_t* data, size_t size)
{
    return transferfuzz::ReadByEachReaderAndCheck<Owner>(data, size, "AnimatorController", &Check);
}
}
