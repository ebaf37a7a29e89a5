#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/SettingsTransfer.h"

// The build's player options (class 129, the first global manager: context slot 0). Most fields
// are plain data that other engine parts and the platform shell read directly; they carry the
// names they are stored under. This class owns their defaults, the stored form, the two clamps,
// a few accessors, the default cursor's installation and the colour-space query of Runtime/Math.
//
// Threads: main thread. After loading the record is read-only except for runInBackground and
// iosShowActivityIndicatorOnLoading.
class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The stored version of the record.
    static constexpr int kSerializeVersion = 8;

    // The order of the ratios in memory; the stored order is 1, 2, 3, 4, 0.
    enum AspectRatio
    {
        kAspectOthers = 0,
        kAspect4by3,
        kAspect5by4,
        kAspect16by10,
        kAspect16by9,
        kAspectRatioCount
    };
    static const char* const kAspectRatioSerializeNames[kAspectRatioCount];

    struct AspectRatios
    {
        bool enabled[kAspectRatioCount] = {true, true, true, true, true};

        static const char* GetTypeString() { return "AspectRatios"; }
        static constexpr bool kMightContainPPtr = false;
        static constexpr size_t kMinimumStreamedByteSize = kAspectRatioCount;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // A stored field name that older data used, read by the tolerant reader as the current one.
    struct NameConversion
    {
        const char* oldName;
        const char* newName;
    };
    static constexpr int kNameConversionCount = 5;
    static const NameConversion kNameConversions[kNameConversionCount];

    PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Installs the colour-space query of Runtime/Math; CleanupClass removes it.
    static void InitializeClass();
    // Installs the default cursor when the manager exists.
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    void SmartReset() override {}
    // Clamps m_RenderingPath to 0..3 and m_ActiveColorSpace to 0..1; nothing else.
    void CheckConsistency() override;
    // Load modes 1 and 2 with a graphics device: installs the default cursor.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Orientation index 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left.
    // Another index logs "orientation out of range" and answers false.
    bool GetAutoRotationAllowed(int orientationIndex) const;
    // m_ActiveColorSpace when the device reads and writes sRGB, else 0 (gamma).
    int GetValidatedColorSpace() const;
    int GetRenderingPathRuntime() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }

    // Resolves the default cursor and hands it with the hotspot to the cursor registry.
    void InstallDefaultCursor() const;

    // Not stored: the script API returns them; the download cache maps URLs through the first.
    DerudStr absoluteURL;
    DerudStr srcValue;

    // --- stored fields, in stored order -------------------------------------------------------
    bool AndroidProfiler = false;
    int defaultScreenOrientation = 4;
    int targetDevice = 2;
    bool useOnDemandResources = false;
    int accelerometerFrequency = 60;
    DerudStr companyName;
    DerudStr productName;
    Texture2DReference defaultCursor;
    Vector2f cursorHotspot;
    bool m_ShowDerudSplashScreen = true;
    Texture2DReference m_VirtualRealitySplashScreen;
    int defaultScreenWidth = 1024;
    int defaultScreenHeight = 768;
    int defaultScreenWidthWeb = 960;
    int defaultScreenHeightWeb = 600;
    int m_RenderingPath = 1;
    int m_MobileRenderingPath = 1;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_Stereoscopic3D = false;
    int iosShowActivityIndicatorOnLoading = -1;
    int androidShowActivityIndicatorOnLoading = -1;
    int iosAppInBackgroundBehavior = 0;
    int displayResolutionDialog = 1;
    bool iosAllowHTTPDownload = true;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool disableDepthAndStencilBuffers = false;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;        // stored as "Override IPod Music"
    bool prepareIOSForRecording = false;   // stored as "Prepare IOS For Recording"
    bool submitAnalytics = true;
    bool usePlayerLog = true;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool useMacAppStoreValidation = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    bool allowFullscreenSwitch = true;
    int macFullscreenMode = 2;
    int d3d9FullscreenMode = 1;
    int d3d11FullscreenMode = 1;
    unsigned int xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool xboxEnablePIXSampling = false;
    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = true;
    bool n3dsEnableVSync = false;
    bool uiUse16BitDepthBuffer = false;
    bool ignoreAlphaClear = false;
    int xboxOneResolution = 0;
    Texture2DReference ps3SplashScreen;
    int videoMemoryForVertexBuffers = 0;
    int psp2PowerMode = 0;
    bool psp2AcquireBGM = true;
    int wiiUTVResolution = 0;
    int wiiUGamePadMSAA = 1;
    bool wiiUSupportsNunchuk = false;
    bool wiiUSupportsClassicController = false;
    bool wiiUSupportsBalanceBoard = false;
    bool wiiUSupportsMotionPlus = false;
    bool wiiUSupportsProController = false;
    bool wiiUAllowScreenCapture = true;
    int wiiUControllerCount = 0;
    AspectRatios m_SupportedAspectRatios;
    DerudStr bundleIdentifier;
    DerudStr bundleVersion;
    std::vector<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
    bool xboxOneDisableKinectGpuReservation = false;
    bool virtualRealitySupported = false;
    DerudStr cloudProjectId;
    DerudStr projectName;
    DerudStr organizationId;
    bool cloudEnabled = false;

protected:
    ~PlayerSettings() override;
};

DECLARE_MANAGER_ACCESSORS(PlayerSettings)

// What the player settings ask of the graphics device. The graphics device module installs its
// answers when it starts and removes them (null) when it stops; main thread. Without them there
// is no device and no sRGB read and write support.
struct PlayerSettingsDeviceQueries
{
    bool (*isGfxDevice)() = nullptr;
    bool (*supportsSRGBReadWrite)() = nullptr;
};
void SetPlayerSettingsDeviceQueries(const PlayerSettingsDeviceQueries* queries);

template<class TransferFunction>
void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    static const int kStoredOrder[kAspectRatioCount] = {kAspect4by3, kAspect5by4, kAspect16by10, kAspect16by9, kAspectOthers};
    for (int index : kStoredOrder)
        transfer.Transfer(enabled[index], kAspectRatioSerializeNames[index]);
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    using settings_transfer::TransferVector2f;
    const TransferMetaFlags align = kAlignBytesFlag;
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);

    transfer.Transfer(AndroidProfiler, "AndroidProfiler", align);
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources", align);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency", align);
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    TransferVector2f(transfer, cursorHotspot, "cursorHotspot", kNoTransferFlags);
    transfer.Transfer(m_ShowDerudSplashScreen, "m_ShowDerudSplashScreen", align);
    transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D", align);
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers", align);
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch", align);
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode", align);
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation", align);
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest", align);
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling", align);
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(uiUse16BitDepthBuffer, "uiUse16BitDepthBuffer");
    transfer.Transfer(ignoreAlphaClear, "ignoreAlphaClear", align);
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM", align);
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture", align);
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios", align);
    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation", align);
    transfer.Transfer(virtualRealitySupported, "virtualRealitySupported", align);
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}
