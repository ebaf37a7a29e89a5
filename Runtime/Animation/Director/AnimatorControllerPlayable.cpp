/*
 * Runs an animator controller as a playable: it turns the controller's constant into live memory
 * and a graph, steps the state machines each frame and blends their layers. Setting a controller
 * builds memory, workspace, clip bindings and a tree with one layer mixer and one mixer per layer.
 * PrepareFrame then advances the state machines, which call back into this class to create,
 * connect and destroy the clips below those mixers, and Evaluate blends the result and feeds
 * curve-driven parameters back. Nearly everything depends on m_Constant and m_Memory, so queries
 * test IsInitialized first. Memory given up during an update is retired and freed only after that
 * update returns.
 */
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Runtime/dizozud/animation/AnimationSet.h"
#include "Runtime/dizozud/generic/ValueArray.h"
#include "Runtime/dizozud/generic/ValueArraySection.h"

using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

namespace
{
// The kernel hands back its own interface pointers, which are only one base of the node classes,
// so reaching the AnimationPlayable side takes a cross cast. Null, or an object that is no
// AnimationPlayable, gives null, and callers test for it.
AnimationPlayable* NodeOf(IStateMachinePlayable* playable)
{
    return dynamic_cast<AnimationPlayable*>(playable);
}

// A caller may name a state by its full path, its path or its bare name; a match on one of the
// three hashes is enough.
bool MatchesState(const AnimatorStateInfo& info, int hash)
{
    return info.fullPathHash == hash || info.pathHash == hash || info.nameHash == hash;
}
}

AnimatorControllerPlayable::AnimatorControllerPlayable(ScriptingObject* instance) : AnimationPlayable(instance), m_Allocator(kMemAnimation)
{
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // Returns the graph, the kernel blocks and the reference to the clip set while m_Allocator,
    // which frees the blocks, still exists.
    ClearMemory();
}

RuntimeAnimatorController* AnimatorControllerPlayable::GetAnimatorController() const
{
    return m_Controller;
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // The same controller keeps its states, times and parameters; only a blob it rebuilt since
    // is taken afresh.
    if (m_Controller == PPtr<RuntimeAnimatorController>(controller))
    {
        SyncControllerConstant();
        return;
    }
    // The pointer has to be in place before the rebuild, because BuildMemory reads the controller
    // from m_Controller.
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    RebuildMemory();
}

void AnimatorControllerPlayable::RebuildMemory()
{
    // BuildMemory appends to lists that it expects empty, so clearing comes first. States, times
    // and parameter values are lost here. Called from inside an update, the old blocks outlive
    // this call as retired memory.
    ClearMemory();
    BuildMemory();
}

// A controller destroyed, emptied or rebuilt frees the blob this playable's memory was made
// from: it is given up before anything reads it again.
void AnimatorControllerPlayable::SyncControllerConstant()
{
    // Only the address of the constant is compared. A missing controller counts as a null
    // constant, so a playable that is already empty has nothing to do, while one whose last build
    // failed also holds null and tries again here.
    RuntimeAnimatorController* controller = m_Controller;
    const ControllerConstant* constant = controller != nullptr ? controller->GetAsset() : nullptr;
    if (constant != m_Constant)
        RebuildMemory();
}

void AnimatorControllerPlayable::ClearBindings()
{
    // The sync may replace the whole graph below this playable, so it runs before the base call,
    // which then works on the graph that remains.
    SyncControllerConstant();
    AnimationPlayable::ClearBindings();
}

void AnimatorControllerPlayable::SetOverrideController(RuntimeAnimatorController* controller)
{
    // Memory can be kept only when the new controller uses the very same constant and lists as
    // many clips, since state and clip indices then still fit. In other cases, a null controller
    // included, everything is built from scratch.
    if (!IsInitialized() || controller == nullptr || controller->GetAsset() != m_Constant ||
        controller->GetAnimationClips().size() != m_Clips.size())
    {
        m_Controller = PPtr<RuntimeAnimatorController>(controller);
        RebuildMemory();
        return;
    }
    // This copy is what maps old clips to new ones: m_Clips is refilled below, and the graph still
    // plays the old clips until ReplaceClipsBelow has run.
    const std::vector<AnimationClip*> previous = m_Clips;
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    m_Clips.clear();
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
        m_Clips.push_back(clip);
    // The reference to the old set is given back, and both parameter lists are emptied because
    // TakeSetBindings appends to them. Without that, m_ParameterCurves would hold two entries per
    // parameter and its later half would never be looked at.
    ReleaseAnimationSetBindings(m_SetBindings);
    m_SetBindings = nullptr;
    m_ParameterCurves.clear();
    m_CurveParameters.clear();
    // The curve parameters made next have had no slot lookup, so the bindings build remembered for
    // the old ones is forgotten.
    m_CurveSlotsBuild = 0;
    TakeSetBindings(controller->GetAnimationSetBindings());
    if (m_SetBindings == nullptr)
    {
        // UpdateStateMachines reads m_SetBindings without testing it, so a playable without a set
        // must not stay initialized.
        ClearMemory();
        return;
    }
    // Runs after TakeSetBindings, which has just filled m_ClipRanges for the new clips. Only the
    // clips are exchanged; the playables, their connections and the state machines' times stay.
    ReplaceClipsBelow(m_LayerMixer, previous);
    // The layers' masks still point into the set released above, so they are fetched again from
    // the new one.
    ApplyLayerValueMasks();
}

// A clip playable of clip i of the previous list plays clip i of the new one.
void AnimatorControllerPlayable::ReplaceClipsBelow(AnimationPlayable* node, const std::vector<AnimationClip*>& previous)
{
    // Empty ports come back as null from GetAnimationInput, and the layer mixer itself is null
    // before a graph exists.
    if (node == nullptr)
        return;
    // A clip listed twice is taken at its first index, the same choice CreateClipPlayable makes.
    if (AnimationClipPlayable* clip = dynamic_cast<AnimationClipPlayable*>(node))
        for (size_t i = 0; i < previous.size(); ++i)
            if (previous[i] != nullptr && previous[i] == clip->GetAsset())
            {
                clip->SetClip(m_Clips[i]);
                clip->Bind((int)i, m_ClipRanges[i].first, m_ClipRanges[i].second);
                // Stopping at the first match matters when clips trade places. With {A, B} before
                // and {B, A} now, a playable of A becomes B at index 0; going on to index 1 would
                // find B in the previous list and turn it back into A.
                break;
            }
    // The walk goes through every kind of node, because clips sit several levels down: layer
    // mixer, the layer's mixer, the state's playable, then clips.
    for (int port = 0; port < node->Playable::GetInputCount(); ++port)
        ReplaceClipsBelow(node->GetAnimationInput(port), previous);
}

void AnimatorControllerPlayable::DeallocateResources()
{
    // Clearing comes before the controller is let go. With m_Controller empty afterwards, a later
    // SyncControllerConstant compares null with null and builds nothing.
    ClearMemory();
    m_Controller = PPtr<RuntimeAnimatorController>();
    AnimationPlayable::DeallocateResources();
}

