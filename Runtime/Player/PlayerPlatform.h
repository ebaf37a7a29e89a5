#pragma once

#include <string>
#include <vector>

// The platform seam: the shell's per-frame services and the platform layer's hooks. The
// defaults do nothing, as a build without a shell has nothing queued.
//
// Main thread only.
class PlayerPlatform
{
public:
    virtual ~PlayerPlatform() = default;

    // The script handlers of the platform events flagged since the last frame.
    virtual void DeliverPlatformEvents() {}
    // Web-stream downloads, queued script messages, Game Center completions: once per frame.
    virtual void UpdateWebStreams() {}
    virtual void ProcessSendMessages() {}
    virtual void ExecuteGameCenterCallbacks() {}
    // Player preferences to disk, at clean-up.
    virtual void PlayerPrefsSync() {}
    // Told every new script target frame rate (the shell's frame-rate change callback).
    virtual void FramerateChanged(int /*rate*/) {}
    // The one-time hardware report: at the graphics start once a device exists, and its request
    // released at clean-up.
    virtual void ReportHardwareInfo() {}
    virtual void ShutdownHardwareReport() {}

    // Script-facing platform answers (Application). Without a shell: nothing opens, the
    // language is outside the engine's table (42), no splash screen shows.
    virtual bool OpenURL(const std::string& /*url*/) { return false; }
    virtual int GetSystemLanguage() { return 42; }
    virtual bool IsShowingSplashScreen() { return false; }

    // The device facts of iOS.Device. Without a shell: generation 0 (unknown), empty texts,
    // no advertising tracking.
    virtual int GetDeviceGeneration() { return 0; }
    // Dots per inch of the device's screen; 0 when the device does not say.
    virtual float GetScreenDPI() { return 0.0f; }
    virtual std::string GetSystemVersion() { return std::string(); }
    virtual std::string GetVendorIdentifier() { return std::string(); }
    virtual std::string GetAdvertisingIdentifier() { return std::string(); }
    virtual bool IsAdvertisingTrackingEnabled() { return false; }

    // On-demand resources (iOS.OnDemandResources). Requests are the platform's handles; `done`
    // runs once, on any thread, with a null error or the failure's text. Without a shell the
    // device has no on-demand content: every resource is a plain file of the bundle, so a
    // request completes before it is returned and a resource's path is its name.
    typedef void (*OnDemandResourcesDone)(void* userData, const char* error);
    virtual void* CreateOnDemandResourcesRequest(const std::vector<std::string>& /*tags*/, OnDemandResourcesDone done, void* userData)
    {
        static char s_Request;
        if (done != nullptr)
            done(userData, nullptr);
        return &s_Request;
    }
    virtual void ReleaseOnDemandResourcesRequest(void* /*request*/) {}
    virtual float GetOnDemandResourcesProgress(void* /*request*/) { return 1.0f; }
    virtual float GetOnDemandResourcesLoadingPriority(void* /*request*/) { return m_OnDemandPriority; }
    virtual void SetOnDemandResourcesLoadingPriority(void* /*request*/, float priority) { m_OnDemandPriority = priority; }
    virtual std::string GetOnDemandResourcePath(void* /*request*/, const std::string& name) { return name; }

    // Handheld's shell services: the loading spinner in the player setting's style, the
    // vibration, and the graphics device's cache of compiled programs. Without a shell nothing
    // shows, vibrates or is cached.
    virtual void StartActivityIndicator() {}
    virtual void StopActivityIndicator() {}
    virtual void Vibrate() {}
    virtual void ClearShaderCache() {}

    // The TV remote's four settings (Apple.TV.Remote), numbered as kTVRemote*. Only the touch
    // switch is the shell's to keep (true at start, kept as set); the other three read false and
    // ignore writes on this platform.
    enum TVRemoteSetting
    {
        kTVRemoteAllowExitToHome,
        kTVRemoteAllowRemoteRotation,
        kTVRemoteReportAbsoluteDpadValues,
        kTVRemoteTouchesEnabled,
        kTVRemoteSettingCount
    };
    virtual int GetTVRemoteSetting(int which) { return which == kTVRemoteTouchesEnabled ? m_TVRemoteTouchesEnabled : 0; }
    virtual void SetTVRemoteSetting(int which, int value)
    {
        if (which == kTVRemoteTouchesEnabled)
            m_TVRemoteTouchesEnabled = value;
    }

private:
    float m_OnDemandPriority = 0.5f;
    int m_TVRemoteTouchesEnabled = 1;
};
