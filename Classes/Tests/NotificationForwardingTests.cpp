#include <any>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Derud/PlayerEngine.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/WebViewController.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Host/SystemFonts/SystemFonts.h"
#include "Host/TextDrawing/TextRasterizer.h"
#include "Host/Touch/FingerTracker.h"
#include "Host/UI/Compositor.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Host/PropertyList/PropertyList.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

namespace
{
typedef std::vector<std::string> Calls;

// Each callback posts its notification first, then tells the engine.
TEST_F(ShellTest, NotificationCallbacksPostThenForward)
{
    DerudAppController controller;
    host::Application& app = host::Application::Shared();
    app.SetDelegate(&controller);
    int observer = 0;
    for (const char* name : {kDerudDidReceiveLocalNotification, kDerudDidReceiveRemoteNotification,
                             kDerudDidRegisterForRemoteNotificationsWithDeviceToken, kDerudDidFailToRegisterForRemoteNotificationsWithError})
        host::NotificationCenter::Default().AddObserver(&observer, name, nullptr, [this, name](const host::Notification& n) {
            engine.Record(std::string("posted ") + name);
            EXPECT_TRUE(n.userInfo.has_value());
        });

    controller.DidReceiveLocalNotification(std::string("local"));
    int completions = 0, result = -1;
    app.ReceiveRemoteNotification(host::PlistValue::EmptyDict(), [&](int r) {
        ++completions;
        result = r;
    });
    controller.DidRegisterForRemoteNotificationsWithDeviceToken(std::vector<uint8_t>{1, 2, 3});
    app.RegisterForRemoteNotifications();
    EXPECT_EQ((Calls{"posted kDerudDidReceiveLocalNotification", "DerudSendLocalNotification",
                     "posted kDerudDidReceiveRemoteNotification", "DerudSendRemoteNotification",
                     "posted kDerudDidRegisterForRemoteNotificationsWithDeviceToken", "DerudSendDeviceToken"}),
              engine.Take());
    EXPECT_EQ(1, completions);
    EXPECT_EQ(1, result) << "no data";

    host::RunLoop::Main().RunOnce();
    EXPECT_EQ((Calls{"posted kDerudDidFailToRegisterForRemoteNotificationsWithError", "DerudSendRemoteNotificationError"}), engine.Take());
    host::NotificationCenter::Default().RemoveObserver(&observer);
}

// The player's engine keeps what the controller hands it for the script side.
TEST_F(ShellTest, ThePlayersEngineKeepsNotificationsTokenAndError)
{
    ClearRemoteNotifications();
    ClearLocalNotifications();
    DerudEngine& player = GetPlayerDerudEngine();

    host::PlistValue aps = host::PlistValue::EmptyDict();
    aps.Set("alert", host::PlistValue::String("Film ready"));
    host::PlistValue payload = host::PlistValue::EmptyDict();
    payload.Set("aps", aps);
    const std::any remote = payload;
    player.DerudSendRemoteNotification(&remote);
    const std::any odd = 42;
    player.DerudSendRemoteNotification(&odd);
    const std::any local;
    player.DerudSendLocalNotification(&local);
    ASSERT_EQ(2u, GetRemoteNotificationCount());
    EXPECT_STREQ("Film ready", CopyRemoteNotification(0)->GetAlertBody());
    EXPECT_STREQ("", CopyRemoteNotification(1)->GetAlertBody());
    EXPECT_EQ(1u, GetLocalNotificationCount());

    const std::any token = std::vector<uint8_t>{9, 8};
    player.DerudSendDeviceToken(&token);
    EXPECT_EQ(2u, iPhoneRemoteNotification::GetDeviceTokenLength());
    const std::any error = std::string("offline");
    player.DerudSendRemoteNotificationError(&error);
    EXPECT_STREQ("offline", iPhoneRemoteNotification::GetError());
    const std::any noDescription;
    player.DerudSendRemoteNotificationError(&noDescription);
    EXPECT_STREQ("unknown error", iPhoneRemoteNotification::GetError());

    iPhoneRemoteNotification::Unregister();
    ClearRemoteNotifications();
    ClearLocalNotifications();
}

// A plug-in's web page: with no web view on this machine the load fails at once; the key window
// shows the white page area with the error page's red text and the "Close" button below it, and
// a tap on the button takes both away.
TEST_F(ShellTest, AWebPageShowsItsErrorPageAndCloseInTheKeyWindow)
{
    ASSERT_TRUE(SystemFonts::UseConfigurationFile(DERUD_TEST_FONTS_CONF));
    host::TextRasterizer::Shared().Reset();
    engine.requestedOrientation = 1;  // portrait: the page's 320 x 480 points fit the window
    DerudAppController controller;
    Start(controller);
    host::Window* key = host::Application::Shared().GetKeyWindow();
    ASSERT_NE(nullptr, key);
    WebViewController page;
    EXPECT_FALSE(page.IsShown());
    EXPECT_EQ("", page.GetPage());
    page.Load("https://example.org/help");
    EXPECT_TRUE(page.IsShown());
    EXPECT_EQ("https://example.org/help", page.GetURL());
    EXPECT_EQ(std::string("<html><center><font size=+5 color='red'>An error occurred:<br>") +
                  WebViewController::kNoWebViewDescription + "</font></center></html>",
              page.GetPage());
    EXPECT_EQ(key, page.webView().GetSuperview());
    EXPECT_EQ(key, page.closeButton().GetSuperview());
    EXPECT_STREQ("Close", page.closeButton().GetTitle());

    // What the window shows, at one pixel a point: counts of page-white, error-red and title-blue
    // pixels in a rectangle of points.
    const host::Image shown = host::ComposeWindow(*key, 1.0f, nullptr);
    ASSERT_GE(shown.width, 320);
    ASSERT_GE(shown.height, 480);
    auto count = [&](int x0, int y0, int x1, int y1, auto match) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = &shown.rgba[((size_t)y * shown.width + x) * 4];
                n += match(p) ? 1 : 0;
            }
        return n;
    };
    auto white = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    auto red = [](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; };
    auto blue = [](const uint8_t* p) { return p[2] > 200 && p[0] < 80; };
    EXPECT_GT(count(0, 16, 320, 448, white), 320 * 432 / 2) << "the page area is white";
    EXPECT_GT(count(0, 16, 320, 448, red), 50) << "the error page's text";
    EXPECT_EQ(0, count(0, 0, 320, 16, red));
    EXPECT_GT(count(0, 448, 320, 480, blue), 20) << "the button's title";
    EXPECT_EQ(0, count(0, 16, 320, 448, blue));

    // The button's tap, through the window's finger tracking as the game view's touches arrive.
    host::View* game = DerudGetGLView();
    ASSERT_NE(nullptr, game);
    host::FingerTracker tracker;
    tracker.SetTarget(dynamic_cast<host::TouchResponder*>(game), game);
    tracker.Began(1, host::Point{160, 464}, 1.0);
    tracker.Ended(1, host::Point{160, 464}, 1.1);
    EXPECT_FALSE(page.IsShown());
    EXPECT_EQ(nullptr, page.webView().GetSuperview());
    EXPECT_EQ(nullptr, page.closeButton().GetSuperview());
    host::Application::Shared().SetDelegate(nullptr);
}

// Closing the page resumes the player the plug-in paused to open it.
TEST(ShellWebPage, CloseResumesThePlayer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        char arg0[] = "derud";
        char* argv[] = {arg0, nullptr};
        DerudEngine& engine = GetPlayerDerudEngine();
        engine.DerudParseCommandLine(1, argv);
        engine.DerudInitApplicationNoGraphics(DERUD_SHELL_BUNDLE);
        host::Window window(host::MakeRect(0, 0, 320, 480));
        host::View game(window.GetBounds());
        window.AddSubview(&game);
        window.MakeKeyAndVisible();
        SetPlayerPause(kPlayerPaused, true);
        std::fprintf(stderr, "before: %d\n", (int)GetPlayerPause());
        {
            WebViewController page;
            page.Load("https://example.org/help");
            host::FingerTracker tracker;
            tracker.SetTarget(nullptr, &game);
            tracker.Began(1, host::Point{160, 464}, 1.0);
            tracker.Ended(1, host::Point{160, 464}, 1.1);
            std::fprintf(stderr, "shown: %d, after: %d\n", page.IsShown() ? 1 : 0, (int)GetPlayerPause());
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "before: 2\n(.|\n)*shown: 0, after: 0\n");
}
}
