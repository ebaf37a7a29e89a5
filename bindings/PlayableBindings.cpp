// Native bodies of the script classes Playable and DirectorPlayer of
// VuzerAroved.Experimental.Director over the playable graph (Runtime/Director). A script
// Playable owns its native node through its first field; every body except the creation,
// release, id and static connection calls raises NullReferenceException "GetRef" when that
// field is empty. Main thread.
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Connects script Playable and DirectorPlayer objects to their native counterparts, translating
// arguments and results in both directions. A script Playable gets its node from
// InstantiateEnginePlayable, which stores the pointer in the object's field; the bodies after that
// read the field, and ReleaseEnginePlayable takes the node out and schedules its destruction.
// Bodies that need a node use GetReference and fall back to a neutral value after it raises, while
// the connection calls and Play use GetPtr and pass an empty field on as null. Ports are handed
// out as script instances, singly, as a new array or into a caller's list.
typedef ScriptingObjectWithIntPtrField<Playable> ICallPlayable;
// The player is only looked up here: no body in this code creates one, releases one or changes the
// script object's pointer to it.
typedef ReadOnlyScriptingObjectOfType<DirectorPlayer> ICallDirectorPlayer;

// The one route from a native node to its script object, shared by the array, list and single-port
// bodies so that they all hand out the same instance.
ScriptingObject* InstanceOf(Playable* node)
{
    return Playable::GetScriptInstance(node);
}

// Collects the script instances in port order, then makes the script array in one step. The node
// must not be null; both callers have tested it.
ScriptingArray* PortsToArray(Playable* node, bool inputs)
{
    const int count = inputs ? node->GetInputCount() : node->GetOutputCount();
    std::vector<ScriptingObject*> instances((size_t)count);
    for (int i = 0; i < count; ++i)
        instances[(size_t)i] = InstanceOf(inputs ? node->GetInput(i).playable : node->GetOutput(i).playable);
    return Scripting::CreateScriptingArrayFromScriptingObjects(instances.data(), count, GetCoreScriptingClasses().playable);
}

// Fills a List<Playable>: a new backing array only when the old one is too short; elements past
// the count are left as they were; every reference goes through the write barrier.
void PortsToList(ICallPlayable self, ScriptingObject* results, bool inputs)
{
    // The list is checked before the playable, so a null list on a released playable raises the
    // argument exception and not "GetRef".
    if (results == nullptr)
    {
        Scripting::RaiseArgumentException("The results list cannot be null");
        return;
    }
    Playable* node = self.GetReference();
    if (node == nullptr)
        return;
    // The list is filled by writing its private fields directly, so they are looked up on the
    // object's own class. If one of them is missing, the object is not a usable List, and the call
    // ends before anything in it has changed.
    ScriptingClass* listClass = scripting_object_get_class(results);
    ScriptingField* itemsField = Scripting::BackingArrayFieldForListOfT(listClass);
    ScriptingField* sizeField = Scripting::SizeFieldForListOfT(listClass);
    ScriptingField* versionField = Scripting::VersionFieldForListOfT(listClass);
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
    {
        Scripting::RaiseArgumentException("The results list cannot be null");
        return;
    }
    const int count = inputs ? node->GetInputCount() : node->GetOutputCount();
    ScriptingArray* items = reinterpret_cast<ScriptingArray*>(scripting_object_get_ref_field(results, itemsField));
    // With 3 ports, a backing array of 4 is kept and its slot 3 stays as it was; with 5 ports it
    // is replaced by one of exactly 5, with no room to spare. The old elements need no copying,
    // since the loop below writes every slot of the new array.
    if (scripting_array_length_safe(items) < (uintptr_t)count)
    {
        items = scripting_array_new(GetCoreScriptingClasses().playable, sizeof(void*), (uintptr_t)count);
        // Stored before it is filled, so the list already refers to the new array while the loop
        // runs.
        scripting_object_set_ref_field(results, itemsField, reinterpret_cast<ScriptingObject*>(items));
    }
    for (int i = 0; i < count; ++i)
        scripting_array_set_ref(items, (uintptr_t)i,
                                InstanceOf(inputs ? node->GetInput(i).playable : node->GetOutput(i).playable));
    // The list's count becomes the number of ports whatever it was: a list of 5 filled from 2
    // ports ends with a count of 2. It is written after the elements, so the count never covers
    // slots that are still to be filled.
    int size = count;
    scripting_field_set_value(results, sizeField, &size);
    // List enumerators compare this number with the one they started from, so raising it makes a
    // foreach running over the list fail instead of carrying on over changed contents. It goes up
    // even when there are no ports.
    int version = 0;
    scripting_field_get_value(results, versionField, &version);
    ++version;
    scripting_field_set_value(results, versionField, &version);
}
}

