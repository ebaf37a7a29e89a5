/*
 * Links graph nodes through input and output slots and, for a node made for a script object,
 * manages the GC handle through which that object is reached. Connecting and disconnecting move
 * the child's input reference count, and that count together with the player holds decides whether
 * the handle is strong or weak. A node released while either count is above zero waits, and the
 * drop that leaves both at zero queues it for destruction. The connection lists come from the
 * shared pool and are replaced as inputs are appended, so a reference into one must not be kept
 * across an append.
 */
#include "Runtime/Director/Core/Playable.h"

#include <vector>

#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Director/Core/PlayableScriptHost.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
ConnectionList* TakeFreshList()
{
    // Lists start in bucket 0; SetInputConnection moves a node to another list through
    // SwitchBucket as inputs are appended.
    return GetPlayableConnectionPool().Allocate(0);
}
}

Playable::Playable(ScriptingObject* instance)
    : m_ScriptInstance(nullptr), m_Connections(TakeFreshList()), m_PlayState(kPlayStatePlaying),
      m_ScriptMethodIndex(kNoScriptMethods), m_GCHandle(0)
{
    // The pool hands out lists without ports, so the node's one output is made here; without it
    // SetOutputConnection would refuse port 0.
    m_Connections->outputs.push_back(PortConnection{0.0f, nullptr});
    AttachInstance(instance);
}

Playable::Playable(ScriptingClass* klass) : Playable()
{
    // With no host or no class, no object is made and the node stays a plain one without script
    // methods.
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (host != nullptr && klass != nullptr)
        AttachInstance(host->CreateInstance(klass));
}

Playable::~Playable()
{
    // Only the list is given back. A handle still held would not be freed here, so
    // DeallocateResources or WaitUntilUnreferenced has to run first.
    GetPlayableConnectionPool().Free(m_Connections);
}

void Playable::AttachInstance(ScriptingObject* instance)
{
    m_ScriptInstance = instance;
    PlayableScriptHost* host = GetPlayableScriptHost();
    if (instance == nullptr || host == nullptr)
        return;
    // From here on the object is reached through the handle alone. A raw pointer left here would
    // be returned by GetInstance again once the handle is freed.
    m_ScriptInstance = nullptr;
    m_MadeForScript = true;
    // Weak, because a new node has no references and no holds; this matches the initial false of
    // m_HoldsInstanceStrongly.
    m_GCHandle = host->TakeWeakHandle(instance);
    m_ScriptMethodIndex = host->CacheScriptingMethodsForClass(host->GetClassOf(instance));
    host->ScheduleForInsertion(this);
}

ScriptingObject* Playable::GetInstance() const
{
    if (m_GCHandle == 0)
        return m_ScriptInstance;
    PlayableScriptHost* host = GetPlayableScriptHost();
    return host != nullptr ? host->GetHandleTarget(m_GCHandle) : nullptr;
}

void Playable::AddInputReference(Playable* playable, int change)
{
    // Null and the controller marker carry no count, so callers may pass whatever a slot held.
    if (!IsPlayableNode(playable))
        return;
    playable->m_InputReferences += change;
    playable->UpdateInstanceHold();
    if (change < 0)
        playable->ScheduleIfUnreferenced();
}

// Swaps the handle for one of the other kind when the graph's need for the object changed. An
// object already collected stays so: its finalizer has released the node or is about to.
void Playable::UpdateInstanceHold()
{
    // Only the step between none and some matters: going from 0 to 1 swaps weak for strong, 1 to 2
    // returns below, and the drop back to 0 swaps to weak again.
    const bool strong = m_InputReferences > 0 || m_PlayerHolds > 0;
    if (m_GCHandle == 0 || strong == m_HoldsInstanceStrongly)
        return;
    PlayableScriptHost* host = GetPlayableScriptHost();
    ScriptingObject* instance = host != nullptr ? host->GetHandleTarget(m_GCHandle) : nullptr;
    if (instance == nullptr)
        return;
    // The new handle is taken before the old one is freed, so the node is never without a handle
    // to its object.
    const ScriptingGCHandle next = strong ? host->TakeStrongHandle(instance) : host->TakeWeakHandle(instance);
    host->FreeHandle(m_GCHandle);
    m_GCHandle = next;
    m_HoldsInstanceStrongly = strong;
}

