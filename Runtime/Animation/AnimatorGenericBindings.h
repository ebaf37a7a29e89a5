#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/animation/SkeletonPoseValues.h"
#include "Runtime/dizozud/animation/ValuesFromClip.h"
#include "Runtime/dizozud/DizozudMath.h"

class AnimationClip;
class Transform;
struct AnimationSetBindings;
namespace dizozud
{
namespace skeleton
{
struct Skeleton;
template<class T>
struct SkeletonPoseT;
}
namespace human
{
struct HumanPose;
}
namespace animation
{
struct AnimationSetMemory;
struct AvatarConstant;
struct ClipMemory;
struct ClipMuscleInput;
}
}

// The transform kinds a transform binding's attribute names. A quaternion and an euler rotation of
// one path are one value: the euler curves are turned into a rotation when sampled.
enum AnimatorTransformKind : uint32_t
{
    kAnimatorBindPosition = 1,
    kAnimatorBindRotation = 2,
    kAnimatorBindScale = 3,
    kAnimatorBindEuler = 4
};

// What one evaluation node produced: per value slot four floats (a position or scale in x, y, z,
// a rotation as a quaternion, a float in x) and whether the node wrote it (weight 1, else 0). The
// blends, layers and masks of the values run on the kernel's value arrays over the bindings'
// value layout (AnimatorValueMixing.cpp); what rides beside the values is summed premultiplied
// by weight, with the weight that reached it. A slot no playable animates ends at its default.
struct AnimatorValueBuffer
{
    std::vector<float> values;
    std::vector<float> weights;
    // Object-reference slots, apart: an instance id is chosen, never blended. The one of the
    // greatest weight so far holds the slot. Sized by the first sample that writes one.
    std::vector<int32_t> objects;
    std::vector<float> objectWeights;
    // The motion as the clips give it, blended and layered as the kernel blends motion outputs:
    // a humanoid's, whose feet's speeds are each clip's own between its previous and its current
    // time (the largest of the inputs whatever their weights), whose feet at the previous times,
    // match target, gravity and horizontal motion weights are each clip's, and the delta of the
    // stored clips that move a generic root (the root's move in its own frame where the step
    // began, as a velocity over each clip's step). Additive layers add none.
    dizozud::animation::MotionOutput motion;

    void Reset(size_t slotCount);
    float* Slot(size_t slot) { return values.data() + 4 * slot; }
    const float* Slot(size_t slot) const { return values.data() + 4 * slot; }
};

// What a layer last made, kept for the clips of its states that do not write defaults: per value
// slot its finished value (four floats a slot; in an additive layer its change), and per
// object-reference slot the instance id it chose. Both start from the bindings' defaults; an
// additive layer's changes start as no change, so that before it made one it adds nothing.
struct AnimatorHeldValues
{
    std::vector<float> values;
    std::vector<int32_t> objects;
    bool changes = false;
};

// Buffers an evaluation borrows for the inputs it blends, one per depth of the graph, kept from
// frame to frame so that evaluating allocates nothing once warm. One per animator (its jobs).
class AnimatorEvaluationScratch
{
public:
    // A buffer reset to `slotCount` slots; valid until the matching Give.
    AnimatorValueBuffer& Take(size_t slotCount);
    void Give() { --m_Used; }

    // Set while an additive layer evaluates: clips then sample their change from their start.
    bool additive = false;
    // A humanoid whose body its layers may not move: the outermost layer mixer copies what its
    // base layer made into `baseLayer` (when set), says so in `baseCaptured`, and adds to it the
    // layers whose body mask reaches the body.
    AnimatorValueBuffer* baseLayer = nullptr;
    bool baseCaptured = false;
    int layerDepth = 0;
    // What the layer being evaluated last made, where its layer mixer keeps it: the clips of a
    // state that does not write defaults leave what they do not animate there. Null elsewhere.
    const AnimatorHeldValues* held = nullptr;
    // Which hands the humanoid being evaluated has: layered over others, a layer's body mask
    // reaches a hand's fingers only when there is that hand.
    bool leftHand = true;
    bool rightHand = true;
    // While a humanoid matches a target: the target (0 root, 1 body, 2 to 5 the feet and hands;
    // -1 when no match is active) and its normalised time, at which each clip predicts it.
    int matchTarget = -1;
    float matchTargetTime = 1.0f;

private:
    std::vector<std::unique_ptr<AnimatorValueBuffer>> m_Buffers;
    size_t m_Used = 0;
};

// The union of the transform and float curves of a list of clips, bound to an animator's
// hierarchy: one value slot per animated transform property (path and kind) and per animated
// component property, each clip's curves mapped onto those slots, and the defaults read from
// the hierarchy when bound.
//
// Built and destroyed on the main thread. Sampling and blending read the bindings and take the
// evaluation's value arrays from them, so one evaluation of them runs at a time (the animator's
// job); transform writes store fields without notification (the caller notifies on the main
// thread), float writes call into components (main thread).
class AnimatorGenericBindings
{
public:
    AnimatorGenericBindings() = default;
    ~AnimatorGenericBindings() { Clear(); }
    AnimatorGenericBindings(const AnimatorGenericBindings&) = delete;
    AnimatorGenericBindings& operator=(const AnimatorGenericBindings&) = delete;

