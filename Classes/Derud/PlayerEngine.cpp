/*
 * Joins the shell to the engine: PlayerDerudEngine's methods start, step, pause and stop the
 * player, while four small classes let the engine call back for screen, input, platform services
 * and ads. Start-up runs in stages, first without graphics, then graphics, then the first scene,
 * and DerudCleanup undoes them in a fixed order. In between come the frame calls, which choose
 * their work by the selected rendering API. The seam objects, the graphics device and the "res:"
 * handler are file-level state shared by start-up and clean-up.
 */
#include "Classes/Derud/PlayerEngine.h"

#include "Runtime/File/PlatformFolders.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Derud/CameraCapture.h"
#include "Classes/Derud/DerudADBanner.h"
#include "Classes/Derud/DerudInterstitialAd.h"
#include "Classes/Derud/FullScreenVideo.h"
#include "External/GameKit/GameCenter.h"
#include "Host/RunLoop/RunLoop.h"
#include "Host/UI/Screen.h"
#include "Classes/Derud/ApplicationInfoShell.h"
#include "Classes/Derud/DerudJoysticks.h"
#include "Classes/Derud/HardwareInfoReporter.h"
#include "Classes/Derud/DerudSensors.h"
#include "Classes/Derud/LocalNotificationsShell.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/DeviceSettings.h"
#include "Classes/Derud/DisplayManager.h"
#include "Classes/Derud/PlatformEvents.h"
#include "Classes/Derud/PlatformGlue.h"
#include "Classes/Derud/ScreenKeyboardShell.h"
#include "Classes/Derud/ScreenManagerIPhone.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "Host/UI/Screen.h"
#include "bindings/DisplayBindings.h"
#include "bindings/GUIStyleBindings.h"
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "PlatformDependent/iPhonePlayer/AssetCatalogFileSystem.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"
#include "PlatformDependent/iPhonePlayer/DerudWebStream.h"
#include "PlatformDependent/iPhonePlayer/GfxDevicePlayerSeam.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Audio/PreferredMicrophone.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputInjection.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerAds.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerFirstScene.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/ScreenManagerPlayerScreen.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
DerudLogEntryHandler s_LogHandler = nullptr;
// Calls the handler without a null test: DerudSetLogEntryHandler installs this function only
// together with a non-null handler.
bool LogTrampoline(LogType type, const char* format, va_list args) { return s_LogHandler(type, format, args); }

// The result can be null, and the callers here take that as the manager being absent and answer
// with a default.
template<typename T>
T* Manager(int slot)
{
    return dynamic_pptr_cast<T>(GetManagerPtrFromContext(slot));
}

PlayerSettings* Player() { return Manager<PlayerSettings>(ManagerContext::kPlayerSettings); }

// The shell's side of the player's screen seam: this platform's screen manager.
class ShellPlayerScreen : public ScreenManagerPlayerScreen
{
public:
    void InitScreenManager() override
    {
        // This platform's manager is in place before the common initialisation runs and is
        // withdrawn only after the common release, so both work with it installed.
        InstallShellScreenManager(true);
        ::InitScreenManager();
    }
    void ReleaseScreenManager() override
    {
        ::ReleaseScreenManager();
        InstallShellScreenManager(false);
    }
    int GetRefreshRate() override { return 60; }
    // The pointer is tested before the reference is taken, so without a screen manager the answer
    // is false.
    bool SetRequestedResolution() override { return GetScreenManagerPtr() && GetScreenManager().SetRequestedResolution(); }
    bool GetDisplaySize(int display, int& width, int& height) override
    {
        // A negative index is turned away before the cast, which would make -1 into 4294967295.
        const uint32_t* record = display >= 0 ? DerudDisplayManager_GetDisplayDeviceAt((unsigned)display) : nullptr;
        // On failure the outputs keep the caller's values, as in GetDisplaySystemResolution below.
        if (record == nullptr)
            return false;
        width = (int)record[5];
        height = (int)record[6];
        return true;
    }
    void DisplayManagerInitialize() override { DerudDisplayManager_Initialize(); }
    // The display manager's count, which is 0 until the application controller makes it: the
    // main display is there all along, so a camera added before then keeps display 0.
    int DisplayCount() override { return std::max(1, DerudDisplayManager_DisplayCount()); }
    bool GetDisplaySystemResolution(void* display, int& width, int& height) override
    {
        // The handle is checked against the display manager before use, since a display may have
        // gone since the caller obtained it.
        if (!DerudDisplayManager_DisplayAvailable(display))
            return false;
        unsigned w = 0, h = 0;
        DerudDisplayManager_DisplaySystemResolution(display, &w, &h);
        width = (int)w;
        height = (int)h;
        return true;
    }
    bool GetDisplayRenderingBuffers(void* display, RenderSurfaceBase*& color, RenderSurfaceBase*& depth) override
    {
        if (!DerudDisplayManager_DisplayAvailable(display))
            return false;
        DerudDisplayManager_DisplayRenderingBuffers(display, &color, &depth);
        return true;
    }
    void SetDisplayRenderingResolution(void* display, int width, int height) override
    {
        // A negative size is no size the surface can take: it is dropped, not wrapped.
        if (width >= 0 && height >= 0 && DerudDisplayManager_DisplayAvailable(display))
            DerudDisplayManager_SetRenderingResolution(display, (unsigned)width, (unsigned)height);
    }
};

