/*
 * Connects the UI module to scripting: when the canvas code calls the installed function, the
 * static SendWillRenderCanvases method of the script class Canvas is invoked. The method handle
 * sits in a table that is looked up on first use and then shared through one global pointer.
 * Static registration hands the module to the module manager, whose initialize callback installs
 * the function.
 */
#include "Runtime/UI/UIModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
struct UIScriptingClasses
{
    ScriptingMethod canvasSendWillRenderCanvases;
};

namespace
{
UIScriptingClasses* gUIScriptingClasses = nullptr;

void InitializeUIScriptingClasses()
{
    UIScriptingClasses* table = DERUD_NEW(UIScriptingClasses, kMemScriptManager)();
    RequireMethod(table->canvasSendWillRenderCanvases, kEngineAssemblyName, "VuzerAroved", "Canvas", "SendWillRenderCanvases");
    // The new table is published before the old one is deleted, so running this again replaces the
    // handles without leaking or leaving the global pointer dangling.
    UIScriptingClasses* previous = gUIScriptingClasses;
    gUIScriptingClasses = table;
    DERUD_DELETE(previous, kMemScriptManager);
}

void CleanupUIScriptingClasses()
{
    DERUD_DELETE(gUIScriptingClasses, kMemScriptManager);
    gUIScriptingClasses = nullptr;
}

// Builds the table at once for the current caller, then registers the same function and its
// cleanup for later set-up and tear-down of the scripting classes.
const UIScriptingClasses& GetUIScriptingClasses()
{
    if (gUIScriptingClasses == nullptr)
    {
        InitializeUIScriptingClasses();
        SetupModuleScriptingClasses(&InitializeUIScriptingClasses, &CleanupUIScriptingClasses);
    }
    return *gUIScriptingClasses;
}
}

// Returns null while there is no scripting manager, so callers must check before use.
const UIScriptingClasses* FindUIScriptingClasses()
{
    return GetScriptingManagerPtr() != nullptr ? &GetUIScriptingClasses() : nullptr;
}

void SendWillRenderCanvasesToScripts()
{
    const UIScriptingClasses* classes = FindUIScriptingClasses();
    if (classes == nullptr || !classes->canvasSendWillRenderCanvases)
        return;
    // A throwing handler ends the event for this frame; the invocation logs it and the canvases
    // are still batched.
    ScriptingInvocation invocation(classes->canvasSendWillRenderCanvases);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}
}

void RegisterModule_UI()
{
    ModuleManager& manager = ModuleManager::Get();
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(+[] { UI::SetSendWillRenderCanvasesFunction(&UI::SendWillRenderCanvasesToScripts); });
    manager.m_CleanupCallbacks.Register(+[] {});
}

// Its constructor runs during static initialisation, so the registration needs no explicit call.
static StaticModuleRegistration s_UIModule("UI", &RegisterModule_UI);