    struct TransformBinding
    {
        uint32_t path = 0;
        uint32_t kind = 0;          // position, rotation (quaternion or euler) or scale
        Transform* transform = nullptr;   // null when unbound or destroyed
        int32_t node = -1;                // optimised form: the skeleton node the slot drives
    };
    struct FloatBinding
    {
        VuzerAroved::Animation::GenericBinding binding;
        VuzerAroved::Animation::BoundCurve bound;
        // The curve's identity: path hash, component class and the CRC-32 of its property name.
        uint32_t pathHash = 0;
        int classID = 0;
        uint32_t attributeHash = 0;
        // The human pose mask bit of a muscle channel (an Animator curve on the root), else -1.
        int humanMaskBit = -1;
    };
    // One curve of one clip and the slot it animates.
    struct CurveRef
    {
        enum Set : uint8_t { kPosition, kRotation, kEuler, kScale, kFloat };
        Set set;
        uint32_t curveIndex;
        uint32_t slot;
    };

    // `clips` may hold nulls (a missing clip animates nothing). The root's own transform binds to
    // the empty path.
    //
    // Transform slots that every clip holds at one value (constant curves with bit-equal values)
    // follow the animated ones. With `dropConstants`, the trailing constant slots that only restate
    // the present pose (each component within 0.00001 of the bound transform's) are dropped: they
    // would write every frame what the transform already holds. A constant slot that would change
    // something keeps itself and every constant slot before it.
    //
    // With a `skeleton` (an optimised hierarchy), transform slots on paths other than the root's
    // bind to the skeleton node of their path hash instead of a transform.
    //
    // `set` is the clip set of the controller playing the clips (null: one is made for them): its
    // named values, the gravity weight's among them, are found there once for every animator.
    //
    // `avatar` is the animator's avatar (null for none). In a full hierarchy the transforms of a
    // humanoid's human bones stay unbound: the human pose places them. In an optimised one a
    // component or object-reference curve whose path names a skeleton node binds to the exposed
    // transform of that node (found by the avatar's node names), where the flattening put it.
    void Build(const std::vector<AnimationClip*>& clips, Transform& root, bool dropConstants = false,
               const dizozud::skeleton::Skeleton* skeleton = nullptr, const AnimationSetBindings* set = nullptr,
               const dizozud::animation::AvatarConstant* avatar = nullptr);
    void Clear();

    size_t GetSlotCount() const { return m_Transforms.size() + m_Floats.size(); }
    size_t GetTransformCount() const { return m_Transforms.size(); }
    size_t GetFloatCount() const { return m_Floats.size(); }
    size_t GetObjectCount() const { return m_Objects.size(); }
    const FloatBinding& GetObject(size_t i) const { return m_Objects[i]; }
    size_t GetClipCount() const { return m_ClipCurves.size(); }
    const TransformBinding& GetTransform(size_t i) const { return m_Transforms[i]; }
    const FloatBinding& GetFloat(size_t i) const { return m_Floats[i]; }
    bool IsRotationSlot(size_t slot) const { return slot < m_Transforms.size() && m_Transforms[slot].kind == kAnimatorBindRotation; }
    // The slots of the root's own position, rotation and scale (-1 for none), found once at Build:
    // root motion asks for them every frame.
    struct RootSlots
    {
        int position = -1;
        int rotation = -1;
        int scale = -1;
    };
    const RootSlots& GetRootSlots() const { return m_RootSlots; }
    // The slot of a transform binding (kind as stored: euler counts as rotation); -1 for none.
    int FindTransformSlot(uint32_t path, uint32_t kind) const;
    // The slot of a float curve's value by its identity (path hash, class, CRC-32 of the
    // property); -1 for none.
    int FindFloatSlot(uint32_t path, int classID, uint32_t attribute) const;
    // Changes with every Build and Clear, never repeating: what was looked up in these bindings
    // stays valid while it is the same.
    uint64_t GetBuildID() const { return m_BuildID; }

    // The clip's values at `time` (seconds, already wrapped) with weight 1 in the slots it animates.
    void SampleClip(size_t clipIndex, float time, AnimatorValueBuffer& out) const;
    // The same at one end of the clip's range (`time` is that end): a clip played from its muscle
    // clip takes the start or stop values its muscle clip stores for each curve.
    // With `asCurves`, a clip the kernel moves the root for gives its root's ends as its curves
    // hold them, not relative to the motion's ends (an additive layer's change adds no motion).
    void SampleClipEnd(size_t clipIndex, float time, bool stop, AnimatorValueBuffer& out, bool asCurves = false) const;
    // Whether the clip plays from its muscle clip's curves through the kernel (else it plays
    // nothing).
    bool PlaysFromMuscleClip(size_t clipIndex) const
    {
        return clipIndex < m_MuscleClips.size() && m_MuscleClips[clipIndex].muscle != nullptr;
    }
    // A reader of the clip's muscle clip for one playable of it, sized as these bindings read the
    // clip: every state playing the clip keeps its own, so that its streamed reader goes on from
    // where that state stopped instead of replaying the stream whenever another state read the
    // clip elsewhere. Null for a clip without a muscle clip or when none could be made; freed with
    // DestroyClipMemory and the same allocator.
    dizozud::animation::ClipMemory* CreatePlayerClipMemory(size_t clipIndex, dizozud::memory::Allocator& allocator) const;
    // While one lives, sampling the clip on this thread reads through `memory` (a playable's own,
    // made by CreatePlayerClipMemory for these bindings) in place of the animator's reader of
    // the clip. Scopes nest.
    class PlayerClipMemoryScope
    {
    public:
        PlayerClipMemoryScope(size_t clipIndex, dizozud::animation::ClipMemory* memory);
        ~PlayerClipMemoryScope();
        PlayerClipMemoryScope(const PlayerClipMemoryScope&) = delete;
        PlayerClipMemoryScope& operator=(const PlayerClipMemoryScope&) = delete;