void Playable_CUSTOM_InstantiateEnginePlayable(ICallPlayable self)
{
    // The node is given its script object at construction and the field then gets the node, so
    // each can find the other. The field is overwritten without a look at its old value, so it
    // must be empty on entry.
    Playable* node = DERUD_NEW(Playable, kMemDirector)(self.GetScriptingObject());
    self.SetPtr(node);
}

// Harmless twice: the field is emptied before the node is queued. The finalizer runs this on its
// own thread while the director may be releasing every script node at the world's end; whichever
// empties the field first queues the node.
void Playable_CUSTOM_ReleaseEnginePlayable(ICallPlayable self)
{
    // Taking the pointer and emptying the field is one call, so only one caller receives the node;
    // a null answer means there is nothing left to do. The node is scheduled rather than deleted
    // on the spot.
    if (Playable* node = DirectorManager::TakeNodeFromScript(self.GetScriptingObject()))
        node->ScheduleForDestruction();
}

int Playable_CUSTOM_GetUniqueIDInternal(ICallPlayable self)
{
    Playable* node = self.GetReference();
    if (node == nullptr)
        return 0;
    // An id of 0 means none has been given yet. The first request draws one from the director
    // manager and stores it on the node, so later calls return the same number; nodes that are
    // never asked use up no id.
    if (node->GetUniqueId() == 0)
        node->SetUniqueId(GetDirectorManager().GenerateUniqueId());
    return node->GetUniqueId();
}

// Draws from the same generator as the nodes' own ids; each call takes a new id and ties it to no
// node.
int Playable_CUSTOM_GenerateUniqueId()
{
    return GetDirectorManager().GenerateUniqueId();
}

// The result is always true, also after an empty field has raised, so it tells the script nothing
// about whether the weight was set.
bool Playable_CUSTOM_SetInputWeightInternal(ICallPlayable self, int index, float weight)
{
    if (Playable* node = self.GetReference())
        node->SetInputWeight(index, weight);
    return true;
}

// A weight of 0 can be a real one; after an empty field it merely accompanies the exception.
float Playable_CUSTOM_GetInputWeightInternal(ICallPlayable self, int index)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetInputWeight(index) : 0.0f;
}

double Playable_Get_Custom_PropTime(ICallPlayable self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetTime() : 0.0;
}

void Playable_Set_Custom_PropTime(ICallPlayable self, double time)
{
    if (Playable* node = self.GetReference())
        node->SetTime(time);
}

// The play state crosses as a plain integer in both directions; 0 is also the fallback when the
// field is empty.
int Playable_Get_Custom_PropState(ICallPlayable self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetPlayState() : 0;
}

void Playable_Set_Custom_PropState(ICallPlayable self, int state)
{
    if (Playable* node = self.GetReference())
        node->SetPlayState(state);
}

// Uses GetPtr on both sides, so an empty field reaches Connect as null and raises nothing here.
// The order is source, target, then the source's output port and the target's input port; swapped
// ports would still compile, as both are ints. Any non-zero answer counts as connected.
bool Playable_CUSTOM_ConnectInternal(ICallPlayable source, ICallPlayable target, int sourceOutputPort, int targetInputPort)
{
    return Playable::Connect(source.GetPtr(), target.GetPtr(), sourceOutputPort, targetInputPort) != 0;
}

