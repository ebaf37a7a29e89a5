#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Misc/PhysicalMemory.h"

// The engine's platform glue: small forwarding functions engine modules call for a device
// service (display records, the gyroscope, system information, on-demand resources, string
// dictionaries, opening URLs). They forward to the shell's plain functions; the layer order puts
// them here, beside those functions. Main thread.

// One display record: 21 words; word 5 is the rendering width, word 6 the height (pixels).
constexpr int kDisplayDeviceWords = 21;
constexpr unsigned kMaxDisplayDevices = 8;

int DerudDisplayManager_Initialize();
int DerudDisplayManager_ActivateDisplay(int display, int width, int height, int refreshRate);
int DerudDisplayManager_SetDisplayParam(int display, int width, int height, int refreshRate);
int DerudDisplayManager_RelativeMouseAt(int x, int y, int* rx, int* ry);
bool DerudDisplayManager_DisplayActive(int display);
// Null past display 7 or past the connected screens; otherwise the record with words 5 and 6
// refreshed from the display's rendering resolution.
uint32_t* DerudDisplayManager_GetDisplayDeviceAt(unsigned display);

// The one gyroscope (indices are ignored).
void SetGyroUpdateInterval(int index, float seconds);
float GetGyroUpdateInterval(int index);
bool IsGyroEnabled(int index);
bool IsGyroAvailable();
int GetGyro();
// Starts the motion updates for 1, stops them for any other value.
void SetGyroEnabled(int index, int enabled);

namespace systeminfo
{
int GetProcessorCount();
int GetPhysicalProcessorCount();
std::string GetDeviceModel();
std::string GetDeviceUniqueIdentifier();
std::string GetDeviceName();
std::string GetDeviceSystemName();
std::string GetDeviceSystemVersion();
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();
// "<system name> <system version>".
std::string GetOperatingSystem();
// The machine's architecture name ("x86_64"), or "UNKNOWN".
std::string GetProcessorType();
int GetProcessorFrequencyMHz();
// GetPhysicalMemoryMB and PhysicalMemoryMBFrom: Runtime/Misc/PhysicalMemory.h.
}

typedef void (*OnDemandResourcesCallback)(void* userData, const char* error);
void* OnDemandResourcesCreateRequest(const std::vector<std::string>& tags, OnDemandResourcesCallback callback, void* userData);
void OnDemandResourcesRelease(void* request);
float OnDemandResourcesGetProgress(void* request);
float OnDemandResourcesGetLoadingPriority(void* request);
void OnDemandResourcesSetLoadingPriority(void* request, float priority);
std::string OnDemandResourcesGetResourcePath(void* request, const std::string& name);

// The platform dictionary of strings the keyboard and the web transport fill.
typedef std::map<std::string, std::string> PlatformDictionary;
PlatformDictionary CreateDictWithCapacity(size_t capacity);
void AddKeyValuePair(PlatformDictionary& dictionary, const std::string& key, const std::string& value);

// Hands the URL to the desktop ("xdg-open" with the URL as its one argument; no shell, nothing
// reported back). False when the opener could not be started.
bool OpenURL(const std::string& url);
// The program OpenURL starts (tests point it at a recorder).
void SetURLOpenerProgram(const std::string& program);
// Opens as OpenURL does and follows the opener on a thread of its own for at most
// `deadlineSeconds`: `done` runs there with true when the opener exited with status 0, false when
// it failed or was still running at the deadline (then it is killed). False, and `done` never
// called, when the opener could not be started.
bool OpenURLWithin(const std::string& url, double deadlineSeconds, std::function<void(bool opened)> done);
