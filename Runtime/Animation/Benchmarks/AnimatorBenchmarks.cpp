// One frame of 500 generic animators beside its anchor in the same run. Each animator plays a
// two-state controller (states switching at exit times with a cross-fade) whose clips have 20
// curves: position and scale of ten children. The measured frame goes through the director's
// time advance and its animation-begin and animation-end stages on one worker (state machines
// in the prepare jobs, evaluation and write jobs, notifications). The anchor makes the same
// kernel calls by hand: the state machine evaluation over a fixed set of playables, the 20 curve
// samples of each clip playing, the weighted blend and the transform writes with their
// notifications. The aim: BM_AnimatorFrame500 within 2 times BM_Anchor_HandWrittenAnimators500.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Benchmarks/AnimatorBenchmarkWorld.h"
#include "Runtime/Animation/Tests/AnimatorControllerBuilding.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/dizozud/statemachine/StateMachine.h"

namespace
{
using namespace animatortest;

constexpr int kAnimators = 500;
constexpr int kChildren = 10;
// Sixteen keys divided by 15 in MakeClip put the first at 0 s and the last at exactly 1 s.
constexpr int kKeys = 16;
constexpr float kFrameStep = 1.0f / AnimatorBenchmarkWorld::kCaptureFramerate;

// The one source of child names: MakeClip uses it for the curve paths and Puppet for the objects,
// and the two must agree for a curve to find its child.
std::string ChildName(int child)
{
    return "Part" + std::to_string(child);
}

// Position and scale curves are pushed in child order, so curve c of either list belongs to child
// c. HandAnimator::Frame relies on that index instead of looking up paths. The phase makes the two
// clips differ, so a cross-fade blends unequal values.
AnimationClip* MakeClip(const char* name, float phase)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    clip->SetName(name);
    for (int child = 0; child < kChildren; ++child)
    {
        AnimationClip::Vector3Curve position, scale;
        position.path = scale.path = ChildName(child);
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = k / 15.0f;
            // The sine runs one full turn over the second, so the first and last keys agree up to
            // rounding and the clip loops without a jump.
            const float s = std::sin(6.2831853f * t + phase + child);
            position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(s, 0.5f * s, (float)child)));
            // Scale x swings between 0.9 and 1.1 and stays clear of zero.
            scale.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(1 + 0.1f * s, 1, 1)));
        }
        clip->GetPositionCurves().push_back(position);
        clip->GetScaleCurves().push_back(scale);
    }
    // The curves were filled through direct references, so the clip is told of the change once all
    // of them are in place.
    clip->ClipWasModified();
    return clip;
}

// The anchor's playables: one mixer per state and a clip playable per clip, never freed.
class FixedGraph : public dizozud::statemachine::IStateMachinePlayableGraph
{
public:
    // One type serves as mixer, pose playable and clip playable; a non-null clip is what marks a
    // clip playable. As every playable this graph hands out is a Node, the casts down from the
    // interface hold.
    struct Node : dizozud::statemachine::IStateMachineClipPlayable
    {
        int GetInputCount() const override { return (int)inputs.size(); }
        IStateMachinePlayable* GetInput(int port) const override { return inputs[port].first; }
        float GetInputWeight(int port) const override { return inputs[port].second; }
        void SetInputWeight(int port, float weight) override { inputs[port].second = weight; }
        IStateMachineClipPlayable* AsClipPlayable() override { return clip != nullptr ? this : nullptr; }
        AnimationClip* GetAsset() const override { return clip; }
        uint32_t GetStateMachineMessage() const override { return message; }
        void SetStateMachineMessage(uint32_t m) override { message = m; }
        dizozud::statemachine::ClipPlayableState& GetState() override { return state; }

        std::vector<std::pair<IStateMachinePlayable*, float>> inputs;
        AnimationClip* clip = nullptr;
        uint32_t message = 0;
        dizozud::statemachine::ClipPlayableState state;
    };

