#pragma once

#include "Runtime/Animation/AnimationStateForNetwork.h"
#include "Runtime/GameCode/LinkedList.h"

// What the AnimationManager advances and the network provider reads and writes: the legacy
// Animation component derives from it. The client owns exactly one list node, so it sits in at
// most one of the manager's lists; it links and unlinks that node itself (AnimationManager's
// Add/Remove), and its destruction unlinks it.
//
// Main thread only, like the manager.
class AnimationManagerClient
{
public:
    typedef ListNode<AnimationManagerClient> Node;

    // Samples and applies the client's animation at `time` (seconds of the running clock).
    virtual void UpdateAnimation(double time) = 0;

    // Network access to the client's states. The count builds the states first when they are not
    // built yet, so it counts every clip, clones included; index lies in [0, count).
    virtual int GetNetworkStateCount() = 0;
    virtual AnimationStateForNetwork GetNetworkState(int index) = 0;
    virtual void SetNetworkState(int index, const AnimationStateForNetwork& state) = 0;

    Node& GetAnimationManagerNode() { return m_AnimationManagerNode; }
    bool IsInAnimationManager() const { return m_AnimationManagerNode.IsInList(); }

protected:
    AnimationManagerClient() : m_AnimationManagerNode(this) {}
    AnimationManagerClient(const AnimationManagerClient&) : m_AnimationManagerNode(this) {}
    AnimationManagerClient& operator=(const AnimationManagerClient&) { return *this; }
    ~AnimationManagerClient() = default;

private:
    Node m_AnimationManagerNode;
};
