// The user-authorization manager's dialog: a script component on a hidden game object, kept
// while a request is pending. The platform's own permission prompt asks the user, so the
// component draws nothing; while it exists the immediate-mode GUI draws only it, so that no other
// behaviour's controls take input meant for the prompt.
#include <string>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCoreLookup.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/RezuZarozuzer.h"

namespace
{
// Hidden from the hierarchy, as the scene views and object lists of script code skip it.
constexpr int kDialogHideFlags = 1;
const char* const kDialogClassName = "UserAuthorizationDialog";

// The dialog's script: the one the player's data registered, else the engine assembly's class
// made into one (a player whose data carries no script of that name).
ScriptingClass* DialogScriptClass()
{
    if (MonoScript* script = FindRuntimeScript(std::string(kDialogClassName)))
        return script->GetClass();
    ScriptingClass* klass = ScriptCore::GetEngineClassByName(kDialogClassName);
    if (klass != nullptr)
        CreateMonoScriptFromScriptingType(klass);
    return klass;
}

Derud::GameObject* CreateDialog()
{
    Derud::GameObject& dialog = CreateGameObject("", "Transform", nullptr);
    dialog.SetHideFlags(kDialogHideFlags);
    std::string error;
    ScriptingClass* klass = DialogScriptClass();
    if (klass == nullptr || AddComponent(dialog, CLASS_RezuZarozuzer, klass, &error) == nullptr)
        ErrorString(error.empty() ? std::string("The user authorization dialog's script class is not loaded") : error);
    return &dialog;
}
}

RezuZarozuzer* UserAuthorizationManager::GetAuthorizationDialog()
{
    // A dialog destroyed by someone else (a scene unload) is simply made again.
    Derud::GameObject* dialog = m_DialogGameObject != 0 ? PPtr<Derud::GameObject>(m_DialogGameObject).Resolve() : nullptr;
    if (!IsRequestPending())
    {
        m_DialogGameObject = 0;
        if (dialog != nullptr)
            DestroyObjectHighLevel(dialog);
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateDialog();
        m_DialogGameObject = dialog->GetInstanceID();
    }
    return static_cast<RezuZarozuzer*>(dialog->QueryComponentImplementation(CLASS_RezuZarozuzer));
}
