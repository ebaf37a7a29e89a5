// The animator's passes: evaluation on jobs and root motion on the main thread; writing on jobs,
// outermost animators first, then notifications and properties on the main thread.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorGenericAvatar.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Director/Core/RecursivePlayableTraverser.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/RootMotionData.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"
#include "Runtime/dizozud/animation/MotionOutput.h"
#include "Runtime/dizozud/human/Human.h"

namespace
{
// An animator's step takes a few microseconds, about what scheduling a job costs: the animators
// go to the workers in runs of at least this many.
constexpr int kAnimatorsPerJob = 8;

void RunForEach(std::vector<Animator*>& animators, size_t first, size_t count, JobForEachFunc function)
{
    RunJobForEachInBlocks(function, animators.data() + first, (int)count, kAnimatorsPerJob);
}
}

struct AnimatorJobs
{
    static void Evaluate(void* userData, unsigned index) { static_cast<Animator**>(userData)[index]->ProcessAnimationsStep(); }
    static void Write(void* userData, unsigned index) { static_cast<Animator**>(userData)[index]->WriteStep(); }
};

void Animator::OnEvaluateStage(const dynamic_array<DirectorJob, 8>& jobs)
{
    std::vector<Animator*> animators;
    for (const DirectorJob& job : jobs)
    {
        Animator* animator = static_cast<Animator*>(job.player);
        if (animator != nullptr)
        {
            animator->FollowPlayedGraph(job.root);
            const FrameData* frame = job.controller != nullptr ? &job.controller->GetFrameData() : nullptr;
            animator->m_EvaluationStep = frame != nullptr ? (float)(frame->time - frame->lastTime) : 0.0f;
        }
        if (animator != nullptr && animator->Prepare() && !animator->IsCulledFromEvaluation())
            animators.push_back(animator);
    }
    EvaluateAnimators(animators);
}

void Animator::OnWriteStage(const dynamic_array<DirectorJob, 8>& jobs)
{
    std::vector<Animator*> animators;
    for (const DirectorJob& job : jobs)
    {
        Animator* animator = static_cast<Animator*>(job.player);
        if (animator != nullptr && animator->IsInitialized() && animator->WritePending() && !animator->IsCulledFromWriting())
            animators.push_back(animator);
    }
    WriteAnimators(animators);
}

void Animator::EvaluateAnimators(const std::vector<Animator*>& animators)
{
    std::vector<Animator*> batch(animators);
    // A recording played backward puts its frame in place before the evaluation reads it.
    for (Animator* animator : batch)
    {
        animator->StepRecordedReplay(animator->m_EvaluationStep);
        animator->AdvancePlayback();
    }
    // Skinning jobs may still read the skeleton poses the evaluation is about to write.
    for (Animator* animator : batch)
        CompleteFenceInternal(animator->m_SkeletonPoseFence);
    for (Animator* animator : batch)
        if (animator->m_Humanoid != nullptr)
            animator->PrepareHumanoidStep();
    RunForEach(batch, 0, batch.size(), &AnimatorJobs::Evaluate);
    // Script messages may destroy or disable animators of the batch: each is asked in turn,
    // and destruction waits until the batch is through. Every animator's events and state
    // messages come before any root moves, so a handler sees every animator of the frame
    // evaluated and none moved yet.
    ImmediateDestructionOff destructionOff;
    for (Animator* animator : batch)
    {
        if (animator->IsInitialized())
            animator->FireAnimationEvents();
        // Behaviours may change the list: it is read afresh at every step.
        for (size_t i = 0; animator->IsInitialized() && i < animator->m_ControllerPlayables.size(); ++i)
        {
            AnimatorControllerPlayable& playable = *animator->m_ControllerPlayables[i];
            playable.TakeStateMachineMessages();
            playable.FireStateMachineBehaviours(*animator, dizozud::statemachine::kStateEnter | dizozud::statemachine::kStateUpdate |
                                                           dizozud::statemachine::kStateExit);
        }
    }
    for (Animator* animator : batch)
    {
        if (animator->IsInitialized())
            animator->ApplyOnAnimatorMove();
        for (size_t i = 0; animator->IsInitialized() && i < animator->m_ControllerPlayables.size(); ++i)
            animator->m_ControllerPlayables[i]->ClearFirstEvaluationFlag();
        // Scripts, physics and root motion all leave the avatar where the transform now is (a
        // played-back pose keeps the recording's place).
        if (animator->IsInitialized() && !animator->IsPlayingBack())
            animator->TakeAvatarRootFromTransform();
    }
}

