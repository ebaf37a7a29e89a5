#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/PortConnection.h"

AnimationPlayable* AnimationPlayable::GetAnimationInput(int port) const
{
    if (port < 0 || port >= Playable::GetInputCount())
        return nullptr;
    Playable* input = Playable::GetInput(port).playable;
    return IsPlayableNode(input) ? input->AsAnimationPlayable() : nullptr;
}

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
        AnimatorValueBuffer& own = scratch.Take(bindings.GetSlotCount());
        child->Evaluate(bindings, own, scratch);
        bindings.AddLayer(out, own, 1.0f, false);
        scratch.Give();
    }
}

void AnimationPlayable::EvaluateWeighted(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float weight,
                                         AnimatorEvaluationScratch& scratch) const
{
    if (weight != 0.0f)
        EvaluateWeightedThroughScratch(bindings, out, weight, scratch);
}

void AnimationPlayable::EvaluateInputsWeighted(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float weight,
                                               AnimatorEvaluationScratch& scratch) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const float inputWeight = Playable::GetInputWeight(port);
        const AnimationPlayable* child = GetAnimationInput(port);
        if (child != nullptr && inputWeight != 0.0f)
            child->EvaluateWeighted(bindings, out, weight * inputWeight, scratch);
    }
}

void AnimationPlayable::EvaluateWeightedThroughScratch(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float weight,
                                                       AnimatorEvaluationScratch& scratch) const
{
    AnimatorValueBuffer& own = scratch.Take(bindings.GetSlotCount());
    Evaluate(bindings, own, scratch);
    bindings.Accumulate(out, own, weight);
    scratch.Give();
}

void AnimationMixerPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                      AnimatorEvaluationScratch& scratch) const
{
    EvaluateInputs(bindings, out, scratch);
}

void AnimationMixerPlayable::EvaluateWeighted(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, float weight,
                                              AnimatorEvaluationScratch& scratch) const
{
    int blended = 0;
    bool whole = false;
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const float inputWeight = Playable::GetInputWeight(port);
        if (GetAnimationInput(port) != nullptr && inputWeight != 0.0f)
        {
            ++blended;
            whole = inputWeight == 1.0f;
        }
    }
    // One input of weight 1 is its own finished blend.
    if (!bindings.HasRotations() || (blended == 1 && whole))
    {
        EvaluateInputsWeighted(bindings, out, weight, scratch);
        return;
    }
    AnimatorValueBuffer& own = scratch.Take(bindings.GetSlotCount());
    EvaluateInputs(bindings, own, scratch);
    bindings.FinishRotations(own, scratch.additive);
    bindings.Accumulate(out, own, weight);
    scratch.Give();
}

// A weighted sum is linear: every input adds itself straight into the output.
void AnimationPlayable::EvaluateInputs(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                       AnimatorEvaluationScratch& scratch) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const float weight = Playable::GetInputWeight(port);
        const AnimationPlayable* child = GetAnimationInput(port);
        if (child != nullptr && weight != 0.0f)
            child->EvaluateWeighted(bindings, out, weight, scratch);
    }
}

void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (const AnimationPlayable* child = GetAnimationInput(port))
            child->CollectClips(clips);
}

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
    std::vector<AnimationPlayable*> children;
    for (int port = 0; port < playable->Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = playable->GetAnimationInput(port))
            children.push_back(child);
    playable->ClearInputs();
    for (AnimationPlayable* child : children)
        DestroyAnimationPlayableRecursive(child);
    playable->DeallocateResources();
    DERUD_DELETE(playable, kMemDirector);
}