// The shell's side of the input seam: this platform's touch and acceleration state, and the
// mouse (emulated from the touches) turned into the scripts' mouse messages.
class ShellPlayerInput : public PlayerInput
{
public:
    // The leading :: matters in these forwards: without it the name would find this member and the
    // call would recurse without end.
    void ResetInput() override { ::ResetInput(); }
    void ResetInputAfterPause() override { ::ResetInputAfterPause(); }
    void InputShutdown() override { ::InputShutdown(); }
    // Cameras that render into a texture never take the pointer.
    void SendMouseEvents() override { SendMouseEventsToScripts(1); }
};

// The shell's side of the platform seam: platform events and frame-rate changes.
class ShellPlayerPlatform : public PlayerPlatform
{
public:
    void DeliverPlatformEvents() override
    {
        // Due local notifications go first, so script handlers run by the flagged events come
        // after them in the same step.
        DeliverDueLocalNotifications();
        iphone::DeliverPlatformEvents();
    }
    void UpdateWebStreams() override { DerudWebStream::UpdateAllDerudWebStreams(); }
    void FramerateChanged(int rate) override { DerudFramerateChangeCallback(rate); }
    // The installed store (the process entry installs the lasting one) writes when it changed.
    void PlayerPrefsSync() override { GetGlobalPreferencesStore().Sync(); }
    // The plug-ins' messages to script objects, queued from any thread.
    void ProcessSendMessages() override { WebScripting::Get().ProcessSendMessages(); }
    // Game Center results queued from the framework's threads, one per frame.
    void ExecuteGameCenterCallbacks() override { GameCenter::ExecuteGameCenterCallbacks(); }
    void ReportHardwareInfo() override { HardwareInfoReporter::Instance().ReportHardwareInfo(); }
    void ShutdownHardwareReport() override { HardwareInfoReporter::Instance().Shutdown(); }
    bool OpenURL(const std::string& url) override { return ::OpenURL(url); }
    int GetSystemLanguage() override { return iphone::GetSystemLanguage(); }
    // The splash view lives until its fade has completed and it is hidden.
    bool IsShowingSplashScreen() override { return SplashScreen::Instance() != nullptr; }
    void StartActivityIndicator() override { DerudStartActivityIndicator(); }
    void StopActivityIndicator() override { DerudStopActivityIndicator(); }
    void Vibrate() override { ::Vibrate(); }
    // Program binaries are the OpenGL ES device's to keep.
    void ClearShaderCache() override { ClearShaderCacheGLES(); }
    int GetDeviceGeneration() override { return iphone::GetDeviceGeneration(); }
    float GetScreenDPI() override { return DerudDeviceDPI(); }
    // The shell answers null for a text it does not have (no advertising framework here).
    std::string GetSystemVersion() override { return TextOrEmpty(DerudSystemVersion()); }
    std::string GetVendorIdentifier() override { return TextOrEmpty(DerudVendorIdentifier()); }
    std::string GetAdvertisingIdentifier() override { return TextOrEmpty(DerudAdvertisingIdentifier()); }
    bool IsAdvertisingTrackingEnabled() override { return DerudAdvertisingTrackingEnabled(); }
    // The request handle is opaque to the engine: it is handed back unchanged to the functions
    // below and ends with ReleaseOnDemandResourcesRequest.
    void* CreateOnDemandResourcesRequest(const std::vector<std::string>& tags, OnDemandResourcesDone done, void* userData) override
    {
        return OnDemandResourcesCreateRequest(tags, done, userData);
    }
    void ReleaseOnDemandResourcesRequest(void* request) override { OnDemandResourcesRelease(request); }
    float GetOnDemandResourcesProgress(void* request) override { return OnDemandResourcesGetProgress(request); }
    float GetOnDemandResourcesLoadingPriority(void* request) override { return OnDemandResourcesGetLoadingPriority(request); }
    void SetOnDemandResourcesLoadingPriority(void* request, float priority) override
    {
        OnDemandResourcesSetLoadingPriority(request, priority);
    }
    std::string GetOnDemandResourcePath(void* request, const std::string& name) override
    {
        return OnDemandResourcesGetResourcePath(request, name);
    }

private:
    static std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }
};