void AnimatorControllerPlayable::BuildMemory()
{
    RuntimeAnimatorController* controller = m_Controller;
    // m_Constant is what the memory is made from and what later syncs compare against. A
    // controller without one leaves the playable uninitialized, which is a valid resting state.
    m_Constant = controller != nullptr ? controller->GetAsset() : nullptr;
    if (m_Constant == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
        m_Clips.push_back(clip);
    // Follows the clip list, whose size decides whether the controller's set can be shared and how
    // many ranges are cached.
    TakeSetBindings(controller->GetAnimationSetBindings());
    m_Input = CreateControllerInput(*m_Constant, m_Allocator);
    m_Memory = CreateControllerMemory(*m_Constant, m_Allocator);
    m_Workspace = CreateControllerWorkspace(*m_Constant, m_Allocator);
    // All four are needed together. If one is missing, ClearMemory also gives back those that were
    // made, so the playable is either complete or empty.
    if (m_Input == nullptr || m_Memory == nullptr || m_Workspace == nullptr || m_SetBindings == nullptr)
    {
        ClearMemory();
        return;
    }
    // m_Speed survives rebuilds and may have been set before any memory existed, so each new input
    // block starts from it.
    m_Input->m_Speed = m_Speed;
    GenerateGraph();
}

void AnimatorControllerPlayable::ReleaseRetiredMemory()
{
    // Runs only when no update is in progress: the state machine code on the stack may still be
    // using these blocks. Each entry holds one complete former memory, and several can pile up if
    // behaviours change the controller more than once in one update.
    for (RetiredMemory& retired : m_Retired)
    {
        DestroyControllerWorkspace(retired.workspace, m_Allocator);
        DestroyControllerMemory(retired.memory, m_Allocator);
        DestroyControllerInput(retired.input, m_Allocator);
        ReleaseAnimationSetBindings(retired.setBindings);
    }
    m_Retired.clear();
}

void AnimatorControllerPlayable::ClearMemory()
{
    // The behaviours are cleaned up first, before the graph, the memory and the constant they
    // belong to are given up.
    CleanupStateMachineBehaviours();
    // Ports are emptied, not removed: clearing the inputs would also drop the output slot that
    // binds this playable to its director controller.
    for (int port = 0; port < Playable::GetInputCount(); ++port)
        if (AnimationPlayable* child = GetAnimationInput(port))
        {
            // The link is cut before the child is freed, so the port never refers to a destroyed
            // playable. GenerateGraph fills the emptied port again.
            Playable::Disconnect(this, port);
            DestroyAnimationPlayableRecursive(child);
        }
    // Pointed into the tree just destroyed; the other methods take null to mean that there is no
    // graph.
    m_LayerMixer = nullptr;
    // Until the next Evaluate sets it again, CreatePosePlayable has no bindings and makes an empty
    // pose.
    m_LastBindings = nullptr;
    // Nothing is retired for a playable that never had memory. A build that failed halfway passes
    // the test through the blocks it did make.
    if (m_Memory != nullptr || m_Input != nullptr || m_Workspace != nullptr || m_SetBindings != nullptr)
    {
        RetiredMemory retired;
        retired.input = m_Input;
        retired.memory = m_Memory;
        retired.workspace = m_Workspace;
        retired.setBindings = m_SetBindings;
        // The swap hands over the table's storage itself. A state machine that is running holds
        // m_MotionSetMixers[i].data() as its output array, and that address has to stay valid
        // until its evaluation returns.
        retired.mixers.swap(m_MotionSetMixers);
        m_Retired.push_back(std::move(retired));
        // Once set, the flag stays set through further teardowns in the same update; UpdateGraph
        // resets it at both ends. Outside an update it is left as it was.
        m_TornDownInUpdate = m_TornDownInUpdate || m_InUpdate;
    }
    // Outside an update no caller is working on the old blocks, so they are freed at once;
    // otherwise UpdateGraph frees them when it finishes.
    if (!m_InUpdate)
        ReleaseRetiredMemory();
    m_MotionSetMixers.clear();
    m_SetBindings = nullptr;
    m_Workspace = nullptr;
    m_Memory = nullptr;
    m_Input = nullptr;
    // With the constant and the memory null, IsInitialized no longer holds, so callers that resume
    // after a teardown find an empty playable and not the retired blocks.
    m_Constant = nullptr;
    // These lists are indexed by the old controller's clips and parameters, and the next build
    // appends to them.
    m_Clips.clear();
    m_ClipRanges.clear();
    m_ParameterCurves.clear();
    m_CurveParameters.clear();
}

// The controller's own set when it has one for these clips, else one of this playable's own;
// what the parameters need of it is copied once here. The set is held until the memory is
// cleared: the state machines read it on the prepare workers, while the controller may drop its
// own reference on the main thread (a clip changed; its players then rebuild).
void AnimatorControllerPlayable::TakeSetBindings(const AnimationSetBindings* shared)
{
    // A shared set is used only if its clip count equals this list's, because clip indices are
    // exchanged between the two.
    if (shared != nullptr && shared->animationSet != nullptr && shared->animationSet->m_ClipCount == m_Clips.size())
    {
        // Shared or own, m_SetBindings ends up holding one reference, and both kinds go back
        // through ReleaseAnimationSetBindings.
        RetainAnimationSetBindings(shared);
        m_SetBindings = shared;
    }
    else
        m_SetBindings = CreateAnimationSetBindings(m_Constant, m_Clips, m_Allocator);
    // A null clip keeps the range (0, 0), hence a duration of 0, and its place in the list, so
    // that index i means the same clip in m_Clips, m_ClipRanges and the set.
    m_ClipRanges.assign(m_Clips.size(), std::pair<float, float>(0.0f, 0.0f));
    for (size_t i = 0; i < m_Clips.size(); ++i)
        if (m_Clips[i] != nullptr)
            m_ClipRanges[i] = m_Clips[i]->GetPlayedRange();
    const ValueArrayConstant* values = m_Constant->m_Values.Get();
    const ValueArray* defaults = m_Constant->m_DefaultValues.Get();
    // Without a set or without parameters the loop does nothing and both lists stay empty, so no
    // parameter counts as driven.
    for (uint32_t p = 0; m_SetBindings != nullptr && values != nullptr && p < values->m_Count; ++p)
    {
        const int32_t curve = m_SetBindings->GetParameterCurve((int32_t)p);
        // One entry per parameter, whatever its type, since IsDrivenByCurve indexes this list by
        // the parameter's position. An int parameter with a curve is therefore marked and refused
        // by SetValue, although only floats go on to m_CurveParameters.
        m_ParameterCurves.push_back(curve >= 0);
        const ValueConstant& parameter = values->m_ValueArray[p];
        // Only a float parameter takes a float curve's value, as the kernel copies by type.
        if (curve < 0 || parameter.m_Type != kFloatType)
            continue;
        CurveParameter driven;
        // The binding is kept rather than a slot: slots depend on the animator's bindings, which
        // can be rebuilt, and are looked up in TakeCurveParameters.
        driven.binding = m_SetBindings->floatBindings[(size_t)curve];
        driven.index = parameter.m_Index;
        // The controller's default is copied here because evaluation mixes it in for the share of
        // the weight that no clip wrote.
        if (defaults != nullptr && parameter.m_Index < defaults->m_FloatCount)
            driven.defaultValue = defaults->m_FloatValues[parameter.m_Index];
        m_CurveParameters.push_back(driven);
    }
}

// One layer mixer below this playable; layer i's mixer is its input i.
namespace
{
const ValueArrayMask* LayerValueMask(const AnimationSetBindings* set, uint32_t layer)
{
    // A layer the set does not know gets no value mask, and neither does any layer while there is
    // no set.
    const AnimationSet* animationSet = set != nullptr ? set->animationSet : nullptr;
    return animationSet != nullptr && layer < animationSet->m_LayerCount ? animationSet->m_LayerMaskArray[layer] : nullptr;
}

// Blending mode 1 is additive. A layer with a skeleton mask reaches the transforms whose path
// has a weight above 0 in it (and the root while any has) and the clip set's values its value
// mask passes; a humanoid's muscle channels are masked by the layer's body mask.
AnimationLayerMixerPlayable::LayerParameters LayerParametersOf(const LayerConstant& layer, const ValueArrayMask* valueMask)
{
    AnimationLayerMixerPlayable::LayerParameters parameters;
    parameters.additive = layer.m_LayerBlendingMode == 1;
    const SkeletonMask* mask = layer.m_SkeletonMask.Get();
    // A mask without entries counts as no mask, so the layer reaches all transforms.
    if (mask != nullptr && mask->m_Count > 0 && !mask->m_Data.IsNull())
    {
        // Set even if no weight is above 0. The path list is then empty while the layer still
        // counts as masked, which differs from a layer without a mask.
        parameters.masked = true;
        parameters.valueMask = valueMask;
        // A weight serves only as a yes or no: 0.3 and 1 both add the path, 0 leaves it out.
        for (uint32_t i = 0; i < mask->m_Count; ++i)
            if (mask->m_Data[i].m_Weight > 0.0f)
                parameters.maskPaths.push_back(mask->m_Data[i].m_PathHash);
        std::sort(parameters.maskPaths.begin(), parameters.maskPaths.end());
    }
    // A body mask reaches the parts whose bits it sets: an empty one no muscle at all (a layer
    // made without a mask gets the whole body when it is made).
    const human::HumanPoseMask& body = layer.m_BodyMask;
    // A full body mask is left as bodyMasked false, which says the same without a list to check.
    if (!body.all())
    {
        parameters.bodyMasked = true;
        parameters.bodyMask.resize(66);
        for (int i = 0; i < 66; ++i)
            parameters.bodyMask[(size_t)i] = body.test(i);
    }
    return parameters;
}
}

namespace
{
// Only a state that does not write defaults reads what its layer made before; without one the
// layers keep nothing and cost nothing more.
bool HasStateKeepingValues(const ControllerConstant& constant)
{
    // One such state in one machine is enough to decide for the whole controller. Missing machines
    // and states are passed over.
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        if (const StateMachineConstant* machine = constant.m_StateMachineArray[i].Get())
            for (uint32_t s = 0; s < machine->m_StateConstantCount; ++s)
                if (const StateConstant* state = machine->m_StateConstantArray[s].Get(); state != nullptr && !state->m_WriteDefaultValues)
                    return true;
    return false;
}
}

// The layers' value masks are the set's: a new set gives them anew.
void AnimatorControllerPlayable::ApplyLayerValueMasks()
{
    // The parameters are read-only where they live, so each layer's are copied, changed and set
    // again. The root motion flag and the path list travel along in the copy and survive the
    // change of set.
    for (uint32_t l = 0; m_LayerMixer != nullptr && m_Constant != nullptr && l < m_Constant->m_LayerCount; ++l)
        if (const AnimationLayerMixerPlayable::LayerParameters* parameters = m_LayerMixer->GetLayerParameters((int)l))
        {
            AnimationLayerMixerPlayable::LayerParameters masked = *parameters;
            // Matches LayerParametersOf: only a layer with a skeleton mask carries a value mask.
            masked.valueMask = masked.masked ? LayerValueMask(m_SetBindings, l) : nullptr;
            m_LayerMixer->SetLayerParameters((int)l, std::move(masked));
        }
}

void AnimatorControllerPlayable::ApplyLayerRootMotionFlags(const dizozud::animation::ControllerBindingConstant* binding)
{
    // The flags live in the layer mixer's parameters. GenerateGraph makes those afresh without
    // them, so they have to be applied again after a rebuild.
    for (uint32_t l = 0; m_LayerMixer != nullptr && m_Constant != nullptr && l < m_Constant->m_LayerCount; ++l)
        if (const AnimationLayerMixerPlayable::LayerParameters* parameters = m_LayerMixer->GetLayerParameters((int)l))
        {
            AnimationLayerMixerPlayable::LayerParameters flagged = *parameters;
            // Root motion is on unless the binding says otherwise. With a binding of two layers
            // and a controller of three, the third layer gets true; without a binding all of them
            // do.
            flagged.rootMotion = binding == nullptr || l >= binding->m_LayerCount || binding->m_LayerRootMotionFlags[l] != 0;
            m_LayerMixer->SetLayerParameters((int)l, std::move(flagged));
        }
}

void AnimatorControllerPlayable::GenerateGraph()
{
    // Needs m_Constant, m_Memory and m_SetBindings in place and port 0 empty, as ClearMemory
    // leaves it.
    m_LayerMixer = DERUD_NEW(AnimationLayerMixerPlayable, kMemDirector)();
    // After a rebuild the port exists already and is reused; -1 asks for a new one the first time.
    // The graph thus stays on input 0 however often it is rebuilt.
    Playable::Connect(m_LayerMixer, this, 0, Playable::GetInputCount() > 0 ? 0 : -1);
    Playable::SetInputWeight(0, 1.0f);
    // The table is addressed by state machine, then by motion set. It gets its full size before
    // any address is taken from it; an entry no layer claims stays null.
    m_MotionSetMixers.assign(m_Constant->m_StateMachineCount, {});
    for (uint32_t i = 0; i < m_Constant->m_StateMachineCount; ++i)
        if (const StateMachineConstant* machine = m_Constant->m_StateMachineArray[i].Get())
            m_MotionSetMixers[i].assign(machine->m_MotionSetCount, nullptr);
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        const LayerConstant* layer = m_Constant->m_LayerArray[l].Get();
        // A missing layer still gets a mixer. Skipping it would shift the ports of the layers
        // after it, and layer l must be input l.
        AnimationMixerPlayable* mixer = DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
        Playable::Connect(mixer, m_LayerMixer, 0, -1);
        if (layer != nullptr)
            m_LayerMixer->SetLayerParameters((int)l, LayerParametersOf(*layer, LayerValueMask(m_SetBindings, l)));
        // Layers that share a machine differ in their motion set. If layer 0 owns machine 0 and
        // layer 1 is synchronized with it as motion set 1, their mixers become entries [0][0] and
        // [0][1], and one machine fills both.
        if (layer != nullptr && layer->m_StateMachineIndex < m_MotionSetMixers.size() &&
            layer->m_StateMachineMotionSetIndex < m_MotionSetMixers[layer->m_StateMachineIndex].size())
            m_MotionSetMixers[layer->m_StateMachineIndex][layer->m_StateMachineMotionSetIndex] = mixer;
    }
    m_LayerMixer->SetKeepsLayerValues(HasStateKeepingValues(*m_Constant));
    // Gives the new ports their weights at once, so an evaluation that comes before the first
    // update already blends by them.
    ApplyLayerWeights();
}

