using System;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Text;
using VuzerAroved.Internal;

namespace VuzerAroved
{
    // Turns script call stacks, runtime stack-trace texts and exception chains into the
    // engine's stack-trace text: one frame a line, "Namespace.Class:Method(ParameterTypes)",
    // followed by " (at file:line)" where the runtime knows the place. The native log path calls
    // the members marked RequiredByNativeCode by name, on the main thread.
    public static class StackTraceUtility
    {
        // Frame lines.
        const string kNamespaceSeparator = ".";
        const string kColon = ":";
        const string kOpen = "(";
        const string kClose = ")";
        const string kComma = ", ";
        const string kAt = " (at ";
        const string kLine = "\n";

        // Exceptions.
        const string kTypeMessageSeparator = ": ";
        const string kRethrowHeader = "Rethrow as ";
        const string kNullExceptionMessage = "ExtractStringFromExceptionInternal called with null exception";
        const string kNotAnExceptionMessage = "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception";

        // Post-processing of runtime texts ("at Ns.Class.Method (Type name) [0x0001c] in /path/File.cs:12").
        // Rethrow separators of the runtime carry nothing worth reading.
        const string kSkipPrefix = "--- End of stack trace from previous location";
        // Below the coroutine driver every frame is the engine's own.
        const string kEndMarker = "VuzerAroved.SetupCoroutine:InvokeMoveNext";
        // A system frame keeps its name but not its place.
        const string kCutMarker = " (at ";
        const string kManagedToNativeMarker = "(wrapper managed-to-native)";
        const string kRuntimeInvokeMarker = "(wrapper runtime-invoke)";
        // The entry the engine calls a script's per-frame messages through: the runtime's wrapper
        // of the method with the exception slot as its last parameter, in the invoke's place.
        const string kMessageEntryMarker = "(wrapper native-to-managed)";
        const string kMessageEntryEnd = "System.Exception&)";
        // The utility's own frames (ExtractStringFromException above the internal form).
        const string kOwnFramesMarker = "VuzerAroved.StackTraceUtility:";
        const string kOpenBracket = "[";
        const string kCloseBracket = "]";
        const string kAtPrefix = "at ";
        // The runtime's IL offset, "[0x0001c]".
        const string kOffsetMarker = "[0x";
        const string kRemovedText = "(wrapper remoting-invoke-with-check) ";
        // What the offset leaves before the place: "  in " (two spaces once the offset is gone).
        const string kLocationMarker = "  in ";

        // Frames of the logging and assertion classes point at the engine's sources: no place.
        static readonly string[,] s_ClassesWithoutLocation =
        {
            { "VuzerAroved", "Debug" },
            { "VuzerAroved", "Logger" },
            { "VuzerAroved", "DebugLogHandler" },
            { "VuzerAroved.Assertions", "Assert" },
        };

        static readonly string[] s_SystemFramePrefixes =
        {
            "VuzerAroved.",
            "VuzerArovedEditor.",
            "System.",
            "Mono.",
            "Microsoft.",
            "NUnit.",
        };

        // Empty until the native post-processor sets it, before its first post-processing.
        static string projectFolder = "";

        [RequiredByNativeCode]
        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder ?? "";
        }

        [RequiredByNativeCode, MethodImpl(MethodImplOptions.NoInlining)]
        public static string ExtractStackTrace()
        {
            int length;
            char[] text = JoinStackOfCaller(out length);
            return new string(text, 0, length);
        }

        // The native log path's ExtractStackTrace: the same text, left in the calling thread's
        // buffer (its first `length` characters) instead of made a string, which the native side
        // turns into its own text at once (a log line's trace is usually a large object).
        [RequiredByNativeCode, MethodImpl(MethodImplOptions.NoInlining)]
        static char[] ExtractStackTraceCharacters(out int length)
        {
            return JoinStackOfCaller(out length);
        }

        // The stack above the caller of the method that calls this one (two frames skipped: this
        // one and its caller), in the engine's form, in the calling thread's buffer. The
        // runtime's StackTrace is what the text must match; it is captured in one walk here
        // because the class library builds it one frame at a time, each frame walking the stack
        // from the top. The text is joined in the buffer rather than a builder: a trace is
        // usually over the runtime's large-object size (8000 bytes), and every such block (a
        // growing builder's chunks, then its result) costs fresh pages.
        [ThreadStatic] static ScriptStackFrame[] t_Frames;
        [ThreadStatic] static string[] t_Lines;
        [ThreadStatic] static char[] t_Text;

