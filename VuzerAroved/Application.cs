using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;
using System.Threading;
using VuzerAroved.SceneManagement;

namespace VuzerAroved
{
    // The application facade: platform and version facts, folders, frame rate, quitting, and the
    // two log-message events. The engine forwards every logged message to CallLogCallback once a
    // handler has been added; forwarding then stays on for the rest of the run.
    //
    // Threading: handlers are added and removed on the main thread (no lock); CallLogCallback
    // runs on whichever thread logged, and only the threaded handlers run off the main thread.
    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);
        public delegate void AdvertisingIdentifierCallback(string advertisingId, bool trackingEnabled, string errorMsg);

        // In this order: the stored advertising callback (nothing here sets it), the main-thread
        // handler, the threaded handler, and the one handler of the obsolete registration.
        #pragma warning disable 649
        static AdvertisingIdentifierCallback s_AdvertisingIdentifierCallback;
        #pragma warning restore 649
        static LogCallback s_LogCallbackHandler;
        static LogCallback s_LogCallbackHandlerThreaded;
        static volatile LogCallback s_RegisterLogCallbackDeprecated;

        // The fixed texts of ExternalCall's call text.
        const string kExternalNull = "null";
        const string kExternalSeparator = ",";
        const string kExternalListOpen = "[";
        const string kExternalListClose = "]";

        // ---- Quitting and levels

        // Takes effect at the end of the current frame; CancelQuit later in the same frame withdraws it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        [Obsolete("This property is deprecated, please use LoadLevelAsync to detect if a specific scene is currently loading.")]
        public static extern bool isLoadingLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("Use SceneManager.sceneCountInBuildSettings")]
        public static extern int levelCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetStreamProgressForLevelByName(string levelName);

        public static extern int streamedBytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName)
        {
            return CanStreamedLevelBeLoadedByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CanStreamedLevelBeLoadedByName(string levelName);

        [Obsolete("Use SceneManager to determine what scenes have been loaded")]
        public static int loadedLevel
        {
            get { return SceneManager.GetActiveScene().buildIndex; }
        }

        [Obsolete("Use SceneManager to determine what scenes have been loaded")]
        public static string loadedLevelName
        {
            get { return SceneManager.GetActiveScene().name; }
        }

        [Obsolete("Use SceneManager.LoadScene")]
        public static void LoadLevel(int index)
        {
            SceneManager.LoadScene(index, LoadSceneMode.Single);
        }

        [Obsolete("Use SceneManager.LoadScene")]
        public static void LoadLevel(string name)
        {
            SceneManager.LoadScene(name, LoadSceneMode.Single);
        }

        [Obsolete("Use SceneManager.LoadScene")]
        public static void LoadLevelAdditive(int index)
        {
            SceneManager.LoadScene(index, LoadSceneMode.Additive);
        }

        [Obsolete("Use SceneManager.LoadScene")]
        public static void LoadLevelAdditive(string name)
        {
            SceneManager.LoadScene(name, LoadSceneMode.Additive);
        }

        [Obsolete("Use SceneManager.LoadSceneAsync")]
        public static AsyncOperation LoadLevelAsync(int index)
        {
            return SceneManager.LoadSceneAsync(index, LoadSceneMode.Single);
        }

        [Obsolete("Use SceneManager.LoadSceneAsync")]
        public static AsyncOperation LoadLevelAsync(string levelName)
        {
            return SceneManager.LoadSceneAsync(levelName, LoadSceneMode.Single);
        }

        [Obsolete("Use SceneManager.LoadSceneAsync")]
        public static AsyncOperation LoadLevelAdditiveAsync(int index)
        {
            return SceneManager.LoadSceneAsync(index, LoadSceneMode.Additive);
        }

        [Obsolete("Use SceneManager.LoadSceneAsync")]
        public static AsyncOperation LoadLevelAdditiveAsync(string levelName)
        {
            return SceneManager.LoadSceneAsync(levelName, LoadSceneMode.Additive);
        }

        [Obsolete("Use SceneManager.UnloadScene")]
        public static bool UnloadLevel(int index)
        {
            return SceneManager.UnloadScene(index);
        }

        [Obsolete("Use SceneManager.UnloadScene")]
        public static bool UnloadLevel(string scenePath)
        {
            return SceneManager.UnloadScene(scenePath);
        }

        // ---- Platform facts

        public static extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isEditor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isWebPlayer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern RuntimePlatform platform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("use Application.isEditor instead")]
        public static bool isPlayer
        {
            get { return !isEditor; }
        }

        public static bool isMobilePlatform
        {
            get
            {
                switch (platform)
                {
                    case RuntimePlatform.IPhonePlayer:
                    case RuntimePlatform.Android:
                    case RuntimePlatform.WP8Player:
                    case RuntimePlatform.BlackBerryPlayer:
                    case RuntimePlatform.TizenPlayer:
                    case RuntimePlatform.WSAPlayerX86:
                    case RuntimePlatform.WSAPlayerX64:
                    case RuntimePlatform.WSAPlayerARM:
                        return true;
                    default:
                        return false;
                }
            }
        }

        public static bool isConsolePlatform
        {
            get
            {
                RuntimePlatform p = platform;
                return p == RuntimePlatform.PS3 || p == RuntimePlatform.XBOX360 || p == RuntimePlatform.PS4 ||
                       p == RuntimePlatform.XboxOne;
            }
        }

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool isBatchmode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        internal static extern bool isHumanControllingUs
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        internal static extern bool isRunningUnitTests
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool HasARGV(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetValueForARGV(string name);

        [Obsolete("Use Object.DontDestroyOnLoad instead")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object mono);

        // ---- Folders

        public static extern string dataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string streamingAssetsPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string persistentDataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string temporaryCachePath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string srcValue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string absoluteURL
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // ---- Versions and bundle facts

        public static extern string derudVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetBuildDerudVersion();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetNumericDerudVersion(string version);

        public static extern string version
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string bundleIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern ApplicationInstallMode installMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern ApplicationSandboxType sandboxType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string productName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string companyName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string cloudProjectId
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Saves the next presented frame as a PNG below persistentDataPath (whatever the name's
        // extension); superSize 2..16 renders the cameras that many times larger. The file is
        // written on a background thread after that frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename)
        {
            CaptureScreenshot(filename, 0);
        }

        // The callback runs before this returns (the identifier is answered at once here).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback delegateMethod);

        // Hands the URL to the platform's opener (on this machine the desktop's, with the URL as
        // one argument); nothing is reported back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        public static extern SystemLanguage systemLanguage
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // True until the splash screen's fade has completed.
        public static extern bool isShowingSplashScreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Asks the user for the devices of `mode`. The operation is done at once when every device
        // is already decided, else once the last answer has arrived (in the frame's
        // platform-events step). While another request waits, the error "A RequestUserAuthorization
        // is already pending." is logged and the operation returned holds no request.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        // True only when every device of `mode` is granted.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        public static void ReplyToUserAuthorizationRequest(bool reply)
        {
            ReplyToUserAuthorizationRequest(reply, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        // The devices the engine's own authorization request asks for (0 when none is asked).
        public static int GetUserAuthorizationRequestMode()
        {
            return GetUserAuthorizationRequestMode_Internal();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        public static extern bool webSecurityEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string webSecurityHostUrl
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("For internal use only")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ForceCrash(int mode);

        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern StackTraceLogType stackTraceLogType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern ThreadPriority backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // From the platform's reachability flags for any internet address; never the carrier's
        // network on this machine.
        public static extern NetworkReachability internetReachability
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool submitAnalytics
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // ---- Web page calls: there is no page, the engine logs the call text.

        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildInvocationForArguments(functionName, args));
        }

        public static void ExternalEval(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExternalCall(string script);

        static string BuildInvocationForArguments(string functionName, object[] args)
        {
            StringBuilder text = new StringBuilder();
            text.Append(functionName);
            text.Append('(');
            AppendArguments(text, args);
            text.Append(')');
            text.Append(';');
            return text.ToString();
        }

        static void AppendArguments(StringBuilder text, IEnumerable args)
        {
            if (args == null)
                return;
            bool first = true;
            foreach (object arg in args)
            {
                if (!first)
                    text.Append(kExternalSeparator);
                first = false;
                AppendArgument(text, arg);
            }
        }

        static void AppendArgument(StringBuilder text, object arg)
        {
            if (arg == null)
                text.Append(kExternalNull);
            else if (arg is string)
                AppendQuoted(text, (string)arg);
            else if (arg is int || arg is uint || arg is short || arg is ushort || arg is byte || arg is sbyte)
                text.Append(Convert.ToString(arg, CultureInfo.InvariantCulture));
            else if (arg is float || arg is double)
                text.Append(Convert.ToString(arg, CultureInfo.InvariantCulture));
            else if (arg is char)
            {
                char c = (char)arg;
                if (c == '"')
                    text.Append("\"\\\"\"");
                else
                    text.Append('"').Append(c).Append('"');
            }
            else if (arg is IList)
            {
                text.Append(kExternalListOpen);
                AppendArguments(text, (IList)arg);
                text.Append(kExternalListClose);
            }
            else
                AppendQuoted(text, arg.ToString());
        }

        // Backslash, quote and line breaks escaped; carriage returns, NULs and form feeds dropped.
        static void AppendQuoted(StringBuilder text, string value)
        {
            text.Append('"');
            foreach (char c in value)
            {
                switch (c)
                {
                    case '\\': text.Append("\\\\"); break;
                    case '"': text.Append("\\\""); break;
                    case '\n': text.Append("\\n"); break;
                    case '\t': text.Append("\\t"); break;
                    case '\r':
                    case '\0':
                    case '\f':
                        break;
                    default: text.Append(c); break;
                }
            }
            text.Append('"');
        }

        // ---- Log events

        public static event LogCallback logMessageReceived
        {
            add
            {
                s_LogCallbackHandler += value;
                SetLogCallbackDefined(true);
            }
            remove
            {
                s_LogCallbackHandler -= value;
            }
        }

        public static event LogCallback logMessageReceivedThreaded
        {
            add
            {
                s_LogCallbackHandlerThreaded += value;
                SetLogCallbackDefined(true);
            }
            remove
            {
                s_LogCallbackHandlerThreaded -= value;
            }
        }

        [Obsolete("Application.RegisterLogCallback is deprecated. Use Application.logMessageReceived instead.")]
        public static void RegisterLogCallback(LogCallback handler)
        {
            RegisterLogCallback(handler, false);
        }

        [Obsolete("Application.RegisterLogCallbackThreaded is deprecated. Use Application.logMessageReceivedThreaded instead.")]
        public static void RegisterLogCallbackThreaded(LogCallback handler)
        {
            RegisterLogCallback(handler, true);
        }

        // At most one handler registered this way is active; handlers of the events stay.
        static void RegisterLogCallback(LogCallback handler, bool threaded)
        {
            Thread.MemoryBarrier();
            LogCallback previous = s_RegisterLogCallbackDeprecated;
            Thread.MemoryBarrier();
            if (previous != null)
            {
                logMessageReceived -= previous;
                logMessageReceivedThreaded -= previous;
            }
            Thread.MemoryBarrier();
            s_RegisterLogCallbackDeprecated = handler;
            Thread.MemoryBarrier();
            if (handler == null)
                return;
            if (threaded)
                logMessageReceivedThreaded += handler;
            else
                logMessageReceived += handler;
        }

        // Nothing is caught: a throwing handler ends the dispatch, and the engine logs the
        // exception without handing that message to the handlers again.
        [RequiredByNativeCode]
        static void CallLogCallback(string logString, string stackTrace, LogType type, bool invokedOnMainThread)
        {
            if (invokedOnMainThread)
            {
                LogCallback handler = s_LogCallbackHandler;
                if (handler != null)
                    handler(logString, stackTrace, type);
            }
            LogCallback threaded = s_LogCallbackHandlerThreaded;
            if (threaded != null)
                threaded(logString, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetLogCallbackDefined(bool defined);

        // iOS.Device.advertisingIdentifier answers the stored callback through this.
        internal static void InvokeOnAdvertisingIdentifierCallback(string advertisingId, bool trackingEnabled)
        {
            if (s_AdvertisingIdentifierCallback != null)
                s_AdvertisingIdentifierCallback(advertisingId, trackingEnabled, string.Empty);
        }
    }
}
