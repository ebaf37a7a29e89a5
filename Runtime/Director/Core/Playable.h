#pragma once

#include <cstdint>

#include "Runtime/Director/Core/ConnectionList.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Director/Core/PlayState.h"
#include "Runtime/Scripting/Types/ScriptingTypes.h"

class AnimationPlayable;
class DirectorPlayer;

// A node of a directed graph of time-based nodes: an ordered list of weighted inputs (children)
// and a list of outputs (parents). Script playables wrap a script object whose class may override
// the frame, time and play-state methods; engine playables override the virtual operations.
//
// Created, connected, weighted and destroyed on the main thread. A multithreadable graph's prepare
// pass may run on a worker: it only reads connections. Allocated under the Director label.
//
// A script playable's node holds its script object through a GC handle: weak while nothing in a
// graph refers to the node, so that an object script code dropped is collected and its finalizer
// releases the node; strong (pinned) while the node is some node's input or a player holds it.
// Players reach nodes only through their inputs and through the nodes they hold (a controller's
// roots; the graph an animator evaluates, also after it stopped), so no node a player can reach
// loses its object. A released node leaves its parents at once; one that a player still holds,
// or that a slot it could not leave still names, also leaves its script object and stays until
// the last of those goes, so nothing that can reach it is left pointing at freed memory.
class Playable
{
public:
    // Method index: -1 the node has no script methods, 0 not looked up yet, n >= 1 an entry of
    // the director's method cache.
    static constexpr int16_t kNoScriptMethods = -1;
    static constexpr int16_t kScriptMethodsNotLookedUp = 0;

    explicit Playable(ScriptingObject* instance = nullptr);
    explicit Playable(ScriptingClass* klass);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsMultithreadable() { return m_ScriptMethodIndex == kNoScriptMethods; }
    // The animation playable this node is, for graphs that evaluate animation values (a virtual
    // call where a cast across the shared library would compare type names).
    virtual AnimationPlayable* AsAnimationPlayable() { return nullptr; }
    virtual void PrepareFrame(const FrameData& frame, Playable* parent);
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(PlayState state);
    virtual PlayState GetPlayState() const { return m_PlayState; }
    virtual void SetData(uint64_t value, void* data);
    virtual void Process(int port, const FrameData& frame, DirectorPlayer* player, void* userData);
    virtual void DeallocateResources();
    // 1 on success, 0 on failure.
    virtual int SetInputConnection(Playable* playable, int port);
    virtual int SetOutputConnection(Playable* playable, int port);

    // Connects source's output port to destination's input port (-1 appends an input). Refuses,
    // with an error, an edge that would close a cycle: the traversals would never end.
    static int Connect(Playable* source, Playable* destination, int sourceOutputPort, int destinationInputPort);
    static void Disconnect(Playable* playable, int inputPort);
    static ScriptingObject* GetScriptInstance(const Playable* playable);

    void ClearInputs();
    void SetInputWeight(int port, float weight);
    float GetInputWeight(int port) const;
    void ScheduleForDestruction();
    // A player that keeps this node to reach it again takes a hold, and gives it back when it
    // lets the node go. Only a node made for a script object is held (true): the director frees
    // it, after its release and the last hold. Any other node belongs to whoever made it, who may
    // free it while a player still names it: RemovePlayerHold only for a hold taken. Main thread.
    bool AddPlayerHold();
    void RemovePlayerHold();

    // What the director does with a released node, in this order. The node leaves the input
    // slots of its parents. If a player still holds it or another slot names it, it only lets
    // its script object go (no more script calls) and is queued again for destruction when the
    // last of those goes; otherwise its resources go, then its inputs, then the node.
    void DetachFromParents();
    bool IsHeldOrNamed() const { return m_PlayerHolds > 0 || m_InputReferences > 0; }
    void WaitUntilUnreferenced();
    void DetachFromInputs();

    int GetInputCount() const { return (int)m_Connections->inputs.size(); }
    int GetOutputCount() const { return (int)m_Connections->outputs.size(); }
    const PortConnection& GetInput(int port) const { return m_Connections->inputs[port]; }
    const PortConnection& GetOutput(int port) const { return m_Connections->outputs[port]; }
    int GetConnectionBucket() const { return m_Connections->bucket; }

    // Read through the handle each time: a weakly held object may have been moved.
    ScriptingObject* GetInstance() const;
    // The node's identity for script equality: 0 until the director's counter gives it one (an
    // address would not fit the script side's 32 bits without colliding).
    int32_t GetUniqueId() const { return m_UniqueId; }
    void SetUniqueId(int32_t id) { m_UniqueId = id; }
    int16_t GetScriptMethodIndex() const { return m_ScriptMethodIndex; }
    ScriptingGCHandle GetGCHandle() const { return m_GCHandle; }
    bool HoldsInstanceStrongly() const { return m_HoldsInstanceStrongly; }

private:
    void AttachInstance(ScriptingObject* instance);
    bool ScriptOverrides(int methodKind) const;
    bool ReachesThroughInputs(const Playable* target) const;
    static void AddInputReference(Playable* playable, int change);
    void UpdateInstanceHold();
    void FreeHandle();
    void ScheduleIfUnreferenced();

    // Without a script host the object is kept as given (it is never called); with one it is
    // reached through m_GCHandle only.
    ScriptingObject* m_ScriptInstance;
    ConnectionList* m_Connections;
    PlayState m_PlayState;
    int16_t m_ScriptMethodIndex;
    ScriptingGCHandle m_GCHandle;
    int32_t m_UniqueId = 0;
    // Input slots of other nodes that name this node.
    int32_t m_InputReferences = 0;
    int32_t m_PlayerHolds = 0;
    bool m_HoldsInstanceStrongly = false;
    // Made for a script object: the director frees the node.
    bool m_MadeForScript = false;
    // Released while held or named: queued again for destruction when the last of those goes.
    bool m_WaitsUntilUnreferenced = false;
};