    IStateMachinePlayable* CreateMixer() override { return Take(nullptr); }
    IStateMachineClipPlayable* CreateClipPlayable(AnimationClip* clip) override { return Take(clip); }
    IStateMachinePlayable* CreatePosePlayable(IStateMachinePlayable*) override { return Take(nullptr); }
    // A negative port appends the source at full weight. Any other port is filled at weight 0 and
    // adds nothing until SetInputWeight is called. Connecting port 2 of an empty target makes
    // three slots, with 0 and 1 left null, so readers must expect null inputs.
    void Connect(IStateMachinePlayable* source, IStateMachinePlayable* target, int port) override
    {
        auto& inputs = static_cast<Node*>(target)->inputs;
        if (port < 0)
            inputs.emplace_back(source, 1.0f);
        else
        {
            if ((int)inputs.size() <= port)
                inputs.resize(port + 1, {nullptr, 0.0f});
            inputs[port] = {source, 0.0f};
        }
    }
    // Empties the slot instead of erasing it, so the other ports keep their numbers. The playable
    // that was connected is not given back here; DestroyRecursive does that. The port must already
    // exist.
    void Disconnect(IStateMachinePlayable* target, int port) override { static_cast<Node*>(target)->inputs[port] = {nullptr, 0.0f}; }
    void DestroyRecursive(IStateMachinePlayable* playable) override { Give(static_cast<Node*>(playable)); }
    float GetAverageDuration(AnimationClip* clip) override { return clip->GetLength(); }

    // The root the state machine connects its mixers to. It is a plain member outside the pool, so
    // Take and Give do not hand it out or recycle it.
    Node layer;

private:
    // Reuses the node given back last and allocates only when none is free. Once the pool has
    // grown to the largest number in use at once, further transitions cost no node allocation.
    Node* Take(AnimationClip* clip)
    {
        if (m_Free.empty())
            m_Nodes.push_back(std::make_unique<Node>());
        // The free list is unchanged since the test above, so an empty list here means the node
        // just pushed at the back of m_Nodes.
        Node* node = m_Free.empty() ? m_Nodes.back().get() : m_Free.back();
        if (!m_Free.empty())
            m_Free.pop_back();
        node->inputs.clear();
        node->clip = clip;
        node->state = dizozud::statemachine::ClipPlayableState();
        return node;
    }
    // Gives back a whole subtree, inputs first, so the top node is the next one Take returns. A
    // node must be reachable by one path only, or it would enter the free list twice and be handed
    // to two users.
    void Give(Node* node)
    {
        for (auto& input : node->inputs)
            if (input.first != nullptr)
                Give(static_cast<Node*>(input.first));
        node->inputs.clear();
        m_Free.push_back(node);
    }
    // Owns the nodes. Each is allocated separately so that its address holds while the vector
    // grows; inputs and m_Free keep raw pointers to them.
    std::vector<std::unique_ptr<Node>> m_Nodes;
    std::vector<Node*> m_Free;
};

// Answers that the sender is enabled and has no behaviours, so the anchor's state machine has
// nobody to call.
class AlwaysEnabled : public dizozud::statemachine::IStateMachineBehaviourPlayer
{
public:
    bool IsSenderEnabled() const override { return true; }
    bool HasStateMachineBehaviour() const override { return false; }
    void FireStateMachineBehaviour(uint32_t, int, uint32_t) override {}
};

// One hand-driven animator of the anchor: the kernel's memory for the controller's machine, its
// playables and the children it writes.
struct HandAnimator
{
    // Drives the controller's first state machine only, which suits the single layer built by
    // AnimatorScene. The controller constant and the set are held by reference or pointer and must
    // outlive this object. The input and output also point at its own members, so it must stay at
    // one address; the scene holds it through a unique_ptr.
    HandAnimator(const dizozud::animation::ControllerConstant& controller, dizozud::animation::AnimationSet& set, std::vector<Transform*> parts)
        : machine(*controller.m_StateMachineArray[0].Get()), children(std::move(parts))
    {
        memory = dizozud::statemachine::CreateStateMachineMemory(machine, heap);
        workspace = dizozud::statemachine::CreateStateMachineWorkspace(machine, 1, heap);
        workspace->m_ValuesConstant = controller.m_Values.Get();
        values = CreateValueArray(controller.m_Values.Get(), heap);
        IStateMachinePlayable* layer = &graph.layer;
        // The output takes an array of playable pointers, one per motion set. With a single layer
        // that array is this one member, which lives as long as the output does.
        slot = layer;
        output.m_MotionSetPlayableArray = &slot;
        input.m_AnimationSet = &set;
        input.m_Values = values;
        input.m_GotoStateInfo = &gotoInfo;
        input.m_BehaviourPlayer = &player;
        input.m_Graph = &graph;
        // Marks the first evaluation; Frame clears it after its first call to the state machine.
        input.m_FirstEval = 1;
    }

