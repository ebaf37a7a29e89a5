// Native bodies of the script AudioMixer, AudioMixerGroup and AudioMixerSnapshot. A null or
// destroyed target raises NullReferenceException and does nothing; failures inside the mixer are
// logged by it and reach script code as false or nothing. Main thread.

#include "bindings/AudioMixerBindings.h"

#include <string>
#include <vector>

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

// Short names for the typed script references that the functions below take by value as their
// first argument.
typedef ReadOnlyScriptingObjectOfType<AudioMixer> ScriptingAudioMixerPtr;
typedef ReadOnlyScriptingObjectOfType<AudioMixerGroup> ScriptingAudioMixerGroupPtr;
typedef ReadOnlyScriptingObjectOfType<AudioMixerSnapshot> ScriptingAudioMixerSnapshotPtr;

ScriptingObject* AudioMixer_Get_Custom_PropOutputAudioMixerGroup(ScriptingAudioMixerPtr self)
{
    AudioMixer* mixer = self.GetReference();
    // The output group is held as a reference that is resolved at the time of the call, and the
    // engine object is then turned into its script wrapper.
    return mixer != nullptr ? Scripting::ScriptingWrapperFor(mixer->GetOutputAudioMixerGroup().Resolve()) : nullptr;
}

void AudioMixer_Set_Custom_PropOutputAudioMixerGroup(ScriptingAudioMixerPtr self, ScriptingObject* group)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return;
    // Only the instance ID is taken from the wrapper; the group is not resolved or checked here. A
    // null group becomes ID 0, the empty reference, so assigning null clears the output.
    mixer->SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>(group != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(group) : 0));
}

ScriptingArray* AudioMixer_CUSTOM_FindMatchingGroups(ScriptingAudioMixerPtr self, ICallString subPath)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return nullptr;
    std::vector<PPtr<AudioMixerGroup>> groups;
    // The UTF-8 string is a temporary that lives until the end of this statement, so the pointer
    // is good for this call only and must not be kept.
    mixer->FindGroupsWithPartialPath(subPath.AsUTF8().c_str(), groups);
    ScriptingClass* groupClass = GetScriptingManager().ClassIDToScriptingClass(CLASS_AudioMixerGroup);
    // The array is created with the script class of the groups, so script gets a typed array. When
    // nothing matches it has length 0 and is not null.
    ScriptingArray* array = scripting_array_new(groupClass, sizeof(ScriptingObject*), groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        scripting_array_set_ref(array, i, Scripting::ScriptingWrapperFor(groups[i].Resolve()));
    return array;
}

ScriptingObject* AudioMixer_CUSTOM_FindSnapshot(ScriptingAudioMixerPtr self, ICallString name)
{
    AudioMixer* mixer = self.GetReference();
    return mixer != nullptr ? Scripting::ScriptingWrapperFor(mixer->FindSnapshotFromName(name.AsUTF8().c_str()).Resolve()) : nullptr;
}

// Starts a weighted blend of several snapshots of this mixer. All arguments are checked before the
// mixer is asked to change anything, so a refused call leaves the current mix as it was.
void AudioMixer_CUSTOM_TransitionToSnapshots(ScriptingAudioMixerPtr self, ScriptingArray* snapshots, ScriptingArray* weights, float timeToReach)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return;
    // 1. Object references: an element without engine object becomes 0.
    std::vector<PPtr<AudioMixerSnapshot>> list;
    // A null array counts as empty. Null snapshots with null weights thus pass the checks and
    // reach the mixer as an empty list.
    const uintptr_t count = snapshots != nullptr ? scripting_array_length(snapshots) : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        ReadOnlyScriptingObjectOfType<AudioMixerSnapshot> element(scripting_array_get_ref(snapshots, i));
        // GetPtr leaves an empty element to the check in step 2, so the caller gets an
        // ArgumentException that names the mixer.
        AudioMixerSnapshot* snapshot = element.GetPtr();
        list.push_back(PPtr<AudioMixerSnapshot>(snapshot != nullptr ? snapshot->GetInstanceID() : 0));
    }
    // 2. Every entry resolves and is this mixer's.
    for (const PPtr<AudioMixerSnapshot>& pointer : list)
    {
        // The list holds references, not objects, so each one is resolved again here. The first
        // bad entry ends the call, and later ones are not reported.
        AudioMixerSnapshot* snapshot = pointer.Resolve();
        if (snapshot == nullptr)
        {
            Scripting::RaiseArgumentException("null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer '%s'", mixer->GetName());
            return;
        }
        // Mixers are compared by address: a snapshot of the same name from another mixer is still
        // refused.
        if (snapshot->GetAudioMixer() != mixer)
        {
            Scripting::RaiseArgumentException("Snapshot '%s' passed to AudioMixer.TransitionToSnapshots is not a snapshot from AudioMixer '%s'",
                                              snapshot->GetName(), mixer->GetName());
            return;
        }
    }
    // 3. One weight per snapshot.
    const uintptr_t weightCount = weights != nullptr ? scripting_array_length(weights) : 0;
    // SetWeightedMix receives a bare pointer without a length, so the count has to be proved equal
    // here. Three snapshots with two weights are refused; otherwise a third weight would be read
    // past the end of the array.
    if (weightCount != list.size())
    {
        Scripting::RaiseArgumentException("Number of items in name and weight lists don't match!");
        return;
    }
    // Points straight into the storage of the script array, without a copy, so it is valid only
    // while that array is. With no weights the element address is not taken and null is passed.
    const float* weightData = weightCount > 0 ? static_cast<const float*>(scripting_array_element_ptr(weights, 0, sizeof(float))) : nullptr;
    mixer->SetWeightedMix(list, weightData, timeToReach);
}

