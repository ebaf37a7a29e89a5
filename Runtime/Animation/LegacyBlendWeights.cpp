#include "Runtime/Animation/LegacyBlendWeights.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/AnimationState.h"

namespace
{
// Below this a weight counts as off, and a total as nothing to share.
constexpr float kWeightEpsilon = 0.0001f;

// The end of the group that begins at `begin`: the next participating state whose layer
// differs from its predecessor's. Groups are runs of the list, so no group table is needed.
size_t GroupEnd(const LayeredWeight* states, size_t count, size_t begin)
{
    for (size_t i = begin + 1; i < count; ++i)
    {
        if (states[i].participates && states[i].layer != states[i - 1].layer)
            return i;
    }
    return count;
}

void Normalize(float* weights, size_t count)
{
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
        total += weights[i];
    const float scale = total > kWeightEpsilon ? 1.0f / total : 0.0f;
    for (size_t i = 0; i < count; ++i)
        weights[i] *= scale;
}

// The states of up to this many take their inputs from the stack.
constexpr size_t kStackStates = 64;

template<class Participates>
void CalculateWeightsOf(AnimationState* const* states, size_t count, float* weights, Participates participates)
{
    LayeredWeight onStack[kStackStates];
    std::vector<LayeredWeight> onHeap(count > kStackStates ? count : 0);
    LayeredWeight* inputs = count > kStackStates ? onHeap.data() : onStack;
    for (size_t i = 0; i < count; ++i)
        inputs[i] = {states[i]->GetLayer(), states[i]->GetWeight(), participates(i, *states[i])};
    CalculateLayeredWeights(inputs, count, weights);
}
}

void CalculateLayeredWeights(const LayeredWeight* states, size_t count, float* weights)
{
    float remaining = 1.0f;
    for (size_t begin = 0; begin < count;)
    {
        const size_t end = GroupEnd(states, count, begin);
        float sum = 0.0f;
        for (size_t i = begin; i < end; ++i)
            sum += states[i].participates ? states[i].weight : 0.0f;
        const float factor = remaining / std::max(sum, 1.0f);
        for (size_t i = begin; i < end; ++i)
            weights[i] = states[i].participates ? states[i].weight * factor : 0.0f;
        remaining = std::max(0.0f, remaining * (1.0f - sum));
        begin = end;
    }
    Normalize(weights, count);
}

bool IsBlendingState(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kWeightEpsilon && state.GetBlendMode() == AnimationState::kBlend;
}

void CalculateWeights(AnimationState* const* states, size_t count, uint32_t stateBits, float* weights)
{
    CalculateWeightsOf(states, count, weights, [stateBits](size_t i, const AnimationState&) { return i < 32 && (stateBits & (1u << i)) != 0; });
}

void CalculateWeights(AnimationState* const* states, size_t count, size_t boundCurveIndex, float* weights)
{
    CalculateWeightsOf(states, count, weights, [boundCurveIndex](size_t, const AnimationState& state) {
        return IsBlendingState(state) && state.GetCurves() != nullptr && state.GetCurves()[boundCurveIndex] != nullptr;
    });
}
