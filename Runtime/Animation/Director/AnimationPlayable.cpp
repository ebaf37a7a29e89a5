#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/PortConnection.h"

AnimationPlayable* AnimationPlayable::GetAnimationInput(int port) const
{
    if (port < 0 || port >= Playable::GetInputCount())
        return nullptr;
    Playable* input = Playable::GetInput(port).playable;
    return IsPlayableNode(input) ? dynamic_cast<AnimationPlayable*>(input) : nullptr;
}

void AnimationPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out) const
{
    EvaluateInputs(bindings, out);
}

void AnimationPlayable::EvaluateInputs(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out) const
{
    AnimatorValueBuffer input;
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        const float weight = Playable::GetInputWeight(port);
        const AnimationPlayable* child = GetAnimationInput(port);
        if (child == nullptr || weight == 0.0f)
            continue;
        input.Reset(bindings.GetSlotCount());
        child->Evaluate(bindings, input);
        bindings.Accumulate(out, input, weight);
    }
}

void AnimationPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (const AnimationPlayable* child = GetAnimationInput(port))
            child->CollectClips(clips);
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