// Nested animators may bind the same transforms: each depth is one batch, outermost first, so
// the innermost animator's values are the ones that stay.
void Animator::WriteAnimators(const std::vector<Animator*>& animators)
{
    std::vector<Animator*> batch(animators);
    // Humanoids are written there already; the others here.
    HumanoidIKPass(batch);
    WriteInNestingOrder(batch);
    for (Animator* animator : batch)
        if (animator->IsInitialized())
        {
            animator->WriteStepMainThread();
            animator->Record(animator->m_EvaluationStep);
            if (animator->m_EvaluationStep != 0.0f)
                animator->m_FirstEvaluation = false;
        }
}

void Animator::WriteInNestingOrder(std::vector<Animator*>& batch)
{
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Animator* a, const Animator* b) { return a->m_NestingDepth < b->m_NestingDepth; });
    for (size_t first = 0; first < batch.size();)
    {
        size_t end = first;
        while (end < batch.size() && batch[end]->m_NestingDepth == batch[first]->m_NestingDepth)
            ++end;
        RunForEach(batch, first, end - first, &AnimatorJobs::Write);
        first = end;
    }
}

void Animator::ProcessAnimationsStep()
{
    m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (m_BoundPlayable == nullptr)
        return;
    // No pose is ready until this pass poses the skeleton.
    SkeletonPoseReady() = false;
    AnimationPlayableEvaluateBegin(m_Bindings, m_Blend);
    // A controller's base layer, with the layers that reach the body, places a humanoid's body
    // unless every layer may move the mass centre; a graph a script plays places it with all it
    // holds.
    const bool bodyFromBase = m_Humanoid != nullptr && !m_Humanoid->input->m_LayersAffectMassCenter &&
                              m_ControllerPlayable != nullptr && m_BoundPlayable == m_ControllerPlayable;
    m_Scratch.baseLayer = bodyFromBase ? &m_Humanoid->baseBlend : nullptr;
    m_Scratch.baseCaptured = false;
    m_Scratch.layerDepth = 0;
    const dizozud::human::Human* human = m_Humanoid != nullptr ? m_Humanoid->constant->m_Human.Get() : nullptr;
    m_Scratch.leftHand = human == nullptr || human->m_HasLeftHand;
    m_Scratch.rightHand = human == nullptr || human->m_HasRightHand;
    // A humanoid's clips always predict its target: with none asked for (target time 1) each
    // names where its body stood at its start.
    m_Scratch.matchTarget = m_Humanoid != nullptr ? std::min(std::max(m_Humanoid->input->m_TargetIndex, 0), 5) : -1;
    m_Scratch.matchTargetTime = m_Humanoid != nullptr ? m_Humanoid->input->m_TargetTime : 1.0f;
    m_BoundPlayable->Evaluate(m_Bindings, m_Blend, m_Scratch);
    AnimationPlayableEvaluateEnd(m_Bindings, m_Blend, m_Values, m_ObjectValues);
    PublishEvaluatedValues(&m_Blend);
    m_ClipEvents.clear();
    // Without firing nothing is gathered, so the generic path pays nothing for events; a
    // recording played back fires none.
    if (m_FireEvents && !IsPlayingBack())
        m_BoundPlayable->PrepareAnimationEvents(1.0f, m_ClipEvents);
    UpdateSkeletonPose(&m_Bindings, &m_Values);
    const bool firstEvaluation = !m_HasEvaluated;
    m_HasEvaluated = true;
    if (m_Humanoid != nullptr)
        EvaluateHumanoidStep();
    else
        ComputeRootMotion(firstEvaluation);
    WritePending() = true;
}

// Receivers may change the clip's events or tear the animator down: each entry checks again.
// Events gathered while firing was on all fire, even when a receiver turns it off meanwhile (the
// next evaluation gathers none). Clips stay alive while immediate destruction is off.
void Animator::FireAnimationEvents()
{
    std::vector<AnimationClipEventInfo> events;
    events.swap(m_ClipEvents);
    if (!m_FireEvents)
        return;
    for (AnimationClipEventInfo& info : events)
    {
        if (!IsInitialized())
            break;
        AnimationClip* clip = dynamic_cast<AnimationClip*>(Object::IDToPointer(info.clipInstanceID));
        if (clip == nullptr)
            continue;
        AnimatorClipInfo clipInfo{info.clipInstanceID, info.weight};
        clip->FireAnimationEvents(info.previousTime, info.time, *this, &info.stateInfo, &clipInfo, info.reverse);
    }
}

