#pragma once

#include <string>

namespace Derud
{
class Component;
class GameObject;

// The repairs the load's consistency pass (AwakeFromLoadQueue::RepairLoadedHierarchy) makes to
// the game objects and components of a batch read from a file, before anything of the batch
// awakens, so that no code that walks a component list or follows a component to its game object
// needs a check of its own: afterwards every listed entry is a component whose game object is
// the lister, each listed once; every component of the batch that names a game object is listed
// by it; and every game object of the batch has a transform, as its first entry.
//
// Each repair logs one error naming the file (`fileName`; empty when the caller does not know
// it) and the object. Main thread; the objects are in the id map and not awake yet.

// True when RepairLoadedComponentList would find nothing to drop and a transform first: the
// check the pass makes of every object, which allocates nothing and logs nothing.
bool IsLoadedComponentListSound(const GameObject& gameObject);

// Drops the entries of the component list that resolve to nothing, that name a component whose
// game object is another one, or that repeat an earlier entry; a listed component that names no
// game object is given this one; a transform that is not the first entry is moved first (scripts
// take the first entry for the transform). Returns whether the object has a transform afterwards.
bool RepairLoadedComponentList(GameObject& gameObject, const std::string& fileName);

// True when the component names a game object that does not list it. A component that names
// none (a script object that is no component of anything) is no orphan.
bool IsOrphanedFromItsGameObject(const Component& component);

// An orphaned component (its game object's list being already repaired): appended to that list,
// unawakened, when the list can take it, that is unless it is a second transform; a second
// transform is detached from the hierarchy and destroyed. Returns whether it still exists.
bool RepairLoadedOrphanComponent(Component& component, const std::string& fileName);

// A game object without a transform is outside every hierarchy: nothing could reach it to
// unload it, and everything of it that asks for its transform would find none. It is destroyed
// with its components before any of them awakens.
void RefuseLoadedGameObjectWithoutTransform(GameObject& gameObject, const std::string& fileName);
}
