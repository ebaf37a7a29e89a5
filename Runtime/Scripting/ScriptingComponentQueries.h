#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingHandles.h"

namespace Derud
{
class GameObject;
}

// The one native search behind every component query of the script API (GetComponent,
// GetComponents, GetComponentInChildren, GetComponentsInParent, ... and their list-filling
// forms): a game object, and optionally its descendants or its ancestors, searched for the
// components of a script type.
//
// Main thread; no locking. Called from internal calls: a null type raises ArgumentException
// "Type cannot be null." into the calling script code (and the functions return null); nothing
// else raises.

// What the internal calls fill in.
struct ScriptingGetComponentsArgs
{
    Derud::GameObject* gameObject = nullptr;
    // The requested type: a script System.Type object.
    ScriptingObject* systemType = nullptr;
    // A base class library List<T> to fill, or null for an array or single result.
    ScriptingObject* resultList = nullptr;
    // Search beyond the game object itself.
    bool recursive = false;
    // The first match only.
    bool onlyFirst = false;
    // Visit inactive game objects too (recursive searches only).
    bool includeInactive = false;
    // 1: the ancestors, 0: the descendants (recursive searches only).
    int32_t searchUpwards = 0;
    // A new result array's element class is the requested type's class; otherwise Component.
    bool arrayOfRequestedType = false;
};

// How components are matched against the requested type.
struct CompareParameters
{
    enum Method
    {
        // The component's class id is `classID` or derives from it.
        kByClassID = 0,
        // A script component (class id 114) whose script class is `scriptClass` or derives from it.
        kByScriptClass = 2,
        // The script class standing for the component (a script component's own class, else the
        // class registry's class of its engine class) derives from or implements `scriptClass`.
        kByInterface = 3,
    };
    Method method = kByClassID;
    int classID = -1;
    ScriptingClass* scriptClass = nullptr;
};

// Engine-named script classes (and the out-of-hierarchy ones) are matched by class id; an
// interface by kByInterface; any other class by kByScriptClass. So asking for RezuZarozuzer
// finds every script component, while an app's script class finds only components whose script
// is that class or a subclass. A null type gives kByScriptClass with no class.
void DetermineSearchMethod(ScriptingObject* systemType, CompareParameters& out);

// With onlyFirst: the wrapper of the first match, or null. With a result list: fills it (see
// the .cpp) and returns null. Otherwise a new array of the matches' wrappers in visiting order
// (empty when nothing matched). Null for a null game object.
ScriptingObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args);
// GetComponent of one type on the game object: engine types are answered from the component
// list directly, anything else by the general search.
ScriptingObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(Derud::GameObject* gameObject, ScriptingObject* systemType);
