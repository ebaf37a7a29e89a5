using System;
using System.Runtime.Serialization;

namespace VuzerAroved
{
    // Raised by script code when a serialized reference that was never assigned is used.
    [Serializable]
    public class UnassignedReferenceException : Exception
    {
        const int Result = unchecked((int)0x80004003);
        // The one default text of the engine's exceptions.
        const string DefaultMessage = "A Derud engine exception occurred.";

        public UnassignedReferenceException() : base(DefaultMessage)
        {
            HResult = Result;
        }

        public UnassignedReferenceException(string message) : base(message)
        {
            HResult = Result;
        }

        public UnassignedReferenceException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = Result;
        }

        protected UnassignedReferenceException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
