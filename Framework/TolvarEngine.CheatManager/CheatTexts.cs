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
        // The canvas console's objects, layer, shader, font and captions.
        public const string ConsoleLayer = "UI";
        public const string BuiltinFont = "Arial.ttf";
        public const string UIShader = "UI/Default";
        public const string CanvasName = "Canvas";
        public const string RootName = "CheatConsole";
        public const string PanelName = "Panel";
        public const string TopBarName = "TopBar";
        public const string PreviousName = "Previous";
        public const string NextName = "Next";
        public const string TitleName = "Title";
        public const string MoveName = "Move";
        public const string CloseName = "Close";
        public const string ListName = "List";
        public const string ResizeName = "Resize";
        public const string SelectionName = "Selection";
        public const string KeyboardAnchorName = "Keyboards";
        public const string SeparatorName = "Separator";
        public const string LineName = "Line";
        public const string LabelName = "Label";
        public const string SlidingAreaName = "SlidingArea";
        public const string HandleName = "Handle";
        public const string BackgroundName = "Background";
        public const string CheckmarkName = "Checkmark";
        public const string PlaceholderName = "Placeholder";
        public const string TextName = "Text";
        public const string ViewportName = "Viewport";
        public const string ContentName = "Content";
        public const string HorizontalBarName = "HorizontalBar";
        public const string VerticalBarName = "VerticalBar";
        public const string PreviousCaption = "<";
        public const string NextCaption = ">";
        public const string MoveCaption = "+";
        public const string CloseConsoleCaption = "X";
        public const string ResizeCaption = "//";
        public const string InputDefault = "";
        public const string KeysName = "Keys";
        public const string KeyboardTextName = "Display";
        public const string PointText = ".";
        public const string FirstPointText = "0.";
        // {0}: the keyboard, {1}: its children, {2}: its slots.
        public const string TooManyKeys = "Cheats: the keyboard {0} has {1} keys for {2} slots; the extra keys are ignored.";
        // {0}: the typed text.
        public const string KeyboardRejected = "Cheats: \"{0}\" is not a value of this argument.";
        public const string WordKeyboardMissing = "Cheats: no word keyboard is set; text arguments are typed in their fields only.";
        public const string NumKeyboardMissing = "Cheats: no number keyboard is set; number arguments are typed in their fields only.";
        public const string NoDisplay = "Cheats: the console prefab has no display component.";
    }
}
