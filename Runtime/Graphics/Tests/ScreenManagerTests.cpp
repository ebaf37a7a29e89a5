#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
// The base class over an injected display, recording what the base calls.
class RecordingScreen : public ScreenManager
{
public:
    int width = 800;
    int height = 600;
    int refreshRate = 75;
    bool showCursor = true;
    CursorLockMode lockMode = kCursorNotLocked;
    std::vector<std::string> calls;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    Resolution GetCurrentResolution() override { return Resolution{width, height, refreshRate}; }
    bool GetShowCursor() const override { return showCursor; }
    void SetShowCursor(bool show) override { calls.push_back(std::string("show ") + (show ? "1" : "0")); }
    CursorLockMode GetLockCursor() const override { return lockMode; }
    void SetLockCursor(CursorLockMode mode) override { calls.push_back("lock " + std::to_string((int)mode)); }
    bool SetResolutionImmediate(int w, int h, bool fullScreen, int rate) override
    {
        calls.push_back("set " + std::to_string(w) + "x" + std::to_string(h) + (fullScreen ? " full " : " windowed ") +
                        std::to_string(rate));
        return true;
    }
    void SetFullScreenState(bool fullScreen) { m_IsFullscreen = fullScreen; }
};

int gOrientationNotifications = 0;
void CountNotification() { ++gOrientationNotifications; }

struct NotificationScope
{
    NotificationScope()
    {
        gOrientationNotifications = 0;
        SetAutoOrientationChangeCallback(&CountNotification);
    }
    ~NotificationScope() { SetAutoOrientationChangeCallback(nullptr); }
};
}

TEST(ScreenManager, RequestsAreAppliedOnceWithCurrentValuesFillingTheGaps)
{
    struct Case
    {
        int width, height, fullScreen, rate;
        bool currentlyFullScreen;
        const char* expected;
    };
    const Case cases[] = {
        {-1, -1, 1, -1, false, "set 800x600 full 75"},       // only full screen requested
        {-1, -1, 2, -1, true, "set 800x600 windowed 75"},    // only 1 means full screen
        {-1, -1, 0, -1, true, "set 800x600 windowed 75"},
        {1280, -1, -1, -1, true, "set 1280x600 full 75"},
        {-1, 720, -1, 30, false, "set 800x720 windowed 30"},
        {320, 240, 1, 50, false, "set 320x240 full 50"},
    };
    for (const Case& c : cases)
    {
        RecordingScreen screen;
        screen.SetFullScreenState(c.currentlyFullScreen);
        screen.RequestResolution(c.width, c.height, c.fullScreen, c.rate);
        EXPECT_TRUE(screen.SetRequestedResolution());
        EXPECT_FALSE(screen.SetRequestedResolution());   // applied once
        EXPECT_EQ((std::vector<std::string>{c.expected}), screen.calls);
        EXPECT_EQ(-1, screen.m_RequestedWidth);
        EXPECT_EQ(-1, screen.m_RequestedHeight);
        EXPECT_EQ(-1, screen.m_RequestedFullscreen);
        EXPECT_EQ(-1, screen.m_RequestedRefreshRate);
    }
}

TEST(ScreenManager, NoRequestDoesNothing)
{
    RecordingScreen screen;
    EXPECT_FALSE(screen.SetRequestedResolution());
    EXPECT_TRUE(screen.calls.empty());
    screen.RequestSetFullscreen(false);
    EXPECT_EQ(0, screen.m_RequestedFullscreen);
    EXPECT_EQ(-1, screen.m_RequestedWidth);
}

TEST(ScreenManager, CursorLockAllowance)
{
    RecordingScreen screen;
    screen.SetAllowCursorLock(true);
    EXPECT_TRUE(screen.calls.empty());
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_EQ((std::vector<std::string>{"lock 0"}), screen.calls);
}

