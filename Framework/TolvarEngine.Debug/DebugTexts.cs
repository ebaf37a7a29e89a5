namespace TolvarEngine
{
    // Every fixed text of the facade's assembly. Tests compare against these members.
    public static class DebugTexts
    {
        public const string LoggerNameSeparator = ".";
        public const string EngineConsoleAppenderName = "DerudDebugAppender";
        public const string OnScreenAppenderName = "ConsolePlusAppender";
        public const string DefaultSetupDone = "Logging: default set-up (engine console and on-screen console).";
        // {0}: the set-up class, {1}: the failure.
        public const string CustomSetupFailed = "Logging: the set-up class {0} failed ({1}); the default set-up runs instead.";

        public const string Tab = "\t";
        public const string DescriptionSeparator = "\n";
        // {0}: the expected engine type's name.
        public const string NullDescription = "null {0}";
        public const string NullPartialDescription = "(null {0})";
        // {0}: indentation, {1}: the body.
        public const string FullDescriptionFormat = "{0}{1}";
        // {0}: indentation, {1}: name, {2}: type, {3}: instance id, {4}: hide flags.
        public const string ObjectFormat = "{1} ({2}) id={3} hideFlags={4}";
        // {0}: indentation, {1}: the object part, {2}: activeInHierarchy, {3}: activeSelf,
        // {4}: isStatic, {5}: layer, {6}: tag, {7}: the transform, {8}: the components.
        public const string GameObjectFormat = "{1} activeInHierarchy={2} activeSelf={3} isStatic={4} layer={5} tag={6}\n{0}transform:\n{7}\n{0}components:{8}";
        // {0}: indentation, {1}: the component part, {2}: the children, {3} to {8}: local and world
        // position, local and world angles, local and lossy scale.
        public const string TransformFormat = "{1} localPosition={3} position={4} localEulerAngles={5} eulerAngles={6} localScale={7} lossyScale={8}\n{0}children:{2}";
        public const string TypeObject = "Object";
        public const string TypeGameObject = "GameObject";
        public const string TypeComponent = "Component";
        public const string TypeTransform = "Transform";
    }
}
