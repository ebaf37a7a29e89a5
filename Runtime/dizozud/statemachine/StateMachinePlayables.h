#pragma once

#include <cstdint>

class AnimationClip;

namespace dizozud
{
namespace statemachine
{
struct StateMachineMemory;

// The playables a state machine builds and drives. The animator controllers implement these
// (their animation mixer, clip and pose playables and the playable graph); the kernel only
// calls them, on the evaluating thread.
class IStateMachinePlayable
{
public:
    virtual ~IStateMachinePlayable() = default;
    virtual int GetInputCount() const = 0;
    // Null for an empty (disconnected) input slot.
    virtual IStateMachinePlayable* GetInput(int port) const = 0;
    virtual float GetInputWeight(int port) const = 0;
    virtual void SetInputWeight(int port, float weight) = 0;
    // The clip playable behind this playable, or null for mixers and pose playables.
    virtual class IStateMachineClipPlayable* AsClipPlayable() { return nullptr; }
};

// What the state machine writes into a clip playable every evaluation.
struct ClipPlayableState
{
    double time = 0.0;            // seconds
    double previousTime = 0.0;    // seconds
    float speed = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
    uint32_t stateNameID = 0;
    uint32_t statePathID = 0;
    uint32_t stateFullPathID = 0;
    uint32_t stateTagID = 0;
    bool loop = false;
    bool writeDefaultValues = true;   // a script's clip playable writes them
    float normalizedTime = 0.0f;
    float stateDuration = 0.0f;
    float stateSpeed = 0.0f;
    float speedParameterValue = 1.0f;
    StateMachineMemory* stateMachineMemory = nullptr;
};

class IStateMachineClipPlayable : public IStateMachinePlayable
{
public:
    IStateMachineClipPlayable* AsClipPlayable() override { return this; }
    virtual AnimationClip* GetAsset() const = 0;
    virtual uint32_t GetStateMachineMessage() const = 0;
    // Stores the message for the animator's behaviour pass.
    virtual void SetStateMachineMessage(uint32_t message) = 0;
    virtual ClipPlayableState& GetState() = 0;
};

// Making, connecting and destroying playables, and the clip queries the state machine needs.
class IStateMachinePlayableGraph
{
public:
    virtual ~IStateMachinePlayableGraph() = default;
    virtual IStateMachinePlayable* CreateMixer() = 0;
    // A clip playable set to `clip` with its play state set.
    virtual IStateMachineClipPlayable* CreateClipPlayable(AnimationClip* clip) = 0;
    // A pose playable holding the pose `layer` (a motion set's layer mixer) shows now, with the
    // inputs and weights it has.
    virtual IStateMachinePlayable* CreatePosePlayable(IStateMachinePlayable* layer) = 0;
    // Connects source to input `targetPort` of target (−1 appends an input), without rebuilding.
    virtual void Connect(IStateMachinePlayable* source, IStateMachinePlayable* target, int targetPort) = 0;
    // Disconnects one input; the slot stays.
    virtual void Disconnect(IStateMachinePlayable* target, int port) = 0;
    // Frees the playable's resources and destroys it with everything connected below it.
    virtual void DestroyRecursive(IStateMachinePlayable* playable) = 0;
    // The clip's average duration in seconds.
    virtual float GetAverageDuration(AnimationClip* clip) = 0;
};

// The behaviour player: whether its sender (the controller playable) is still initialised, and
// the state-machine enter and exit callbacks.
class IStateMachineBehaviourPlayer
{
public:
    virtual ~IStateMachineBehaviourPlayer() = default;
    virtual bool IsSenderEnabled() const = 0;
    virtual bool HasStateMachineBehaviour() const = 0;
    virtual void FireStateMachineBehaviour(uint32_t fullPathID, int layerIndex, uint32_t message) = 0;
};
}
}
