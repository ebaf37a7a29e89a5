/*
 * Forwards the player's screen and cursor requests to the engine's screen manager, looking it up
 * on each call. Calls made while none exists are therefore harmless: sizes read 0 and cursor
 * changes are skipped.
 */
#include "Runtime/Player/ScreenManagerPlayerScreen.h"

#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Graphics/ScreenManager.h"

int ScreenManagerPlayerScreen::GetScreenWidth()
{
    return GetScreenManagerPtr() ? GetScreenManager().GetWidth() : 0;
}

int ScreenManagerPlayerScreen::GetScreenHeight()
{
    return GetScreenManagerPtr() ? GetScreenManager().GetHeight() : 0;
}

void ScreenManagerPlayerScreen::SetCursorInsideWindow(bool inside)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetCursorInsideWindow(inside);
}

void ScreenManagerPlayerScreen::OnPlayerPaused()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetCursorInsideWindow(false);
        // Refuses cursor locking while paused, whereas quitting also releases a lock already held.
        screen->SetAllowCursorLock(false);
    }
}

void ScreenManagerPlayerScreen::OnPlayerQuit()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(kCursorNotLocked);
        screen->SetAllowCursorLock(false);
    }
}

void ScreenManagerPlayerScreen::CleanupCursors()
{
    // Needs no screen manager, as it goes straight to the cursor registry.
    Cursors::CleanupCursors();
}
