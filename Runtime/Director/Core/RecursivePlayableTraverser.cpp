/*
 * Walks a playable graph depth-first, handing a node to the visitor before its inputs. On the way
 * it gathers a hash of the connections and whether every node reached is multithreadable; both
 * results are complete only when the outermost call returns.
 */
#include "Runtime/Director/Core/RecursivePlayableTraverser.h"

#include <cstring>

#include "Runtime/Director/Core/Playable.h"

namespace
{
// Zero, -0.0 and negative weights all skip: the sign bit makes the integer negative.
bool IsPositiveWeight(float weight)
{
    int32_t bits;
    std::memcpy(&bits, &weight, sizeof(bits));
    return bits > 0;
}
}

// Slot positions are 1-based; the 64th slot's product goes in unrotated and later slots add
// nothing, so very wide nodes hash only their first 64 inputs.
uint64_t RecursivePlayableTraverser::SlotHash(const Playable* slot, int position)
{
    if (position > 64)
        return 0;
    const uint64_t product = (uint64_t)(uintptr_t)slot * kTopologyHashFactor;
    // Returned early because the rotation below would shift a 64-bit value by 64, which is
    // undefined.
    if (position == 64)
        return product;
    // Rotating by position makes the order of inputs count; with a plain XOR, swapped inputs would
    // hash alike and a node in two slots would cancel out.
    return (product << position) | (product >> (64 - position));
}

void RecursivePlayableTraverser::Traverse(const FrameData& frame, Playable* node, Playable* parent,
                                          DirectorPlayer* player, int port, void* userData, float weight)
{
    if (node == nullptr)
        return;
    // A null parent marks the outermost call, the only one that may reset the results.
    if (parent == nullptr)
    {
        topologyHash = 0;
        multithreadable = true;
    }
    if (multithreadable && !node->IsMultithreadable())
        multithreadable = false;
    if (weight > 0.0f)
        visitor(frame, node, parent, player, port, userData);
    // Read after the visitor ran, so inputs it added to this node are walked in the same pass.
    const int count = node->GetInputCount();
    for (int slot = 0; slot < count; ++slot)
    {
        const PortConnection& input = node->GetInput(slot);
        // Hashed before the skips below, so reconnecting a zero-weight input still changes the
        // hash.
        topologyHash ^= SlotHash(input.playable, slot + 1);
        if (!IsPlayableNode(input.playable))
            continue;
        const bool playingIncluded = includePlayingAtZeroWeight && input.playable->GetPlayState() == kPlayStatePlaying;
        if (!playingIncluded && !IsPositiveWeight(input.weight))
            continue;
        // Weights multiply along the path: 0.5 under 0.5 arrives as 0.25.
        Traverse(frame, input.playable, node, player, port, userData, weight * input.weight);
    }
}

void RecursivePlayableTraverser::PrepareFrameVisitor(const FrameData& frame, Playable* node, Playable* parent,
                                                     DirectorPlayer*, int, void*)
{
    node->PrepareFrame(frame, parent);
}

void RecursivePlayableTraverser::ProcessVisitor(const FrameData& frame, Playable* node, Playable*,
                                                DirectorPlayer* player, int port, void* userData)
{
    node->Process(port, frame, player, userData);
}