// The shell's ad views behind the script ad classes; a null handle (nothing was made) does
// nothing and answers as no ad.
class ShellPlayerAds : public PlayerAds
{
public:
    bool BannerTypeAvailable(int type) override { return DerudAD_BannerTypeAvailable(type); }
    void* CreateBanner(int type, int layout) override { return DerudAD_CreateBanner(type, layout); }
    void DestroyBanner(void* banner) override
    {
        if (banner != nullptr)
            DerudAD_DestroyBanner(Banner(banner));
    }
    void ShowBanner(void* banner, bool show) override
    {
        if (banner != nullptr)
            DerudAD_ShowBanner(Banner(banner), show);
    }
    void MoveBanner(void* banner, float x, float y) override
    {
        if (banner != nullptr)
            DerudAD_MoveBanner(Banner(banner), x, y);
    }
    void LayoutBanner(void* banner, int layout) override
    {
        if (banner != nullptr)
            DerudAD_LayoutBanner(Banner(banner), layout);
    }
    void BannerPosition(void* banner, float& x, float& y) override
    {
        // Zeroed first, so a null handle gives position 0, 0 instead of leaving the caller's
        // variables unset.
        x = y = 0.0f;
        if (banner != nullptr)
            DerudAD_BannerPosition(Banner(banner), &x, &y);
    }
    void BannerSize(void* banner, float& width, float& height) override
    {
        width = height = 0.0f;
        if (banner != nullptr)
            DerudAD_BannerSize(Banner(banner), &width, &height);
    }
    bool BannerAdLoaded(void* banner) override { return banner != nullptr && DerudAD_BannerAdLoaded(Banner(banner)); }
    bool BannerAdVisible(void* banner) override { return banner != nullptr && DerudAD_BannerAdVisible(Banner(banner)); }
    bool InterstitialAvailable() override { return DerudAD_InterstitialAvailable(); }
    void* CreateInterstitial(bool autoReload) override { return DerudAD_CreateInterstitial(autoReload); }
    void DestroyInterstitial(void* ad) override
    {
        if (ad != nullptr)
            DerudAD_DestroyInterstitial(Interstitial(ad));
    }
    void ShowInterstitial(void* ad) override
    {
        if (ad != nullptr)
            DerudAD_ShowInterstitial(Interstitial(ad));
    }
    void ReloadInterstitial(void* ad) override
    {
        if (ad != nullptr)
            DerudAD_ReloadInterstitial(Interstitial(ad));
    }
    bool InterstitialAdLoaded(void* ad) override { return ad != nullptr && DerudAD_InterstitialAdLoaded(Interstitial(ad)); }

private:
    // The cast checks nothing: the handle must come from CreateBanner, and an interstitial's
    // handle passed here would go unnoticed. The same holds the other way round for Interstitial.
    static DerudADBanner* Banner(void* banner) { return static_cast<DerudADBanner*>(banner); }
    static DerudInterstitialAd* Interstitial(void* ad) { return static_cast<DerudInterstitialAd*>(ad); }
};

