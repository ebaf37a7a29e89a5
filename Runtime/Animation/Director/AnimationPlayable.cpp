/*
 * Walks a graph of playables depth first: each node loops over its input ports in order, skips
 * those that hold no animation playable and passes the call down to the rest. For an evaluation,
 * the begin function resets the output buffer, the root's Evaluate fills it, and the end function
 * turns it into plain values. Siblings share one scratch, from which a node takes a buffer for an
 * input and gives it back before it moves to the next port.
 */
#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/PortConnection.h"
#include "Runtime/dizozud/animation/MotionOutput.h"

// Null for a port out of range or an input that is not an animation playable, so the loops below
// test each result.
AnimationPlayable* AnimationPlayable::GetAnimationInput(int port) const
{
    if (port < 0 || port >= Playable::GetInputCount())
        return nullptr;
    Playable* input = Playable::GetInput(port).playable;
    return IsPlayableNode(input) ? input->AsAnimationPlayable() : nullptr;
}

// Lays the inputs over each other in port order at full weight; the port weights are not read
// here.
void AnimationPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const
{
    bool first = true;
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const AnimationPlayable* child = GetAnimationInput(port);
        if (child == nullptr)
            continue;
        // `out` arrives reset: the first writes into it as over nothing.
        if (first)
        {
            child->Evaluate(bindings, out, scratch);
            first = false;
            continue;
        }
        // Later inputs need a buffer of their own, since AddLayer combines two finished sets. Give
        // names no buffer, so it must pair with the latest Take.
        AnimatorValueBuffer& own = scratch.Take(bindings.GetSlotCount());
        child->Evaluate(bindings, own, scratch);
        bindings.AddLayer(out, own, 1.0f, false, AnimatorGenericBindings::MotionMask(), true);
        scratch.Give();
    }
}

// The kernel's mixer: no input of weight above 0 writes nothing; one of weight exactly 1 is its
// own finished blend; any other blend is the kernel's weighted average of finished inputs.
void AnimationMixerPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                      AnimatorEvaluationScratch& scratch) const
{
    // Counts before anything is written. `only` and `whole` describe the last input counted, so
    // they mean something only when `selected` is 1: weights 0, 1, 0 pass straight through, while
    // a single input of 0.4 is still blended, leaving 0.6 to the defaults.
    int selected = 0;
    const AnimationPlayable* only = nullptr;
    bool whole = false;
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const float inputWeight = Playable::GetInputWeight(port);
        const AnimationPlayable* child = GetAnimationInput(port);
        if (child != nullptr && inputWeight > 0.0f)
        {
            ++selected;
            only = child;
            whole = inputWeight == 1.0f;
        }
    }
    if (selected == 0)
    {
        // With no child evaluated, nothing else would clear the motion; the values stay as they
        // arrived.
        dizozud::animation::MotionOutputClear(out.motion);
        return;
    }
    if (selected == 1 && whole)
    {
        only->Evaluate(bindings, out, scratch);
        return;
    }
    AnimatorGenericBindings::ValueBlend blend(bindings, out);
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const float inputWeight = Playable::GetInputWeight(port);
        const AnimationPlayable* child = GetAnimationInput(port);
        // The same test as in the counting pass, so both choose the same inputs; a NaN weight
        // fails it too.
        if (child == nullptr || !(inputWeight > 0.0f))
            continue;
        AnimatorValueBuffer& own = scratch.Take(bindings.GetSlotCount());
        child->Evaluate(bindings, own, scratch);
        blend.Add(own, inputWeight);
        scratch.Give();
    }
    // A layer mixer sets this flag around its child's evaluation and restores it afterwards, so
    // here it again describes the layer this blend belongs to.
    blend.End(scratch.additive);
}

// Must run before the root's Evaluate, which may write its first input straight into `out`.
void AnimationPlayableEvaluateBegin(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out)
{
    out.Reset(bindings.GetSlotCount());
    dizozud::animation::MotionOutputClear(out.motion);
}

// Without object bindings, `objects` keeps what it held before.
void AnimationPlayableEvaluateEnd(const AnimatorGenericBindings& bindings, const AnimatorValueBuffer& out, std::vector<float>& values,
                                  std::vector<int32_t>& objects)
{
    bindings.Finish(out, values);
    if (bindings.GetObjectCount() > 0)
        bindings.FinishObjects(out, objects);
}

void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (const AnimationPlayable* child = GetAnimationInput(port))
            child->CollectClips(clips);
}

// Weights multiply on the way down: 0.5 here with a port weight of 0.4 gives the child 0.2. Inputs
// of weight 0 are visited as well.
void AnimationPlayable::PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (const AnimationPlayable* child = GetAnimationInput(port))
            child->PrepareAnimationEvents(weight * Playable::GetInputWeight(port), events);
}

void AnimationPlayable::CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables)
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = GetAnimationInput(port))
            child->CollectControllerPlayables(playables);
}

void AnimationPlayable::AssignClipIndices(const std::vector<AnimationClip*>& clips)
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = GetAnimationInput(port))
            child->AssignClipIndices(clips);
}

void AnimationPlayable::AddObjectUser(UserList& users)
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = GetAnimationInput(port))
            child->AddObjectUser(users);
}

void AnimationPlayable::ClearBindings()
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = GetAnimationInput(port))
            child->ClearBindings();
}

// Engine animation playables are made with DERUD_NEW under the Director label; their children
// are owned by them.
void DestroyAnimationPlayableRecursive(AnimationPlayable* playable)
{
    if (playable == nullptr)
        return;
    // Gathered before the inputs are cleared, as the ports are the way to reach them. Each child
    // is destroyed once per port that holds it, so the nodes must form a tree.
    std::vector<AnimationPlayable*> children;
    for (int port = 0; port < playable->Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = playable->GetAnimationInput(port))
            children.push_back(child);
    playable->ClearInputs();
    for (AnimationPlayable* child : children)
        DestroyAnimationPlayableRecursive(child);
    // Runs while the node is still whole, after its children are gone.
    playable->DeallocateResources();
    DERUD_DELETE(playable, kMemDirector);
}
