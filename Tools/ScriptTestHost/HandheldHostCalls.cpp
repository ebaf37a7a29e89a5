// Native bodies of Runner/EngineHandheld.cs: a platform that records Handheld's shell services
// and answers the device facts of a model string through the shell's own rules, the shell's
// vibration count, the player settings Handheld reads, and a movie shell that records what it
// is asked to play and pauses the player while its movie "plays", and the backup mark as the
// file system holds it. Main thread.

#include <sys/xattr.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Video/FullScreenMovie.h"

namespace
{
int StoredSpinnerStyle()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
}

class HandheldPlatform : public PlayerPlatform
{
public:
    // The shell shows its spinner in the stored style.
    void StartActivityIndicator() override { calls.push_back("start spinner " + std::to_string(StoredSpinnerStyle())); }
    void StopActivityIndicator() override { calls.push_back("stop spinner"); }
    void Vibrate() override { ::Vibrate(); }
    void ClearShaderCache() override { calls.push_back("clear shader cache"); }
    int GetDeviceGeneration() override { return DeviceGenerationForModel(model.c_str()); }
    float GetScreenDPI() override { return DeviceDPIForGeneration(GetDeviceGeneration()); }
    std::string GetAdvertisingIdentifier() override { return advertisingIdentifier; }
    bool IsAdvertisingTrackingEnabled() override { return trackingEnabled; }
    // On-demand requests complete at once (the base's answer); their releases are counted, and
    // those that came off the main thread apart.
    void ReleaseOnDemandResourcesRequest(void* /*request*/) override
    {
        ++releasedRequests;
        if (!Thread::CurrentThreadIsMainThread())
            ++releasedOffMainThread;
    }

    std::vector<std::string> calls;
    std::string model;
    std::string advertisingIdentifier;
    bool trackingEnabled = false;
    std::atomic<int> releasedRequests{0};
    std::atomic<int> releasedOffMainThread{0};
};
HandheldPlatform gPlatform;

void UseHandheldPlatform(ICallString model, ICallString advertisingIdentifier, unsigned char trackingEnabled)
{
    gPlatform.calls.clear();
    gPlatform.model = model.AsUTF8();
    gPlatform.advertisingIdentifier = advertisingIdentifier.AsUTF8();
    gPlatform.trackingEnabled = trackingEnabled != 0;
    SetPlayerPlatform(&gPlatform);
}

ScriptingArray* TakeHandheldCalls()
{
    std::vector<std::string> calls;
    calls.swap(gPlatform.calls);
    return StringVectorToScripting(calls);
}

// Released on-demand requests, and of those how many off the main thread.
int ReleasedOnDemandRequests(unsigned char offMainThreadOnly)
{
    return offMainThreadOnly != 0 ? gPlatform.releasedOffMainThread.load() : gPlatform.releasedRequests.load();
}

int ShellVibrationCount()
{
    return GetVibrationCount();
}

// The build's player settings with their defaults, made once.
void EnsurePlayerSettings()
{
    if (GetPlayerSettingsPtr() == nullptr)
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, CreateObjectFromCode<PlayerSettings>());
}

void SetDisplayBufferSetting(unsigned char use32Bit)
{
    EnsurePlayerSettings();
    GetPlayerSettingsPtr()->use32BitDisplayBuffer = use32Bit != 0;
}

void SetRunInBackgroundSetting(unsigned char run)
{
    EnsurePlayerSettings();
    GetPlayerSettingsPtr()->runInBackground = run != 0;
}

bool RunInBackgroundSetting()
{
    EnsurePlayerSettings();
    return GetPlayerSettingsPtr()->runInBackground;
}

// ---- The backup mark, read by the file system's own calls --------------------------------------

// The bytes of the mark as decimal numbers joined by ",", null when the path has none.
ScriptingString* BackupMarkOf(ICallString path)
{
    const std::string utf8 = path.AsUTF8();
    unsigned char value[16];
    const ssize_t length = ::getxattr(utf8.c_str(), "user.com.apple.MobileBackup", value, sizeof(value));
    if (length < 0)
        return nullptr;
    std::string text;
    for (ssize_t i = 0; i < length; ++i)
        text += (i > 0 ? "," : "") + std::to_string(int(value[i]));
    return scripting_string_new(text.c_str());
}

// Whether the file system under `path` keeps user attributes (a probe set and removed).
bool KeepsUserAttributes(ICallString path)
{
    const std::string utf8 = path.AsUTF8();
    const char probe = 1;
    if (::setxattr(utf8.c_str(), "user.derud.probe", &probe, 1, 0) != 0)
        return false;
    ::removexattr(utf8.c_str(), "user.derud.probe");
    return true;
}

