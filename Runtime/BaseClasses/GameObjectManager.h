#pragma once

#include "Runtime/GameCode/LinkedList.h"

namespace Derud
{
class GameObject;

typedef List<ListNode<GameObject>> GameObjectList;

// The lists of active game objects: tagged ones (tag not 0) and untagged ones, each in the order
// the objects were linked. Created by the game-object class initialisation and freed by its
// clean-up (BaseObject label). The tag lookups walk only the tagged list.
//
// Threads: main thread only; linking and unlinking never allocate.
class GameObjectManager
{
public:
    GameObjectList m_TaggedActiveList;
    GameObjectList m_UntaggedActiveList;
};

// The one manager; null before GameObject::InitializeClass and after its clean-up.
GameObjectManager* GetGameObjectManagerPtr();
GameObjectManager& GetGameObjectManager();
void SetGameObjectManager(GameObjectManager* manager);
}
