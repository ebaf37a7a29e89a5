// The generic bindings' binding seam: the union of the clips' curves as value slots, bound to the
// hierarchy (transforms, skeleton nodes, component properties, object references), their
// defaults, and the writes of the evaluated values back to what they are bound to.
#include "Runtime/Animation/AnimatorGenericBindings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorSlotValues.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/Animation/MuscleClipBindings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/Float4Math.h"
#include "Runtime/dizozud/TrsXMath.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleEvaluation.h"
#include "Runtime/dizozud/animation/RootMotion.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"
#include "Runtime/dizozud/animation/MuscleClipMirror.h"
#include "Runtime/dizozud/animation/MuscleClipTables.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/human/HumanPoseOps.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

using namespace animatorslots;
using VuzerAroved::Animation::BoundCurve;
using VuzerAroved::Animation::GenericAnimationBindingCache;

namespace
{
// The clip set made for clips bound without a controller lives only while the binding looks
// into it.
dizozud::memory::DizozudAllocator& GravityLookupAllocator()
{
    static dizozud::memory::DizozudAllocator allocator(kMemTempAlloc);
    return allocator;
}

// A float binding's identity in the union: its path, component class, script and property.
struct FloatKey
{
    uint32_t path;
    int classID;
    int script;
    uint32_t attribute;
    bool operator<(const FloatKey& o) const
    {
        return std::tie(path, classID, script, attribute) < std::tie(o.path, o.classID, o.script, o.attribute);
    }
};

// What the constant curves of one transform slot hold so far across the clips.
struct ConstantSlot
{
    enum State : uint8_t { kUnseen, kConstant, kAnimated };
    State state = kUnseen;
    AnimatorGenericBindings::CurveRef::Set set = AnimatorGenericBindings::CurveRef::kPosition;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    void See(AnimatorGenericBindings::CurveRef::Set curveSet, bool constant, const float* curveValues)
    {
        if (!constant || state == kAnimated)
        {
            state = kAnimated;
            return;
        }
        if (state == kUnseen)
        {
            state = kConstant;
            set = curveSet;
            std::memcpy(values, curveValues, sizeof(values));
        }
        else if (set != curveSet || std::memcmp(values, curveValues, sizeof(values)) != 0)
            state = kAnimated;
    }
};

constexpr float kPresentPoseTolerance = 0.00001f;
// Degrees a radian, as the euler curves' own float.
constexpr float kDegreesPerRadian = 57.2957763671875f;

// Whether a transform's present value differs from a constant slot's by more than the tolerance
// in any component (euler curves compare in their own degrees).
bool ChangesPresentPose(const ConstantSlot& slot, const Transform& t)
{
    float present[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int count = 3;
    switch (slot.set)
    {
        case AnimatorGenericBindings::CurveRef::kPosition:
            StoreVector(present, t.GetLocalPosition());
            break;
        case AnimatorGenericBindings::CurveRef::kScale:
            StoreVector(present, t.GetLocalScale());
            break;
        case AnimatorGenericBindings::CurveRef::kRotation:
            StoreQuaternion(present, t.GetLocalRotation());
            count = 4;
            break;
        case AnimatorGenericBindings::CurveRef::kEuler:
            StoreVector(present, QuaternionToEuler(t.GetLocalRotation(), math::kRotationOrderZXY) * kDegreesPerRadian);
            break;
        case AnimatorGenericBindings::CurveRef::kFloat:
            return true;
    }
    for (int k = 0; k < count; ++k)
        if (std::fabs(present[k] - slot.values[k]) > kPresentPoseTolerance)
            return true;
    return false;
}

// Binds a stored binding (a muscle clip's, or one made from a curve's names) at `target`; false,
// and the binding cleared, when it binds nothing.
bool BindStored(GenericAnimationBindingCache* cache, Transform* target, const VuzerAroved::Animation::GenericBinding& stored,
                bool objectReference, AnimatorGenericBindings::FloatBinding& binding)
{
    if (cache == nullptr || target == nullptr)
        return false;
    binding.binding = stored;
    const int bound = objectReference ? cache->BindPPtrGeneric(binding.binding, *target, binding.bound)
                                      : cache->BindGeneric(binding.binding, *target, binding.bound);
    if (bound == VuzerAroved::Animation::kBindNothing || binding.bound.targetObject == nullptr)
    {
        binding.bound.Clear();
        return false;
    }
    return true;
}

using CurveRef = AnimatorGenericBindings::CurveRef;
// The custom type of a muscle channel's binding.
constexpr uint8_t kMuscleBindingType = 8;

}

uint32_t AnimatorPathHash(const std::string& path)
{
    return path.empty() ? 0u : dizozud::CRC32(path.data(), path.size());
}

int AnimatorGenericBindings::FindTransformSlot(uint32_t path, uint32_t kind) const
{
    const uint32_t stored = kind == kAnimatorBindEuler ? (uint32_t)kAnimatorBindRotation : kind;
    for (size_t i = 0; i < m_Transforms.size(); ++i)
        if (m_Transforms[i].path == path && m_Transforms[i].kind == stored)
            return (int)i;
    return -1;
}

int AnimatorGenericBindings::FindFloatSlot(uint32_t path, int classID, uint32_t attribute) const
{
    for (size_t f = 0; f < m_Floats.size(); ++f)
        if (m_Floats[f].pathHash == path && m_Floats[f].classID == classID && m_Floats[f].attributeHash == attribute)
            return (int)(m_Transforms.size() + f);
    return -1;
}

void AnimatorGenericBindings::NewBuildID()
{
    static std::atomic<uint64_t> s_Builds{0};
    m_BuildID = ++s_Builds;
}

uint32_t AnimatorGenericBindings::AddTransformSlot(uint32_t path, uint32_t kind)
{
    const int found = FindTransformSlot(path, kind);
    if (found >= 0)
        return (uint32_t)found;
    TransformBinding binding;
    binding.path = path;
    binding.kind = kind == kAnimatorBindEuler ? (uint32_t)kAnimatorBindRotation : kind;
    m_Transforms.push_back(binding);
    return (uint32_t)(m_Transforms.size() - 1);
}

// What Build gathers from the clips before it binds: each new transform slot's path, and the
// first curve of each float and object-reference slot (the curve whose names the slot binds).
// A muscle clip's bindings name their targets by path hash only: those slots bind through the
// hierarchy's paths hashed once.
struct AnimatorGenericBindings::PendingCurves
{
    std::map<FloatKey, uint32_t> floatSlots;
    std::map<FloatKey, uint32_t> objectSlots;
    std::vector<std::pair<uint32_t, size_t>> hashedTransformPaths;
    std::vector<std::pair<const VuzerAroved::Animation::GenericBinding*, size_t>> storedFloats;
    // Per object slot, the stored binding it binds by.
    std::vector<const VuzerAroved::Animation::GenericBinding*> storedObjects;
    // The human channels no stored binding names: the motion channels a root-family muscle clip
    // gets, and those a body or goal lacks.
    std::deque<VuzerAroved::Animation::GenericBinding> motionChannels;

