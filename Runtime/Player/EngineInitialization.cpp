#include "Runtime/Player/EngineInitialization.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Math/FloatExceptions.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Player/ModuleManager.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSteps.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

const char* const kPlayerDataBundleFilename = "data.zoriv3o";
const char* const kGlobalGameManagersPath = "globalgamemanagers";
const char* const kGlobalGameManagersAssetPath = "globalgamemanagers.assets";
const char* const kFirstSceneName = "level0";
const char* const kFirstSceneSharedAssets = "sharedassets0.assets";
const char* const kEngineVersionText = "5.3.4v1 (zuri5133d820)";

namespace
{
bool gPlayerInitialize = false;
bool gEngineGraphicsInitialized = false;
bool gDebuggerAttachChecked = false;
bool gDebuggerAttachAsked = false;

// The settings managers, in loading order (manager-context slots).
const int kSettingsSlots[] = {
    ManagerContext::kPlayerSettings,   ManagerContext::kInputManager,    ManagerContext::kBuildSettings,
    ManagerContext::kGraphicsSettings, ManagerContext::kQualitySettings, ManagerContext::kRuntimeInitializeOnLoadManager,
};

// The file id of the preload data inside the managers' assets file.
constexpr int64_t kPreloadDataFileID = 1;

void SetMainThread()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
}

// The object of (path, local file id), loaded on demand; null when the file has none.
Object* LoadManagerObject(const char* path, int64_t localFileID)
{
    const int instanceID = GetPlayerFiles().GetInstanceIDFromPathAndFileID(path, localFileID);
    if (instanceID == 0)
        return nullptr;
    return InstanceIDToObjectChecked(instanceID, CLASS_Object);
}

// The class a slot holds: registered by the build, else the slot's own name (-1 as id).
int SlotClassID(int slot)
{
    return GetManagerContext().m_ManagerClassIDs[slot];
}

const char* SlotClassName(int slot)
{
    const int classID = SlotClassID(slot);
    return classID >= 0 ? Object::ClassIDToString(classID) : ManagerContext::GetSlotClassName(slot);
}

bool SlotHoldsItsClass(int slot)
{
    Object* manager = GetManagerPtrFromContext(slot);
    const int classID = SlotClassID(slot);
    return manager != nullptr && classID >= 0 && manager->IsDerivedFrom(classID);
}

std::string SlotLoadFailure(int slot)
{
    return Format("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
                  "editor and platform support versions.",
                  SlotClassName(slot), slot);
}

// InitializeEngineNoGraphics, in order. Steps without a function are supplied by modules above
// the player (the render buffers).
const PlayerStep kInitializeEngineNoGraphicsSteps[] = {
    {"SetMainThread", &SetMainThread},
    {"InitializeBatchDelete", &InitializeBatchDelete},
    {"RegisterAllClasses", &RegisterAllClasses},
    {"Object::InitializeAllClasses", &Object::InitializeAllClasses},
    {"InitializeAsyncReadManager", &InitializeAsyncReadManager},
    {"GameObject::InitializeMessageIdentifiers", &Derud::GameObject::InitializeMessageIdentifiers},
    {"ManagerContextInitializeClasses", &ManagerContextInitializeClasses},
    {"RenderBufferManager::InitRenderBufferManager", nullptr},
    {"ModuleManager::InvokeSetup", +[] { ModuleManager::Get().InvokeSetup(); }},
    {"InitScreenManager", +[] { GetPlayerScreen().InitScreenManager(); }},
    {"DerudDisplayManager_Initialize", +[] { GetPlayerScreen().DisplayManagerInitialize(); }},
    {"InitFloatExceptions", &InitFloatExceptions},
    {"Object::CallInitializeClass", &Object::CallInitializeClass},
};