// A script that handles "OnAnimatorMove", or a state machine behaviour overriding "OnStateMove"
// (called after it), takes over the root: the animator leaves it alone.
void Animator::ApplyOnAnimatorMove()
{
    struct Pass
    {
        bool& flag;
        explicit Pass(bool& f) : flag(f) { flag = true; }
        ~Pass() { flag = false; }
    } pass(m_InRootMotionPass);
    // A played-back pose is the recording's: no script or behaviour moves the root meanwhile.
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion)
            PlaceRootFromPlayback();
        WriteRootSlots(m_ApplyRootMotion);
        return;
    }
    Derud::GameObject& gameObject = GetGameObject();
    const bool receiver = gameObject.WillHandleMessage(kAnimatorMove);
    if (receiver)
    {
        MessageData none;
        gameObject.SendMessageAny(kAnimatorMove, none);
    }
    // Behaviours may change the list: it is read afresh at every step.
    bool behaviourMoved = false;
    for (size_t i = 0; IsInitialized() && i < m_ControllerPlayables.size(); ++i)
        behaviourMoved |= m_ControllerPlayables[i]->FireStateMachineBehaviours(*this, dizozud::statemachine::kStateMove);
    if (receiver || behaviourMoved || !IsInitialized())
        return;
    if (m_ApplyRootMotion)
        ApplyBuiltinRootMotion();
    WriteRootSlots(m_ApplyRootMotion);
}

dizozud::animation::AvatarMemory* Animator::AvatarMemoryOf() const
{
    if (m_Humanoid != nullptr)
        return m_Humanoid->memory;
    return m_GenericAvatar != nullptr ? m_GenericAvatar->memory : nullptr;
}

dizozud::animation::AvatarOutput* Animator::AvatarOutputOf(dizozud::memory::DizozudAllocator** allocator) const
{
    if (allocator != nullptr)
        *allocator = m_Humanoid != nullptr ? &m_Humanoid->allocator : m_GenericAvatar != nullptr ? &m_GenericAvatar->allocator : nullptr;
    if (m_Humanoid != nullptr)
        return m_Humanoid->output;
    return m_GenericAvatar != nullptr ? m_GenericAvatar->output : nullptr;
}

void Animator::CreateDynamicValues()
{
    dizozud::memory::DizozudAllocator* allocator = nullptr;
    dizozud::animation::AvatarOutput* output = AvatarOutputOf(&allocator);
    const dizozud::ValueArrayConstant* layout = m_Bindings.GetValueLayout();
    if (output == nullptr || allocator == nullptr)
        return;
    dizozud::DestroyValueArray(output->m_DynamicValues, *allocator);
    dizozud::DestroyValueArrayMask(output->m_DynamicValuesMask, *allocator);
    output->m_DynamicValues = layout != nullptr ? dizozud::CreateValueArray(layout, *allocator) : nullptr;
    output->m_DynamicValuesMask = layout != nullptr ? dizozud::CreateValueArrayMask(layout, *allocator) : nullptr;
    if (output->m_DynamicValues != nullptr && m_Bindings.GetLayoutDefaults() != nullptr)
        dizozud::ValueArrayCopy(m_Bindings.GetLayoutDefaults(), output->m_DynamicValues);
    // Nothing is set before the first evaluation.
    if (output->m_DynamicValuesMask != nullptr)
        dizozud::SetValueMask(output->m_DynamicValuesMask, false);
}

void Animator::PublishEvaluatedValues(const AnimatorValueBuffer* blended)
{
    dizozud::animation::AvatarOutput* output = AvatarOutputOf();
    if (output == nullptr || output->m_DynamicValues == nullptr)
        return;
    if (blended != nullptr)
        m_Bindings.StoreFinished(*blended, m_Values, m_ObjectValues, *output->m_DynamicValues, output->m_DynamicValuesMask);
    else
        m_Bindings.StoreFinished(m_Values, m_ObjectValues, *output->m_DynamicValues);
}

