#include <any>
#include <string>
#include <vector>

#include "Classes/Derud/PlayerEngine.h"
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/WebViewController.h"
#include "Classes/Tests/ShellTestSupport.h"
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

// A plug-in's web page: with no web view on this machine the load fails at once and shows the
// error page; closing it resumes the player.
TEST_F(ShellTest, AWebPageFailsToLoadWithTheErrorPageAndClosingResumesThePlayer)
{
    WebViewController page;
    EXPECT_FALSE(page.IsShown());
    EXPECT_EQ("", page.GetPage());
    page.Load("https://example.org/help");
    EXPECT_TRUE(page.IsShown());
    EXPECT_EQ("https://example.org/help", page.GetURL());
    EXPECT_EQ(std::string("<html><center><font size=+5 color='red'>An error occurred:<br>") +
                  WebViewController::kNoWebViewDescription + "</font></center></html>",
              page.GetPage());
    EXPECT_STREQ("Close", page.GetCloseButtonTitle());
    engine.Take();
    page.Action();
    EXPECT_FALSE(page.IsShown());
    EXPECT_EQ((Calls{"DerudPause(0)"}), engine.Take());
}
}