    // Evaluating the state machine updates the graph: which mixers hang under the layer, their
    // weights and the clip times. The rest of the frame walks that graph two levels deep, sums the
    // weighted samples and writes the children.
    void Frame()
    {
        input.m_DeltaTime = kFrameStep;
        dizozud::statemachine::EvaluateStateMachine(machine, input, output, *memory, *workspace);
        input.m_FirstEval = 0;
        Vector3f positions[kChildren] = {};
        Vector3f scales[kChildren] = {};
        // Nothing is normalised, so the sums are right as long as the weights add up to 1. For
        // example, two mixers at 0.25 and 0.75, each with one clip at weight 1, give a quarter of
        // one pose and three quarters of the other.
        for (int port = 0; port < graph.layer.GetInputCount(); ++port)
        {
            auto* mixer = static_cast<FixedGraph::Node*>(graph.layer.GetInput(port));
            const float mixerWeight = graph.layer.GetInputWeight(port);
            // The null test sits in the loop condition because a disconnected port keeps its slot
            // with a null mixer.
            for (int j = 0; mixer != nullptr && j < mixer->GetInputCount(); ++j)
            {
                auto* clip = static_cast<FixedGraph::Node*>(mixer->GetInput(j));
                const float w = mixerWeight * mixer->GetInputWeight(j);
                // Skips empty slots, inputs that are not clips and clips without weight, so a
                // faded-out clip costs no curve samples.
                if (clip == nullptr || clip->clip == nullptr || w == 0.0f)
                    continue;
                const float length = clip->clip->GetLength();
                // The state's time keeps growing past the clip's end, so it is wrapped: at a
                // length of 1 s, a time of 2.25 samples the clip at 0.25.
                const float t = std::fmod((float)clip->state.time, length);
                for (int c = 0; c < kChildren; ++c)
                {
                    Vector3f p, s;
                    clip->clip->GetPositionCurves()[c].curve.EvaluateWithoutCache(t, p);
                    clip->clip->GetScaleCurves()[c].curve.EvaluateWithoutCache(t, s);
                    positions[c] += w * p;
                    scales[c] += w * s;
                }
            }
        }
        // All children are written silently first and notified in a second loop, so that whoever
        // reacts to a notification finds the whole pose in place. Position and scale go out
        // together as one notification per child.
        for (int c = 0; c < kChildren; ++c)
        {
            children[c]->SetLocalPositionWithoutNotification(positions[c]);
            children[c]->SetLocalScaleWithoutNotification(scales[c]);
            children[c]->RecalculateTransformType();
        }
        for (int c = 0; c < kChildren; ++c)
            children[c]->SendTransformChanged(Transform::kPositionChanged | Transform::kScaleChanged);
    }

    dizozud::memory::DizozudAllocator heap{kMemTempAlloc};
    const dizozud::statemachine::StateMachineConstant& machine;
    std::vector<Transform*> children;
    dizozud::statemachine::StateMachineMemory* memory = nullptr;
    dizozud::statemachine::StateMachineWorkspace* workspace = nullptr;
    dizozud::ValueArray* values = nullptr;
    FixedGraph graph;
    AlwaysEnabled player;
    IStateMachinePlayable* slot = nullptr;
    dizozud::statemachine::GotoStateInfo gotoInfo;
    dizozud::statemachine::StateMachineInput input;
    dizozud::statemachine::StateMachineOutput output;
};

