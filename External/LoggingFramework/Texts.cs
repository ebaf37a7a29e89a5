namespace LoggingFramework
{
    // Every fixed text of the framework: diagnostics, level names, defaults. Tests compare
    // against these members.
    public static class LoggingTexts
    {
        public const string NullText = "(null)";
        public const string NotAvailableText = "NOT AVAILABLE";
        public const string DefaultRepositoryName = "default";
        public const string RootLoggerName = "root";
        public const string InternalPrefix = "LoggingFramework: ";
        public const string InternalWarnPrefix = "LoggingFramework:WARN ";
        public const string InternalErrorPrefix = "LoggingFramework:ERROR ";
        public const string NewLine = "\n";

        // Appenders. {0}: the appender's name.
        public const string AppendToClosed = "Attempted to append to closed appender named [{0}].";
        public const string NoLayout = "No layout set for the appender named [{0}].";
        public const string NoWriter = "No output stream or file set for the appender named [{0}].";
        public const string AppendFailed = "Failed in DoAppend";
        public const string BulkAppendFailed = "Failed in Bulk DoAppend";
        // {0}: the text that could not be written.
        public const string WriteFailed = "Failed to write [{0}].";
        public const string FlushFailed = "Failed to flush writer.";
        public const string CloseFailed = "Failed to close writer.";
        // {0}: the error handler's prefix, {1}: the message.
        public const string ErrorHandlerFormat = "[{0}] ErrorCode: {1}. {2}";
        public const string AppenderClosingFailed = "Closing an appender failed.";

        // Pattern layout. {0}: the unknown conversion name.
        public const string UnknownConversion = "Unknown pattern conversion [{0}]; written as text.";
        public const string NoConversionPattern = "PatternLayout: no conversion pattern set.";
        public const string DefaultConversionPattern = "%timestamp [%thread] %level %logger - %message%newline";
        public const string DateFormat = "yyyy-MM-dd HH:mm:ss,fff";

        // Type registry and conversions. {0}: the type name.
        public const string UnknownTypeName = "No loaded type is named [{0}] (case ignored).";
        public const string AmbiguousTypeName = "More than one loaded type is named [{0}] (case ignored); the first is used.";
        // {0}: the class, {1}: the required base.
        public const string NotOfRequiredType = "Class [{0}] is not a [{1}].";
        public const string CannotInstantiate = "Could not instantiate class [{0}].";
        // {0}: the value, {1}: the type.
        public const string CannotConvert = "Cannot convert [{0}] to type [{1}].";

        // Renderers. {0}: the message's type.
        public const string RendererFailed = "Exception rendering object of type [{0}]";
        public const string ConfigurationMessageFormat = "{0}";
    }
}