// The benchmark anchor of Device.SetNoBackupFlag: the same mark set by setxattr on each path,
// the paths taken from the script array as the binding takes its one.
void SetBackupMarksNatively(ScriptingArray* paths)
{
    const char mark = 1;
    for (uintptr_t i = 0; paths != nullptr && i < scripting_array_length(paths); ++i)
    {
        ScriptingString* path = *static_cast<ScriptingString**>(scripting_array_element_ptr(paths, int(i), sizeof(ScriptingString*)));
        const std::string utf8 = path != nullptr ? scripting_cpp_string_for(path) : std::string();
        ::setxattr(utf8.c_str(), "user.com.apple.MobileBackup", &mark, 1, 0);
    }
}

// ---- The movie shell ----------------------------------------------------------------------

struct MovieShell
{
    std::vector<std::string> calls;
    bool playing = false;
};
MovieShell gMovies;

// The colour back as the bytes the engine turned into floats.
int Byte(float channel)
{
    return int(std::lround(channel * 255.0f));
}

void RecordPlay(const char* path, const float* rgba, unsigned control, unsigned scaling)
{
    char line[64];
    std::snprintf(line, sizeof(line), " %d %d %d %d %u %u", Byte(rgba[0]), Byte(rgba[1]), Byte(rgba[2]), Byte(rgba[3]), control, scaling);
    gMovies.calls.push_back(std::string("play ") + path + line);
    gMovies.playing = true;
    StorePlayerPauseState(kPlayerPaused);
}

int RecordedIsPlaying()
{
    return gMovies.playing ? 1 : 0;
}

void RecordHideKeyboard()
{
    gMovies.calls.push_back("hide keyboard");
}

const FullScreenMovieServices kRecordingMovieShell = {&RecordPlay, &RecordedIsPlaying, &RecordHideKeyboard};

void UseRecordingMovieShell()
{
    gMovies = MovieShell();
    StorePlayerPauseState(kPlayerRunning);
    SetFullScreenMovieServices(&kRecordingMovieShell);
}

// The movie ends: the player resumes.
void FinishRecordedMovie()
{
    gMovies.playing = false;
    StorePlayerPauseState(kPlayerRunning);
}

ScriptingArray* TakeMovieShellCalls()
{
    std::vector<std::string> calls;
    calls.swap(gMovies.calls);
    return StringVectorToScripting(calls);
}

int PlayerPauseState()
{
    return int(GetPlayerPause());
}

void UseNoMovieShell()
{
    SetFullScreenMovieServices(nullptr);
    StorePlayerPauseState(kPlayerRunning);
}

void RegisterHandheldHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseHandheldPlatform", (const void*)&UseHandheldPlatform);
    scripting_add_internal_call("DerudTesting.Engine::TakeHandheldCalls", (const void*)&TakeHandheldCalls);
    scripting_add_internal_call("DerudTesting.Engine::ShellVibrationCount", (const void*)&ShellVibrationCount);
    scripting_add_internal_call("DerudTesting.Engine::ReleasedOnDemandRequests", (const void*)&ReleasedOnDemandRequests);
    scripting_add_internal_call("DerudTesting.Engine::EnsurePlayerSettings", (const void*)&EnsurePlayerSettings);
    scripting_add_internal_call("DerudTesting.Engine::SetDisplayBufferSetting", (const void*)&SetDisplayBufferSetting);
    scripting_add_internal_call("DerudTesting.Engine::SetRunInBackgroundSetting", (const void*)&SetRunInBackgroundSetting);
    scripting_add_internal_call("DerudTesting.Engine::RunInBackgroundSetting", (const void*)&RunInBackgroundSetting);
    scripting_add_internal_call("DerudTesting.Engine::UseRecordingMovieShell", (const void*)&UseRecordingMovieShell);
    scripting_add_internal_call("DerudTesting.Engine::FinishRecordedMovie", (const void*)&FinishRecordedMovie);
    scripting_add_internal_call("DerudTesting.Engine::TakeMovieShellCalls", (const void*)&TakeMovieShellCalls);
    scripting_add_internal_call("DerudTesting.Engine::PlayerPauseState", (const void*)&PlayerPauseState);
    scripting_add_internal_call("DerudTesting.Engine::UseNoMovieShell", (const void*)&UseNoMovieShell);
    scripting_add_internal_call("DerudTesting.Engine::BackupMarkOf", (const void*)&BackupMarkOf);
    scripting_add_internal_call("DerudTesting.Engine::KeepsUserAttributes", (const void*)&KeepsUserAttributes);
    scripting_add_internal_call("DerudTesting.Engine::SetBackupMarksNatively", (const void*)&SetBackupMarksNatively);
}

InternalCallRegistration sHandheldHostCalls(&RegisterHandheldHostCalls);
}
