/*
 * Converts an animator's skeleton between a full tree of transforms and a flattened one, and finds
 * the transform the skeleton hangs from. Both conversions pass FindSubject first and finish by
 * flipping the animator's hierarchy flag, so a second call in the same direction does nothing.
 * Path hashes link the scene to the avatar: names are hashed one at a time going down from the
 * root, and the result is compared with the skeleton's node ids. Flattening destroys those paths,
 * so each step that needs them runs before it. Rebuilding goes the other way, from the avatar's
 * stored path strings back to transforms.
 */
#include "Runtime/Animation/AnimatorUtility.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"

namespace
{
// Advances a raw CRC state with no inversion at either end; the start value and the final
// inversion belong to PathHashState. That is why a path can be fed in pieces: "a", "/" and "b"
// give the same state as "a/b".
uint32_t UpdateCRC(uint32_t crc, const char* bytes, size_t length)
{
    const uint32_t* table = dizozud::crc32_table_t<79764919>::table();
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ (uint8_t)bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

const char* NameOf(const Transform& transform)
{
    return transform.GetGameObject().GetName();
}

// "a/b/c" gives "c", and a name without a slash is returned whole.
std::string LastName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "a/b/c" gives "a/b"; a single name gives the empty path, which AtPath takes for the root itself.
std::string ParentPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Transform* AtPath(Transform& root, const std::string& path)
{
    return path.empty() ? &root : FindRelativeTransformWithPath(root, path.c_str(), false);
}

// The class filter here is what lets the callers cast each component straight to
// SkinnedMeshRenderer.
void SkinnedRenderersBelow(Transform& root, dynamic_array<Derud::Component*>& out)
{
    GetComponentsInChildren(root.GetGameObject(), true, CLASS_SkinnedMeshRenderer, out);
}

// The animator of the game object when the hierarchy can change form: optimisable, with an avatar
// root and a skeleton; and `hasHierarchy` its present form.
struct OptimisationSubject
{
    // The pointers are borrowed, and are only to be used after FindSubject returned true: a failed
    // search can leave some of them set.
    Animator* animator = nullptr;
    Transform* avatarRoot = nullptr;
    const dizozud::animation::AvatarConstant* avatar = nullptr;
    const dizozud::skeleton::Skeleton* skeleton = nullptr;
};

// `hasHierarchy` is the form the caller wants to convert from, so an animator already converted is
// turned away here.
bool FindSubject(Derud::GameObject& gameObject, bool hasHierarchy, OptimisationSubject& subject)
{
    subject.animator = gameObject.QueryComponent<Animator>();
    if (subject.animator == nullptr || !subject.animator->IsOptimizable() ||
        subject.animator->GetHasTransformHierarchy() != hasHierarchy)
        return false;
    subject.avatar = subject.animator->GetAvatar()->GetAsset();
    subject.skeleton = subject.avatar->m_AvatarSkeleton.IsNull() ? nullptr : subject.avatar->m_AvatarSkeleton.Get();
    subject.avatarRoot = subject.animator->GetAvatarRoot();
    return subject.avatarRoot != nullptr && subject.skeleton != nullptr;
}

// Step 3 of the optimisation: the transforms below the root whose path names no skeleton node,
// their subtrees not entered.
void CollectNonSkeleton(Transform& transform, const PathHashState& state, const dizozud::skeleton::Skeleton& skeleton,
                        std::unordered_set<const Transform*>& collected)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        // The hash covers the whole path from the root, so two transforms with the same name under
        // different parents are told apart.
        const PathHashState childState = AppendPathToHash(state, NameOf(child));
        if (dizozud::skeleton::SkeletonFindNode(skeleton, childState.Hash()) < 0)
            collected.insert(&child);
        else
            CollectNonSkeleton(child, childState, skeleton, collected);
    }
}

// Step 4: every skeleton transform moves directly below the root, keeping its world pose.
void Flatten(Transform& root, Transform& transform, const std::unordered_set<const Transform*>& collected)
{
    // SetParent changes the child list being walked, hence the copy. Transforms that arrive below
    // the root meanwhile are not in its copy and are reached once only, through their old parent.
    const std::vector<Transform*> children(transform.GetChildrenInternal().begin(), transform.GetChildrenInternal().end());
    for (Transform* child : children)
    {
        // A collected transform stays attached to its skeleton parent and travels with it, subtree
        // included.
        if (collected.count(child) != 0)
            continue;
        if (&transform != &root)
            child->SetParent(&root, Transform::kKeepWorldPose);
        // The child still has its own children after the move, so root/Hips/Spine ends as
        // root/Hips and root/Spine.
        Flatten(root, *child, collected);
    }
}
}

// The state is taken by value, so one parent state can be extended separately for each of its
// children.
PathHashState AppendPathToHash(PathHashState state, const char* name)
{
    if (!state.empty)
        state.crc = UpdateCRC(state.crc, "/", 1);
    state.crc = UpdateCRC(state.crc, name, std::strlen(name));
    state.empty = false;
    return state;
}