namespace
{
const dizozud::ValueArray* DynamicValuesOf(const dizozud::animation::AvatarOutput* output)
{
    return output != nullptr ? output->m_DynamicValues : nullptr;
}
}

dizozud::animation::AvatarMemory* Animator::GenericAvatarMemory() const
{
    return m_GenericAvatar != nullptr ? m_GenericAvatar->memory : nullptr;
}

namespace
{
math::float4 F4(const Vector3f& v)
{
    return math::float4(v.x, v.y, v.z, 0.0f);
}

math::float4 F4(const Quaternionf& q)
{
    return math::float4(q.x, q.y, q.z, q.w);
}

math::float4 Scale4(const Vector3f& s)
{
    return math::float4(s.x, s.y, s.z, 1.0f);
}
}

// The lossy scale comes along only here and with the transform's scale changes: the copy after
// "OnAnimatorMove" takes where the root went, not how it is sized.
void Animator::SeedAvatarRoot()
{
    dizozud::animation::AvatarMemory* memory = AvatarMemoryOf();
    if (memory == nullptr || m_Root == nullptr)
        return;
    Vector3f p;
    Quaternionf q;
    m_Root->GetPositionAndRotation(p, q);
    memory->m_AvatarX = math::trsX(F4(p), F4(q), Scale4(m_Root->GetWorldScaleLossy()));
}

void Animator::TakeAvatarRootFromTransform()
{
    dizozud::animation::AvatarMemory* memory = AvatarMemoryOf();
    if (memory == nullptr || m_Root == nullptr || !IsInitialized())
        return;
    Vector3f p;
    Quaternionf q;
    m_Root->GetPositionAndRotation(p, q);
    memory->m_AvatarX.t = F4(p);
    memory->m_AvatarX.q = F4(q);
}

// A script, physics or a parent moved the animator's transform: the avatar stands there from now
// on, so its place reads back as the transform's before the next evaluation.
void Animator::TransformChanged(int changeMask)
{
    dizozud::animation::AvatarMemory* memory = AvatarMemoryOf();
    if (memory == nullptr || m_Root == nullptr || !IsInitialized())
        return;
    math::trsX& x = memory->m_AvatarX;
    if ((changeMask & (Transform::kPositionChanged | Transform::kRotationChanged)) != 0)
    {
        Vector3f p;
        Quaternionf q;
        m_Root->GetPositionAndRotation(p, q);
        if ((changeMask & Transform::kPositionChanged) != 0)
            x.t = F4(p);
        if ((changeMask & Transform::kRotationChanged) != 0)
            x.q = F4(q);
    }
    if ((changeMask & Transform::kScaleChanged) != 0)
        x.s = Scale4(m_Root->GetWorldScaleLossy());
}

// While "OnAnimatorMove" runs, where the built-in root motion would put the root; otherwise where
// the transform stands, or where a script placed it for the next evaluation.
Vector3f Animator::GetAvatarPosition() const
{
    const dizozud::animation::AvatarMemory* memory = IsInitialized() ? AvatarMemoryOf() : nullptr;
    if (memory == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(memory->m_AvatarX.t.x, memory->m_AvatarX.t.y, memory->m_AvatarX.t.z);
}

Quaternionf Animator::GetAvatarRotation() const
{
    const dizozud::animation::AvatarMemory* memory = IsInitialized() ? AvatarMemoryOf() : nullptr;
    if (memory == nullptr)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const math::float4& q = memory->m_AvatarX.q;
    return NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w));
}

void Animator::SetAvatarPosition(const Vector3f& position)
{
    if (dizozud::animation::AvatarMemory* memory = IsInitialized() ? AvatarMemoryOf() : nullptr)
        memory->m_AvatarX.t = F4(position);
}

// Kept as given; readers normalise it.
void Animator::SetAvatarRotation(const Quaternionf& rotation)
{
    if (dizozud::animation::AvatarMemory* memory = IsInitialized() ? AvatarMemoryOf() : nullptr)
        memory->m_AvatarX.q = F4(rotation);
}

