#pragma once

#include <vector>

#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/dizozud/statemachine/StateMachinePlayables.h"

class AnimationClip;
class AnimatorControllerPlayable;
class UserList;

// A clip whose events the last evaluation played over: what the animator fires on the main
// thread afterwards. Times are clip times in seconds, wrapped as the clip was sampled.
struct AnimationClipEventInfo
{
    float time = 0.0f;
    float previousTime = 0.0f;
    AnimatorStateInfo stateInfo{};
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
    bool reverse = false;
};

// A playable that produces animation values: clips, mixers, layer mixers, poses and controllers.
// Evaluation walks the inputs depth first, each into its own values, and blends what each
// produced by its input weight;
// it only reads the graph and the bindings, so animators evaluate their graphs on workers.
// Built, connected and destroyed on the main thread (or by the state machine inside its
// controller's own update, which no other thread sees).
class AnimationPlayable : public Playable
{
public:
    // A script playable's node carries its script object (the director then owns the node).
    explicit AnimationPlayable(ScriptingObject* instance = nullptr) : Playable(instance) {}
    AnimationPlayable* AsAnimationPlayable() override { return this; }
    // Preparing moves clip times and advances state machines, which send behaviours' messages
    // and may rebuild their memory: a graph holding any animation playable is prepared on the
    // main thread, whatever is connected around it.
    bool IsMultithreadable() override { return false; }

    // The animation playable on an input port; null for an empty port or another kind of node.
    AnimationPlayable* GetAnimationInput(int port) const;
    // The face the kernel's state machine drives; null for playables it never sees.
    virtual dizozud::statemachine::IStateMachinePlayable* AsStateMachinePlayable() { return nullptr; }

    // `out` arrives reset to the bindings' slot count. A plain animation playable (a script's
    // container) blends nothing: its inputs write into the result in turn, each over what the
    // ones before it wrote, whatever their weights.
    virtual void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const;
    // Appends the clips this playable and its inputs play (nulls skipped).
    virtual void CollectClips(std::vector<AnimationClip*>& clips) const;
    virtual void CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables);
    // Index of the clip in the clip list the bindings were built from: set when bound.
    virtual void AssignClipIndices(const std::vector<AnimationClip*>& clips);
    // Links the assets this playable and its inputs play with the animator's user list, so that
    // their change and deletion messages reach the animator before it evaluates them again.
    virtual void AddObjectUser(UserList& users);
    // The animator dropped its bindings: what was resolved for them is forgotten until the next
    // AssignClipIndices (main thread).
    virtual void ClearBindings();
    // Appends the clips with events that this evaluation played, with their weight in the
    // result; the default passes the weight on to its inputs by their weights. Reads only
    // the graph and the clips' event lists, so it runs on the animator's job.
    virtual void PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) const;
};

// An animation playable that the state machine also drives through `Interface`; the interface's
// inputs and weights are the playable's own.
template<class Interface>
class AnimationStateMachineNode : public AnimationPlayable, public Interface
{
public:
    explicit AnimationStateMachineNode(ScriptingObject* instance = nullptr) : AnimationPlayable(instance) {}
    int GetInputCount() const override { return Playable::GetInputCount(); }
    dizozud::statemachine::IStateMachinePlayable* GetInput(int port) const override
    {
        AnimationPlayable* child = GetAnimationInput(port);
        return child != nullptr ? child->AsStateMachinePlayable() : nullptr;
    }
    float GetInputWeight(int port) const override { return Playable::GetInputWeight(port); }
    void SetInputWeight(int port, float weight) override { Playable::SetInputWeight(port, weight); }
    dizozud::statemachine::IStateMachinePlayable* AsStateMachinePlayable() override { return this; }
};

// What the animator does around its graph's evaluation: `out` begins with nothing written and a
// cleared motion; at the end the blend is finished, and what no playable wrote takes its
// default, into the values by slot and the object choices.
void AnimationPlayableEvaluateBegin(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out);
void AnimationPlayableEvaluateEnd(const AnimatorGenericBindings& bindings, const AnimatorValueBuffer& out, std::vector<float>& values,
                                  std::vector<int32_t>& objects);

// Frees every playable below `playable` and then `playable` itself. Main thread.
void DestroyAnimationPlayableRecursive(AnimationPlayable* playable);