bool Playable::AddPlayerHold()
{
    if (!m_MadeForScript)
        return false;
    ++m_PlayerHolds;
    UpdateInstanceHold();
    return true;
}

void Playable::RemovePlayerHold()
{
    // The count is not checked: a call without a matching hold would take it to -1, and the next
    // hold would then leave the object weakly held.
    --m_PlayerHolds;
    UpdateInstanceHold();
    ScheduleIfUnreferenced();
}

void Playable::ScheduleIfUnreferenced()
{
    if (!m_WaitsUntilUnreferenced || IsHeldOrNamed())
        return;
    // Cleared before queueing, so one wait queues the node once even if its counts rise and fall
    // again before it is destroyed.
    m_WaitsUntilUnreferenced = false;
    ScheduleForDestruction();
}

// The method index may point into a cache the world's end emptied, and the object is no longer
// this node's: it plays on as a node without script methods.
void Playable::WaitUntilUnreferenced()
{
    // With the handle gone, later count changes return early from UpdateInstanceHold and
    // GetInstance gives null.
    FreeHandle();
    m_ScriptMethodIndex = kNoScriptMethods;
    m_WaitsUntilUnreferenced = true;
}

// A parent that lists the node in a slot without being its output (a connection whose second
// half failed) is not found here: the node's input references still count that slot. The handle
// is left as it is: the next step frees it either way.
void Playable::DetachFromParents()
{
    for (PortConnection& output : m_Connections->outputs)
    {
        Playable* parent = output.playable;
        output.playable = nullptr;
        if (!IsPlayableNode(parent))
            continue;
        for (PortConnection& input : parent->m_Connections->inputs)
        {
            if (input.playable != this)
                continue;
            input.playable = nullptr;
            // Lowered directly rather than through AddInputReference, which could queue the node
            // while it is being detached. A parent naming the node in two slots loses both in this
            // loop, and the count falls by 2.
            --m_InputReferences;
        }
    }
}

void Playable::DetachFromInputs()
{
    for (PortConnection& input : m_Connections->inputs)
    {
        Playable* child = input.playable;
        input.playable = nullptr;
        if (!IsPlayableNode(child))
            continue;
        for (PortConnection& childOutput : child->m_Connections->outputs)
            if (childOutput.playable == this)
                childOutput.playable = nullptr;
        // Runs once per slot, so a child named in two slots gives back both references. It comes
        // after the links are cut because the last drop may queue the child for destruction.
        AddInputReference(child, -1);
    }
}

bool Playable::ScriptOverrides(int methodKind) const
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    // Indices -1 and 0 both give false. A true result also proves that a host exists, which is why
    // callers use it without a further null check.
    return host != nullptr && m_ScriptMethodIndex >= 1
        && host->HasOverride(m_ScriptMethodIndex, (PlayableScriptMethod)methodKind);
}

void Playable::ScheduleForDestruction()
{
    if (PlayableScriptHost* host = GetPlayableScriptHost())
        host->ScheduleForDestruction(this);
}

void Playable::DeallocateResources()
{
    FreeHandle();
}

void Playable::FreeHandle()
{
    if (m_GCHandle == 0)
        return;
    // The handle is zeroed afterwards, so a second call does nothing; this happens when a node
    // that waited is finally deallocated.
    if (PlayableScriptHost* host = GetPlayableScriptHost())
        host->FreeHandle(m_GCHandle);
    m_GCHandle = 0;
    m_HoldsInstanceStrongly = false;
}

ScriptingObject* Playable::GetScriptInstance(const Playable* playable)
{
    return IsPlayableNode(playable) ? playable->GetInstance() : nullptr;
}