// The root's own curves pose it; root motion moves its position and rotation instead, but its
// scale is still the curves'.
void Animator::WriteRootSlots(bool rootMotionMoves)
{
    Transform& root = *GetGameObject().QueryComponent<Transform>();
    const AnimatorGenericBindings::RootSlots& slots = m_Bindings.GetRootSlots();
    const dizozud::ValueArray* values = DynamicValuesOf(AvatarOutputOf());
    if (values == nullptr)
        return;
    math::float4 v;
    if (slots.position >= 0 && !rootMotionMoves && m_Bindings.ReadTransformSlot(*values, (size_t)slots.position, v))
        root.SetLocalPosition(Vector3f(v.x, v.y, v.z));
    if (slots.rotation >= 0 && !rootMotionMoves && m_Bindings.ReadTransformSlot(*values, (size_t)slots.rotation, v))
        root.SetLocalRotation(NormalizeSafe(Quaternionf(v.x, v.y, v.z, v.w)));
    if (slots.scale >= 0 && m_Bindings.ReadTransformSlot(*values, (size_t)slots.scale, v))
        root.SetLocalScale(Vector3f(v.x, v.y, v.z));
}

bool Animator::AnimatesGenericRoot() const
{
    return m_GenericAvatar != nullptr && (m_GenericAvatar->constant->m_RootMotionBoneIndex >= 0 || m_Bindings.MovesRootByKernel());
}

// A generic root moves only by the kernel's delta of the clips that carry motion: the root's own
// curves of a clip kept in the pose pose it, and snap back with it at each loop, moving nothing.
// The results are ready when the evaluation ends, so events and state callbacks read this
// step's motion; the deltas stay as the evaluation reset them until the root is known.
void Animator::ComputeRootMotion(bool firstEvaluation)
{
    if (m_GenericAvatar == nullptr)
        return;
    AnimatorGenericBindings::PerEvaluationStep(m_Blend.motion, m_EvaluationStep);
    m_GenericAvatar->HandOver(m_Blend.motion, m_EvaluationStep);
    // A played-back root stands where the recording put it.
    if (firstEvaluation || !AnimatesGenericRoot() || IsPlayingBack())
        return;
    // The kernel's delta is the root's move in its own frame where the step began: the avatar
    // integrates it from where it stands, and scripts read the move it made in the world, scaled
    // as it stands, and its turn about world axes.
    const math::trsX before = m_GenericAvatar->memory->m_AvatarX;
    const Quaternionf world = NormalizeSafe(Quaternionf(before.q.x, before.q.y, before.q.z, before.q.w));
    math::trsX delta = dizozud::animation::MotionOutputGetDeltaTransform(*m_GenericAvatar->output->m_MotionOutput);
    m_DeltaRotation = NormalizeSafe(Quaternionf(delta.q.x, delta.q.y, delta.q.z, delta.q.w));
    delta.q = F4(m_DeltaRotation);
    delta.s = math::float4(1.0f, 1.0f, 1.0f, 1.0f);
    const math::trsX moved = m_GenericAvatar->Move(delta, m_EvaluationStep);
    m_DeltaPosition = Vector3f(moved.t.x - before.t.x, moved.t.y - before.t.y, moved.t.z - before.t.z);
    ComputeRootVelocity();
    m_AngularVelocity = RotateVectorByQuat(world, m_AngularVelocity);
}

void Animator::ComputeRootVelocity()
{
    m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (!(m_EvaluationStep > 0.0f))
        return;
    m_Velocity = m_DeltaPosition * (1.0f / m_EvaluationStep);
    // The short way round: q and -q turn alike.
    Quaternionf q = m_DeltaRotation.w < 0.0f ? Quaternionf(-m_DeltaRotation.x, -m_DeltaRotation.y, -m_DeltaRotation.z, -m_DeltaRotation.w)
                                             : m_DeltaRotation;
    const float sine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (sine > 0.0f)
    {
        const float angle = 2.0f * std::atan2(sine, q.w);
        m_AngularVelocity = Vector3f(q.x, q.y, q.z) * (angle / (sine * m_EvaluationStep));
    }
}

void Animator::ApplyBuiltinRootMotionFromScript()
{
    if (m_InRootMotionPass && IsInitialized())
        ApplyBuiltinRootMotion();
}