    private:
        size_t m_PreviousClip;
        dizozud::animation::ClipMemory* m_PreviousMemory;
    };
    // An additive layer's change of a humanoid clip played from its muscle clip, into the muscle
    // and body slots that `out` (the clip's change alone) reaches: the pose of the kernel's
    // evaluation of the clip's step (mirrored as the step asks) less the clip's reference pose
    // (mirrored by the clip's own flag alone). Nothing for another clip.
    struct FootStep;
    void TakeMuscleClipPoseChange(size_t clipIndex, const FootStep& step, AnimatorValueBuffer& out) const;
    // The clip's change from `referenceTime` to `time` into `out` (arriving reset), by the
    // kernel's difference: positions, scales and floats by difference, rotations as
    // conj(reference) * rotation.
    void SampleClipChange(size_t clipIndex, float time, float referenceTime, AnimatorValueBuffer& out) const;
    // One node of an evaluation as the kernel's value arrays over the value layout.
    struct ValueNode;
    // A mixer's blend as the kernel's: begun on the mixer's output (arriving reset), each input
    // (finished: a clip's sample, a mixer's or a layer mixer's result) added by its weight, and
    // ended with the defaults filling what the weights leave uncovered (no change while an
    // additive layer samples changes) and every rotation made whole. One blend at a time per
    // output; the blend's arrays live until it is destroyed.
    class ValueBlend
    {
    public:
        ValueBlend(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out);
        ~ValueBlend();
        ValueBlend(const ValueBlend&) = delete;
        ValueBlend& operator=(const ValueBlend&) = delete;
        void Add(const AnimatorValueBuffer& input, float weight);
        void End(bool additive);

    private:
        const AnimatorGenericBindings& m_Bindings;
        AnimatorValueBuffer& m_Out;
        std::unique_ptr<ValueNode> m_Sum;
        std::unique_ptr<ValueNode> m_Input;
        // A humanoid's pose, blended whole as the kernel blends human poses, and the parts some
        // input wrote.
        std::unique_ptr<dizozud::human::HumanPose> m_Pose;
        dizozud::human::HumanPoseMask m_PoseWritten;
        float m_WeightSum = 0.0f;
    };
    // A layer's values over what `out` holds so far, by the kernel's layer step: an override
    // layer blends from what lies below (the default where nothing below wrote) to its own value
    // by `weight`, an additive one adds its change by `weight`. Object references are taken once
    // the weight passes one half. `layer` comes finished (FinishLayer); the slots it reaches are
    // then wholly covered. An override layer lays its motion over the motion below within
    // `motionMask` (its body mask's root and feet; the whole body for a layer without one); a
    // generic animator's layer moves the root only with `rootMotion`, its controller's flag.
    void AddLayer(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive,
                  const dizozud::human::HumanPoseMask& motionMask, bool rootMotion) const;
    // A layer's blend finished as the kernel ends a blend (what its weights leave uncovered the
    // default, or no change for an additive layer's changes; rotations made whole), then masked
    // by the layer's generic mask when it has one: only the transforms of `maskPaths` (sorted
    // path hashes of weight above 0; the root's own path while any is) and the values of the
    // clip set that `setMask` passes (the set the bindings were built with) stay.
    void FinishLayer(AnimatorValueBuffer& layer, bool additive, const std::vector<uint32_t>* maskPaths,
                     const dizozud::ValueArrayMask* setMask) const;
    // Takes out of `layer` the muscle channels outside a human body mask (`maskBits`: one flag per
    // bit of the human pose mask).
    void MaskHuman(AnimatorValueBuffer& layer, const std::vector<bool>& maskBits) const;
    bool HasHumanChannels() const { return m_HasHumanChannels; }
    // An override layer of a humanoid is a whole pose within its body mask (`maskBits`, null for
    // the whole body), as the kernel layers a clip's pose: every muscle channel and every channel
    // of the body and the goals that the layer leaves uncovered, wholly or in part, takes the rest
    // pose for the rest (muscles 0, the body and goals unturned at the origin). The motion is no
    // part of the pose and stays as it is.
    void WholeHumanPose(AnimatorValueBuffer& layer, const std::vector<bool>* maskBits) const;
    // Exchanges left for right in the muscle channels of one clip's sample (values and the
    // weights that say which it wrote), as the kernel mirrors a human pose: a channel takes its
    // mirror channel's value, sign changed where the mirror reverses it. Nothing when no channel
    // changes.
    void MirrorHumanChannels(AnimatorValueBuffer& values) const;
    bool MirrorsHumanChannels() const { return !m_MirroredSlots.empty(); }
    // Whether the slot holds a channel of a humanoid's body or goal transform: a pose's
    // transforms, which the loop correction bends as the kernel bends a pose.
    bool IsHumanPoseTransformSlot(size_t slot) const { return IsHumanTransformSlot(slot) && m_HumanTransformSlot[slot] > 1; }
    // A looping clip made to blend its loop bent toward a seamless loop, as the kernel's loop
    // correction: at the fraction t of the loop (0 at its start, 1 at its end) each value the
    // clip reaches gains t times the step from its end back to its start, so the end meets the
    // start (rotations compose t of the turn from stop to start). `start` and `stop` are the
    // clip's samples at its ends alone (weight 1); `values` its sample or, in an additive layer,
    // its change. A humanoid's body and goals are bent as whole transforms.
    void BlendLoop(AnimatorValueBuffer& values, const AnimatorValueBuffer& start, const AnimatorValueBuffer& stop, float t) const;
    // A looping clip's body and goals bent toward a seamless loop, as the kernel's loop pose: each
    // transform `values` reaches is composed with t of the step from the stop's transform back to
    // the start's (the difference of the two poses, weighted). `start` and `stop` are the clip's
    // samples alone (weight 1); `values` its sample or, in an additive layer, its change.
    void LoopHumanPoseTransforms(AnimatorValueBuffer& values, const AnimatorValueBuffer& start, const AnimatorValueBuffer& stop,
                                 float t) const;
    // The final values: what the weights leave uncovered takes the default, rotations normalised.
    void Finish(const AnimatorValueBuffer& blended, std::vector<float>& values) const;
    // A clip of a state that does not write defaults: every slot of `out` it left unwritten takes
    // the layer's `held` value whole, and every object-reference slot it left unchosen the
    // layer's held choice. A humanoid's muscle channels and body transforms stay as they are:
    // the body's pose is its clips' alone. In an additive layer `out` and `held` are changes;
    // the held ones are taken as they are, being no sample of the clip.
    void HoldUnwritten(AnimatorValueBuffer& out, const AnimatorHeldValues& held) const;
    // What a layer made, kept for the next evaluation: every slot `layer` reaches takes its final
    // value in `held` (the uncovered part its default, or, for an additive layer's changes, no
    // change), every object slot it chose its choice; the others keep theirs.
    void KeepWritten(const AnimatorValueBuffer& layer, AnimatorHeldValues& held, bool additive) const;

