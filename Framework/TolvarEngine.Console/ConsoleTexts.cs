namespace TolvarEngine
{
    // Every fixed text of the console assembly. Tests compare against these members.
    public static class ConsoleTexts
    {
        public static readonly string[] LevelDisplayNames = { "DEBUG", "INFO", "WARN", "ERROR", "FATAL" };
        public const string Unknown = "?";
        public const string FieldSeparator = " ";
        public const string MemberSeparator = ".";
        public const string LineSeparator = ":";
        public const string ThreadOpen = "[";
        public const string ThreadClose = "]";
        public const string LocationOpen = " (";
        public const string Close = ")";
        public const string FileOpen = "<";
        public const string FileClose = ">";
        public const string CallSuffix = "()";
        public const string FrameIndent = "    ";
        public const string MillisecondsUnit = "ms";
        public const string DomainPrefix = "domain:";
        public const string UserNamePrefix = "user:";
        public const string IdentityPrefix = "identity:";
        public const string LineBreak = "\n";
        // {0}: the piece, {1}: its first character's index, {2}: its last character's index.
        public const string PieceFormat = "[{1}..{2}] {0}";
        public const string PumpName = "LoggingListenerPump";

        // The on-screen console.
        public const string ScreenObjectName = "ConsolePlusScreen";
        public const string ShowLabel = "Show";
        public const string HideLabel = "Hide";
        public static readonly string[] TabLabels = { "Log", "Other" };
        public const string OptionsLabel = "Options";
        public const string CloseLabel = "X";
        public const string ClearLabel = "Clear";
        public const string FocusLabel = "Follow";
        public const string OptionsTitle = "Console options";
        public const string DisplaySection = "Display";
        public const string ColorSection = "Text colour";
        public const string LevelSection = "Levels";
        public const string ClassAndMethodLabel = "Class and method";
        public const string FileAndLineLabel = "File and line";
        public const string CallStackLabel = "Call stack";
        public const string FontUpLabel = "A+";
        public const string FontDownLabel = "A-";
        public const string WordWrapLabel = "Wrap";
        public const string ColorLabelOpen = "<b>";
        public static readonly string[] ColorNames = { "Gray</color></b>", "Red</color></b>", "Green</color></b>", "Blue</color></b>",
                                                       "Yellow</color></b>", "Black</color></b>", "White</color></b>" };
        public static readonly string[] LevelPictograms = { "[D]", "[I]", "[W]", "[E]", "[F]" };
        public static readonly string[] LevelToggleOpen = { "<color=#808080>", "<color=#00ff00>", "<color=#ffeb04>",
                                                            "<color=#ff0000>", "<color=#ff00ff>" };
        public const string LevelToggleClose = "</color>";
        // {0}: the level index it carried.
        public const string LevelOutOfRange = "The console got a record of level index {0}, outside 0..4: it is not listed";

        // The error alert banner.
        public const string AlertObjectName = "ConsolePlusAlert";
        public const string AlertCounterSeparator = " / ";
        public const string DismissLabel = "OK";
        public const string RemainingFormat = "0.0";
    }
}
