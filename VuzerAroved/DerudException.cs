using System;
using System.Runtime.Serialization;

namespace VuzerAroved
{
    // The engine's own exception: what native code raises for a broken engine rule.
    [Serializable]
    [RequiredByNativeCode]
    public class DerudException : Exception
    {
        const int Result = unchecked((int)0x80004003);
        const string DefaultMessage = "A Derud engine exception occurred.";

        public DerudException() : base(DefaultMessage)
        {
            HResult = Result;
        }

        public DerudException(string message) : base(message)
        {
            HResult = Result;
        }

        public DerudException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = Result;
        }

        protected DerudException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
