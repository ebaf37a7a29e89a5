/*
 * Answers the script class Application's native calls, mostly by asking the engine's managers,
 * settings and platform layer, and carries native log messages to script handlers. A table near
 * the end pairs script member names with function addresses, and the registration function walks
 * it. The state kept here is the scripting domain for log handlers: switching the log callback on
 * records it, and forwarding a message may read it from another thread. Many getters return a
 * neutral value when the manager they need does not exist.
 */
#include "bindings/ApplicationBindings.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Host/Reachability/Reachability.h"
#include "Runtime/Application/AdsIdHandler.h"
#include "Runtime/Application/ApplicationInfo.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/File/ApplicationPaths.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogHandlers.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPauseState.h"
#include "Runtime/Player/PlayerSplashScreen.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/SceneBuildInfo.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Video/AVCaptureAuthorization.h"
#include "bindings/AsyncOperationBindings.h"
#include "bindings/ObjectBindings.h"

// This is the text get_derudVersion returns. GetBuildDerudVersion does not parse it but takes its
// number from the build settings, so the two answers have separate sources.
const char* const kDerudVersionText = "5.3.4v1";

namespace
{
// The platform the player reports (the framework and the app branch on it).
const int kRuntimePlatform = 8;
// Web players: OSX web player and Windows web player.
const int kOSXWebPlayer = 3;
const int kWindowsWebPlayer = 5;
// An error the log treats as fatal.
const int kFatalErrorMode = 0x8011;

// The domain script handlers live in, recorded on the main thread when the first one is added.
std::atomic<ScriptingDomain*> gLogDomain{nullptr};

// The length is passed explicitly, so a zero byte inside the text does not cut it short.
ScriptingString* NewString(const std::string& text)
{
    return scripting_string_new(text.c_str(), (unsigned)text.size());
}

// Without build settings the count is 0, which puts every level index out of range for the callers
// below.
int BuildLevelCount()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

// The attach-and-detach bracket of a thread that calls script code: the main thread and threads
// the runtime knows already are left as they are.
class ScriptThreadScope
{
public:
    // There are three outcomes. A known thread is usable and not marked as attached; an unknown
    // thread that attaches is both; an unknown thread that fails to attach is neither, and the
    // caller must then stay away from script code.
    explicit ScriptThreadScope(ScriptingDomain* domain)
    {
        if (scripting_thread_is_known())
        {
            m_Usable = true;
            return;
        }
        // A default ThreadID is how a failed attach is recognised.
        m_Attached = AttachScriptingThread(domain) != ThreadID();
        m_Usable = m_Attached;
    }
    ~ScriptThreadScope()
    {
        // Only a thread this scope attached is detached. Detaching one the runtime already knew
        // would pull it away from code further up the stack that still relies on it.
        if (m_Attached)
            DetachScriptingThread();
    }
    // A copy would carry the attached flag too, and both destructors would then detach the same
    // thread.
    ScriptThreadScope(const ScriptThreadScope&) = delete;
    ScriptThreadScope& operator=(const ScriptThreadScope&) = delete;

    bool IsUsable() const { return m_Usable; }

private:
    // Kept apart from m_Usable because a thread that was already known may run scripts but must
    // not be detached at the end.
    bool m_Attached = false;
    bool m_Usable = false;
};
}