// The engine is given the addresses of these four objects in DerudInitApplicationNoGraphics and
// null in their place in DerudCleanup, so they are static and not made per start.
ShellPlayerScreen s_Screen;
ShellPlayerInput s_Input;
ShellPlayerPlatform s_Platform;
ShellPlayerAds s_Ads;
// Made after the graphics device and released before it.
std::unique_ptr<GfxDevicePlayerSeam> s_GfxSeam;
// "res:": the bundle's data assets, mounted while the engine runs.
std::unique_ptr<AssetCatalogFileSystemHandler> s_AssetCatalog;
// Owned here: DerudInitApplicationGraphics creates it and DerudCleanup deletes it.
GfxDevice* s_Device = nullptr;
// Only values above 0 replace the first scene; -1 and 0 both give the normal start.
int s_FirstScene = -1;

// Does not return, so callers carry on after it without an else branch. DerudCleanup is not called
// on this path.
void Fail(const char* message)
{
    std::printf("   %s\n", message);
    std::fflush(stdout);
    std::exit(1);
}
}

void PlayerDerudEngine::DerudSetLogEntryHandler(DerudLogEntryHandler handler)
{
    s_LogHandler = handler;
    // A null handler takes the trampoline out as well, so it is not left installed with nothing to
    // call.
    SetLogEntryHandler(handler ? &LogTrampoline : nullptr);
}

void PlayerDerudEngine::DerudParseCommandLine(int argc, char** argv)
{
    // The counterpart is RuntimeCleanup, which DerudCleanup calls after the graphics device has
    // been deleted.
    RuntimeInitialize();
    SetupArgv(argc, argv);
}

void PlayerDerudEngine::DerudInitApplicationNoGraphics(const char* appPathName)
{
    // The path must not be null. With "/opt/Game.app" the data folder becomes "/opt/Game.app/Data"
    // and the "res:" assets are read from "/opt/Game.app/DataAssets".
    const std::string app = appPathName;
    const std::string dataFolder = app + "/Data";
    // The app's data folder is the bundle's (not the program's folder): Application.dataPath and
    // streamingAssetsPath, which the content reads its raw files from by file URL, follow it.
    platformfolders::SetDataFolder(dataFolder);
    // The seams and shell services go in before the script runtime and the engine start, so calls
    // made through them during start-up already reach the shell.
    SetPlayerScreen(&s_Screen);
    SetPlayerInput(&s_Input);
    SetPlayerPlatform(&s_Platform);
    SetPlayerAds(&s_Ads);
    InstallShellApplicationInfo(true);
    InstallShellScreenKeyboard(true);
    InstallShellLocalNotifications(true);
    InstallShellAdvertisingIdentifier(true);
    // The script runtime, then the data assets' "res:" file system, then the engine: whatever the
    // engine's start reads may already name a data asset.
    const std::string runtimeFailure = PlayerStartScriptRuntime(dataFolder, true);
    // An empty text means success; anything else is the message to print before exiting.
    if (!runtimeFailure.empty())
        Fail(runtimeFailure.c_str());
    // The file system gets a bare pointer while s_AssetCatalog keeps ownership, so the handler has
    // to be unmounted before it is destroyed. Without a file system s_AssetCatalog stays null,
    // which DerudCleanup tests.
    if (FileSystem* files = GetFileSystem())
    {
        s_AssetCatalog = std::make_unique<AssetCatalogFileSystemHandler>("res:", app + "/DataAssets");
        files->MountHandler(s_AssetCatalog.get());
    }
    // On success the managers exist, and the screen manager and player settings used below can be
    // looked up.
    if (!PlayerInitEngineNoGraphics(dataFolder, app))
        Fail("engine intialization failed");
    // The audio engine started with the managers: it learns which microphone the system prefers.
    ReportPreferredMicrophone();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->EnableOrientationsFromPlayerSettings();
        // Missing player settings count as 4. That value requests orientation 5; any other, for
        // example 2, is requested as the concrete orientation 2.
        const int orientation = Player() ? Player()->defaultScreenOrientation : 4;
        if (orientation == 4)
            screen->RequestOrientation((ScreenOrientation)5);
        else
            screen->RequestConcreteOrientationFromPlayerSettings(orientation);
    }
}

