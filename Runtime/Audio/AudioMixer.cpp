/*
 * Turns a mixer's constant, its compiled description, into a running engine graph and forwards
 * changes to it. Operations that need the graph first go through EnsureValidRuntime, which builds
 * it on demand, then translate snapshots or parameter names into indices for the functions of
 * audio::mixer. The graph refers to the constant it was built from, so it has to be destroyed
 * before that constant is changed or released. Routing between mixers follows m_OutputGroup from
 * one mixer to the next, and those walks are bounded because loaded data may contain loops.
 */
#include "Runtime/Audio/AudioMixer.h"

#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

using namespace audio::mixer;

namespace
{
const char* kNotInitialized = "Mixer is not initialized";

// Bounds the walks along output groups: a chain without a loop visits each mixer once.
size_t LoadedMixerCount()
{
    dynamic_array<Object*> mixers;
    Object::FindObjectsOfType(CLASS_AudioMixer, mixers);
    return mixers.size();
}
}

AudioMixer::AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

AudioMixer::~AudioMixer()
{
    // Normally gone with MainThreadCleanup; a mixer destroyed without it must not leave a graph
    // whose units point into freed records.
    if (m_MixerMemory != nullptr)
        CleanupMemory();
}

// A missing manager counts as disabled, which is why code past this check uses the manager without
// testing it again.
bool AudioMixer::AudioDisabled() const
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

void AudioMixer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioMixer(this);
}

void AudioMixer::MainThreadCleanup()
{
    Cleanup();
    // The list test lets a mixer that was never registered skip the removal.
    if (m_Node.IsInList())
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioMixer(this);
    Super::MainThreadCleanup();
}

// The graph goes first because its teardown reads the constant, then the constant, and last the
// manager is told to deal with the mixers that depend on this one.
void AudioMixer::Cleanup()
{
    CleanupMemory();
    m_MixerConstant.reset();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->CleanupDependentMixers(this);
}

