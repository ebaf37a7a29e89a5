#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Director/AnimationPlayable.h"

// Stacks its inputs as layers: input 0 is the base, each later input overrides what it animates
// by its weight (a layer of weight 1 replaces the layers below it there), or, when additive,
// adds its clips' change from their start onto the layers below. A masked layer reaches only
// the transforms of its mask and the values of the clip set its mask passes.
class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    struct LayerParameters
    {
        bool additive = false;
        bool masked = false;
        std::vector<uint32_t> maskPaths;   // sorted path hashes of weight above 0, when masked
        // The clip set's value mask of a masked layer (the set's own): the values it passes.
        const dizozud::ValueArrayMask* valueMask = nullptr;
        // A body mask of a humanoid layer: the human pose mask's flags, when it leaves parts out.
        bool bodyMasked = false;
        std::vector<bool> bodyMask;
        // Whether the layer's motion reaches the root (its controller binding's flag).
        bool rootMotion = true;
    };

    explicit AnimationLayerMixerPlayable(ScriptingObject* instance = nullptr) : AnimationPlayable(instance) {}
    // Main thread, outside evaluation.
    void SetLayerParameters(int port, LayerParameters parameters);
    const LayerParameters* GetLayerParameters(int port) const;
    // Whether each layer keeps the values it last made (from its defaults on): the fall-back
    // of the clips of states that do not write defaults. Main thread, outside evaluation.
    void SetKeepsLayerValues(bool keep) { m_KeepValues = keep; }
    bool KeepsLayerValues() const { return m_KeepValues; }
    // What the layer on `port` last made (its values, four floats a slot of `bindings`, and its
    // object choices); null when the layers keep none. Bindings rebuilt start them again from
    // their defaults. Called by the evaluation of this graph (the animator's job) or between its
    // evaluations.
    const AnimatorHeldValues* HeldValues(int port, const AnimatorGenericBindings& bindings) const;

    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override;

private:
    AnimatorHeldValues* Held(int port, const AnimatorGenericBindings& bindings) const;
    // A copy of a layer's body mask (null: the whole body) without the bits of the hands the
    // evaluated humanoid lacks; valid until the next call.
    const std::vector<bool>& WithoutMissingHands(const std::vector<bool>* bodyMask, const AnimatorEvaluationScratch& scratch) const;

    std::vector<LayerParameters> m_Layers;
    bool m_KeepValues = false;
    // Per layer, its values of the last evaluation at the present times; they belong to the
    // evaluation (one graph is evaluated by one job at a time), hence mutable.
    mutable std::vector<AnimatorHeldValues> m_Held;
    mutable uint64_t m_HeldBuild = 0;
    mutable std::vector<bool> m_HandMask;
};