void BuildTransformList(Transform& transform, std::vector<Transform*>& list)
{
    list.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        BuildTransformList(transform.GetChild(i), list);
}

Transform* FindChildWithID(Transform& transform, const PathHashState& parentState, uint32_t id, PathHashState& childState,
                           int startIndex)
{
    const int count = transform.GetChildrenCount();
    for (int k = 0; k < count; ++k)
    {
        // With four children and a start of 3 the order is 3, 0, 1, 2. Without children the loop
        // does not run, so the modulo never sees a zero count.
        Transform& child = transform.GetChild((startIndex + k) % count);
        const PathHashState state = AppendPathToHash(parentState, NameOf(child));
        if (state.Hash() == id)
        {
            childState = state;
            return &child;
        }
    }
    return nullptr;
}

int HiearchyMatches(Transform& transform, const dizozud::skeleton::Skeleton& skeleton, int parentNode, const PathHashState& state)
{
    int score = 0;
    int matched = 0;
    // Starting at the parent's own index relies on the skeleton storing children after their
    // parents.
    for (uint32_t j = (uint32_t)parentNode; j < skeleton.m_Count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != parentNode)
            continue;
        PathHashState childState;
        // When transforms and nodes come in the same order, the number matched so far is the index
        // of the next child, and the first try hits.
        Transform* child = FindChildWithID(transform, state, skeleton.m_ID[j], childState, matched);
        if (child == nullptr)
            continue;
        ++matched;
        // One for the child plus what matches below it: a Hips with a matching Spine under it
        // scores 1 + 1 = 2. A missing child loses its whole branch.
        score += 1 + HiearchyMatches(*child, skeleton, (int)j, childState);
    }
    return score;
}

int HiearchyMatchesOpt(Transform& transform, const uint32_t* nameIDs, uint32_t nameIDCount)
{
    int score = 0;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        // The bare name is hashed, not a path, because flattening has removed the parents from the
        // path.
        const uint32_t id = dizozud::CRC32(NameOf(transform.GetChild(i)));
        for (uint32_t n = 0; nameIDs != nullptr && n < nameIDCount; ++n)
            if (nameIDs[n] == id)
                ++score;
    }
    return score;
}

Transform* FindAvatarRoot(const dizozud::skeleton::Skeleton& skeleton, const uint32_t* nameIDs, uint32_t nameIDCount,
                          Transform& animatorTransform, bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    candidates.reserve(2 * skeleton.m_Count);
    BuildTransformList(animatorTransform, candidates);
    Transform* winner = nullptr;
    int best = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // Each candidate is tried as node 0 with an empty path, since node ids are hashes of paths
        // relative to the root.
        const int score = hasTransformHierarchy ? HiearchyMatches(*candidates[i], skeleton, 0, PathHashState())
                                                : HiearchyMatchesOpt(*candidates[i], nameIDs, nameIDCount);
        if (score > best)
        {
            best = score;
            winner = candidates[i];
        }
        // No later candidate can score higher than the transforms left after it.
        if ((size_t)best >= candidates.size() - i - 1)
            break;
    }
    return winner;
}

void OptimizeTransformHierarchy(Derud::GameObject& gameObject, const std::string* exposedPaths, size_t count)
{
    OptimisationSubject subject;
    if (!FindSubject(gameObject, true, subject))
        return;
    Transform& root = *subject.avatarRoot;

    dynamic_array<Derud::Component*> renderers;
    SkinnedRenderersBelow(root, renderers);
    for (Derud::Component* component : renderers)
    {
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(component);
        // The renderer's own transform takes over the root bone's world pose. This has to come
        // before the reference is cleared below.
        if (Transform* rootBone = renderer.GetRootBone().Resolve())
        {
            Transform& own = *renderer.GetGameObject().QueryComponent<Transform>();
            own.SetPositionAndRotation(rootBone->GetPosition(), rootBone->GetRotation());
        }
        renderer.SetRootBone(PPtr<Transform>());
        renderer.SetBones(dynamic_array<PPtr<Transform>>());
    }

    std::unordered_set<const Transform*> collected;
    // Runs on the intact tree: once flattened, the paths would no longer hash to the node ids.
    CollectNonSkeleton(root, PathHashState(), *subject.skeleton, collected);
    Flatten(root, root, collected);

    std::vector<std::string> names;
    // Only the last name still identifies an exposed bone, as "Hips/Spine/Head" is now simply
    // "Head" below the avatar root.
    for (size_t i = 0; exposedPaths != nullptr && i < count; ++i)
        names.push_back(LastName(exposedPaths[i]));
    // Pruning follows flattening because a kept transform keeps its parents; in the deep tree one
    // exposed hand would hold on to the whole arm.
    RemoveUnnecessaryTransforms(gameObject, names.data(), names.size());
    subject.animator->SetHasTransformHierarchy(false);
}

