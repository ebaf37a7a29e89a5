/*
 * Checks the answers the shell gives the engine about the machine and the app: model tables,
 * locale to language, the stored vendor identifier, provisioning profiles and bundle metadata.
 * Pure lookups run over tables of rows, while the rest go through real files in temporary folders,
 * environment variables or sources installed for the engine. That state outlives a single test, so
 * each test that changes it puts it back or clears it before it ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Classes/Derud/ApplicationInfoShell.h"
#include "Classes/Derud/DeviceSettings.h"
#include "Classes/DerudAppController.h"
#include "Runtime/Application/AdsIdHandler.h"
#include "Runtime/Application/ApplicationInfo.h"

TEST(DeviceSettings, GenerationAndDensityOfEveryModelRow)
{
    struct Row
    {
        const char* model;
        int generation;
        float dpi;
    };
    // Several models may share a generation: "iPad5,1" and "iPad6,5" both give 10002, and
    // "iPad6,7" and "iPad6,8" both give 27. A name outside the families, such as "x86_64", gives
    // 0, whose density is 0 too.
    const Row rows[] = {
        {"iPhone2,1", 3, 163}, {"iPhone2,2", 10001, 326}, {"iPhone3,1", 8, 326}, {"iPhone4,1", 11, 326},
        {"iPhone5,2", 13, 326}, {"iPhone5,3", 17, 326}, {"iPhone6,1", 18, 326}, {"iPhone7,2", 21, 326},
        {"iPhone7,1", 22, 401}, {"iPhone8,1", 25, 326}, {"iPhone8,2", 26, 401}, {"iPod4,1", 9, 326},
        {"iPod4,2", 10003, 326}, {"iPod5,1", 14, 326}, {"iPad2,4", 10, 132}, {"iPad2,5", 15, 163},
        {"iPad3,3", 12, 264}, {"iPad3,4", 16, 264}, {"iPad4,1", 19, 264}, {"iPad4,4", 20, 326},
        {"iPad4,6", 20, 326}, {"iPad4,7", 23, 326}, {"iPad5,1", 10002, 264}, {"iPad5,3", 24, 264},
        {"iPad6,7", 27, 264}, {"iPad6,8", 27, 264}, {"iPad6,3", 28, 326}, {"iPad6,4", 28, 326},
        {"iPad6,5", 10002, 264}, {"x86_64", 0, 0}, {"", 0, 0},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.generation, DeviceGenerationForModel(r.model)) << r.model;
        // The density is looked up from the expected generation, not from the returned one, so a
        // wrong model row does not also fail as a wrong density.
        EXPECT_EQ(r.dpi, DeviceDPIForGeneration(r.generation)) << r.model;
    }
    EXPECT_EQ(0, DeviceGenerationForModel(nullptr));
    // The minor is read as the C library reads a number: leading blanks and a sign are part of
    // it, anything after the digits is not, and a long run saturates.
    const Row minors[] = {
        {"iPad4, 7", 23, 326}, {"iPad2,+7", 15, 163}, {"iPhone5, 5", 17, 326}, {"iPad4,-9", 19, 264}, {"iPad2,", 10, 132},
        {"iPad5,x3", 10002, 264}, {"iPad2,99999999999999", 15, 163}, {"iPad4,7b", 23, 326},
    };
    // Only the generation is compared here. A minor without digits counts as 0, so "iPad2," lands
    // on 10 like "iPad2,4", and "iPad5,x3" on 10002 like "iPad5,1". A saturated minor falls in the
    // family's upper range: "iPad2,99999999999999" gives 15, as "iPad2,5" does.
    for (const Row& r : minors)
        EXPECT_EQ(r.generation, DeviceGenerationForModel(r.model)) << r.model;
    // These values lie just outside the generations listed above (3, 8 to 28, 10001 to 10003), so
    // a density range that is one too wide fails here.
    for (int generation : {0, 4, 5, 6, 7, 29, 10004})
        EXPECT_EQ(0.0f, DeviceDPIForGeneration(generation)) << generation;
}

TEST(DeviceSettings, ThisMachineAnswersAsAnUnlistedDevice)
{
    EXPECT_STREQ("Linux", DerudSystemName());
    ASSERT_NE(nullptr, DerudDeviceModel());
    // The model name depends on the machine running the test, so the expected generation is
    // computed from it instead of being written down.
    EXPECT_EQ(DeviceGenerationForModel(DerudDeviceModel()), DerudDeviceGeneration());
    EXPECT_EQ(0.0f, DerudDeviceDPI());
    EXPECT_GE(DerudDeviceCPUCount(), 1);
    // The shell answers null here, not an empty string; callers have to allow for that.
    EXPECT_EQ(nullptr, DerudAdvertisingIdentifier());
    EXPECT_FALSE(DerudAdvertisingTrackingEnabled());
    EXPECT_FALSE(iphone::SupportsVibration());
    ASSERT_NE(nullptr, DerudSystemVersion());
}

// The engine's advertising-identifier requests ask the shell once the player has started.
TEST(DeviceSettings, TheAdvertisingIdentifierRequestsAskTheShell)
{
    InstallShellAdvertisingIdentifier(true);
    const AdvertisingIdentifierSource& installed = GetAdvertisingIdentifierSource();
    EXPECT_EQ(ShellAdvertisingIdentifierSource().identifier, installed.identifier);
    EXPECT_EQ(ShellAdvertisingIdentifierSource().trackingEnabled, installed.trackingEnabled);
    // The two comparisons above would also hold if both sides were null, so the pointers are
    // checked on their own.
    ASSERT_NE(nullptr, installed.identifier);
    ASSERT_NE(nullptr, installed.trackingEnabled);
    {
        // The handler lives in its own block, so it is gone before the source it asks is taken out
        // below.
        AdsIdHandler handler;
        EXPECT_TRUE(handler.FetchAdsId());
        // A null identifier from the shell still counts as a successful fetch and reaches the
        // engine as an empty string.
        EXPECT_EQ("", handler.GetAdvertisingIdentifier());
        EXPECT_EQ(DerudAdvertisingTrackingEnabled(), handler.GetTrackingEnabled());
    }
    InstallShellAdvertisingIdentifier(false);
    EXPECT_EQ(nullptr, GetAdvertisingIdentifierSource().identifier);
    EXPECT_EQ(nullptr, GetAdvertisingIdentifierSource().trackingEnabled);
}

TEST(DeviceSettings, LanguagesFromLocalesAndTheTable)
{
    EXPECT_EQ("pt-BR", LanguageFromLocale("pt_BR.UTF-8"));
    EXPECT_EQ("de-DE", LanguageFromLocale("de_DE@euro"));
    // A colon separates a list of preferences, and only the first entry is used.
    EXPECT_EQ("en", LanguageFromLocale("en:fr"));
    EXPECT_EQ("", LanguageFromLocale("C.UTF-8"));
    EXPECT_EQ("", LanguageFromLocale("POSIX"));
    struct Row
    {
        const char* name;
        int id;
    };
    // 42 is the answer for a name that matches nothing. "p" must give it as well: a mere prefix of
    // "pt" is no match. Chinese depends on what follows the language, with 6, 40 and 41 for three
    // variants, whereas "nb-NO" is found despite its region.
    const Row rows[] = {{"pt-BR", 28}, {"zh-HK", 41}, {"zh-Hans", 40}, {"zh-TW", 6}, {"xx", 42},
                        {"en", 10}, {"iw", 17}, {"nb-NO", 26}, {"p", 42}, {"", 42}};
    for (const Row& r : rows)
        EXPECT_EQ(r.id, iphone::GetLanguageIdByName(r.name)) << r.name;
    EXPECT_EQ(42, iphone::GetLanguageIdByName(nullptr));
}

TEST(DeviceSettings, LanguageComesFromTheFirstUsableVariable)
{
    // An unset variable and one set to an empty value are different states, so the flag is kept
    // beside the value to restore either exactly.
    struct Saved
    {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"LANGUAGE", "", false}, {"LC_ALL", "", false}, {"LANG", "", false}};
    for (Saved& s : saved)
    {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once setenv changes the variable.
        if (const char* v = std::getenv(s.name))
            s.value = v, s.set = true;
    }
    ::setenv("LANGUAGE", "", 1);
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    // The empty LANGUAGE and the "C" in LC_ALL name no language, so both are passed over and LANG
    // decides.
    EXPECT_EQ("pt-BR", LanguageFromEnvironment());
    ::setenv("LANGUAGE", "fr_CA:en", 1);
    EXPECT_EQ("fr-CA", LanguageFromEnvironment());
    ::unsetenv("LANGUAGE");
    ::unsetenv("LANG");
    // Only LC_ALL="C" is left of the three, so there is no language to report.
    EXPECT_EQ("", LanguageFromEnvironment());
    for (const Saved& s : saved)
    {
        if (s.set)
            ::setenv(s.name, s.value.c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

TEST(DeviceSettings, TheVendorIdentifierIsMadeOnceAndKept)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/derud-device-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern;
    const std::string path = folder + "/config/zoriv3o/device-id";
    SetVendorIdentifierPath(path);
    // Building a string from null is undefined, so a missing identifier becomes an empty one and
    // fails the length check below instead.
    const std::string first = DerudVendorIdentifier() ? DerudVendorIdentifier() : "";
    ASSERT_EQ(36u, first.size());
    // Eight digits, a dash, four digits and another dash fill indexes 0 to 13, which puts the
    // version digit at 14.
    EXPECT_EQ('4', first[14]);   // version 4
    EXPECT_STREQ(first.c_str(), DerudDeviceUniqueIdentifier());
    // A later process reads the same identifier back.
    SetVendorIdentifierPath(path);
    EXPECT_EQ(first, DerudVendorIdentifier());
    // A damaged file gets a new identifier.
    std::ofstream(path) << "not a uuid\n";
    const std::string remade = LoadOrCreateVendorIdentifier(path);
    EXPECT_EQ(36u, remade.size());
    EXPECT_NE(first, remade);
    // An unwritable place gives none.
    EXPECT_EQ("", LoadOrCreateVendorIdentifier("/proc/derud-no/device-id"));
    // rmdir removes only empty folders, so the file goes first and then the folders from the
    // innermost outwards.
    std::remove(path.c_str());
    ::rmdir((folder + "/config/zoriv3o").c_str());
    ::rmdir((folder + "/config").c_str());
    ::rmdir(folder.c_str());
    SetVendorIdentifierPath("");
}

namespace
{
// A signed profile: binary envelope bytes around the property list.
std::string Profile(const std::string& dict)
{
    // The lengths are given explicitly because the trailing bytes begin with a zero, at which a
    // plain literal would end.
    return std::string("\x30\x82\x0b\x01\xff", 5) +
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dict +
           "</dict></plist>\n" + std::string("\x00\xa0\x82", 3);
}

int ModeOf(const std::string& bytes, bool* found = nullptr)
{
    const std::string path = "embedded.mobileprovision";
    // The temporary stream closes at the end of this statement, so the whole profile is on disk
    // before it is read.
    std::ofstream(path, std::ios::binary) << bytes;
    host::PlistValue profile;
    const bool ok = ReadMobileProvision(path, profile);
    std::remove(path.c_str());
    if (found)
        *found = ok;
    // A profile that cannot be read is passed on as null, which gives mode 0.
    return InstallModeFromProvision(ok ? &profile : nullptr);
}
}

TEST(ApplicationInformation, InstallModesFromProvisioningProfiles)
{
    const std::string devices = "<key>ProvisionedDevices</key><array><string>abc</string></array>";
    struct Case
    {
        const char* name;
        std::string bytes;
        int mode;
    };
    // Provisioning for all devices wins over a device list (4). With a non-empty list,
    // get-task-allow chooses 2 or 3, and missing entitlements count as false. No devices gives 1,
    // and an unreadable profile 0. The leading "x" in two of the bad rows matters: a marker at the
    // very start is itself refused, so without it they would fail for that reason instead.
    const Case cases[] = {
        {"empty profile", Profile(""), 1},
        {"empty device list", Profile("<key>ProvisionedDevices</key><array/>"), 1},
        {"all devices", Profile("<key>ProvisionsAllDevices</key><true/>" + devices), 4},
        {"listed, debuggable", Profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>"), 2},
        {"listed, not debuggable", Profile(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>"), 3},
        {"listed, no entitlements", Profile(devices), 3},
        {"Latin-1 text", Profile("<key>Name</key><string>caf\xe9</string>"), 1},
        {"no end marker", "x<plist version=\"1.0\"><dict></dict>", 0},
        {"marker at the very start", "<plist version=\"1.0\"><dict></dict></plist>", 0},
        {"not a property list", "x<plist version=\"1.0\"><dict><key>a</dict></plist>", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mode, ModeOf(c.bytes)) << c.name;
    host::PlistValue none;
    EXPECT_FALSE(ReadMobileProvision("no-such.mobileprovision", none));
    EXPECT_TRUE(none.IsNone());
    EXPECT_EQ(0, InstallModeFromProvision(nullptr));
}

// The shell's answers read the bundle: "CFBundleVersion" before the short version string, the
// identifier, and the install mode from the bundle's embedded profile (once per record).
TEST(ApplicationInformation, TheShellReadsIdentifierVersionAndProfileFromTheBundle)
{
    char pattern[] = "/tmp/derud-bundle-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string bundle = pattern;
    auto writeInfo = [&](const std::string& dict) {
        std::ofstream(bundle + "/Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << dict
                                              << "</dict></plist>\n";
        // The path is given again after each rewrite, once the new file is complete.
        DerudSetMainBundlePath(bundle);
    };
    InstallShellApplicationInfo(true);
    writeInfo("<key>CFBundleIdentifier</key><string>org.example.movies</string>"
              "<key>CFBundleShortVersionString</key><string>2.1</string><key>CFBundleVersion</key><string>2.1.40</string>");
    {
        ApplicationInfo info;
        EXPECT_EQ("org.example.movies", info.GetBundleIdentifier());
        EXPECT_EQ("2.1.40", info.GetVersion()) << "CFBundleVersion comes first";
        EXPECT_EQ(0, info.GetInstallMode()) << "no embedded profile";
        std::ofstream(bundle + "/embedded.mobileprovision", std::ios::binary) << Profile("<key>ProvisionsAllDevices</key><true/>");
        // This record already answered 0 before the profile was written and keeps that answer; the
        // fresh record below finds the profile and gives 4.
        EXPECT_EQ(0, info.GetInstallMode()) << "computed once per record";
        EXPECT_EQ(4, ApplicationInfo().GetInstallMode());
    }
    writeInfo("<key>CFBundleShortVersionString</key><string>2.1</string>");
    EXPECT_EQ("2.1", ApplicationInfo().GetVersion());
    writeInfo("");
    EXPECT_EQ("", ApplicationInfo().GetVersion());
    EXPECT_EQ("", ApplicationInfo().GetBundleIdentifier());
    InstallShellApplicationInfo(false);
    DerudSetMainBundlePath("");
    // The bundle folder can be removed only once both files in it are gone.
    std::remove((bundle + "/embedded.mobileprovision").c_str());
    std::remove((bundle + "/Info.plist").c_str());
    ::rmdir(bundle.c_str());
}
