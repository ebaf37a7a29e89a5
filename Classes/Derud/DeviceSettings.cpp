/*
 * Answers the engine's questions about the device it runs on: identifiers, names, processor count,
 * model generation, screen density and language. Answers are worked out on first request and kept
 * in file-level statics, so later calls return the stored value. Some answers build on others: the
 * model string gives the generation, the generation gives the density, and the locale variables
 * give the language id. The vendor identifier is also kept on disk, so it survives restarts, and
 * the unique identifier is a copy of it.
 */
#include "Classes/Derud/DeviceSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "Runtime/Application/AdsIdHandler.h"
#include "Runtime/File/PlatformFolders.h"

namespace
{
char* s_VendorIdentifier = nullptr;
char* s_UniqueIdentifier = nullptr;
char* s_DeviceName = nullptr;
char* s_SystemName = nullptr;
char* s_SystemVersion = nullptr;
char* s_DeviceModel = nullptr;
char* s_SystemLanguage = nullptr;
int s_CPUCount = 0;
int s_DeviceGeneration = 0;
float s_DeviceDPI = -1.0f;
std::string s_VendorIdentifierPath;

// Fills the slot once and then ignores later values. The slot owns the copy, so callers must not
// free the returned pointer. An empty value is not stored: the caller gets null and the next call
// tries again.
const char* Keep(char*& slot, const std::string& value)
{
    if (slot == nullptr && !value.empty())
        slot = ::strdup(value.c_str());
    return slot;
}

struct utsname Uname()
{
    struct utsname names;
    // On failure the zeroed fields read as empty strings, which Keep reports as null.
    if (::uname(&names) != 0)
        std::memset(&names, 0, sizeof names);
    return names;
}

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

std::string DefaultVendorIdentifierPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG base directory rules ask; otherwise the file would
    // depend on the working directory.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/" + platformfolders::kApplicationFolderName + "/device-id";
    const std::string home = platformfolders::GetHomeDirectory();
    return home.empty() ? std::string() : home + "/.config/" + platformfolders::kApplicationFolderName + "/device-id";
}

// Accepts 36 characters in 8-4-4-4-12 form, hex digits in either case, with any version or
// variant.
bool IsUUID(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit((unsigned char)text[i]))
            return false;
    }
    return true;
}

std::string NewUUID()
{
    unsigned char bytes[16];
    std::random_device device;
    for (unsigned char& b : bytes)
        b = (unsigned char)device();
    // The high four bits become 4 and the low four stay random, so 0xA7 turns into 0x47.
    bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);   // version 4
    // Only the top two bits are fixed, so the fourth group begins with 8, 9, A or B.
    bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);   // RFC 4122 variant
    // 32 hex digits, 4 dashes and the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Makes the directories above the file but not the last component: "/a/b/c" creates "/a" and
// "/a/b". The search starts at 1 to skip the root slash. Results are ignored because existing
// directories also fail here; a real failure shows when the file is opened.
void MakeParents(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}
}

// The order of the tests matters: the bare family prefixes come last and catch models without a
// rule of their own, so "iPad5,1" gives 10002. Null or an unknown family gives 0.
int DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return 0;
    // The number after the comma as the C library reads one (leading blanks, then a sign, then
    // digits), except that a long run saturates instead of overflowing.
    auto after = [model](size_t at) {
        const char* c = model + at;
        while (std::isspace((unsigned char)*c))
            ++c;
        const bool negative = *c == '-';
        if (*c == '+' || *c == '-')
            ++c;
        int minor = 0;
        // Digits are added only while the value is below 100000, so it never exceeds 999999.
        // Without digits the result is 0.
        for (; *c >= '0' && *c <= '9'; ++c)
            minor = minor < 100000 ? minor * 10 + (*c - '0') : minor;
        return negative ? -minor : minor;
    };
    if (std::strcmp(model, "iPhone2,1") == 0) return 3;
    if (StartsWith(model, "iPhone3,")) return 8;
    if (StartsWith(model, "iPhone4,")) return 11;
    if (StartsWith(model, "iPhone5,")) return after(8) < 3 ? 13 : 17;
    if (StartsWith(model, "iPhone6,")) return 18;
    if (StartsWith(model, "iPhone7,2")) return 21;
    if (StartsWith(model, "iPhone7,1")) return 22;
    if (StartsWith(model, "iPhone8,1")) return 25;
    if (StartsWith(model, "iPhone8,2")) return 26;
    if (std::strcmp(model, "iPod4,1") == 0) return 9;
    if (StartsWith(model, "iPod5,")) return 14;
    if (StartsWith(model, "iPad2,")) return after(6) < 5 ? 10 : 15;
    if (StartsWith(model, "iPad3,")) return after(6) < 4 ? 12 : 16;
    // Three ranges: "iPad4,3" gives 19, "iPad4,4" to "iPad4,6" give 20, and "iPad4,7" gives 23.
    if (StartsWith(model, "iPad4,")) return after(6) < 4 ? 19 : after(6) <= 6 ? 20 : 23;
    if (StartsWith(model, "iPad5,") && after(6) >= 3) return 24;
    if (StartsWith(model, "iPad6,") && (after(6) == 7 || after(6) == 8)) return 27;
    if (StartsWith(model, "iPad6,") && (after(6) == 3 || after(6) == 4)) return 28;
    if (StartsWith(model, "iPhone")) return 10001;
    if (StartsWith(model, "iPad")) return 10002;
    if (StartsWith(model, "iPod")) return 10003;
    return 0;
}