void PlayerDerudEngine::DerudInitApplicationGraphics()
{
    // Both kinds of device are registered, and the version function set below, before
    // InitializeGfxDevice picks one.
    RegisterGLESGfxDevice();
    RegisterMetalGfxDevice();
    SetSelectedGraphicsAPIProvider(&DerudGetSelectedGLESVersion);
    // The device's capability probe sizes its video memory from the machine's.
    GetGraphicsCaps().physicalMemoryMB = systeminfo::GetPhysicalMemoryMB();
    // Comes after the memory size is set, because the capability probe reads it. The returned
    // device is kept so that DerudCleanup can delete it.
    s_Device = InitializeGfxDevice(0);
    if (!s_Device)
        Fail(kGfxDeviceInitFailedMessage);
    // The seam is installed before the engine's graphics start, so presenting and other device
    // calls made there already pass through it.
    s_GfxSeam = std::make_unique<GfxDevicePlayerSeam>();
    SetPlayerGfxDevice(s_GfxSeam.get());
    DerudGfxInitedCallback();
    if (!PlayerInitEngineGraphics(false))
        Fail("gfx intialization failed");
    // Readings turn with the rendering view's content orientation.
    SetSensorsOrientationSource(&DerudCurrentOrientation);
    DerudCoreMotionStart();
    // The function is handed over, not the view itself.
    iphone::SetRenderingViewProvider(&DerudGetGLView);
    InstallCameraCaptureShell();
    InstallFullScreenVideoShell();
    InstallAdsEngineShell();
    // Static because its address is handed over and has to stay valid after this method returns.
    // The unary plus turns the captureless lambda into a plain function pointer; through it work
    // is queued on the main run loop.
    static const GameCenter::GameCenterShellServices gameCenter = {
        &DerudGetGLViewController, +[](std::function<void()> work) { host::RunLoop::Main().DispatchMain(std::move(work)); }};
    GameCenter::SetGameCenterShellServices(&gameCenter);
    // The input system is initialised first, then the sensors and joysticks are attached to it.
    InputInit();
    iphone::SetSensorInput(&DerudSensorInput());
    // Static for the same reason as the Game Center table: only its address is passed on.
    static const iphone::JoystickFunctions joysticks = {&DerudUpdateJoystickData, &DerudGetJoystickCount, &DerudGetJoystickName};
    iphone::SetJoystickFunctions(&joysticks);
}

void PlayerDerudEngine::DerudLoadApplication()
{
    // With index 3, scene 3 is loaded as the first scene and the normal first scene is skipped. A
    // scene the build lacks ends the program.
    if (s_FirstScene > 0)
    {
        // Filled in by the load below and used for the printed line.
        std::string path;
        if (!PlayerLoadBuildSceneAsFirst(s_FirstScene, path))
            Fail(("the build has no scene " + std::to_string(s_FirstScene)).c_str());
        std::printf("derud: scene %d ('%s') starts in level0's place\n", s_FirstScene, path.c_str());
    }
    // A build without scenes runs with the bootstrap scene alone.
    else if (!GetPlayerFiles().GetFirstScenePath().empty())
        PlayerLoadFirstScene();
    // Statistics begin once the scene has been loaded, so the loading comes before the first
    // measured frame.
    if (IsGfxDevice())
        GetGfxDevice().BeginFrameStats();
}

