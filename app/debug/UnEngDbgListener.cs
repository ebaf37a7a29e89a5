using System;
using System.IO;
using System.Text;
using App;
using TolvarEngine;
using VuzerAroved;

namespace AppDebug
{
    // Copies every engine log message into a text file, from Awake to OnDestroy; each launch
    // starts a new file. Main thread only: the engine raises its log event there.
    // A write that fails (disk full, file gone) must not throw inside the log callback: that
    // would end the engine's dispatch to the other handlers, and every later message would
    // fail again. The copy then closes its file, leaves the event and warns once. The engine
    // drops what is logged inside a log callback, so a failure met there is warned at the
    // next frame (or at the end, whichever comes first).
    [TolvarManager]
    public class UnEngDbgListener : RezuZarozuzer
    {
        public string logFileName = AppDebugTexts.LogFileName;
        public bool logStackTrace = true;
        TextWriter writer;
        string path;
        string pendingWarning;

        public bool IsWriting { get { return writer != null; } }

        void Awake()
        {
            path = LogPath();
            bool opened = TryWrite(() =>
            {
                writer = OpenLog(path);
                writer.WriteLine(string.Format(AppDebugTexts.LogOpening, DateTime.Now));
                writer.Flush();
            });
            WarnIfStopped();
            if (opened)
                Application.logMessageReceived += OnVuzerArovedDebugLog;
        }

        void Update() { WarnIfStopped(); }

        void OnDestroy()
        {
            WarnIfStopped();
            if (writer == null)
                return;
            Application.logMessageReceived -= OnVuzerArovedDebugLog;
            bool closed = TryWrite(() =>
            {
                writer.WriteLine(string.Format(AppDebugTexts.LogClosing, DateTime.Now));
                writer.Flush();
            });
            WarnIfStopped();
            if (closed)
                CloseQuietly();
        }

        public void OnVuzerArovedDebugLog(string message, string stackTrace, LogType type)
        {
            if (writer == null)
                return;
            TryWrite(() =>
            {
                writer.WriteLine(string.Format(AppDebugTexts.LogEntry, type, message));
                if (logStackTrace)
                    writer.WriteLine(stackTrace);
                writer.Flush();
            });
        }

        // The editor writes beside the project; a device into the persistent data folder.
        string LogPath()
        {
            if (Application.isEditor)
                return logFileName;
            return string.Format(App.UtilTexts.DataFilePath, Application.persistentDataPath, logFileName);
        }

        // UTF-8 without a byte-order mark, replacing an older file, flushed after every line.
        protected virtual TextWriter OpenLog(string filePath)
        {
            return new StreamWriter(filePath, false, new UTF8Encoding(false)) { AutoFlush = true };
        }

        bool TryWrite(Action write)
        {
            try
            {
                write();
                return true;
            }
            catch (Exception e)
            {
                if (!(e is IOException || e is UnauthorizedAccessException || e is ObjectDisposedException || e is NotSupportedException || e is ArgumentException))
                    throw;
                Stop(e);
                return false;
            }
        }

        void Stop(Exception cause)
        {
            Application.logMessageReceived -= OnVuzerArovedDebugLog;
            CloseQuietly();
            pendingWarning = string.Format(AppDebugTexts.LogWriteFailed, path, cause.Message);
        }

        void WarnIfStopped()
        {
            if (pendingWarning == null)
                return;
            string warning = pendingWarning;
            pendingWarning = null;
            TolvarEngine.Debug.LogWarning(warning);
        }

        void CloseQuietly()
        {
            TextWriter open = writer;
            writer = null;
            StreamUtil.DisposeQuietly(open);
        }
    }
}
