// Native bodies of Runner/EngineCursor.cs: the cursor registry as script code left it. Main
// thread.

#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The current cursor's texture instance id (0 for the default cursor or no registry).
int CurrentCursorTexture()
{
    const Cursors::CursorManager<Cursors::Cursor>* cursors = Cursors::GetCursorManagerPtr();
    return cursors != nullptr ? cursors->currentCursor.textureInstanceID : 0;
}

float CurrentCursorHotspot(int axis)
{
    const Cursors::CursorManager<Cursors::Cursor>* cursors = Cursors::GetCursorManagerPtr();
    if (cursors == nullptr)
        return 0.0f;
    return axis == 0 ? cursors->currentCursor.hotspot.x : cursors->currentCursor.hotspot.y;
}

void RegisterCursorHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::CurrentCursorTexture", (const void*)&CurrentCursorTexture);
    scripting_add_internal_call("DerudTesting.Engine::CurrentCursorHotspot", (const void*)&CurrentCursorHotspot);
}

InternalCallRegistration sCursorHostCalls(&RegisterCursorHostCalls);
}
