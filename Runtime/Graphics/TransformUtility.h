#pragma once

#include "Runtime/Containers/DerudString.h"

class Transform;
namespace Derud
{
class GameObject;
}

// Queries over transform hierarchies: depth, ancestry, and the lookup of transforms by name and
// by path ("a/b/c", ".." for the parent, a leading "/" for roots). Main thread, like every
// hierarchy operation.

// Number of ancestors (0 for a root).
int GetTransformDepth(Transform& transform);
// True when ancestor is transform itself or one of its ancestors.
bool IsChildOrSameTransform(Transform& transform, Transform& ancestor);

// Deeper nesting than this gives null: a path that names itself through ".." endlessly, or an
// absurdly deep one, ends instead of exhausting the stack.
inline constexpr int kMaxTransformPathRecursion = 2000;

// The transform at path below root. An empty path gives root; ".." its parent; "../rest"
// continues from the parent; a leading "/" looks the whole path up among the active game
// objects. Each component is compared by length and bytes with the children's names, in order;
// when a matching child has no match for the rest, its later namesakes are tried. activeOnly
// skips children whose game object is missing or inactive, for the first component only.
Transform* FindRelativeTransformWithPath(Transform& root, const char* path, bool activeOnly);
// The first active game object (tagged ones first, then untagged, each in list order) whose name
// begins the path, continued below it. A leading "/" accepts only root transforms.
Transform* FindActiveTransformWithPath(const char* path);
Transform* FindActiveTransformWithPathImpl(const char* path, Derud::GameObject& gameObject, bool rootOnly);
// Depth-first, pre-order, root first: the first transform whose name equals name (strcmp).
Transform* FindTransformWithName(Transform* root, const char* name);

// The path from below root down to transform; root's own name is not included. A null root
// starts at the topmost ancestor; transform equal to root gives "".
DerudStr CalculateTransformPath(const Transform& transform, const Transform* root);
// Appends "/" and name, or sets path to name when it is empty.
void AppendTransformPath(DerudStr& path, const char* name);
