using System;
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

        static StackFrameItem()
        {
            declaringType = typeof(StackFrameItem);
        }

        public StackFrameItem(StackFrame frame)
        {
            lineNumber = TolvarToolsTexts.NotAvailable;
            fileName = TolvarToolsTexts.NotAvailable;
            className = TolvarToolsTexts.NotAvailable;
            method = new MethodItem();
            try
            {
                lineNumber = frame.GetFileLineNumber().ToString(NumberFormatInfo.InvariantInfo);
                fileName = frame.GetFileName();
                MethodBase frameMethod = frame.GetMethod();
                if (frameMethod != null)
                {
                    if (frameMethod.DeclaringType != null)
                        className = frameMethod.DeclaringType.FullName;
                    method = new MethodItem(frameMethod);
                }
                fullInfo = className + '.' + method.Name + '(' + fileName + ':' + lineNumber + ')';
            }
            catch (Exception e)
            {
                VuzerAroved.Debug.LogError(string.Format(CultureInfo.InvariantCulture, TolvarToolsTexts.StackFrameFailed, e.Message));
            }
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
