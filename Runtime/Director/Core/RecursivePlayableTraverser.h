#pragma once

#include <cstdint>

#include "Runtime/Director/Core/FrameData.h"

class DirectorPlayer;
class Playable;

// Walks a graph from its root, multiplying slot weights along each path, and calls the visitor on
// every node reached with positive weight (a node reachable by two paths is visited once per
// path). Hashes the topology it reaches and notes whether every node is multithreadable.
//
// A value on the caller's stack: one traversal at a time per value. Runs on whichever thread runs
// the pass (a worker for a multithreadable graph's prepare pass); it only reads connections.
struct RecursivePlayableTraverser
{
    typedef void (*Visitor)(const FrameData& frame, Playable* node, Playable* parent, DirectorPlayer* player, int port,
                            void* userData);

    // The factor of the topology hash: every input slot's node pointer is multiplied by it.
    static constexpr uint64_t kTopologyHashFactor = 0x106689D45497FDB5ull;

    Visitor visitor = nullptr;
    bool multithreadable = true;
    uint64_t topologyHash = 0;
    // Set for the prepare pass: a playing input is entered even at zero weight.
    bool includePlayingAtZeroWeight = false;

    // The root call passes a null parent and weight 1.
    void Traverse(const FrameData& frame, Playable* node, Playable* parent, DirectorPlayer* player, int port,
                  void* userData, float weight);

    static void PrepareFrameVisitor(const FrameData& frame, Playable* node, Playable* parent, DirectorPlayer* player,
                                    int port, void* userData);
    static void ProcessVisitor(const FrameData& frame, Playable* node, Playable* parent, DirectorPlayer* player,
                               int port, void* userData);

    static uint64_t SlotHash(const Playable* slot, int position);
};