    std::map<uint32_t, Transform*> hashedPaths;
    bool pathsHashed = false;
    // An optimised hierarchy's avatar, and per skeleton node the first transform in hierarchy
    // order whose path hash the avatar names that node by (null while none).
    const dizozud::animation::AvatarConstant* optimised = nullptr;
    std::vector<Transform*> nodeTransforms;
    bool nodesFound = false;

    // The object a component or object-reference curve of `hash` binds on: in an optimised
    // hierarchy the transform standing for the skeleton node its path names (none when that node
    // is not exposed); otherwise, and for a path that names no node, the transform of its path.
    Transform* FindCurveTarget(Transform& root, uint32_t hash)
    {
        if (hash == 0 || optimised == nullptr)
            return FindByPathHash(root, hash);
        const int32_t node = dizozud::skeleton::SkeletonFindNode(*optimised->m_AvatarSkeleton, hash);
        if (node < 0)
            return FindByPathHash(root, hash);
        if (!nodesFound)
        {
            nodesFound = true;
            nodeTransforms.assign(optimised->m_AvatarSkeleton->m_Count, nullptr);
            FindNodes(root, PathHashState());
        }
        return (size_t)node < nodeTransforms.size() ? nodeTransforms[(size_t)node] : nullptr;
    }
    void FindNodes(Transform& transform, const PathHashState& state)
    {
        const uint32_t hash = state.Hash();
        const uint32_t* names = optimised->m_SkeletonNameIDArray.IsNull() ? nullptr : optimised->m_SkeletonNameIDArray.Get();
        for (uint32_t n = 0; names != nullptr && n < optimised->m_SkeletonNameIDCount; ++n)
            if (names[n] == hash)
            {
                if (n < nodeTransforms.size() && nodeTransforms[n] == nullptr)
                    nodeTransforms[n] = &transform;
                break;
            }
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
        {
            Transform& child = transform.GetChild(i);
            FindNodes(child, AppendPathToHash(state, child.GetGameObject().GetName()));
        }
    }
    // The transform whose path below `root` hashes to `hash` (the first, depth first); null for none.
    Transform* FindByPathHash(Transform& root, uint32_t hash)
    {
        if (hash == 0)
            return &root;
        if (!pathsHashed)
        {
            pathsHashed = true;
            HashPaths(root, PathHashState());
        }
        const auto found = hashedPaths.find(hash);
        return found != hashedPaths.end() ? found->second : nullptr;
    }
    void HashPaths(Transform& transform, const PathHashState& state)
    {
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
        {
            Transform& child = transform.GetChild(i);
            const PathHashState childState = AppendPathToHash(state, child.GetGameObject().GetName());
            hashedPaths.emplace(childState.Hash(), &child);
            HashPaths(child, childState);
        }
    }
};

void AnimatorGenericBindings::Build(const std::vector<AnimationClip*>& clips, Transform& root, bool dropConstants,
                                    const dizozud::skeleton::Skeleton* skeleton, const AnimationSetBindings* set,
                                    const dizozud::animation::AvatarConstant* avatar)
{
    Clear();
    // Transform slots first, in the order clips name them; float slots after them. The float
    // slots' numbers are known only once every transform slot is, so they are patched below.
    PendingCurves pending;
    if (skeleton != nullptr && avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull())
        pending.optimised = avatar;
    m_ClipCurves.resize(clips.size());
    m_ClipObjects.resize(clips.size());
    m_MuscleClips.resize(clips.size());
    for (size_t c = 0; c < clips.size(); ++c)
    {
        if (clips[c] == nullptr)
            continue;
        // A clip without a muscle clip plays nothing: it binds nothing.
        if (clips[c]->PlaysFromMuscleClip())
            CollectMuscleClipCurves(c, *clips[c], pending);
    }
    CompleteHumanTransformSlots(pending);
    BindTransformSlots(pending, root, skeleton, avatar);
    OrderAndDropConstantSlots(clips, dropConstants);
    const uint32_t transformCount = (uint32_t)m_Transforms.size();
    for (std::vector<CurveRef>& refs : m_ClipCurves)
        for (CurveRef& ref : refs)
            if (ref.set == CurveRef::kFloat)
                ref.slot += transformCount;
    WatchBoundTransforms(root);
    BindFloatSlots(pending, root);
    FindMirroredSlots();
    FindHumanTransforms();
    m_HasRotationSlots = std::any_of(m_Transforms.begin(), m_Transforms.end(),
                                     [](const TransformBinding& binding) { return binding.kind == kAnimatorBindRotation; });
    FindGravityCurves(clips, set);
    BindObjectSlots(pending, root);
    ReadDefaultsFromHierarchy();
    BuildValueLayout();
    BindMuscleClips(clips, set);
    m_FloatSetValues.assign(m_Floats.size(), -1);
    m_ObjectSetValues.assign(m_Objects.size(), -1);
    for (size_t v = 0; set != nullptr && v < set->floatBindings.size(); ++v)
        if (const int32_t slot = FindSetValueSlot(m_Floats, set->floatBindings[v]); slot >= 0)
            m_FloatSetValues[(size_t)slot] = (int32_t)v;
    for (size_t v = 0; set != nullptr && v < set->pptrBindings.size(); ++v)
        if (const int32_t slot = FindSetValueSlot(m_Objects, set->pptrBindings[v]); slot >= 0)
            m_ObjectSetValues[(size_t)slot] = (int32_t)v;
}

// The muscle clip's curves onto the slots, by what its bindings drive: each transform binding's
// first curve starts its slot's value, a float or object binding's curve is its value.
void AnimatorGenericBindings::CollectMuscleClipCurves(size_t clipIndex, AnimationClip& clip, PendingCurves& pending)
{
    using VuzerAroved::Animation::GenericBinding;
    m_MuscleClips[clipIndex].muscle = clip.GetRuntimeAsset();
    std::vector<CurveRef>& refs = m_ClipCurves[clipIndex];
    const AnimationClipBindingConstant& constant = clip.GetBindingConstant();
    ForEachMuscleClipBinding(constant, GetClipCurveCount(*clip.GetRuntimeAsset()->m_Clip), [&](const GenericBinding& binding, uint32_t first, uint32_t) {
        if (DrivesTransformValue(binding))
        {
            CurveRef::Set set;
            switch (binding.attribute)
            {
                case kAnimatorBindPosition: set = CurveRef::kPosition; break;
                case kAnimatorBindRotation: set = CurveRef::kRotation; break;
                case kAnimatorBindScale: set = CurveRef::kScale; break;
                case kAnimatorBindEuler: set = CurveRef::kEuler; break;
                default: return;
            }
            const size_t before = m_Transforms.size();
            const uint32_t slot = AddTransformSlot(binding.path, binding.attribute);
            if (m_Transforms.size() != before)
                pending.hashedTransformPaths.emplace_back(binding.path, slot);
            refs.push_back(CurveRef{set, first, slot});
            return;
        }
        const FloatKey key{binding.path, binding.classID, binding.script.GetInstanceID(), MuscleClipBindingAttribute(binding)};
        if (binding.isPPtrCurve != 0)
        {
            auto inserted = pending.objectSlots.emplace(key, (uint32_t)pending.objectSlots.size());
            if (inserted.second)
            {
                pending.storedObjects.push_back(&binding);
            }
            m_ClipObjects[clipIndex].emplace_back(first, inserted.first->second);
            return;
        }
        auto inserted = pending.floatSlots.emplace(key, (uint32_t)pending.floatSlots.size());
        if (inserted.second)
            pending.storedFloats.emplace_back(&binding, pending.floatSlots.size() - 1);
        refs.push_back(CurveRef{CurveRef::kFloat, first, inserted.first->second});
    });
    // A body moved by its root channels alone moves the figure by the motion the kernel derives
    // from them: the clip animates the motion channels too, with values of no curve of its own.
    const dizozud::animation::ClipMuscleConstant& muscle = *clip.GetRuntimeAsset();
    if (!dizozud::animation::HasRootCurves(muscle) || dizozud::animation::HasMotionCurves(muscle))
        return;
    m_MuscleClips[clipIndex].rootFamily = true;
    for (int channel = 0; channel < kHumanTransformChannels; ++channel)
    {
        GenericBinding& binding = pending.motionChannels.emplace_back();
        binding.classID = CLASS_Animator;
        binding.customType = kMuscleBindingType;
        binding.attribute = (uint32_t)channel;
        const FloatKey key{0, CLASS_Animator, 0, MuscleClipBindingAttribute(binding)};
        auto inserted = pending.floatSlots.emplace(key, (uint32_t)pending.floatSlots.size());
        if (inserted.second)
            pending.storedFloats.emplace_back(&binding, pending.floatSlots.size() - 1);
        refs.push_back(CurveRef{CurveRef::kFloat, kDerivedCurve, inserted.first->second});
    }
}

// A clip's body and goals are whole transforms, as the kernel's pose of a muscle clip holds them:
// a channel no clip animates still takes part in what the layers and the loop blend do to the
// transform (a loop correction along it, the body taken into its motion's frame). So a body any
// clip animates or moves by its motion, and a goal any clip animates, gets a slot for each of its
// seven channels; those without a curve read 0 (the rotation's w 1) from every clip.
void AnimatorGenericBindings::CompleteHumanTransformSlots(PendingCurves& pending)
{
    using VuzerAroved::Animation::GenericBinding;
    bool present[kHumanTransformCount * kHumanTransformChannels] = {};
    bool touched[kHumanTransformCount] = {};
    for (const auto& entry : pending.floatSlots)
    {
        const FloatKey& key = entry.first;
        if (key.path != 0 || key.classID != CLASS_Animator || key.script != 0)
            continue;
        const int channel = dizozud::animation::FindMuscleIndex(key.attribute);
        if (channel < 0 || channel >= kHumanTransformCount * kHumanTransformChannels)
            continue;
        present[channel] = true;
        touched[channel / kHumanTransformChannels] = true;
    }
    constexpr int kMotion = 0, kBody = 1;
    touched[kBody] |= touched[kMotion];
    for (int g = kBody; g < kHumanTransformCount; ++g)
    {
        if (!touched[g])
            continue;
        for (int k = 0; k < kHumanTransformChannels; ++k)
        {
            const int channel = g * kHumanTransformChannels + k;
            if (present[channel])
                continue;
            GenericBinding& binding = pending.motionChannels.emplace_back();
            binding.classID = CLASS_Animator;
            binding.customType = kMuscleBindingType;
            binding.attribute = (uint32_t)channel;
            const FloatKey key{0, CLASS_Animator, 0, MuscleClipBindingAttribute(binding)};
            if (pending.floatSlots.emplace(key, (uint32_t)pending.floatSlots.size()).second)
                pending.storedFloats.emplace_back(&binding, pending.floatSlots.size() - 1);
        }
    }
}

// The root's own slots bind to the root; in an optimised hierarchy the others bind to the
// skeleton node of their path hash, else to the transform of their path, except the transforms of
// a humanoid's human bones: the human pose places those, and a transform curve written after it
// would undo the retargeting.
void AnimatorGenericBindings::BindTransformSlots(PendingCurves& pending, Transform& root, const dizozud::skeleton::Skeleton* skeleton,
                                                 const dizozud::animation::AvatarConstant* avatar)
{
    const bool human = skeleton == nullptr && avatar != nullptr && dizozud::animation::IsHuman(*avatar) && !avatar->m_AvatarSkeleton.IsNull() &&
                       !avatar->m_HumanSkeletonReverseIndexArray.IsNull();
    for (const auto& entry : pending.hashedTransformPaths)
    {
        TransformBinding& binding = m_Transforms[entry.second];
        if (skeleton != nullptr && entry.first != 0)
        {
            binding.node = dizozud::skeleton::SkeletonFindNode(*skeleton, binding.path);
            continue;
        }
        if (human)
        {
            const int32_t node = dizozud::skeleton::SkeletonFindNode(*avatar->m_AvatarSkeleton, binding.path);
            if (node >= 0 && (uint32_t)node < avatar->m_HumanSkeletonReverseIndexCount && avatar->m_HumanSkeletonReverseIndexArray[node] != -1)
                continue;
        }
        binding.transform = pending.FindByPathHash(root, entry.first);
    }
}

// Finds the root's own slots, watches each bound transform and gathers the change bits it is
// notified with.
void AnimatorGenericBindings::WatchBoundTransforms(const Transform& root)
{
    m_UseTransformSetters = root.GetClassID() == CLASS_RectTransform;
    for (size_t i = 0; i < m_Transforms.size(); ++i)
    {
        const TransformBinding& binding = m_Transforms[i];
        if (binding.transform == &root)
            (binding.kind == kAnimatorBindPosition   ? m_RootSlots.position
             : binding.kind == kAnimatorBindRotation ? m_RootSlots.rotation
                                                     : m_RootSlots.scale) = (int)i;
        if (binding.transform == nullptr)
            continue;
        m_UseTransformSetters |= binding.transform->GetClassID() == CLASS_RectTransform;
        Watch(binding.transform);
        const int bits = binding.kind == kAnimatorBindPosition ? Transform::kPositionChanged
                         : binding.kind == kAnimatorBindRotation ? Transform::kRotationChanged
                                                                  : Transform::kScaleChanged;
        auto known = std::find_if(m_Notified.begin(), m_Notified.end(), [&](const auto& n) { return n.first == binding.transform; });
        if (known != m_Notified.end())
            known->second |= bits;
        else
            m_Notified.emplace_back(binding.transform, bits);
    }
}

void AnimatorGenericBindings::BindFloatSlots(PendingCurves& pending, Transform& root)
{
    m_Floats.resize(pending.storedFloats.size());
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    const auto identify = [&](FloatBinding& binding, uint32_t path, int classID, uint32_t attribute) {
        binding.pathHash = path;
        binding.classID = classID;
        binding.attributeHash = attribute;
        if (binding.classID == CLASS_Animator && binding.pathHash == 0)   // the Animator itself
            binding.humanMaskBit = HumanMaskBitOfChannel(dizozud::animation::FindMuscleIndex(binding.attributeHash));
        m_HasHumanChannels |= binding.humanMaskBit >= 0;
    };
    for (const auto& entry : pending.storedFloats)
    {
        const VuzerAroved::Animation::GenericBinding& stored = *entry.first;
        FloatBinding& binding = m_Floats[entry.second];
        identify(binding, stored.path, stored.classID, MuscleClipBindingAttribute(stored));
        if (BindStored(cache, pending.FindCurveTarget(root, stored.path), stored, false, binding))
            Watch(binding.bound.targetObject);
    }
}

void AnimatorGenericBindings::FindMirroredSlots()
{
    using namespace dizozud::animation;
    m_MirroredSlots.clear();
    m_MirrorPartnerStart = m_Floats.size();
    if (!m_HasHumanChannels)
        return;
    // The channel's slot as the humanoid reads it: of two curves naming one channel, the later.
    int32_t channelSlots[s_ClipMuscleCurveCount];
    std::fill_n(channelSlots, s_ClipMuscleCurveCount, -1);
    for (size_t f = 0; f < m_Floats.size(); ++f)
        if (m_Floats[f].humanMaskBit >= 0)
        {
            const int channel = FindMuscleIndex(m_Floats[f].attributeHash);
            if (channel >= 0)
                channelSlots[channel] = (int32_t)(m_Transforms.size() + f);
        }
    // A channel the clips animate takes, mirrored, the value of a channel they may not: that one
    // gets a slot of its own, bound to nothing. Unmirrored, nothing writes it and it holds its
    // default, as a channel without a slot reads.
    m_MirrorPartnerStart = m_Floats.size();
    for (int channel = 0; channel < s_ClipMuscleCurveCount; ++channel)
    {
        const int partner = GetChannelMirror(channel).source;
        if (channelSlots[channel] < 0 || channelSlots[partner] >= 0)
            continue;
        FloatBinding binding;
        binding.classID = CLASS_Animator;
        const char* name = GetMuscleCurveName(partner);
        binding.attributeHash = dizozud::CRC32(name, std::strlen(name));
        binding.humanMaskBit = HumanMaskBitOfChannel(partner);
        channelSlots[partner] = (int32_t)(m_Transforms.size() + m_Floats.size());
        m_Floats.push_back(binding);
    }
    for (int channel = 0; channel < s_ClipMuscleCurveCount; ++channel)
    {
        if (channelSlots[channel] < 0)
            continue;
        const ChannelMirror& mirror = GetChannelMirror(channel);
        const int32_t source = channelSlots[mirror.source];
        if (source != channelSlots[channel] || mirror.sign != 1.0f)
            m_MirroredSlots.push_back({(uint32_t)channelSlots[channel], source, mirror.sign});
    }
}

void AnimatorGenericBindings::BindObjectSlots(PendingCurves& pending, Transform& root)
{
    m_Objects.resize(pending.storedObjects.size());
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    for (size_t i = 0; i < pending.storedObjects.size(); ++i)
    {
        const VuzerAroved::Animation::GenericBinding& stored = *pending.storedObjects[i];
        if (BindStored(cache, pending.FindCurveTarget(root, stored.path), stored, true, m_Objects[i]))
            Watch(m_Objects[i].bound.targetObject);
    }
    // Kept whether bound or not: the clip set names its values by it.
    for (const auto& [key, slot] : pending.objectSlots)
    {
        m_Objects[slot].pathHash = key.path;
        m_Objects[slot].classID = key.classID;
        m_Objects[slot].attributeHash = key.attribute;
    }
}

// Called with the transform slots bound and the clips' refs in transform-slot numbers (float refs
// still counted from 0): reorders the slots (animated first in first-seen order, then the
// constant ones by kind, positions, rotations and scales, and within a kind by path hash), drops
// the trailing constant ones that restate the present pose, and renumbers the refs. The constant
// ones' order decides which of them trail: it must not hang on the order the clips name them in.
void AnimatorGenericBindings::OrderAndDropConstantSlots(const std::vector<AnimationClip*>& clips, bool dropConstants)
{
    std::vector<ConstantSlot> constants(m_Transforms.size());
    for (size_t c = 0; c < clips.size(); ++c)
        for (const CurveRef& ref : m_ClipCurves[c])
        {
            if (ref.set == CurveRef::kFloat)
                continue;
            // A muscle clip's curves past its animated ones are its constant curves: one value
            // each all along, stored in the clip's constant values.
            const dizozud::animation::Clip& kernelClip = *clips[c]->GetRuntimeAsset()->m_Clip;
            const uint32_t animated = kernelClip.m_StreamedClip.curveCount + kernelClip.m_DenseClip.m_CurveCount;
            const uint32_t count = ref.set == CurveRef::kRotation ? 4u : 3u;
            float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const uint64_t first = (uint64_t)ref.curveIndex;
            const bool constant = first >= animated && first - animated + count <= kernelClip.m_ConstantClip.dataSize;
            for (uint32_t k = 0; constant && k < count; ++k)
                values[k] = kernelClip.m_ConstantClip.data.Get()[first - animated + k];
            constants[ref.slot].See(ref.set, constant, values);
        }

    std::vector<uint32_t> order;
    std::vector<uint32_t> constantOrder;
    for (uint32_t i = 0; i < constants.size(); ++i)
        (constants[i].state == ConstantSlot::kConstant ? constantOrder : order).push_back(i);
    std::stable_sort(constantOrder.begin(), constantOrder.end(), [&](uint32_t a, uint32_t b) {
        return std::tie(m_Transforms[a].kind, m_Transforms[a].path) < std::tie(m_Transforms[b].kind, m_Transforms[b].path);
    });
    size_t kept = order.size();
    for (uint32_t i : constantOrder)
    {
        order.push_back(i);
        const Transform* t = m_Transforms[i].transform;
        if (!dropConstants || (t != nullptr && ChangesPresentPose(constants[i], *t)))
            kept = order.size();
    }
    order.resize(kept);

    const uint32_t kDropped = 0xFFFFFFFFu;
    std::vector<uint32_t> newSlot(m_Transforms.size(), kDropped);
    std::vector<TransformBinding> transforms;
    transforms.reserve(order.size());
    for (uint32_t oldSlot : order)
    {
        newSlot[oldSlot] = (uint32_t)transforms.size();
        transforms.push_back(m_Transforms[oldSlot]);
    }
    m_Transforms.swap(transforms);
    for (std::vector<CurveRef>& refs : m_ClipCurves)
    {
        for (CurveRef& ref : refs)
            if (ref.set != CurveRef::kFloat)
                ref.slot = newSlot[ref.slot];
        refs.erase(std::remove_if(refs.begin(), refs.end(), [&](const CurveRef& r) { return r.set != CurveRef::kFloat && r.slot == kDropped; }),
                   refs.end());
    }
}

void AnimatorGenericBindings::Clear()
{
    NewBuildID();
    for (Object* watched : m_Watched)
        watched->RemoveEvent(&OnTargetEvent, this);
    m_Watched.clear();
    m_Notified.clear();
    m_UseTransformSetters = false;
    m_Transforms.clear();
    m_Floats.clear();
    m_ClipCurves.clear();
    m_Objects.clear();
    m_FloatSetValues.clear();
    m_ObjectSetValues.clear();
    m_ClipObjects.clear();
    m_Defaults.clear();
    m_ObjectDefaults.clear();
    m_NoChange.clear();
    m_RootSlots = RootSlots();
    m_HasHumanChannels = false;
    m_HasHumanTransforms = false;
    m_HasRotationSlots = false;
    m_HumanTransformSlot.clear();
    m_PoseSlots.clear();
    m_IsPoseSlot.clear();
    m_ClipHumanCurves.clear();
    m_GravitySlot = -1;
    m_ClipGravity.clear();
    m_MirroredSlots.clear();
    m_MirrorPartnerStart = 0;
    m_KernelMotion = false;
    m_AnyKernelMotion = false;
    ClearMuscleClips();
    ClearValueLayout();
}

// Unbound values default to the identity pose: position zero, rotation identity, scale one.
void AnimatorGenericBindings::ReadDefaultsFromHierarchy()
{
    m_Defaults.assign(4 * GetSlotCount(), 0.0f);
    for (size_t i = 0; i < m_Transforms.size(); ++i)
    {
        float* v = m_Defaults.data() + 4 * i;
        const TransformBinding& binding = m_Transforms[i];
        const Transform* t = binding.transform;
        if (binding.kind == kAnimatorBindPosition)
            StoreVector(v, t != nullptr ? t->GetLocalPosition() : Vector3f(0.0f, 0.0f, 0.0f));
        else if (binding.kind == kAnimatorBindRotation)
            StoreQuaternion(v, t != nullptr ? t->GetLocalRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        else
            StoreVector(v, t != nullptr ? t->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f));
    }
    for (size_t i = 0; i < m_Floats.size(); ++i)
        if (m_Floats[i].bound.targetObject != nullptr)
            m_Defaults[4 * (m_Transforms.size() + i)] = VuzerAroved::Animation::GetBoundCurveFloatValue(m_Floats[i].bound);
    // A muscle channel's default is what a channel without a curve reads: 0, and 1 for the w of
    // the motion's, the body's or a goal's rotation.
    for (size_t i = 0; i < m_Floats.size(); ++i)
    {
        if (m_Floats[i].humanMaskBit < 0)
            continue;
        const int channel = dizozud::animation::FindMuscleIndex(m_Floats[i].attributeHash);
        if (channel >= 0 && channel < kHumanTransformCount * kHumanTransformChannels && channel % kHumanTransformChannels == 6)
            m_Defaults[4 * (m_Transforms.size() + i)] = 1.0f;
    }
    m_ObjectDefaults.assign(m_Objects.size(), 0);
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (m_Objects[i].bound.targetObject != nullptr)
            m_ObjectDefaults[i] = VuzerAroved::Animation::GetBoundCurveIntValue(m_Objects[i].bound);
    // A muscle channel's default is already what no change of it is.
    m_NoChange.assign(m_Defaults.size(), 0.0f);
    for (size_t i = 0; i < m_Transforms.size(); ++i)
        if (m_Transforms[i].kind == kAnimatorBindRotation)
            m_NoChange[4 * i + 3] = 1.0f;
    for (size_t i = 0; i < m_Floats.size(); ++i)
        if (m_Floats[i].humanMaskBit >= 0)
            m_NoChange[4 * (m_Transforms.size() + i)] = m_Defaults[4 * (m_Transforms.size() + i)];
}

void AnimatorGenericBindings::ReadDefaultsFromSkeletonPose(const dizozud::skeleton::Skeleton& skeleton,
                                                           const dizozud::skeleton::SkeletonPose& defaultPose)
{
    using namespace dizozud;
    std::vector<size_t> slots;
    for (size_t i = 0; i < m_Transforms.size(); ++i)
        if (m_Transforms[i].transform == nullptr && m_Transforms[i].node >= 0 && (uint32_t)m_Transforms[i].node < skeleton.m_Count)
            slots.push_back(i);
    if (slots.empty())
        return;
    // The slots as values of their kinds, and per node the index of each kind's value.
    memory::DizozudAllocator alloc(kMemTempAlloc);
    ValueArrayConstant constant;
    ValueConstant* entries = alloc.ConstructArray<ValueConstant>(slots.size());
    std::vector<animation::SkeletonTQSMap> map(skeleton.m_Count);
    uint32_t counts[3] = {0, 0, 0};
    for (size_t k = 0; entries != nullptr && k < slots.size(); ++k)
    {
        const TransformBinding& binding = m_Transforms[slots[k]];
        const int kind = binding.kind == kAnimatorBindPosition ? 0 : binding.kind == kAnimatorBindRotation ? 1 : 2;
        const uint32_t type = kind == 0 ? kPositionType : kind == 1 ? kQuaternionType : kScaleType;
        const uint32_t index = counts[kind]++;
        entries[k] = ValueConstant{binding.path, 0, type, index};
        animation::SkeletonTQSMap& node = map[(size_t)binding.node];
        (kind == 0 ? node.m_TIndex : kind == 1 ? node.m_QIndex : node.m_SIndex) = (int32_t)index;
    }
    constant.m_ValueArray.Set(entries);
    constant.m_Count = entries != nullptr ? (uint32_t)slots.size() : 0;
    ValueArray* values = entries != nullptr ? CreateValueArray(&constant, alloc) : nullptr;
    if (values != nullptr)
    {
        animation::ValueFromSkeletonPose(skeleton, defaultPose, map.data(), *values);
        for (size_t k = 0; k < slots.size(); ++k)
        {
            const ValueConstant& entry = entries[k];
            const OffsetPtr<math::float4>& section = entry.m_Type == kPositionType   ? values->m_PositionValues
                                                     : entry.m_Type == kQuaternionType ? values->m_QuaternionValues
                                                                                       : values->m_ScaleValues;
            const math::float4 v = section[entry.m_Index];
            float* slot = m_Defaults.data() + 4 * slots[k];
            slot[0] = v.x;
            slot[1] = v.y;
            slot[2] = v.z;
            slot[3] = entry.m_Type == kQuaternionType ? v.w : 0.0f;
        }
        DestroyValueArray(values, alloc);
    }
    constant.m_ValueArray.Set(nullptr);
    alloc.Deallocate(entries);
    LayOutDefaults();
}

namespace
{
// A component whose fields were written applies them in its animation awake step (a behaviour
// joins or leaves its manager, a script hears "OnDidApplyAnimationProperties"): once after each
// run of changed curves with one target, as the curves of one object stand together.
class ChangedTargets
{
public:
    void Changed(Object* target)
    {
        if (m_Pending != nullptr && m_Pending != target)
            VuzerAroved::Animation::BoundCurveValueAwakeGeneric(*m_Pending);
        m_Pending = target;
    }
    ~ChangedTargets()
    {
        if (m_Pending != nullptr)
            VuzerAroved::Animation::BoundCurveValueAwakeGeneric(*m_Pending);
    }

private:
    Object* m_Pending = nullptr;
};
}

void AnimatorGenericBindings::WriteObjects(const dizozud::ValueArray& values) const
{
    ChangedTargets changed;
    for (size_t i = 0; i < m_Objects.size() && i < values.m_IntCount; ++i)
    {
        const BoundCurve& bound = m_Objects[i].bound;
        const int32_t id = values.m_IntValues[i];
        // Id 0 is a key to no object, written like any other.
        if (bound.targetObject == nullptr)
            continue;
        if (VuzerAroved::Animation::GetBoundCurveIntValue(bound) != id && VuzerAroved::Animation::SetBoundCurveIntValue(bound, id))
            changed.Changed(bound.targetObject);
    }
}

void AnimatorGenericBindings::FindHumanTransforms()
{
    using namespace dizozud::animation;
    m_HasHumanTransforms = false;
    for (HumanTransformSlots& transform : m_HumanTransforms)
        std::fill_n(transform.slots, kHumanTransformChannels, -1);
    m_HumanTransformSlot.assign(GetSlotCount(), 0);
    m_ClipHumanCurves.clear();
    m_PoseSlots.clear();
    m_IsPoseSlot.assign(GetSlotCount(), 0);
    if (!m_HasHumanChannels)
        return;
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        const int channel = m_Floats[f].humanMaskBit >= 0 ? FindMuscleIndex(m_Floats[f].attributeHash) : -1;
        if (channel < kRootCurveStart)
            continue;
        const size_t slot = m_Transforms.size() + f;
        m_PoseSlots.push_back(PoseSlot{(uint32_t)slot, (int16_t)channel, (int16_t)m_Floats[f].humanMaskBit});
        m_IsPoseSlot[slot] = 1;
    }
    constexpr int kChannels = kHumanTransformCount * kHumanTransformChannels;
    // The channel of each slot (the later of two curves naming one channel keeps it, as the
    // humanoid reads it), then each clip's curves of those channels.
    std::vector<int> channelOfSlot(GetSlotCount(), -1);
    for (size_t f = 0; f < m_Floats.size(); ++f)
    {
        if (m_Floats[f].humanMaskBit < 0)
            continue;
        const int channel = FindMuscleIndex(m_Floats[f].attributeHash);
        if (channel < 0 || channel >= kChannels)
            continue;
        const size_t slot = m_Transforms.size() + f;
        m_HumanTransforms[channel / kHumanTransformChannels].slots[channel % kHumanTransformChannels] = (int32_t)slot;
        m_HumanTransformSlot[slot] = (uint8_t)(1 + channel / kHumanTransformChannels);
        channelOfSlot[slot] = channel;
        m_HasHumanTransforms = true;
    }
    if (!m_HasHumanTransforms)
        return;
    m_ClipHumanCurves.resize(m_ClipCurves.size());
    for (size_t c = 0; c < m_ClipCurves.size(); ++c)
    {
        ClipHumanCurves& curves = m_ClipHumanCurves[c];
        std::fill_n(curves.curves, kChannels, -1);
        std::fill_n(curves.touches, kHumanTransformCount, false);
        for (size_t i = 0; i < m_ClipCurves[c].size(); ++i)
        {
            const CurveRef& ref = m_ClipCurves[c][i];
            if (ref.set != CurveRef::kFloat || channelOfSlot[ref.slot] < 0)
                continue;
            const int channel = channelOfSlot[ref.slot];
            curves.curves[channel] = (int32_t)i;
            curves.touches[channel / kHumanTransformChannels] = true;
        }
        curves.moves = curves.touches[0];
    }
}

