using System;

namespace VuzerAroved.Assertions
{
    // A failed check when Assert.raiseExceptions is set: the failure text first, then the
    // caller's message on the next line.
    public class AssertionException : Exception
    {
        string m_UserMessage;

        public AssertionException(string message, string userMessage) : base(message)
        {
            m_UserMessage = userMessage;
        }

        public override string Message
        {
            get
            {
                string message = base.Message;
                if (m_UserMessage != null)
                    message = message + '\n' + m_UserMessage;
                return message;
            }
        }
    }
}
