#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorClipInfo.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorTransitionInfo.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/statemachine/ControllerConstant.h"

class AnimationLayerMixerPlayable;
class Animator;
class RezuZarozuzer;
class AnimationMixerPlayable;
class RuntimeAnimatorController;

// The result bits of the parameter operations.
enum GetSetValueResult : int
{
    kParameterMatchesType = 1,
    kParameterMismatchesType = 2,
    kParameterDoesNotExist = 4,
    kAnimatorNotInitialized = 8,
    kParameterIsControlledByCurve = 16,
    kAnimatorHasNoGraph = 64
};

enum StateInfoIndex : int
{
    kCurrentState = 0,
    kNextState = 1,
    kExitState = 2
};

// Evaluates one controller (an animator controller or an override controller) as a playable:
// owns the kernel's controller input, memory and workspace, and below itself a layer mixer with
// one mixer per layer whose inputs the kernel's state machines fill with the playables of the
// current and next state. Each update advances every state machine, resets the triggers that
// transitions consumed and sets the layer weights.
//
// Main thread for everything but Evaluate, which reads the graph from the animator's job. The
// state machines create and destroy playables only inside UpdateGraph.
class AnimatorControllerPlayable : public AnimationPlayable,
                                   private dizozud::statemachine::IStateMachinePlayableGraph,
                                   private dizozud::statemachine::IStateMachineBehaviourPlayer
{
public:
    explicit AnimatorControllerPlayable(ScriptingObject* instance = nullptr);
    ~AnimatorControllerPlayable() override;

    // Null clears everything. The clips follow the controller's list (overrides applied).
    void SetAnimatorController(RuntimeAnimatorController* controller);
    // An override controller of the controller this plays (the same blob): the state machines
    // go on where they are (states, times, parameters, layer weights, behaviours), only the clips
    // it replaces change in the state playables. Another controller is set as a new one.
    void SetOverrideController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetAnimatorController() const;
    bool IsInitialized() const { return m_Constant != nullptr && m_Memory != nullptr; }
    // Whether the states the last update played (a transition's both) ask for IK on the feet.
    bool GetIKOnFeet() const { return m_Workspace != nullptr && m_Workspace->m_IKOnFeet; }
    // Ends the first evaluation (the first update with time) once the animator has moved after
    // it: the state machines then send their states updates, not entries.
    void ClearFirstEvaluationFlag()
    {
        if (m_Memory != nullptr && m_Memory->m_FirstEval == 1)
            m_Memory->m_FirstEval = 2;
    }
    const std::vector<AnimationClip*>& GetClips() const { return m_Clips; }
    // What the clips animate as one set (the controller's, or this playable's own when the
    // controller has none); null without controller. Main thread.
    const AnimationSetBindings* GetSetBindings() const { return m_SetBindings; }
    // The controller's blob (null without controller).
    const dizozud::animation::ControllerConstant* GetControllerConstant() const { return m_Constant; }
    // Each layer's root-motion flag, as the animator's controller binding gives it (null: every
    // layer's motion reaches the root). Main thread, outside evaluation.
    void ApplyLayerRootMotionFlags(const dizozud::animation::ControllerBindingConstant* binding);

    // The state machines' updates send behaviour messages and may rebuild the memory: the
    // graph's prepare stays on the main thread.
    bool IsMultithreadable() override { return false; }
    void PrepareFrame(const FrameData& frame, Playable* parent) override;
    void UpdateGraph(float step);
    void SetSpeed(float speed);
    void DeallocateResources() override;

    void Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out, AnimatorEvaluationScratch& scratch) const override;
    void CollectClips(std::vector<AnimationClip*>& clips) const override;
    void CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables) override;
    void AssignClipIndices(const std::vector<AnimationClip*>& clips) override;
    // The controller tells of its clips' changes and deletion (and its own) to its users.
    void AddObjectUser(UserList& users) override;
    void ClearBindings() override;
    // Rebuilds the memory when the controller no longer holds the blob it was made from.
    void SyncControllerConstant();
    void PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) const override;

    // Parameters by name hash.
    int SetFloat(int id, float value);
    int SetInteger(int id, int value);
    int SetBool(int id, bool value);
    int GetFloat(int id, float& value) const;
    int GetInteger(int id, int& value) const;
    int GetBool(int id, bool& value) const;
    int SetTrigger(int id) { return SetBool(id, true); }
    int ResetTrigger(int id) { return SetBool(id, false); }
    int ParameterControlledByCurve(int id) const;
    // A parameter a curve drives, from the evaluated values: the curve's value where the clips
    // reach it, what they leave uncovered the parameter's default (as for any animated value).
    static float CurveDrivenValue(const AnimatorValueBuffer& out, int slot, float defaultValue);
    // The controller's parameters in its order: each one's name (from the controller's names),
    // type (1 float, 3 int, 4 bool, 9 trigger) and default. None while not initialized.
    struct ParameterDescription
    {
        std::string name;
        int type = 0;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    std::vector<ParameterDescription> GetParameters() const;
    std::string ResolveHash(int hash) const;

    // Layers and states.
    int GetLayerCount() const;
    // Whether the layer asks for an IK pass of its own; false for no such layer.
    bool LayerHasIKPass(int index) const;
    bool ValidateLayerIndex(int index) const;
    std::string GetLayerName(int index) const;
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int index) const;
    void SetLayerWeight(int index, float weight);
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    bool GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips) const;
    void GotoState(int layer, int stateHash, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(int layer, int stateHash, float fixedTime, float transitionDuration, float transitionTime);

    // State machine behaviours (AnimatorControllerPlayableBehaviours.cpp), main thread: one
    // instance per behaviour of the controller, a copy (hidden, never saved) unless its class is
    // shared between animators; the messages of the last update fired once to them. The owner
    // is the animator the behaviours are told about (state machine enter and exit reach them
    // inside the update, as the state machines pass a sub state machine's entry or exit).
    void SetupStateMachineBehaviours(Animator& owner);
    void SetBehaviourOwner(Animator& owner);
    void CleanupStateMachineBehaviours();
    // The behaviours' message methods are found once per script class, in its script cache:
    // these name the cache's state message slots and give each its check (the animator's class
    // initialisation and clean-up).
    static void RegisterBehaviourMessageSlots();
    static void UnregisterBehaviourMessageSlots();
    // After each evaluation, on the main thread: takes the state messages the state machines
    // left per layer, then fires those in `messages` (StateMachineMessage bits). The state messages stay recorded
    // until the next take, so the move pass fires from the same update. True when a behaviour's
    // method for one of the messages ran without throwing (for the move, the behaviour then took
    // the root motion over).
    void TakeStateMachineMessages();
    bool FireStateMachineBehaviours(Animator& animator, uint32_t messages);
    const std::vector<PPtr<RezuZarozuzer>>& GetStateMachineBehaviourInstances() const { return m_Behaviours; }
    // What the state machines report their messages to (the kernel's face of this playable).
    dizozud::statemachine::IStateMachineBehaviourPlayer& GetBehaviourPlayer() { return *this; }

    // Playback of a recording: the recorded controller memory becomes this playable's, which
    // then holds still (the recorder's flag). False, nothing changed, for a memory of another
    // layout.
    bool SetRecorderData(const dizozud::animation::ControllerMemory& recorded);

    const dizozud::animation::ControllerMemory* GetControllerMemory() const { return m_Memory; }
    dizozud::animation::ControllerMemory* GetControllerMemory() { return m_Memory; }

private:
    // The state machine's graph and behaviour player faces.
    dizozud::statemachine::IStateMachinePlayable* CreateMixer() override;
    dizozud::statemachine::IStateMachineClipPlayable* CreateClipPlayable(AnimationClip* clip) override;
    dizozud::statemachine::IStateMachinePlayable* CreatePosePlayable(dizozud::statemachine::IStateMachinePlayable* layer) override;
    void Connect(dizozud::statemachine::IStateMachinePlayable* source, dizozud::statemachine::IStateMachinePlayable* target,
                 int targetPort) override;
    void Disconnect(dizozud::statemachine::IStateMachinePlayable* target, int port) override;
    void DestroyRecursive(dizozud::statemachine::IStateMachinePlayable* playable) override;
    float GetAverageDuration(AnimationClip* clip) override;
    // A behaviour that tore the memory down (or rebuilt it) inside the update ends it.
    bool IsSenderEnabled() const override { return IsInitialized() && !m_TornDownInUpdate; }
    // State machine enter and exit reach the behaviours at once, inside the update (on the main
    // thread: these playables are never prepared on workers), so what they set steers the
    // selector's transitions of that same update.
    bool HasStateMachineBehaviour() const override { return !m_Behaviours.empty(); }
    void FireStateMachineBehaviour(uint32_t fullPathID, int layerIndex, uint32_t message) override;

    void BuildMemory();
    void UpdateStateMachines(float step);
    void RebuildMemory();
    void TakeSetBindings(const AnimationSetBindings* shared);
    // The evaluated values of the curves that drive float parameters become those parameters.
    void TakeCurveParameters(const AnimatorGenericBindings& bindings, const AnimatorValueBuffer& out) const;
    void ClearMemory();
    void ApplyLayerValueMasks();
    void ReplaceClipsBelow(AnimationPlayable* node, const std::vector<AnimationClip*>& previous);
    void GenerateGraph();
    void ApplyLayerWeights();
    void ResetConsumedTriggers();
    const dizozud::animation::LayerConstant* GetLayer(int index) const;
    const dizozud::statemachine::StateMachineConstant* GetLayerStateMachine(int layer) const;
    dizozud::statemachine::StateMachineMemory* GetLayerMemory(int layer) const;
    bool ValidateGoToState(int& layer, int stateHash) const;
    bool GetStateInfoFromIndex(int layer, int32_t stateIndex, AnimatorStateInfo& info) const;
    bool FireStateMessage(Animator& animator, int layer, int32_t stateIndex, uint32_t message);
    void FireStateMachineMessage(Animator& animator, uint32_t fullPathID, int layer, uint32_t message);
    const dizozud::ValueConstant* FindParameter(int id) const;
    bool IsDrivenByCurve(const dizozud::ValueConstant& parameter) const;
    template<class T>
    int SetValue(int id, T value, uint32_t type, uint32_t altType);
    template<class T>
    int GetValue(int id, T& value, uint32_t type, uint32_t altType) const;

    dizozud::memory::DizozudAllocator m_Allocator;
    PPtr<RuntimeAnimatorController> m_Controller;
    const dizozud::animation::ControllerConstant* m_Constant = nullptr;
    dizozud::animation::ControllerInput* m_Input = nullptr;
    dizozud::animation::ControllerMemory* m_Memory = nullptr;
    dizozud::animation::ControllerWorkspace* m_Workspace = nullptr;
    // The clips' set, the controller's or this playable's own; one reference held.
    const AnimationSetBindings* m_SetBindings = nullptr;
    // Per controller value: whether a clip curve drives it (script writes are refused then).
    std::vector<bool> m_ParameterCurves;
    // The float parameters clip curves drive, with the animator slot of the curve's value as last
    // looked up (valid while the animator's bindings keep their build id).
    struct CurveParameter
    {
        AnimationSetBindings::Binding binding;
        uint32_t index = 0;          // in the memory's float values
        float defaultValue = 0.0f;   // where no clip reaches the curve
        mutable int slot = -1;
    };
    std::vector<CurveParameter> m_CurveParameters;
    mutable uint64_t m_CurveSlotsBuild = 0;
    std::vector<AnimationClip*> m_Clips;
    std::vector<std::pair<float, float>> m_ClipRanges;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    // Per state machine, one mixer per motion set: the kernel's layer slots.
    std::vector<std::vector<dizozud::statemachine::IStateMachinePlayable*>> m_MotionSetMixers;
    // The bindings of the last evaluation: what a pose playable evaluates its frozen layer with.
    // The animator that owns this playable keeps them until it evaluates with others.
    mutable const AnimatorGenericBindings* m_LastBindings = nullptr;
    float m_Speed = 1.0f;
    std::vector<PPtr<RezuZarozuzer>> m_Behaviours;   // by the controller's behaviour index
    std::vector<PPtr<RezuZarozuzer>> m_OwnedCopies;
    std::vector<int32_t> m_EnteredStates;   // per layer: the state whose enter was sent, -1 none
    struct RecordedMessages
    {
        uint32_t current = dizozud::statemachine::kNoMessage;
        uint32_t next = dizozud::statemachine::kNoMessage;
        int32_t currentState = -1;
        int32_t nextState = -1;
    };
    std::vector<RecordedMessages> m_RecordedMessages;   // per layer, from the last update
    PPtr<Animator> m_BehaviourOwner;
    // Within UpdateGraph a behaviour may clear the memory: the blocks the state machine being
    // evaluated still writes are kept until the update has returned.
    struct RetiredMemory
    {
        dizozud::animation::ControllerInput* input = nullptr;
        dizozud::animation::ControllerMemory* memory = nullptr;
        dizozud::animation::ControllerWorkspace* workspace = nullptr;
        const AnimationSetBindings* setBindings = nullptr;
        std::vector<std::vector<dizozud::statemachine::IStateMachinePlayable*>> mixers;
    };
    std::vector<RetiredMemory> m_Retired;
    bool m_InUpdate = false;
    bool m_TornDownInUpdate = false;
    void ReleaseRetiredMemory();
};
