/*
 * Answers the engine's device questions by forwarding to the shell's plain functions, turning null
 * strings into empty ones on the way. Display calls are mostly fixed answers, except the display
 * record, which is refreshed from the connected screen on each request. Opening a URL starts a
 * separate program and leaves a detached thread to reap it, optionally with a deadline and a
 * callback. The state kept here is the array of display records and the opener's name.
 */
#include "Classes/Derud/PlatformGlue.h"

#include <spawn.h>
#include <sys/wait.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <csignal>
#include <cstring>
#include <thread>

#include "Classes/Derud/DerudFolders.h"
#include "Classes/Derud/DerudSensors.h"
#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/DisplayManager.h"
#include "Host/UI/Screen.h"

extern char** environ;

namespace
{
// Static storage, so a record's address stays valid and the next request for the same display
// rewrites it in place.
uint32_t s_DisplayDevices[kMaxDisplayDevices][kDisplayDeviceWords];
std::string s_URLOpener = "xdg-open";

// Building a std::string from a null pointer is undefined, so null becomes the empty string here.
std::string Copy(const char* s) { return s ? s : ""; }
}

int DerudDisplayManager_Initialize() { return 1; }
int DerudDisplayManager_ActivateDisplay(int, int, int, int) { return 0; }
int DerudDisplayManager_SetDisplayParam(int, int, int, int) { return 0; }

// Each output is optional; those given are set to 0.
int DerudDisplayManager_RelativeMouseAt(int, int, int* rx, int* ry)
{
    if (rx)
        *rx = 0;
    if (ry)
        *ry = 0;
    return 0;
}

bool DerudDisplayManager_DisplayActive(int display) { return display == 0; }

uint32_t* DerudDisplayManager_GetDisplayDeviceAt(unsigned display)
{
    // This bound keeps the index inside s_DisplayDevices, the next one inside the screen list.
    // With two screens, display 2 passes here (2 < 8) and is refused below.
    if (display >= kMaxDisplayDevices)
        return nullptr;
    const std::vector<host::Screen*> screens = host::ScreenList::Get().Screens();
    if (display >= screens.size() || screens[display] == nullptr)
        return nullptr;
    uint32_t* record = s_DisplayDevices[display];
    unsigned width = 0, height = 0;
    DerudDisplayManager_DisplayRenderingResolution(screens[display], &width, &height);
    record[5] = width;
    record[6] = height;
    return record;
}

void SetGyroUpdateInterval(int, float seconds) { DerudSetGyroUpdateInterval(seconds); }
float GetGyroUpdateInterval(int) { return DerudGetGyroUpdateInterval(); }
bool IsGyroEnabled(int) { return DerudIsGyroEnabled() != 0; }
bool IsGyroAvailable() { return DerudIsGyroAvailable() != 0; }
int GetGyro() { return 0; }

void SetGyroEnabled(int, int enabled)
{
    if (enabled == 1)
        DerudCoreMotionStart();
    else
        DerudCoreMotionStop();
}

namespace systeminfo
{
int GetProcessorCount() { return DerudDeviceCPUCount(); }
int GetPhysicalProcessorCount() { return DerudDeviceCPUCount(); }
std::string GetDeviceModel() { return Copy(DerudDeviceModel()); }
std::string GetDeviceUniqueIdentifier() { return Copy(DerudDeviceUniqueIdentifier()); }
std::string GetDeviceName() { return Copy(DerudDeviceName()); }
std::string GetDeviceSystemName() { return Copy(DerudSystemName()); }
std::string GetDeviceSystemVersion() { return Copy(DerudSystemVersion()); }
std::string GetPersistentDataPath() { return Copy(DerudDocumentsDir()); }
std::string GetTemporaryCachePath() { return Copy(DerudCachesDir()); }
std::string GetOperatingSystem() { return GetDeviceSystemName() + " " + GetDeviceSystemVersion(); }

std::string GetProcessorType()
{
    struct utsname name;
    return ::uname(&name) == 0 && name.machine[0] != '\0' ? std::string(name.machine) : std::string("UNKNOWN");
}

int GetProcessorFrequencyMHz() { return 0; }

}

void* OnDemandResourcesCreateRequest(const std::vector<std::string>& tags, OnDemandResourcesCallback callback, void* userData)
{
    // Borrows the characters of `tags`: the array and its pointers are good only for the duration
    // of the call below.
    std::vector<const char*> set;
    for (const std::string& tag : tags)
        set.push_back(tag.c_str());
    return DerudOnDemandResourcesCreateRequest(set.data(), (int)set.size(), callback, userData);
}

void OnDemandResourcesRelease(void* request) { DerudOnDemandResourcesRelease(request); }
float OnDemandResourcesGetProgress(void* request) { return DerudOnDemandResourcesGetProgress(request); }
float OnDemandResourcesGetLoadingPriority(void* request) { return DerudOnDemandResourcesGetLoadingPriority(request); }
void OnDemandResourcesSetLoadingPriority(void* request, float priority) { DerudOnDemandResourcesSetLoadingPriority(request, priority); }

std::string OnDemandResourcesGetResourcePath(void* request, const std::string& name)
{
    return Copy(DerudOnDemandResourcesGetResourcePath(request, name.c_str()));
}

PlatformDictionary CreateDictWithCapacity(size_t) { return PlatformDictionary(); }

void AddKeyValuePair(PlatformDictionary& dictionary, const std::string& key, const std::string& value)
{
    dictionary[key] = value;
}

// An empty name puts the default opener back.
void SetURLOpenerProgram(const std::string& program) { s_URLOpener = program.empty() ? "xdg-open" : program; }

namespace
{
// The opener's process, or 0 when it could not be started.
pid_t SpawnOpener(const std::string& url)
{
    // The URL is one argument of the opener, never text for a shell: nothing in it is run.
    std::string program = s_URLOpener;
    // argv takes writable char pointers, so the program name and the URL are copied into local
    // strings that outlive the spawn call.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Looks the program up in PATH and hands on this process's environment. Failure comes back as
    // a non-zero return value, not through errno.
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    return child;
}
}

bool OpenURL(const std::string& url)
{
    const pid_t child = SpawnOpener(url);
    if (child == 0)
        return false;
    // Nothing is reported back and the frame does not wait: a thread of its own reaps the opener.
    std::thread([child] {
        // An ended child stays a zombie until it is waited for.
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

bool OpenURLWithin(const std::string& url, double deadlineSeconds, std::function<void(bool opened)> done)
{
    const pid_t child = SpawnOpener(url);
    if (child == 0)
        return false;
    std::thread([child, deadlineSeconds, done = std::move(done)] {
        // A steady clock, so changing the system time neither shortens nor stretches the wait. The
        // count starts when this thread runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
        int status = 0;
        // waitpid with WNOHANG gives 0 while the child runs, its id once it has ended and -1 on an
        // error; both of the latter end the loop. It is polled every 5 ms, and at least once even
        // with a deadline of 0.
        pid_t ended = 0;
        // The desktop's opener hands the file on and exits at once; one that hangs is ended.
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The blocking wait after the kill reaps the child. `ended` stays 0, so `done` receives
        // false even if the opener finished just before the signal.
        if (ended == 0)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        // `status` is meaningful only when the child was really reaped, so that is tested first.
        // The callback runs on this detached thread and must itself hand over any work meant for
        // the main thread.
        if (done)
            done(ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }).detach();
    return true;
}
