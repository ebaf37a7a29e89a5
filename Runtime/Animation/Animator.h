#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClipStats.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/AnimatorClipInfo.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/AnimatorTransitionInfo.h"
#include "Runtime/Animation/MatchTargetWeightMask.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Director/Core/HeldPlayable.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

namespace dizozud
{
namespace animation
{
struct AvatarConstant;
struct ControllerConstant;
struct ControllerBindingConstant;
struct ControllerMemory;
}
}
class AnimationPlayable;
struct AnimationSetBindings;
class Avatar;
struct AnimatorHumanoid;
struct AnimatorGenericAvatar;
class Renderer;
class RezuZarozuzer;
struct MessageData;
class RuntimeAnimatorController;
class Transform;

// The component that animates its game object's hierarchy with a controller (class 95). While
// active and enabled it plays its own controller playable through the director, which prepares
// the graph (the state machines move) and calls the animator back: in the animation-begin stage
// (or the fixed-update stage for physics animators) the graph is evaluated into the animator's
// values on worker jobs and the root is moved on the main thread; in the animation-end stage (or
// after physics) the values are written into the bound transforms on jobs, outermost animators
// first, and the properties and transform notifications follow on the main thread.
//
// Main thread, except the evaluation and write steps, which touch only this animator's data and
// the transforms bound to it.
class Animator : public DirectorPlayer
{
    REGISTER_DERIVED_CLASS(Animator, DirectorPlayer)
    DECLARE_OBJECT_SERIALIZE()

public:
    enum UpdateMode
    {
        kFrameUpdate = 0,
        kFixedStepUpdate = 1,
        kUnscaledFrameUpdate = 2
    };
    enum CullingMode
    {
        kNoCulling = 0,
        kCullWriting = 1,
        kCullEvaluation = 2
    };
    enum RecorderMode
    {
        kRecorderOff = 0,
        kRecorderPlayback = 1,
        kRecorderRecord = 2
    };