    bool ClipMovesHuman(size_t clipIndex) const
    {
        return clipIndex < m_ClipHumanCurves.size() && m_ClipHumanCurves[clipIndex].moves;
    }
    // A generic animator's stored clips with motion channels move its root by the kernel's
    // root-motion delta of each step; the root's own slots only pose it. Set after Build.
    void MoveRootByKernel(bool generic);
    // A generic avatar's root motion node (null for none; set after Build, with MoveRootByKernel):
    // a clip the kernel moves the root for then holds the chain from the animator down to that
    // node relative to the clip's motion transform, not the animator's own place.
    void SetRootMotionNode(const dizozud::animation::AvatarConstant* avatar);
    // Whether any clip does: found once when set, every clip's evaluation asks.
    bool MovesRootByKernel() const { return m_AnyKernelMotion; }
    bool ClipMovesRootByKernel(size_t clipIndex) const;
    // Adds into `out`'s motion output by `weight` the kernel's root-motion delta of the clip from
    // its previous to its current time (both in loops of its range since its start, not wrapped),
    // played in the direction of `speed`, shifted by the state's `cycleOffset` (loops).
    void SampleKernelMotion(size_t clipIndex, float time, float previousTime, float speed, float cycleOffset, float weight,
                            AnimatorValueBuffer& out) const;
    // A clip's motion as far as it went over its own step: its velocities times its own delta
    // time, so that clips played at any speed blend and layer by how far each moved.
    static void CoverClipStep(dizozud::animation::MotionOutput& motion);
    // The blended motion per second of the evaluation's `step` again (none for a step of 0).
    static void PerEvaluationStep(dizozud::animation::MotionOutput& motion, float step);
    // A clip's motion output into its freshly reset buffer (blended into it by a weight other
    // than 1).
    static void WriteClipMotion(AnimatorValueBuffer& out, const dizozud::animation::MotionOutput& motion, float weight, bool rootMotion,
                                bool humanoid);
    // The flags the mixers and layers blend the motion outputs under: a generic root the kernel
    // moves is the root-motion group's.
    bool BlendsRootMotion() const { return m_AnyKernelMotion; }
    // A generic animator whose avatar has no root motion node: a clip without a "GravityWeight"
    // curve wants the whole gravity, not its loop blend of the height.
    void UseWholeGravityWithoutCurve();
    // Sets on `out`'s motion output (the clip's own, evaluated) the clip's gravity weight at clip
    // time `time`: its "GravityWeight" curve, else its loop blend of the height (or, for a generic
    // animator without a root motion node, 1).
    void SampleGravity(size_t clipIndex, float time, AnimatorValueBuffer& out) const;
    // The slot of the float curve named "GravityWeight" (-1 for none).
    int GetGravityWeightSlot() const { return m_GravitySlot; }
    // Takes into `out` (as the kernel blends a clip's motion output into its mixer's) the speeds
    // of the clip's feet from clip time `previousTime` to `time` (both as sampled), over
    // `stepSeconds` of the clip's time divided by its speed; a muscle clip is stepped by the
    // kernel from `kernelPreviousTime` to `kernelTime` (in loops of its range) at `speed` with
    // the state's `cycleOffset`, and that one evaluation gives its pose (over what its curves
    // gave, whole), its delta, its feet and, asked for, its match target. `mirror` plays it left
    // for right.
    struct FootStep
    {
        float time, previousTime, stepSeconds;
        float kernelTime, kernelPreviousTime, speed, cycleOffset;
        bool mirror;
        // The match target a muscle clip predicts (-1: no match is active) at `targetTime` (a
        // clip time, wrapped as the clip is sampled), or none at all.
        int target = -1;
        float targetTime = 0.0f;
        bool noTarget = true;
    };
    void SampleFootSpeeds(size_t clipIndex, const FootStep& step, AnimatorValueBuffer& out) const;
    // The human pose mask under which clips' motion outputs are blended: the root's bit and both
    // feet's, so that each clip's delta of its step (its velocities), its gravity, its match
    // target and its feet at its previous time travel together.
    static const dizozud::human::HumanPoseMask& MotionMask();
    // The part of MotionMask a layer's body mask (one flag per bit of the human pose mask; null
    // for none) lets through.
    static dizozud::human::HumanPoseMask LayerMotionMask(const std::vector<bool>* bodyMask);
    // Whether the blended motion output's delta is the step's: it is for a humanoid, whose clips'
    // kernel evaluations give their own deltas.
    bool HumanMotionFromKernel() const;
    // The chosen instance id of each object-reference slot, 0 where nothing animated it.
    void FinishObjects(const AnimatorValueBuffer& blended, std::vector<int32_t>& objects) const;