void AnimatorControllerPlayable::SetSpeed(float speed)
{
    // Kept here as well as in the input block, because a rebuild replaces the block.
    m_Speed = speed;
    if (m_Input != nullptr)
        m_Input->m_Speed = speed;
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frame, Playable* parent)
{
    AnimationPlayable::PrepareFrame(frame, parent);
    if (!IsInitialized())
        return;
    // The controller may have been rebuilt since the last frame, and this is the last chance to
    // notice before the constant is read.
    SyncControllerConstant();
    // Tested again because the sync can end without memory. During playback the recorded states
    // stand, so time does not advance them.
    if (!IsInitialized() || m_Memory->m_InPlayback)
        return;
    // The difference is formed first and only the result is narrowed to float, which keeps small
    // steps exact when the time itself is large.
    const float step = (float)(frame.time - frame.lastTime);
    // m_FirstEval leaves 0 with the first step that moves time, backwards included. A frame with a
    // step of 0 keeps it at 0.
    if (m_Memory->m_FirstEval == 0 && step != 0.0f)
        m_Memory->m_FirstEval = 1;
    UpdateGraph(step);
}

void AnimatorControllerPlayable::UpdateGraph(float step)
{
    // State machines call behaviours in the middle of an update, and those can call back into this
    // playable. A nested update would run on the same workspace, so it is dropped.
    if (!IsInitialized() || m_InUpdate)
        return;
    m_InUpdate = true;
    m_TornDownInUpdate = false;
    UpdateStateMachines(step);
    m_InUpdate = false;
    m_TornDownInUpdate = false;
    // EvaluateStateMachine has returned by now, so blocks that a behaviour caused to be retired
    // have no user left.
    ReleaseRetiredMemory();
}

