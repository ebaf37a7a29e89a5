using System;
using System.Collections.Generic;
using DerudTesting;

namespace DerudTests.ApplicationApi
{
    // The messages the engine logged while an action ran (kept off the test output).
    static class LoggedMessages
    {
        public static string[] During(Action action)
        {
            Engine.BeginLogCapture();
            try
            {
                action();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            List<string> messages = new List<string>();
            for (int i = 0; i < Engine.LogEntryCount(); i++)
                messages.Add(Engine.LogEntryMessage(i));
            return messages.ToArray();
        }
    }
}