// Runs as a registered log callback, on whichever thread the message is delivered. Each missing
// precondition drops the message for scripts quietly: no manager or runtime, no domain, no
// callback method, or a thread that cannot be attached.
void ForwardLogMessageToScripts(const DerudStr& message, const DerudStr& stackTrace, int logType, bool onMainThread)
{
    // Tested first, because the scripting calls below need a running runtime.
    if (GetMonoManagerPtr() == nullptr || !IsScriptingRuntimeInitialized())
        return;
    // A thread the runtime does not know has no current domain: it attaches to the one the
    // handlers were registered in.
    ScriptingDomain* domain = scripting_domain_get();
    // The acquire load pairs with the release store in Application_CUSTOM_SetLogCallbackDefined.
    // If no handler was ever defined this is still null, and the test below drops the message.
    if (domain == nullptr)
        domain = gLogDomain.load(std::memory_order_acquire);
    CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    if (domain == nullptr || core == nullptr || core->applicationCallLogCallback.IsNull())
        return;
    // Declared before the invocation so that it is destroyed after it: the thread stays attached
    // until the invocation and its arguments are gone.
    ScriptThreadScope thread(domain);
    if (!thread.IsUsable())
        return;
    ScriptingInvocation invocation(core->applicationCallLogCallback);
    // Arguments are positional, so this order must match the script method: message, stack trace,
    // log type, main-thread flag.
    invocation.arguments.AddString(message.c_str());
    invocation.arguments.AddString(stackTrace.c_str());
    invocation.arguments.AddInt(logType);
    invocation.arguments.AddBoolean(onMainThread);
    // Receives what a handler throws. It is not examined after the call, so an exception reported
    // here does not change what the function does.
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Switches forwarding on or off. Switching off removes the callback but leaves the recorded domain
// in place; switching on again overwrites it with the current one.
void Application_CUSTOM_SetLogCallbackDefined(unsigned char defined)
{
    GlobalCallbacks::LogCallbackArray& callbacks = GlobalCallbacks::Get().logCallbacks;
    if (!defined)
    {
        callbacks.Unregister(&ForwardLogMessageToScripts);
        return;
    }
    // Stored before the callback is registered, so a message arriving from another thread right
    // after registration already finds a domain. The store also runs when the callback is present,
    // which keeps the domain up to date.
    gLogDomain.store(scripting_domain_get(), std::memory_order_release);
    // Guards against a second registration when scripts define the callback twice in a row.
    if (!callbacks.Contains(&ForwardLogMessageToScripts))
        callbacks.Register(&ForwardLogMessageToScripts);
}

// Turns the platform's reachability flags into the number scripts see, without touching the
// network itself. Reachable alone gives 2; reachable with the WWAN flag gives 1; reachable with
// connection-required gives 0, but adding WWAN to that gives 1.
int NetworkReachabilityFromFlags(bool readable, uint32_t flags)
{
    enum
    {
        kNotReachable = 0,
        kReachableViaCarrierDataNetwork = 1,
        kReachableViaLocalAreaNetwork = 2,
    };
    // Flags that could not be read count as not reachable, whatever value they hold. The WWAN flag
    // without the reachable flag also ends here.
    if (!readable || (flags & kReachabilityReachable) == 0)
        return kNotReachable;
    const bool cellular = (flags & kReachabilityIsWWAN) != 0;
    // A connection that must first be established counts as unreachable on a local network, while
    // a cellular one is still reported as the carrier network.
    if ((flags & kReachabilityConnectionRequired) != 0 && !cellular)
        return kNotReachable;
    return cellular ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
}

// Modes 0 and 2 end the process, and mode 1 goes through the log with the fatal mode. Any other
// number does nothing.
void Application_CUSTOM_ForceCrash(int mode)
{
    switch (mode)
    {
        case 0:
            printf_console("Forcing a crash -- Intentionally Dereferencing NULL pointer\n");
            // The trap does not return, so control does not run on into case 1 although there is
            // no break.
            __builtin_trap();
        case 1:
            DebugStringToFile("Intentionally caused fatal error", 0, __FILE__, __LINE__, kFatalErrorMode);
            // Reached if the logging call returns; the function then ends normally.
            break;
        case 2:
            std::abort();
        default:
            break;
    }
}

bool Application_Get_Custom_PropIsShowingSplashScreen()
{
    // The splash screen counts as showing until its fade has finished, so the answer is still true
    // during the fade.
    return !IsSplashScreenFadeComplete();
}

// A build scene, or else a scene that a loaded asset bundle can give (its file still open).
bool Application_CUSTOM_CanStreamedLevelBeLoadedByName(ICallString levelName)
{
    if (levelName.IsNull())
        return false;
    const std::string name = levelName.AsUTF8();
    const BuildSettings* settings = GetBuildSettingsPtr();
    // An index of -1 means the name is not in the build. The build list is asked first, and
    // missing build settings do not end the search: the asset bundles are still tried.
    if (settings != nullptr && settings->GetSceneIndex(name) != -1)
        return true;
    return GetHasLateBoundSceneFromAssetBundle(name);
}

namespace
{
// ---- quitting and levels

void Application_CUSTOM_Quit()
{
    // Quitting is a request: this sets a flag on the input manager and returns, so script code
    // goes on running. CancelQuit clears the same flag, and without an input manager both do
    // nothing.
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(true);
}

void Application_CUSTOM_CancelQuit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(false);
}

bool Application_Get_Custom_PropIsLoadingLevel()
{
    PreloadManager* preload = GetPreloadManager();
    // Work that is merely queued counts as loading too, so the answer can be true before any
    // loading has begun.
    return preload != nullptr && preload->IsLoadingOrQueued();
}

int Application_Get_Custom_PropLevelCount()
{
    return BuildLevelCount();
}

// The name is not looked at: even an unknown level reports full progress. The version that takes
// an index does check its argument.
float Application_CUSTOM_GetStreamProgressForLevelByName(ICallString)
{
    return 1.0f;
}

float Application_CUSTOM_GetStreamProgressForLevel(int levelIndex)
{
    // With three scenes in the build, index 2 gives 1.0f, while 3 and -1 give 0.0f. Nothing
    // between the two values is returned.
    return levelIndex >= 0 && levelIndex < BuildLevelCount() ? 1.0f : 0.0f;
}

int Application_Get_Custom_PropStreamedBytes()
{
    return 0;
}

bool Application_CUSTOM_CanStreamedLevelBeLoaded(int levelIndex)
{
    // The same range test as the progress query, so a level that can be loaded is one whose
    // progress is 1.0f. Asset bundle scenes have no index here and are found only by name.
    return levelIndex >= 0 && levelIndex < BuildLevelCount();
}

// ---- platform facts

bool Application_Get_Custom_PropIsPlaying()
{
    return IsWorldPlaying();
}

bool Application_Get_Custom_PropIsEditor()
{
    return false;
}

bool Application_Get_Custom_PropIsWebPlayer()
{
    // Both operands are constants: 8 equals neither 3 nor 5, so this is false for the platform
    // reported here and follows kRuntimePlatform if that changes.
    return kRuntimePlatform == kOSXWebPlayer || kRuntimePlatform == kWindowsWebPlayer;
}

int Application_Get_Custom_PropPlatform()
{
    return kRuntimePlatform;
}

bool Application_Get_Custom_PropRunInBackground()
{
    return GetPlayerRunInBackground();
}

void Application_Set_Custom_PropRunInBackground(unsigned char run)
{
    // Script booleans arrive as a byte; comparing with zero makes any nonzero value true.
    SetPlayerRunInBackground(run != 0);
}

bool Application_Get_Custom_PropIsBatchmode()
{
    return IsBatchmode();
}

bool Application_Get_Custom_PropIsHumanControllingUs()
{
    return IsHumanControllingUs();
}

bool Application_Get_Custom_PropIsRunningUnitTests()
{
    return IsRunningUnitTests();
}

bool Application_CUSTOM_HasARGV(ICallString name)
{
    // The null test comes first so that a null name is never converted; it simply counts as an
    // argument that was not given.
    return !name.IsNull() && HasARGV(name.AsUTF8());
}

ScriptingString* Application_CUSTOM_GetValueForARGV(ICallString name)
{
    // A null name yields a script string object rather than null, so callers get the same kind of
    // result as for a real lookup.
    if (name.IsNull())
        return NewString(std::string());
    return NewString(GetFirstValueForARGV(name.AsUTF8()));
}

void Application_CUSTOM_DontDestroyOnLoad(ICallObject object)
{
    Object* target = object.GetPtr();
    // The marking function is fetched through a getter on each call and may be absent. The object
    // is left unmarked if either it or the function is null.
    DontDestroyOnLoadFunction mark = GetDontDestroyOnLoadFunction();
    if (target != nullptr && mark != nullptr)
        mark(*target);
}

// ---- folders

ScriptingString* Application_Get_Custom_PropDataPath()
{
    return NewString(GetAppDataPath());
}

ScriptingString* Application_Get_Custom_PropStreamingAssetsPath()
{
    return NewString(GetStreamingAssetsPath());
}

ScriptingString* Application_Get_Custom_PropPersistentDataPath()
{
    return NewString(GetPersistentDataPathApplicationSpecific());
}

ScriptingString* Application_Get_Custom_PropTemporaryCachePath()
{
    return NewString(GetTemporaryCachePathApplicationSpecific());
}

// Player settings texts, empty without player settings.
template <DerudStr PlayerSettings::*Field>
ScriptingString* PlayerSettingsText()
{
    // The field is a template argument, so each setting gets its own function with its own
    // address, which the table below needs because these calls carry no argument to choose a
    // field. Building the string from c_str() ends it at the first zero byte.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return NewString(settings != nullptr ? std::string((settings->*Field).c_str()) : std::string());
}

// ---- versions and bundle facts

ScriptingString* Application_Get_Custom_PropDerudVersion()
{
    return scripting_string_new(kDerudVersionText);
}

int Application_CUSTOM_GetBuildDerudVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings the answer is 0, the same number GetNumericDerudVersion gives for a
    // null string.
    return settings != nullptr ? (int)settings->GetNumericVersion() : 0;
}

