/*
 * Keeps the application's lifecycle state, times its background stays and runs it headless. A
 * lifecycle step first checks the state it may start from, then stores the new state, calls the
 * delegate and posts the notification, so delegate and observers both see the new state.
 * ApplicationMain installs the delegate and hands the shared application to a backend, whose Run
 * drives those steps. The background time rests on a stamp taken when the background is entered,
 * and CheckBackgroundTime has to be called repeatedly for tasks to expire.
 */
#include "Host/UI/Application.h"

#include <chrono>
#include <limits>
#include <vector>

#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/ViewController.h"
#include "Host/UI/Window.h"

namespace host
{
const char* const kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

Application& Application::Shared()
{
    static Application s_Application;
    return s_Application;
}

void Application::Post(const char* name) { NotificationCenter::Default().Post(name, this); }

// Works once per process unless Reset is called. The delegate's two return values are ignored: a
// false does not stop the launch.
void Application::FinishLaunching(const LaunchOptions& options)
{
    if (m_State != kNotRunning)
        return;
    m_State = kInactive;
    if (m_Delegate)
    {
        m_Delegate->WillFinishLaunching(options);
        m_Delegate->DidFinishLaunching(options);
    }
    Post(kApplicationDidFinishLaunchingNotification);
}

void Application::BecomeActive()
{
    if (m_State != kInactive)
        return;
    m_State = kActive;
    if (m_Delegate)
        m_Delegate->DidBecomeActive();
    Post(kApplicationDidBecomeActiveNotification);
}

void Application::ResignActive()
{
    if (m_State != kActive)
        return;
    // The state is already inactive when WillResignActive runs, despite the callback's name.
    m_State = kInactive;
    if (m_Delegate)
        m_Delegate->WillResignActive();
    Post(kApplicationWillResignActiveNotification);
}

void Application::EnterBackground()
{
    // An active application must resign first; called while active, this does nothing.
    if (m_State != kInactive)
        return;
    m_State = kBackground;
    // Stamped before the delegate is called, so that the time left is already right inside
    // DidEnterBackground. Each stay starts a new count.
    m_BackgroundSince = m_BackgroundClock();
    if (m_Delegate)
        m_Delegate->DidEnterBackground();
    Post(kApplicationDidEnterBackgroundNotification);
}

void Application::EnterForeground()
{
    if (m_State != kBackground)
        return;
    m_State = kInactive;
    if (m_Delegate)
        m_Delegate->WillEnterForeground();
    Post(kApplicationWillEnterForegroundNotification);
}

void Application::Terminate()
{
    // Any running state may terminate directly, the active one included. A second call does
    // nothing, so the delegate hears of it once.
    if (m_State == kNotRunning || m_State == kTerminated)
        return;
    m_State = kTerminated;
    if (m_Delegate)
        m_Delegate->WillTerminate();
    Post(kApplicationWillTerminateNotification);
}

void Application::ReceiveMemoryWarning()
{
    if (m_Delegate)
        m_Delegate->DidReceiveMemoryWarning();
}

bool Application::OpenURL(const std::string& url, const std::string* sourceApplication, const std::any* annotation)
{
    return m_Delegate ? m_Delegate->OpenURL(url, sourceApplication, annotation) : false;
}

// The orientation is stored and the key window re-evaluated even while notifications are off; the
// switch governs only the post, which comes before the window is updated.
void Application::SetDeviceOrientation(int orientation)
{
    m_DeviceOrientation = (DeviceOrientation)orientation;
    if (m_GeneratingOrientation)
        NotificationCenter::Default().Post(kDeviceOrientationDidChangeNotification, this);
    if (m_KeyWindow)
        m_KeyWindow->ApplyOrientation();
}

const char* const kRemoteNotificationsUnavailableError = "remote notifications are not available";

void Application::RegisterForRemoteNotifications()
{
    // Looked up when the answer runs: the delegate may have changed in between.
    RunLoop::Main().DispatchMain([] {
        // The text is wrapped in a std::string because any_cast needs the exact stored type; the
        // bare constant would be stored as a pointer.
        if (ApplicationDelegate* delegate = Application::Shared().GetDelegate())
            delegate->DidFailToRegisterForRemoteNotificationsWithError(std::string(kRemoteNotificationsUnavailableError));
    });
}

void Application::ReceiveRemoteNotification(std::any userInfo, const std::function<void(int)>& completion)
{
    if (m_Delegate)
        m_Delegate->DidReceiveRemoteNotification(std::move(userInfo), completion);
}

bool Application::DeliverEscapeKey()
{
    ViewController* controller = m_KeyWindow ? m_KeyWindow->GetRootViewController() : nullptr;
    if (!controller)
        return false;
    // Climbs to the top first, then walks back: if the root presents A and A presents B, the order
    // asked is B, A, root. The walk ends at the first true, so a controller that closed itself is
    // not touched again.
    while (controller->GetPresentedViewController())
        controller = controller->GetPresentedViewController();
    for (; controller; controller = controller->GetPresentingViewController())
        if (controller->HandleEscapeKey())
            return true;
    return false;
}

Application::BackgroundTaskIdentifier Application::BeginBackgroundTask(std::function<void()> expirationHandler)
{
    BackgroundTaskIdentifier task = m_NextBackgroundTask++;
    // Identifiers count up from 1. When the unsigned counter wraps, the 0 it yields is the invalid
    // identifier and is passed over for 1.
    if (task == kInvalidBackgroundTask)
        task = m_NextBackgroundTask++;
    m_BackgroundTasks[task].expirationHandler = std::move(expirationHandler);
    return task;
}

void Application::EndBackgroundTask(BackgroundTaskIdentifier task)
{
    m_BackgroundTasks.erase(task);
}

double Application::GetBackgroundTimeRemaining() const
{
    if (m_State != kBackground)
        return std::numeric_limits<double>::max();
    // 50 seconds into a stay 130 are left; after 200 the difference is -20 and the result is 0.
    const double left = kBackgroundTimeAllowed - (m_BackgroundClock() - m_BackgroundSince);
    return left > 0 ? left : 0;
}

void Application::CheckBackgroundTime()
{
    if (m_State != kBackground || m_BackgroundTasks.empty() || GetBackgroundTimeRemaining() > 0)
        return;
    // A handler may end, or begin, tasks: the due ones are taken first, each handler runs once.
    std::vector<BackgroundTaskIdentifier> due;
    for (auto& [task, record] : m_BackgroundTasks)
    {
        // The mark keeps a nested call, made from within a handler, from taking the same task
        // again. A task begun by a handler is not in `due` and waits for a later call.
        if (!record.expiring)
        {
            record.expiring = true;
            due.push_back(task);
        }
    }
    for (BackgroundTaskIdentifier task : due)
    {
        // Looked up again because an earlier handler may have ended this task; its own handler is
        // then not called.
        auto found = m_BackgroundTasks.find(task);
        if (found == m_BackgroundTasks.end())
            continue;
        // Copied, since the handler is expected to end its task, which erases the record and would
        // destroy the function while it runs.
        std::function<void()> handler = found->second.expirationHandler;
        if (handler)
            handler();
    }
    // Ends what the handlers left; erasing a task already ended does nothing.
    for (BackgroundTaskIdentifier task : due)
        m_BackgroundTasks.erase(task);
}

// The starting point of this clock is arbitrary, so only differences between two readings mean
// anything.
double Application::SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A null clock selects the steady one, so m_BackgroundClock can be called without a check. Change
// it outside the background: the stamp of a running stay comes from the old clock.
void Application::SetBackgroundClock(std::function<double()> clock)
{
    m_BackgroundClock = clock ? std::move(clock) : std::function<double()>(&Application::SteadySeconds);
}

// Neither the delegate nor observers are told, and pending expiry handlers are dropped uncalled. A
// terminated application can be launched again afterwards.
void Application::Reset()
{
    m_BackgroundTasks.clear();
    m_NextBackgroundTask = 1;
    SetBackgroundClock(nullptr);
    m_BackgroundSince = 0;
    m_RequestedNotificationTypes = 0;
    m_NotificationTypesAllowed = nullptr;
    m_Delegate = nullptr;
    m_State = kNotRunning;
    m_DeviceOrientation = kDeviceOrientationUnknown;
    m_GeneratingOrientation = false;
    m_KeyWindow = nullptr;
    m_IdleTimerDisabled = false;
}

int HeadlessUIBackend::Run(Application& application)
{
    application.FinishLaunching();
    application.BecomeActive();
    // Unpaced: each refresh follows the previous one at once, so a run of N frames is as fast as
    // the frames and repeats exactly.
    ManualRefreshClock clock;
    RunLoop& loop = RunLoop::Main();
    if (!m_Counter && !m_BeforeRefresh)
        m_RefreshesRun = loop.Run(clock, m_Frames);
    else if (!m_Counter)
    {
        // Clears a stop left from an earlier run, which would end the loop before its first
        // refresh.
        loop.ClearStop();
        for (m_RefreshesRun = 0; !loop.IsStopped() && m_RefreshesRun < m_Frames; ++m_RefreshesRun)
        {
            // The hook comes first so that the events it feeds are in place for this refresh. A
            // stop is looked at only between rounds, so one raised in the hook still lets this
            // refresh run.
            m_BeforeRefresh();
            loop.RunRefresh(clock);
        }
    }
    else
    {
        // For 10 frames the limit is 704 refreshes. The counter is compared as an absolute value,
        // so frames it had counted before the run count towards m_Frames.
        const long long limit = m_Frames * 64 + 64;
        loop.ClearStop();
        m_RefreshesRun = 0;
        while (!loop.IsStopped() && m_Counter() < m_Frames && m_RefreshesRun < limit)
        {
            if (m_BeforeRefresh)
                m_BeforeRefresh();
            loop.RunRefresh(clock);
            ++m_RefreshesRun;
        }
    }
    // The process ends as a system that closes the application ends it: terminate, no pause first.
    application.Terminate();
    return 0;
}

int ApplicationMain(ApplicationDelegate* delegate, UIBackend& backend)
{
    Application& application = Application::Shared();
    // Installed before Run so that the launch callbacks reach it. Only the pointer is kept, and it
    // stays set after Run returns.
    application.SetDelegate(delegate);
    return backend.Run(application);
}
}