void AudioMixer::CleanupMemory()
{
    if (m_MixerMemory == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    // The constant is taken from the runtime itself, so the teardown matches what the graph was
    // built from. The engine is passed as null when the manager is already gone.
    DestroyAudioMixerMemory(m_MixerMemory, *m_MixerMemory->constant, manager != nullptr ? manager->GetFMODSystem() : nullptr);
    m_MixerMemory = nullptr;
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    // A start snapshot that no longer resolves is replaced by the first in the list; with an empty
    // list it stays unresolved.
    if (m_StartSnapshot.Resolve() == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots[0];
}

void AudioMixer::Reset()
{
    Super::Reset();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

// The old constant is freed by the move, so the runtime reading it is destroyed beforehand. The
// new runtime is built on the next use, not here.
void AudioMixer::SetMixerConstant(std::unique_ptr<AudioMixerConstant> constant)
{
    CleanupMemory();
    m_MixerConstant = std::move(constant);
}

// Leaves m_MixerConstant non-null in every case, because Transfer dereferences it right
// afterwards. An existing constant is reused for reading and for writing.
void AudioMixer::PrepareConstantForTransfer(bool writing)
{
    if (m_MixerConstant != nullptr)
    {
        if (!writing)
            CleanupMemory();   // the runtime would read arrays about to change
        return;
    }
    if (writing)
    {
        m_MixerConstant.reset(BuildMixerConstant());
        if (m_MixerConstant != nullptr)
            return;
        ErrorString(Format("Unable to generate valid runtime data for serialization of AudioMixer: %s.", GetName()));
    }
    // Reading gets an empty constant to fill; writing without data stores an empty one, so the
    // field is still present in the output.
    m_MixerConstant = std::make_unique<AudioMixerConstant>();
}

// An empty answer from the check means that the constant passed. After a failure the pointer is
// null, and EnsureValidRuntime can then only succeed if BuildMixerConstant is overridden to supply
// another.
void AudioMixer::CheckLoadedConstant()
{
    const std::string failed = CheckAudioMixerConstant(*m_MixerConstant);
    if (failed.empty())
        return;
    ErrorString(Format("AudioMixer %s: the mixer data is not usable (%s); the mixer stays uninitialized.", GetName(), failed.c_str()));
    m_MixerConstant.reset();
}

// Snapshots are matched by name, not by object. An unknown name logs an error and falls back to
// snapshot 0, so callers always get a number and never a -1.
int AudioMixer::GetSnapshotIndex(const AudioMixerSnapshot& snapshot) const
{
    if (m_MixerConstant == nullptr)
        return 0;
    const int index = audio::mixer::GetSnapshotIndex(*m_MixerConstant, snapshot.GetName());
    if (index < 0)
    {
        ErrorString(Format("Snapshot name does not exist: %s", snapshot.GetName()));
        return 0;
    }
    return index;
}

int AudioMixer::GetInitialSnapshotIndex() const
{
    // An unresolved start snapshot starts on snapshot 0.
    AudioMixerSnapshot* start = m_StartSnapshot.Resolve();
    return start != nullptr ? GetSnapshotIndex(*start) : 0;
}

// Cheap once the graph exists. A failed attempt leaves m_MixerMemory null, so the next call tries
// again from the start.
bool AudioMixer::EnsureValidRuntime()
{
    if (AudioDisabled())
        return false;
    if (m_MixerMemory != nullptr)
        return true;
    if (m_MixerConstant == nullptr)
        m_MixerConstant.reset(BuildMixerConstant());
    // Checked here too, since a constant from SetMixerConstant or BuildMixerConstant has not been
    // through CheckLoadedConstant.
    if (m_MixerConstant == nullptr || !CheckAudioMixerConstant(*m_MixerConstant).empty())
        return false;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager->GetFMODSystem() == nullptr)
        return false;
    m_MixerMemory = CreateAudioMixerMemory(*m_MixerConstant, manager->GetFMODSystem(), GetInitialSnapshotIndex(), m_EnableSuspend);
    if (m_MixerMemory == nullptr)
        return false;
    // m_MixerMemory must already be set at this point: UpdateMuteSolo and UpdateBypass return at
    // once without it, and code they reach that asks for the runtime finds it instead of building
    // a second one.
    OnRuntimeChanged();
    UpdateMuteSolo();
    UpdateBypass();
    return true;
}

bool AudioMixer::EnsureValidRuntimeOrReport()
{
    if (EnsureValidRuntime())
        return true;
    ErrorString(kNotInitialized);
    return false;
}

void AudioMixer::Update(float deltaTime)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport())
        return;
    // The threshold is stored in decibels and passed on as a power ratio: -80 gives 10^-8. With
    // suspending switched off it is 0.
    const float threshold = m_EnableSuspend ? FastPow10(0.1f * m_SuspendThreshold) : 0.0f;
    UpdateAudioMixerMemory(*m_MixerConstant, *m_MixerMemory, deltaTime, GetAudioManager().GetFMODSystem(), threshold);
}

// Refused when AllowSnapshotTransitionsFromAPI says no, unlike SetCurrentSnapshot. The runtime is
// made ready before the snapshot is resolved, so even a call with an unresolved snapshot can build
// the graph.
void AudioMixer::TransitionToSnapshot(const PPtr<AudioMixerSnapshot>& snapshot, float timeToReach)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport() || !AllowSnapshotTransitionsFromAPI())
        return;
    AudioMixerSnapshot* target = snapshot.Resolve();
    if (target == nullptr)
        return;   // an unresolved snapshot is skipped
    audio::mixer::TransitionToSnapshot(*m_MixerMemory, GetSnapshotIndex(*target), timeToReach);
    UpdateCurrentSnapshot();
}

// The same change with a time of 0, and without asking AllowSnapshotTransitionsFromAPI, so
// OnEnterPlayModePreStart can use it whatever an override answers there.
void AudioMixer::SetCurrentSnapshot(const PPtr<AudioMixerSnapshot>& snapshot)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport())
        return;
    AudioMixerSnapshot* target = snapshot.Resolve();
    if (target == nullptr)
        return;
    audio::mixer::TransitionToSnapshot(*m_MixerMemory, GetSnapshotIndex(*target), 0.0f);
    UpdateCurrentSnapshot();
}

