#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/dizozud/skeleton/Skeleton.h"

class Transform;
namespace Derud
{
class GameObject;
}

// Hierarchy optimisation: an optimised animator keeps its skeleton's pose in its own arrays, and
// only the transforms asked for (exposed) and those carrying other components stay in the scene,
// flattened directly below the avatar root; deoptimising rebuilds the skeleton's transforms from
// the avatar. Main thread.

// The running hash of a transform path below a root: the CRC-32 state of "a/b/c", extended one
// name at a time. The root itself (no name yet) hashes to 0, as paths do (AnimatorPathHash).
struct PathHashState
{
    uint32_t crc = 0xFFFFFFFFu;
    bool empty = true;

    uint32_t Hash() const { return empty ? 0u : ~crc; }
};
// Extends the path by "/" and `name` ("name" alone from the root).
PathHashState AppendPathToHash(PathHashState state, const char* name);

// A transform's local position (w 0), rotation and scale (w 1) as the kernel holds them.
math::trsX LocalTransformX(const Transform& transform);

// The transform and its descendants, depth first, each before its children.
void BuildTransformList(Transform& transform, std::vector<Transform*>& list);

// A child of `transform` whose path (extended from `parentState`) hashes to `id`, searched from
// child `startIndex` on and wrapping around; its path state goes to `childState`. Null for none.
Transform* FindChildWithID(Transform& transform, const PathHashState& parentState, uint32_t id, PathHashState& childState,
                           int startIndex);
// How many skeleton nodes below node `parentNode` the subtree of `transform` reproduces when the
// transform stands for that node.
int HiearchyMatches(Transform& transform, const dizozud::skeleton::Skeleton& skeleton, int parentNode,
                    const PathHashState& state);
// For an optimised hierarchy (bones flattened below the root): children whose name hashes to one
// of the node name ids, counted per matching node.
int HiearchyMatchesOpt(Transform& transform, const uint32_t* nameIDs, uint32_t nameIDCount);
// The transform at or below `animatorTransform` that best matches the skeleton (the first of
// equal scores, depth first), or null when none matches a node.
Transform* FindAvatarRoot(const dizozud::skeleton::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount,
                          Transform& animatorTransform, bool hasTransformHierarchy);

// Optimises the hierarchy of the game object's animator: skinned renderers drop their bones, the
// skeleton is flattened below the avatar root, and only the transforms named by the last name of
// each exposed path and those carrying components stay. Nothing happens without an optimisable
// animator that still has its hierarchy, an avatar root or an avatar skeleton.
void OptimizeTransformHierarchy(Derud::GameObject& gameObject, const std::string* exposedPaths, size_t count);
// Rebuilds every skeleton node's transform at its path with the avatar's default pose (reusing a
// transform of the same name found below the avatar root) and gives skinned renderers their
// bones back. Nothing happens unless the animator is optimised.
void DeoptimizeTransformHierarchy(Derud::GameObject& gameObject);
// Destroys the game objects below `gameObject` that carry only a transform, except those at the
// given relative paths and the parents of whatever stays.
void RemoveUnnecessaryTransforms(Derud::GameObject& gameObject, const std::string* names, size_t count);
