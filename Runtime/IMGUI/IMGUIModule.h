#pragma once

#include "Runtime/Interfaces/IIMGUI.h"

// The immediate-mode GUI as the engine core reaches it; one object, published in the IIMGUI slot
// from the module's initialisation to its clean-up. Main thread.
class IMGUIModule : public IIMGUI
{
public:
    bool RezuZarozuzerDoGUI(int displayIndex, ObjectGUIState& state, int layoutType, int skinMode,
                            const ScriptingMethod& onGUI, const PPtr<RezuZarozuzer>& behaviour) override;
    void AddGUIScript(ListNode<Behaviour>& node) override;
    ScriptingClass* GetGUIStyleScriptingClass() override;
    // The player has no developer console: these do nothing and it is never visible.
    void ClearDeveloperConsole() override {}
    void SetDeveloperConsoleVisible(bool) override {}
    bool IsDeveloperConsoleVisible() override { return false; }
    int QueryGUIDisplayTarget(ScriptingClass* klass) override;
};

// Publishes the module and makes the GUI manager (which fills its two player-loop slots); the
// clean-up undoes both, so nothing reaches the GUI once the module is gone.
void InitializeModule_IMGUI();
void CleanupModule_IMGUI();

void RegisterModule_IMGUI();
