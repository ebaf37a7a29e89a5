// The sampling half of the legacy Animation component: the binding tables (which curve of which
// state drives which bound target), the layered blend into the targets, the additive pass and
// the transform-changed notification.

#include <algorithm>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationStateOrder.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/Animation/LegacyBlendWeights.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
// Compared strictly: a state whose weight is exactly 0.0001 adds nothing. The generic blend and
// the additive pass use it; the optimised blend goes by its state bits instead.
constexpr float kContributionThreshold = 0.0001f;
// Curves that turn the animated component's physics along with the transforms.
constexpr int kAnimatePhysicsChange = 16;

// What a clip curve can drive: a float target, a vector (position, scale, Euler angles) or a
// rotation. A curve is put in a slot only when its form matches the slot's bound kind, so a
// float curve that names a transform attribute is never read as a vector curve.
enum CurveForm
{
    kFloatForm,
    // Euler curves are of this form too: they store three angles and become a rotation only when
    // sampled.
    kVectorForm,
    kRotationForm,
};

bool FormFitsKind(CurveForm form, int kind)
{
    switch (kind)
    {
        case kBindTransformPositionTarget:
        case kBindTransformScaleTarget:
        case kBindTransformEulerTarget:
            return form == kVectorForm;
        case kBindTransformRotationTarget:
            return form == kRotationForm;
        // All remaining kinds take a float curve, kUnbound among them; the blends skip unbound
        // slots later.
        default:
            return form == kFloatForm;
    }
}

// Builds the identifier and caches its hash in the clip's record, where 0 means not yet
// calculated. The first rebind pays for the hash and later ones reuse it. A non-zero hash is taken
// as it stands, so code that changes a record's path must set the hash back to 0.
template<class Record>
CurveID TransformCurveID(Record& record, const char* attribute)
{
    CurveID id(record.path.c_str(), CLASS_Transform, attribute, nullptr, (uint32_t)record.hash);
    if (id.hash == 0)
    {
        id.CalculateHash();
        record.hash = (int)id.hash;
    }
    return id;
}

// Caches the hash as TransformCurveID does, but class, attribute and script come from the record,
// since a float curve can name a target other than a transform.
CurveID FloatCurveID(AnimationClip::FloatCurve& record)
{
    CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script.Resolve(), (uint32_t)record.hash);
    if (id.hash == 0)
    {
        id.CalculateHash();
        record.hash = (int)id.hash;
    }
    return id;
}