// The object model on one job worker, the director, and 500 puppets of ten children, each with
// an animator playing the two-state controller; and the same puppets again for the anchor.
class AnimatorScene
{
public:
    AnimatorScene()
    {
        m_Clips = {MakeClip("Bob", 0.0f), MakeClip("Sway", 1.0f)};
        // Two looping states, each with a transition to the other and no parameter involved. The
        // machine therefore keeps switching back and forth, and cross-fades recur through the
        // whole run.
        TestLayer layer{"Base Layer", {{"Bob", 0, true}, {"Sway", 1, true}},
                        {{0, 1, nullptr, dizozud::statemachine::kConditionModeIf, 0.25f, true, 0.8f},
                         {1, 0, nullptr, dizozud::statemachine::kConditionModeIf, 0.25f, true, 0.8f}}};
        m_Controller = MakeController("TwoStates", {}, {layer}, m_Clips);
        // The anchor's own animation set, shared by all hand animators. It has two clip entries,
        // matching the two clips filled in below.
        m_Set = dizozud::animation::CreateAnimationSet(2, 1, 0, m_Heap);
        for (int c = 0; c < 2; ++c)
        {
            m_Timings[c].m_StopTime = m_Clips[c]->GetLength();
            m_Set->m_ClipConstArray[c].m_Clip = m_Clips[c];
            // The set keeps a pointer to the timing, which is why m_Timings is a member and not a
            // local.
            m_Set->m_ClipConstArray[c].m_ClipConstant = &m_Timings[c];
        }
        for (int i = 0; i < kAnimators; ++i)
        {
            // The returned children are dropped: the director moves this puppet through its
            // Animator. The second puppet has no Animator, so only its HandAnimator writes to it.
            Puppet(true);
            m_Hand.push_back(std::make_unique<HandAnimator>(*m_Controller->GetAsset(), *m_Set, Puppet(false)));
        }
    }
    // Each hand animator's input points at the set, so they go before it is destroyed. The world
    // is declared first and so is torn down last.
    ~AnimatorScene()
    {
        m_Hand.clear();
        dizozud::animation::DestroyAnimationSet(m_Set, m_Heap);
    }

    void DirectorFrame() { m_World.DirectorFrame(); }

    void HandFrame()
    {
        for (auto& animator : m_Hand)
            animator->Frame();
    }

private:
    // Builds a root with ten children and returns them in the order of the clips' curves.
    std::vector<Transform*> Puppet(bool withAnimator)
    {
        Derud::GameObject& root = withAnimator ? CreateGameObject("Puppet", "Transform", "Animator", nullptr)
                                               : CreateGameObject("Puppet", "Transform", nullptr);
        std::vector<Transform*> children;
        for (int c = 0; c < kChildren; ++c)
        {
            Transform& child = *CreateGameObject(ChildName(c), "Transform", nullptr).QueryComponent<Transform>();
            child.SetParent(root.QueryComponent<Transform>());
            children.push_back(&child);
        }
        // Set after the children are attached, so the hierarchy that the curve paths name is
        // complete by then.
        if (withAnimator)
            root.QueryComponent<Animator>()->SetRuntimeAnimatorController(m_Controller);
        return children;
    }

    AnimatorBenchmarkWorld m_World;
    std::vector<AnimationClip*> m_Clips;
    AnimatorController* m_Controller = nullptr;
    dizozud::memory::DizozudAllocator m_Heap{kMemTempAlloc};
    dizozud::animation::AnimationSet* m_Set = nullptr;
    dizozud::animation::ClipMuscleConstant m_Timings[2];
    std::vector<std::unique_ptr<HandAnimator>> m_Hand;
};

// Both benchmarks run on the one static scene inside RunSceneFrames. Its setup falls outside the
// timed loop, and each later call carries on from the animation state the previous one left.
void BM_Anchor_HandWrittenAnimators500(benchmark::State& state)
{
    RunSceneFrames(state, &AnimatorScene::HandFrame);
}
BENCHMARK(BM_Anchor_HandWrittenAnimators500)->Unit(benchmark::kMicrosecond);

void BM_AnimatorFrame500(benchmark::State& state)
{
    RunSceneFrames(state, &AnimatorScene::DirectorFrame);
}
BENCHMARK(BM_AnimatorFrame500)->Unit(benchmark::kMicrosecond);
}