    // The value arrays of the kernel's form over these bindings' values (null before a build):
    // transform slots in the position, rotation and scale sections, floats and object references
    // in theirs, each in slot order; and the defaults laid out in it.
    const dizozud::ValueArrayConstant* GetValueLayout() const { return m_ValueLayout; }
    const dizozud::ValueArray* GetLayoutDefaults() const { return m_LayoutDefaults; }
    // A finished evaluation (`values` by slot, `objects` by object slot) into a value array of the
    // layout; `reached`, when given, marks (as the kernel's masks do) the values some input of
    // `blended` set: the others hold their defaults.
    void StoreFinished(const AnimatorValueBuffer& blended, const std::vector<float>& values, const std::vector<int32_t>& objects,
                       dizozud::ValueArray& array, dizozud::ValueArrayMask* reached) const;
    void StoreFinished(const std::vector<float>& values, const std::vector<int32_t>& objects, dizozud::ValueArray& array) const
    {
        LayOut(values, objects, array);
    }

    // The value of transform slot `slot` in a value array of the layout (a position with w 0, a
    // scale with w 1, a rotation as blended); false for a slot outside it.
    bool ReadTransformSlot(const dizozud::ValueArray& values, size_t slot, math::float4& value) const;
    // The writers read a value array of the layout. WriteTransforms stores the transform values
    // without notification (skip: the animator's own transform, which root motion moves);
    // NotifyWrittenTransforms then tells each written transform once, with the change bits of
    // everything bound to it. Main thread for the notifications.
    void WriteTransforms(const dizozud::ValueArray& values, const Transform* skip) const;
    // Whether writes go through the transforms' setters, only where a value changed (an
    // interface hierarchy): a still root is then not written either.
    bool UsesTransformSetters() const { return m_UseTransformSetters; }
    void NotifyWrittenTransforms(const Transform* skip) const;
    void WriteFloats(const dizozud::ValueArray& values) const;
    // Sets each bound object reference that an id names and that holds another (main thread).
    void WriteObjects(const dizozud::ValueArray& values) const;

    const std::vector<float>& GetDefaults() const { return m_Defaults; }
    // Per object-reference slot, the instance id its target held when bound (0 when unbound).
    const std::vector<int32_t>& GetObjectDefaults() const { return m_ObjectDefaults; }
    // What an additive layer's slots hold when they change nothing: zero, the identity rotation,
    // a muscle channel's default.
    const std::vector<float>& GetNoChange() const { return m_NoChange; }
    void ReadDefaultsFromHierarchy();
    // Optimised form: the slots that drive a skeleton node with no transform of their own take
    // their defaults from the skeleton's default pose, as the kernel reads values from a pose.
    void ReadDefaultsFromSkeletonPose(const dizozud::skeleton::Skeleton& skeleton,
                                      const dizozud::skeleton::SkeletonPoseT<math::trsX>& defaultPose);

