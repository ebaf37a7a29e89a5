namespace TolvarEngine
{
    // Every fixed text of the cheat registry. Tests compare against these members.
    public static class CheatTexts
    {
        public const string ModifierKeyMissing = "Cheats: both modifier keys must be set; shortcuts are off.";
        // {0}: the assembly, {1}: the load error's message.
        public const string TypeLoadFailed = "Cheats: a type of {0} could not be loaded: {1}";
        // {0}: the member's name.
        public const string BadValidationProperty = "Cheats: the validation property {0} must be a bool with a public getter.";
        public const string BadCheatProperty = "Cheats: the property {0} needs a public getter and a public setter.";
        public const string BadValidationMethod = "Cheats: the validation method {0} must take no parameters and return a bool.";
        // {0}: getter, {1}: type.
        public const string UnsupportedPropertyType = "Cheats: {0} returns {1}, which no cheat line can edit.";
        // {0}: method, {1}: the supported types, each followed by the separator.
        public const string UnsupportedParameters = "Cheats: {0} takes a parameter of a type no cheat line can edit; supported: {1}";
        public const string TypeSeparator = ", ";
        // {0}: key, {1}: method.
        public const string DuplicateKey = "Cheats: the key {0} is already bound; the cheat {1} is removed.";
        // {0}: the cheat's title, {1}: the parameter, {2}: the value, {3}: the parameter's type.
        public const string ArgumentOutOfRange = "Cheats: {0} not run: {2} does not fit {1} ({3}).";
        // The immediate-mode console's captions and the separator of a shortcut's keys.
        public const string CloseCaption = "Close";
        public const string RunCaption = "Run";
        public const string ToggleCaption = "";
        public const string ShortcutSeparator = " + ";
        public const string NoDisplay = "Cheats: the console prefab has no display component.";
    }
}