// The gravity weight's value is the one the clip set names (made here for clips played without
// a controller), found among this animator's float slots by its identity.
void AnimatorGenericBindings::FindGravityCurves(const std::vector<AnimationClip*>& clips, const AnimationSetBindings* set)
{
    m_GravitySlot = -1;
    AnimationSetBindings* own = nullptr;
    if (set == nullptr)
        set = own = CreateAnimationSetBindings(clips, GravityLookupAllocator());
    const int32_t value = set != nullptr && set->animationSet != nullptr ? set->animationSet->m_GravityWeightIndex : -1;
    if (value >= 0 && (size_t)value < set->floatBindings.size())
    {
        const AnimationSetBindings::Binding& named = set->floatBindings[(size_t)value];
        m_GravitySlot = FindFloatSlot(named.path, named.classID, named.attribute);
    }
    DestroyAnimationSetBindings(own, GravityLookupAllocator());
    m_ClipGravity.assign(clips.size(), ClipGravity());
    for (size_t c = 0; c < clips.size() && c < m_ClipCurves.size(); ++c)
    {
        if (clips[c] == nullptr)
            continue;
        const dizozud::animation::ClipMuscleConstant* muscle = clips[c]->GetRuntimeAsset();
        ClipGravity& entry = m_ClipGravity[c];
        entry.gravity = muscle != nullptr && muscle->m_LoopBlendPositionY ? 1.0f : 0.0f;
        for (size_t i = 0; m_GravitySlot >= 0 && i < m_ClipCurves[c].size(); ++i)
            if ((int)m_ClipCurves[c][i].slot == m_GravitySlot)
                entry.curve = (int)i;
    }
}