    // Which moment of a clip a sample reads: a time, or the start, stop or additive reference
    // values its muscle clip stores.
    // kAtTimeAsCurves: at the time, the root's values as the curves hold them even where the
    // kernel moves the root (an additive layer's change adds no motion).
    // kAtStartAsCurves, kAtStopAsCurves: the ends so likewise.
    enum ClipMoment : uint8_t { kAtTime, kAtStart, kAtStop, kAtReference, kAtTimeAsCurves, kAtStartAsCurves, kAtStopAsCurves };
    class ClipReader;

private:
    // Build's steps, in order.
    struct PendingCurves;
    void CompleteHumanTransformSlots(PendingCurves& pending);
    void CollectMuscleClipCurves(size_t clipIndex, AnimationClip& clip, PendingCurves& pending);
    void BindTransformSlots(PendingCurves& pending, Transform& root, const dizozud::skeleton::Skeleton* skeleton,
                            const dizozud::animation::AvatarConstant* avatar);
    void WatchBoundTransforms(const Transform& root);
    void BindFloatSlots(PendingCurves& pending, Transform& root);
    void BindObjectSlots(PendingCurves& pending, Transform& root);
    uint32_t AddTransformSlot(uint32_t path, uint32_t kind);
    void OrderAndDropConstantSlots(const std::vector<AnimationClip*>& clips, bool dropConstants);
    void BindMuscleClips(const std::vector<AnimationClip*>& clips, const AnimationSetBindings* set);
    void ClearMuscleClips();
    // Every bound object tells the bindings when it is destroyed; its records are then unbound
    // (main thread, between the animator's jobs).
    void Watch(Object* target);
    void Forget(const Object* target);
    static void OnTargetEvent(void* userData, void* sender, int eventType);

    std::vector<TransformBinding> m_Transforms;
    std::vector<FloatBinding> m_Floats;
    std::vector<std::vector<CurveRef>> m_ClipCurves;
    // Object-reference curves (sprite swaps and the like): per clip, (curve index, slot).
    std::vector<FloatBinding> m_Objects;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> m_ClipObjects;
    void SampleObjects(size_t clipIndex, const ClipReader& reader, float weight, AnimatorValueBuffer& out) const;
    void SampleClipAt(size_t clipIndex, const ClipReader& reader, AnimatorValueBuffer& out) const;