// The target and its input port are enough to name a connection, because an input port refers to a
// single playable; the source is not needed.
void Playable_CUSTOM_DisconnectInternal(ICallPlayable target, int inputPort)
{
    Playable::Disconnect(target.GetPtr(), inputPort);
}

ScriptingObject* Playable_CUSTOM_GetInput(ICallPlayable self, int index)
{
    Playable* node = self.GetReference();
    // An index outside the ports gives null without an exception: with 2 inputs, 0 and 1 are
    // looked up, while -1 and 2 return null. Only an empty field raises.
    if (node == nullptr || index < 0 || index >= node->GetInputCount())
        return nullptr;
    return InstanceOf(node->GetInput(index).playable);
}

// The same rule as GetInput, measured against the output count.
ScriptingObject* Playable_CUSTOM_GetOutput(ICallPlayable self, int index)
{
    Playable* node = self.GetReference();
    if (node == nullptr || index < 0 || index >= node->GetOutputCount())
        return nullptr;
    return InstanceOf(node->GetOutput(index).playable);
}

// Makes a new array on each call. Null comes back only when the field was empty and the exception
// has been raised.
ScriptingArray* Playable_CUSTOM_GetInputs(ICallPlayable self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? PortsToArray(node, true) : nullptr;
}

ScriptingArray* Playable_CUSTOM_GetOutputs(ICallPlayable self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? PortsToArray(node, false) : nullptr;
}

int Playable_Get_Custom_PropInputCount(ICallPlayable self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetInputCount() : 0;
}

int Playable_Get_Custom_PropOutputCount(ICallPlayable self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetOutputCount() : 0;
}

void Playable_CUSTOM_ClearInputs(ICallPlayable self)
{
    if (Playable* node = self.GetReference())
        node->ClearInputs();
}

// The list form of GetInputs: a caller that keeps one list avoids a new array per call once its
// backing array is long enough.
void Playable_CUSTOM_GetInputsInternal(ICallPlayable self, ScriptingObject* results)
{
    PortsToList(self, results, true);
}

void Playable_CUSTOM_GetOutputsInternal(ICallPlayable self, ScriptingObject* results)
{
    PortsToList(self, results, false);
}

// Only the player must exist. The playable goes through GetPtr, so an empty one reaches Play as
// null instead of raising "GetRef".
void DirectorPlayer_CUSTOM_PlayInternal(ICallDirectorPlayer self, ICallPlayable playable, ScriptingObject* customData)
{
    if (DirectorPlayer* player = self.GetReference())
        player->Play(playable.GetPtr(), customData);
}

void DirectorPlayer_CUSTOM_Stop(ICallDirectorPlayer self)
{
    if (DirectorPlayer* player = self.GetReference())
        player->Stop();
}

void DirectorPlayer_CUSTOM_SetTime(ICallDirectorPlayer self, double time)
{
    if (DirectorPlayer* player = self.GetReference())
        player->SetTime(time);
}

double DirectorPlayer_CUSTOM_GetTime(ICallDirectorPlayer self)
{
    DirectorPlayer* player = self.GetReference();
    return player != nullptr ? player->GetTime() : 0.0;
}

// The script's integer is cast to the enum as it comes, so the script enum's values have to match
// DirectorUpdateMode.
void DirectorPlayer_CUSTOM_SetTimeUpdateMode(ICallDirectorPlayer self, int mode)
{
    if (DirectorPlayer* player = self.GetReference())
        player->SetTimeUpdateMode((DirectorUpdateMode)mode);
}

int DirectorPlayer_CUSTOM_GetTimeUpdateMode(ICallDirectorPlayer self)
{
    DirectorPlayer* player = self.GetReference();
    return player != nullptr ? player->GetTimeUpdateMode() : 0;
}