// `weights` must hold one value per snapshot, in the same order. It is all or nothing: one
// snapshot that is unresolved or unknown ends the call before the mix is touched.
void AudioMixer::SetWeightedMix(const std::vector<PPtr<AudioMixerSnapshot>>& snapshots, const float* weights, float timeToReach)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport() || !AllowSnapshotTransitionsFromAPI())
        return;
    std::vector<int> indices;
    indices.reserve(snapshots.size());
    for (const PPtr<AudioMixerSnapshot>& pointer : snapshots)
    {
        AudioMixerSnapshot* snapshot = pointer.Resolve();
        // The free function is called because the member of the same name would turn an unknown
        // snapshot into index 0 and blend in the wrong one.
        const int index = snapshot != nullptr ? audio::mixer::GetSnapshotIndex(*m_MixerConstant, snapshot->GetName()) : -1;
        if (index < 0)
        {
            ErrorString(Format("Snapshot name does not exist: %s", snapshot != nullptr ? snapshot->GetName() : ""));
            return;
        }
        indices.push_back(index);
    }
    audio::mixer::SetWeightedMix(*m_MixerConstant, *m_MixerMemory, indices.data(), weights, int(indices.size()), timeToReach);
}

// Subject to AllowSnapshotTransitionsFromAPI, while ClearFloat and GetFloat are not. False means
// that no value was set.
bool AudioMixer::SetFloat(const char* name, float value)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport() || !AllowSnapshotTransitionsFromAPI())
        return false;
    const int index = GetExposedPropertyIndex(*m_MixerConstant, name);
    if (index < 0)
    {
        WarningStringObject(Format("Exposed name does not exist: %s", name != nullptr ? name : ""), GetInstanceID());
        return false;
    }
    SetExposedProperty(*m_MixerMemory, index, value);
    return true;
}

bool AudioMixer::ClearFloat(const char* name)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport())
        return false;
    const int index = GetExposedPropertyIndex(*m_MixerConstant, name);
    if (index < 0)
    {
        WarningStringObject(Format("Exposed name does not exist: %s", name != nullptr ? name : ""), GetInstanceID());
        return false;
    }
    ClearExposedProperty(*m_MixerMemory, index);
    return true;
}

bool AudioMixer::GetFloat(const char* name, float* value)
{
    if (value == nullptr || AudioDisabled() || !EnsureValidRuntimeOrReport())
        return false;
    const int index = GetExposedPropertyIndex(*m_MixerConstant, name);
    if (index < 0)
    {
        WarningStringObject(Format("Exposed name does not exist: %s", name != nullptr ? name : ""), GetInstanceID());
        return false;
    }
    const float current = GetExposedPropertyValue(*m_MixerConstant, *m_MixerMemory, index);
    // Negative infinity stands for "no value" here. As on the other false paths, *value keeps what
    // the caller had in it.
    if (current == -INFINITY)
        return false;
    *value = current;
    return true;
}

// Values set by script are cleared before the start snapshot is applied. A runtime that does not
// exist yet has none to clear; SetCurrentSnapshot builds it.
void AudioMixer::OnEnterPlayModePreStart()
{
    if (m_MixerMemory != nullptr)
        ClearExposedParameterValues(*m_MixerConstant, *m_MixerMemory);
    SetCurrentSnapshot(m_StartSnapshot);
}

void AudioMixer::OnExitPlayMode()
{
    if (m_MixerMemory != nullptr)
        ClearExposedParameterValues(*m_MixerConstant, *m_MixerMemory);
}

void AudioMixer::UpdateMuteSolo()
{
    if (AudioDisabled() || m_MixerMemory == nullptr)
        return;
    // Mute and solo are resolved for all groups in one pass over the constant, and entry g of the
    // answer belongs to group g.
    const std::vector<uint8_t> muted = ResolveMuteSolo(*m_MixerConstant);
    for (size_t g = 0; g < muted.size(); ++g)
        SetResultingMuteState(*m_MixerConstant, *m_MixerMemory, int(g), muted[g] != 0);
    // The manager is told only after all groups have their new state, so it does not see a
    // half-updated mixer.
    ReassignAllChannelGroups();
}

void AudioMixer::UpdateBypass()
{
    if (AudioDisabled() || m_MixerMemory == nullptr)
        return;
    audio::mixer::UpdateBypass(*m_MixerConstant, *m_MixerMemory);
}

void AudioMixer::ReassignAllChannelGroups()
{
    if (AudioDisabled())
        return;
    GetAudioManager().OnMixerChanged();
}

// Starts from the manager's own channel group and replaces it only if the output group leads to a
// channel group in its mixer. An unresolved output group is the normal device routing and logs
// nothing; a resolved one without a channel group is reported.
void AudioMixer::SetupGroups()
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport())
        return;
    AudioManager& manager = GetAudioManager();
    SoundSystem::ChannelGroup* output = manager.GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* group = m_OutputGroup.Resolve())
    {
        AudioMixer* outputMixer = group->GetAudioMixer();
        // The call builds the other mixer's runtime if needed, so mixers may be set up in any
        // order.
        SoundSystem::ChannelGroup* routed = outputMixer != nullptr ? outputMixer->GetFMODChannelGroup(group->m_GroupID) : nullptr;
        if (routed != nullptr)
            output = routed;
        else
            ErrorString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()));
    }
    AssignOutputGroup(*m_MixerConstant, *m_MixerMemory, output);
}

