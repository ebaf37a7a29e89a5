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
    }
}
