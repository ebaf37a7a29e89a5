using System;

namespace VuzerAroved
{
    // A Java exception raised on the script side: the Java text as message, the Java stack trace
    // in front of the script one.
    public sealed class AndroidJavaException : Exception
    {
        private string javaTrace;

        public AndroidJavaException(string message, string javaStackTrace) : base(message)
        {
            javaTrace = javaStackTrace;
        }

        public override string StackTrace
        {
            get { return (javaTrace ?? "") + (base.StackTrace ?? ""); }
        }
    }
}