// Every curve of the clip with its identifier and form, in the order the bindings meet them:
// rotations, Euler angles, positions, scales, then the float curves.
template<class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit visit)
{
    // The visitor receives the address of the curve inside the clip's own array, and
    // RebuildStateForEverything stores it in the state's table. When those arrays change, the
    // addresses go stale, so a rebind has to come before the next sampling.
    for (AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
        visit(TransformCurveID(record, "m_LocalRotation"), &record.curve, kRotationForm, record.curve.GetKeyCount() > 0);
    for (AnimationClip::Vector3Curve& record : clip.GetEulerCurves())
        visit(TransformCurveID(record, "m_LocalEuler"), &record.curve, kVectorForm, record.curve.GetKeyCount() > 0);
    for (AnimationClip::Vector3Curve& record : clip.GetPositionCurves())
        visit(TransformCurveID(record, "m_LocalPosition"), &record.curve, kVectorForm, record.curve.GetKeyCount() > 0);
    for (AnimationClip::Vector3Curve& record : clip.GetScaleCurves())
        visit(TransformCurveID(record, "m_LocalScale"), &record.curve, kVectorForm, record.curve.GetKeyCount() > 0);
    for (AnimationClip::FloatCurve& record : clip.GetFloatCurves())
        visit(FloatCurveID(record), &record.curve, kFloatForm, record.curve.GetKeyCount() > 0);
}

// A state made since the last rebind has no curves array yet.
bool HasCurve(const AnimationState& state, size_t slot)
{
    return state.GetCurves() != nullptr && state.GetCurves()[slot] != nullptr;
}

// The slot must hold a curve. The table stores untyped pointers, and the cast is right only
// because FormFitsKind was checked against the slot's kind when the curve was stored; the other
// samplers rest on the same check.
float SampleFloat(const AnimationState& state, size_t slot)
{
    return static_cast<const AnimationCurve*>(state.GetCurves()[slot])->EvaluateClamp(state.GetWrappedTime());
}

Vector3f SampleVector(const AnimationState& state, size_t slot)
{
    return static_cast<const AnimationCurveVec3*>(state.GetCurves()[slot])->EvaluateClamp(state.GetWrappedTime());
}

// A rotation slot's value: Euler curves hold degrees.
Quaternionf SampleRotation(const AnimationState& state, size_t slot, int kind)
{
    if (kind == kBindTransformEulerTarget)
        return EulerCurveValueToQuaternion(SampleVector(state, slot));
    return static_cast<const AnimationCurveQuat*>(state.GetCurves()[slot])->EvaluateClamp(state.GetWrappedTime());
}

// The reference pose of an additive state: the curve's first key.
Vector3f FirstKeyVector(const AnimationState& state, size_t slot)
{
    // Key 0 exists because curves without keys are never put in a slot.
    return static_cast<const AnimationCurveVec3*>(state.GetCurves()[slot])->GetKey(0).value;
}

Quaternionf FirstKeyRotation(const AnimationState& state, size_t slot, int kind)
{
    if (kind == kBindTransformEulerTarget)
        return EulerCurveValueToQuaternion(FirstKeyVector(state, slot));
    return static_cast<const AnimationCurveQuat*>(state.GetCurves()[slot])->GetKey(0).value;
}

// Valid for transform kinds only, so callers test the kind before they call it.
Transform& TargetTransform(const BoundCurveDeprecated& bound)
{
    return *static_cast<Transform*>(bound.targetObject);
}

// Handles positions and scales; whatever is not a position is written as a scale. The setters send
// no notification, which is left to SendTransformChangedToCachedTransform once all targets are
// written.
void WriteVector(const BoundCurveDeprecated& bound, const Vector3f& value)
{
    Transform& transform = TargetTransform(bound);
    if (BoundCurveKindOf(bound) == kBindTransformPositionTarget)
    {
        transform.SetLocalPositionWithoutNotification(value);
        return;
    }
    transform.SetLocalScaleWithoutNotification(value);
    // A new scale can change the transform's type, which a new position does not, so only this
    // branch works it out again.
    transform.RecalculateTransformType();
}

// Field targets of one object are applied by one awake after the object's last written curve.
class FieldAwakeBatch
{
public:
    // Remembers the last field target written and wakes its object when a write to another object
    // arrives. Writes to A, A, B wake A once, at the third call, and leave B pending; A, B, A
    // would wake A twice, so the saving depends on curves of one object being neighbours. The
    // pointer refers into the bound curve array, which must not change before Finish.
    void Written(const BoundCurveDeprecated& bound)
    {
        const int kind = BoundCurveKindOf(bound);
        if (kind != kBindFloatTarget && kind != kBindBoolTarget && kind != kBindGenericTarget)
            return;
        if (m_Pending != nullptr && m_Pending->targetObject != bound.targetObject)
            AnimationBinder::SetValueAwakeGeneric(*m_Pending);
        m_Pending = &bound;
    }
    void Finish()
    {
        // The last object has no successor to trigger its awake, so each blend must end with this
        // call.
        if (m_Pending != nullptr)
            AnimationBinder::SetValueAwakeGeneric(*m_Pending);
        m_Pending = nullptr;
    }

private:
    const BoundCurveDeprecated* m_Pending = nullptr;
};
}

// Brings the tables up to date, then writes one pose. Validation comes first because it can drop
// the bindings that all later steps read. The additive pass builds on the transforms as the blend
// left them, so it has to follow the blend, and the notification comes last to cover the writes of
// both.
void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if ((m_DirtyMask & kRebindDirty) != 0)
        RebuildStateForEverything();
    if ((m_DirtyMask & kResortDirty) != 0)
    {
        std::sort(m_AnimationStates.begin(), m_AnimationStates.end(), GreaterLayer());
        // The state bits are positions in the active set, which follows the sorted order. A count
        // of 0 makes RebuildBoundStateMask build them anew.
        m_ActiveStateCount = 0;
        m_DirtyMask &= ~kResortDirty;
    }
    if (m_BoundCurves.empty())
        return;
    // False means too many states for the bit masks, so the generic blend runs. With true and no
    // active state, no blend runs and the targets keep their values.
    if (!RebuildBoundStateMask())
        BlendGeneric();
    else if (m_ActiveStateCount != 0)
        BlendOptimized();
    BlendAdditive();
    SendTransformChangedToCachedTransform();
}