int Application_CUSTOM_GetNumericDerudVersion(ICallString version)
{
    return version.IsNull() ? 0 : (int)GetNumericVersion(version.AsUTF8());
}

ScriptingString* Application_Get_Custom_PropVersion()
{
    return NewString(GetApplicationInfo()->GetVersion());
}

ScriptingString* Application_Get_Custom_PropBundleIdentifier()
{
    return NewString(GetApplicationInfo()->GetBundleIdentifier());
}

int Application_Get_Custom_PropInstallMode()
{
    return GetApplicationInfo()->GetInstallMode();
}

int Application_Get_Custom_PropSandboxType()
{
    return GetApplicationInfo()->GetSandboxType();
}

bool Application_CUSTOM_RequestAdvertisingIdentifierAsync(ScriptingObject* callback)
{
    return GetAdsIdHandler()->RequestAdsIdAsync(callback);
}

bool Application_Get_Custom_PropWebSecurityEnabled()
{
    return false;
}

ScriptingString* Application_Get_Custom_PropWebSecurityHostUrl()
{
    return scripting_string_new("");
}

int Application_Get_Custom_PropTargetFrameRate()
{
    return GetTargetFrameRate();
}

void Application_Set_Custom_PropTargetFrameRate(int rate)
{
    SetTargetFrameRate(rate);
}

