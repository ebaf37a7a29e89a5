/*
 * Finds which of four script methods a playable's class overrides, remembers the answer per class
 * and makes the calls. Looking up a class gives a 1-based index into a list of method sets, or the
 * no-methods value, and callers hand that index back to test for an override or to invoke one.
 * Indices stay good while the list grows, but not past Clear. Handle requests go straight to the
 * scripting runtime; insertion and destruction go to the manager's queues and are dropped when
 * there is no manager.
 */
#include "Runtime/Director/DirectorScriptMethods.h"

#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The argument count is part of the lookup, so a method of the right name with another number of
// parameters is no override.
struct MethodName
{
    const char* name;
    int argumentCount;
};

// In PlayableScriptMethod order.
constexpr MethodName kMethodNames[4] = {{"PrepareFrame", 1}, {"ProcessFrame", 2}, {"OnSetTime", 1}, {"OnSetPlayState", 1}};

// Null while the core classes are not loaded; the walks up the parents then end at the top of the
// hierarchy instead of at the base.
ScriptingClass* PlayableBaseClass()
{
    CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
    return classes != nullptr ? classes->playable : nullptr;
}

// The class that stands for klass in the cache: generic instances share their first non-generic
// ancestor below the base class.
ScriptingClass* CacheKeyClass(ScriptingClass* klass, ScriptingClass* base)
{
    // If every class up to the base is generic, the result is the base itself. FindOverride's walk
    // is then empty and the key is cached as having no script methods.
    while (klass != nullptr && klass != base && (scripting_class_is_inflated(klass) || scripting_class_is_generic(klass)))
        klass = scripting_class_get_parent(klass);
    return klass;
}

// An override is a method of that name declared by the class or an ancestor below the base.
ScriptingMethod FindOverride(ScriptingClass* klass, ScriptingClass* base, const MethodName& name)
{
    for (ScriptingClass* walk = klass; walk != nullptr && walk != base; walk = scripting_class_get_parent(walk))
    {
        // The lookup may answer with an inherited method; only one this class declares counts.
        ScriptingMethod method = scripting_class_get_method_from_name(walk, name.name, name.argumentCount);
        if (!method.IsNull() && scripting_method_get_class(method) == walk)
            return method;
    }
    return ScriptingMethod::Null;
}
}

// Looks for the class itself first, then for its key class. Only the key is stored, so a generic
// instance takes the second lookup each time, while a plain class is its own key and is found by
// the first.
int16_t DirectorScriptMethods::CacheScriptingMethodsForClass(ScriptingClass* klass)
{
    if (klass == nullptr)
        return Playable::kNoScriptMethods;
    auto found = m_ClassMap.find(klass);
    if (found != m_ClassMap.end())
        return found->second;
    ScriptingClass* base = PlayableBaseClass();
    ScriptingClass* key = CacheKeyClass(klass, base);
    found = m_ClassMap.find(key);
    if (found != m_ClassMap.end())
        return found->second;

    PlayableMethods entry;
    bool any = false;
    for (int i = 0; i < 4; ++i)
    {
        entry.methods[i] = FindOverride(key, base, kMethodNames[i]);
        any = any || !entry.methods[i].IsNull();
    }
    // 0x7FFF is the largest int16_t, so the index returned below cannot overflow. The negative
    // answer is cached too, which spares later playables of the class the search.
    if (!any || m_Cache.size() >= 0x7FFF)
        return m_ClassMap[key] = Playable::kNoScriptMethods;
    m_Cache.push_back(entry);
    // The size after the push is the 1-based index: the first class with an override gets 1, the
    // next 2.
    return m_ClassMap[key] = (int16_t)m_Cache.size();
}

// With 3 entries, indices 1 to 3 are valid; 0, negative values and 4 give null. The pointer leads
// into the vector, so do not keep it across a call that may cache another class.
const DirectorScriptMethods::PlayableMethods* DirectorScriptMethods::GetScriptMethods(int16_t methodIndex) const
{
    if (methodIndex < 1 || (size_t)methodIndex > m_Cache.size())
        return nullptr;
    return &m_Cache[(size_t)methodIndex - 1];
}

bool DirectorScriptMethods::HasOverride(int16_t methodIndex, PlayableScriptMethod method)
{
    const PlayableMethods* entry = GetScriptMethods(methodIndex);
    return entry != nullptr && !entry->methods[method].IsNull();
}

// Both go together: a class left in the map would point at an entry that no longer exists.
void DirectorScriptMethods::Clear()
{
    m_ClassMap.clear();
    m_Cache.clear();
}

ScriptingClass* DirectorScriptMethods::GetClassOf(ScriptingObject* instance)
{
    return instance != nullptr ? scripting_object_get_class(instance) : nullptr;
}

ScriptingObject* DirectorScriptMethods::CreateInstance(ScriptingClass* klass)
{
    return scripting_object_new(klass);
}

// The instance stays alive until this handle is freed.
ScriptingGCHandle DirectorScriptMethods::TakeStrongHandle(ScriptingObject* instance)
{
    return scripting_gchandle_new(instance);
}

// Does not keep the instance alive, but still yields it while its finalizer runs, which is when
// the finalizer reads the target.
ScriptingGCHandle DirectorScriptMethods::TakeWeakHandle(ScriptingObject* instance)
{
    return scripting_gchandle_new_weak_through_finalizer(instance);
}

ScriptingObject* DirectorScriptMethods::GetHandleTarget(ScriptingGCHandle handle)
{
    return scripting_gchandle_get_target(handle);
}

void DirectorScriptMethods::FreeHandle(ScriptingGCHandle handle)
{
    scripting_gchandle_free(handle);
}

void DirectorScriptMethods::ScheduleForInsertion(Playable* playable)
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->ScheduleForInsertion(playable);
}

void DirectorScriptMethods::ScheduleForDestruction(Playable* playable)
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->ScheduleForDestruction(playable);
}

// What the script method throws is logged and the walk goes on.
void DirectorScriptMethods::Invoke(ScriptingObject* instance, int16_t methodIndex, PlayableScriptMethod method,
                                   void** arguments)
{
    // A missing entry, override or instance is skipped silently, so callers need not test
    // HasOverride first. The entry is not read after the call, since the script may cause another
    // class to be cached and the entries to move.
    const PlayableMethods* entry = GetScriptMethods(methodIndex);
    if (entry == nullptr || entry->methods[method].IsNull() || instance == nullptr)
        return;
    ScriptingException* exception = nullptr;
    scripting_invoke_raw(entry->methods[method], instance, arguments, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, "");
}

void DirectorScriptMethods::InvokeFrameMethod(ScriptingObject* instance, int16_t methodIndex, PlayableScriptMethod method,
                                              const ScriptFrameData& frame, ScriptingObject* userData)
{
    // Arguments are passed by address, so the script gets a local copy and cannot change the
    // caller's frame data. PrepareFrame takes one argument and leaves the user data unused.
    ScriptFrameData copy = frame;
    void* arguments[2] = {&copy, userData};
    Invoke(instance, methodIndex, method, arguments);
}

void DirectorScriptMethods::InvokeSetTime(ScriptingObject* instance, int16_t methodIndex, float time)
{
    // The address of a parameter is enough here because the call finishes before this method
    // returns.
    void* arguments[1] = {&time};
    Invoke(instance, methodIndex, kPlayableMethodOnSetTime, arguments);
}

void DirectorScriptMethods::InvokeSetPlayState(ScriptingObject* instance, int16_t methodIndex, PlayState state)
{
    void* arguments[1] = {&state};
    Invoke(instance, methodIndex, kPlayableMethodOnSetPlayState, arguments);
}
