#pragma once

#include "Runtime/Scripting/Types/ScriptingTypes.h"

// What an engine object needs from the scripting layer for the script wrapper it caches: a
// pinned handle that keeps the wrapper alive, and the two wrapper fields it clears when the
// object goes away. The object model stands below the scripting layer, so it calls these through
// this table instead of naming the runtime's functions.
//
// The scripting layer fills the table when it starts the runtime (InitializeScriptingRuntimeFromMain,
// main thread), before any wrapper can exist; only wrappers call through it, so a program without
// the runtime never does. Read on the main thread.
struct ScriptingWrapperServices
{
    // A strong, pinned handle on the wrapper (never 0 for a wrapper).
    ScriptingGCHandle (*newHandle)(ScriptingObject* wrapper) = nullptr;
    // Releases a handle of newHandle; 0 is ignored.
    void (*freeHandle)(ScriptingGCHandle handle) = nullptr;
    // The wrapper's instance id field (0 marks the engine object destroyed).
    void (*setInstanceID)(ScriptingObject* wrapper, int instanceID) = nullptr;
    // The wrapper's native pointer field (null when the engine object goes away).
    void (*setCachedPtr)(ScriptingObject* wrapper, void* cachedPtr) = nullptr;

    bool IsInstalled() const { return newHandle != nullptr; }
};

inline constinit ScriptingWrapperServices gScriptingWrapperServices{};