TEST(ScreenManager, CursorInsideWindowShowsTheCursorUnlessLocked)
{
    struct Case
    {
        bool show;
        CursorLockMode lock;
        const char* expected;
    };
    const Case cases[] = {{true, kCursorNotLocked, "show 1"}, {true, kCursorLocked, "show 0"}, {false, kCursorNotLocked, "show 0"}};
    for (const Case& c : cases)
    {
        RecordingScreen screen;
        screen.showCursor = c.show;
        screen.lockMode = c.lock;
        screen.SetCursorInsideWindow(true);
        EXPECT_TRUE(screen.GetCursorInsideWindow());
        EXPECT_EQ((std::vector<std::string>{c.expected}), screen.calls);
    }
}

TEST(ScreenManager, OrientationBitsAreAddedAndRemovedAndTheShellIsTold)
{
    NotificationScope notifications;
    RecordingScreen screen;
    screen.SetIsOrientationEnabled(kAutorotateToPortrait | kAutorotateToLandscapeLeft, true);
    EXPECT_EQ(5, screen.GetEnabledOrientations());
    screen.SetIsOrientationEnabled(kAutorotateToLandscapeRight, false);   // never enabled
    EXPECT_EQ(5, screen.GetEnabledOrientations());
    screen.SetIsOrientationEnabled(kAutorotateToPortrait, false);
    EXPECT_EQ(4, screen.GetEnabledOrientations());
    EXPECT_EQ(3, gOrientationNotifications);
}

TEST(ScreenManager, ConcreteOrientationFromTheDefaultOrientationSetting)
{
    struct Case
    {
        int setting;
        ScreenOrientation expected;
    };
    const Case cases[] = {{0, kPortrait}, {1, kPortraitUpsideDown}, {2, kLandscapeLeft}, {3, kLandscapeRight},
                          {4, kScreenOrientationUnknown}, {-1, kScreenOrientationUnknown}};
    for (const Case& c : cases)
    {
        RecordingScreen screen;
        screen.RequestConcreteOrientationFromPlayerSettings(c.setting);
        EXPECT_EQ(c.expected, screen.GetRequestedOrientation()) << c.setting;
    }
    EXPECT_EQ(4, (int)kLandscapeLeft);
    EXPECT_EQ(3, (int)kLandscapeRight);
}

TEST(ScreenManager, BaseDefaults)
{
    RecordingScreen screen;
    EXPECT_EQ(kPortrait, screen.GetScreenOrientation());
    screen.SetScreenOrientation(kLandscapeRight);
    EXPECT_EQ(kLandscapeRight, screen.GetScreenOrientation());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(-1, screen.GetScreenTimeout());
    EXPECT_EQ(0.0f, screen.GetDPI());
    EXPECT_TRUE(screen.GetResolutions(0, true).empty());
    EXPECT_EQ((Resolution{800, 600, 75}), screen.GetSystemResolution());
    EXPECT_EQ(nullptr, screen.GetBlitTexture());   // no texture module
}

class ScreenManagerSettingsTest : public SettingsTest
{
};

TEST_F(ScreenManagerSettingsTest, OrientationsFromThePlayerSettings)
{
    NotificationScope notifications;
    PlayerSettings& settings = MakeManager<PlayerSettings>(ManagerContext::kPlayerSettings);
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeLeft = false;
    RecordingScreen screen;
    screen.SetIsOrientationEnabled(kAutorotateToLandscapeLeft, true);
    screen.EnableOrientationsFromPlayerSettings();
    EXPECT_EQ(kAutorotateToPortrait | kAutorotateToLandscapeRight, screen.GetEnabledOrientations());
    EXPECT_EQ(5, gOrientationNotifications);
}

namespace
{
Object* gMadeTexture = nullptr;
int gTexturesMade = 0;
Object* MakeBlitTexture()
{
    ++gTexturesMade;
    gMadeTexture = Object::Produce(CLASS_Texture2D);
    return gMadeTexture;
}
}