void AnimatorControllerPlayable::UpdateStateMachines(float step)
{
    // The flags say what this update consumed. Left over from the last one, they would clear a
    // trigger that was set again since.
    if (m_Workspace->m_TriggerResetFlags != nullptr)
        std::memset(m_Workspace->m_TriggerResetFlags, 0, m_Workspace->m_TriggerResetFlagCount);
    // Gathered anew in each update: true if at least one state machine asks for it.
    m_Workspace->m_IKOnFeet = false;
    for (uint32_t i = 0; i < m_Constant->m_StateMachineCount; ++i)
    {
        const StateMachineConstant* machine = m_Constant->m_StateMachineArray[i].Get();
        StateMachineMemory* memory = m_Memory->m_StateMachineMemory[i].Get();
        StateMachineWorkspace* workspace = m_Workspace->m_StateMachineWorkspace[i];
        StateMachineOutput* output = m_Workspace->m_StateMachineOutput[i];
        // A machine that lacks one of its blocks is passed over; the others still run.
        if (machine == nullptr || memory == nullptr || workspace == nullptr || output == nullptr)
            continue;
        StateMachineInput input;
        input.m_DeltaTime = step;
        input.m_AnimationSet = m_SetBindings->animationSet;
        input.m_Speed = m_Input->m_Speed;
        // The machines share one set of parameter values, so each sees the same parameters during
        // an update.
        input.m_Values = m_Memory->m_Values.Get();
        // One array serves all the machines. The entries for machine i are written in the layer
        // loop just before it is evaluated, and the next machine may overwrite them.
        input.m_MotionSetTimingWeightArray = m_Workspace->m_MotionSetTimingWeightArray;
        input.m_FirstEval = (int32_t)m_Memory->m_FirstEval;
        input.m_BehaviourPlayer = this;
        input.m_Graph = this;
        for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
        {
            const LayerConstant* layer = m_Constant->m_LayerArray[l].Get();
            if (layer == nullptr || layer->m_StateMachineIndex != i)
                continue;
            // Motion set 0 marks the layer that owns the machine. Its goto request and layer index
            // are the ones the machine gets, and its timing weight is 1. A synchronized layer adds
            // its own weight only if it affects timing: at layer weight 0.4 its entry is 0.4,
            // otherwise 0.
            if (layer->m_StateMachineMotionSetIndex == 0)
            {
                input.m_GotoStateInfo = &m_Input->m_GotoStateInfos[l];
                input.m_LayerIndex = (int32_t)l;
                if (m_Workspace->m_MotionSetTimingWeightArray != nullptr)
                    m_Workspace->m_MotionSetTimingWeightArray[0] = 1.0f;
            }
            else if (layer->m_StateMachineMotionSetIndex < m_Workspace->m_MotionSetCount)
                m_Workspace->m_MotionSetTimingWeightArray[layer->m_StateMachineMotionSetIndex] =
                    layer->m_SyncedLayerAffectsTiming ? m_Memory->m_LayerWeights[l] : 0.0f;
        }
        // Tells the machine which mixer to fill for each motion set. The pointer goes into
        // m_MotionSetMixers, which is why ClearMemory moves that storage into the retired entry
        // and does not free it.
        output->m_MotionSetPlayableArray = m_MotionSetMixers[i].data();
        EvaluateStateMachine(*machine, input, *output, *memory, *workspace);
        // A behaviour can tear down or rebuild the memory during the call above. The members then
        // no longer belong to this loop, so the update ends here and touches neither the triggers
        // nor the layer weights.
        if (IsDisabled(input))
            return;
        m_Workspace->m_IKOnFeet = m_Workspace->m_IKOnFeet || output->m_IKOnFeet;
    }
    // Waits until every machine has run, so that one trigger can start transitions in several of
    // them during the same update.
    ResetConsumedTriggers();
    ApplyLayerWeights();
}

// Triggers stay set until a transition consumes them; then they fall at the end of that update.
void AnimatorControllerPlayable::ResetConsumedTriggers()
{
    ValueArray* values = m_Memory->m_Values.Get();
    if (values == nullptr || m_Workspace->m_TriggerResetFlags == nullptr)
        return;
    // Triggers live among the bools, so flag i belongs to m_BoolValues[i]. The shorter of the two
    // arrays ends the loop.
    for (uint32_t i = 0; i < m_Workspace->m_TriggerResetFlagCount && i < values->m_BoolCount; ++i)
        if (m_Workspace->m_TriggerResetFlags[i])
            values->m_BoolValues[i] = false;
}

void AnimatorControllerPlayable::ApplyLayerWeights()
{
    if (m_LayerMixer == nullptr || !IsInitialized())
        return;
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        // Layer 0 is the base and blends at 1, whatever weight is stored for it.
        float weight = 1.0f;
        if (l > 0)
        {
            weight = l < m_Memory->m_LayerCount ? m_Memory->m_LayerWeights[l] : 0.0f;
            const LayerConstant* layer = GetLayer((int)l);
            const StateMachineMemory* memory = layer != nullptr ? GetLayerMemory((int)l) : nullptr;
            // The state machine keeps a weight of its own per motion set, which scales the
            // layer's. A layer weight of 0.5 and an automatic weight of 0.4 give the mixer 0.2.
            if (memory != nullptr && layer->m_StateMachineMotionSetIndex < memory->m_MotionSetCount)
                weight *= memory->m_MotionSetAutoWeightArray[layer->m_StateMachineMotionSetIndex];
        }
        m_LayerMixer->SetInputWeight((int)l, weight);
    }
}

void AnimatorControllerPlayable::Evaluate(const AnimatorGenericBindings& bindings, AnimatorValueBuffer& out,
                                          AnimatorEvaluationScratch& scratch) const
{
    // CreatePosePlayable evaluates a layer outside this call and needs the bindings used last.
    // Only the address is kept, and ClearMemory drops it.
    m_LastBindings = &bindings;
    if (m_LayerMixer != nullptr)
        m_LayerMixer->Evaluate(bindings, out, scratch);
    // Comes after the layers have blended, since the parameters take the values in `out`. The
    // state machines see them in a later update.
    if (!m_CurveParameters.empty())
        TakeCurveParameters(bindings, out);
}

void AnimatorControllerPlayable::TakeCurveParameters(const AnimatorGenericBindings& bindings, const AnimatorValueBuffer& out) const
{
    ValueArray* values = m_Memory != nullptr ? m_Memory->m_Values.Get() : nullptr;
    if (values == nullptr)
        return;
    // Slots are looked up once per build of the bindings and reused while the build stays the
    // same.
    if (m_CurveSlotsBuild != bindings.GetBuildID())
    {
        m_CurveSlotsBuild = bindings.GetBuildID();
        for (const CurveParameter& parameter : m_CurveParameters)
            parameter.slot = bindings.FindFloatSlot(parameter.binding.path, parameter.binding.classID, parameter.binding.attribute);
    }
    // A curve that has no slot in these bindings leaves its parameter at the value it had.
    for (const CurveParameter& parameter : m_CurveParameters)
        if (parameter.slot >= 0 && (size_t)parameter.slot < out.weights.size() && parameter.index < values->m_FloatCount)
            values->m_FloatValues[parameter.index] = CurveDrivenValue(out, parameter.slot, parameter.defaultValue);
}