// A script class that overrides any method has index >= 1; then only its own override decides
// whether the call reaches the script, and the inputs are not told (the script owns propagation).
void Playable::SetTime(double time)
{
    if (m_ScriptMethodIndex >= 1)
    {
        if (!ScriptOverrides(kPlayableMethodOnSetTime))
            return;
        // The script method takes a float, so large times lose precision: 16777217.0 arrives as
        // 16777216.
        GetPlayableScriptHost()->InvokeSetTime(GetInstance(), m_ScriptMethodIndex, (float)time);
    }
    for (const PortConnection& input : m_Connections->inputs)
        if (IsPlayableNode(input.playable))
            input.playable->SetTime(time);
}

void Playable::SetPlayState(PlayState state)
{
    // Stored before the script is consulted, so GetPlayState reports the new state even when the
    // class has no override and the method returns early.
    m_PlayState = state;
    if (m_ScriptMethodIndex >= 1)
    {
        if (!ScriptOverrides(kPlayableMethodOnSetPlayState))
            return;
        GetPlayableScriptHost()->InvokeSetPlayState(GetInstance(), m_ScriptMethodIndex, state);
    }
    for (const PortConnection& input : m_Connections->inputs)
        if (IsPlayableNode(input.playable))
            input.playable->SetPlayState(state);
}

void Playable::SetData(uint64_t value, void* data)
{
    // There is no visited check here, so a node reachable by two paths receives the call twice.
    for (const PortConnection& input : m_Connections->inputs)
        if (IsPlayableNode(input.playable))
            input.playable->SetData(value, data);
}

void Playable::PrepareFrame(const FrameData& frame, Playable* /*parent*/)
{
    if (ScriptOverrides(kPlayableMethodPrepareFrame))
        GetPlayableScriptHost()->InvokeFrameMethod(GetInstance(), m_ScriptMethodIndex, kPlayableMethodPrepareFrame,
                                                   MakeScriptFrameData(frame), nullptr);
}

void Playable::Process(int /*port*/, const FrameData& frame, DirectorPlayer* /*player*/, void* /*userData*/)
{
    PlayableScriptHost* host = GetPlayableScriptHost();
    ScriptingObject* instance = GetInstance();
    if (m_ScriptMethodIndex == kScriptMethodsNotLookedUp && host != nullptr && instance != nullptr)
        m_ScriptMethodIndex = host->CacheScriptingMethodsForClass(host->GetClassOf(instance));
    // The script gets the object stored in the frame record, not this method's userData argument.
    if (ScriptOverrides(kPlayableMethodProcessFrame))
        host->InvokeFrameMethod(instance, m_ScriptMethodIndex, kPlayableMethodProcessFrame,
                                MakeScriptFrameData(frame), frame.userData);
}

int Playable::SetInputConnection(Playable* playable, int port)
{
    dynamic_array<PortConnection, 8>& inputs = m_Connections->inputs;
    if (port == -1)
    {
        // The switch comes one append early: with capacity 8, the append that brings the count
        // from 7 to 8 already changes lists.
        if (inputs.size() + 1 >= inputs.capacity())
            m_Connections = GetPlayableConnectionPool().SwitchBucket(m_Connections);
        // Goes through m_Connections again because the inputs reference may point into the list
        // SwitchBucket has just freed.
        m_Connections->inputs.push_back(PortConnection{1.0f, playable});
        AddInputReference(playable, 1);
        return 1;
    }
    // An explicit port must already exist: with two inputs, ports 0 and 1 can be set, while 2
    // returns 0 without an error message.
    if (port < 0 || port >= (int)inputs.size() || inputs[port].playable == kControllerOutputMarker)
        return 0;
    Playable* previous = inputs[port].playable;
    inputs[port].playable = playable;
    // The new reference is added before the old one is dropped. Setting the same node again moves
    // its count from 1 to 2 and back, never through 0, which could queue a waiting node for
    // destruction.
    AddInputReference(playable, 1);
    AddInputReference(previous, -1);
    return 1;
}

