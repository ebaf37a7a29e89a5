using System;
using System.Collections.Generic;
using DerudTesting;

namespace DerudTests.DebugLog
{
    // One message as the native log received it.
    public class CapturedEntry
    {
        public string message;
        public string stackTrace;
        public int logType;
        public int mode;
        public int instanceID;
        public bool mainThread;

        public override string ToString()
        {
            return string.Format("[type {0} mode 0x{1:x} id {2}] {3}", logType, mode, instanceID, message);
        }
    }

    // Records the native log for the length of a using block (and keeps it off the console).
    public sealed class CapturedLog : IDisposable
    {
        bool m_Ended;

        public CapturedLog()
        {
            Engine.BeginLogCapture();
        }

        public void Dispose()
        {
            if (!m_Ended)
                Engine.EndLogCapture();
            m_Ended = true;
        }

        public List<CapturedEntry> Entries
        {
            get
            {
                List<CapturedEntry> entries = new List<CapturedEntry>();
                int count = Engine.LogEntryCount();
                for (int i = 0; i < count; i++)
                {
                    entries.Add(new CapturedEntry
                    {
                        message = Engine.LogEntryMessage(i),
                        stackTrace = Engine.LogEntryStackTrace(i),
                        logType = Engine.LogEntryType(i),
                        mode = Engine.LogEntryMode(i),
                        instanceID = Engine.LogEntryInstanceID(i),
                        mainThread = Engine.LogEntryOnMainThread(i),
                    });
                }
                return entries;
            }
        }

        // The entries whose message holds the fragment.
        public List<CapturedEntry> Matching(string fragment)
        {
            return Entries.FindAll(e => e.message != null && e.message.Contains(fragment));
        }

        public string ConsoleText
        {
            get { return Engine.LoggedConsoleText(); }
        }
    }
}