void RemoveUnnecessaryTransforms(Derud::GameObject& gameObject, const std::string* names, size_t count)
{
    Transform* top = gameObject.QueryComponent<Transform>();
    if (top == nullptr)
        return;
    std::vector<Transform*> list;
    // Parents precede their children in this list, and both backward passes below depend on it.
    BuildTransformList(*top, list);
    std::unordered_map<const Transform*, size_t> index;
    std::vector<bool> kept(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i)
    {
        index[list[i]] = i;
        // The transform itself counts as one component, so more than one means the object carries
        // something else.
        kept[i] = list[i]->GetGameObject().GetComponentCount() > 1;
    }
    for (size_t n = 0; names != nullptr && n < count; ++n)
        if (Transform* named = FindRelativeTransformWithPath(*top, names[n].c_str(), false))
            kept[index[named]] = true;
    // Going backwards, a mark climbs from the deepest transform to the top in a single pass. The
    // loop ends at index 1, as the top has no parent to mark here.
    for (size_t i = list.size(); i-- > 1;)
        if (kept[i])
            kept[index[list[i]->GetParent()]] = true;
    // Index 0 is left out, so the game object itself survives. Children go before their parents,
    // so no entry is read after its parent's destruction.
    for (size_t i = list.size(); i-- > 1;)
        if (!kept[i])
            DestroyObjectHighLevel(&list[i]->GetGameObject());
}

void DeoptimizeTransformHierarchy(Derud::GameObject& gameObject)
{
    OptimisationSubject subject;
    if (!FindSubject(gameObject, false, subject))
        return;
    Transform& root = *subject.avatarRoot;
    const dizozud::skeleton::Skeleton& skeleton = *subject.skeleton;
    const Avatar& avatar = *subject.animator->GetAvatar();
    std::vector<std::string> paths(skeleton.m_Count);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        paths[i] = avatar.TOSFind(skeleton.m_ID[i]);

    const dizozud::skeleton::SkeletonPose* pose = subject.avatar->m_DefaultPose.IsNull() ? nullptr : subject.avatar->m_DefaultPose.Get();
    // Node 0 is the avatar root, which already exists.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        const std::string name = LastName(paths[i]);
        Transform* transform = FindTransformWithName(&root, name.c_str());
        if (transform == nullptr)
            transform = CreateGameObject(name, "Transform", nullptr).QueryComponent<Transform>();
        // The parent's transform must already be at its path, so this too needs parents stored
        // before children. If it is not found, the avatar root stands in.
        Transform* parent = AtPath(root, ParentPath(paths[i]));
        transform->SetParent(parent != nullptr ? parent : &root, Transform::kKeepWorldPose);
        // Nodes beyond the pose's count keep the world pose they had before being reparented.
        if (pose != nullptr && i < pose->m_Count)
        {
            const math::trsX& x = pose->m_X[i];
            transform->SetLocalTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
        }
    }

    // A bone hash names a skeleton node; its transform is the one at the node's path.
    auto boneOf = [&](uint32_t hash) -> Transform* {
        const int32_t node = dizozud::skeleton::SkeletonFindNode(skeleton, hash);
        return node < 0 ? nullptr : AtPath(root, paths[node]);
    };
    dynamic_array<Derud::Component*> renderers;
    SkinnedRenderersBelow(root, renderers);
    for (Derud::Component* component : renderers)
    {
        SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(component);
        Mesh* mesh = renderer.GetMesh();
        if (mesh == nullptr)
            continue;
        if (mesh->GetRootBoneNameHash() != 0)
        {
            Transform* rootBone = boneOf(mesh->GetRootBoneNameHash());
            // A renderer whose root bone is its own transform gets no reference to itself.
            if (rootBone != renderer.GetGameObject().QueryComponent<Transform>())
                renderer.SetRootBone(PPtr<Transform>(rootBone));
        }
        dynamic_array<PPtr<Transform>> bones;
        // An unknown hash still adds a null entry, so the bones stay aligned with the mesh's list
        // of hashes.
        for (uint32_t hash : mesh->GetBoneNameHashes())
            bones.push_back(PPtr<Transform>(boneOf(hash)));
        renderer.SetBones(bones);
    }
    subject.animator->SetHasTransformHierarchy(true);
}

math::trsX LocalTransformX(const Transform& transform)
{
    const Vector3f& p = transform.GetLocalPosition();
    const Quaternionf& q = transform.GetLocalRotation();
    const Vector3f& s = transform.GetLocalScale();
    math::trsX x;
    x.t = math::float4(p.x, p.y, p.z, 0.0f);
    x.q = math::float4(q.x, q.y, q.z, q.w);
    x.s = math::float4(s.x, s.y, s.z, 1.0f);
    return x;
}
