/*
 * Tests the advertising identifier handler and the application facts record, replacing the script
 * side, the clock and the platform with plain functions. The fake hooks hand out numbered handles
 * and log calls and releases into one list, so a test can compare the exact sequence. The hooks
 * and sources are process-wide, so the fixtures put the defaults back after each test. The tests
 * use records and handlers of their own, and touch the process-wide ones only to see that they
 * exist.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Application/AdsIdHandler.h"
#include "Runtime/Application/ApplicationInfo.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/Tests/SettingsTestSupport.h"

using namespace settingstest;

namespace
{
// Script objects stand in as addresses that are never dereferenced; handles are table slots.
ScriptingObject* FakeDelegate(uintptr_t n)
{
    // Multiplying by 16 gives each number its own address, non-null from 1 up, and Invoke divides
    // by 16 to get the number back for the log.
    return reinterpret_cast<ScriptingObject*>(n * 16);
}

std::map<ScriptingGCHandle, ScriptingObject*> gHandles;
ScriptingGCHandle gNextHandle = 1;
std::vector<std::string> gCalls;
AdsIdHandler* gHandlerForReentry = nullptr;

ScriptingGCHandle Acquire(ScriptingObject* delegate)
{
    // Handles count up from 1 in the order acquired, which is what the release numbers in the
    // expected logs refer to.
    gHandles[gNextHandle] = delegate;
    return gNextHandle++;
}
ScriptingObject* Target(ScriptingGCHandle handle)
{
    auto found = gHandles.find(handle);
    return found != gHandles.end() ? found->second : nullptr;
}
void Release(ScriptingGCHandle handle)
{
    gCalls.push_back("release " + std::to_string(handle));
    gHandles.erase(handle);
}
void Invoke(ScriptingObject* delegate, const std::string& identifier, bool tracking, const std::string& error)
{
    const uintptr_t n = reinterpret_cast<uintptr_t>(delegate) / 16;
    gCalls.push_back("invoke " + std::to_string(n) + " '" + identifier + "' " + (tracking ? "on" : "off") + " '" + error + "'");
    // Delegate 9 asks again from inside its answer.
    if (n == 9 && gHandlerForReentry != nullptr)
        gHandlerForReentry->RequestAdsIdAsync(FakeDelegate(10));
}

std::string gIdentifier;
bool gTracking = false;
std::string PlatformIdentifier() { return gIdentifier; }
bool PlatformTracking() { return gTracking; }

double gNow = 0.0;
double Now() { return gNow; }

class AdsIdHandlerTest : public ::testing::Test
{
protected:
    // The tables and the log are globals that outlive a test, so they are cleared here. Restarting
    // the handle count at 1 keeps the expected release numbers independent of the tests run
    // before.
    AdsIdHandlerTest()
    {
        gHandles.clear();
        gCalls.clear();
        gNextHandle = 1;
        gHandlerForReentry = nullptr;
        AdsIdScriptHooks hooks;
        hooks.acquire = &Acquire;
        hooks.target = &Target;
        hooks.release = &Release;
        hooks.invoke = &Invoke;
        SetAdsIdScriptHooks(&hooks);
        SetTimeSinceStartupSource(&Now);
    }
    // A handler local to a test is destroyed before this runs, so its destructor still releases
    // through the fake hooks.
    ~AdsIdHandlerTest() override
    {
        SetAdsIdScriptHooks(nullptr);
        SetAdvertisingIdentifierSource(nullptr);
        SetTimeSinceStartupSource(nullptr);
    }
};
}

TEST_F(AdsIdHandlerTest, EveryWaitingDelegateIsAnsweredOnceInOrder)
{
    AdsIdHandler handler;
    handler.AddAdsIdDelegate(FakeDelegate(1));
    // Nothing is cached, so this request fetches and answers the delegate queued earlier as well
    // as its own.
    EXPECT_TRUE(handler.RequestAdsIdAsync(FakeDelegate(2)));
    EXPECT_EQ((std::vector<std::string>{"invoke 1 '' off ''", "release 1", "invoke 2 '' off ''", "release 2"}), gCalls);
    EXPECT_EQ(0u, handler.GetWaitingDelegateCount());
    EXPECT_TRUE(gHandles.empty());
}

TEST_F(AdsIdHandlerTest, ADeviceWithoutAnAdvertisingFrameworkAnswersEmptyAndUntracked)
{
    AdsIdHandler handler;
    EXPECT_TRUE(handler.FetchAdsId());
    EXPECT_EQ("", handler.GetAdvertisingIdentifier());
    EXPECT_FALSE(handler.GetTrackingEnabled());

    gIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
    gTracking = true;
    AdvertisingIdentifierSource source;
    source.identifier = &PlatformIdentifier;
    source.trackingEnabled = &PlatformTracking;
    SetAdvertisingIdentifierSource(&source);
    // The fetch above did not mark anything as cached, so this request reads the newly installed
    // source instead of repeating the empty answer.
    handler.RequestAdsIdAsync(FakeDelegate(3));
    EXPECT_EQ("invoke 3 '6D92078A-8246-4BA4-AE5B-76104861E7DC' on ''", gCalls.at(0));
}

TEST_F(AdsIdHandlerTest, ACollectedDelegateIsSkippedButItsHandleReleased)
{
    AdsIdHandler handler;
    handler.AddAdsIdDelegate(FakeDelegate(4));
    // The entry stays in the table with a null object, as a handle outlives its target. The log
    // then shows release 1 with no call before it.
    gHandles[1] = nullptr;   // the collector took the delegate
    handler.RequestAdsIdAsync(FakeDelegate(5));
    EXPECT_EQ((std::vector<std::string>{"release 1", "invoke 5 '' off ''", "release 2"}), gCalls);
}

TEST_F(AdsIdHandlerTest, ADelegateThatAsksAgainIsAnsweredByItsOwnRequest)
{
    AdsIdHandler handler;
    gHandlerForReentry = &handler;
    // Delegate 9 holds handle 1 and is called after the queue was swapped out. Its nested request
    // takes handle 2, finds only delegate 10 in the fresh queue, and calls and releases it before
    // returning. Handle 1 is released after that, hence release 2 before release 1.
    handler.RequestAdsIdAsync(FakeDelegate(9));
    EXPECT_EQ((std::vector<std::string>{"invoke 9 '' off ''", "invoke 10 '' off ''", "release 2", "release 1"}), gCalls);
    EXPECT_EQ(0u, handler.GetWaitingDelegateCount());
}

TEST_F(AdsIdHandlerTest, TheCacheLastsOneHundredAndTwentySeconds)
{
    AdsIdHandler handler;
    EXPECT_TRUE(handler.IsCachedAdsIdExpired());   // nothing cached
    gNow = 10.0;
    handler.MarkCached(10.0);
    // 130 - 10 is 120, which is not greater than the lifetime, while 130.5 gives 120.5 and
    // expires. Back at 10 the age would be 0 and valid again, so the last check passes only
    // because the expiry cleared the cache.
    gNow = 130.0;   // exactly 120 seconds later
    EXPECT_FALSE(handler.IsCachedAdsIdExpired());
    gNow = 130.5;
    EXPECT_TRUE(handler.IsCachedAdsIdExpired());
    gNow = 10.0;
    EXPECT_TRUE(handler.IsCachedAdsIdExpired());   // the cache was dropped
}

TEST_F(AdsIdHandlerTest, TheProcessHandlerExists)
{
    AdsIdHandler* handler = GetAdsIdHandler();
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(handler, GetAdsIdHandler());
}

namespace
{
int ReportSandboxed() { return ApplicationInfo::kSandboxed; }
std::string ReportVersion() { return "2.0"; }

class ApplicationInfoTest : public SettingsTest
{
protected:
    ~ApplicationInfoTest() override { SetApplicationInfoSource(nullptr); }
};
}

// No source is installed, so both strings come from the player settings, and the sandbox type and
// install mode take their fixed defaults.
TEST_F(ApplicationInfoTest, TheBuildsPlayerSettingsStandInForTheBundle)
{
    PlayerSettings& settings = MakeManager<PlayerSettings>(ManagerContext::kPlayerSettings);
    settings.bundleIdentifier = "org.example.stopmotion";
    settings.bundleVersion = "3.1";
    ApplicationInfo info;
    EXPECT_EQ("org.example.stopmotion", info.GetBundleIdentifier());
    EXPECT_EQ("3.1", info.GetVersion());
    settings.bundleVersion = "9.9";   // cached after the first request
    EXPECT_EQ("3.1", info.GetVersion());
    EXPECT_EQ(ApplicationInfo::kNotSandboxed, info.GetSandboxType());
    EXPECT_EQ(0, info.GetInstallMode());
}

TEST_F(ApplicationInfoTest, AValueSetBeforeTheFirstRequestIsKept)
{
    ApplicationInfo info;
    info.SetVersion("1.2.3");
    info.SetBundleIdentifier("com.set.early");
    EXPECT_EQ("1.2.3", info.GetVersion());
    EXPECT_EQ("com.set.early", info.GetBundleIdentifier());
    // Clearing the value reopens the lookup, so the next request goes to the defaults again.
    info.SetVersion(nullptr);
    EXPECT_EQ("", info.GetVersion());   // no player settings: nothing to fill it from
}

TEST_F(ApplicationInfoTest, ThePlatformMayAnswerInstead)
{
    // The entries left null fall back one by one: the identifier is still looked up in the player
    // settings, and as this test makes none it is empty.
    ApplicationInfoSource source;
    source.sandboxType = &ReportSandboxed;
    source.version = &ReportVersion;
    SetApplicationInfoSource(&source);
    ApplicationInfo info;
    EXPECT_EQ(ApplicationInfo::kSandboxed, info.GetSandboxType());
    EXPECT_EQ("2.0", info.GetVersion());
    EXPECT_EQ("", info.GetBundleIdentifier());
    EXPECT_NE(nullptr, GetApplicationInfo());
}

namespace
{
// Atomic because the install mode is requested from several threads at once, and a plain counter
// could lose a second read.
std::atomic<int> s_InstallModeReads{0};
std::atomic<int> s_VersionReads{0};
int CountedInstallMode()
{
    s_InstallModeReads.fetch_add(1);
    return 0;   // no profile: the answer that used to be asked for again on every request
}
std::string CountedVersion()
{
    s_VersionReads.fetch_add(1);
    return "9.9";
}
}

// The install mode is the platform's reading of the provisioning profile: made once per record,
// also when it answers 0 and when several threads ask first at the same time. A version set
// before the first request is kept without asking the platform.
TEST_F(ApplicationInfoTest, TheInstallModeIsReadOnceAndASetVersionAsksNothing)
{
    ApplicationInfoSource source;
    source.installMode = &CountedInstallMode;
    source.version = &CountedVersion;
    SetApplicationInfoSource(&source);
    s_InstallModeReads = 0;
    s_VersionReads = 0;
    ApplicationInfo info;
    std::vector<std::thread> threads;
    // Holds the threads until all four have been started, so that their first requests overlap as
    // far as possible instead of running one after another.
    std::atomic<bool> go{false};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            EXPECT_EQ(0, info.GetInstallMode());
        });
    go = true;
    // Joined before the record, the flag and the thread objects go out of scope: the threads use
    // the first two by reference, and destroying a joinable std::thread ends the process.
    for (std::thread& t : threads)
        t.join();
    // A fifth request after the race still leaves the count at 1, although the stored answer is 0.
    EXPECT_EQ(0, info.GetInstallMode());
    EXPECT_EQ(1, s_InstallModeReads.load());

    info.SetVersion("1.0.7");
    EXPECT_EQ("1.0.7", info.GetVersion());
    EXPECT_EQ(0, s_VersionReads.load());
    // The first record never asked for its version, so the count is still 0 here. The fresh record
    // asks once and serves its second request from the cache.
    ApplicationInfo fresh;
    EXPECT_EQ("9.9", fresh.GetVersion());
    EXPECT_EQ("9.9", fresh.GetVersion());
    EXPECT_EQ(1, s_VersionReads.load());
}
