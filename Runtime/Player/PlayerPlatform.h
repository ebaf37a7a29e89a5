#pragma once

#include <string>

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
    virtual std::string GetSystemVersion() { return std::string(); }
    virtual std::string GetVendorIdentifier() { return std::string(); }
    virtual std::string GetAdvertisingIdentifier() { return std::string(); }
    virtual bool IsAdvertisingTrackingEnabled() { return false; }
};
