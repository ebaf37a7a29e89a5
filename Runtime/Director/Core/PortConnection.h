#pragma once

class Playable;

// One port of a playable: the weight and the connected node (null when empty). 16 bytes on
// 64-bit (the pointer's alignment pads the float).
struct PortConnection
{
    float weight;
    Playable* playable;
};

// The reserved value that stands in the output slot of a root bound to a controller: neither
// null nor a node. An output slot holding it counts as free; an input slot holding it is never
// overwritten.
inline Playable* const kControllerOutputMarker = reinterpret_cast<Playable*>(2);

inline bool IsPlayableNode(const Playable* playable)
{
    return playable != nullptr && playable != kControllerOutputMarker;
}
