#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>

#include "Host/UI/Geometry.h"

// The application: its delegate, its lifecycle, the device orientation and the key window.
// The lifecycle is driven by the backend: the SDL window's events in windowed runs, the
// headless backend's fixed sequence (launch, activate, N refreshes, terminate), or a test's
// direct calls. Each lifecycle step calls the delegate, then posts the platform notification
// ("UIApplicationDidBecomeActiveNotification" ...) with the application as object.
//
// Main thread only.
namespace host
{
class Window;
class RefreshClock;

extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;
extern const char* const kDeviceOrientationDidChangeNotification;

struct LaunchOptions
{
    std::any localNotification;   // empty: none
    std::any remoteNotification;  // empty: none
};

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool WillFinishLaunching(const LaunchOptions&) { return true; }
    virtual bool DidFinishLaunching(const LaunchOptions&) { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void WillTerminate() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual bool OpenURL(const std::string& /*url*/, const std::string* /*sourceApplication*/, const std::any* /*annotation*/)
    {
        return false;
    }
    virtual unsigned SupportedInterfaceOrientationsForWindow(Window*) { return kInterfaceOrientationMaskAll; }

    // Notifications. A remote payload is a dictionary (a PlistValue); the device token holds
    // its bytes (std::vector<uint8_t>); a registration error holds its localized description
    // (std::string). This machine has no local notification class, so none ever arrives.
    virtual void DidReceiveLocalNotification(std::any /*notification*/) {}
    virtual void DidReceiveRemoteNotification(std::any /*userInfo*/, const std::function<void(int)>& /*completion*/) {}
    virtual void DidRegisterForRemoteNotificationsWithDeviceToken(std::any /*token*/) {}
    virtual void DidFailToRegisterForRemoteNotificationsWithError(std::any /*error*/) {}
};

// The answer to a remote registration on a machine without a push service.
extern const char* const kRemoteNotificationsUnavailableError;  // "remote notifications are not available"

class Application
{
public:
    enum State { kNotRunning, kInactive, kActive, kBackground, kTerminated };

    static Application& Shared();

    ApplicationDelegate* GetDelegate() const { return m_Delegate; }
    void SetDelegate(ApplicationDelegate* delegate) { m_Delegate = delegate; }
    State GetState() const { return m_State; }

    // Lifecycle steps; each does nothing when it does not apply to the current state.
    void FinishLaunching(const LaunchOptions& options = LaunchOptions());
    void BecomeActive();
    void ResignActive();
    void EnterBackground();
    void EnterForeground();
    void Terminate();
    void ReceiveMemoryWarning();
    bool OpenURL(const std::string& url, const std::string* sourceApplication, const std::any* annotation);

    // Notifications. The types asked for are kept; the current settings are those of them the
    // host can deliver now, as the one who shows notices answers (SetNotificationTypesAllowed;
    // none without one). A remote registration is answered later, on the main queue, by the
    // delegate's failure callback: there is no push service.
    enum : unsigned
    {
        kUserNotificationTypeBadge = 1,
        kUserNotificationTypeSound = 2,
        kUserNotificationTypeAlert = 4,
    };
    void RegisterUserNotificationSettings(unsigned types) { m_RequestedNotificationTypes = types; }
    unsigned GetRequestedNotificationTypes() const { return m_RequestedNotificationTypes; }
    void SetNotificationTypesAllowed(std::function<unsigned()> allowed) { m_NotificationTypesAllowed = std::move(allowed); }
    unsigned GetCurrentUserNotificationTypes() const
    {
        return m_NotificationTypesAllowed ? m_RequestedNotificationTypes & m_NotificationTypesAllowed() : 0;
    }
    void RegisterForRemoteNotifications();
    void UnregisterForRemoteNotifications() {}
    // A payload arriving while the application runs (a push service, tests): to the delegate.
    void ReceiveRemoteNotification(std::any userInfo, const std::function<void(int)>& completion = nullptr);

