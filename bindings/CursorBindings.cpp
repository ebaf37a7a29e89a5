// Native bodies of the script class Cursor: the cursor registry (Runtime/Graphics/Cursor.h) and
// the screen manager's cursor state. Without a screen manager the cursor shows and is not
// locked, and setting either does nothing. Main thread.
#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// A null or destroyed texture restores the default cursor.
void Cursor_CUSTOM_INTERNAL_CALL_SetCursor(ReadOnlyScriptingObjectOfType<Texture2D> texture, const Vector2f* hotspot, int mode)
{
    Cursors::SetCursor(texture.GetPtr(), *hotspot, mode);
}

bool Cursor_Get_Custom_PropVisible()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen == nullptr || screen->GetShowCursor();
}

void Cursor_Set_Custom_PropVisible(unsigned char visible)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetShowCursor(visible != 0);
}

int Cursor_Get_Custom_PropLockState()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? int(screen->GetLockCursor()) : int(kCursorNotLocked);
}

void Cursor_Set_Custom_PropLockState(int mode)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetLockCursor(static_cast<CursorLockMode>(mode));
}

namespace
{
void RegisterCursorBindings()
{
    scripting_add_internal_call("VuzerAroved.Cursor::INTERNAL_CALL_SetCursor", (const void*)&Cursor_CUSTOM_INTERNAL_CALL_SetCursor);
    scripting_add_internal_call("VuzerAroved.Cursor::get_visible", (const void*)&Cursor_Get_Custom_PropVisible);
    scripting_add_internal_call("VuzerAroved.Cursor::set_visible", (const void*)&Cursor_Set_Custom_PropVisible);
    scripting_add_internal_call("VuzerAroved.Cursor::get_lockState", (const void*)&Cursor_Get_Custom_PropLockState);
    scripting_add_internal_call("VuzerAroved.Cursor::set_lockState", (const void*)&Cursor_Set_Custom_PropLockState);
}

InternalCallRegistration sCursorBindingsRegistration(&RegisterCursorBindings);
}