// Covers every nonzero value DeviceGenerationForModel returns. A generation added there needs a
// case here too, or its density reads as 0, the answer for unknown.
float DeviceDPIForGeneration(int generation)
{
    switch (generation)
    {
        case 3: case 15: return 163.0f;
        case 10: return 132.0f;
        case 12: case 16: case 19: case 24: case 27: case 10002: return 264.0f;
        case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25: case 28:
        case 10001: case 10003: return 326.0f;
        case 22: case 26: return 401.0f;
        default: return 0.0f;
    }
}

// Cuts the encoding, the modifier and any further list entries, then uses dashes: "pt_BR.UTF-8"
// becomes "pt-BR" and "de_DE:en" becomes "de-DE". "C.UTF-8" is cut to "C" and so counts as no
// language.
std::string LanguageFromLocale(const std::string& locale)
{
    std::string language = locale.substr(0, locale.find_first_of(".@:"));
    if (language == "C" || language == "POSIX")
        return std::string();
    for (char& c : language)
    {
        if (c == '_')
            c = '-';
    }
    return language;
}

std::string LanguageFromEnvironment()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0')
            continue;
        const std::string language = LanguageFromLocale(value);
        // A variable that names only the C or POSIX locale does not end the search: with
        // LANGUAGE=C and LANG=fr_FR the result is "fr-FR".
        if (!language.empty())
            return language;
    }
    return std::string();
}

// Both identifiers are dropped because the unique one is copied from the vendor one. Pointers
// handed out for either before this call are no longer valid.
void SetVendorIdentifierPath(const std::string& path)
{
    s_VendorIdentifierPath = path;
    std::free(s_VendorIdentifier);
    std::free(s_UniqueIdentifier);
    s_VendorIdentifier = s_UniqueIdentifier = nullptr;
}

// Returns the identifier on the file's first line if it is well formed, otherwise replaces the
// file with a new one. An empty result means there is no path or the new identifier could not be
// saved.
std::string LoadOrCreateVendorIdentifier(const std::string& path)
{
    if (path.empty())
        return std::string();
    {
        std::ifstream in(path);
        std::string kept;
        if (in && std::getline(in, kept) && IsUUID(kept))
            return kept;
    }
    const std::string made = NewUUID();
    MakeParents(path);
    // Written beside the target and then renamed over it, so a reader finds the old content or the
    // whole new line, never part of one.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::string();
    const std::string line = made + "\n";
    // The data is flushed before the rename, so the final name is not given to content still
    // waiting to reach the disk.
    const bool written = ::write(fd, line.data(), line.size()) == (ssize_t)line.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0)
    {
        ::unlink(temp.c_str());
        // The new identifier is not returned when saving failed, since the next run would make a
        // different one.
        return std::string();
    }
    return made;
}

// No advertising framework exists here: no identifier, tracking off.
const char* DerudAdvertisingIdentifier() { return nullptr; }
bool DerudAdvertisingTrackingEnabled() { return false; }

const AdvertisingIdentifierSource& ShellAdvertisingIdentifierSource()
{
    // Built on the first call and alive until the program ends, so its address can be handed out.
    static const AdvertisingIdentifierSource source = [] {
        AdvertisingIdentifierSource s;
        s.identifier = +[]() -> std::string {
            const char* identifier = DerudAdvertisingIdentifier();
            // A std::string must not be built from a null pointer, so no identifier becomes an
            // empty string.
            return identifier != nullptr ? identifier : "";
        };
        s.trackingEnabled = +[] { return DerudAdvertisingTrackingEnabled(); };
        return s;
    }();
    return source;
}

void InstallShellAdvertisingIdentifier(bool install)
{
    SetAdvertisingIdentifierSource(install ? &ShellAdvertisingIdentifierSource() : nullptr);
}