void AnimatorGenericBindings::UseWholeGravityWithoutCurve()
{
    for (ClipGravity& entry : m_ClipGravity)
        if (entry.curve < 0)
            entry.gravity = 1.0f;
}

bool AnimatorGenericBindings::ReadTransformSlot(const dizozud::ValueArray& values, size_t slot, math::float4& value) const
{
    if (slot >= m_Transforms.size() || slot >= m_SectionIndex.size())
        return false;
    const uint32_t kind = m_Transforms[slot].kind;
    const uint32_t index = m_SectionIndex[slot];
    const uint32_t count = kind == kAnimatorBindPosition ? values.m_PositionCount
                           : kind == kAnimatorBindScale  ? values.m_ScaleCount
                                                         : values.m_QuaternionCount;
    if (index >= count)
        return false;
    value = kind == kAnimatorBindPosition ? values.m_PositionValues[index]
            : kind == kAnimatorBindScale  ? values.m_ScaleValues[index]
                                          : values.m_QuaternionValues[index];
    return true;
}

void AnimatorGenericBindings::WriteTransforms(const dizozud::ValueArray& values, const Transform* skip) const
{
    for (size_t i = 0; i < m_Transforms.size(); ++i)
    {
        const TransformBinding& binding = m_Transforms[i];
        Transform* t = binding.transform;
        if (t == nullptr || t == skip)
            continue;
        math::float4 v;
        if (!ReadTransformSlot(values, i, v))
            continue;
        const Vector3f vector(v.x, v.y, v.z);
        if (m_UseTransformSetters)
        {
            if (binding.kind == kAnimatorBindPosition)
                t->SetLocalPositionOnCompareWithoutNotification(vector);
            else if (binding.kind == kAnimatorBindRotation)
                t->SetLocalRotationOnCompareWithoutNotification(NormalizeSafe(Quaternionf(v.x, v.y, v.z, v.w)));
            else
                t->SetLocalScaleOnCompareWithoutNotification(vector);
        }
        else if (binding.kind == kAnimatorBindPosition)
            t->SetLocalPositionWithoutNotification(vector);
        else if (binding.kind == kAnimatorBindRotation)
            t->SetLocalRotationWithoutNotification(NormalizeSafe(Quaternionf(v.x, v.y, v.z, v.w)));
        else
        {
            t->SetLocalScaleWithoutNotification(vector);
            t->RecalculateTransformType();
        }
    }
}

