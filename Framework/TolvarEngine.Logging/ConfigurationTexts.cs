namespace TolvarEngine
{
    // Diagnostics of configuration passes (internal diagnostics, collected per pass).
    public static class ConfigurationTexts
    {
        public const string AdderPrefix = "Add";
        public const string EngineMessagesLoggerName = "Engine";
        public const string InitDone = "Logging: configuration applied.";
        public const string NoRepository = "No repository to configure.";
        // {0}: repository, {1}: configurator type.
        public const string Configuring = "Configuring repository [{0}] with [{1}].";
        public const string InternalDebugging = "Internal debugging set to [{0}].";
        public const string UpdateMode = "Update mode [{0}].";
        public const string ResetDone = "Repository reset before configuration.";
        // {0}: logger, {1}: level.
        public const string LoggerLevel = "Logger [{0}] level set to [{1}].";
        public const string LoggerAdditivity = "Logger [{0}] additivity set to [{1}].";
        public const string ConfiguringLogger = "Configuring logger [{0}].";
        public const string MissingLoggerName = "A logger record whose name is missing (null) is skipped.";
        // {0}: reference, {1}: holder.
        public const string AppenderNotFound = "Appender [{0}] referenced by [{1}] was not found.";
        public const string AppenderAttached = "Appender [{0}] attached to [{1}].";
        public const string AttachingAppender = "Attaching appender [{0}] to appender [{1}].";
        public const string AppenderCycle = "Appender [{0}] refers back to itself through [{1}]; the reference is left out.";
        public const string CannotHoldAppenders = "Appender [{1}] cannot hold appenders; the reference to [{0}] is left out.";
        // {0}: name, {1}: type.
        public const string CreatingAppender = "Creating appender [{0}] of type [{1}].";
        public const string AppenderCreated = "Appender [{0}] created.";
        public const string DuplicateAppenderName = "More than one appender record is named [{0}]; the first is used.";
        // {0}: type name, {1}: the failure.
        public const string AppenderTypeFailed = "The appender [{0}] of type [{1}] cannot be made: {2}";
        public const string NotAnAppender = "The type [{0}] of appender [{1}] is not an appender.";
        // {0}: type.
        public const string CreatingPart = "Creating [{0}].";
        public const string PartCreated = "Created [{0}].";
        public const string PartFailed = "Could not create [{0}]; it is left out.";
        // {0}: rendering, {1}: rendered.
        public const string Renderer = "Rendering [{1}] with [{0}].";
        public const string RendererNotCreated = "Renderer [{0}] could not be created.";
        public const string RenderedTypeFailed = "Rendered type [{0}] could not be registered.";
        // {0}: level display name.
        public const string Threshold = "Repository threshold [{0}].";
        // {0}: the value, {1}: what it was given for (one of the two owners below).
        public const string UnknownLevelValue = "No level has the value [{0}]; {1} keeps its level.";
        public const string LoggerOwner = "logger [{0}]";
        public const string ThresholdOwner = "the threshold of repository [{0}]";

        // Parameters. {0}: name, {1}: target.
        public const string NoSuchMember = "No writable property or adder [{0}] on [{1}].";
        public const string ParamSubtype = "Parameter [{0}] of type [{1}].";
        // {0}: subtype, {1}: name, {2}: required type.
        public const string SubtypeNotAccepted = "Type [{0}] does not fit parameter [{1}] of type [{2}].";
        public const string UnknownSubtype = "Type [{0}] could not be found.";
        public const string SecondConversion = "Converting [{0}] to [{1}].";
        // {0}: value, {1}: name, {2}: type, {3}: the conversion's message.
        public const string BadValue = "Value [{0}] of parameter [{1}] cannot be converted to [{2}]: {3}";
        // {0}: name, {1}: target, {2}: value.
        public const string NoValue = "Parameter [{0}] on [{1}]: no value for [{2}].";
        public const string NoObject = "Parameter [{0}]: no object could be created.";
        // {0}: member, {1}: type, {2}: value.
        public const string SettingProperty = "Setting [{0}] to {1} [{2}].";
        public const string CallingAdder = "Calling [{0}] with {1} [{2}].";
        // {0}: parameter, {1}: target, {2}: value.
        public const string AssignFailed = "Setting [{0}] on [{1}] to [{2}] failed.";
        public const string UnknownLevel = "No level is named [{0}].";
        // {0}: the required type.
        public const string NoTypeToCreate = "No type given to create a [{0}].";
        public const string NotOfKind = "Type [{0}] is not a [{1}].";
        public const string CannotCreate = "Could not create [{0}]: {1}";
        // {0}: property, {1}: layout, {2}: appender.
        public const string NoLayoutProperty = "No writable property [{0}] takes the layout [{1}] on appender [{2}].";
        // {0}: property, {1}: appender, {2}: layout.
        public const string LayoutNotAccepted = "Property [{0}] of appender [{1}] cannot take the layout [{2}].";
        // {0}: method name, {1}: filter interface, {2}: filter, {3}: appender.
        public const string NoFilterMethod = "No operation [{0}] taking an [{1}] for the filter [{2}] on appender [{3}].";
        // {0}: parameter type, {1}: filter, {2}: method, {3}: filter interface.
        public const string FilterNotAccepted = "[{0}] of [{2}] cannot take the filter [{1}] ([{3}]).";
    }
}