int Playable::SetOutputConnection(Playable* playable, int port)
{
    // For outputs -1 means the first port; it does not append as it does for inputs.
    if (port == -1)
        port = 0;
    dynamic_array<PortConnection, 8>& outputs = m_Connections->outputs;
    if (port < 0 || port >= (int)outputs.size())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return 0;
    }
    // Refused even if the slot already names the same node, so a repeated connection needs a
    // Disconnect first.
    if (IsPlayableNode(outputs[port].playable))
    {
        ErrorString(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. "
                           "Disconnect it first", port));
        return 0;
    }
    outputs[port].playable = playable;
    return 1;
}

// Depth-first over the inputs with a visited list, so a graph where nodes share children is
// walked once per node rather than once per path.
bool Playable::ReachesThroughInputs(const Playable* target) const
{
    // Kept per thread: connecting runs on every state change of every controller, in prepare
    // jobs, and would otherwise allocate twice each time. The walk calls nothing that connects.
    thread_local std::vector<const Playable*> pending;
    thread_local std::vector<const Playable*> visited;
    pending.assign(1, this);
    visited.clear();
    while (!pending.empty())
    {
        const Playable* node = pending.back();
        pending.pop_back();
        // The starting node is tested too, so connecting a node to itself counts as a cycle.
        if (node == target)
            return true;
        bool seen = false;
        for (const Playable* done : visited)
            seen = seen || done == node;
        if (seen)
            continue;
        visited.push_back(node);
        for (const PortConnection& input : node->m_Connections->inputs)
            if (IsPlayableNode(input.playable))
                pending.push_back(input.playable);
    }
    return false;
}

int Playable::Connect(Playable* source, Playable* destination, int sourceOutputPort, int destinationInputPort)
{
    // If A is already an input of B, making B an input of A is refused: the walk from B finds A.
    if (IsPlayableNode(source) && IsPlayableNode(destination) && source->ReachesThroughInputs(destination))
    {
        ErrorString("Cannot connect the playable: the connection would close a cycle in the graph");
        return 0;
    }
    // A null or marker destination has no input slot to fill, so only the source's output changes.
    if (IsPlayableNode(destination) && !destination->SetInputConnection(source, destinationInputPort))
        return 0;
    if (source != nullptr && !source->SetOutputConnection(destination, sourceOutputPort))
        return 0;
    return 1;
}

void Playable::Disconnect(Playable* playable, int inputPort)
{
    if (playable == nullptr)
        return;
    dynamic_array<PortConnection, 8>& inputs = playable->m_Connections->inputs;
    // The unsigned cast lets one comparison reject negative ports as well, since -1 becomes
    // 4294967295.
    if ((unsigned)inputPort >= (unsigned)inputs.size())
    {
        ErrorString(Format("Attempt to disconnect invalid input (%d)", inputPort));
        return;
    }
    Playable* child = inputs[inputPort].playable;
    if (IsPlayableNode(child) && child->GetOutputCount() > 0)
        child->m_Connections->outputs[0].playable = nullptr;
    // The slot is emptied, not removed, so later ports keep their numbers and the loop in
    // ClearInputs sees a steady count.
    inputs[inputPort].playable = nullptr;
    AddInputReference(child, -1);
}

void Playable::ClearInputs()
{
    for (int port = 0; port < GetInputCount(); ++port)
        Disconnect(this, port);
    GetPlayableConnectionPool().Free(m_Connections);
    m_Connections = TakeFreshList();
}

void Playable::SetInputWeight(int port, float weight)
{
    // Negative weights and unknown ports are ignored silently; zero is accepted.
    if (weight < 0.0f || (unsigned)port >= (unsigned)GetInputCount())
        return;
    m_Connections->inputs[port].weight = weight;
}

float Playable::GetInputWeight(int port) const
{
    // -1 cannot be mistaken for a stored weight, because appended inputs start at 1 and
    // SetInputWeight refuses negative values.
    if ((unsigned)port >= (unsigned)GetInputCount())
        return -1.0f;
    return m_Connections->inputs[port].weight;
}
