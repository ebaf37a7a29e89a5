#include "Plugins/NativeInteraction/Reachability.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Classes/Derud/PlatformGlue.h"
#include "Host/Assert/HostAssert.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/Reachability/Reachability.h"
#include "Host/RunLoop/Tests/BoundedWait.h"
#include "Plugins/NativeInteraction/InteractionBridge.h"
#include "Plugins/NativeInteraction/Tests/InteractionTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
struct FixedFlags : ReachabilitySource
{
    bool GetFlags(uint32_t& out) override
    {
        out = flags;
        return readable;
    }
    uint32_t flags = 0;
    bool readable = true;
};

class ReachabilityFlagsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetReachabilitySource(&m_Source); }
    void TearDown() override { SetReachabilitySource(nullptr); }
    FixedFlags m_Source;
};

TEST(PrintReachabilityFlags, NamesEveryBitInItsPlace)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "Reachability Flag Status: -- ------- none\n"},
        {kFlagReachable, "Reachability Flag Status: -R ------- networkStatusForFlags\n"},
        {kFlagIsWWAN | kFlagReachable | kFlagTransientConnection | kFlagConnectionRequired | kFlagConnectionOnTraffic |
             kFlagInterventionRequired | kFlagConnectionOnDemand | kFlagIsLocalAddress | kFlagIsDirect,
         "Reachability Flag Status: WR tcCiDld all\n"},
        {kFlagConnectionRequired | kFlagIsDirect, "Reachability Flag Status: -- -c----d x\n"},
    };
    const char* comments[] = {"none", "networkStatusForFlags", "all", "x"};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].second, FormatReachabilityFlags(cases[i].first, comments[i]));
    ScopedLogCapture capture;
    PrintReachabilityFlags(kFlagReachable | kFlagIsDirect, "localWiFiStatusForFlags");
    EXPECT_EQ(std::vector<std::string>{"Reachability Flag Status: -R ------d localWiFiStatusForFlags\n"}, capture.GetLines());
}

TEST(Reachability, StatusesFollowTheFlags)
{
    std::unique_ptr<Reachability> internet = Reachability::reachabilityForInternetConnection();
    ASSERT_NE(nullptr, internet);
    struct Case
    {
        const char* what;
        uint32_t flags;
        NetworkStatus network, localWiFi;
    };
    const Case cases[] = {
        {"not reachable", kFlagConnectionOnDemand, NotReachable, NotReachable},
        {"reachable", kFlagReachable, ReachableViaWiFi, NotReachable},
        {"connection required", kFlagReachable | kFlagConnectionRequired, NotReachable, NotReachable},
        {"required, on demand, no intervention", kFlagReachable | kFlagConnectionRequired | kFlagConnectionOnDemand, ReachableViaWiFi,
         NotReachable},
        {"required, on traffic, intervention", kFlagReachable | kFlagConnectionRequired | kFlagConnectionOnTraffic | kFlagInterventionRequired,
         NotReachable, NotReachable},
        {"cellular only", kFlagReachable | kFlagIsWWAN, ReachableViaWWAN, NotReachable},
        {"direct", kFlagReachable | kFlagIsDirect, ReachableViaWiFi, ReachableViaWiFi},
    };
    ScopedLogCapture quiet;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.network, internet->networkStatusForFlags(c.flags)) << c.what;
        EXPECT_EQ(c.localWiFi, internet->localWiFiStatusForFlags(c.flags)) << c.what;
    }
    EXPECT_EQ(nullptr, Reachability::reachabilityWithHostName(""));
    EXPECT_EQ(nullptr, Reachability::reachabilityWithAddress(nullptr));
    EXPECT_NE(nullptr, Reachability::reachabilityWithHostName("example.org"));
    EXPECT_TRUE(Reachability::reachabilityForLocalWiFi()->_alwaysReturnLocalWiFiStatus);
    EXPECT_FALSE(internet->_alwaysReturnLocalWiFiStatus);
}

TEST_F(ReachabilityFlagsTest, WifiIsEnabledOnlyForANonCellularRoute)
{
    ScopedLogCapture quiet;
    m_Source.flags = kReachabilityReachable;
    EXPECT_TRUE(IsWifiEnabled());
    m_Source.flags = kReachabilityReachable | kReachabilityIsWWAN;
    EXPECT_FALSE(IsWifiEnabled()) << "cellular only";
    m_Source.flags = kReachabilityReachable | kReachabilityConnectionRequired;
    EXPECT_FALSE(IsWifiEnabled());
    EXPECT_TRUE(Reachability::reachabilityForInternetConnection()->connectionRequired());
    m_Source.readable = false;
    EXPECT_FALSE(IsWifiEnabled()) << "flags that cannot be read";
    EXPECT_FALSE(Reachability::reachabilityForInternetConnection()->connectionRequired());
    m_Source.readable = true;
    m_Source.flags = kReachabilityReachable;
    EXPECT_EQ(NotReachable, Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus()) << "no direct link here";
}

