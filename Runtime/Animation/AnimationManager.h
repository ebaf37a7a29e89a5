#pragma once

#include "Runtime/Animation/AnimationManagerClient.h"

// Keeps every running legacy animation in one of two lists and advances them from the player
// loop: the physics list (animate-physics on) inside each fixed step with the fixed clock's
// time, the frame list once per frame with the frame clock's time.
//
// One global instance between InitializeClass and CleanupClass (GetAnimationManager). The manager
// owns no client; clients link their own node. Main thread only; the lists are not locked.
class AnimationManager
{
public:
    typedef AnimationManagerClient::Node Node;

    // Creates the global manager, fills the player-loop slots LegacyFixedAnimationUpdate and
    // LegacyAnimationUpdate (both forward to Update) and brings up the network provider.
    static void InitializeClass();
    // Empties both lists, frees the manager, clears the slots and the network provider.
    static void CleanupClass();

    // Appends at the end of the list (unlinking from any list first), so clients are visited in
    // the order they were last added.
    void AddToFrameList(AnimationManagerClient& client) { m_FrameList.push_back(client.GetAnimationManagerNode()); }
    void AddToPhysicsList(AnimationManagerClient& client) { m_PhysicsList.push_back(client.GetAnimationManagerNode()); }
    static void Remove(AnimationManagerClient& client) { client.GetAnimationManagerNode().RemoveFromList(); }

    // The player-loop entry: reads the running clock and whether a fixed step is in progress from
    // the time manager (nothing happens without one), then advances the matching list.
    void Update();
    // Advances the physics list when inFixedStep, else the frame list, each client once with
    // `time`. A client unlinked or re-added during the walk before its turn is not visited; one
    // added during the walk is visited by the next walk over its list.
    void Update(double time, bool inFixedStep);

    List<Node>& GetFrameList() { return m_FrameList; }
    List<Node>& GetPhysicsList() { return m_PhysicsList; }

private:
    List<Node> m_FrameList;
    List<Node> m_PhysicsList;
};

// The global manager; null before AnimationManager::InitializeClass and after its clean-up.
AnimationManager* GetAnimationManager();