int Application_Get_Custom_PropStackTraceLogType()
{
    return (int)GetStackTraceLogType();
}

void Application_Set_Custom_PropStackTraceLogType(int type)
{
    // The number from script is cast without a range check, and the getter casts the stored value
    // back, so the script enum and StackTraceLogType must use the same numbering.
    SetStackTraceLogType((StackTraceLogType)type);
}

int Application_Get_Custom_PropBackgroundLoadingPriority()
{
    PreloadManager* preload = GetPreloadManager();
    // Without a preload manager this reports normal priority, and the setter below then drops its
    // value rather than keeping it for later.
    return preload != nullptr ? (int)preload->GetThreadPriority() : (int)kNormalPriority;
}

void Application_Set_Custom_PropBackgroundLoadingPriority(int priority)
{
    if (PreloadManager* preload = GetPreloadManager())
        preload->SetThreadPriority((ThreadPriority)priority);
}

int Application_Get_Custom_PropInternetReachability()
{
    // Starts at zero so it holds a defined value even if the read fails. The success flag travels
    // separately, and NetworkReachabilityFromFlags checks it first.
    uint32_t flags = 0;
    const bool readable = GetInternetReachabilityFlags(flags);
    return NetworkReachabilityFromFlags(readable, flags);
}

bool Application_Get_Custom_PropSubmitAnalytics()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetSubmitAnalytics();
}