void PlayerDerudEngine::DerudCleanup()
{
    // The player's clean-up shuts the input down (through the input seam) once the engine is gone.
    iphone::SetJoystickFunctions(nullptr);
    // The hook functions were withdrawn on the line before, so the input system no longer reads
    // the joystick state being reset.
    DerudResetJoysticks();
    // "res:" is the shell's: it leaves the file system before the engine that owns it goes.
    if (s_AssetCatalog)
    {
        // If the file system no longer exists there is nothing to unmount from, but the handler is
        // still released.
        if (FileSystem* files = GetFileSystem())
            files->UnmountHandler(s_AssetCatalog.get());
        s_AssetCatalog.reset();
    }
    PlayerCleanup(true);
    // The runtime stopped without running finalisers: the styles script objects still owned go now.
    ReleaseScriptHeldGUIStyles();
    // After the input's shutdown, which stops the sensors through this seam.
    iphone::SetSensorInput(nullptr);
    // The engine's pointer to the seam is cleared before the seam is destroyed, and both happen
    // while the device still exists.
    SetPlayerGfxDevice(nullptr);
    s_GfxSeam.reset();
    if (s_Device)
    {
        // The global pointer goes first, so nothing can reach the device through it during its
        // destruction. The engine was shut down above and no longer needs the device.
        SetGfxDevice(nullptr);
        delete s_Device;
        s_Device = nullptr;
    }
    // Runs while the shell's services and seams are still installed; they are withdrawn only after
    // it.
    RuntimeCleanup();
    // Mirrors the installs in DerudInitApplicationNoGraphics. A new install there needs its
    // counterpart here, or it would outlive the engine.
    InstallShellApplicationInfo(false);
    InstallShellScreenKeyboard(false);
    InstallShellLocalNotifications(false);
    InstallShellAdvertisingIdentifier(false);
    SetPlayerScreen(nullptr);
    SetPlayerInput(nullptr);
    SetPlayerPlatform(nullptr);
    SetPlayerAds(nullptr);
}

void PlayerDerudEngine::DerudDeliverUIEvents() { iphone::DeliverDerudUIEvents(); }

void PlayerDerudEngine::DerudInputProcess()
{
    // Neither while paused nor while a soft pause lets the frame finish.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // The sensor readings are refreshed before InputProcess, so the input of this frame works with
    // this frame's values.
    DerudUpdateGyroData();
    DerudUpdateHeading();
    DerudUpdateLocation();
    InputProcess();
}

void PlayerDerudEngine::DerudStartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // OpenGL ES needs the surfaces made the default framebuffer and then set as the render target
    // before the display manager begins; Metal takes them in one call. With any other API nothing
    // is done.
    const int api = DerudSelectedRenderingAPI();
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
    {
        DerudMakeDefaultFramebufferGLES(color, depth);
        DerudSetRenderTarget(color, depth);
        DerudDisplayManager_StartFrameRendering();
    }
    else if (api == apiMetal)
        metal::StartFrame(color, depth);
}

void PlayerDerudEngine::DerudEndFrame()
{
    // The OpenGL ES path has no work at this point; only Metal has a command buffer to submit.
    if (DerudSelectedRenderingAPI() != apiMetal)
        return;
    // No buffer means nothing to submit. Otherwise commit queues the frame's work for the GPU and
    // returns without waiting for it.
    if (Ref<MTLCommandBuffer> frame = metal::PrepareEndFrame())
        frame->commit();
}

void PlayerDerudEngine::DerudPlayerLoop() { PlayerLoop(false, true, nullptr); }

bool PlayerDerudEngine::DerudQuitRequested()
{
    InputManager* input = Manager<InputManager>(ManagerContext::kInputManager);
    // Before the input manager exists the answer is false, so an early call cannot end the
    // program.
    return input && input->GetShouldQuit();
}

void PlayerDerudEngine::DerudFinishRendering()
{
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
}

void PlayerDerudEngine::DerudPause(int pause)
{
    // Any non-zero value pauses. The preferences are synced on pause and on resume alike, after
    // the state has changed; a paused application can be ended by the system without another
    // chance to write.
    SetPlayerPause(pause ? kPlayerPaused : kPlayerRunning, true);
    GetPlayerPlatform().PlayerPrefsSync();
}

// A soft pause answers 0 here, although DerudInputProcess stops for it too.
int PlayerDerudEngine::DerudIsPaused() { return GetPlayerPause() == kPlayerPaused ? 1 : 0; }
// Only raises a flag: scripts receive the pause message at the next platform-events step, not
// during this call. DerudWillResume works the same way.
void PlayerDerudEngine::DerudWillPause() { iphone::ShouldFireWillPause(); }
void PlayerDerudEngine::DerudWillResume() { iphone::ShouldFireWillResume(); }
void PlayerDerudEngine::DerudSetPlayerFocus(int focus) { SetPlayerFocus(focus != 0); }