    DeviceOrientation GetDeviceOrientation() const { return m_DeviceOrientation; }
    // A device rotation: posts the orientation notification and re-evaluates the key window.
    void SetDeviceOrientation(int orientation);
    bool IsGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientation; }
    void BeginGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = true; }
    void EndGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = false; }

    // The escape key: offered to the key window's top-most presented controller, then to each
    // controller below it down to the root, until one uses it. False when none did.
    bool DeliverEscapeKey();

    Window* GetKeyWindow() const { return m_KeyWindow; }
    void SetKeyWindow(Window* window) { m_KeyWindow = window; }
    // The idle timer (the SDL screen saver switch in windowed runs).
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }

    // Background tasks: work that asks to go on while the application is in the background.
    // Each background stay allows kBackgroundTimeAllowed seconds; once they have passed, every
    // task still begun gets its expiry handler called (main thread), which should end it, and
    // a task its handler left is ended after it. Ending an unknown or already ended task, or
    // kInvalidBackgroundTask, does nothing.
    using BackgroundTaskIdentifier = unsigned;
    static constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;
    static constexpr double kBackgroundTimeAllowed = 180.0;
    BackgroundTaskIdentifier BeginBackgroundTask(std::function<void()> expirationHandler);
    void EndBackgroundTask(BackgroundTaskIdentifier task);
    bool IsBackgroundTaskRunning(BackgroundTaskIdentifier task) const { return m_BackgroundTasks.count(task) != 0; }
    size_t GetBackgroundTaskCount() const { return m_BackgroundTasks.size(); }
    // Seconds of background time left in this background stay; the largest double outside the
    // background, where the time is not counted.
    double GetBackgroundTimeRemaining() const;
    // Expires the tasks once the background time is used up; the backends call it every pass.
    void CheckBackgroundTime();
    // Where background time is read, in seconds (a monotonic clock; tests put in their own).
    void SetBackgroundClock(std::function<double()> clock);

    // Back to the state at process start (tests).
    void Reset();

private:
    void Post(const char* name);

    struct BackgroundTask
    {
        std::function<void()> expirationHandler;
        bool expiring = false;
    };
    std::map<BackgroundTaskIdentifier, BackgroundTask> m_BackgroundTasks;
    BackgroundTaskIdentifier m_NextBackgroundTask = 1;
    static double SteadySeconds();
    std::function<double()> m_BackgroundClock = &Application::SteadySeconds;
    double m_BackgroundSince = 0;

    ApplicationDelegate* m_Delegate = nullptr;
    State m_State = kNotRunning;
    DeviceOrientation m_DeviceOrientation = kDeviceOrientationUnknown;
    bool m_GeneratingOrientation = false;
    Window* m_KeyWindow = nullptr;
    bool m_IdleTimerDisabled = false;
    unsigned m_RequestedNotificationTypes = 0;
    std::function<unsigned()> m_NotificationTypesAllowed;
};

// A source of lifecycle and refreshes: runs the application from launch to its end and returns
// the process status.
class UIBackend
{
public:
    virtual ~UIBackend() = default;
    virtual int Run(Application& application) = 0;
};

// Headless: launch, activate, unpaced refreshes of the main run loop until `frames` frames were
// counted (by `frameCounter`; without one every refresh is a frame) or the run loop is stopped
// (as a quit does), then terminate (unless a quit ended the process). Status 0. A counter that
// stops advancing (nothing presents) ends the run after 64 refreshes per frame asked for.
class HeadlessUIBackend : public UIBackend
{
public:
    explicit HeadlessUIBackend(long long frames, std::function<long long()> frameCounter = nullptr)
        : m_Frames(frames), m_Counter(std::move(frameCounter))
    {
    }
    int Run(Application& application) override;
    long long GetRefreshesRun() const { return m_RefreshesRun; }
    // Runs before every refresh (the headless input sources feed their events there).
    void SetBeforeRefresh(std::function<void()> hook) { m_BeforeRefresh = std::move(hook); }

private:
    long long m_Frames;
    std::function<long long()> m_Counter;
    std::function<void()> m_BeforeRefresh;
    long long m_RefreshesRun = 0;
};

// The application main function: installs the delegate and lets the backend run it.
int ApplicationMain(ApplicationDelegate* delegate, UIBackend& backend);
}
