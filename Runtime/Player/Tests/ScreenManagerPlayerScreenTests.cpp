// The screen seam over the engine's screen manager, as the shell's player and the batch player
// both install it: what the cursor is once the player pauses and quits, and that the engine's
// clean-up ends the cursor registry.

#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Player/ScreenManagerPlayerScreen.h"

namespace
{
class ScreenManagerPlayerScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenManagerFactory(+[]() -> ScreenManager* {
            ScreenManagerHeadless::Display display;
            display.width = 320;
            display.height = 200;
            return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
        });
        InitScreenManager();
        ASSERT_NE(nullptr, GetScreenManagerPtr());
        // A script took the cursor: locked, hidden, inside the window.
        GetScreenManager().SetAllowCursorLock(true);
        GetScreenManager().SetCursorInsideWindow(true);
        GetScreenManager().SetShowCursor(false);
        GetScreenManager().SetLockCursor(kCursorLocked);
    }
    void TearDown() override
    {
        Cursors::CleanupCursors();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
    }

    ScreenManagerPlayerScreen m_Screen;
};
}

TEST_F(ScreenManagerPlayerScreenTest, AnswersTheScreenManagersSizeAndItsCursorPlace)
{
    EXPECT_EQ(320, m_Screen.GetScreenWidth());
    EXPECT_EQ(200, m_Screen.GetScreenHeight());
    m_Screen.SetCursorInsideWindow(false);
    EXPECT_FALSE(GetScreenManager().GetCursorInsideWindow());
}

TEST_F(ScreenManagerPlayerScreenTest, APausedPlayerHoldsNoCursorLock)
{
    m_Screen.OnPlayerPaused();
    EXPECT_FALSE(GetScreenManager().GetCursorInsideWindow());
    EXPECT_FALSE(GetScreenManager().GetAllowCursorLock());
    EXPECT_EQ(kCursorNotLocked, GetScreenManager().GetLockCursor());
}

TEST_F(ScreenManagerPlayerScreenTest, AQuittingPlayerGivesTheCursorBackShownAndUnlocked)
{
    m_Screen.OnPlayerQuit();
    EXPECT_TRUE(GetScreenManager().GetShowCursor());
    EXPECT_FALSE(GetScreenManager().GetCursorInsideWindow());
    EXPECT_FALSE(GetScreenManager().GetAllowCursorLock());
    EXPECT_EQ(kCursorNotLocked, GetScreenManager().GetLockCursor());
}

TEST_F(ScreenManagerPlayerScreenTest, CleanupDestroysTheCursorRegistry)
{
    Cursors::SetCursor(nullptr, Vector2f(0.0f, 0.0f), 0);
    ASSERT_NE(nullptr, Cursors::GetCursorManagerPtr());
    m_Screen.CleanupCursors();
    EXPECT_EQ(nullptr, Cursors::GetCursorManagerPtr());
}