namespace
{
// #Class turns the bare class name into text and the literals around it join: Playable with
// "GetInput" gives "VuzerAroved.Experimental.Director.Playable::GetInput". The cast erases the
// signature, so the compiler does not check a body's parameters against the script method.
#define DERUD_ICALL(Class, Member, Function) \
    scripting_add_internal_call("VuzerAroved.Experimental.Director." #Class "::" Member, (const void*)&Function)
// Every body needs its line here before scripts can reach it, under the exact name the script
// class declares.
void RegisterPlayableBindings()
{
    DERUD_ICALL(Playable, "InstantiateEnginePlayable", Playable_CUSTOM_InstantiateEnginePlayable);
    DERUD_ICALL(Playable, "ReleaseEnginePlayable", Playable_CUSTOM_ReleaseEnginePlayable);
    DERUD_ICALL(Playable, "GetUniqueIDInternal", Playable_CUSTOM_GetUniqueIDInternal);
    DERUD_ICALL(Playable, "GenerateUniqueId", Playable_CUSTOM_GenerateUniqueId);
    DERUD_ICALL(Playable, "SetInputWeightInternal", Playable_CUSTOM_SetInputWeightInternal);
    DERUD_ICALL(Playable, "GetInputWeightInternal", Playable_CUSTOM_GetInputWeightInternal);
    DERUD_ICALL(Playable, "get_time", Playable_Get_Custom_PropTime);
    DERUD_ICALL(Playable, "set_time", Playable_Set_Custom_PropTime);
    DERUD_ICALL(Playable, "get_state", Playable_Get_Custom_PropState);
    DERUD_ICALL(Playable, "set_state", Playable_Set_Custom_PropState);
    DERUD_ICALL(Playable, "ConnectInternal", Playable_CUSTOM_ConnectInternal);
    DERUD_ICALL(Playable, "DisconnectInternal", Playable_CUSTOM_DisconnectInternal);
    DERUD_ICALL(Playable, "GetInput", Playable_CUSTOM_GetInput);
    DERUD_ICALL(Playable, "GetOutput", Playable_CUSTOM_GetOutput);
    DERUD_ICALL(Playable, "GetInputs", Playable_CUSTOM_GetInputs);
    DERUD_ICALL(Playable, "GetOutputs", Playable_CUSTOM_GetOutputs);
    DERUD_ICALL(Playable, "get_inputCount", Playable_Get_Custom_PropInputCount);
    DERUD_ICALL(Playable, "get_outputCount", Playable_Get_Custom_PropOutputCount);
    DERUD_ICALL(Playable, "ClearInputs", Playable_CUSTOM_ClearInputs);
    DERUD_ICALL(Playable, "GetInputsInternal", Playable_CUSTOM_GetInputsInternal);
    DERUD_ICALL(Playable, "GetOutputsInternal", Playable_CUSTOM_GetOutputsInternal);

    DERUD_ICALL(DirectorPlayer, "PlayInternal", DirectorPlayer_CUSTOM_PlayInternal);
    DERUD_ICALL(DirectorPlayer, "Stop", DirectorPlayer_CUSTOM_Stop);
    DERUD_ICALL(DirectorPlayer, "SetTime", DirectorPlayer_CUSTOM_SetTime);
    DERUD_ICALL(DirectorPlayer, "GetTime", DirectorPlayer_CUSTOM_GetTime);
    DERUD_ICALL(DirectorPlayer, "SetTimeUpdateMode", DirectorPlayer_CUSTOM_SetTimeUpdateMode);
    DERUD_ICALL(DirectorPlayer, "GetTimeUpdateMode", DirectorPlayer_CUSTOM_GetTimeUpdateMode);
}
#undef DERUD_ICALL
}

// Static construction hands the function above to the registration, so nothing else in this file
// has to call it.
InternalCallRegistration sPlayableBindingsRegistration(&RegisterPlayableBindings);
