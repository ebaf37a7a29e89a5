using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;
using VuzerAroved.Internal;

namespace TolvarTools
{
    // One captured call-stack frame: class, file, line and method, and FullInfo
    // "Class.Method(file:line)". Unreadable parts keep the placeholder text. Never changed once
    // made, so a frame captured by the engine's stack capture is made once per code position and
    // shared by every capture that passes there.
    public class StackFrameItem
    {
        internal static readonly Type declaringType;

        readonly string lineNumber;
        readonly string fileName;
        readonly string className;
        readonly string fullInfo;
        readonly MethodItem method;
        // The declaring type's full name, null for a method without one.
        readonly string declaringTypeName;
        // MethodName, made on first use.
        string methodName;

        // What a frame takes from its method, made once per method: the declaring type's name
        // and the method's name and parameters never change, and reading them by reflection for
        // every frame of every logged event was most of the cost of capturing a location.
        sealed class MethodFacts
        {
            public string className;
            public MethodItem method;
        }

        static readonly Dictionary<MethodBase, MethodFacts> factsByMethod = new Dictionary<MethodBase, MethodFacts>();
        static readonly Dictionary<ScriptStackFrame, StackFrameItem> itemsByFrame = new Dictionary<ScriptStackFrame, StackFrameItem>();
        static readonly MethodItem placeholderMethod = new MethodItem();

        static StackFrameItem()
        {
            declaringType = typeof(StackFrameItem);
        }

        public StackFrameItem(StackFrame frame)
        {
            lineNumber = TolvarToolsTexts.NotAvailable;
            fileName = TolvarToolsTexts.NotAvailable;
            className = TolvarToolsTexts.NotAvailable;
            method = placeholderMethod;
            try
            {
                lineNumber = frame.GetFileLineNumber().ToString(NumberFormatInfo.InvariantInfo);
                fileName = frame.GetFileName();
                Fill(frame.GetMethod(), ref className, ref method, ref declaringTypeName);
                fullInfo = FullInfoOf(className, method, fileName, lineNumber);
            }
            catch (Exception e)
            {
                VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.StackFrameFailed, e.Message));
            }
        }

        // The same over a frame of the engine's capture (which always has a method).
        StackFrameItem(ScriptStackFrame frame)
        {
            className = TolvarToolsTexts.NotAvailable;
            method = placeholderMethod;
            lineNumber = frame.LineNumber.ToString(NumberFormatInfo.InvariantInfo);
            fileName = frame.FileName;
            Fill(frame.Method, ref className, ref method, ref declaringTypeName);
            fullInfo = FullInfoOf(className, method, fileName, lineNumber);
        }

        // The shared item of a captured frame. Frames are captured on any thread that logs.
        // A frame that is not its position's one record gets an item of its own, not kept.
        internal static StackFrameItem Of(ScriptStackFrame frame)
        {
            if (!frame.IsShared)
                return new StackFrameItem(frame);
            StackFrameItem item;
            lock (itemsByFrame)
            {
                if (itemsByFrame.TryGetValue(frame, out item))
                    return item;
            }
            item = new StackFrameItem(frame);
            lock (itemsByFrame)
            {
                StackFrameItem earlier;
                if (itemsByFrame.TryGetValue(frame, out earlier))
                    return earlier;
                itemsByFrame.Add(frame, item);
            }
            return item;
        }

        static void Fill(MethodBase frameMethod, ref string className, ref MethodItem method, ref string declaringTypeName)
        {
            if (frameMethod == null)
                return;
            MethodFacts facts = FactsOf(frameMethod);
            if (facts.className != null)
                className = facts.className;
            declaringTypeName = facts.className;
            method = facts.method;
        }

        static string FullInfoOf(string className, MethodItem method, string fileName, string lineNumber)
        {
            return string.Concat(new string[] { className, ".", method.Name, "(", fileName, ":", lineNumber, ")" });
        }

        // Frames are captured on any thread that logs.
        static MethodFacts FactsOf(MethodBase frameMethod)
        {
            MethodFacts facts;
            lock (factsByMethod)
            {
                if (factsByMethod.TryGetValue(frameMethod, out facts))
                    return facts;
            }
            facts = new MethodFacts();
            if (frameMethod.DeclaringType != null)
                facts.className = frameMethod.DeclaringType.FullName;
            facts.method = new MethodItem(frameMethod);
            lock (factsByMethod)
                factsByMethod[frameMethod] = facts;
            return facts;
        }

        public string ClassName { get { return className; } }
        public string FileName { get { return fileName; } }
        public string LineNumber { get { return lineNumber; } }
        public MethodItem Method { get { return method; } }
        public string FullInfo { get { return fullInfo; } }
        internal string DeclaringTypeName { get { return declaringTypeName; } }

        public string MethodName
        {
            get
            {
                string text = methodName;
                if (text == null)
                    methodName = text = string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.MethodNameFormat, method.Name, string.Join(TolvarToolsTexts.MethodParameterJoin, method.Parameters));
                return text;
            }
        }
    }
}