int PlayerDerudEngine::GraphicsAPICodeCount()
{
    BuildSettings* build = Manager<BuildSettings>(ManagerContext::kBuildSettings);
    // 0 stands for an empty list and for missing build settings alike.
    return build ? (int)build->m_GraphicsAPIs.size() : 0;
}

int PlayerDerudEngine::GraphicsAPICode(int index)
{
    BuildSettings* build = Manager<BuildSettings>(ManagerContext::kBuildSettings);
    // With two entries, indices 0 and 1 give their codes; -1 and 2 give 0. Callers should bound
    // the index by GraphicsAPICodeCount, since 0 does not tell a missing entry apart.
    return build && index >= 0 && index < (int)build->m_GraphicsAPIs.size() ? build->m_GraphicsAPIs[(size_t)index] : 0;
}

int PlayerDerudEngine::TargetFrameRate() { return GetTargetFrameRate(); }

int PlayerDerudEngine::QualityAntiAliasing(int fallback)
{
    QualitySettings* quality = Manager<QualitySettings>(ManagerContext::kQualitySettings);
    // The level count is tested before the current index is used, because with no levels there is
    // nothing to index.
    if (!quality || quality->GetLevelCount() == 0)
        return fallback;
    return quality->GetLevel(quality->GetCurrentIndex()).antiAliasing;
}

// These getters look the settings up on each call, so they can be asked before the settings are
// loaded and then give their default.
int PlayerDerudEngine::ActiveColorSpace() { return Player() ? Player()->m_ActiveColorSpace : 0; }
int PlayerDerudEngine::DisableDepthAndStencilBuffers() { return Player() && Player()->disableDepthAndStencilBuffers ? 1 : 0; }
int PlayerDerudEngine::UseAnimatedAutorotation() { return Player() && Player()->useOSAutorotation ? 1 : 0; }
int PlayerDerudEngine::AccelerometerFrequency() { return Player() ? Player()->accelerometerFrequency : 0; }
// The default is -1 here, where the neighbouring getters use 0, so missing settings can be told
// from a stored 0.
int PlayerDerudEngine::ShowActivityIndicatorOnLoading() { return Player() ? Player()->iosShowActivityIndicatorOnLoading : -1; }
int PlayerDerudEngine::AppBackgroundBehavior() { return Player() ? Player()->iosAppInBackgroundBehavior : 0; }

int PlayerDerudEngine::DerudReportResizeView(unsigned width, unsigned height, int contentOrientation)
{
    return ViewInfo_OnViewResized(width, height, contentOrientation);
}

// Width and height are chosen separately, and a request counts only above 0. With 1280 and 0
// requested over a 1920 by 1080 view, the result is 1280 by 1080. Both pointers must be valid.
void PlayerDerudEngine::DerudGetRenderingResolution(unsigned* width, unsigned* height)
{
    *width = g_ViewInfo.requestedWidth > 0 ? (unsigned)g_ViewInfo.requestedWidth : g_ViewInfo.width;
    *height = g_ViewInfo.requestedHeight > 0 ? (unsigned)g_ViewInfo.requestedHeight : g_ViewInfo.height;
}

void PlayerDerudEngine::DerudRequestRenderingResolution(unsigned width, unsigned height)
{
    // A zero in either value is logged as a native request; the pair itself is passed on as given.
    if (width && height)
        std::printf("Requesting Resolution: %ux%u\n", width, height);
    else
        std::printf("Requesting Native Resolution\n");
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution((int)width, (int)height, 1, -1);
}

int PlayerDerudEngine::DerudIsOrientationEnabled(unsigned orientation)
{
    ScreenManager* screen = GetScreenManagerPtr();
    // Orientation n is bit n - 1 of the mask, so a mask of 5 enables orientations 1 and 3.
    // Orientation 0 is refused first, since it would shift by a wrapped-around, far too large
    // count.
    return screen && orientation >= 1 && (screen->GetEnabledOrientations() & (1 << (orientation - 1))) ? 1 : 0;
}