bool AudioMixer_CUSTOM_SetFloat(ScriptingAudioMixerPtr self, ICallString name, float value)
{
    AudioMixer* mixer = self.GetReference();
    // The && keeps SetFloat from being called without a mixer; script then gets false, the same
    // answer as for a failed set.
    return mixer != nullptr && mixer->SetFloat(name.AsUTF8().c_str(), value);
}

bool AudioMixer_CUSTOM_ClearFloat(ScriptingAudioMixerPtr self, ICallString name)
{
    AudioMixer* mixer = self.GetReference();
    return mixer != nullptr && mixer->ClearFloat(name.AsUTF8().c_str());
}

bool AudioMixer_CUSTOM_GetFloat(ScriptingAudioMixerPtr self, ICallString name, float* value)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return false;
    // The mixer writes to a local first, so the caller's variable keeps its old value when the
    // read fails.
    float read = 0.0f;
    if (!mixer->GetFloat(name.AsUTF8().c_str(), &read))
        return false;
    // Without a destination the result is still true, which tells the caller that the parameter
    // could be read.
    if (value != nullptr)
        *value = read;
    return true;
}

ScriptingObject* AudioMixerSnapshot_Get_Custom_PropAudioMixer(ScriptingAudioMixerSnapshotPtr self)
{
    AudioMixerSnapshot* snapshot = self.GetReference();
    return snapshot != nullptr ? Scripting::ScriptingWrapperFor(snapshot->GetAudioMixer()) : nullptr;
}

// The mixer is taken from the snapshot itself, so the ownership check made in
// TransitionToSnapshots is not needed here.
void AudioMixerSnapshot_CUSTOM_TransitionTo(ScriptingAudioMixerSnapshotPtr self, float timeToReach)
{
    AudioMixerSnapshot* snapshot = self.GetReference();
    if (snapshot == nullptr)
        return;
    // A snapshot whose mixer is gone has nothing to move.
    if (AudioMixer* mixer = snapshot->GetAudioMixer())
        mixer->TransitionToSnapshot(PPtr<AudioMixerSnapshot>(snapshot), timeToReach);
}

ScriptingObject* AudioMixerGroup_Get_Custom_PropAudioMixer(ScriptingAudioMixerGroupPtr self)
{
    AudioMixerGroup* group = self.GetReference();
    return group != nullptr ? Scripting::ScriptingWrapperFor(group->GetAudioMixer()) : nullptr;
}

namespace
{
void RegisterAudioMixerBindings()
{
    // The table is local because it is needed only while registering. Each name must match the
    // script declaration in full, including the Audio namespace.
    const struct
    {
        const char* name;
        // The cast drops the function's type, so a change to a parameter list above compiles
        // without complaint even when the script side no longer agrees.
        const void* function;
    } calls[] = {
        {"VuzerAroved.Audio.AudioMixer::get_outputAudioMixerGroup", (const void*)&AudioMixer_Get_Custom_PropOutputAudioMixerGroup},
        {"VuzerAroved.Audio.AudioMixer::set_outputAudioMixerGroup", (const void*)&AudioMixer_Set_Custom_PropOutputAudioMixerGroup},
        {"VuzerAroved.Audio.AudioMixer::FindMatchingGroups", (const void*)&AudioMixer_CUSTOM_FindMatchingGroups},
        {"VuzerAroved.Audio.AudioMixer::FindSnapshot", (const void*)&AudioMixer_CUSTOM_FindSnapshot},
        {"VuzerAroved.Audio.AudioMixer::TransitionToSnapshots", (const void*)&AudioMixer_CUSTOM_TransitionToSnapshots},
        {"VuzerAroved.Audio.AudioMixer::SetFloat", (const void*)&AudioMixer_CUSTOM_SetFloat},
        {"VuzerAroved.Audio.AudioMixer::ClearFloat", (const void*)&AudioMixer_CUSTOM_ClearFloat},
        {"VuzerAroved.Audio.AudioMixer::GetFloat", (const void*)&AudioMixer_CUSTOM_GetFloat},
        {"VuzerAroved.Audio.AudioMixerSnapshot::get_audioMixer", (const void*)&AudioMixerSnapshot_Get_Custom_PropAudioMixer},
        {"VuzerAroved.Audio.AudioMixerSnapshot::TransitionTo", (const void*)&AudioMixerSnapshot_CUSTOM_TransitionTo},
        {"VuzerAroved.Audio.AudioMixerGroup::get_audioMixer", (const void*)&AudioMixerGroup_Get_Custom_PropAudioMixer},
    };
    // Every row is registered under its own name, so rows can be added or moved freely.
    for (const auto& call : calls)
        scripting_add_internal_call(call.name, call.function);
}

// Runs during static initialisation and is given the function above, so no other code in this file
// calls it.
InternalCallRegistration sAudioMixerBindingsRegistration(&RegisterAudioMixerBindings);
}  // namespace
