#include "Runtime/Settings/PlayerSettings.h"

#include "Runtime/Graphics/Cursor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
PlayerSettingsDeviceQueries gDeviceQueries;

bool IsGfxDeviceAvailable()
{
    return gDeviceQueries.isGfxDevice != nullptr && gDeviceQueries.isGfxDevice();
}

bool DeviceSupportsSRGBReadWrite()
{
    return gDeviceQueries.supportsSRGBReadWrite != nullptr && gDeviceQueries.supportsSRGBReadWrite();
}

// Runtime/Math's view of the player settings (GetActiveColorSpace).
bool QueryValidatedColorSpace(int& colorSpace)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return false;
    colorSpace = settings->GetValidatedColorSpace();
    return true;
}

// The awake modes after which the default cursor is installed: either reason of loading from a
// file, bit 1 or bit 2 (the object model's enum does not name them). A file load wakes with both
// bits together.
bool IsCursorInstallingLoadMode(AwakeFromLoadMode mode)
{
    return ((int)mode & 3) != 0;
}
}

const char* const PlayerSettings::kAspectRatioSerializeNames[kAspectRatioCount] = {"Others", "4:3", "5:4", "16:10", "16:9"};

const PlayerSettings::NameConversion PlayerSettings::kNameConversions[kNameConversionCount] = {
    {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"iPhoneBundleIdentifier", "bundleIdentifier"},
    {"iPhoneBundleVersion", "bundleVersion"},
    {"enableHWStatistics", "submitAnalytics"},
};

void SetPlayerSettingsDeviceQueries(const PlayerSettingsDeviceQueries* queries)
{
    gDeviceQueries = queries != nullptr ? *queries : PlayerSettingsDeviceQueries();
}

PlayerSettings::PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

PlayerSettings::~PlayerSettings() = default;

void PlayerSettings::InitializeClass()
{
    // Older data names some fields differently; only the tolerant reader needs the table.
    for (const NameConversion& conversion : kNameConversions)
        RegisterAllowNameConversion(GetClassStringStatic(), conversion.oldName, conversion.newName);
    SetValidatedColorSpaceQuery(&QueryValidatedColorSpace);
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->InstallDefaultCursor();
}

void PlayerSettings::CleanupClass()
{
    SetValidatedColorSpaceQuery(nullptr);
}

void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = Texture2DReference();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    m_ShowDerudSplashScreen = true;
    m_VirtualRealitySplashScreen = Texture2DReference();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    uiUse16BitDepthBuffer = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
    cloudEnabled = false;
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = m_RenderingPath < 0 ? 0 : (m_RenderingPath > 3 ? 3 : m_RenderingPath);
    m_ActiveColorSpace = m_ActiveColorSpace < 0 ? 0 : (m_ActiveColorSpace > 1 ? 1 : m_ActiveColorSpace);
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsCursorInstallingLoadMode(mode) && IsGfxDeviceAvailable())
        InstallDefaultCursor();
}

bool PlayerSettings::GetAutoRotationAllowed(int orientationIndex) const
{
    switch (orientationIndex)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default:
            ErrorString("orientation out of range");
            return false;
    }
}

int PlayerSettings::GetValidatedColorSpace() const
{
    return DeviceSupportsSRGBReadWrite() ? m_ActiveColorSpace : 0;
}

void PlayerSettings::InstallDefaultCursor() const
{
    Cursors::InitializeCursors(defaultCursor.Resolve(), cursorHotspot);
}

IMPLEMENT_CLASS_HAS_POSTINIT(PlayerSettings)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)
DEFINE_MANAGER_ACCESSORS(PlayerSettings, ManagerContext::kPlayerSettings)