TEST_F(ReachabilityFlagsTest, AStartedNotifierPostsEachChangeOnce)
{
    host::RunLoop::Main().Reset();
    std::unique_ptr<Reachability> internet = Reachability::reachabilityForInternetConnection();
    std::vector<const void*> posted;
    int observer = 0;
    host::NotificationCenter::Default().AddObserver(&observer, kReachabilityChangedNotification, nullptr,
                                                    [&](const host::Notification& n) { posted.push_back(n.object); });
    m_Source.flags = kReachabilityReachable;
    ASSERT_TRUE(internet->startNotifier());
    host::ManualRefreshClock clock;
    host::RunLoop::Main().Run(clock, 120);
    EXPECT_TRUE(posted.empty()) << "nothing changed";
    m_Source.flags = 0;
    host::RunLoop::Main().Run(clock, 60);
    EXPECT_EQ(std::vector<const void*>{internet.get()}, posted);
    host::RunLoop::Main().Run(clock, 120);
    EXPECT_EQ(1u, posted.size());
    internet->stopNotifier();
    m_Source.flags = kReachabilityReachable;
    host::RunLoop::Main().Run(clock, 120);
    EXPECT_EQ(1u, posted.size()) << "stopped";
    host::NotificationCenter::Default().RemoveObserver(&observer);
    host::RunLoop::Main().Reset();
}

std::vector<std::string> s_Assertions;
void RecordAssertion(const char* message, const char*, int) { s_Assertions.push_back(message); }

TEST(Reachability, TheCallbackAssertsItsInfoAndPostsNothingForAStranger)
{
    s_Assertions.clear();
    HostAssertionHandler previous = SetHostAssertionHandler(&RecordAssertion);
    int observer = 0, posts = 0;
    host::NotificationCenter::Default().AddObserver(&observer, kReachabilityChangedNotification, nullptr,
                                                    [&](const host::Notification&) { ++posts; });
    int stranger = 0;
    ReachabilityCallback(nullptr, 0, nullptr);
    ReachabilityCallback(nullptr, 0, &stranger);
    SetHostAssertionHandler(previous);
    host::NotificationCenter::Default().RemoveObserver(&observer);
    EXPECT_EQ((std::vector<std::string>{"info was NULL in ReachabilityCallback", "info was wrong class in ReachabilityCallback",
                                        "info was wrong class in ReachabilityCallback"}),
              s_Assertions);
    EXPECT_EQ(0, posts);
}

// The opener is a script that writes the address it was given into a file of the test's.
TEST(CanOpenUrl, OpensWebAndMailAddressesUnderEveryName)
{
    interactiontest::TempFolder folder;
    const std::string script = folder.path + "/opener.sh", opened = folder.path + "/opened.txt";
    interactiontest::WriteAll(script, "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
    ASSERT_EQ(0, ::chmod(script.c_str(), 0700));
    SetURLOpenerProgram(script);
    EXPECT_TRUE(CanOpenUrl("https://example.org/a"));
    EXPECT_TRUE(CanOpenUrl("HTTP://example.org"));
    EXPECT_TRUE(CanOpenUrl("mailto:someone@example.org"));
    const char* refused[] = {"ftp://example.org", "example.org", "httpx://a", "", "javascript:alert(1)"};
    for (const char* url : refused)
        EXPECT_FALSE(CanOpenUrl(url)) << url;
    EXPECT_FALSE(CanOpenUrl(nullptr));
    const std::string expected = "https://example.org/a\nHTTP://example.org\nmailto:someone@example.org\n";
    EXPECT_TRUE(hosttest::WaitUntil([&] {
        std::string text = interactiontest::ReadAll(opened);
        return text.size() >= expected.size();
    })) << "the opener never ran";
    const std::string text = interactiontest::ReadAll(opened);
    for (const char* line : {"https://example.org/a\n", "HTTP://example.org\n", "mailto:someone@example.org\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    SetURLOpenerProgram("xdg-open");
}
}
