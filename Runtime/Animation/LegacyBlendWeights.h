#pragma once

#include <cstddef>
#include <cstdint>

class AnimationState;

// One state's part in the weights of one bound target, in the component's sampling order
// (higher layers first).
struct LayeredWeight
{
    int layer = 0;
    float weight = 0.0f;        // the state's own blend weight
    bool participates = false;  // the state drives the target in this blend
};

// The share of each state in one bound target. Participating states fall into groups: a new
// group begins at a participating state whose layer differs from the state just before it in
// the list, participating or not. Groups take weight from the top: a group whose weights sum to
// 1 or more takes all that remains (in the ratio of its weights), one below 1 keeps its weights
// and passes the fraction (1 - sum) of the remainder down. The shares are then normalized so
// that they sum to 1; all are 0 when their total is 0.0001 or less. Non-participating states get
// 0. `weights` holds `count` floats.
void CalculateLayeredWeights(const LayeredWeight* states, size_t count, float* weights);

// The blend's two ways of saying who participates, over states in sampling order. The active
// states of the optimized blend: bit k of `stateBits` says active state k drives the target.
void CalculateWeights(AnimationState* const* states, size_t count, uint32_t stateBits, float* weights);
// The generic blend's: a state with a clip, enabled, of weight above 0.0001, blending (not
// additive) and with a curve in slot `boundCurveIndex` of its curves array.
void CalculateWeights(AnimationState* const* states, size_t count, size_t boundCurveIndex, float* weights);

// Whether a state takes part in a normal (non-additive) blend at all.
bool IsBlendingState(const AnimationState& state);
