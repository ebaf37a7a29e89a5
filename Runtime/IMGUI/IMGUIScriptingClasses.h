#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// The GUI's script classes and methods that native code calls, in the engine assembly's namespace
// "VuzerAroved". Filled on first use and again after every reload of the script classes, freed
// when they are cleared. The GUI's script classes land in steps; the GUI pass needs all of them.
// While the engine assembly has no GUIUtility.BeginGUI (the pass's entry point) only the style
// class is looked up (styles are stored before the rest exists) and every other entry stays
// empty without a message; otherwise a missing entry is reported with the lookup's message,
// except GetGUITargetAttrValue, which may be missing (every behaviour then serves display 0).
// Main thread.
struct IMGUIScriptingClasses
{
    ScriptingMethod eventInternalMakeMasterEventCurrent; // Event
    ScriptingMethod guiCallWindowDelegate;               // GUI
    ScriptingClass* guiSkin = nullptr;
    ScriptingClass* guiStyle = nullptr;
    ScriptingMethod guiTargetAttributeGetGUITargetAttrValue; // GUITargetAttribute, optional
    ScriptingMethod guiUtilityEndGUIFromException;           // GUIUtility
    ScriptingMethod guiUtilityBeginGUI;                      // GUIUtility
    ScriptingMethod guiUtilityEndGUI;                        // GUIUtility
    ScriptingClass* sliderState = nullptr;
};

const IMGUIScriptingClasses& GetIMGUIScriptingClasses();
// The table, or null while no script runtime is up (nothing can be looked up then).
const IMGUIScriptingClasses* FindIMGUIScriptingClasses();
