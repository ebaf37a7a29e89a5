#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"

#include <utility>

#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/human/HumanNames.h"
#include "Runtime/dizozud/human/HumanPoseMask.h"

void AnimationLayerMixerPlayable::SetLayerParameters(int port, LayerParameters parameters)
{
    if (port < 0)
        return;
    if ((size_t)port >= m_Layers.size())
        m_Layers.resize((size_t)port + 1);
    m_Layers[(size_t)port] = std::move(parameters);
}

const AnimationLayerMixerPlayable::LayerParameters* AnimationLayerMixerPlayable::GetLayerParameters(int port) const
{
    return port >= 0 && (size_t)port < m_Layers.size() ? &m_Layers[(size_t)port] : nullptr;
}

AnimatorHeldValues* AnimationLayerMixerPlayable::Held(int port, const AnimatorGenericBindings& bindings) const
{
    if (!m_KeepValues || port < 0)
        return nullptr;
    if (m_HeldBuild != bindings.GetBuildID())
    {
        m_Held.clear();
        m_HeldBuild = bindings.GetBuildID();
    }
    if ((size_t)port >= m_Held.size())
        m_Held.resize((size_t)port + 1);
    AnimatorHeldValues& held = m_Held[(size_t)port];
    const LayerParameters* layer = GetLayerParameters(port);
    const bool additive = layer != nullptr && layer->additive;
    if (held.values.size() != bindings.GetDefaults().size() || held.objects.size() != bindings.GetObjectDefaults().size() ||
        held.changes != additive)
    {
        held.values = additive ? bindings.GetNoChange() : bindings.GetDefaults();
        held.objects = bindings.GetObjectDefaults();
        held.changes = additive;
    }
    return &held;
}

const AnimatorHeldValues* AnimationLayerMixerPlayable::HeldValues(int port, const AnimatorGenericBindings& bindings) const
{
    return Held(port, bindings);
}

namespace
{
constexpr size_t kBodyMaskBits = 66;   // the bits of a human pose mask
}

const std::vector<bool>& AnimationLayerMixerPlayable::WithoutMissingHands(const std::vector<bool>* bodyMask,
                                                                         const AnimatorEvaluationScratch& scratch) const
{
    using namespace dizozud::human;
    if (bodyMask != nullptr)
        m_HandMask = *bodyMask;
    else
        m_HandMask.assign(kBodyMaskBits, true);
    if (m_HandMask.size() < kBodyMaskBits)
        m_HandMask.resize(kBodyMaskBits, false);
    const size_t leftFingers = kMaskGoalStartIndex + kLastGoal;
    if (!scratch.leftHand)
        m_HandMask[leftFingers] = false;
    if (!scratch.rightHand)
        m_HandMask[leftFingers + 1] = false;
    return m_HandMask;
}

void AnimationLayerMixerPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                           AnimatorEvaluationScratch& scratch) const
{
    // The outermost mixer places a humanoid's body with its base layer and the layers that reach
    // the body when the layers may not move the mass centre.
    const bool outermost = scratch.layerDepth++ == 0;
    // The layers lay their motion over a cleared one.
    dizozud::animation::MotionOutputClear(out.motion);
    // Layered over others, a layer reaches a hand's fingers only where the humanoid has that hand:
    // a missing hand's fingers then keep no layer's values, as they drive no bone.
    const bool handMissing = Playable::GetInputCount() > 1 && bindings.HasHumanChannels() && (!scratch.leftHand || !scratch.rightHand);
    for (int port = 0; port < Playable::GetInputCount(); ++port)
    {
        if (port == 1 && outermost && scratch.baseLayer != nullptr)
        {
            *scratch.baseLayer = out;
            scratch.baseCaptured = true;
        }
        const AnimationPlayable* child = GetAnimationInput(port);
        const LayerParameters* layer = GetLayerParameters(port);
        const bool additive = layer != nullptr && layer->additive;
        // A mixer of one override layer evaluates it straight into its output, whatever its
        // weight; an additive one still adds its change by its weight.
        const bool straight = Playable::GetInputCount() == 1 && !additive;
        const float weight = straight ? 1.0f : Playable::GetInputWeight(port);
        if (child == nullptr || weight <= 0.0f)
            continue;
        const bool masked = layer != nullptr && layer->masked;
        const std::vector<bool>* bodyMask = layer != nullptr && layer->bodyMasked && bindings.HasHumanChannels() ? &layer->bodyMask : nullptr;
        if (handMissing)
            bodyMask = &WithoutMissingHands(bodyMask, scratch);
        const bool bodyMasked = bodyMask != nullptr;
        AnimatorHeldValues* held = Held(port, bindings);
        const bool keep = held != nullptr;
        const AnimatorHeldValues* outerHeld = scratch.held;
        scratch.held = held;
        // A layer straight into the output is masked there. Otherwise each layer evaluates into
        // its own node, finished and masked there, and is laid over what the layers below made: a
        // base layer over the defaults, an additive one's change onto them.
        AnimatorValueBuffer& values = straight ? out : scratch.Take(bindings.GetSlotCount());
        const bool outerAdditive = scratch.additive;
        scratch.additive = additive;
        child->Evaluate(bindings, values, scratch);
        scratch.additive = outerAdditive;
        scratch.held = outerHeld;
        if (bodyMasked)
            bindings.MaskHuman(values, *bodyMask);
        if (!additive)
            bindings.WholeHumanPose(values, bodyMask);
        bindings.FinishLayer(values, additive, masked ? &layer->maskPaths : nullptr, masked ? layer->valueMask : nullptr);
        if (keep)
            bindings.KeepWritten(values, *held, additive);
        // The body's pose beside the whole one holds the base layer and every layer that reaches
        // the body itself: a layer masked to the arms bends them without moving the mass centre.
        if (straight)
            continue;
        AnimatorValueBuffer* body = outermost && scratch.baseCaptured && (bodyMask == nullptr || (*bodyMask)[0]) ? scratch.baseLayer : nullptr;
        const dizozud::human::HumanPoseMask motionMask = AnimatorGenericBindings::LayerMotionMask(bodyMask);
        for (AnimatorValueBuffer* target : {&out, body})
            if (target != nullptr)
                bindings.AddLayer(*target, values, weight, additive, motionMask, layer == nullptr || layer->rootMotion);
        scratch.Give();
    }
    --scratch.layerDepth;
}