float AnimatorControllerPlayable::CurveDrivenValue(const AnimatorValueBuffer& out, int slot, float defaultValue)
{
    // A slot outside the buffer gives the parameter's default.
    if (slot < 0 || (size_t)slot >= out.weights.size())
        return defaultValue;
    const float weight = out.weights[(size_t)slot];
    // The slot's value is added as it stands, and the default fills whatever weight is missing up
    // to 1. A value of 0.5 at weight 0.25 with a default of 2 gives 0.5 + 0.75 * 2 = 2. At a
    // weight of 1 or more the default has no share; at 0 it is the whole result.
    const float rest = weight > 0.0f ? std::max(0.0f, 1.0f - weight) : 1.0f;
    const float value = weight > 0.0f ? out.Slot((size_t)slot)[0] : 0.0f;
    return value + rest * defaultValue;
}

void AnimatorControllerPlayable::PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events) const
{
    if (m_LayerMixer != nullptr)
        m_LayerMixer->PrepareAnimationEvents(weight, events);
}

void AnimatorControllerPlayable::CollectClips(std::vector<AnimationClip*>& clips) const
{
    // Taken from the controller's list and not from the graph, which holds only the clips of
    // states playing now. The bindings must cover clips that a later transition brings in.
    for (AnimationClip* clip : m_Clips)
        if (clip != nullptr)
            clips.push_back(clip);
}

void AnimatorControllerPlayable::CollectControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

void AnimatorControllerPlayable::AssignClipIndices(const std::vector<AnimationClip*>& clips)
{
    AnimationPlayable::AssignClipIndices(clips);
}

void AnimatorControllerPlayable::AddObjectUser(UserList& users)
{
    // The controller is linked besides what the base call covers, so the animator also hears when
    // the controller itself changes.
    if (RuntimeAnimatorController* controller = m_Controller)
        controller->GetUsers().AddUser(users);
    AnimationPlayable::AddObjectUser(users);
}

// --- the state machine's graph ---------------------------------------------------------------

IStateMachinePlayable* AnimatorControllerPlayable::CreateMixer()
{
    // Returned without a connection. The state machine places it with Connect and frees it with
    // DestroyRecursive.
    return DERUD_NEW(AnimationMixerPlayable, kMemDirector)();
}

IStateMachineClipPlayable* AnimatorControllerPlayable::CreateClipPlayable(AnimationClip* clip)
{
    AnimationClipPlayable* playable = DERUD_NEW(AnimationClipPlayable, kMemDirector)(clip);
    // The state machine sets this clip's time.
    playable->SetDrivenByStateMachine(true);
    for (size_t i = 0; clip != nullptr && i < m_Clips.size(); ++i)
        if (m_Clips[i] == clip)
        {
            // Binding at creation gives the playable its index and range at once, so a clip
            // started by a transition needs no AssignClipIndices first. A null clip, or one
            // outside the list, stays unbound.
            playable->Bind((int)i, m_ClipRanges[i].first, m_ClipRanges[i].second);
            break;
        }
    return playable;
}

// The pose one layer's mixer shows now, evaluated as its layer evaluates it (the bindings of its
// animator's last evaluation): the state machine freezes it before it changes the layer's
// playables. A synchronized layer's mixer shows its own motions, not its machine's owner's.
// Without bindings yet, or for a mixer that is no layer's, nothing.
IStateMachinePlayable* AnimatorControllerPlayable::CreatePosePlayable(IStateMachinePlayable* layerPlayable)
{
    AnimatorValueBuffer pose;
    const AnimationPlayable* layer = NodeOf(layerPlayable);
    int port = -1;
    // The layer's port is needed for what belongs to the layer and not to its mixer: its held
    // values and whether it is additive.
    for (int l = 0; m_LayerMixer != nullptr && layer != nullptr && port < 0 && l < m_LayerMixer->Playable::GetInputCount(); ++l)
        if (m_LayerMixer->GetAnimationInput(l) == layer)
            port = l;
    if (m_LastBindings != nullptr && port >= 0)
    {
        AnimatorEvaluationScratch scratch;
        scratch.held = m_LayerMixer->HeldValues(port, *m_LastBindings);
        // An additive layer's pose is the change it adds, as its clips sample there.
        const AnimationLayerMixerPlayable::LayerParameters* parameters = m_LayerMixer->GetLayerParameters(port);
        scratch.additive = parameters != nullptr && parameters->additive;
        // Evaluate expects a buffer already reset to the slot count of the bindings.
        pose.Reset(m_LastBindings->GetSlotCount());
        layer->Evaluate(*m_LastBindings, pose, scratch);
    }
    // Left without an evaluation, the buffer has no slots. Its size then differs from the
    // bindings' slot count, and AnimationPosePlayable writes nothing.
    return DERUD_NEW(AnimationPosePlayable, kMemDirector)(pose);
}

void AnimatorControllerPlayable::Connect(IStateMachinePlayable* source, IStateMachinePlayable* target, int targetPort)
{
    AnimationPlayable* from = NodeOf(source);
    AnimationPlayable* to = NodeOf(target);
    if (from == nullptr || to == nullptr)
        return;
    // The kernel may fill a later port before an earlier one, so empty ports are added until the
    // wanted one exists. Port 1 on a mixer without inputs adds two. A negative port skips this and
    // lets Playable::Connect append.
    if (targetPort >= 0)
        while (to->Playable::GetInputCount() <= targetPort)
            to->SetInputConnection(nullptr, -1);
    Playable::Connect(from, to, 0, targetPort);
}

void AnimatorControllerPlayable::Disconnect(IStateMachinePlayable* target, int port)
{
    // A port that was never made is ignored. Only the link is cut: the former input stays alive
    // until DestroyRecursive.
    if (AnimationPlayable* to = NodeOf(target))
        if (port >= 0 && port < to->Playable::GetInputCount())
            Playable::Disconnect(to, port);
}

void AnimatorControllerPlayable::DestroyRecursive(IStateMachinePlayable* playable)
{
    DestroyAnimationPlayableRecursive(NodeOf(playable));
}

// From the ranges cached when the controller was set: prepare jobs call this.
float AnimatorControllerPlayable::GetAverageDuration(AnimationClip* clip)
{
    // The length of the played range, not of the whole clip: a range from 0.5 to 2 gives 1.5. Null
    // and clips outside the list give 0.
    for (size_t i = 0; clip != nullptr && i < m_Clips.size(); ++i)
        if (m_Clips[i] == clip)
            return m_ClipRanges[i].second - m_ClipRanges[i].first;
    return 0.0f;
}

// --- recording -------------------------------------------------------------------------------