    Animator(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void MainThreadCleanup() override;
    void Deactivate(Derud::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void GetStages(dynamic_array<StageDesc>& stages) override;
    DirectorUpdateMode GetTimeUpdateMode() const override;
    void SetPrepareStage() override;
    void PostProcessTopologyChangeMultithreaded(const FrameData& frame, Playable* root, int port) override;
    // The transform-changed message (Transform::ChangeFlags bits): the avatar's place follows
    // the animator's transform.
    void TransformChanged(int changeMask);

    // Evaluation data.
    bool Prepare();
    bool IsInitialized() const;
    void Rebind();
    void CreateObject();
    void ClearObject();
    // Plays another graph: the own controller is dropped.
    void SetPlayable(AnimationPlayable* playable);
    // Main thread, each evaluation: binds the graph the director plays for this animator, and
    // binds it again when its topology changed (other clips may have joined it).
    void FollowPlayedGraph(Playable* root);
    AnimationPlayable* GetBoundPlayable() const { return m_BoundPlayable; }
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);

    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    bool IsVisible() const { return m_Visible; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool blending) { m_LinearVelocityBlending = blending; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    // Changing the form drops the evaluation data, which the next evaluation builds in the new
    // form: without the hierarchy, curves on skeleton paths drive the animator's own skeleton
    // pose, and the transforms left directly below the avatar root follow their nodes' poses.
    void SetHasTransformHierarchy(bool hasHierarchy);
    // An avatar is set and valid.
    bool IsOptimizable() const;
    // The avatar's answers: false, false and 1 without one.
    bool IsHuman() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    // The root's own position or rotation is animated by a curve of the played clips.
    bool IsRootTranslationOrRotationControllerByCurves() const
    {
        return IsInitialized() && (m_Bindings.GetRootSlots().position >= 0 || m_Bindings.GetRootSlots().rotation >= 0);
    }
    // The built-in root motion, for an "OnAnimatorMove" receiver that wants it after all: does
    // nothing outside that callback.
    void ApplyBuiltinRootMotionFromScript();
    // The transform below this one that best matches the avatar's skeleton, else this animator's
    // own transform (also without an avatar skeleton).
    Transform* GetAvatarRoot();
    // The avatar's skeleton, null without avatar, valid avatar or skeleton.
    const dizozud::skeleton::Skeleton* GetAvatarSkeleton() const;

    // The skeleton pose in the avatar root's space, one affine transform per node, for skinning
    // an optimised hierarchy: the last evaluated pose, or, before any, the avatar's default pose
    // in a new pose that `toFree` receives (FreeGlobalSpaceSkeletonPose). Null without a skeleton.
    // Jobs that read it are in the skeleton pose fence, which evaluation completes first.
    typedef dizozud::skeleton::SkeletonPoseT<math::affineX> AffinePose;
    AffinePose* GetGlobalSpaceSkeletonPose(AffinePose** toFree);
    static void FreeGlobalSpaceSkeletonPose(AffinePose* pose);
    JobFence& GetSkeletonPoseFence() { return m_SkeletonPoseFence; }

    // Poses the hierarchy once as a non-legacy clip has it at `time`, for the clip's script
    // sampling: false (nothing written) for a legacy clip, a clip without muscle clip or an
    // animator without controller.
    bool Sample(AnimationClip& clip, float time);
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }
    // The summed statistics of the played clips (all zero when not initialized), and as text:
    // the clip count, the curves by kind, and by storage with each one's share of all curves;
    // "Not initialized" when the animator could not be prepared (AnimationClipStats.cpp).
    AnimationClipStats GetClipStats() const;
    std::string GetStats();
    int GetRecorderMode() const { return m_RecorderMode; }
    // The recorder (AnimatorRecorder.cpp). Recording keeps every written frame's pose and its
    // controller's states and parameters, up to `frameCount` frames in a ring (a growing list
    // for 0 or less); it needs evaluation data and is refused while playing back. Playback,
    // refused while recording, poses the hierarchy and puts the state machines (held still) in
    // the frame at or before the playback time (-1 outside playback), from which they go on
    // afterwards. The start and stop times are the recording's first and last frame times, -1
    // while nothing is recorded. Stopping either with a negative speed leaves the speed 0.
    void StartRecording(int frameCount);
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    float GetRecorderStartTime() const;
    float GetRecorderStopTime() const;
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    // The root's motion of the last evaluation per second of its step (0 for a step of 0), in the
    // space of the delta position; the angular velocity is axis times radians per second.
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngularVelocity() const { return m_AngularVelocity; }
    // The avatar output of the evaluation data (null without): the last evaluation's values (the
    // bound transforms' positions, rotations and scales, floats and object references, each
    // section in binding order) that the write step writes, the values that took their defaults
    // in its mask, the motion output and a humanoid's poses.
    const dizozud::animation::AvatarOutput* GetAvatarOutput() const { return AvatarOutputOf(); }
    // How many animators sit on the ancestors of this one: writes go outermost first.
    int GetNestingDepth() const { return m_NestingDepth; }

    // --- the humanoid side (AnimatorHumanoid.cpp); every answer is zero, identity or false, and
    // every setter does nothing, without a human avatar.
    // The avatar's place in the world, which root motion moves; a generic animator's root too
    // (AnimatorUpdate.cpp): while "OnAnimatorMove" runs, where the built-in root motion would put
    // it, else where its transform stands, or where a script put it for the next evaluation.
    // Zero and identity without evaluation data.
    Vector3f GetAvatarPosition() const;
    Quaternionf GetAvatarRotation() const;
    void SetAvatarPosition(const Vector3f& position);
    void SetAvatarRotation(const Quaternionf& rotation);
    // The body (mass centre and its orientation) in the world.
    Vector3f GetBodyPosition() const;
    Quaternionf GetBodyRotation() const;
    void SetBodyPosition(const Vector3f& position);
    void SetBodyRotation(const Quaternionf& rotation);
    // Goals (0 left foot, 1 right foot, 2 left hand, 3 right hand), hints of the same index and the
    // look-at: read and set only inside "OnAnimatorIK", in the world; a goal rotation reads back
    // as set. The weights go back to 0 at every evaluation.
    bool IsInIKPass() const { return m_InIKPass; }
    Vector3f GetGoalPosition(int goal) const;
    void SetGoalPosition(int goal, const Vector3f& position);
    Quaternionf GetGoalRotation(int goal) const;
    void SetGoalRotation(int goal, const Quaternionf& rotation);
    float GetGoalWeightPosition(int goal) const;
    void SetGoalWeightPosition(int goal, float weight);
    float GetGoalWeightRotation(int goal) const;
    void SetGoalWeightRotation(int goal, float weight);
    Vector3f GetHintPosition(int hint) const;
    void SetHintPosition(int hint, const Vector3f& position);
    float GetHintWeightPosition(int hint) const;
    void SetHintWeightPosition(int hint, float weight);
    void SetLookAtPosition(const Vector3f& position);
    // 0 clamp, 1 body, 2 head, 3 eyes.
    void SetLookAtWeightComponent(int component, float weight);
    // The script form: body, head and eyes scaled by weight, then the clamp.
    void SetLookAtWeights(float weight, float body, float head, float eyes, float clamp);
    // A human bone (the script's body bones order): its transform, null when the avatar maps none.
    Transform* GetBoneTransform(int bone);
    // Turns a human bone in the pose the IK pass solves from (inside "OnAnimatorIK").
    void SetBoneLocalRotation(int bone, const Quaternionf& rotation);
    // The target of the last evaluation (the body's place) and the pivot between the feet.
    Vector3f GetTargetPosition() const;
    Quaternionf GetTargetRotation() const;
    Vector3f GetPivotPosition() const;
    float GetPivotWeight() const;
    // How much gravity the played clips want on the body this evaluation: their blend of each
    // clip's "GravityWeight" curve, or, for a clip without one, 1 when it keeps its height across
    // its loop (its loop blend of the vertical position) and 0 otherwise.
    float GetGravityWeight() const;
    // Whether the layers above the base move the body's centre (the mass centre) too; otherwise
    // they only bend the muscles and the body stands where the base layer puts it. Kept in the
    // avatar's input: false, and not kept, until the humanoid data is built.
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool value);
    // The avatar's sole heights below the ankles; 0 without a human avatar.
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // Whether the transform stands for a bone of the avatar's skeleton: with the hierarchy a
    // transform the human pose drives, without it an exposed transform named after a node.
    bool IsBoneTransform(const Transform* transform) const;
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float value);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool value);
    // Target matching: target 0 root, 1 body, 2 to 5 feet and hands; the window is in layer 0's
    // normalised time, and the target stands at the weighted match when the window ends.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target, const MatchTargetWeightMask& mask,
                     float start, float end);
    void InterruptMatchTarget(bool completeMatch);
    bool IsMatchingTarget() const;
    bool IsInMatchTargetState();
    bool ShouldInterruptMatchTarget();
    void SetTarget(int target, float normalizedTime);

    // The humanoid passes' steps, for the jobs.
    void RetargetHumanoidStep();
    void HumanoidIKStep();
    static void PendHumanoidWrite(AnimatorHumanoid& h);

    // Parameters (results are GetSetValueResult bits; 64 without a played graph).
    int SetFloat(int id, float value);
    int SetBool(int id, bool value);
    int SetInteger(int id, int value);
    // From the sampled clip: the value the last `Sample` left the parameter in the one-clip
    // controller built for it (the clip's curve value where the clip drives the parameter, else
    // the controller's default); 8 before any sampling, 4 for a parameter the controller lacks,
    // 2 for one that is no float.
    int GetFloat(int id, float& value, bool fromSampledClip = false);
    int GetBool(int id, bool& value);
    int GetInteger(int id, int& value);
    int SetTrigger(int id);
    int ResetTrigger(int id);
    int SetFloatDamp(int id, float value, float dampTime, float deltaTime);
    int ParameterControlledByCurve(int id);
    // The parameters of the played graph's first controller playable; none without one.
    std::vector<AnimatorControllerPlayable::ParameterDescription> GetParameters();
    static int ScriptingStringToCRC32(const char* utf8, size_t length);

    // Layers and states.
    int GetLayerCount();
    std::string GetLayerName(int index);
    int GetLayerIndex(const std::string& name);
    float GetLayerWeight(int index);
    void SetLayerWeight(int index, float weight);
    bool IsInTransition(int layer);
    bool HasState(int layer, int stateHash);
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips);
    void GotoState(int layer, int stateHash, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(int layer, int stateHash, float fixedTime, float transitionDuration, float transitionTime);
    std::string ResolveHash(int hash);
    // The behaviours of the played graph's controller playables whose script class is `klass` or
    // derives from it, in playable order (the graph is walked afresh).
    std::vector<RezuZarozuzer*> GetBehaviours(ScriptingClass* klass);

    // Script `Update(delta)`: advances the state machines by delta and writes the pose now,
    // whether or not the animator is enabled.
    void UpdateWithDelta(float delta);

    // The director's stage callbacks: evaluation (and root motion), then writing.
    static void OnEvaluateStage(const dynamic_array<DirectorJob, 8>& jobs);
    static void OnWriteStage(const dynamic_array<DirectorJob, 8>& jobs);
    // The passes over a set of animators, used by the stage callbacks, UpdateWithDelta and
    // benchmarks: evaluation jobs, then root motion on the main thread; write jobs by nesting
    // depth, then notifications and properties on the main thread.
    static void EvaluateAnimators(const std::vector<Animator*>& animators);
    static void WriteAnimators(const std::vector<Animator*>& animators);

    static void InitializeClass();
    static void CleanupClass();
    // Run when the scripts are reloaded: every loaded animator drops its bindings.
    static void ClearBindingsOnDomainReload();

protected:
    ~Animator() override;

private:
    friend struct AnimatorJobs;

    void CreateBindings();
    void CreateControllerBinding(const AnimationSetBindings* set);
    void ClearBindings();
    // Before the bindings of a graph whose topology changed are dropped (main thread).
    void WriteDefaultValuesNoDirty();
    void CreatePlayableMemory();
    void ClearPlayableMemory();
    void DestroyOwnControllerPlayable();
    bool EnsureControllerPlayables();
    // The controller playables of the graph below `root` (none for null), held from now on.
    void HoldControllerPlayablesOf(AnimationPlayable* root);
    // The clips of the played graph (the own controller's list), nulls kept.
    std::vector<AnimationClip*> GetClipCache() const;
    int ComputeNestingDepth() const;

    // Visibility culling (AnimatorCulling.cpp).
    void InitializeVisibilityCulling();
    void RecomputeContainedRenderersRecurse(Transform& transform);
    void ClearContainedRenderers();
    bool IsAnyRendererVisible() const;
    void SetVisibleRenderers(bool visible);
    bool IsCulledFromEvaluation() const;
    bool IsCulledFromWriting() const;
    static void AnimatorVisibilityCallback(void* userData, void* sender, int event);
    static void OnAddComponent(void* receiver, int, MessageData& data);
    // The renderers whose material values the bindings animate: they keep what was written into
    // their own property sheets until the animator lets go of them on deactivation.
    void CollectAnimatedRenderers();
    void ClearRelatedPropertyBlocks();

    void CreateSkeletonPose(Transform& root);
    void ClearSkeletonPose();
    // The default pose with the node-bound values of `bindings` (none: the default pose alone).
    void UpdateSkeletonPose(const AnimatorGenericBindings* bindings, const std::vector<float>* values);
    void ComputeRootSpacePose();
    // The human pose (an optimised humanoid's retargeted local pose) comes as its avatar output
    // holds it: transforms when full output was asked for (sampling), else matrices.
    void WriteExposedTransforms();
    void WriteExposedTransforms(const dizozud::skeleton::SkeletonPoseT<math::trsX>& humanPose);
    void WriteExposedTransforms(const AffinePose& humanPose);
    template<class T>
    void WriteExposedTransformsOf(const dizozud::skeleton::SkeletonPoseT<T>* humanPose);
    void ProcessAnimationsStep();
    void ComputeRootMotion(bool firstEvaluation);
    void ComputeRootVelocity();
    // The director's prepare pass over the bound graph, with `frame` (the state machines move).
    void PrepareBoundGraph(const FrameData& frame);
    // A generic avatar's root moves when the avatar has a root motion node or a clip carries
    // motion channels; otherwise its root's curves only pose it.
    bool AnimatesGenericRoot() const;
    void FireAnimationEvents();
    void ApplyOnAnimatorMove();
    void ApplyBuiltinRootMotion();
    // An interface hierarchy whose root did not move this evaluation: root motion leaves its
    // transform alone, so no change is sent for nothing.
    bool IsRootStillForSetters() const;
    void WriteStep();
    void WriteStepMainThread();
    void WriteRootSlots(bool rootMotionMoves);
    // The avatar memory of either data set (null without evaluation data): where the root stands
    // in the world. It is seeded from the animator's transform when the data set is made and
    // follows the transform's changes; the evaluation's root motion moves it, scripts may place
    // it, and after "OnAnimatorMove" it takes the transform's position and rotation again.
    dizozud::animation::AvatarMemory* AvatarMemoryOf() const;
    // The avatar output of either data set, with the allocator that made it.
    dizozud::animation::AvatarOutput* AvatarOutputOf(dizozud::memory::DizozudAllocator** allocator = nullptr) const;
    // The output's value array (the evaluated values the write step reads) and its mask, made
    // over the bindings' value layout and holding the defaults until the first evaluation.
    void CreateDynamicValues();
    // The finished values of this evaluation (or of a played-back frame, without `blended`) into
    // the output; the mask marks what took its default.
    void PublishEvaluatedValues(const AnimatorValueBuffer* blended);
    // The generic data set's memory, null for a humanoid.
    dizozud::animation::AvatarMemory* GenericAvatarMemory() const;
    // The root from the transform: all of it (with the lossy scale) when a data set is made, the
    // position and rotation after "OnAnimatorMove".
    void SeedAvatarRoot();
    void TakeAvatarRootFromTransform();
    // A generic animator's root: this evaluation's motion added to where it stood.

    // Recorder (AnimatorRecorder.cpp).
    bool IsPlayingBack() const;
    void SetControllerInPlayback(bool inPlayback);
    void Record(float step);
    void SetPlaybackTimeInternal(float time);
    void StepRecordedReplay(float step);
    void AdvancePlayback();
    void PlaceRootFromPlayback();

    // The humanoid side (AnimatorHumanoid.cpp).
    void CreateHumanoid(Transform& root);
    void ClearHumanoid();
    void PrepareHumanoidStep();
    void EvaluateHumanoidStep();
    // Playing back: the recorded frame's muscles and body become the pose the write retargets
    // onto the bones; the root keeps its recorded place (no root motion of its own).
    math::trsX HumanPoseOfValues(const std::vector<float>& values, dizozud::human::HumanPose& pose);
    void TargetMatchHumanoid(math::trsX& delta);
    void WriteHumanoidTransforms();
    void WriteHumanoidDefaultPose(const Transform* skip);
    // Script sampling on a human avatar's bones: the pose of a one-clip binding's finished values,
    // or with none the neutral pose. False when there is no humanoid to pose.
    bool SampleHumanoidPose(Transform& root, const AnimatorGenericBindings* bindings, const std::vector<float>* values);
    void ApplyHumanoidRootMotion();
    void NotifyHumanoidTransforms();
    void ApplyOnAnimatorIK(int layer);
    bool LayerAsksForIKPass(int layer);
    // The most layers any controller playable of the played graph has.
    int GetIKPassLayerCount();
    bool HasIKListeners();
    static void HumanoidIKPass(const std::vector<Animator*>& batch);
    // Write jobs over `batch`, parents' animators before those nested below them.
    static void WriteInNestingOrder(std::vector<Animator*>& batch);
    bool IsHumanoidReady() const;
    bool CanSetIK(int goal) const;
    math::trsX BodyWorldX() const;
    int HumanBoneNode(int bone) const;

    // What the last script sampling of one clip built: a one-clip controller over the played
    // controller's parameters, its memory, whose parameters the clip's curves drive, and the
    // clip's set. Kept until the next sampling or the animator goes; read by GetFloat only.
    struct AutoDizozudDataSet
    {
        ~AutoDizozudDataSet() { Reset(); }
        void Reset();
        bool bound = false;   // the clip's bindings were built
        dizozud::animation::ControllerConstant* controller = nullptr;
        dizozud::animation::ControllerMemory* memory = nullptr;
        AnimationSetBindings* setBindings = nullptr;
        dizozud::memory::DizozudAllocator allocator{kMemAnimation};
    };
    void SetupAutoDataSet(AnimationClip& clip);
    void TakeSampledParameters(const AnimatorGenericBindings& bindings, const AnimatorValueBuffer& sampled);

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int m_CullingMode = kNoCulling;
    int m_UpdateMode = kFrameUpdate;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
    float m_Speed = 1.0f;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    int m_RecorderMode = kRecorderOff;
    AvatarPlayback m_Recorder{kMemAnimation};
    float m_PlaybackTime = 0.0f;
    // What lies between the frame played back and the playback time: the next evaluation's step.
    float m_PendingPlaybackDelta = 0.0f;
    bool m_HasPlaybackPose = false;   // a played-back frame put its root into the avatar memory
    bool m_Initialized = false;

    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_AngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    float m_EvaluationStep = 0.0f;   // the step of time the evaluation's graph was prepared with

    AnimatorGenericBindings m_Bindings;
    AnimatorValueBuffer m_Blend;
    std::vector<float> m_Values;
    std::vector<int32_t> m_ObjectValues;   // the chosen object references, by object slot
    bool m_HasEvaluated = false;
    // Until a frame with a step of time has been written: an animator that culls its evaluation
    // out of view still evaluates meanwhile. Set again when it comes into view.
    bool m_FirstEvaluation = true;
    bool m_WritePending = false;   // where no avatar data set holds the flag
    // Whether the write step has an evaluation to write: the avatar workspace's flag, which the
    // write step clears.
    bool& WritePending();
    AnimatorEvaluationScratch m_Scratch;
    // The clips whose events the last evaluation played over, fired on the main thread.
    std::vector<AnimationClipEventInfo> m_ClipEvents;
    bool m_Wrote = false;        // the last write step stored values still to be notified
    bool m_InRootMotionPass = false;   // inside ApplyOnAnimatorMove
    bool m_InIKPass = false;           // inside ApplyOnAnimatorIK
    AnimatorHumanoid* m_Humanoid = nullptr;   // owned; with a human avatar only
    AnimatorGenericAvatar* m_GenericAvatar = nullptr;   // owned; without a human avatar
    // What the bindings bind the controller, the clips' set and the avatar to (owned; built with
    // the bindings): the avatar evaluation's avatar and each controller layer's root-motion flag.
    dizozud::animation::ControllerBindingConstant* m_ControllerBinding = nullptr;
    dizozud::memory::DizozudAllocator m_ControllerBindingAllocator{kMemAnimation};
    bool m_LayersAffectMassCenter = false;     // the evaluation input's flag; a humanoid's input holds it too
    Transform* m_Root = nullptr; // the animator's own transform while bound
    int m_NestingDepth = 0;
    bool m_Visible = false;
    std::atomic<bool> m_PlayedGraphChanged{false};   // set by prepare jobs, read on the main thread
    std::vector<Renderer*> m_ContainedRenderers;
    std::vector<int> m_AnimatedRenderers;   // instance ids: a renderer may go before the animator

    // The optimised form: the skeleton's local pose (the default pose with the evaluated values),
    // its pose in the avatar root's space, and the transforms left below the avatar root with the
    // node each follows.
    dizozud::memory::DizozudAllocator m_PoseAllocator{kMemAnimation};
    std::vector<math::trsX> m_LocalPose;
    std::vector<math::trsX> m_RootSpacePose;
    AffinePose* m_GlobalPose = nullptr;
    const dizozud::animation::AvatarConstant* m_PoseAvatar = nullptr;   // the avatar's, while posed
    bool m_PoseReady = false;   // where no avatar data set holds the flag
    // Whether the skeleton pose holds this evaluation's pose: the avatar memory's flag.
    bool& SkeletonPoseReady();
    std::vector<ExposedTransform> m_ExposedTransforms;
    Transform* m_AvatarRoot = nullptr;
    // The transforms the skeleton pose and the humanoid's binding hold: each one destroyed under
    // the animator leaves an empty slot behind rather than a dangling one.
    std::vector<Object*> m_WatchedAvatarTransforms;
    void WatchAvatarTransforms();
    void UnwatchAvatarTransforms();
    void ForgetAvatarTransform(const Object* transform);
    static void OnAvatarTransformEvent(void* userData, void* sender, int eventType);
    JobFence m_SkeletonPoseFence;
    AutoDizozudDataSet m_AutoDataSet;

    // The link by which the controller (or override controller) tells this animator it changed.
    UserListNode m_ControllerLink{*this};
    // The link by which the avatar tells this animator its constant changed or it is going.
    UserListNode m_AvatarLink{*this};
    // Where the assets of the played graph (its clips, the controllers of a script's controller
    // playables) tell this animator they changed or are going.
    UserList m_Users{*this};
    // The controller playables of the bound graph, and the graph's root, held while named here:
    // script code may drop or release a node of a script's graph while the animator still
    // evaluates it or answers through it (also after it stopped), until it binds another graph.
    std::vector<HeldPlayable<AnimatorControllerPlayable>> m_ControllerPlayables;
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;   // owned
    HeldPlayable<AnimationPlayable> m_BoundPlayable;              // not owned
};

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", (TransferMetaFlags)0x800000);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", (TransferMetaFlags)0x800000);
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        // Older data said only whether the animator followed physics.
        bool animatePhysics = false;
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? kFixedStepUpdate : kFrameUpdate;
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", (TransferMetaFlags)0x800000);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", (TransferMetaFlags)0x800000);
    transfer.Align();
}
