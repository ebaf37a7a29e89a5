#pragma once

#include <map>
#include <vector>

#include "Runtime/Director/Core/PlayableScriptHost.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The scripting side of playables: the per-class cache of the four overridable script methods
// ("PrepareFrame", "ProcessFrame", "OnSetTime", "OnSetPlayState"), the handles on script
// instances, and the calls themselves. Insertion and destruction go to the director manager.
//
// Main thread only: graphs with script playables are never prepared on workers. The exception
// is a playable's finalizer, which reads a handle's target and queues the destruction.
class DirectorScriptMethods : public PlayableScriptHost
{
public:
    struct PlayableMethods
    {
        ScriptingMethod methods[4];
    };

    int16_t CacheScriptingMethodsForClass(ScriptingClass* klass) override;
    bool HasOverride(int16_t methodIndex, PlayableScriptMethod method) override;
    ScriptingClass* GetClassOf(ScriptingObject* instance) override;
    ScriptingObject* CreateInstance(ScriptingClass* klass) override;
    ScriptingGCHandle TakeStrongHandle(ScriptingObject* instance) override;
    ScriptingGCHandle TakeWeakHandle(ScriptingObject* instance) override;
    ScriptingObject* GetHandleTarget(ScriptingGCHandle handle) override;
    void FreeHandle(ScriptingGCHandle handle) override;
    void ScheduleForInsertion(Playable* playable) override;
    void ScheduleForDestruction(Playable* playable) override;
    void InvokeFrameMethod(ScriptingObject* instance, int16_t methodIndex, PlayableScriptMethod method,
                           const ScriptFrameData& frame, ScriptingObject* userData) override;
    void InvokeSetTime(ScriptingObject* instance, int16_t methodIndex, float time) override;
    void InvokeSetPlayState(ScriptingObject* instance, int16_t methodIndex, PlayState state) override;

    // Entry `methodIndex` (1-based) of the cache.
    const PlayableMethods* GetScriptMethods(int16_t methodIndex) const;
    // When scripts go away: every index handed out so far is void.
    void Clear();

private:
    void Invoke(ScriptingObject* instance, int16_t methodIndex, PlayableScriptMethod method, void** arguments);

    std::map<ScriptingClass*, int16_t> m_ClassMap;
    std::vector<PlayableMethods> m_Cache;
};
