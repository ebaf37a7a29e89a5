/*
 * Reconciles the screen size and orientation the shell reports with those the script requests, all
 * in the one record g_ViewInfo, from which ScreenManagerIPhone answers the engine. View reports
 * and requests both pass through the same step that turns the requested size to fit the
 * orientation. The rest are small platform services: network reachability, the idle timer and a
 * vibration counter.
 */
#include "Classes/Derud/ScreenManagerIPhone.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "Classes/Derud/DeviceSettings.h"
#include "Classes/DerudAppController.h"
#include "Host/PropertyList/PropertyList.h"
#include "Host/Reachability/Reachability.h"
#include "Host/UI/Application.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/RenderManager.h"

ViewInfo g_ViewInfo;

void ResetViewInfo() { g_ViewInfo = ViewInfo(); }

namespace
{
// Orientations 1 and 2 are tall, 3 and 4 wide. A request of 1920x1080 under orientation 1 becomes
// 1080x1920. A side of zero or less means no size was requested, and nothing is swapped.
void TweakExtentsForOrientation(int orientation)
{
    int& w = g_ViewInfo.requestedWidth;
    int& h = g_ViewInfo.requestedHeight;
    if (w <= 0 || h <= 0)
        return;
    if ((orientation == 1 || orientation == 2) && h < w)
        std::swap(w, h);
    else if ((orientation == 3 || orientation == 4) && w < h)
        std::swap(w, h);
}
}

int ViewInfo_OnViewResized(unsigned w, unsigned h, int o)
{
    g_ViewInfo.orientation = o;
    g_ViewInfo.viewWidth = w;
    g_ViewInfo.viewHeight = h;
    // Orientation 0 only records the view: the screen size and the requests stay as they were.
    if (o == 0)
        return 0;
    // The view's shape wins over the reported orientation: 1 with a 1024x768 view becomes 3, and 3
    // with a 768x1024 view becomes 2. A square view keeps what was reported.
    if (h < w && (o == 1 || o == 2))
        o = o == 1 ? 3 : 4;
    else if (w < h && (o == 3 || o == 4))
        o = o == 3 ? 2 : 1;
    g_ViewInfo.orientation = o;
    TweakExtentsForOrientation(o);
    // 5 stands for autorotation and must survive a resize, or ViewInfo_ShouldAutorotate would turn
    // false after the first report.
    if (g_ViewInfo.requestedOrientation != 5)
        g_ViewInfo.requestedOrientation = o;
    // Reads the requested size after the swap above, so it already fits the orientation.
    g_ViewInfo.width = g_ViewInfo.requestedWidth > 0 ? (unsigned)g_ViewInfo.requestedWidth : w;
    g_ViewInfo.height = g_ViewInfo.requestedHeight > 0 ? (unsigned)g_ViewInfo.requestedHeight : h;
    return o;
}

void ViewInfo_OnBackbufferResized(unsigned width, unsigned height)
{
    // Stored before the manager is told, so that cameras asking for the screen size get the new
    // one.
    g_ViewInfo.width = width;
    g_ViewInfo.height = height;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->OnWindowSizeHasChanged();
}

void InstallShellScreenManager(bool install)
{
    // The plus turns the lambda into a plain function pointer, which can share the conditional
    // with nullptr.
    SetScreenManagerFactory(install ? +[]() -> ScreenManager* { return DERUD_NEW(ScreenManagerIPhone, kMemManager)(); } : nullptr);
    SetAutoOrientationChangeCallback(install ? &DerudNotifyAutoOrientationChange : nullptr);
}

bool ViewInfo_ShouldAutorotate() { return g_ViewInfo.requestedOrientation == 5; }

int ViewInfo_RequestedScreenOrientation()
{
    return g_ViewInfo.requestedOrientation == 5 ? g_ViewInfo.orientation : g_ViewInfo.requestedOrientation;
}

// Only records the wish: width and height change at the next view or back-buffer report.
void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    g_ViewInfo.requestedWidth = width;
    g_ViewInfo.requestedHeight = height;
    TweakExtentsForOrientation(g_ViewInfo.requestedOrientation == 5 ? g_ViewInfo.orientation : g_ViewInfo.requestedOrientation);
}

Resolution ScreenManagerIPhone::GetCurrentResolution()
{
    Resolution r;
    r.width = (int)g_ViewInfo.width;
    r.height = (int)g_ViewInfo.height;
    r.refreshRate = 60;
    return r;
}

float ScreenManagerIPhone::GetDPI() const { return DerudDeviceDPI(); }

// 15 merely says that the idle timer is on; the value set is not kept. After SetScreenTimeout(30)
// this answers 15, and only -1 turns the timer off.
int ScreenManagerIPhone::GetScreenTimeout() const { return IsIdleTimerEnabled() ? 15 : -1; }
void ScreenManagerIPhone::SetScreenTimeout(int timeout) { SetIdleTimerEnabled(timeout != -1); }

void ScreenManagerIPhone::RequestOrientation(ScreenOrientation o)
{
    ScreenManager::RequestOrientation(o);
    g_ViewInfo.requestedOrientation = (int)o;
    TweakExtentsForOrientation(o == 5 ? g_ViewInfo.orientation : (int)o);
}

void ScreenManagerIPhone::SetScreenOrientation(ScreenOrientation)
{
    std::printf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

namespace iphone
{
// Examples: 2 gives 2, 6 gives 0 because a connection must still be made, and 0x40006 gives 1
// since the carrier flag outweighs that. Without the reachable bit the answer is 0 whatever else
// is set.
int ReachabilityFromFlags(unsigned flags)
{
    const unsigned kReachable = 2, kConnectionRequired = 4, kIsWWAN = 0x40000;
    if (!(flags & kReachable))
        return 0;
    if ((flags & kConnectionRequired) && !(flags & kIsWWAN))
        return 0;
    if (flags & kIsWWAN)
        return 1;
    return 2;
}

const char* GetLaunchScreenXib()
{
    // Looked up once, also when absent (then null for the life of the process).
    static const std::string* s_Name = [] {
        const host::PlistValue* v = DerudMainBundleInfo().Find("UILaunchStoryboardName");
        // The string is never freed, so the returned pointer stays valid until the process ends.
        return v && v->GetType() == host::PlistValue::kString ? new std::string(v->GetString()) : nullptr;
    }();
    return s_Name ? s_Name->c_str() : nullptr;
}
}

int GetInternetReachability()
{
    uint32_t flags = 0;
    return GetInternetReachabilityFlags(flags) ? iphone::ReachabilityFromFlags(flags) : 0;
}
bool IsIdleTimerEnabled() { return !host::Application::Shared().IsIdleTimerDisabled(); }
void SetIdleTimerEnabled(bool enabled) { host::Application::Shared().SetIdleTimerDisabled(!enabled); }
namespace
{
// Relaxed order is enough, as the count guards no other data.
std::atomic<int> gVibrations{0};
}
void Vibrate() { gVibrations.fetch_add(1, std::memory_order_relaxed); }
int GetVibrationCount() { return gVibrations.load(std::memory_order_relaxed); }
