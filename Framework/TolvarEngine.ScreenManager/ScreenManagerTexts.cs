namespace TolvarEngine
{
    // Every fixed text of the screen manager. Tests compare against these members.
    public static class ScreenManagerTexts
    {
        public const string LoggerSuffix = "";
        // {0}: the manager type, {1}: this object's type, {2}: the registered instance's type.
        public const string SecondManager = "{0}: a {1} starts while a {2} is registered; the newer one takes over.";
        public const string NoLayerSettings = "ScreenManager: no LayerSettings asset; no layer can hold a screen.";
        // {0}: the row, {1}: the layer id.
        public const string DuplicateLayerId = "ScreenManager: layer row {0} repeats layer id {1}; the row is left out.";
        public const string Started = "ScreenManager: layers set up.";
        // {0}: number, {1}: name.
        public const string LayerRootName = "Layer {0} ({1})";
        // {0}: the layer.
        public const string LayerWithoutRoot = "ScreenManager: {0} has no root; one is made.";
        public const string MissingCameraPrefix = "ScreenManager: a camera entry is missing on ";
        // {0}: the screen data.
        public const string ScreenWithoutCameras = "ScreenManager: screen {0} has no cameras.";
        // {0}: the screen data.
        public const string ScreenDestroyed = "ScreenManager: removed screen {0}.";
        public const string EmptyScreenDataPrefix = "ScreenManager: cannot show a screen of an empty reference: ";
        public const string ShowScreenPrefix = "ScreenManager: showing ";
        public const string PrefabPrefix = "ScreenManager: instantiating ";
        public const string InstancePrefix = "ScreenManager: instantiated ";
        // {0}: the target, {1}: the reason.
        public const string ChangeWithoutScreen = "ScreenManager: the change to {0} made no screen ({1}); it ends without one.";
        public const string NoScreenReason = "no UIScreen on the prefab, or the prefab could not be loaded";
        // {0}: the loading screen reference.
        public const string LoadingWithoutComponent = "ScreenManager: loading screen {0} has no UIScreenLoading; the loading ends without redirect.";
        // {0}: the layer id, {1}: the name.
        public const string LayerFormat = "{0}";
        public const string LayerNameSeparator = ": ";
        public const string UnknownLayerMarker = "?";
        public const string LayerOuterFormat = "Layer({0})";
        // Level references are named by scene name under this folder.
        public const string LevelFolder = "Levels";
        public const string BackNavigationId = "ScreenManager.LoadPrevious";
    }
}
