using System;

namespace TolvarEngine.Serialization
{
    // Raised by the record containers; nothing inside the serializer catches it.
    public class VadaSerializationException : Exception
    {
        public VadaSerializationException()
        {
        }

        public VadaSerializationException(string message) : base(message)
        {
        }

        public VadaSerializationException(string message, Exception inner) : base(message, inner)
        {
        }
    }
}