// The root's own curves move it by what they changed since the last evaluation. A physics body
// on the object (a handler of the built-in move message) takes the motion; otherwise the
// animator moves the transform itself.
void Animator::ApplyBuiltinRootMotion()
{
    // A played-back root stands where the recording put it, also when a script's move callback
    // starts the playback and asks for the built-in motion.
    if (IsPlayingBack())
        return;
    if (m_Humanoid != nullptr)
    {
        ApplyHumanoidRootMotion();
        return;
    }
    Transform& root = *GetGameObject().QueryComponent<Transform>();
    if (m_GenericAvatar == nullptr)
        return;
    // A body takes the move the avatar makes in the world, as the transform would; a root that
    // does not move hands it its zero move all the same, so a body does not drift on.
    const math::trsX& avatar = m_GenericAvatar->memory->m_AvatarX;
    const Vector3f worldDelta = m_DeltaPosition;
    const Quaternionf target = NormalizeSafe(Quaternionf(avatar.q.x, avatar.q.y, avatar.q.z, avatar.q.w));
    Derud::GameObject& gameObject = GetGameObject();
    if (gameObject.WillHandleMessage(kAnimatorMoveBuiltin))
    {
        RootMotionData motion;
        motion.deltaPosition = worldDelta;
        motion.targetRotation = target;
        motion.gravityWeight = GetGravityWeight();
        MessageData data;
        data.SetPointer(&motion, kMessageParameterAnimatorMove);
        gameObject.SendMessageAny(kAnimatorMoveBuiltin, data);
        if (motion.applied)
            return;
    }
    if (IsRootStillForSetters())
        return;
    root.SetPositionAndRotationSafe(Vector3f(avatar.t.x, avatar.t.y, avatar.t.z), target);
}

bool Animator::IsRootStillForSetters() const
{
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    return m_Bindings.UsesTransformSetters() && m_Velocity == zero && m_AngularVelocity == zero;
}

void Animator::WriteStep()
{
    if (!WritePending())
        return;
    WritePending() = false;
    if (m_Humanoid != nullptr)
        WriteHumanoidTransforms();
    m_Wrote = true;
    if (const dizozud::ValueArray* values = DynamicValuesOf(AvatarOutputOf()))
        m_Bindings.WriteTransforms(*values, m_Root);
}

void Animator::WriteStepMainThread()
{
    if (!m_Wrote)
        return;
    m_Wrote = false;
    m_Bindings.NotifyWrittenTransforms(m_Root);
    NotifyHumanoidTransforms();
    if (const dizozud::ValueArray* values = DynamicValuesOf(AvatarOutputOf()))
    {
        m_Bindings.WriteFloats(*values);
        m_Bindings.WriteObjects(*values);
    }
    if (m_Humanoid != nullptr && m_Humanoid->retargeted && m_Humanoid->output->m_SkeletonPoseOutputAffine != nullptr)
        WriteExposedTransforms(*m_Humanoid->output->m_SkeletonPoseOutputAffine);
    else
        WriteExposedTransforms();
}

void Animator::PrepareBoundGraph(const FrameData& frame)
{
    RecursivePlayableTraverser traverser;
    traverser.visitor = &RecursivePlayableTraverser::PrepareFrameVisitor;
    traverser.includePlayingAtZeroWeight = true;
    traverser.Traverse(frame, m_BoundPlayable, nullptr, nullptr, 0, nullptr, 1.0f);
}

// Script `Update(delta)`: the graph is prepared with a frame of that step here, then the two
// passes run for this animator alone. The update is forced past a disabled animator, not past
// culling: out of view the passes skip what the director's would.
void Animator::UpdateWithDelta(float delta)
{
    if (GetController() != nullptr && GetController()->GetBindingCount() > 0)
        FollowPlayedGraph(GetController()->GetRoot(0));
    if (!Prepare() || m_BoundPlayable == nullptr || IsCulledFromEvaluation())
        return;
    FrameData frame;
    frame.lastTime = 0.0;
    frame.time = (double)delta;
    m_EvaluationStep = delta;
    // Every call is a frame of its own, apart from the director's ticks, which count up from 0.
    static std::atomic<uint32_t> s_ScriptUpdateId{0x80000000u};
    frame.updateId = s_ScriptUpdateId.fetch_add(1, std::memory_order_relaxed);
    PrepareBoundGraph(frame);
    std::vector<Animator*> self{this};
    EvaluateAnimators(self);
    if (IsInitialized() && !IsCulledFromWriting())
        WriteAnimators(self);
}
