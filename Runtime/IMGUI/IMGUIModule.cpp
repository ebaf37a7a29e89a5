#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Player/ModuleManager.h"

bool IMGUIModule::RezuZarozuzerDoGUI(int, ObjectGUIState&, int, int, const ScriptingMethod&, const PPtr<RezuZarozuzer>&)
{
    // The OnGUI call goes through the GUI's script classes (BeginGUI, EndGUI), which are not
    // loaded in this build: no behaviour uses an event.
    return false;
}

void IMGUIModule::AddGUIScript(ListNode<Behaviour>& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIScript(node);
}

ScriptingClass* IMGUIModule::GetGUIStyleScriptingClass()
{
    return nullptr;
}

int IMGUIModule::QueryGUIDisplayTarget(ScriptingClass*)
{
    // Without the script attribute that names other displays every class draws on display 0.
    return 1;
}

void InitializeModule_IMGUI()
{
    SetIIMGUI(DERUD_NEW(IMGUIModule, kMemManager)());
    GUIManager::InitGUIManager();
}

void CleanupModule_IMGUI()
{
    GUIManager::CleanupGUIManager();
    IIMGUI* module = GetIIMGUI();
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

static StaticModuleRegistration s_IMGUIModule("IMGUI", &RegisterModule_IMGUI);