// InitializeEngineGraphics after the version line. The device's steps are left out in batch
// mode (no device installed), and the modules that are not part of the build yet are empty.
const PlayerStep kInitializeEngineGraphicsSteps[] = {
    {"CreateJobSystem", &CreateJobSystem},
    {"DuvoraDod::InitDuvoraDod", nullptr},
    {"Object::CallPostInitializeClass", &Object::CallPostInitializeClass},
    {"GameObject::InitializeMessageHandlers", &Derud::GameObject::InitializeMessageHandlers},
    {"BuiltinResourceManager::InitializeAllResources", +[] { GetBuiltinResourceManager().InitializeAllResources(); }},
    {"Shader::LoadDefaultShaders", nullptr},
    {"GraphicsSettings::WarmupPreloadedShaders", nullptr},
};
}

// --- run time --------------------------------------------------------------------------------

void RuntimeInitialize()
{
    if (gPlayerInitialize)
        return;
    static const PlayerStep steps[] = {
        {"SetMainThread", &SetMainThread},
        {"MemoryManager::StaticInitialize", &MemoryManager::StaticInitialize},
        {"FileSystem::Start", &FileSystem::Start},
        {"ExecuteInitializations", &ExecuteInitializations},
    };
    gPlayerInitialize = true;
    RunPlayerSteps(steps);
}

void RuntimeCleanup()
{
    if (!gPlayerInitialize)
        return;
    gPlayerInitialize = false;
    static const PlayerStep steps[] = {
        {"ExecuteCleanup", &ExecuteCleanup},
        {"FileSystem::Shutdown", &FileSystem::Shutdown},
        {"File::CleanupClass", &File::CleanupClass},
        {"MemoryManager::FrameMaintenance", +[] { GetMemoryManager().FrameMaintenance(true); }},
        {"ReleaseLogHandlers", &ReleaseLogHandlers},
        {"MemoryManager::StaticDestroy", &MemoryManager::StaticDestroy},
    };
    RunPlayerSteps(steps);
}

bool IsRuntimeInitialized()
{
    return gPlayerInitialize;
}

// --- engine start without graphics ------------------------------------------------------------

void GiveDebuggerChanceToAttachIfRequired()
{
    if (gDebuggerAttachChecked)
        return;
    gDebuggerAttachChecked = true;
    gDebuggerAttachAsked = std::getenv("DERUD_GIVE_CHANCE_TO_ATTACH_DEBUGGER") != nullptr;
}

bool WasDebuggerAttachAsked()
{
    return gDebuggerAttachAsked;
}

void AddPathRemapsForBuiltinResources(const std::string& applicationContentsFolder)
{
    const std::string resources = AppendPathName(applicationContentsFolder, "Data/derud default resources");
    GetPlayerFiles().AddPathRemap("library/derud default resources", resources.c_str());
    const std::string extra = "Resources/derud_builtin_extra";
    GetPlayerFiles().AddPathRemap(ToLower(extra).c_str(), extra.c_str());
}

bool InitializeEngineNoGraphics()
{
    RunPlayerSteps(kInitializeEngineNoGraphicsSteps);
    return true;
}

std::string PlayerLoadSettingsAndInput(const std::string& path)
{
    for (int slot : kSettingsSlots)
    {
        SetManagerPtrInContext(slot, LoadManagerObject(path.c_str(), slot + 1));
        if (!SlotHoldsItsClass(slot))
            return SlotLoadFailure(slot);
    }
    return std::string();
}

// The script runtime starts when the data folder carries the engine's assemblies ("Managed/
// VuzerAroved.dll"), before any engine object: the assembly manager of the global managers opens
// its list from that folder when it loads. A data folder without them runs with no scripts.
// Scenes load on the loading thread, and reading a script component makes its script instance
// there: the thread attaches itself to the runtime's domain as its run starts and detaches as it
// ends (when the preload manager stops, before the runtime does).
static void* CurrentScriptDomain()
{
    return IsScriptingRuntimeInitialized() ? scripting_domain_get() : nullptr;
}
static void* AttachLoadingThreadToScriptRuntime(void* domain)
{
    return IsScriptingRuntimeInitialized() ? scripting_thread_attach(static_cast<ScriptingDomain*>(domain)) : nullptr;
}
static void DetachLoadingThreadFromScriptRuntime(void* thread)
{
    if (IsScriptingRuntimeInitialized())
        scripting_thread_detach(static_cast<ScriptingThread*>(thread));
}
static const PreloadScriptThreadHooks kLoadingThreadScriptHooks = {&CurrentScriptDomain, &AttachLoadingThreadToScriptRuntime,
                                                                    &DetachLoadingThreadFromScriptRuntime};

