namespace TolvarEngine
{
    // Every fixed text of the logging assembly. Tests compare against these members.
    public static class LoggingFacadeTexts
    {
        public const string FallbackLoggerName = "TolvarEngine.Logging.Fallback";
        // {0}: level name, {1}: logger name, {2}: location, {3}: message; {4}: exception.
        public const string DerudLine = "{0} {1}{2} - {3}";
        public const string DerudLineWithException = "{0} {1}{2} - {3}\n{4}";
        public const string UndefinedToBool = "An undefined TriStateBool has no boolean value.";
        // {0}: renderer type, {1}: object type.
        public const string WrongRenderedType = "{0} cannot render an object of type {1}; the default renderer is used.";
        // {0}: method name, {1}: parameter texts joined.
        public const string FrameMethodFormat = "{0}({1})";
        public const string FrameParameterSeparator = ", ";
    }
}