const char* DerudVendorIdentifier()
{
    // Arguments are evaluated before Keep looks at the slot, so without this test each call would
    // read the file again.
    if (s_VendorIdentifier == nullptr)
        Keep(s_VendorIdentifier, LoadOrCreateVendorIdentifier(s_VendorIdentifierPath.empty() ? DefaultVendorIdentifierPath()
                                                                                             : s_VendorIdentifierPath));
    return s_VendorIdentifier;
}

const char* DerudDeviceUniqueIdentifier()
{
    const char* vendor = DerudVendorIdentifier();
    return Keep(s_UniqueIdentifier, vendor ? vendor : "");
}

const char* DerudDeviceName()
{
    // One byte is held back from gethostname and stays zero, so a truncated name is still
    // terminated.
    char host[256] = {};
    if (s_DeviceName == nullptr && ::gethostname(host, sizeof host - 1) == 0)
        Keep(s_DeviceName, host);
    return s_DeviceName;
}

const char* DerudSystemName() { return Keep(s_SystemName, "Linux"); }
const char* DerudSystemVersion() { return Keep(s_SystemVersion, Uname().release); }
const char* DerudDeviceModel() { return Keep(s_DeviceModel, Uname().machine); }

int DerudDeviceCPUCount()
{
    if (s_CPUCount == 0)
    {
        const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf returns -1 on failure; the count is then 1, so callers never see zero.
        s_CPUCount = n > 0 ? (int)n : 1;
    }
    return s_CPUCount;
}

const char* DerudSystemLanguage() { return Keep(s_SystemLanguage, LanguageFromEnvironment()); }

int DerudDeviceGeneration()
{
    // Zero means both not yet known and unknown model, so a machine such as "x86_64" is looked up
    // again on each call.
    if (s_DeviceGeneration == 0)
        s_DeviceGeneration = DeviceGenerationForModel(DerudDeviceModel());
    return s_DeviceGeneration;
}

float DerudDeviceDPI()
{
    // The unset mark is negative because 0 is a valid answer, which is then kept.
    if (s_DeviceDPI < 0.0f)
        s_DeviceDPI = DeviceDPIForGeneration(DerudDeviceGeneration());
    return s_DeviceDPI;
}

namespace iphone
{
namespace
{
struct LanguageRow
{
    const char* code;
    int id;
};
// For the two-letter match the first fitting row wins, so plain "zh" must stay ahead of its longer
// forms.
const LanguageRow gLanguageMap[] = {
    {"af", 0}, {"ar", 1}, {"eu", 2}, {"be", 3}, {"bg", 4}, {"ca", 5}, {"zh", 6}, {"zh-Hans", 40}, {"zh-Hant", 41},
    {"zh-HK", 41}, {"hr", 31}, {"cs", 7}, {"da", 8}, {"nl", 9}, {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13},
    {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28},
    {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37},
    {"uk", 38}, {"vi", 39}};
constexpr int gLanguageMapCount = sizeof(gLanguageMap) / sizeof(gLanguageMap[0]);
static_assert(gLanguageMapCount == 47, "the language table has 47 rows");
constexpr int kUnknownLanguage = 42;

int s_Language = -1;
int s_Vibration = -1;
}

// Tries the whole name first, then its first two letters: "zh-HK" matches its own row and gives
// 41, while "pt-BR" falls back to "pt" and gives 28. Comparison is case-sensitive.
int GetLanguageIdByName(const char* name)
{
    if (name == nullptr)
        return kUnknownLanguage;
    for (int i = 0; i < gLanguageMapCount; ++i)
    {
        if (std::strcmp(gLanguageMap[i].code, name) == 0)
            return gLanguageMap[i].id;
    }
    if (std::strlen(name) >= 2)
    {
        for (int i = 0; i < gLanguageMapCount; ++i)
        {
            if (std::strncmp(gLanguageMap[i].code, name, 2) == 0)
                return gLanguageMap[i].id;
        }
    }
    return kUnknownLanguage;
}

int GetSystemLanguage()
{
    // With no language in the environment the name is null, and the unknown id 42 is kept for
    // later calls.
    if (s_Language < 0)
        s_Language = GetLanguageIdByName(DerudSystemLanguage());
    return s_Language;
}

int GetDeviceGeneration() { return DerudDeviceGeneration(); }

bool SupportsVibration()
{
    if (s_Vibration < 0)
        s_Vibration = StartsWith(DerudDeviceModel() ? DerudDeviceModel() : "", "iPhone") ? 1 : 0;
    return s_Vibration == 1;
}
}
