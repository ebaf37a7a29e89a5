/*
 * Walks transform hierarchies upward for depth, ancestry and path building, and downward for
 * lookups by name or path. The two path lookups hand over to each other: the relative one passes a
 * path with a leading "/" to the search through the active game objects, and that search matches
 * one object's name, then gives the rest of the path back to the relative one. Both routes nest
 * inside the same counter, so their combined recursion is what the depth limit bounds. Nothing
 * here changes a hierarchy.
 */
#include "Runtime/Graphics/TransformUtility.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Nesting depth of FindRelativeTransformWithPath, process-wide: the lookups run on the main
// thread only.
int gPathRecursionDepth = 0;

// Counts one nesting level for as long as it lives, whatever way the call is left.
class PathRecursionScope
{
public:
    PathRecursionScope() { ++gPathRecursionDepth; }
    ~PathRecursionScope() { --gPathRecursionDepth; }
    PathRecursionScope(const PathRecursionScope&) = delete;
    PathRecursionScope& operator=(const PathRecursionScope&) = delete;

    bool IsTooDeep() const { return gPathRecursionDepth > kMaxTransformPathRecursion; }
};

bool IsUsableForActiveLookup(const Transform& transform)
{
    const Derud::GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

Transform* FindInActiveList(Derud::GameObjectList& list, const char* path, bool rootOnly)
{
    for (Derud::GameObjectList::iterator it = list.begin(); it != list.end(); ++it)
    {
        // A game object that begins the path but has no match for the rest gives null, and the
        // loop goes on. With two active objects named "a", "a/b" is still found under the second
        // when only that one has a child "b".
        if (Transform* found = FindActiveTransformWithPathImpl(path, **it, rootOnly))
            return found;
    }
    return nullptr;
}
} // namespace

int GetTransformDepth(Transform& transform)
{
    int depth = 0;
    for (Transform* ancestor = transform.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        ++depth;
    return depth;
}

bool IsChildOrSameTransform(Transform& transform, Transform& ancestor)
{
    for (Transform* current = &transform; current != nullptr; current = current->GetParent())
    {
        if (current == &ancestor)
            return true;
    }
    return false;
}

Transform* FindRelativeTransformWithPath(Transform& root, const char* path, bool activeOnly)
{
    // The counter rises before it is tested, so the 2000th nested call still works and the 2001st
    // gives null. The destructor lowers it again on every return below.
    PathRecursionScope scope;
    if (scope.IsTooDeep() || path == nullptr)
        return nullptr;
    if (*path == '\0')
        return &root;

    // Only ".." as a whole component means the parent: "..x" fails both inner tests and is looked
    // up as an ordinary child name. "../" leaves an empty rest and so gives the parent itself.
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '\0')
            return root.GetParent();
        if (path[2] == '/')
        {
            Transform* parent = root.GetParent();
            return parent != nullptr ? FindRelativeTransformWithPath(*parent, path + 3, false) : nullptr;
        }
    }

    // This also applies to the rest of a path in the middle of a recursion: in "a//b" the rest
    // after "a/" is "/b", which leaves the child and looks for a root named "b".
    if (path[0] == '/')
        return FindActiveTransformWithPath(path);

    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? (size_t)(separator - path) : std::strlen(path);
    // The count is read at every step: a name getter cannot change the hierarchy, but a lookup
    // must never index past the list whatever happens.
    for (int i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform* child = root.GetChildPtr(i);
        if (child == nullptr)
            continue;
        if (activeOnly && !IsUsableForActiveLookup(*child))
            continue;
        const char* name = child->GetName();
        // The length test comes first so that memcmp stays within the name, and so that "arm" in
        // "arm/hand" (length 3) does not match a child named "armor".
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (separator == nullptr)
            return child;
        if (Transform* found = FindRelativeTransformWithPath(*child, separator + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    bool rootOnly = false;
    if (*path == '/')
    {
        ++path;
        rootOnly = true;
    }
    // A path of just "/" names no object and gives null, unlike the empty path of the relative
    // lookup.
    if (*path == '\0')
        return nullptr;
    Derud::GameObjectManager* manager = Derud::GetGameObjectManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (Transform* found = FindInActiveList(manager->m_TaggedActiveList, path, rootOnly))
        return found;
    return FindInActiveList(manager->m_UntaggedActiveList, path, rootOnly);
}

Transform* FindActiveTransformWithPathImpl(const char* path, Derud::GameObject& gameObject, bool rootOnly)
{
    const char* name = gameObject.GetName();
    const size_t nameLength = std::strlen(name);
    // The whole name is compared as a prefix, so a name that contains "/" itself can match several
    // components. Equal prefixes mean that path has at least nameLength characters, which keeps
    // path[nameLength] within the string, at most on its terminator. For the name "arm" and the
    // path "armor/x" that character is "o", and the object is rejected.
    if (std::strncmp(path, name, nameLength) != 0)
        return nullptr;
    if (path[nameLength] != '/' && path[nameLength] != '\0')
        return nullptr;
    const char* rest = path[nameLength] == '/' ? path + nameLength + 1 : path + nameLength;

    Transform* transform = static_cast<Transform*>(gameObject.QueryComponentTransform());
    if (transform == nullptr)
        return nullptr;
    if (rootOnly && transform->GetParent() != nullptr)
        return nullptr;
    // Both "a" and "a/" end here with the object's own transform.
    if (*rest == '\0')
        return transform;
    return FindRelativeTransformWithPath(*transform, rest, true);
}

Transform* FindTransformWithName(Transform* root, const char* name)
{
    // The null test also covers the recursion, which passes child pointers on unchecked.
    if (root == nullptr || name == nullptr)
        return nullptr;
    if (std::strcmp(root->GetName(), name) == 0)
        return root;
    for (int i = 0; i < root->GetChildrenCount(); ++i)
    {
        if (Transform* found = FindTransformWithName(root->GetChildPtr(i), name))
            return found;
    }
    return nullptr;
}

DerudStr CalculateTransformPath(const Transform& transform, const Transform* root)
{
    DerudStr path;
    // When root is not above transform, the walk ends at the topmost ancestor and the full path
    // comes back, as for a null root.
    for (const Transform* current = &transform; current != nullptr && current != root; current = current->GetParent())
    {
        if (path.empty())
        {
            path = current->GetName();
        }
        else
        {
            // The walk goes from the bottom up, so each name has to go in front of what is there:
            // for c below b below a, path is "c", then "b/c", then "a/b/c".
            DerudStr longer(current->GetName());
            longer += '/';
            longer += path;
            path.swap(longer);
        }
    }
    return path;
}

void AppendTransformPath(DerudStr& path, const char* name)
{
    if (!path.empty())
        path += '/';
    path += name;
}
