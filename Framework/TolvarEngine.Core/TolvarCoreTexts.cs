namespace TolvarEngine
{
    // Every fixed text of this assembly; tests compare against these members.
    public static class TolvarCoreTexts
    {
        // {0}: the manager type's simple name.
        public const string SingletonMissing = "MonoSingleton: no instance of {0} is registered.";
        public const string SingletonCreateFailed = "MonoSingleton: an instance of {0} could not be created.";
        public const string DeprecatedCollider = "Will remove in the next version of nimbalt, project have to manage \"Collider\" depending the need.";
        public const string DeprecatedRigidbody = "Will remove in the next version of nimbalt, project have to manage \"Rigidbody\" depending the need.";
        public const string DeprecatedRenderer = "Will remove in the next version of nimbalt, project have to manage \"Renderer\" depending the need.";
        public const string DeprecatedAnimation = "Will remove in the next version of nimbalt, project have to manage \"Animation\" depending the need.";
        public const string DeprecatedCamera = "Will remove in the next version of nimbalt, project have to manage \"Camera\" depending the need.";

        // Coroutines.
        public const string CoroutineHostName = "[CoroutineManager]";
        public const string CoroutineOwnerName = "[CoroutineOwner]";
        public const string CoroutineScriptArgument = "script";
        public const string CoroutineBadState = "CoroutineEx: unknown state; the coroutine ends.";

        // Message bus. {0}: key; {1}, {2}: target and listener, or type names.
        public const string MessengerAddListener = "MESSENGER AddListener \t\"{0}\"\t{{{1}}} -> {2}";
        public const string MessengerRemoveListener = "MESSENGER RemoveListener \t\"{0}\"\t{{{1}}} -> {2}";
        public const string MessengerBroadcast = "MESSENGER {0:HH:mm:ss.fff}\t\t\tInvoking \t\"{1}\"";
        public const string MessengerNoListener = "Broadcasting message \"{0}\" but no listener found.";
        public const string MessengerBroadcastSignature = "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.";
        public const string MessengerListenerSignature = "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type {1} and listener being added has type {2}";
        public const string MessengerRemoveSignature = "Attempting to remove listener with inconsistent signature for event type {0}. Current listeners have type {1} and listener being removed has type {2}";

        // Paths. The framework's folder, the project folder above it, the resource-folder
        // marker and the parent steps of Up.
        public const string FrameworkFolder = "Nimbalt";
        public const string ProjectFolder = "Assets";
        public const string ResourcesMarker = "/Resources/";
        public const string ParentFolder = "..";
        public const string ParentSeparator = "/";
        public const char ExtensionDot = '.';
        // The well-known paths: entry texts in table order (see NimbaltPath). Entry 7 lies
        // under a "Resources" folder so its configuration assets load by resource name.
        public static readonly string[] WellKnownPathTexts =
        {
            "Assets",                 // 0
            "Core",                   // 1
            "Editor",                 // 2: under 1
            "Scripts",                // 3: under 1
            "Prefabs",                // 4: under 1
            "Library",                // 5
            "ProjectSettings",        // 6
            "Resources/NimbaltConfig",// 7
            "Editor",                 // 8
            "Resolution",             // 9
            "Temp",                   // 10
            "Data",                   // 11
            "Icons",                  // 12: under 8
            "Skins",                  // 13: under 8
            "Presets",                // 14: under 9
            "Templates",              // 15: under 8
            "Gizmos",                 // 16: under 8
            "RDataConfig.asset",      // 17: under 7
            "ResolutionConfig.asset", // 18: under 7
            "Layouts",                // 19: under 8
            "MultiSpriteConfig.asset",// 20: under 7
            "PoolConfig.asset",       // 21: under 7
            "Bundles",                // 22: under 11
            "SoundConfig.asset",      // 23: under 7
            "LayerSettings.asset",    // 24: under 7
            "Saves",                  // 25: under 11
            "",                       // 26
        };

        // Older helpers: Null<T> compares against this text.
        public const string NullMarker = "null";

        // HSBColor.ToString labels.
        public const string HsbFormat = "H:{0} S:{1} B:{2} A:{3}";
    }
}