// There is no page to call into.
void Application_CUSTOM_Internal_ExternalCall(ICallString script)
{
    // The call is only written to the log. The script text is passed as an argument to "%s", so
    // percent signs in it are not taken as format directives.
    const std::string text = script.AsUTF8();
    LogString(Format("External Call: %s", text.c_str()));
}

// ---- Platform answers -----------------------------------------------------------------------

void Application_CUSTOM_CaptureScreenshot(ICallString filename, int superSize)
{
    QueueScreenshot(filename.AsUTF8(), superSize);
}

void Application_CUSTOM_OpenURL(ICallString url)
{
    GetPlayerPlatform().OpenURL(url.AsUTF8());
}

int Application_Get_Custom_PropSystemLanguage()
{
    return GetPlayerPlatform().GetSystemLanguage();
}

// ---- User authorization ---------------------------------------------------------------------
// The capture permissions of the platform (camera 1, microphone 2) answer these; the engine's
// own authorization record answers the reply and the request mode.

ScriptingObject* Application_CUSTOM_RequestUserAuthorization(int mode)
{
    // The global function starts the request and this wrapper only packages its result, which may
    // be null.
    AsyncOperation* operation = ::RequestUserAuthorization(mode);
    ScriptingClass* klass = GetCoreScriptingClasses().asyncOperation;
    // A request while another waits was logged; script code still gets an operation, one that
    // holds nothing (its members raise "GetRef", its finaliser releases nothing).
    if (operation == nullptr)
        return klass != nullptr ? scripting_object_new(klass) : nullptr;
    return NewScriptAsyncOperation(klass, operation);
}

bool Application_CUSTOM_HasUserAuthorization(int mode)
{
    // The permission query returns a number rather than a yes or no, and only 1 counts as
    // authorized. Every other result reads as false to scripts.
    return GetAVCapturePermissionMultiple(mode) == 1;
}

void Application_CUSTOM_ReplyToUserAuthorizationRequest(unsigned char reply, unsigned char remember)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
}

int Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
{
    return GetUserAuthorizationManager().GetUserAuthorizationRequestMode();
}

// One table row. The function is held as an untyped pointer because the bodies have different
// signatures, so agreement with the script declaration has to be checked by hand.
struct ApplicationInternalCall
{
    const char* name;
    const void* function;
};

// Joins the literals into the full name, so "Quit" becomes "VuzerAroved.Application::Quit". The
// body must contain no comma outside parentheses: PlayerSettingsText with one template argument
// works, but a second would be split off as another macro argument.
#define DERUD_APPLICATION_ICALL(member, body) {"VuzerAroved.Application::" member, reinterpret_cast<const void*>(&body)}

