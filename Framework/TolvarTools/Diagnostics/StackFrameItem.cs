using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;

namespace TolvarTools
{
    // One captured call-stack frame: class, file, line and method, and FullInfo
    // "Class.Method(file:line)". Unreadable parts keep the placeholder text.
    public class StackFrameItem
    {
        internal static readonly Type declaringType;

        readonly string lineNumber;
        readonly string fileName;
        readonly string className;
        readonly string fullInfo;
        readonly MethodItem method;

        // What a frame takes from its method, made once per method: the declaring type's name
        // and the method's name and parameters never change, and reading them by reflection for
        // every frame of every logged event was most of the cost of capturing a location.
        sealed class MethodFacts
        {
            public string className;
            public MethodItem method;
        }

        static readonly Dictionary<MethodBase, MethodFacts> factsByMethod = new Dictionary<MethodBase, MethodFacts>();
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
                MethodBase frameMethod = frame.GetMethod();
                if (frameMethod != null)
                {
                    MethodFacts facts = FactsOf(frameMethod);
                    if (facts.className != null)
                        className = facts.className;
                    method = facts.method;
                }
                fullInfo = string.Concat(new string[] { className, ".", method.Name, "(", fileName, ":", lineNumber, ")" });
            }
            catch (Exception e)
            {
                VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.StackFrameFailed, e.Message));
            }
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

        public string MethodName
        {
            get { return string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.MethodNameFormat, method.Name, string.Join(TolvarToolsTexts.MethodParameterJoin, method.Parameters)); }
        }
    }
}
