// Native bodies of the script class SystemInfo. Main thread only (script code).
//
// The graphics members read the capability record (Runtime/GfxDevice/GraphicsCaps.h) as the
// device's probe left it; before a device started it holds its constructed defaults. The device
// members ask the system directly (uname, sysconf, the host name) until the shell's device
// information takes their place: the model is the machine name, as the shell reports it too.

#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "Runtime/Camera/Shadows/ShadowShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/PlatformInput.h"
#include "Runtime/Misc/PhysicalMemory.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
// Returned by get_deviceType without asking the system, so scripts see this same type on every
// machine the binding runs on.
const int kHandheldDeviceType = 1;

// The length goes along with the characters, so the runtime does not have to look for a
// terminator. Text passed as a char pointer, such as uname's fields or the host buffer, is first
// copied into a temporary std::string that lives until the call returns.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), (unsigned)text.size());
}

ScriptingString* SystemInfo_Get_Custom_PropOperatingSystem()
{
    utsname name;
    // uname fills the struct only on success. On failure the fields are uninitialised stack
    // memory, so a fixed name is returned before any of them is read.
    if (uname(&name) != 0)
        return NewString("Linux");
    // Kernel name and release joined by one space: sysname "Linux" and release "5.10" give "Linux
    // 5.10".
    return NewString(std::string(name.sysname) + " " + name.release);
}

// Serves both get_processorType and get_deviceModel, so changing the text here changes both script
// properties. The machine field is read only once uname has succeeded; a failed call and an empty
// field both give "UNKNOWN".
ScriptingString* SystemInfo_Get_Custom_PropProcessorType()
{
    utsname name;
    return NewString(uname(&name) == 0 && name.machine[0] != '\0' ? name.machine : "UNKNOWN");
}

int SystemInfo_Get_Custom_PropProcessorFrequency()
{
    return 0;
}

int SystemInfo_Get_Custom_PropProcessorCount()
{
    // Counts the processors online now, not those configured, so the answer can change while the
    // program runs. sysconf returns -1 when it cannot tell, and the test below turns that into 1,
    // so scripts that divide work by this count never get zero or less.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? (int)count : 1;
}

int SystemInfo_Get_Custom_PropSystemMemorySize()
{
    return systeminfo::GetPhysicalMemoryMB();
}

ScriptingString* SystemInfo_Get_Custom_PropDeviceName()
{
    // The buffer starts zeroed and gethostname is offered one byte less than its size, so the last
    // byte stays a terminator even if a long name is cut off without one. A failed call gives the
    // empty string, whatever it may have left in the buffer.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0)
        host[0] = '\0';
    return NewString(host);
}

int SystemInfo_Get_Custom_PropGraphicsMemorySize()
{
    return (int)GetGraphicsCaps().videoMemoryMB;
}

// The capability field is a template argument, so each instantiation is a separate function with
// its own address and can stand in the table below with no hand-written body. The field must be
// exactly a std::string; CapsInt and CapsFlag do the same for int32_t and bool fields, and a field
// of another type does not compile.
template <std::string GraphicsCaps::*Text>
ScriptingString* CapsText()
{
    return NewString(GetGraphicsCaps().*Text);
}

template <int32_t GraphicsCaps::*Value>
int CapsInt()
{
    return GetGraphicsCaps().*Value;
}

template <bool GraphicsCaps::*Flag>
bool CapsFlag()
{
    return GetGraphicsCaps().*Flag;
}

bool SystemInfo_Get_Custom_PropGraphicsMultiThreaded()
{
    // Any threading mode other than the threaded one reports false.
    return GetGfxThreadingMode() == kGfxThreadingModeThreaded;
}

bool SystemInfo_Get_Custom_PropSupportsRenderToCubemap()
{
    return GetGraphicsCaps().SupportsRenderToCubemap();
}

// The build must carry shadows too: a build without them has no shadow shaders.
bool SystemInfo_Get_Custom_PropSupportsShadows()
{
    // Without loaded build settings the build is taken to have shadows, so only the device and
    // platform tests decide. With settings, a false hasShadows is enough to report no shadows.
    const BuildSettings* settings = GetBuildSettingsPtr();
    const bool built = settings == nullptr || settings->hasShadows;
    // All three must hold, and they are tested left to right: the platform is asked only when the
    // device can render to textures and the build carries shadows.
    return GetGraphicsCaps().hasRenderToTexture && built && CheckPlatformSupportsShadows();
}

bool SystemInfo_Get_Custom_PropSupportsRawShadowDepthSampling()
{
    // Raw depth sampling is reported only together with shadows, so a device that has the
    // capability still answers false in a build without them.
    return GetGraphicsCaps().hasRawShadowDepthSampling && SystemInfo_Get_Custom_PropSupportsShadows();
}

