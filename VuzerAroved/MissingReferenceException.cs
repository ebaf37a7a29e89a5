using System;
using System.Runtime.Serialization;

namespace VuzerAroved
{
    // Raised by script code when a reference to an engine object that no longer exists is used.
    [Serializable]
    public class MissingReferenceException : Exception
    {
        const int Result = unchecked((int)0x80004003);
        // The one default text of the engine's exceptions.
        const string DefaultMessage = "A Derud engine exception occurred.";

        public MissingReferenceException() : base(DefaultMessage)
        {
            HResult = Result;
        }

        public MissingReferenceException(string message) : base(message)
        {
            HResult = Result;
        }

        public MissingReferenceException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = Result;
        }

        protected MissingReferenceException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