void Animation::ValidateBoundCurves()
{
    for (const std::pair<int, Object*>& target : m_BoundTargets)
    {
        // Looks the id up and compares addresses without following the stored pointer, since the
        // object behind it may already be destroyed.
        if (Object::IDToPointer(target.first) == target.second)
            continue;
        ClearBoundCurves();
        return;
    }
    // A script field's curve writes into the managed object it pinned: once the behaviour has
    // another one (a reloaded domain), the curves bind again.
    for (const BoundCurveDeprecated& bound : m_BoundCurves)
    {
        // Here the target may be followed, because the loop above has just found the bound targets
        // alive.
        if (!bound.pin.IsPinned() || static_cast<RezuZarozuzer*>(bound.targetObject)->GetInstance() == bound.pin.Target())
            continue;
        ClearBoundCurves();
        return;
    }
}

// Works in two passes. The first collects the curve identifiers of all clips, so that curves for
// the same target share one slot; the second gives each state a table with one entry per slot. If
// clip A moves an arm and clip B moves the same arm and turns a leg, there are two slots: B fills
// both, and A leaves the leg's entry null.
void Animation::RebuildStateForEverything()
{
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    AnimationBinder* binder = GetAnimationBinder();
    if (root != nullptr && binder != nullptr)
    {
        CurveIDLookup lookup;
        AnimationBinder::InitCurveIDLookup(lookup);
        for (AnimationState* state : m_AnimationStates)
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const CurveID& id, const void*, CurveForm, bool) {
                    // Curves without keys are entered too, so their target gets a slot, but the
                    // second pass leaves that state's entry empty.
                    AnimationBinder::InsertCurveIDIntoLookup(lookup, id);
                });
        binder->BindCurves(lookup, *root, m_BoundCurves, m_AffectedRoots, m_TransformChangedMask);
        // Keeps one pair per object, not per curve, so validation looks each object up once: three
        // curves on one transform leave one pair. The sort is needed because unique removes only
        // neighbouring duplicates.
        m_BoundTargets.clear();
        for (const BoundCurveDeprecated& bound : m_BoundCurves)
            if (bound.targetObject != nullptr)
                m_BoundTargets.emplace_back(bound.targetInstanceID, bound.targetObject);
        std::sort(m_BoundTargets.begin(), m_BoundTargets.end());
        m_BoundTargets.erase(std::unique(m_BoundTargets.begin(), m_BoundTargets.end()), m_BoundTargets.end());

        for (AnimationState* state : m_AnimationStates)
        {
            // States without a clip get a table of the new size as well, so indexing by slot stays
            // in range for every state.
            state->CleanupCurves();
            state->AllocateCurves(m_BoundCurves.size());
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            ForEachClipCurve(*clip, [&](const CurveID& id, const void* curve, CurveForm form, bool hasKeys) {
                auto found = lookup.find(id);
                if (!hasKeys || found == lookup.end())
                    return;
                const BoundCurveDeprecated& bound = m_BoundCurves[found->second];
                if (!FormFitsKind(form, BoundCurveKindOf(bound)))
                    return;
                // A transform the state does not mix gets no curve, which keeps the state out of
                // that target in all three blends.
                if (IsTransformBoundCurve(bound) && !state->ShouldMixTransform(TargetTransform(bound)))
                    return;
                state->GetCurves()[found->second] = curve;
            });
        }
    }
    // The states may be the same as before while their tables are new, so the old bits must not
    // pass as unchanged.
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~kRebindDirty;
}

