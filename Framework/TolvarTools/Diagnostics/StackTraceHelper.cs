using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Security;
using System.Text;
using VuzerAroved.Internal;

namespace TolvarTools
{
    public class StackTraceHelper
    {
        // The frames above the boundary type's frames, innermost first; the four outputs come
        // from the first of them. A boundary that is not on the stack gives an empty array and
        // leaves the outputs as they were.
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static StackFrameItem[] GetStackFrameItems(Type boundary, ref string className, ref string fileName,
                                                          ref string lineNumber, ref string methodName)
        {
            if (boundary == null)
                return new StackFrameItem[0];
            // From this method's own frame, as the runtime's StackTrace taken here.
            // The buffer is taken while in use (a capture made meanwhile on this thread makes its own).
            ScriptStackFrame[] frames = t_Frames;
            t_Frames = null;
            int count = ScriptStack.Capture(0, ref frames);
            StackFrameItem[] items = GetStackFrameItems(frames, count, boundary, ref className, ref fileName, ref lineNumber, ref methodName);
            t_Frames = frames;
            return items;
        }

        [ThreadStatic] static ScriptStackFrame[] t_Frames;

        // The same over frames of the engine's stack capture (the first count of them): each
        // code position's item is made once and shared.
        public static StackFrameItem[] GetStackFrameItems(ScriptStackFrame[] frames, int count, Type boundary, ref string className,
                                                          ref string fileName, ref string lineNumber, ref string methodName)
        {
            if (boundary == null || frames == null)
                return new StackFrameItem[0];
            count = Math.Min(count, frames.Length);
            int index = 0;
            while (index < count && frames[index].DeclaringType != boundary)
                index++;
            while (index < count && frames[index].DeclaringType == boundary)
                index++;
            if (index >= count)
                return new StackFrameItem[0];
            StackFrameItem[] items = new StackFrameItem[count - index];
            for (int i = index; i < count; i++)
                items[i - index] = StackFrameItem.Of(frames[i]);

            StackFrameItem first = items[0];
            methodName = frames[index].Method.Name;
            if (first.DeclaringTypeName != null)
                className = first.DeclaringTypeName;
            fileName = first.FileName;
            lineNumber = first.LineNumber;
            return items;
        }

        // The same over a stack its caller captured. The runtime builds a trace one frame at a
        // time, each walking the stack from the top, so every frame between the logging call and
        // the capture costs a walk of the whole stack: callers on hot paths capture themselves.
        public static StackFrameItem[] GetStackFrameItems(StackTrace trace, Type boundary, ref string className,
                                                          ref string fileName, ref string lineNumber, ref string methodName)
        {
            StackFrameItem[] items = new StackFrameItem[0];
            if (boundary == null || trace == null)
                return items;
            try
            {
                int count = trace.FrameCount;
                int index = 0;
                while (index < count && DeclaringType(trace.GetFrame(index)) != boundary)
                    index++;
                while (index < count && DeclaringType(trace.GetFrame(index)) == boundary)
                    index++;
                if (index < count)
                {
                    List<StackFrameItem> list = new List<StackFrameItem>(count - index);
                    for (int i = index; i < count; i++)
                        list.Add(new StackFrameItem(trace.GetFrame(i)));
                    items = new StackFrameItem[list.Count];
                    list.CopyTo(items, 0);

                    StackFrame first = trace.GetFrame(index);
                    MethodBase method = first.GetMethod();
                    if (method != null)
                    {
                        methodName = method.Name;
                        if (method.DeclaringType != null)
                            className = method.DeclaringType.FullName;
                    }
                    fileName = first.GetFileName();
                    lineNumber = first.GetFileLineNumber().ToString(NumberFormatInfo.InvariantInfo);
                }
            }
            catch (SecurityException)
            {
                VuzerAroved.Debug.Log(TolvarToolsTexts.StackTraceRefused);
            }
            return items;
        }

        static Type DeclaringType(StackFrame frame)
        {
            MethodBase method = frame != null ? frame.GetMethod() : null;
            return method != null ? method.DeclaringType : null;
        }
    }

    public class VersionInfo
    {
        public static string GetVersionInfo()
        {
            Assembly assembly = Assembly.GetCallingAssembly();
            StringBuilder text = new StringBuilder();
            text.Append(TolvarToolsTexts.VersionAssembly).Append(assembly.FullName);
            text.Append(TolvarToolsTexts.VersionLocation).Append(GetLocationInfo(assembly));
            text.Append(TolvarToolsTexts.VersionRuntime).Append(Environment.Version);
            text.Append(TolvarToolsTexts.VersionOs).Append(Environment.OSVersion);
            text.Append(TolvarToolsTexts.VersionEnd);
            return text.ToString();
        }

        public static string GetLocationInfo(Assembly assembly) { return AssemblyExtensions.GetLocationInfo(assembly); }
    }
}