void AnimatorGenericBindings::NotifyWrittenTransforms(const Transform* skip) const
{
    for (const auto& notified : m_Notified)
        if (notified.first != skip && (!m_UseTransformSetters || notified.first->GetPendingChangeBits() != 0))
            notified.first->SendTransformChanged(m_UseTransformSetters ? notified.first->GetPendingChangeBits() : notified.second);
}

void AnimatorGenericBindings::WriteFloats(const dizozud::ValueArray& values) const
{
    ChangedTargets changed;
    for (size_t i = 0; i < m_Floats.size() && i < values.m_FloatCount; ++i)
        if (Object* target = m_Floats[i].bound.targetObject)
            if (VuzerAroved::Animation::SetBoundCurveFloatValue(m_Floats[i].bound, values.m_FloatValues[i]))
            {
                // An interface element's animated layout moves its position.
                if (target->IsDerivedFrom(CLASS_RectTransform))
                    static_cast<Transform*>(target)->AddPendingChangeBits(Transform::kPositionChanged);
                changed.Changed(target);
            }
}

void AnimatorGenericBindings::Watch(Object* target)
{
    if (std::find(m_Watched.begin(), m_Watched.end(), target) != m_Watched.end())
        return;
    target->AddEvent(&OnTargetEvent, this);
    m_Watched.push_back(target);
}

// Kind 2: the object is being destroyed.
void AnimatorGenericBindings::OnTargetEvent(void* userData, void* sender, int eventType)
{
    if (eventType == 2)
        static_cast<AnimatorGenericBindings*>(userData)->Forget(static_cast<Object*>(sender));
}

void AnimatorGenericBindings::Forget(const Object* target)
{
    for (int* slot : {&m_RootSlots.position, &m_RootSlots.rotation, &m_RootSlots.scale})
        if (*slot >= 0 && m_Transforms[*slot].transform == target)
            *slot = -1;
    for (TransformBinding& binding : m_Transforms)
        if (binding.transform == target)
            binding.transform = nullptr;
    for (FloatBinding& binding : m_Floats)
        if (binding.bound.targetObject == target)
            binding.bound.Clear();
    for (FloatBinding& binding : m_Objects)
        if (binding.bound.targetObject == target)
            binding.bound.Clear();
    m_Notified.erase(std::remove_if(m_Notified.begin(), m_Notified.end(), [&](const auto& n) { return n.first == target; }),
                     m_Notified.end());
    m_Watched.erase(std::remove(m_Watched.begin(), m_Watched.end(), target), m_Watched.end());
}