bool SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Image effects need a render texture to work on, so a positive imageEffectSupport alone is
    // not enough.
    return caps.hasRenderToTexture && caps.imageEffectSupport > 0;
}

int SystemInfo_Get_Custom_PropSupportedRenderTargetCount()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without render textures the count is 0 whatever the record holds: maxMRTs of 4 is reported
    // as 0, not 4.
    return caps.hasRenderToTexture ? caps.maxMRTs : 0;
}

bool SystemInfo_Get_Custom_PropSupportsSparseTextures()
{
    return GetGraphicsCaps().hasSparseTextures != 0;
}

int SystemInfo_Get_Custom_PropSupportsStencil()
{
    return GetGraphicsCaps().hasStencil ? 1 : 0;
}

// Shared by get_supportsAccelerometer and get_supportsLocationService. If one of them ever needs a
// real query, give it its own body instead of changing this one.
bool SystemInfo_Get_Custom_PropTrue()
{
    return true;
}

// No vibration motor on this machine.
bool SystemInfo_Get_Custom_PropFalse()
{
    return false;
}

// Whether the platform layer has a gyroscope device.
bool SystemInfo_Get_Custom_PropSupportsGyroscope()
{
    return GetPlatformInput().IsGyroAvailable();
}

int SystemInfo_Get_Custom_PropDeviceType()
{
    return kHandheldDeviceType;
}

// The shell's device identifier is its vendor identifier (kept in the application's settings).
ScriptingString* SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return NewString(GetPlayerPlatform().GetVendorIdentifier());
}

// The renderer of the active device; the null device's before one started.
int SystemInfo_Get_Custom_PropGraphicsDeviceType()
{
    // The test comes first so that GetGfxDevice is called only once a device exists.
    return IsGfxDevice() ? (int)GetGfxDevice().GetRenderer() : (int)kGfxRendererNull;
}

bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int format)
{
    // The format comes from the script as a plain int and is used as an array index below, so both
    // ends are tested first. After raising, the body must still return, or the bad index would
    // reach the array.
    if (format < 0 || format >= kRTFormatCount)
    {
        Scripting::RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

bool SystemInfo_CUSTOM_SupportsTextureFormat(int format)
{
    // The limit is the length of the capability array itself, so it follows the array when formats
    // are added. Valid values run from 1 to count - 1; unlike the render texture formats, 0 is
    // refused.
    const int count = int(sizeof(GraphicsCaps::supportsTextureFormat) / sizeof(bool));
    if (format < 1 || format >= count)
    {
        Scripting::RaiseArgumentException("Failed SupportsTextureFormat; format is not a valid TextureFormat");
        return false;
    }
    return GetGraphicsCaps().supportsTextureFormat[format];
}

// One row of the registration table. The body's type is lost in the const void pointer, so the
// compiler cannot check it against the script declaration: parameters and return type must be kept
// in step by hand.
struct SystemInfoInternalCall
{
    const char* name;
    const void* function;
};

// The member must be a string literal, since the class prefix is joined to it at compile time. A
// body may be a template instance with one argument; a comma between two template arguments would
// split it into separate macro arguments.
#define DERUD_SYSTEMINFO_ICALL(member, body) {"VuzerAroved.SystemInfo::" member, reinterpret_cast<const void*>(&body)}

const SystemInfoInternalCall kSystemInfoInternalCalls[] = {
    DERUD_SYSTEMINFO_ICALL("get_operatingSystem", SystemInfo_Get_Custom_PropOperatingSystem),
    DERUD_SYSTEMINFO_ICALL("get_deviceUniqueIdentifier", SystemInfo_Get_Custom_PropDeviceUniqueIdentifier),
    DERUD_SYSTEMINFO_ICALL("get_graphicsDeviceType", SystemInfo_Get_Custom_PropGraphicsDeviceType),
    DERUD_SYSTEMINFO_ICALL("SupportsRenderTextureFormat", SystemInfo_CUSTOM_SupportsRenderTextureFormat),
    DERUD_SYSTEMINFO_ICALL("SupportsTextureFormat", SystemInfo_CUSTOM_SupportsTextureFormat),
    DERUD_SYSTEMINFO_ICALL("get_processorType", SystemInfo_Get_Custom_PropProcessorType),
    DERUD_SYSTEMINFO_ICALL("get_processorFrequency", SystemInfo_Get_Custom_PropProcessorFrequency),
    DERUD_SYSTEMINFO_ICALL("get_processorCount", SystemInfo_Get_Custom_PropProcessorCount),
    DERUD_SYSTEMINFO_ICALL("get_systemMemorySize", SystemInfo_Get_Custom_PropSystemMemorySize),
    DERUD_SYSTEMINFO_ICALL("get_graphicsMemorySize", SystemInfo_Get_Custom_PropGraphicsMemorySize),
    DERUD_SYSTEMINFO_ICALL("get_graphicsDeviceName", CapsText<&GraphicsCaps::rendererString>),
    DERUD_SYSTEMINFO_ICALL("get_graphicsDeviceVendor", CapsText<&GraphicsCaps::vendorString>),
    DERUD_SYSTEMINFO_ICALL("get_graphicsDeviceVersion", CapsText<&GraphicsCaps::fixedVersionString>),
    DERUD_SYSTEMINFO_ICALL("get_graphicsDeviceID", CapsInt<&GraphicsCaps::rendererID>),
    DERUD_SYSTEMINFO_ICALL("get_graphicsDeviceVendorID", CapsInt<&GraphicsCaps::vendorID>),
    DERUD_SYSTEMINFO_ICALL("get_graphicsShaderLevel", CapsInt<&GraphicsCaps::shaderCaps>),
    DERUD_SYSTEMINFO_ICALL("get_maxTextureSize", CapsInt<&GraphicsCaps::maxTextureSize>),
    DERUD_SYSTEMINFO_ICALL("get_npotSupport", CapsInt<&GraphicsCaps::npot>),
    DERUD_SYSTEMINFO_ICALL("get_graphicsMultiThreaded", SystemInfo_Get_Custom_PropGraphicsMultiThreaded),
    DERUD_SYSTEMINFO_ICALL("get_supportsRenderTextures", CapsFlag<&GraphicsCaps::hasRenderToTexture>),
    DERUD_SYSTEMINFO_ICALL("get_supports3DTextures", CapsFlag<&GraphicsCaps::has3DTexture>),
    DERUD_SYSTEMINFO_ICALL("get_supportsComputeShaders", CapsFlag<&GraphicsCaps::hasComputeShaders>),
    DERUD_SYSTEMINFO_ICALL("get_supportsInstancing", CapsFlag<&GraphicsCaps::hasInstancing>),
    DERUD_SYSTEMINFO_ICALL("get_supportsRenderToCubemap", SystemInfo_Get_Custom_PropSupportsRenderToCubemap),
    DERUD_SYSTEMINFO_ICALL("get_supportsShadows", SystemInfo_Get_Custom_PropSupportsShadows),
    DERUD_SYSTEMINFO_ICALL("get_supportsRawShadowDepthSampling", SystemInfo_Get_Custom_PropSupportsRawShadowDepthSampling),
    DERUD_SYSTEMINFO_ICALL("get_supportsImageEffects", SystemInfo_Get_Custom_PropSupportsImageEffects),
    DERUD_SYSTEMINFO_ICALL("get_supportedRenderTargetCount", SystemInfo_Get_Custom_PropSupportedRenderTargetCount),
    DERUD_SYSTEMINFO_ICALL("get_supportsSparseTextures", SystemInfo_Get_Custom_PropSupportsSparseTextures),
    DERUD_SYSTEMINFO_ICALL("get_supportsStencil", SystemInfo_Get_Custom_PropSupportsStencil),
    DERUD_SYSTEMINFO_ICALL("get_deviceName", SystemInfo_Get_Custom_PropDeviceName),
    DERUD_SYSTEMINFO_ICALL("get_deviceModel", SystemInfo_Get_Custom_PropProcessorType),
    DERUD_SYSTEMINFO_ICALL("get_supportsAccelerometer", SystemInfo_Get_Custom_PropTrue),
    DERUD_SYSTEMINFO_ICALL("get_supportsLocationService", SystemInfo_Get_Custom_PropTrue),
    DERUD_SYSTEMINFO_ICALL("get_supportsGyroscope", SystemInfo_Get_Custom_PropSupportsGyroscope),
    DERUD_SYSTEMINFO_ICALL("get_supportsVibration", SystemInfo_Get_Custom_PropFalse),
    DERUD_SYSTEMINFO_ICALL("get_deviceType", SystemInfo_Get_Custom_PropDeviceType),
};

#undef DERUD_SYSTEMINFO_ICALL

void RegisterSystemInfoBindings()
{
    for (const SystemInfoInternalCall& call : kSystemInfoInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table on purpose: objects of one source file are initialised in order of
// definition, so the table is ready whenever the registration function is called.
InternalCallRegistration sSystemInfoBindingsRegistration(&RegisterSystemInfoBindings);
}