namespace
{
void CopyStateMachineMemory(const StateMachineMemory& from, StateMachineMemory& to)
{
    // The weights are copied one by one, so that each memory keeps its own array; the smaller
    // count limits the copy.
    for (uint32_t i = 0; i < from.m_MotionSetCount && i < to.m_MotionSetCount; ++i)
        to.m_MotionSetAutoWeightArray[i] = from.m_MotionSetAutoWeightArray[i];
    to.m_CurrentStateIndex = from.m_CurrentStateIndex;
    to.m_NextStateIndex = from.m_NextStateIndex;
    to.m_ExitStateIndex = from.m_ExitStateIndex;
    to.m_TransitionIndex = from.m_TransitionIndex;
    to.m_TransitionSourceStateIndex = from.m_TransitionSourceStateIndex;
    to.m_TransitionType = from.m_TransitionType;
    to.m_CurrentStatePreviousTime = from.m_CurrentStatePreviousTime;
    to.m_NextStatePreviousTime = from.m_NextStatePreviousTime;
    to.m_CurrentStateDuration = from.m_CurrentStateDuration;
    to.m_NextStateDuration = from.m_NextStateDuration;
    to.m_ExitStateDuration = from.m_ExitStateDuration;
    to.m_CurrentStateSpeedModifier = from.m_CurrentStateSpeedModifier;
    to.m_NextStateSpeedModifier = from.m_NextStateSpeedModifier;
    to.m_ExitStateSpeedModifier = from.m_ExitStateSpeedModifier;
    to.m_TransitionStartTime = from.m_TransitionStartTime;
    to.m_TransitionTime = from.m_TransitionTime;
    to.m_TransitionDuration = from.m_TransitionDuration;
    to.m_TransitionOffset = from.m_TransitionOffset;
    to.m_InInterruptedTransition = from.m_InInterruptedTransition;
    to.m_InTransition = from.m_InTransition;
    to.m_InDynamicTransition = from.m_InDynamicTransition;
    to.m_ActiveGotoState = from.m_ActiveGotoState;
    to.m_FixedTransition = from.m_FixedTransition;
    // Not recorded: the state playables are made afresh for the recorded states.
    to.m_EndPending = false;
}
}

// The recorded states, transitions, layer weights and parameters replace the live ones, which
// then hold still while the recording plays. A frame of another controller's layout (the
// controller changed since it was recorded) is refused whole.
bool AnimatorControllerPlayable::SetRecorderData(const ControllerMemory& recorded)
{
    if (!IsInitialized())
        return false;
    ControllerMemory& live = *m_Memory;
    const ValueArray* values = recorded.m_Values.Get();
    ValueArray* liveValues = live.m_Values.Get();
    // All the counts are compared before the first write, so a refused frame leaves the live state
    // as it was.
    if (recorded.m_StateMachineCount != live.m_StateMachineCount || recorded.m_LayerCount != live.m_LayerCount ||
        (values == nullptr) != (liveValues == nullptr) ||
        (values != nullptr && (values->m_FloatCount != liveValues->m_FloatCount || values->m_IntCount != liveValues->m_IntCount ||
                               values->m_BoolCount != liveValues->m_BoolCount)))
        return false;
    for (uint32_t i = 0; i < live.m_StateMachineCount; ++i)
    {
        const StateMachineMemory* from = recorded.m_StateMachineMemory[i].Get();
        StateMachineMemory* to = live.m_StateMachineMemory[i].Get();
        if (from != nullptr && to != nullptr)
            CopyStateMachineMemory(*from, *to);
    }
    for (uint32_t l = 0; l < live.m_LayerCount; ++l)
        live.m_LayerWeights[l] = recorded.m_LayerWeights[l];
    ValueArrayCopy(values, liveValues);
    live.m_FirstEval = recorded.m_FirstEval;
    // Makes PrepareFrame return early from now on. UpdateGraph does not look at it, which lets the
    // update below run all the same.
    live.m_InPlayback = true;
    // The state machines make the playables of the recorded states again, in an update of no
    // time, so that the clip queries answer for those states too.
    for (const std::vector<IStateMachinePlayable*>& machine : m_MotionSetMixers)
        for (IStateMachinePlayable* mixer : machine)
            if (AnimationPlayable* node = NodeOf(mixer))
                for (int port = node->Playable::GetInputCount() - 1; port >= 0; --port)
                    if (AnimationPlayable* state = node->GetAnimationInput(port))
                    {
                        // Playables of the states that were live do not fit the recorded ones. The
                        // layers' mixers stay, since m_MotionSetMixers and the layer mixer's ports
                        // refer to them.
                        Playable::Disconnect(node, port);
                        DestroyAnimationPlayableRecursive(state);
                    }
    UpdateGraph(0.0f);
    return true;
}

// --- parameters ------------------------------------------------------------------------------

const ValueConstant* AnimatorControllerPlayable::FindParameter(int id) const
{
    // Reads m_Constant without a test, so callers check IsInitialized first. The result points
    // into the constant's own array, which IsDrivenByCurve relies on.
    const ValueArrayConstant* values = m_Constant->m_Values.Get();
    const int32_t index = FindValueIndex(values, (uint32_t)id);
    return index >= 0 ? &values->m_ValueArray[index] : nullptr;
}

template<class T>
int AnimatorControllerPlayable::SetValue(int id, T value, uint32_t type, uint32_t altType)
{
    // The tests run from general to specific, and the first that fails names the reason; up to
    // there nothing has been written.
    if (!IsInitialized())
        return kAnimatorNotInitialized;
    const ValueConstant* parameter = FindParameter(id);
    if (parameter == nullptr)
        return kParameterDoesNotExist;
    // A value set here would be overwritten by TakeCurveParameters at the next evaluation, so the
    // caller is told instead.
    if (IsDrivenByCurve(*parameter))
        return kParameterIsControlledByCurve;
    if (parameter->m_Type != type && parameter->m_Type != altType)
        return kParameterMismatchesType;
    ValueArray& values = *m_Memory->m_Values.Get();
    if constexpr (std::is_same_v<T, float>)
    {
        if (parameter->m_Index < values.m_FloatCount)
            values.m_FloatValues[parameter->m_Index] = value;
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        if (parameter->m_Index < values.m_IntCount)
            values.m_IntValues[parameter->m_Index] = value;
    }
    else if (parameter->m_Index < values.m_BoolCount)
        values.m_BoolValues[parameter->m_Index] = value;
    return kParameterMatchesType;
}

template<class T>
int AnimatorControllerPlayable::GetValue(int id, T& value, uint32_t type, uint32_t altType) const
{
    // Cleared first, so a failed read leaves 0 or false and not the caller's old value. Unlike
    // SetValue, reading allows parameters driven by curves.
    value = T();
    if (!IsInitialized())
        return kAnimatorNotInitialized;
    const ValueConstant* parameter = FindParameter(id);
    if (parameter == nullptr)
        return kParameterDoesNotExist;
    if (parameter->m_Type != type && parameter->m_Type != altType)
        return kParameterMismatchesType;
    const ValueArray& values = *m_Memory->m_Values.Get();
    if constexpr (std::is_same_v<T, float>)
    {
        if (parameter->m_Index < values.m_FloatCount)
            value = values.m_FloatValues[parameter->m_Index];
    }
    else if constexpr (std::is_same_v<T, int>)
    {
        if (parameter->m_Index < values.m_IntCount)
            value = values.m_IntValues[parameter->m_Index];
    }
    else if (parameter->m_Index < values.m_BoolCount)
        value = values.m_BoolValues[parameter->m_Index];
    return kParameterMatchesType;
}

// Floats and integers accept one type only, hence the same type twice. There is no conversion:
// SetFloat on an integer parameter answers kParameterMismatchesType.
int AnimatorControllerPlayable::SetFloat(int id, float value) { return SetValue<float>(id, value, kFloatType, kFloatType); }
int AnimatorControllerPlayable::SetInteger(int id, int value) { return SetValue<int>(id, value, kInt32Type, kInt32Type); }
// A trigger is stored as a bool and can be set through here. The difference is that
// ResetConsumedTriggers lowers it once a transition has used it.
int AnimatorControllerPlayable::SetBool(int id, bool value) { return SetValue<bool>(id, value, kBoolType, kTriggerType); }
int AnimatorControllerPlayable::GetFloat(int id, float& value) const { return GetValue<float>(id, value, kFloatType, kFloatType); }
int AnimatorControllerPlayable::GetInteger(int id, int& value) const { return GetValue<int>(id, value, kInt32Type, kInt32Type); }
int AnimatorControllerPlayable::GetBool(int id, bool& value) const { return GetValue<bool>(id, value, kBoolType, kTriggerType); }