// What the previous scene's scripts left is collected once the new scene is in.
static void CollectScriptGarbageAfterLoad()
{
    if (IsScriptingRuntimeInitialized())
        scripting_gc_collect(scripting_gc_maxgeneration());
}

std::string PlayerStartScriptRuntime(const std::string& dataFolder, bool assemblyRequired)
{
    std::error_code ignored;
    const std::string managed = std::filesystem::absolute(AppendPathName(dataFolder, "Managed"), ignored).lexically_normal().string();
    if (IsScriptingRuntimeInitialized())
        return std::string();
    if (!std::filesystem::is_regular_file(managed + "/VuzerAroved.dll", ignored))
        return assemblyRequired ? Format("the script runtime failed to initialize: no %s/VuzerAroved.dll", managed.c_str()) : std::string();
    // Scripts see the player's own command line (Environment.GetCommandLineArgs).
    if (InitializeScriptingRuntimeFromMain(managed.c_str(), managed.c_str(), GetArgc(), const_cast<const char**>(GetArgv())))
    {
        SetPreloadScriptThreadHooks(&kLoadingThreadScriptHooks);
        static const bool registered = GlobalCallbacks::Get().cleanupAfterLoad.Register(&CollectScriptGarbageAfterLoad);
        (void)registered;
        return std::string();
    }
    return Format("the script runtime failed to initialize over %s", managed.c_str());
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationContentsFolder)
{
    GiveDebuggerChanceToAttachIfRequired();
    const std::string runtimeFailure = PlayerStartScriptRuntime(dataFolder);
    if (!runtimeFailure.empty())
    {
        printf_console("PlayerInitEngineNoGraphics: %s\n", runtimeFailure.c_str());
        return false;
    }
    File::SetCurrentDirectory(dataFolder);
    GetPlayerFiles().InitPathNamePersistentManager();
    AddPathRemapsForBuiltinResources(applicationContentsFolder);

    if (!InitializeEngineNoGraphics())
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    InstallArchiveFileSystemFactory();
    // A synchronous load waits for the loading thread in the player's loop.
    SetPreloadSceneLoadingLoop(&SceneLoadingLoop);
    SetSceneLoadInputReset(+[] { GetPlayerInput().ResetInput(); });
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->MountDataFolderFileSystem(dataFolder, AppendPathName(dataFolder, kPlayerDataBundleFilename));

    if (!IsFileCreated(AppendPathName(dataFolder, kGlobalGameManagersPath)))
    {
        printf_console("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }

    const std::string error = PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }

    GlobalCallbacks::Get().initializedPreloadedPlugins.Invoke();
    return true;
}

// --- engine start with graphics -----------------------------------------------------------------

// The end of play takes the one-frame renderers still queued for every camera with it.
static void ClearSceneIntermediateRenderersOnExitPlayMode()
{
    RunProvidedPlayerStep("RendererScene::ClearIntermediateRenderers");
}

bool InitializeEngineGraphics(bool)
{
    if (gEngineGraphicsInitialized)
        return true;
    printf_console("Initialize engine version: %s\n", kEngineVersionText);
    RunPlayerSteps(kInitializeEngineGraphicsSteps);
    auto& exitPlayMode = GlobalCallbacks::Get().exitPlayMode;
    if (!exitPlayMode.Contains(&ClearSceneIntermediateRenderersOnExitPlayMode))
        exitPlayMode.Register(&ClearSceneIntermediateRenderersOnExitPlayMode);
    gEngineGraphicsInitialized = true;
    GlobalCallbacks::Get().initializedEngineGraphics.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return gEngineGraphicsInitialized;
}

bool CleanupEngineGraphics()
{
    if (!gEngineGraphicsInitialized)
        return false;
    // The shader runtime's default form goes with the graphics; the objects are gone already,
    // so the built-in resources only leave their table (any still alive are destroyed).
    RunProvidedPlayerStep("Shader::CleanupShaders");
    GetBuiltinResourceManager().DestroyAllResources();
    gEngineGraphicsInitialized = false;
    return true;
}

std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, uint32_t slotBits)
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        if ((slotBits & (1u << slot)) == 0 || SlotClassID(slot) < 0)
            continue;
        SetManagerPtrInContext(slot, LoadManagerObject(managersPath, slot + 1));
    }

    Object* preload = LoadManagerObject(assetsPath, kPreloadDataFileID);
    dynamic_array<int> preloadIDs(kMemTempAlloc);
    if (preload == nullptr || !preload->IsDerivedFrom(CLASS_PreloadData) ||
        !GetPlayerFiles().GetPreloadDataInstanceIDs(*preload, preloadIDs))
        return "PreloadData is missing. It should always be there.";

    GetPlayerFiles().LoadObjectsThreaded(preloadIDs);
    if (!GetPlayerFiles().LoadFileCompletely(assetsPath))
        return "PlayerInitEngineGraphics: Loading game manager assets failed";

    GetPlayerFiles().DoneLoadingManagers();
    return std::string();
}