SoundSystem::ChannelGroup* AudioMixer::GetFMODChannelGroup(const DerudGUID& groupID)
{
    if (AudioDisabled() || !EnsureValidRuntimeOrReport())
        return nullptr;
    return FindChannelGroup(*m_MixerConstant, *m_MixerMemory, groupID);
}

void AudioMixer::ResumeProcessing()
{
    if (AudioDisabled())
        return;
    // Downstream along the output groups; at most one step per loaded mixer, so routing made
    // cyclic by loaded data ends.
    AudioMixer* mixer = this;
    for (size_t steps = 0, limit = LoadedMixerCount() + 1; mixer != nullptr && steps < limit; ++steps)
    {
        if (!mixer->EnsureValidRuntimeOrReport())
            return;
        // Every mixer down the chain is woken, because sound from this one passes through all of
        // them. If a later mixer has no valid runtime the walk stops, and those before it stay
        // resumed.
        SetSuspended(*mixer->m_MixerMemory, false);
        AudioMixerGroup* output = mixer->m_OutputGroup.Resolve();
        mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    }
}

// The list is emptied first, so each early return means "nothing found", and an invalid mixer is
// not reported. The constant supplies the matching GUIDs, but the results come in the order of the
// group tree below the master.
void AudioMixer::FindGroupsWithPartialPath(const char* subPath, std::vector<PPtr<AudioMixerGroup>>& groups)
{
    groups.clear();
    if (AudioDisabled() || !EnsureValidRuntime())
        return;
    std::vector<DerudGUID> guids;
    GetGroupGUIDsContainingSubString(*m_MixerConstant, subPath, guids);
    if (AudioMixerGroup* master = m_MasterGroup.Resolve())
        master->GetGroupInGUIDListRecursive(guids, groups);
}

// The first match in m_Snapshots wins and the comparison is case-sensitive. Unresolved entries are
// skipped, and no match gives a null pointer.
PPtr<AudioMixerSnapshot> AudioMixer::FindSnapshotFromName(const char* name) const
{
    if (name == nullptr)
        return PPtr<AudioMixerSnapshot>();
    for (const PPtr<AudioMixerSnapshot>& pointer : m_Snapshots)
        if (AudioMixerSnapshot* snapshot = pointer.Resolve())
            if (std::strcmp(snapshot->GetName(), name) == 0)
                return pointer;
    return PPtr<AudioMixerSnapshot>();
}

// Follows the outputs starting at `group`. If A already feeds B, routing B into a group of A
// visits A, then B, and answers true. A group of the mixer itself is found on the first step.
bool AudioMixer::CheckForCyclicReferences(AudioMixer* mixer, AudioMixerGroup* group)
{
    if (mixer == nullptr || group == nullptr)
        return false;
    const size_t limit = LoadedMixerCount() + 1;
    for (size_t steps = 0; group != nullptr; ++steps)
    {
        AudioMixer* groupMixer = group->GetAudioMixer();
        if (groupMixer == mixer)
            return true;
        if (groupMixer == nullptr)
            return false;
        // With 3 mixers loaded the limit is 4, so a fifth visit proves a repeat; a chain without a
        // loop ends after at most 3.
        if (steps >= limit)
            return true;   // already a loop that does not pass through `mixer`
        group = groupMixer->m_OutputGroup.Resolve();
    }
    return false;
}

void AudioMixer::SetOutputAudioMixerGroup(const PPtr<AudioMixerGroup>& group)
{
    if (AudioDisabled() || group == m_OutputGroup)
        return;
    // Tested before the assignment, so a refused group leaves the old routing in place. A null
    // group passes the test and returns the mixer to the device output.
    if (CheckForCyclicReferences(this, group.Resolve()))
    {
        ErrorString(Format("Cannot set Output Mixer for AudioMixer: %s, creates curcular routing.", GetName()));
        return;
    }
    m_OutputGroup = group;
    SetupGroups();
}

IMPLEMENT_CLASS(AudioMixer)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)
