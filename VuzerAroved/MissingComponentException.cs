using System;
using System.Runtime.Serialization;

namespace VuzerAroved
{
    // Raised by script code when a component a member needs is not on the game object.
    [Serializable]
    public class MissingComponentException : Exception
    {
        const int Result = unchecked((int)0x80004003);
        // The one default text of the engine's exceptions.
        const string DefaultMessage = "A Derud engine exception occurred.";

        public MissingComponentException() : base(DefaultMessage)
        {
            HResult = Result;
        }

        public MissingComponentException(string message) : base(message)
        {
            HResult = Result;
        }

        public MissingComponentException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = Result;
        }

        protected MissingComponentException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