// Compares the states that blend now with the stored active set and rebuilds the bits only when
// they differ, so an unchanged frame costs one walk over the states. It returns false as soon as
// the set is full with states left over, even if those would not blend, and then leaves the stored
// set and its bits as they were.
bool Animation::RebuildBoundStateMask()
{
    AnimationState* active[kMaxActiveStates];
    int count = 0;
    bool changed = false;
    const size_t stateCount = m_AnimationStates.size();
    for (size_t i = 0; i < stateCount; ++i)
    {
        AnimationState* state = m_AnimationStates[i];
        if (!IsBlendingState(*state) || state->GetCurves() == nullptr)
            continue;
        // The count is tested first, so entries beyond the stored set are not read. With A, B
        // stored and A, C now, the second comparison finds the change.
        changed = changed || count >= m_ActiveStateCount || m_ActiveStates[count] != state;
        active[count++] = state;
        // A full set with states left over: the generic blend takes them all.
        if (count == kMaxActiveStates && i + 1 < stateCount)
            return false;
    }
    // A set that only got shorter shows no difference above: A, B stored and A now is caught by
    // the count alone.
    if (!changed && count == m_ActiveStateCount)
        return true;
    std::copy(active, active + count, m_ActiveStates);
    m_ActiveStateCount = count;
    // Bit k of a slot stands for the k-th active state. With A, B, C active and curves from A and
    // C, the slot holds 1 + 4 = 5. The set must therefore not outgrow the bits of one mask.
    m_BoundCurveStateBits.assign(m_BoundCurves.size(), 0u);
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
        for (int k = 0; k < count; ++k)
            if (active[k]->GetCurves()[slot] != nullptr)
                m_BoundCurveStateBits[slot] |= 1u << k;
    return true;
}

// Blends each slot from the states its bits name. It needs the bits and the active set that
// RebuildBoundStateMask has just confirmed, and it samples without a null test because a set bit
// means the curve is there.
void Animation::BlendOptimized()
{
    float weights[kMaxActiveStates];
    // 0 marks the weights as not calculated. Slots without bits are skipped before the comparison,
    // so the first slot that is used always calculates them.
    uint32_t weightsOf = 0;
    FieldAwakeBatch awake;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        const uint32_t bits = m_BoundCurveStateBits[slot];
        const BoundCurveDeprecated& bound = m_BoundCurves[slot];
        const int kind = BoundCurveKindOf(bound);
        if (bits == 0 || kind == kUnbound)
            continue;
        // Neighbouring targets are mostly driven by the same states: their weights are shared.
        if (bits != weightsOf)
        {
            CalculateWeights(m_ActiveStates, (size_t)m_ActiveStateCount, bits, weights);
            weightsOf = bits;
        }
        if (kind == kBindTransformRotationTarget || kind == kBindTransformEulerTarget)
        {
            // Starts from all zeros, not from the identity, so that only the weighted samples
            // enter the sum; FinishRotation makes a rotation of it.
            Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
            for (int k = 0; k < m_ActiveStateCount; ++k)
                if ((bits & (1u << k)) != 0)
                    AccumulateRotation(sum, SampleRotation(*m_ActiveStates[k], slot, kind), weights[k]);
            TargetTransform(bound).SetLocalRotationWithoutNotification(FinishRotation(sum));
            continue;
        }
        if (kind == kBindTransformPositionTarget || kind == kBindTransformScaleTarget)
        {
            // With weights 0.75 and 0.25 and x values 2 and 6, the sum is 1.5 + 1.5 = 3.
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (int k = 0; k < m_ActiveStateCount; ++k)
                if ((bits & (1u << k)) != 0)
                    sum += weights[k] * SampleVector(*m_ActiveStates[k], slot);
            WriteVector(bound, sum);
            continue;
        }
        float sum = 0.0f;
        for (int k = 0; k < m_ActiveStateCount; ++k)
            if ((bits & (1u << k)) != 0)
                sum += weights[k] * SampleFloat(*m_ActiveStates[k], slot);
        // The object is noted for waking only when SetFloatValue reports true.
        if (AnimationBinder::SetFloatValue(bound, sum))
            awake.Written(bound);
    }
    awake.Finish();
}

