/*
 * Owns the single table of script classes and methods the GUI calls. The first
 * GetIMGUIScriptingClasses fills it and registers the fill and clear functions, through which
 * later reloads replace or free it. References to the table therefore must not be kept across a
 * reload.
 */
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Null before the first fill and after a clear; allocated and freed under kMemScriptManager.
IMGUIScriptingClasses* gIMGUIScriptingClasses = nullptr;

const char* const kNamespace = "VuzerAroved";

// Called only once BeginGUI is known to exist, so a required entry missing here is a real gap and
// worth its message.
void LookUpEntries(IMGUIScriptingClasses& table)
{
    RequireMethod(table.eventInternalMakeMasterEventCurrent, kEngineAssemblyName, kNamespace, "Event",
                  "Internal_MakeMasterEventCurrent");
    RequireMethod(table.guiCallWindowDelegate, kEngineAssemblyName, kNamespace, "GUI", "CallWindowDelegate");
    table.guiSkin = RequireType(kEngineAssemblyName, kNamespace, "GUISkin");
    table.guiStyle = RequireType(kEngineAssemblyName, kNamespace, "GUIStyle");
    OptionalMethod(table.guiTargetAttributeGetGUITargetAttrValue, kEngineAssemblyName, kNamespace,
                   "GUITargetAttribute", "GetGUITargetAttrValue");
    RequireMethod(table.guiUtilityEndGUIFromException, kEngineAssemblyName, kNamespace, "GUIUtility",
                  "EndGUIFromException");
    RequireMethod(table.guiUtilityBeginGUI, kEngineAssemblyName, kNamespace, "GUIUtility", "BeginGUI");
    RequireMethod(table.guiUtilityEndGUI, kEngineAssemblyName, kNamespace, "GUIUtility", "EndGUI");
    table.sliderState = RequireType(kEngineAssemblyName, kNamespace, "SliderState");
}

void FillIMGUIScriptingClasses()
{
    IMGUIScriptingClasses* table = DERUD_NEW(IMGUIScriptingClasses, kMemScriptManager)();
    // A probe for the GUI's entry point, made as an optional lookup so that its absence is not
    // reported.
    ScriptingMethod beginGUI;
    OptionalMethod(beginGUI, kEngineAssemblyName, kNamespace, "GUIUtility", "BeginGUI");
    if (beginGUI)
        LookUpEntries(*table);
    else
        // Styles are stored in script fields before the rest of the GUI's classes exist.
        table->guiStyle = OptionalType(kEngineAssemblyName, kNamespace, "GUIStyle");
    // The new table is complete before it replaces the old one, and the old one is freed last, so
    // the global never points to a freed or half-filled table.
    IMGUIScriptingClasses* previous = gIMGUIScriptingClasses;
    gIMGUIScriptingClasses = table;
    DERUD_DELETE(previous, kMemScriptManager);
}

void ClearIMGUIScriptingClasses()
{
    DERUD_DELETE(gIMGUIScriptingClasses, kMemScriptManager);
    // Reset so that the next GetIMGUIScriptingClasses fills a new table.
    gIMGUIScriptingClasses = nullptr;
}
}

const IMGUIScriptingClasses& GetIMGUIScriptingClasses()
{
    if (gIMGUIScriptingClasses == nullptr)
    {
        FillIMGUIScriptingClasses();
        SetupModuleScriptingClasses(&FillIMGUIScriptingClasses, &ClearIMGUIScriptingClasses);
    }
    return *gIMGUIScriptingClasses;
}

const IMGUIScriptingClasses* FindIMGUIScriptingClasses()
{
    // Tests for the scripting manager first, because the getter would start lookups at once.
    return GetScriptingManagerPtr() != nullptr ? &GetIMGUIScriptingClasses() : nullptr;
}
