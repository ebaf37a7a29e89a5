// Native body of Runner/EngineGUI.cs: the immediate-mode GUI module, which the host does not
// start on its own. Main thread.

#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Starts the module once for the process: the GUI states of the displays, the manager, and the
// style class the field serializer asks the module for.
void EnsureGUI()
{
    if (GetIIMGUI() == nullptr)
        InitializeModule_IMGUI();
}

void RegisterGUIHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::EnsureGUI", (const void*)&EnsureGUI);
}

InternalCallRegistration sGUIHostCalls(&RegisterGUIHostCalls);
}
