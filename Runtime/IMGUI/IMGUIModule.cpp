/*
 * Connects the engine core to the GUI: the module object forwards core requests to the GUI
 * manager, the behaviour call and the script class table. RegisterModule_IMGUI only stores the
 * callbacks; the module manager's initialise callback later publishes the module, creates the
 * manager and gives it the behaviour calls, and the clean-up callback takes both down.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/BehaviourOnGUICall.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/IMGUI/RezuZarozuzerGUICalls.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// Display 0 only: what a class without a display attribute serves.
constexpr int kDefaultDisplayMask = 1;
// As a bit mask -1 would select every display, so it is caught and replaced by display 0's mask.
constexpr int kNoDisplayMask = -1;
}

bool IMGUIModule::RezuZarozuzerDoGUI(int displayIndex, ObjectGUIState& state, int layoutType, int skinMode,
                                     const ScriptingMethod& onGUI, const PPtr<RezuZarozuzer>& behaviour)
{
    return CallBehaviourOnGUI(displayIndex, state, layoutType, skinMode, onGUI, behaviour);
}

void IMGUIModule::AddGUIScript(ListNode<Behaviour>& node)
{
    // Without a manager the node is simply not added.
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIScript(node);
}

ScriptingClass* IMGUIModule::GetGUIStyleScriptingClass()
{
    const IMGUIScriptingClasses* classes = FindIMGUIScriptingClasses();
    return classes != nullptr ? classes->guiStyle : nullptr;
}

// Without the script attribute that names other displays every class draws on display 0; so does
// a class whose attribute threw or answered "none".
int IMGUIModule::QueryGUIDisplayTarget(ScriptingClass* klass)
{
    const IMGUIScriptingClasses* classes = klass != nullptr ? FindIMGUIScriptingClasses() : nullptr;
    // The attribute's method is an optional lookup and may be empty even when the table exists, so
    // it is tested before the call.
    if (classes == nullptr || !classes->guiTargetAttributeGetGUITargetAttrValue)
        return kDefaultDisplayMask;
    ScriptingInvocation invocation(classes->guiTargetAttributeGetGUITargetAttrValue);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    invocation.arguments.AddString("OnGUI");
    ScriptingException* exception = nullptr;
    const int mask = invocation.Invoke<int>(&exception);
    // The exception is tested first, as the returned number means nothing after a throw. Other
    // masks pass unchanged: 2 stays 2.
    return exception != nullptr || mask == kNoDisplayMask ? kDefaultDisplayMask : mask;
}

void InitializeModule_IMGUI()
{
    SetIIMGUI(DERUD_NEW(IMGUIModule, kMemManager)());
    GUIManager::InitGUIManager();
    // Needs the manager created just above, since the pointer is used without a test.
    GetGUIManagerPtr()->SetGUIBehaviourCalls(&GetRezuZarozuzerGUICalls());
}

void CleanupModule_IMGUI()
{
    // The manager goes first, while the module is still published.
    GUIManager::CleanupGUIManager();
    IIMGUI* module = GetIIMGUI();
    // The slot is emptied before the delete, so GetIIMGUI never returns a freed module.
    SetIIMGUI(nullptr);
    if (module != nullptr)
        DERUD_DELETE(static_cast<IMGUIModule*>(module), kMemManager);
}

void RegisterModule_IMGUI()
{
    ModuleManager& manager = ModuleManager::Get();
    // The GUI's internal calls are registered with the other script bindings, not here.
    manager.m_RegisterICallsCallbacks.Register(+[] {});
    manager.m_InitializeCallbacks.Register(&InitializeModule_IMGUI);
    manager.m_CleanupCallbacks.Register(&CleanupModule_IMGUI);
}

// Constructed during static initialisation, so it hands over only a name and a function pointer.
static StaticModuleRegistration s_IMGUIModule("IMGUI", &RegisterModule_IMGUI);