        [MethodImpl(MethodImplOptions.NoInlining)]
        static char[] JoinStackOfCaller(out int length)
        {
            // The buffers are taken while in use: a trace made meanwhile on this thread (a frame's
            // first line may run reflection, which may log) makes its own.
            ScriptStackFrame[] frames = t_Frames;
            string[] lines = t_Lines;
            t_Frames = null;
            t_Lines = null;
            int count = ScriptStack.Capture(2, ref frames);
            if (lines == null || lines.Length < count)
                lines = new string[Math.Max(count, frames.Length)];
            // The frames and lines are the capture's own records, kept for good: the buffers hold
            // nothing that would otherwise be freed.
            length = 0;
            for (int i = 0; i < count; i++)
            {
                lines[i] = EngineLineOf(frames[i]);
                length += lines[i].Length;
            }
            t_Frames = frames;
            t_Lines = lines;
            // Filled after every line is made, and read by the caller before anything else runs.
            char[] text = t_Text;
            if (text == null || text.Length < length)
                t_Text = text = new char[Math.Max(length, 4096)];
            int at = 0;
            for (int i = 0; i < count; i++)
            {
                string line = lines[i];
                line.CopyTo(0, text, at, line.Length);
                at += line.Length;
            }
            return text;
        }

        // A frame's line as AppendFrame writes it, made once per code position (and again after
        // the project folder changes). One object, so a reader on another thread never pairs a
        // text with the wrong folder.
        sealed class FrameText
        {
            public string text;
            public string folder;
        }

        static string EngineLineOf(ScriptStackFrame frame)
        {
            string folder = projectFolder;
            FrameText made = frame.engineLine as FrameText;
            if (made != null && (object)made.folder == (object)folder)
                return made.text;
            string text = "";
            MethodLine line = LineOf(frame.Method);
            if (line != null)
            {
                StringBuilder builder = new StringBuilder(line.text.Length + 64);
                AppendLine(builder, line, frame.FileName, frame.LineNumber, folder);
                text = builder.ToString();
            }
            frame.engineLine = new FrameText { text = text, folder = folder };
            return text;
        }

