/*
 * Stands in for the playable graph so that tests can evaluate a state machine and inspect the
 * result. The graph creates playables, owns them and hands out raw pointers, which stay valid for
 * as long as the graph lives. Connect and Disconnect edit a playable's input list, while created,
 * connected, disconnected and destroyed playables each add a word to one log in call order. The
 * behaviour player notes fired messages and can switch itself off during a callback.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/dizozud/statemachine/StateMachinePlayables.h"

namespace smtest
{
using namespace dizozud::statemachine;

// Playables that keep their inputs and weights; the graph records what the state machine did.
class FakePlayable : public IStateMachinePlayable
{
public:
    explicit FakePlayable(std::string kind) : m_Kind(std::move(kind)) {}
    int GetInputCount() const override { return (int)m_Inputs.size(); }
    // Ports are not range-checked: they must be below GetInputCount. A disconnected port yields
    // null.
    IStateMachinePlayable* GetInput(int port) const override { return m_Inputs[port].first; }
    float GetInputWeight(int port) const override { return m_Inputs[port].second; }
    void SetInputWeight(int port, float weight) override { m_Inputs[port].second = weight; }

    std::string m_Kind;
    std::vector<std::pair<IStateMachinePlayable*, float>> m_Inputs;
    // Set by the graph's DestroyRecursive; the object itself stays alive, so a test can still read
    // it afterwards.
    bool m_Destroyed = false;
    // A pose playable: the layer it holds the pose of, and that layer's inputs and weights when
    // it was taken.
    IStateMachinePlayable* m_PoseOf = nullptr;
    // A copy, so rewiring the layer later does not change what the pose recorded.
    std::vector<std::pair<IStateMachinePlayable*, float>> m_PoseInputs;
};

// A leaf: it has no inputs and ignores weights, since its own weight is held by the playable it is
// connected to.
class FakeClipPlayable : public IStateMachineClipPlayable
{
public:
    explicit FakeClipPlayable(AnimationClip* clip) : m_Clip(clip) {}
    int GetInputCount() const override { return 0; }
    IStateMachinePlayable* GetInput(int) const override { return nullptr; }
    float GetInputWeight(int) const override { return 0.0f; }
    void SetInputWeight(int, float) override {}
    AnimationClip* GetAsset() const override { return m_Clip; }
    uint32_t GetStateMachineMessage() const override { return m_Message; }
    void SetStateMachineMessage(uint32_t message) override { m_Message = message; }
    ClipPlayableState& GetState() override { return m_State; }

    AnimationClip* m_Clip;
    uint32_t m_Message = 128;
    ClipPlayableState m_State;
};

class RecordingGraph : public IStateMachinePlayableGraph
{
public:
    IStateMachinePlayable* CreateMixer() override { return Keep(std::make_unique<FakePlayable>("mixer")); }
    IStateMachineClipPlayable* CreateClipPlayable(AnimationClip* clip) override
    {
        auto playable = std::make_unique<FakeClipPlayable>(clip);
        FakeClipPlayable* raw = playable.get();
        m_Clips.push_back(std::move(playable));
        m_Log.push_back("clip");
        return raw;
    }
    IStateMachinePlayable* CreatePosePlayable(IStateMachinePlayable* layer) override
    {
        FakePlayable* pose = Keep(std::make_unique<FakePlayable>("pose"));
        pose->m_PoseOf = layer;
        // A layer that is not a FakePlayable leaves m_PoseInputs empty.
        if (auto* fake = dynamic_cast<FakePlayable*>(layer))
            pose->m_PoseInputs = fake->m_Inputs;
        return pose;
    }
    void Connect(IStateMachinePlayable* source, IStateMachinePlayable* target, int port) override
    {
        auto& inputs = static_cast<FakePlayable*>(target)->m_Inputs;
        // A negative port appends. Otherwise the list grows as needed: port 2 on an empty target
        // gives three entries, with 0 and 1 null. The weight restarts at zero either way, so it
        // has to be set after connecting.
        if (port < 0)
            inputs.emplace_back(source, 0.0f);
        else
        {
            if ((int)inputs.size() <= port)
                inputs.resize(port + 1, {nullptr, 0.0f});
            inputs[port] = {source, 0.0f};
        }
        m_Log.push_back("connect");
    }
    void Disconnect(IStateMachinePlayable* target, int port) override
    {
        // The slot is emptied, not erased, so the other ports keep their numbers.
        static_cast<FakePlayable*>(target)->m_Inputs[port] = {nullptr, 0.0f};
        m_Log.push_back("disconnect");
    }
    void DestroyRecursive(IStateMachinePlayable* playable) override
    {
        // Marks just the playable passed in, without visiting its inputs; a clip playable leaves
        // only the log entry.
        if (auto* fake = dynamic_cast<FakePlayable*>(playable))
            fake->m_Destroyed = true;
        m_Log.push_back("destroy");
    }
    float GetAverageDuration(AnimationClip*) override { return 1.0f; }

    FakePlayable* Keep(std::unique_ptr<FakePlayable> playable)
    {
        // Taken before the move empties the unique_ptr; growth of the vector moves the owners, not
        // the playables.
        FakePlayable* raw = playable.get();
        m_Log.push_back(raw->m_Kind);
        m_Playables.push_back(std::move(playable));
        return raw;
    }

    std::vector<std::unique_ptr<FakePlayable>> m_Playables;
    std::vector<std::unique_ptr<FakeClipPlayable>> m_Clips;
    std::vector<std::string> m_Log;
};

class RecordingBehaviourPlayer : public IStateMachineBehaviourPlayer
{
public:
    bool IsSenderEnabled() const override { return m_Enabled; }
    bool HasStateMachineBehaviour() const override { return m_HasBehaviours; }
    void FireStateMachineBehaviour(uint32_t fullPathID, int layerIndex, uint32_t message) override
    {
        m_Fired.push_back({fullPathID, message});
        (void)layerIndex;
        // Recorded first, then disabled, so the message that caused the shutdown is still in
        // m_Fired.
        if (m_DisableOnFire)
            m_Enabled = false;
    }

    bool m_Enabled = true;
    bool m_HasBehaviours = false;
    bool m_DisableOnFire = false;
    std::vector<std::pair<uint32_t, uint32_t>> m_Fired;
};
}