TEST_F(ScreenManagerSettingsTest, TheBlitTextureIsMadeOnceAndRemadeAfterItWasDestroyed)
{
    gTexturesMade = 0;
    SetBlitTextureFactory(&MakeBlitTexture);
    RecordingScreen screen;
    Object* texture = screen.GetBlitTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(61, texture->GetHideFlags());
    EXPECT_EQ(texture, screen.GetBlitTexture());
    EXPECT_EQ(1, gTexturesMade);
    DestroySingleObject(texture);
    Object* again = screen.GetBlitTexture();
    EXPECT_NE(nullptr, again);
    EXPECT_EQ(2, gTexturesMade);
    SetBlitTextureFactory(nullptr);
}

TEST(ScreenManagerHeadless, TheViewTurnsWithConcreteOrientationRequests)
{
    ScreenManagerHeadless::Display display;
    display.width = 768;
    display.height = 1024;
    display.dpi = 264.0f;
    display.refreshRate = 60;
    ScreenManagerHeadless screen(display);
    EXPECT_EQ(kPortrait, screen.GetScreenOrientation());
    EXPECT_EQ(264.0f, screen.GetDPI());
    screen.RequestOrientation(kLandscapeLeft);
    EXPECT_EQ(kLandscapeLeft, screen.GetScreenOrientation());
    EXPECT_EQ(1024, screen.GetWidth());
    EXPECT_EQ(768, screen.GetHeight());
    screen.RequestOrientation(kLandscapeRight);   // landscape to landscape: no swap
    EXPECT_EQ(1024, screen.GetWidth());
    screen.RequestOrientation(kPortraitUpsideDown);
    EXPECT_EQ(768, screen.GetWidth());
    screen.RequestOrientation(kScreenOrientationUnknown);   // automatic: the view stays
    EXPECT_EQ(kPortraitUpsideDown, screen.GetScreenOrientation());
    EXPECT_EQ(kScreenOrientationUnknown, screen.GetRequestedOrientation());

    screen.SetScreenOrientation(kLandscapeLeft);   // only the view turns
    EXPECT_EQ(kPortraitUpsideDown, screen.GetScreenOrientation());
}

TEST(ScreenManagerHeadless, RequestedSizesFollowTheViewsOrientation)
{
    ScreenManagerHeadless::Display display;
    display.width = 1024;
    display.height = 768;
    ScreenManagerHeadless screen(display);
    EXPECT_EQ(kLandscapeLeft, screen.GetScreenOrientation());
    screen.RequestResolution(480, 640, 1, -1);   // portrait-shaped request on a landscape view
    EXPECT_EQ(640, screen.GetRequestedViewWidth());
    EXPECT_EQ(480, screen.GetRequestedViewHeight());
    EXPECT_EQ(480, screen.m_RequestedWidth);   // the request itself is stored as given
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(1024, screen.GetWidth());        // applying changes nothing on a device
    EXPECT_EQ((Resolution{1024, 768, 60}), screen.GetCurrentResolution());
}

TEST(ScreenManagerHeadless, ScreenTimeoutFollowsTheIdleTimer)
{
    ScreenManagerHeadless screen((ScreenManagerHeadless::Display()));
    EXPECT_EQ(15, screen.GetScreenTimeout());
    screen.SetScreenTimeout(-1);
    EXPECT_EQ(-1, screen.GetScreenTimeout());
    screen.SetScreenTimeout(30);
    EXPECT_EQ(15, screen.GetScreenTimeout());
}

namespace
{
ScreenManager* MakeSmallScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = 320;
    display.height = 480;
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}
}

TEST(ScreenManagerGlobal, InitAndReleaseThroughTheInstalledFactory)
{
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
    ReleaseScreenManager();   // nothing to release
    InitScreenManager();
    ASSERT_NE(nullptr, GetScreenManagerPtr());
    EXPECT_EQ(1024, GetScreenManager().GetWidth());
    SetScreenManagerFactory(&MakeSmallScreen);
    InitScreenManager();   // replaces the previous one
    EXPECT_EQ(320, GetScreenManager().GetWidth());
    SetScreenManagerFactory(nullptr);
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
}