        public static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
                AppendFrame(builder, stackTrace.GetFrame(i));
            return builder.ToString();
        }

        // What a frame line takes from its method: "Namespace.Class:Method(ParameterTypes)" and
        // whether the class shows its place. Both are made once per method: reading the names and
        // parameters by reflection for every frame of every logged line was most of a log call.
        sealed class MethodLine
        {
            public string text;
            public bool showsLocation;
        }

        static readonly System.Collections.Generic.Dictionary<MethodBase, MethodLine> s_MethodLines =
            new System.Collections.Generic.Dictionary<MethodBase, MethodLine>();

        static void AppendFrame(StringBuilder builder, StackFrame frame)
        {
            MethodBase method = frame.GetMethod();
            if (method == null)
                return;
            MethodLine line = LineOf(method);
            if (line == null)
                return;
            AppendLine(builder, line, frame.GetFileName(), frame.GetFileLineNumber(), projectFolder);
        }

        static void AppendLine(StringBuilder builder, MethodLine line, string fileName, int lineNumber, string folder)
        {
            builder.Append(line.text);
            // The runtime gives an empty name, not null, for frames without debug symbols.
            if (!string.IsNullOrEmpty(fileName) && line.showsLocation)
            {
                if (folder.Length > 0 && fileName.StartsWith(folder, StringComparison.Ordinal))
                    fileName = fileName.Substring(folder.Length);
                builder.Append(kAt).Append(fileName).Append(kColon).Append(lineNumber).Append(kClose);
            }
            builder.Append(kLine);
        }

        // Null for a method without a declaring type. Any thread that logs may ask.
        static MethodLine LineOf(MethodBase method)
        {
            MethodLine line;
            lock (s_MethodLines)
            {
                if (s_MethodLines.TryGetValue(method, out line))
                    return line;
            }
            // Methods without a declaring type (made at run time) are neither kept nor written.
            Type classType = method.DeclaringType;
            if (classType == null)
                return null;
            StringBuilder text = new StringBuilder(64);
            string nameSpace = classType.Namespace;
            if (!string.IsNullOrEmpty(nameSpace))
                text.Append(nameSpace).Append(kNamespaceSeparator);
            text.Append(classType.Name).Append(kColon).Append(method.Name).Append(kOpen);
            ParameterInfo[] parameters = method.GetParameters();
            for (int j = 0; j < parameters.Length; j++)
            {
                if (j > 0)
                    text.Append(kComma);
                text.Append(parameters[j].ParameterType.Name);
            }
            text.Append(kClose);
            line = new MethodLine { text = text.ToString(), showsLocation = !IsClassWithoutLocation(classType) };
            lock (s_MethodLines)
                s_MethodLines[method] = line;
            return line;
        }

        static bool IsClassWithoutLocation(Type classType)
        {
            for (int i = 0; i < s_ClassesWithoutLocation.GetLength(0); i++)
            {
                if (classType.Name == s_ClassesWithoutLocation[i, 1] && classType.Namespace == s_ClassesWithoutLocation[i, 0])
                    return true;
            }
            return false;
        }

        // The object must be a string (InvalidCastException otherwise, NullReferenceException
        // for null).
        public static bool IsSystemStacktraceType(object name)
        {
            string text = (string)name;
            foreach (string prefix in s_SystemFramePrefixes)
            {
                if (text.StartsWith(prefix, StringComparison.Ordinal))
                    return true;
            }
            return false;
        }

        public static string ExtractStringFromException(object exception)
        {
            string message = "";
            string stackTrace = "";
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + kLine + stackTrace;
        }

        // message: the innermost exception's type name and message. stackTrace: the traces of
        // the chain, innermost first, each outer one under a rethrow header, then the current
        // call stack.
        [RequiredByNativeCode, MethodImpl(MethodImplOptions.NoInlining)]
        public static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException(kNullExceptionMessage);
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException(kNotAnExceptionMessage);

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            // An exception that was never thrown has no trace of its own: it counts as empty.
            string trace = "";
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                string ownTrace = current.StackTrace ?? "";
                trace = trace.Length == 0 ? ownTrace : ownTrace + kLine + trace;

                string name = current.GetType().Name;
                string text = current.Message;
                if (text != null && text.Trim().Length != 0)
                    name = name + kTypeMessageSeparator + text;
                message = name;

                if (current.InnerException != null)
                    trace = kRethrowHeader + name + kLine + trace;
            }
            builder.Append(trace + kLine);
            int stackLength;
            char[] stack = JoinStackOfCaller(out stackLength);
            builder.Append(stack, 0, stackLength);
            stackTrace = builder.ToString();
        }

        // Tidies a runtime or engine stack-trace text line by line; strip also drops the
        // engine's own frames and places.
        [RequiredByNativeCode]
        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            // Messages logged from one place carry one trace, and tidying it costs more than
            // comparing it: the last text tidied on this thread is kept with its result and the
            // settings it was tidied with.
            if (stripEngineInternalInformation == t_LastTidiedStripped &&
                ReferenceEquals(projectFolder, t_LastTidiedFolder) && string.Equals(oldString, t_LastRawTrace))
                return t_LastTidiedTrace;
            string tidied = Tidy(oldString, stripEngineInternalInformation);
            t_LastRawTrace = oldString;
            t_LastTidiedTrace = tidied;
            t_LastTidiedFolder = projectFolder;
            t_LastTidiedStripped = stripEngineInternalInformation;
            return tidied;
        }

        [ThreadStatic] static string t_LastRawTrace;
        [ThreadStatic] static string t_LastTidiedTrace;
        [ThreadStatic] static string t_LastTidiedFolder;
        [ThreadStatic] static bool t_LastTidiedStripped;

        static bool IsMessageEntry(string line)
        {
            return line.IndexOf(kMessageEntryMarker, StringComparison.Ordinal) != -1 &&
                   line.IndexOf(kMessageEntryEnd, StringComparison.Ordinal) != -1;
        }

        static string Tidy(string oldString, bool stripEngineInternalInformation)
        {
            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n' || line.StartsWith(kSkipPrefix, StringComparison.Ordinal))
                    continue;
                if (stripEngineInternalInformation)
                {
                    if (line.StartsWith(kEndMarker, StringComparison.Ordinal))
                        break;
                    if (i < lines.Length - 1 && IsSystemStacktraceType(line))
                    {
                        if (IsSystemStacktraceType(lines[i + 1]))
                            continue;
                        int cut = line.IndexOf(kCutMarker, StringComparison.Ordinal);
                        if (cut != -1)
                            line = line.Substring(0, cut);
                    }
                }
                if (line.IndexOf(kManagedToNativeMarker, StringComparison.Ordinal) != -1 ||
                    line.IndexOf(kRuntimeInvokeMarker, StringComparison.Ordinal) != -1 ||
                    line.IndexOf(kOwnFramesMarker, StringComparison.Ordinal) != -1 ||
                    IsMessageEntry(line))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kOpenBracket, StringComparison.Ordinal) &&
                    line.EndsWith(kCloseBracket, StringComparison.Ordinal))
                    continue;
                builder.Append(TidyLine(line)).Append(kLine);
            }
            return builder.ToString();
        }

        static string TidyLine(string line)
        {
            if (line.StartsWith(kAtPrefix, StringComparison.Ordinal))
                line = line.Remove(0, kAtPrefix.Length);

            int offset = line.IndexOf(kOffsetMarker, StringComparison.Ordinal);
            if (offset != -1)
            {
                int close = line.IndexOf(kCloseBracket, offset, StringComparison.Ordinal);
                if (close > offset)
                    line = line.Remove(offset, close - offset + 1);
            }

            line = line.Replace(kRemovedText, "");
            // Replace refuses an empty search text: a folder that was never set removes nothing.
            if (projectFolder.Length > 0)
                line = line.Replace(projectFolder, "");
            line = line.Replace('\\', '/');

            int location = line.LastIndexOf(kLocationMarker, StringComparison.Ordinal);
            if (location != -1)
            {
                line = line.Remove(location, kLocationMarker.Length);
                line = line.Insert(location, kAt);
                line = line + kClose;
            }
            return line;
        }
    }
}