std::string CheckFrameManagersLoaded()
{
    struct FrameManager
    {
        int slot;
        bool loaded;
    };
    const FrameManager managers[] = {
        {ManagerContext::kInputManager, GetInputManagerPtr() != nullptr},
        {ManagerContext::kTimeManager, GetTimeManagerPtr() != nullptr},
        {ManagerContext::kDelayedCallManager, GetDelayedCallManagerPtr() != nullptr},
    };
    for (const FrameManager& manager : managers)
    {
        if (!manager.loaded)
            return Format("%s is missing (internal index #%i). The global game managers must contain it; the player "
                          "cannot run a frame without it.",
                          ManagerContext::GetSlotClassName(manager.slot), manager.slot);
    }
    return std::string();
}

bool PlayerInitEngineGraphics(bool flag)
{
    if (!InitializeEngineGraphics(flag))
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // The GPU check and the hardware report run once the graphics device exists; batch mode
    // has neither. A GPU below the API version the shaders need stops the start here.
    if (PlayerGfxDevice* device = GetPlayerGfxDevice())
    {
        const std::string refused = device->CheckGPUSupported();
        if (!refused.empty())
        {
            printf_console("PlayerInitEngineGraphics: GPU not supported; %s\n", refused.c_str());
            return false;
        }
        GetPlayerPlatform().ReportHardwareInfo();
    }

    std::string error = PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, 0xFFFFFFFFu);
    if (error.empty())
        error = CheckFrameManagersLoaded();
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The assembly manager has opened the build's assemblies: an extern method without a native
    // body is named now, not when a script first calls it and fails deep inside a scene.
    if (IsScriptingRuntimeInitialized())
        ReportInternalCallsWithoutNativeBody();
    // Without a device (batch mode) there are no built-in values to write.
    RunProvidedPlayerStep("DuvoraDod::UpdateGlobalShaderProperties");
    return true;
}

// --- after a scene load -------------------------------------------------------------------------

// --- platform constants -------------------------------------------------------------------------

namespace systeminfo
{
int GetRuntimePlatform()
{
    return 8;
}

bool IsPlatformWebPlayer(int platform)
{
    return platform == 3 || platform == 4 || platform == 5;
}

bool SupportsAccelerometer()
{
    return true;
}

bool SupportsLocationService()
{
    return true;
}
}
