// CrashReport and iOS.Device bodies driven without their script side: reports in a temporary
// caches folder, device facts from a stand-in player platform, the backup mark on a file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/CrashReports.h"
#include "Runtime/File/PlatformFolders.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "bindings/PlatformServicesBindings.h"

namespace
{
ICallString Text(const char* utf8)
{
    ICallString string;
    string.SetScriptingString(utf8 != nullptr ? scripting_string_new(utf8) : nullptr);
    return string;
}

std::vector<std::string> Strings(ScriptingArray* array)
{
    std::vector<std::string> strings;
    for (uintptr_t i = 0; i < scripting_array_length(array); ++i)
        strings.push_back(scripting_cpp_string_for(
            *static_cast<ScriptingString**>(scripting_array_element_ptr(array, int(i), sizeof(ScriptingString*)))));
    return strings;
}

class CrashReportBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/derud-crash-bindings-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        m_Caches = pattern;
        platformfolders::SetCachesDirectory(m_Caches);
    }
    void TearDown() override
    {
        for (const std::string& name : GetCrashReports())
            RemoveCrashReport(name);
        ::rmdir(GetCrashReportsPath().c_str());
        ::rmdir(m_Caches.c_str());
        platformfolders::SetCachesDirectory("");
    }
    void Write(const std::string& name, const std::string& text)
    {
        ::mkdir(GetCrashReportsPath().c_str(), 0700);
        std::ofstream(GetCrashReportsPath() + "/" + name, std::ios::binary) << text;
    }

    std::string m_Caches;
};

TEST_F(CrashReportBindingsTest, NoFolderListsNoReports)
{
    EXPECT_EQ(0u, scripting_array_length(CrashReport_CUSTOM_GetReports()));
    EXPECT_FALSE(CrashReport_CUSTOM_RemoveReport(Text("anything")));
}

TEST_F(CrashReportBindingsTest, ReportsAreListedAndRemovedByName)
{
    Write("first.crash", "x");
    Write("second.crash", "y");
    std::vector<std::string> names = Strings(CrashReport_CUSTOM_GetReports());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"first.crash", "second.crash"}), names);
    EXPECT_TRUE(CrashReport_CUSTOM_RemoveReport(Text("first.crash")));
    EXPECT_FALSE(CrashReport_CUSTOM_RemoveReport(Text("first.crash")));
    EXPECT_FALSE(CrashReport_CUSTOM_RemoveReport(Text("../first.crash")));
    EXPECT_FALSE(CrashReport_CUSTOM_RemoveReport(Text(nullptr)));
    EXPECT_EQ((std::vector<std::string>{"second.crash"}), Strings(CrashReport_CUSTOM_GetReports()));
}

TEST_F(CrashReportBindingsTest, AnUnreadableReportLeavesTheOutputs)
{
    Write("broken.crash", "not a report");
    double time = 7.0;
    ScriptingString* text = nullptr;
    testing::internal::CaptureStdout();
    CrashReport_CUSTOM_GetReportData(Text("broken.crash"), &time, &text);
    CrashReport_CUSTOM_GetReportData(Text("absent.crash"), &time, &text);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(7.0, time);
    EXPECT_EQ(nullptr, text);
}

// Device facts come from the installed player platform.
class StandInPlatform : public PlayerPlatform
{
public:
    int GetDeviceGeneration() override { return 33; }
    std::string GetSystemVersion() override { return "Linux 6.1.0"; }
    std::string GetVendorIdentifier() override { return "0f8c2f5e-1b7a-4c55-9a53-1d2d6b0f7e41"; }
    std::string GetAdvertisingIdentifier() override { return ""; }
    bool IsAdvertisingTrackingEnabled() override { return true; }
};

TEST(DeviceBindingsTest, FactsComeFromThePlayerPlatform)
{
    SetPlayerPlatform(nullptr);
    EXPECT_EQ(0, Device_Get_Custom_PropGeneration());
    EXPECT_EQ("", scripting_cpp_string_for(Device_Get_Custom_PropSystemVersion()));
    EXPECT_EQ("", scripting_cpp_string_for(Device_Get_Custom_PropVendorIdentifier()));
    EXPECT_FALSE(Device_Get_Custom_PropAdvertisingTrackingEnabled());

    StandInPlatform platform;
    SetPlayerPlatform(&platform);
    EXPECT_EQ(33, Device_Get_Custom_PropGeneration());
    EXPECT_EQ("Linux 6.1.0", scripting_cpp_string_for(Device_Get_Custom_PropSystemVersion()));
    EXPECT_EQ("0f8c2f5e-1b7a-4c55-9a53-1d2d6b0f7e41", scripting_cpp_string_for(Device_Get_Custom_PropVendorIdentifier()));
    ScriptingString* advertising = Device_CUSTOM_GetAdvertisingIdentifier();
    ASSERT_NE(nullptr, advertising);
    EXPECT_EQ("", scripting_cpp_string_for(advertising));
    EXPECT_TRUE(Device_Get_Custom_PropAdvertisingTrackingEnabled());
    SetPlayerPlatform(nullptr);
}

TEST(DeviceBindingsTest, TheBackupMarkIsSetAndRemoved)
{
    char pattern[] = "/tmp/derud-backup-XXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    if (!platformfolders::UpdateNoBackupFlag(pattern, false))
    {
        ::unlink(pattern);
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    Device_CUSTOM_SetNoBackupFlag(Text(pattern));
    EXPECT_TRUE(platformfolders::IsExcludedFromBackup(pattern));
    Device_CUSTOM_ResetNoBackupFlag(Text(pattern));
    EXPECT_FALSE(platformfolders::IsExcludedFromBackup(pattern));
    // A missing file and a null path change nothing and raise nothing.
    Device_CUSTOM_SetNoBackupFlag(Text("/tmp/derud-no-such-file-for-backup"));
    Device_CUSTOM_SetNoBackupFlag(Text(nullptr));
    ::unlink(pattern);
}
}