int PlayerDerudEngine::DerudRequestedScreenOrientation() { return ViewInfo_RequestedScreenOrientation(); }
int PlayerDerudEngine::DerudShouldAutorotate() { return ViewInfo_ShouldAutorotate() ? 1 : 0; }

void PlayerDerudEngine::DerudReportBackbufferChange(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The surfaces become the API's default framebuffer first and are set as the current render
    // target at the end.
    if (DerudSelectedRenderingAPI() == apiMetal)
        metal::SetAsDefaultFBO(color, depth);
    else
        DerudMakeDefaultFramebufferGLES(color, depth);
    // Without a colour surface the recorded back buffer size stays as it was.
    if (color)
        ViewInfo_OnBackbufferResized((unsigned)color->width, (unsigned)color->height);
    DerudSetRenderTarget(color, depth);
}

void PlayerDerudEngine::DerudSetJoystickPosition(int joystick, int axis, float value) { SetJoystickPosition(joystick, axis, value); }
void PlayerDerudEngine::DerudSetKeyState(int key, int pressed) { SetKeyState(key, pressed != 0); }
int PlayerDerudEngine::DerudStringToKey(const char* name) { return StringToKey(name); }

void PlayerDerudEngine::DerudUpdateDisplayList()
{
    // Script code hears of the new list in the next platform-events step; the list itself is
    // replaced now, so Display.displays never names a screen that is gone.
    iphone::ShouldFireDisplaysUpdated();
    // Keeps the order of the screen list and leaves out screens the display manager does not have,
    // so positions in the script list can differ from those in the screen list.
    std::vector<void*> handles;
    for (host::Screen* screen : host::ScreenList::Get().Screens())
        if (DerudDisplayManager_DisplayAvailable(screen))
            handles.push_back(screen);
    RecreateScriptDisplayList(handles);
}

void PlayerDerudEngine::DerudSendLocalNotification(const void* notification)
{
    // The pointer must lead to a std::any, which the cast cannot check. A null pointer appends
    // nothing.
    if (notification)
        AppendLocalNotification(*static_cast<const std::any*>(notification));
}

// Unlike a local notification, a null pointer still appends an entry, built from an empty value.
void PlayerDerudEngine::DerudSendRemoteNotification(const void* userInfo)
{
    // A payload of another kind still arrived: it reads as one without alert or user info.
    const host::PlistValue* payload = userInfo ? std::any_cast<host::PlistValue>(static_cast<const std::any*>(userInfo)) : nullptr;
    AppendRemoteNotification(payload ? *payload : host::PlistValue());
}

void PlayerDerudEngine::DerudSendDeviceToken(const void* deviceToken)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a token of
    // the wrong type is treated like no token.
    const std::vector<uint8_t>* token =
        deviceToken ? std::any_cast<std::vector<uint8_t>>(static_cast<const std::any*>(deviceToken)) : nullptr;
    // Points into the caller's std::any, not at a copy made here.
    iPhoneRemoteNotification::SetDeviceToken(token);
}

void PlayerDerudEngine::DerudSendRemoteNotificationError(const void* error)
{
    // A value that is not a std::string reads as null, the same as no error.
    const std::string* description = error ? std::any_cast<std::string>(static_cast<const std::any*>(error)) : nullptr;
    iPhoneRemoteNotification::SetError(description ? description->c_str() : nullptr);
}

// Counts through the seam, so the answer is 0 before the graphics start and again after
// DerudCleanup.
int PlayerDerudEngine::PresentedFrames() const { return s_GfxSeam ? s_GfxSeam->GetPresentedCount() : 0; }

// Takes effect only when called before DerudLoadApplication, the one place that reads it. The
// index is not checked here.
void SetPlayerEngineFirstScene(int index) { s_FirstScene = index; }

DerudEngine& GetPlayerDerudEngine()
{
    // Built on the first call and shared by all later ones. Most of the engine's state lives at
    // file level, so a second instance would not be independent.
    static PlayerDerudEngine s_Engine;
    return s_Engine;
}