    // A clip played from its muscle clip: which clip floats animate each value of the value
    // array laid over this animator's slots (transform slots by kind, float slots, object slots),
    // the object-reference table its floats select from, and its start, stop and reference values
    // by slot (four floats each) from the kernel's deltas.
    struct MuscleClipSource
    {
        const dizozud::animation::ClipMuscleConstant* muscle = nullptr;
        std::vector<int16_t> positions, quaternions, eulers, orders, scales, floats, ints;
        std::vector<int32_t> objectTable;
        dizozud::animation::ClipBindings bindings;
        std::vector<float> start, stop, reference;
        // The start and stop with the root's values relative to the motion's (empty: not moved
        // by the kernel).
        std::vector<float> startInMotion, stopInMotion;
        // A humanoid clip whose body moves by its root channels alone (no motion channels): the
        // kernel's muscle evaluation gives the motion the body moves by, which fills these motion
        // channel slots (-1 for none) at every moment read.
        bool rootFamily = false;
        int32_t motionSlots[7] = {-1, -1, -1, -1, -1, -1, -1};
    };
    std::vector<MuscleClipSource> m_MuscleClips;   // per clip; no muscle for a clip without a muscle clip
    bool m_KernelMotion = false;
    bool m_AnyKernelMotion = false;
    std::vector<uint32_t> m_SectionIndex;           // per slot, its index in its value-array section
    dizozud::memory::DizozudAllocator m_MuscleAllocator{kMemAnimation};
    dizozud::ValueArrayConstant* m_ValueLayout = nullptr;
    dizozud::ValueArray* m_LayoutDefaults = nullptr;
    // One evaluation at a time reads through these and the set memory's clip memories: the
    // streamed readers keep where they stopped.
    dizozud::ValueArray* m_MuscleValues = nullptr;
    dizozud::ValueArrayMask* m_MuscleMask = nullptr;
    dizozud::animation::AnimationSetMemory* m_SetMemory = nullptr;
    mutable std::mutex m_MuscleLock;
    // The reader sampling the clip reads through now: the playing playable's, else the animator's.
    dizozud::animation::ClipMemory* ReaderOf(size_t clipIndex) const;
    void EvaluateMuscleClip(size_t clipIndex, float time, bool rootInMotion, std::vector<float>& values, std::vector<int32_t>& objects,
                            std::vector<uint8_t>& animatesObject) const;
    void BuildValueLayout();
    void BindMuscleClipSource(size_t clipIndex, AnimationClip& clip, const AnimationSetBindings* set, MuscleClipSource& source);
    void BindMuscleClipEnds(size_t clipIndex, MuscleClipSource& source);
    void TakeLoopPoseDeltas(MuscleClipSource& source) const;
    void TakeSetBindingIndices(size_t clipIndex, const AnimationSetBindings* set, MuscleClipSource& source) const;
    // Per float and object slot, the index of its value among the set's floats or objects (-1 for
    // none).
    std::vector<int32_t> m_FloatSetValues;
    std::vector<int32_t> m_ObjectSetValues;
    void WriteStoredMotion(MuscleClipSource& source);
    static void WriteMotionSlots(const MuscleClipSource& source, const math::trsX& motion, std::vector<float>& slots);
    static dizozud::animation::ClipMuscleInput KernelInputAtClipTime(const dizozud::animation::ClipMuscleConstant& muscle, float time);
    static float KernelTargetTime(const dizozud::animation::ClipMuscleConstant& muscle, const FootStep& step);
    // The root motion node's chain, in the value layout: the avatar, a map from each avatar node
    // to its values, and a pose of the chain to read them into.
    const dizozud::animation::AvatarConstant* m_RootMotionAvatar = nullptr;
    std::vector<dizozud::animation::SkeletonTQSMap> m_RootMotionValues;
    dizozud::skeleton::SkeletonPoseT<math::trsX>* m_RootMotionPose = nullptr;
    bool ExpressRootNodeInMotion(const MuscleClipSource& source, float time, dizozud::animation::ClipMemory& memory) const;
    void ExpressRootNodeRelativeTo(const math::trsX& motion, dizozud::ValueArray& values) const;
    bool WriteLoopNodeEndsInMotion(size_t clipIndex, MuscleClipSource& source, dizozud::ValueArray& start, dizozud::ValueArray& stop,
                                   const dizozud::ValueArrayMask& mask, const std::vector<int16_t>& eulerOnly);
    bool LoopEndsInMotion(size_t clipIndex) const;
    // The motion transform of a root-family clip whose curves hold `curveValues` at `time`, into
    // its motion channel slots of `slots`.
    static void WriteRootFamilyMotion(const MuscleClipSource& source, float time, const float* curveValues,
                                      dizozud::animation::ClipMemory& memory, std::vector<float>& slots);
    std::vector<float> m_Defaults;
    std::vector<int32_t> m_ObjectDefaults;
    // Per slot what no change is (positions, scales and floats 0, rotations the identity): the
    // fill of an additive layer's uncovered changes.
    std::vector<float> m_NoChange;
    // The blend finished over `base` (the defaults, or no change): what the weights leave
    // uncovered takes it, and so does every value nothing wrote.
    void FinishOver(const AnimatorValueBuffer& blended, bool noChange, std::vector<float>& values) const;
    // The slots of a buffer as the kernel's value arrays over the value layout, and back. Packing
    // gives each reached value its weight and mask entry (`humanTransforms`: a humanoid's body
    // and goal channels too, else they are left out); unpacking stores the values `mask` marks
    // whole (weight 1) and empties the others, the human transforms' slots left as they are.
    // Without `humanPose`, a humanoid's pose slots are left out of both: the mixers blend and lay
    // them as whole poses.
    void PackSlots(const AnimatorValueBuffer& buffer, bool humanTransforms, ValueNode& node, bool humanPose = true) const;
    void UnpackSlots(const ValueNode& node, AnimatorValueBuffer& buffer, bool humanPose = true) const;
    // Stores into `buffer` the values `node`'s mask marks, the others and the weights as they are.
    void StoreMarked(const ValueNode& node, AnimatorValueBuffer& buffer) const;
    // `values` made their change from `reference` (both the clip's samples alone).
    void SubtractSlots(const AnimatorValueBuffer& reference, AnimatorValueBuffer& values) const;
    void LayOutDefaults();
    struct NodeArrays;
    NodeArrays* TakeNodeArrays() const;
    void GiveNodeArrays(NodeArrays* arrays) const;
    // The evaluation's nodes, kept for the next: one evaluation of these bindings runs at a time
    // (the animator's job, or its state machine's pose capture in its prepare step before it).
    mutable dizozud::memory::DizozudAllocator m_NodeAllocator{kMemAnimation};
    mutable std::vector<NodeArrays*> m_FreeNodes;
    mutable std::vector<NodeArrays*> m_AllNodes;
    // Values by slot and object choices into a value array of the layout.
    void LayOut(const std::vector<float>& slots, const std::vector<int32_t>& objects, dizozud::ValueArray& array) const;
    void ClearValueLayout();
    // What a blend adds beside the values by `weight`: the root's corrections, the gravity and
    // motion shares, the motion output, the match target and a humanoid's transforms; and how
    // it ends them.
    void BlendAside(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const;
    void EndAside(AnimatorValueBuffer& blend) const;
    void FinishLayerSlots(AnimatorValueBuffer& layer, bool additive, const std::vector<uint32_t>* maskPaths,
                          const dizozud::ValueArrayMask* setMask) const;
    void LayerSlots(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive) const;
    dizozud::ValueArray* m_LayoutNoChange = nullptr;
    std::vector<std::pair<Transform*, int>> m_Notified;   // each bound transform and its change bits
    // Interface transforms (a hierarchy whose root or a bound transform is exactly a rect
    // transform) are written only where a value really changed, and told only then: a layout
    // that is not moving is not redone every frame.
    bool m_UseTransformSetters = false;
    std::vector<Object*> m_Watched;
    RootSlots m_RootSlots;
    uint64_t m_BuildID = 0;
    void NewBuildID();
    bool m_HasHumanChannels = false;
    // A humanoid's transforms among its muscle channels (the motion, the body and the four goals,
    // seven channels each: position x, y, z, then rotation x, y, z, w): their slots (-1 where no
    // clip animates the channel) and, per clip, the index in its curve list of the curve of each
    // channel. They blend as transforms: rotations keep q and -q from cancelling, an additive
    // layer composes its change of the body onto what lies below, and moves neither the motion
    // nor the goals.
    static constexpr int kHumanTransformCount = 6;
    static constexpr int kHumanTransformChannels = 7;
    static constexpr int kFirstPoseTransform = 1;   // the body; the motion before it is no part of the pose
    struct HumanTransformSlots
    {
        int32_t slots[kHumanTransformChannels];
    };
    HumanTransformSlots m_HumanTransforms[kHumanTransformCount];
    bool m_HasHumanTransforms = false;
    bool m_HasRotationSlots = false;
    std::vector<uint8_t> m_HumanTransformSlot;   // per slot: 1 + the human transform whose channel lies there, else 0
    struct ClipHumanCurves
    {
        int32_t curves[kHumanTransformCount * kHumanTransformChannels];
        bool touches[kHumanTransformCount];
        bool moves;
    };
    std::vector<ClipHumanCurves> m_ClipHumanCurves;
    void FindHumanTransforms();
    bool IsHumanTransformSlot(size_t slot) const { return m_HasHumanTransforms && m_HumanTransformSlot[slot] != 0; }
    // One human transform of a clip at `time`: channels it has no curve for read 0 (a rotation's
    // w 1), as the kernel reads a muscle clip.
    void EvaluateHumanTransform(const std::vector<CurveRef>& refs, const ClipHumanCurves& curves, int transform, const ClipReader& reader,
                                float* v) const;
    // False when the clip has no memory to evaluate with (it then holds its defaults).
    bool MuscleClipFootSpeeds(size_t clipIndex, const FootStep& step, dizozud::animation::MotionOutput& out,
                              dizozud::human::HumanPose* pose = nullptr) const;
    void AddHumanTransform(AnimatorValueBuffer& out, int transform, const float* v, float weight) const;
    void AddHumanTransforms(size_t clipIndex, const ClipReader& now, const ClipReader* reference, float weight,
                            AnimatorValueBuffer& out) const;
    void BlendHumanTransforms(AnimatorValueBuffer& out, const AnimatorValueBuffer& input, float weight) const;
    math::trsX ReadHumanTransform(const AnimatorValueBuffer& buffer, int transform, bool reachedOnly) const;
    void WriteHumanTransform(AnimatorValueBuffer& buffer, int transform, const math::trsX& x) const;
    void LayerHumanTransforms(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive) const;
    // A humanoid's pose among its muscle channels (the body and the goals, relative to the
    // motion, the muscles, the fingers and the translation DoFs): per slot its channel and the
    // pose mask bit of the part it belongs to. The mixers blend and lay these as whole human
    // poses, by the kernel's pose operations, not slot by slot.
    struct PoseSlot
    {
        uint32_t slot;
        int16_t channel;
        int16_t bit;
    };
    std::vector<PoseSlot> m_PoseSlots;
    std::vector<uint8_t> m_IsPoseSlot;   // per slot: 1 where a pose channel lies
    bool IsPoseSlot(size_t slot) const { return slot < m_IsPoseSlot.size() && m_IsPoseSlot[slot] != 0; }
    bool HasHumanPose() const { return !m_PoseSlots.empty(); }
    // The pose `buffer` holds, each channel finished (what its weight leaves uncovered its rest
    // value: 0, a rotation's w 1, as a muscle clip reads a channel without a curve); `written`
    // gets the bit of every part it wrote.
    void ReadHumanPose(const AnimatorValueBuffer& buffer, dizozud::human::HumanPose& pose, dizozud::human::HumanPoseMask* written) const;
    // The parts of `pose` whose bit `parts` sets, into `buffer`'s pose slots, written whole.
    void WriteHumanPose(AnimatorValueBuffer& buffer, const dizozud::human::HumanPose& pose, const dizozud::human::HumanPoseMask& parts) const;
    void LayerHumanPose(AnimatorValueBuffer& out, const AnimatorValueBuffer& layer, float weight, bool additive) const;
    // The gravity curve's slot, and per clip its curve (-1 for none) and the value without one.
    struct ClipGravity
    {
        int curve = -1;
        float gravity = 0.0f;
    };
    int m_GravitySlot = -1;
    std::vector<ClipGravity> m_ClipGravity;
    void FindGravityCurves(const std::vector<AnimationClip*>& clips, const AnimationSetBindings* set);

    // Each muscle channel slot a mirror changes: the slot whose value it takes (-1: a channel no
    // clip animates, so the mirrored sample writes nothing there) and the sign.
    struct MirroredSlot
    {
        uint32_t slot;
        int32_t source;
        float sign;
    };
    std::vector<MirroredSlot> m_MirroredSlots;
    // The float bindings from here on are the slots of mirror partners no clip animates.
    size_t m_MirrorPartnerStart = 0;
    void FindMirroredSlots();
};

// The hash of a transform path below the animated root: CRC-32 of its bytes, 0 for the root.
uint32_t AnimatorPathHash(const std::string& path);
