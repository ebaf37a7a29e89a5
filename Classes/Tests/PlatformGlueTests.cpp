/*
 * Calls the platform functions for displays, system information, memory size, dictionaries,
 * on-demand requests and URL opening directly, with no application controller. The display test
 * resets the shared screen list first, so its answers don't depend on screens left by earlier
 * tests. The memory test passes its inputs as arguments, which keeps the results independent of
 * the machine. The URL test starts a real script and reads back the file it writes, so the working
 * directory must be writable.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/PlatformGlue.h"
#include "Host/UI/Screen.h"

TEST(PlatformGlue, DisplayRecordsExistForConnectedScreensOnly)
{
    host::ScreenList::Get().Reset(1334, 750, 2.0f);
    EXPECT_EQ(nullptr, DerudDisplayManager_GetDisplayDeviceAt(8));
    EXPECT_EQ(nullptr, DerudDisplayManager_GetDisplayDeviceAt(1));
    uint32_t* record = DerudDisplayManager_GetDisplayDeviceAt(0);
    ASSERT_NE(nullptr, record);
    for (int w = 0; w < kDisplayDeviceWords; ++w)
    {
        // Words 5 and 6 are exempt from the check; each other word of the record must be zero.
        if (w != 5 && w != 6)
        {
            EXPECT_EQ(0u, record[w]) << w;
        }
    }
    EXPECT_TRUE(DerudDisplayManager_DisplayActive(0));
    EXPECT_FALSE(DerudDisplayManager_DisplayActive(1));
    EXPECT_EQ(1, DerudDisplayManager_Initialize());
    // Both start nonzero so that the zeros expected below prove the call wrote them.
    int rx = 5, ry = 5;
    EXPECT_EQ(0, DerudDisplayManager_RelativeMouseAt(10, 10, &rx, &ry));
    EXPECT_EQ(0, rx);
    EXPECT_EQ(0, ry);
}

TEST(PlatformGlue, SystemInformationForwardsToTheDeviceAnswers)
{
    EXPECT_EQ(systeminfo::GetProcessorCount(), systeminfo::GetPhysicalProcessorCount());
    EXPECT_EQ(DerudDeviceCPUCount(), systeminfo::GetProcessorCount());
    EXPECT_EQ(std::string("Linux ") + DerudSystemVersion(), systeminfo::GetOperatingSystem());
    EXPECT_EQ(DerudDeviceModel(), systeminfo::GetDeviceModel());
    EXPECT_GT(systeminfo::GetPhysicalMemoryMB(), 0);
}

// The physical memory: pages times page size; when that query fails, the page statistics.
TEST(PlatformGlue, PhysicalMemoryFallsBackToThePageStatistics)
{
    // Active(anon) and Inactive(file) are there to catch a parser that matches name prefixes:
    // counting either would push the sum above 4098.
    const std::string meminfo = "MemTotal:        8000000 kB\n"
                                "MemFree:         1048576 kB\n"
                                "MemAvailable:    5000000 kB\n"
                                "Buffers:          100000 kB\n"
                                "Active:          2097152 kB\n"
                                "Inactive:        1048576 kB\n"
                                "Active(anon):     500000 kB\n"
                                "Inactive(file):   700000 kB\n"
                                "Unevictable:        2048 kB\n";
    struct Case
    {
        long pages, pageSize;
        std::string meminfo;
        int megabytes;
    };
    const Case cases[] = {
        {262144, 4096, meminfo, 1024},       // the first query answers: the statistics are not read
        {262145, 4096, "", 1024},            // rounded down
        {-1, 4096, meminfo, 4098},           // free 1024 + active 2048 + inactive 1024 + wired 2
        {262144, -1, meminfo, 4098},
        {-1, -1, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.megabytes, systeminfo::PhysicalMemoryMBFrom(c.pages, c.pageSize, c.meminfo)) << c.pages << " " << c.pageSize;
}

TEST(PlatformGlue, DictionariesAndOnDemandRequests)
{
    PlatformDictionary d = CreateDictWithCapacity(4);
    AddKeyValuePair(d, "Content-Type", "text/plain");
    AddKeyValuePair(d, "Content-Type", "text/html");
    EXPECT_EQ(1u, d.size());
    EXPECT_EQ("text/html", d["Content-Type"]);
    bool done = false;
    void* request = OnDemandResourcesCreateRequest({"a", "b"}, +[](void* flag, const char*) { *static_cast<bool*>(flag) = true; }, &done);
    // The flag is checked with no wait, so the callback must have run before the create call
    // returned.
    EXPECT_TRUE(done);
    EXPECT_EQ(1.0f, OnDemandResourcesGetProgress(request));
    EXPECT_EQ("x.png", OnDemandResourcesGetResourcePath(request, "x.png"));
    OnDemandResourcesRelease(request);
}

TEST(PlatformGlue, OpenURLPassesTheURLAsOneArgumentWithoutAShell)
{
    const std::string recorder = "./record-url.sh";
    {
        // The inner block closes the script before it is started; Linux refuses to execute a file
        // still open for writing.
        std::ofstream script(recorder);
        // Records the argument count and the first argument. The rename makes opened.txt appear
        // complete, so the polling loop can't read half a line.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > opened.tmp && mv opened.tmp opened.txt\n";
    }
    ASSERT_EQ(0, ::chmod(recorder.c_str(), 0700));
    SetURLOpenerProgram(recorder);
    // A shell would split this at the space, the ampersand and the semicolon, and would run the
    // touch, creating pwned.
    const std::string url = "https://example.org/a b?x=1&y=$(touch pwned);rm -rf nothing";
    ASSERT_TRUE(OpenURL(url));
    std::string opened;
    // Polls for at least six seconds before giving up, as the script may finish after OpenURL has
    // returned.
    for (int tries = 0; tries < 6000 && opened.empty(); ++tries)
    {
        std::ifstream in("opened.txt");
        std::getline(in, opened);
        if (opened.empty())
            ::usleep(1000);
    }
    EXPECT_EQ("1|" + url, opened);
    EXPECT_NE(0, ::access("pwned", F_OK));
    SetURLOpenerProgram("./no-such-opener");
    EXPECT_FALSE(OpenURL("https://example.org"));
    SetURLOpenerProgram("");
    std::remove("opened.txt");
    std::remove(recorder.c_str());
}