int AnimatorControllerPlayable::ParameterControlledByCurve(int id) const
{
    // Answers with the codes SetValue would give, but without a type to check, so
    // kParameterMatchesType here only means that no curve drives the parameter.
    if (!IsInitialized())
        return kAnimatorNotInitialized;
    const ValueConstant* parameter = FindParameter(id);
    if (parameter == nullptr)
        return kParameterDoesNotExist;
    return IsDrivenByCurve(*parameter) ? kParameterIsControlledByCurve : kParameterMatchesType;
}

bool AnimatorControllerPlayable::IsDrivenByCurve(const ValueConstant& parameter) const
{
    // The position is found by pointer distance, so the argument must be an element of the
    // constant's array, as FindParameter returns it; a copy would give a meaningless index.
    const ValueConstant* first = m_Constant->m_Values.Get()->m_ValueArray.Get();
    const size_t index = (size_t)(&parameter - first);
    return index < m_ParameterCurves.size() && m_ParameterCurves[index];
}

std::vector<AnimatorControllerPlayable::ParameterDescription> AnimatorControllerPlayable::GetParameters() const
{
    std::vector<ParameterDescription> parameters;
    // Without memory the list is empty.
    const ValueArrayConstant* values = IsInitialized() ? m_Constant->m_Values.Get() : nullptr;
    if (values == nullptr)
        return parameters;
    const ValueArray* defaults = m_Constant->m_DefaultValues.Get();
    parameters.resize(values->m_Count);
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        const ValueConstant& entry = values->m_ValueArray[i];
        ParameterDescription& description = parameters[i];
        description.name = ResolveHash((int)entry.m_ID);
        description.type = (int)entry.m_Type;
        // Defaults come from the constant, so values set at run time do not show. Each entry fills
        // only the field of its type, and a trigger fills none.
        if (defaults != nullptr && entry.m_Type == kFloatType && entry.m_Index < defaults->m_FloatCount)
            description.defaultFloat = defaults->m_FloatValues[entry.m_Index];
        else if (defaults != nullptr && entry.m_Type == kInt32Type && entry.m_Index < defaults->m_IntCount)
            description.defaultInt = defaults->m_IntValues[entry.m_Index];
        else if (defaults != nullptr && entry.m_Type == kBoolType && entry.m_Index < defaults->m_BoolCount)
            description.defaultBool = defaults->m_BoolValues[entry.m_Index];
    }
    return parameters;
}

std::string AnimatorControllerPlayable::ResolveHash(int hash) const
{
    // The constant stores only hashes; the names are in the controller. Without a controller the
    // result is empty.
    RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->StringFromID((unsigned)hash) : std::string();
}

// --- layers and states -----------------------------------------------------------------------

int AnimatorControllerPlayable::GetLayerCount() const
{
    return IsInitialized() ? (int)m_Constant->m_LayerCount : 0;
}

bool AnimatorControllerPlayable::LayerHasIKPass(int index) const
{
    const LayerConstant* layer = IsInitialized() ? GetLayer(index) : nullptr;
    return layer != nullptr && layer->m_IKPass;
}

bool AnimatorControllerPlayable::ValidateLayerIndex(int index) const
{
    // A playable without a controller answers false silently; only a bad index on a live one is
    // worth a warning.
    if (!IsInitialized())
        return false;
    if (index >= 0 && index < (int)m_Constant->m_LayerCount)
        return true;
    // Passed along so that the warning points at the controller concerned.
    const RuntimeAnimatorController* controller = m_Controller;
    WarningStringObject(Format("Invalid Layer Index '%d'", index), controller != nullptr ? controller->GetInstanceID() : 0);
    return false;
}

const LayerConstant* AnimatorControllerPlayable::GetLayer(int index) const
{
    // Gives null for a bad index without a warning, but reads m_Constant, so the playable must be
    // initialized.
    return index >= 0 && index < (int)m_Constant->m_LayerCount ? m_Constant->m_LayerArray[index].Get() : nullptr;
}

const StateMachineConstant* AnimatorControllerPlayable::GetLayerStateMachine(int index) const
{
    const LayerConstant* layer = GetLayer(index);
    return layer != nullptr && layer->m_StateMachineIndex < m_Constant->m_StateMachineCount
               ? m_Constant->m_StateMachineArray[layer->m_StateMachineIndex].Get()
               : nullptr;
}

StateMachineMemory* AnimatorControllerPlayable::GetLayerMemory(int index) const
{
    // Synchronized layers share their owner's machine, so state and transition queries on them
    // answer with the owner's memory.
    const LayerConstant* layer = GetLayer(index);
    return layer != nullptr && layer->m_StateMachineIndex < m_Memory->m_StateMachineCount
               ? m_Memory->m_StateMachineMemory[layer->m_StateMachineIndex].Get()
               : nullptr;
}

std::string AnimatorControllerPlayable::GetLayerName(int index) const
{
    if (!ValidateLayerIndex(index))
        return std::string();
    const LayerConstant* layer = GetLayer(index);
    return layer != nullptr ? ResolveHash((int)layer->m_Binding) : std::string();
}

int AnimatorControllerPlayable::GetLayerIndex(const std::string& name) const
{
    if (!IsInitialized())
        return -1;
    // Names are compared by hash, taken from the first 127 bytes at most. A name of 200 bytes is
    // looked up by its first 127.
    const uint32_t hash = dizozud::CRC32(name.data(), std::min<size_t>(name.size(), 127));
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
        if (const LayerConstant* layer = m_Constant->m_LayerArray[l].Get(); layer != nullptr && layer->m_Binding == hash)
            return (int)l;
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int index) const
{
    // For a playable without memory the base layer still reports full weight.
    if (!ValidateLayerIndex(index))
        return index == 0 ? 1.0f : 0.0f;
    return (uint32_t)index < m_Memory->m_LayerCount ? m_Memory->m_LayerWeights[index] : 0.0f;
}

void AnimatorControllerPlayable::SetLayerWeight(int index, float weight)
{
    // The weight is stored as given, without clamping. It reaches the mixer through
    // ApplyLayerWeights at the end of the next update; a synchronized layer that affects timing
    // already uses it during that update.
    if (ValidateLayerIndex(index) && (uint32_t)index < m_Memory->m_LayerCount)
        m_Memory->m_LayerWeights[index] = weight;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const StateMachineMemory* memory = GetLayerMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::HasState(int layer, int stateHash) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const StateMachineConstant* machine = GetLayerStateMachine(layer);
    return machine != nullptr && GetStateIndex(*machine, (uint32_t)stateHash) >= 0;
}

bool AnimatorControllerPlayable::GetStateInfoFromIndex(int layer, int32_t stateIndex, AnimatorStateInfo& info) const
{
    const StateMachineConstant* machine = GetLayerStateMachine(layer);
    const StateMachineMemory* memory = GetLayerMemory(layer);
    // The cast turns -1, which stands for no state, into the largest unsigned value, so one
    // comparison refuses both ends.
    if (machine == nullptr || memory == nullptr || (uint32_t)stateIndex >= machine->m_StateConstantCount)
        return false;
    const StateConstant* state = GetState(*machine, (uint32_t)stateIndex);
    if (state == nullptr)
        return false;
    // The memory keeps times for the current and the next state only. An index that is both is
    // answered as the current one; an index that is neither is the exit state, reported at
    // normalized time 1 with the exit duration and speed.
    const bool current = stateIndex == memory->m_CurrentStateIndex;
    const bool next = !current && stateIndex == memory->m_NextStateIndex;
    info.nameHash = (int32_t)state->m_NameID;
    info.pathHash = (int32_t)state->m_PathID;
    info.fullPathHash = (int32_t)state->m_FullPathID;
    info.normalizedTime = current ? memory->m_CurrentStatePreviousTime
                                  : (next ? memory->m_NextStatePreviousTime : 1.0f);
    info.length = current ? memory->m_CurrentStateDuration : (next ? memory->m_NextStateDuration : memory->m_ExitStateDuration);
    info.speed = state->m_Speed;
    info.speedMultiplier = current ? memory->m_CurrentStateSpeedModifier
                                   : (next ? memory->m_NextStateSpeedModifier : memory->m_ExitStateSpeedModifier);
    info.tagHash = (int32_t)state->m_TagID;
    info.loop = state->m_Loop ? 1 : 0;
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const StateMachineMemory* memory = GetLayerMemory(layer);
    if (memory == nullptr)
        return false;
    int32_t index = -1;
    if (which == kCurrentState)
        index = memory->m_CurrentStateIndex;
    else if (which == kNextState)
        index = memory->m_InTransition ? memory->m_NextStateIndex : -1;
    else if (which == kExitState)
        index = memory->m_ExitStateIndex;
    return GetStateInfoFromIndex(layer, index, info);
}

bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const StateMachineConstant* machine = GetLayerStateMachine(layer);
    const StateMachineMemory* memory = GetLayerMemory(layer);
    if (machine == nullptr || memory == nullptr || !memory->m_InTransition)
        return false;
    const TransitionConstant* transition = statemachine::GetTransitionConstant(*machine, *memory);
    // A transition may have no constant behind it. Its hashes and type are then 0 and it counts as
    // coming from any state, while its progress is still reported.
    info.fullPathHash = transition != nullptr ? (int32_t)transition->m_FullPathID : 0;
    info.userNameHash = transition != nullptr ? (int32_t)transition->m_UserID : 0;
    info.nameHash = transition != nullptr ? (int32_t)transition->m_ID : 0;
    info.anyState = transition != nullptr ? IsCurrentTransitionAnyState(*memory) : true;
    info.transitionType = transition != nullptr ? memory->m_TransitionType : 0;
    info.normalizedTime = memory->m_TransitionTime;
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorClipInfo(int layer, bool current, std::vector<AnimatorClipInfo>& clips) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant* constant = GetLayer(layer);
    if (constant == nullptr || constant->m_StateMachineIndex >= m_MotionSetMixers.size() ||
        constant->m_StateMachineMotionSetIndex >= m_MotionSetMixers[constant->m_StateMachineIndex].size())
        return false;
    // Taken by the layer's own motion set, so a synchronized layer lists the clips it plays itself
    // and not those of its owner.
    const AnimationPlayable* mixer = NodeOf(m_MotionSetMixers[constant->m_StateMachineIndex][constant->m_StateMachineMotionSetIndex]);
    if (mixer == nullptr)
        return false;
    // A transition that completed keeps its playables swapped until the next evaluation: the
    // current state then still sits on the next state's port.
    const StateMachineMemory* memory = GetLayerMemory(layer);
    const bool swapped = memory != nullptr && memory->m_EndPending;
    const float w0 = mixer->Playable::GetInputCount() > 0 ? mixer->Playable::GetInputWeight(0) : 0.0f;
    const bool first = current && !swapped;
    const int port = first ? 0 : 1;
    // The two states share a weight of 1, so the one on port 1 gets what port 0 leaves. With 0.7
    // on port 0, a clip of weight 0.5 counts 0.35 in the state on port 0 and 0.15 in the one on
    // port 1.
    const float factor = first ? w0 : 1.0f - w0;
    const AnimationPlayable* state = mixer->GetAnimationInput(port);
    // An empty port means that no such state is playing, for instance a next state outside a
    // transition.
    if (state == nullptr)
        return false;
    for (int i = 0; i < state->Playable::GetInputCount(); ++i)
    {
        // Only clips directly below the state are listed; other nodes, such as a frozen pose, fail
        // the cast. Results are appended to what `clips` already holds.
        const AnimationClipPlayable* clip = dynamic_cast<const AnimationClipPlayable*>(state->GetAnimationInput(i));
        const float weight = state->Playable::GetInputWeight(i);
        if (clip != nullptr && clip->GetAsset() != nullptr && weight != 0.0f)
            clips.push_back(AnimatorClipInfo{clip->GetAsset()->GetInstanceID(), factor * weight});
    }
    return true;
}

bool AnimatorControllerPlayable::ValidateGoToState(int& layer, int stateHash) const
{
    if (!IsInitialized())
        return false;
    // -1 asks for the layer to be found. It is written back through the reference, and the goto
    // methods use the result as an index.
    if (layer == -1)
    {
        // Hash 0 names no state to search for, so the base layer is taken.
        if (stateHash == 0)
            layer = 0;
        else
        {
            for (uint32_t l = 0; l < m_Constant->m_LayerCount && layer == -1; ++l)
            {
                const LayerConstant* constant = m_Constant->m_LayerArray[l].Get();
                const StateMachineConstant* machine = GetLayerStateMachine((int)l);
                // Only layers that own their machine are searched, since a synchronized layer
                // would be refused below. The first layer with the state wins.
                if (constant != nullptr && constant->m_StateMachineMotionSetIndex == 0 && machine != nullptr &&
                    GetStateIndex(*machine, (uint32_t)stateHash) >= 0)
                    layer = (int)l;
            }
            if (layer == -1)
                WarningString("Animator.GotoState: State could not be found");
        }
    }
    // Also catches a search without a result, which leaves the layer at -1.
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant* constant = GetLayer(layer);
    // Refused without a warning, unlike other indices past the machine count.
    if (constant->m_StateMachineIndex == 0xFFFFFFFFu)
        return false;
    if (constant->m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        WarningString("Animator.GotoState: Cannot find statemachine");
        return false;
    }
    // UpdateStateMachines reads goto requests only from layers with motion set 0. One stored for a
    // synchronized layer would never be picked up.
    if (constant->m_StateMachineMotionSetIndex != 0)
    {
        WarningString("Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

void AnimatorControllerPlayable::GotoState(int layer, int stateHash, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateGoToState(layer, stateHash))
        return;
    // Negative infinity stands for a time not given. A state that is already current then plays on
    // undisturbed; another one starts at 0. An explicit time restarts even the current state.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        AnimatorStateInfo info{};
        if (GetAnimatorStateInfo(layer, kCurrentState, info) && MatchesState(info, stateHash))
            return;
        normalizedTime = 0.0f;
    }
    // Nothing changes yet: the flag and the request wait for the state machine's next update. A
    // second call before then overwrites the first.
    GetLayerMemory(layer)->m_ActiveGotoState = true;
    GotoStateInfo& request = m_Input->m_GotoStateInfos[layer];
    request.m_StateID = (uint32_t)stateHash;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

void AnimatorControllerPlayable::GotoStateInFixedTime(int layer, int stateHash, float fixedTime, float transitionDuration,
                                                      float transitionTime)
{
    if (!ValidateGoToState(layer, stateHash))
        return;
    GetLayerMemory(layer)->m_ActiveGotoState = true;
    GotoStateInfo& request = m_Input->m_GotoStateInfos[layer];
    request.m_StateID = (uint32_t)stateHash;
    // The start is given through m_TimeOffset in this variant, so the normalized time stays 0: a
    // fixedTime of 0.5 is stored as an offset of 0.5.
    request.m_NormalizedTime = 0.0f;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    // A time not given becomes 0 here without asking whether the state is already current, so
    // unlike GotoState this requests it again.
    request.m_TimeOffset = std::isinf(fixedTime) && fixedTime < 0.0f ? 0.0f : fixedTime;
    // Marks the request's duration as fixed time and not as a share of the state's length.
    request.m_FixedDuration = true;
}
