#pragma once

#include <cstdint>

#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Director/Core/PlayState.h"
#include "Runtime/Scripting/Types/ScriptingTypes.h"

class Playable;

// The script methods a script playable may override.
enum PlayableScriptMethod
{
    kPlayableMethodPrepareFrame,
    kPlayableMethodProcessFrame,
    kPlayableMethodOnSetTime,
    kPlayableMethodOnSetPlayState
};

// What a playable asks of the scripting side: the director's per-class method cache, its lists of
// playables created from scripts, and invocation. The director manager installs the real one;
// without one, playables have no script side (instances are kept but never called).
//
// Main thread only, except that nothing here is reached from a multithreadable graph's prepare
// job: such graphs hold only nodes without script methods.
class PlayableScriptHost
{
public:
    virtual ~PlayableScriptHost() = default;

    // The method-cache index for the class: n >= 1, or -1 when the class overrides nothing.
    virtual int16_t CacheScriptingMethodsForClass(ScriptingClass* klass) = 0;
    virtual bool HasOverride(int16_t methodIndex, PlayableScriptMethod method) = 0;
    virtual ScriptingClass* GetClassOf(ScriptingObject* instance) = 0;
    virtual ScriptingObject* CreateInstance(ScriptingClass* klass) = 0;
    // A node holds its script object weakly, so that script code dropping it lets the finalizer
    // release the node, and strongly (pinned) while a slot of another node names the node or a
    // player holds it (see Playable).
    virtual ScriptingGCHandle TakeStrongHandle(ScriptingObject* instance) = 0;
    virtual ScriptingGCHandle TakeWeakHandle(ScriptingObject* instance) = 0;
    // The object of either kind of handle; null once a weakly held object was collected.
    virtual ScriptingObject* GetHandleTarget(ScriptingGCHandle handle) = 0;
    virtual void FreeHandle(ScriptingGCHandle handle) = 0;
    virtual void ScheduleForInsertion(Playable* playable) = 0;
    virtual void ScheduleForDestruction(Playable* playable) = 0;

    // An exception raised by the script method is handled here; the caller goes on.
    virtual void InvokeFrameMethod(ScriptingObject* instance, int16_t methodIndex, PlayableScriptMethod method,
                                   const ScriptFrameData& frame, ScriptingObject* userData) = 0;
    virtual void InvokeSetTime(ScriptingObject* instance, int16_t methodIndex, float time) = 0;
    virtual void InvokeSetPlayState(ScriptingObject* instance, int16_t methodIndex, PlayState state) = 0;
};

// Null when no director manager is up.
PlayableScriptHost* GetPlayableScriptHost();
void SetPlayableScriptHost(PlayableScriptHost* host);