// A new native member needs a row here as well as a body, since registration sees nothing but this
// table. The names must match the script members exactly, including the get_ and set_ prefixes of
// properties.
const ApplicationInternalCall kApplicationInternalCalls[] = {
    DERUD_APPLICATION_ICALL("Quit", Application_CUSTOM_Quit),
    DERUD_APPLICATION_ICALL("CancelQuit", Application_CUSTOM_CancelQuit),
    DERUD_APPLICATION_ICALL("get_isLoadingLevel", Application_Get_Custom_PropIsLoadingLevel),
    DERUD_APPLICATION_ICALL("get_levelCount", Application_Get_Custom_PropLevelCount),
    DERUD_APPLICATION_ICALL("GetStreamProgressForLevelByName", Application_CUSTOM_GetStreamProgressForLevelByName),
    DERUD_APPLICATION_ICALL("GetStreamProgressForLevel", Application_CUSTOM_GetStreamProgressForLevel),
    DERUD_APPLICATION_ICALL("get_streamedBytes", Application_Get_Custom_PropStreamedBytes),
    DERUD_APPLICATION_ICALL("CanStreamedLevelBeLoadedByName", Application_CUSTOM_CanStreamedLevelBeLoadedByName),
    DERUD_APPLICATION_ICALL("CanStreamedLevelBeLoaded", Application_CUSTOM_CanStreamedLevelBeLoaded),
    DERUD_APPLICATION_ICALL("get_isPlaying", Application_Get_Custom_PropIsPlaying),
    DERUD_APPLICATION_ICALL("get_isEditor", Application_Get_Custom_PropIsEditor),
    DERUD_APPLICATION_ICALL("get_isWebPlayer", Application_Get_Custom_PropIsWebPlayer),
    DERUD_APPLICATION_ICALL("get_platform", Application_Get_Custom_PropPlatform),
    DERUD_APPLICATION_ICALL("get_runInBackground", Application_Get_Custom_PropRunInBackground),
    DERUD_APPLICATION_ICALL("set_runInBackground", Application_Set_Custom_PropRunInBackground),
    DERUD_APPLICATION_ICALL("get_isBatchmode", Application_Get_Custom_PropIsBatchmode),
    DERUD_APPLICATION_ICALL("get_isHumanControllingUs", Application_Get_Custom_PropIsHumanControllingUs),
    DERUD_APPLICATION_ICALL("get_isRunningUnitTests", Application_Get_Custom_PropIsRunningUnitTests),
    DERUD_APPLICATION_ICALL("HasARGV", Application_CUSTOM_HasARGV),
    DERUD_APPLICATION_ICALL("GetValueForARGV", Application_CUSTOM_GetValueForARGV),
    DERUD_APPLICATION_ICALL("DontDestroyOnLoad", Application_CUSTOM_DontDestroyOnLoad),
    DERUD_APPLICATION_ICALL("get_dataPath", Application_Get_Custom_PropDataPath),
    DERUD_APPLICATION_ICALL("get_streamingAssetsPath", Application_Get_Custom_PropStreamingAssetsPath),
    DERUD_APPLICATION_ICALL("get_persistentDataPath", Application_Get_Custom_PropPersistentDataPath),
    DERUD_APPLICATION_ICALL("get_temporaryCachePath", Application_Get_Custom_PropTemporaryCachePath),
    DERUD_APPLICATION_ICALL("get_srcValue", PlayerSettingsText<&PlayerSettings::srcValue>),
    DERUD_APPLICATION_ICALL("get_absoluteURL", PlayerSettingsText<&PlayerSettings::absoluteURL>),
    DERUD_APPLICATION_ICALL("Internal_ExternalCall", Application_CUSTOM_Internal_ExternalCall),
    DERUD_APPLICATION_ICALL("get_derudVersion", Application_Get_Custom_PropDerudVersion),
    DERUD_APPLICATION_ICALL("GetBuildDerudVersion", Application_CUSTOM_GetBuildDerudVersion),
    DERUD_APPLICATION_ICALL("GetNumericDerudVersion", Application_CUSTOM_GetNumericDerudVersion),
    DERUD_APPLICATION_ICALL("get_version", Application_Get_Custom_PropVersion),
    DERUD_APPLICATION_ICALL("get_bundleIdentifier", Application_Get_Custom_PropBundleIdentifier),
    DERUD_APPLICATION_ICALL("get_installMode", Application_Get_Custom_PropInstallMode),
    DERUD_APPLICATION_ICALL("get_sandboxType", Application_Get_Custom_PropSandboxType),
    DERUD_APPLICATION_ICALL("get_productName", PlayerSettingsText<&PlayerSettings::productName>),
    DERUD_APPLICATION_ICALL("get_companyName", PlayerSettingsText<&PlayerSettings::companyName>),
    DERUD_APPLICATION_ICALL("get_cloudProjectId", PlayerSettingsText<&PlayerSettings::cloudProjectId>),
    DERUD_APPLICATION_ICALL("RequestAdvertisingIdentifierAsync", Application_CUSTOM_RequestAdvertisingIdentifierAsync),
    DERUD_APPLICATION_ICALL("get_webSecurityEnabled", Application_Get_Custom_PropWebSecurityEnabled),
    DERUD_APPLICATION_ICALL("get_webSecurityHostUrl", Application_Get_Custom_PropWebSecurityHostUrl),
    DERUD_APPLICATION_ICALL("ForceCrash", Application_CUSTOM_ForceCrash),
    DERUD_APPLICATION_ICALL("get_targetFrameRate", Application_Get_Custom_PropTargetFrameRate),
    DERUD_APPLICATION_ICALL("set_targetFrameRate", Application_Set_Custom_PropTargetFrameRate),
    DERUD_APPLICATION_ICALL("SetLogCallbackDefined", Application_CUSTOM_SetLogCallbackDefined),
    DERUD_APPLICATION_ICALL("get_stackTraceLogType", Application_Get_Custom_PropStackTraceLogType),
    DERUD_APPLICATION_ICALL("set_stackTraceLogType", Application_Set_Custom_PropStackTraceLogType),
    DERUD_APPLICATION_ICALL("get_backgroundLoadingPriority", Application_Get_Custom_PropBackgroundLoadingPriority),
    DERUD_APPLICATION_ICALL("set_backgroundLoadingPriority", Application_Set_Custom_PropBackgroundLoadingPriority),
    DERUD_APPLICATION_ICALL("get_internetReachability", Application_Get_Custom_PropInternetReachability),
    DERUD_APPLICATION_ICALL("get_submitAnalytics", Application_Get_Custom_PropSubmitAnalytics),
    DERUD_APPLICATION_ICALL("CaptureScreenshot", Application_CUSTOM_CaptureScreenshot),
    DERUD_APPLICATION_ICALL("OpenURL", Application_CUSTOM_OpenURL),
    DERUD_APPLICATION_ICALL("get_systemLanguage", Application_Get_Custom_PropSystemLanguage),
    DERUD_APPLICATION_ICALL("get_isShowingSplashScreen", Application_Get_Custom_PropIsShowingSplashScreen),
    DERUD_APPLICATION_ICALL("RequestUserAuthorization", Application_CUSTOM_RequestUserAuthorization),
    DERUD_APPLICATION_ICALL("HasUserAuthorization", Application_CUSTOM_HasUserAuthorization),
    DERUD_APPLICATION_ICALL("ReplyToUserAuthorizationRequest", Application_CUSTOM_ReplyToUserAuthorizationRequest),
    DERUD_APPLICATION_ICALL("GetUserAuthorizationRequestMode_Internal", Application_CUSTOM_GetUserAuthorizationRequestMode_Internal),
};

#undef DERUD_APPLICATION_ICALL

void RegisterApplicationBindings()
{
    // The range covers the whole array, so rows can be added or removed without keeping a count.
    for (const ApplicationInternalCall& call : kApplicationInternalCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Passes the registration function on when this object is constructed. Nothing here calls that
// function directly, so removing the object would leave the table unregistered.
InternalCallRegistration sApplicationBindingsRegistration(&RegisterApplicationBindings);
}
