namespace TolvarTools
{
    // Every fixed text of this assembly: messages, labels, formats and names. Kept apart from the
    // code so the wording lives in one place; tests compare against these members.
    public static class TolvarToolsTexts
    {
        // Byte-order streams. {0}: the number of bytes still missing.
        public const string EndOfStreamMissingBytes = "Unexpected end of stream: {0} more byte(s) needed.";
        public const string Bad7BitInt = "Bad 7-bit encoded Int32: more than five bytes.";
        public const string StreamNotReadable = "The stream cannot be read.";
        public const string StreamNotWritable = "The stream cannot be written.";
        public const string ArrayTooShort = "The array is too short for the requested range.";
        public const string NonNegativeNeeded = "A non-negative value is needed.";
        // {0}: the encoded length in bytes.
        public const string StringTooLong = "The encoded string is {0} bytes long; at most 65535 fit its length field.";

        // Platform shims.
        public const string WhiteSpace = " ";
        public const string WhiteSpaceReplacement = "";
        public const string UserNameRefused = "TolvarTools: the user name lookup was refused by a security check.";

        // Reflection. The fallback entry assembly of the program (its main script assembly).
        public const string EntryAssemblyName = "Assembly-CSharp";
        public const string LocationGlobalAssemblyCache = "Global Assembly Cache";
        public const string LocationDynamicAssembly = "Dynamic Assembly";
        public const string AssemblyBuilderTypeName = "System.Reflection.Emit.InternalAssemblyBuilder";
        public const string LocationUnavailablePrefix = "Location Detect Failed (";
        public const string LocationUnavailableSuffix = ")";
        public const string LocationPermissionDenied = "Location Permission Denied";
        // Type names answered by TypeExists when no loaded assembly has them.
        public static readonly string[] KnownTypeNames =
        {
            "System.Object", "System.String", "System.Int32", "System.Boolean", "System.Double",
            "System.Single", "System.Int64", "System.Byte", "System.Char", "System.DateTime",
            "System.Exception", "System.Type", "System.Collections.Hashtable", "System.Collections.ArrayList",
        };

        // Stack-trace helpers.
        public const string NotAvailable = "?";
        public const string ParameterSeparator = " ";
        public const string MethodParameterJoin = ", ";
        // {0}: method name, {1}: parameter entries joined.
        public const string MethodNameFormat = "{0}({1})";
        public const string StackTraceRefused = "TolvarTools: the call stack could not be read (security check).";
        // {0}: the error's text.
        public const string StackFrameFailed = "TolvarTools: a stack frame could not be read: {0}";
        public const string ParametersFailed = "TolvarTools: the parameters of a method could not be read: {0}";
        public const string VersionAssembly = "Assembly: ";
        public const string VersionLocation = "\nLocation: ";
        public const string VersionRuntime = "\nRuntime: ";
        public const string VersionOs = "\nOperating system: ";
        public const string VersionEnd = "\n";

        // Dictionaries.
        public const string DictionaryEmpty = "SyncronizedDictionary (empty)";
        // {0}: the number of entries.
        public const string DictionaryCount = "SyncronizedDictionary ({0} entries)";
        public const string LockTakenAway = "The dictionary's lock was released by another thread.";

        // Inter-process mutexes. {0}: the side file, {1}: the system error.
        public const string MutexFileSuffix = ".lock";
        public const string MutexNameMissing = "An inter-process mutex needs a name.";
        public const string MutexOpenFailed = "The mutex file {0} could not be opened ({1}).";
        public const string MutexLockFailed = "The mutex file {0} could not be locked ({1}).";
        // {0}: source, {1}: destination, {2}: the error number.
        public const string RenameFailed = "{0} could not be renamed to {1} ({2}).";

        // Device services. {0}: interface, {1}: the class installed, {2}: the class found later.
        public const string DeviceImplementationDuplicate = "CurrentDevice: {0} is already served by {1}; {2} is ignored.";
        // {0}: the class, {1}: the interface.
        public const string DeviceImplementationNotConstructible = "CurrentDevice: {0} is marked as the implementation of {1} but has no public parameterless constructor.";
        public const string DeviceImplementationConstructorFailed = "CurrentDevice: the constructor of {0}, the implementation of {1}, failed.";
        // {0}: the interface, {1}: the marker attribute's name.
        public const string DeviceImplementationMissing = "CurrentDevice: no implementation of {0} was found (no loaded class implements it and carries {1}).";
    }
}