// The fallback for more states than the masks can hold. It considers all states for every slot and
// calculates the weights afresh each time, with no sharing between neighbours.
void Animation::BlendGeneric()
{
    const size_t stateCount = m_AnimationStates.size();
    std::vector<float> weights(stateCount);
    FieldAwakeBatch awake;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        const BoundCurveDeprecated& bound = m_BoundCurves[slot];
        const int kind = BoundCurveKindOf(bound);
        if (kind == kUnbound)
            continue;
        // The third argument is the slot itself here, where BlendOptimized passes a mask of
        // states.
        CalculateWeights(m_AnimationStates.data(), stateCount, slot, weights.data());
        // Stays false when no state passes both tests below. The target is then left alone, where
        // writing the empty sum would set a position or scale to zero.
        bool contributed = false;
        if (kind == kBindTransformRotationTarget || kind == kBindTransformEulerTarget)
        {
            Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
            for (size_t i = 0; i < stateCount; ++i)
            {
                // The curve test guards the sampling, which would otherwise follow a null entry.
                if (weights[i] <= kContributionThreshold || !HasCurve(*m_AnimationStates[i], slot))
                    continue;
                AccumulateRotation(sum, SampleRotation(*m_AnimationStates[i], slot, kind), weights[i]);
                contributed = true;
            }
            if (contributed)
                TargetTransform(bound).SetLocalRotationWithoutNotification(FinishRotation(sum));
            continue;
        }
        if (kind == kBindTransformPositionTarget || kind == kBindTransformScaleTarget)
        {
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (size_t i = 0; i < stateCount; ++i)
            {
                if (weights[i] <= kContributionThreshold || !HasCurve(*m_AnimationStates[i], slot))
                    continue;
                sum += weights[i] * SampleVector(*m_AnimationStates[i], slot);
                contributed = true;
            }
            if (contributed)
                WriteVector(bound, sum);
            continue;
        }
        float sum = 0.0f;
        for (size_t i = 0; i < stateCount; ++i)
        {
            if (weights[i] <= kContributionThreshold || !HasCurve(*m_AnimationStates[i], slot))
                continue;
            sum += weights[i] * SampleFloat(*m_AnimationStates[i], slot);
            contributed = true;
        }
        if (contributed && AnimationBinder::SetFloatValue(bound, sum))
            awake.Written(bound);
    }
    awake.Finish();
}

// Adds the additive states on top of the pose that is already in the transforms. Only transform
// targets take part; float targets keep what the blend gave them. The states are gathered once, in
// list order, since the choice does not depend on the slot.
void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_AnimationStates)
        if (state->GetBlendMode() == AnimationState::kAdditive && state->GetClip() != nullptr && state->GetEnabled() &&
            state->GetWeight() > kContributionThreshold)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t slot = 0; slot < m_BoundCurves.size(); ++slot)
    {
        const BoundCurveDeprecated& bound = m_BoundCurves[slot];
        if (!IsTransformBoundCurve(bound))
            continue;
        const int kind = BoundCurveKindOf(bound);
        Transform& transform = TargetTransform(bound);
        const bool rotation = kind == kBindTransformRotationTarget || kind == kBindTransformEulerTarget;
        // The running values start from the target's current pose. For rotation slots the vector
        // is read but not used.
        Vector3f vector = kind == kBindTransformPositionTarget ? transform.GetLocalPosition() : transform.GetLocalScale();
        Quaternionf turn = transform.GetLocalRotation();
        bool contributed = false;
        for (AnimationState* state : additive)
        {
            if (!HasCurve(*state, slot))
                continue;
            contributed = true;
            // Each state's result is the input of the next, so the effects stack in list order.
            // The sample goes in together with the curve's first key, which serves as its
            // reference.
            if (rotation)
                turn = AddAdditiveRotation(turn, state->GetWeight(), SampleRotation(*state, slot, kind), FirstKeyRotation(*state, slot, kind));
            else
                vector = AddAdditiveOffset(vector, state->GetWeight(), SampleVector(*state, slot), FirstKeyVector(*state, slot));
        }
        // Without a contribution the transform is not written back.
        if (!contributed)
            continue;
        if (rotation)
            transform.SetLocalRotationWithoutNotification(FinishRotation(turn));
        else
            WriteVector(bound, vector);
    }
}

// Sends one notification per affected root after all the silent writes. The bits come from the
// last binding, with 16 added when physics is animated: a mask of 3 is sent as 19.
void Animation::SendTransformChangedToCachedTransform()
{
    const int bits = m_TransformChangedMask | (m_AnimatePhysics ? kAnimatePhysicsChange : 0);
    for (Transform* root : m_AffectedRoots)
        root->SendTransformChanged(bits);
}
