using System;
using System.IO;
using System.Text;
using LoggingFramework;
using TolvarTools;

namespace TolvarEngine
{
    // The engine folder a relative log-file name is anchored to.
    public enum PathRootFolder
    {
        None = 0,
        DataPath = 1,
        PersistentDataPath = 2,
        StreamingAssetsPath = 3,
        TemporaryCachePath = 4,
        RootFolder = 5,
    }

    // Writes every event to a text file (UTF-8 without a byte-order mark by default) through a
    // LockingStream, so the writer reaches the file only while the locking model grants it. A
    // file that cannot be opened is reported with error code 4 and tried again before each
    // later event; nothing raises. Appends run under the appender's lock (the appender object).
    public class FileAppender : TextWriterAppender
    {
        static readonly Type declaringType = typeof(FileAppender);

        bool appendToFile = true;
        string fileName;
        Encoding encoding = new UTF8Encoding(false);
        SecurityContext securityContext;
        LockingStream stream;
        LockingModelBase lockingModel = new ExclusiveLock();
        PathRootFolder pathRoot = PathRootFolder.None;

        public FileAppender() { }

        public bool AppendToFile { get { return appendToFile; } set { appendToFile = value; } }
        public Encoding Encoding { get { return encoding; } set { encoding = value; } }
        public SecurityContext SecurityContext { get { return securityContext; } set { securityContext = value; } }
        public LockingModelBase LockingModel { get { return lockingModel; } set { lockingModel = value; } }
        public virtual PathRootFolder PathRoot { get { return pathRoot; } set { pathRoot = value; } }
        public virtual string File { get { return fileName; } set { fileName = value; } }

        public virtual string GetPathRoot()
        {
            switch (pathRoot)
            {
                case PathRootFolder.DataPath: return ApplicationInfo.dataPath;
                case PathRootFolder.PersistentDataPath: return ApplicationInfo.persistentDataPath;
                case PathRootFolder.StreamingAssetsPath: return EngineFolder("streamingAssetsPath");
                case PathRootFolder.TemporaryCachePath: return EngineFolder("temporaryCachePath");
                case PathRootFolder.RootFolder: return FilesUtils.GetRootFolder();
                default: return string.Empty;
            }
        }

        static string EngineFolder(string name)
        {
            System.Reflection.PropertyInfo property = typeof(VuzerAroved.Application).GetProperty(name);
            object folder = property != null ? property.GetValue(null, null) : null;
            return folder as string ?? string.Empty;
        }

        public override void ActivateOptions()
        {
            base.ActivateOptions();
            if (securityContext == null)
                securityContext = SecurityContextProvider.DefaultProvider.CreateSecurityContext(this);
            if (lockingModel == null)
                lockingModel = new ExclusiveLock();
            lockingModel.CurrentAppender = this;
            if (fileName == null)
            {
                LogLog.Warn(declaringType, string.Format(FileAppenderTexts.NoFileFor, Name));
                LogLog.Warn(declaringType, FileAppenderTexts.NoFileHint);
                return;
            }
            using (securityContext.Impersonate(this))
            {
                string name = fileName.Trim();
                if (pathRoot != PathRootFolder.None && !Path.IsPathRooted(name))
                    name = Path.Combine(GetPathRoot(), name);
                fileName = ConvertToFullPath(name);
            }
            SafeOpenFile(fileName, appendToFile);
        }

        protected override void Reset()
        {
            base.Reset();
            fileName = null;
        }

        protected override void PrepareWriter() { SafeOpenFile(fileName, appendToFile); }

        protected override void Append(LoggingEvent loggingEvent)
        {
            if (stream == null || !stream.AcquireLock())
                return;
            try
            {
                base.Append(loggingEvent);
            }
            finally
            {
                stream.ReleaseLock();
            }
        }

        protected override void Append(LoggingEvent[] loggingEvents)
        {
            if (stream == null || !stream.AcquireLock())
                return;
            try
            {
                base.Append(loggingEvents);
            }
            finally
            {
                stream.ReleaseLock();
            }
        }

        // The writer exists but the file is not locked yet: the base's check passes and Append
        // takes the lock.
        protected override bool PreAppendCheck() { return base.PreAppendCheck() && stream != null; }

        protected override void WriteFooter()
        {
            if (stream == null)
                return;
            stream.AcquireLock();
            try
            {
                base.WriteFooter();
            }
            finally
            {
                stream.ReleaseLock();
            }
        }

        protected override void WriteHeader()
        {
            if (stream == null || !stream.AcquireLock())
                return;
            try
            {
                base.WriteHeader();
            }
            finally
            {
                stream.ReleaseLock();
            }
        }

        protected override void CloseWriter()
        {
            if (stream == null)
                return;
            stream.AcquireLock();
            try
            {
                base.CloseWriter();
            }
            finally
            {
                stream.ReleaseLock();
            }
        }

        protected void CloseFile() { WriteFooterAndCloseWriter(); }

        public virtual void SafeOpenFile(string fileName, bool append)
        {
            try
            {
                OpenFile(fileName, append);
            }
            catch (Exception e)
            {
                ErrorHandler.Error(string.Format(FileAppenderTexts.OpenFailed, fileName, append), e, ErrorCode.FileOpenFailure);
            }
        }

        public virtual void OpenFile(string fileName, bool append)
        {
            if (LogLog.IsErrorEnabled)
            {
                bool rooted;
                using (securityContext != null ? securityContext.Impersonate(this) : null)
                    rooted = fileName != null && Path.IsPathRooted(fileName);
                if (!rooted)
                    LogLog.Error(declaringType, string.Format(FileAppenderTexts.NotRooted, fileName));
            }
            lock (this)
            {
                Reset();
                LogLog.Debug(declaringType, string.Format(FileAppenderTexts.Opening, fileName, append));
                this.fileName = fileName;
                appendToFile = append;
                lockingModel.CurrentAppender = this;
                lockingModel.OpenFile(fileName, append, encoding);
                stream = new LockingStream(lockingModel);
                stream.AcquireLock();
                try
                {
                    SetQWForFiles(stream);
                }
                finally
                {
                    stream.ReleaseLock();
                }
                WriteHeader();
            }
        }

        public virtual void SetQWForFiles(Stream fileStream) { SetQWForFiles(new StreamWriter(fileStream, encoding)); }

        public virtual void SetQWForFiles(TextWriter writer) { QuietWriter = new QuietTextWriter(writer, ErrorHandler); }

        public static string ConvertToFullPath(string path) { return PathUtils.GetFullPath(path); }

        internal SecurityContext Context { get { return securityContext ?? NullSecurityContext.Instance; } }
    }

    // How the file is held: the appender asks for the stream around each write.
    public abstract class LockingModelBase
    {
        FileAppender currentAppender;

        public FileAppender CurrentAppender { get { return currentAppender; } set { currentAppender = value; } }

        public abstract void OpenFile(string filename, bool append, Encoding encoding);
        public abstract void CloseFile();
        public abstract Stream AcquireLock();
        public abstract void ReleaseLock();

        // The folder is made when missing; append or create-and-truncate; write only.
        protected Stream CreateStream(string filename, bool append, FileShare fileShare)
        {
            using (currentAppender.Context.Impersonate(this))
            {
                string directory = Path.GetDirectoryName(filename);
                if (!string.IsNullOrEmpty(directory) && !TolvarTools.Directory.Exists(directory))
                    TolvarTools.Directory.CreateDirectory(directory);
                return new FileStream(filename, append ? FileMode.Append : FileMode.Create, FileAccess.Write, fileShare);
            }
        }

        protected void CloseStream(Stream stream)
        {
            using (currentAppender.Context.Impersonate(this))
                StreamUtils.CloseStream(stream);
        }

        protected void Report(string filename, Exception e)
        {
            currentAppender.ErrorHandler.Error(string.Format(FileAppenderTexts.LockOpenFailed, filename, e.Message), e, ErrorCode.FileOpenFailure);
        }
    }

    // The file stays open from OpenFile to the close; others may read it.
    public class ExclusiveLock : LockingModelBase
    {
        Stream stream;

        public override void OpenFile(string filename, bool append, Encoding encoding)
        {
            try
            {
                stream = CreateStream(filename, append, FileShare.Read);
            }
            catch (Exception e)
            {
                stream = null;
                Report(filename, e);
            }
        }

        public override void CloseFile()
        {
            if (stream != null)
                CloseStream(stream);
            stream = null;
        }

        public override Stream AcquireLock() { return stream; }

        public override void ReleaseLock() { }
    }

    // The file is open only around each write; the first open of a non-appending appender
    // truncates, later ones append.
    public class MinimalLock : LockingModelBase
    {
        string filename;
        bool append;
        Stream stream;

        public override void OpenFile(string filename, bool append, Encoding encoding)
        {
            this.filename = filename;
            this.append = append;
        }

        public override void CloseFile() { }

        public override Stream AcquireLock()
        {
            if (stream == null)
            {
                try
                {
                    stream = CreateStream(filename, append, FileShare.Read);
                    append = true;
                }
                catch (Exception e)
                {
                    stream = null;
                    Report(filename, e);
                }
            }
            return stream;
        }

        public override void ReleaseLock()
        {
            if (stream != null)
                CloseStream(stream);
            stream = null;
        }
    }

    // Several processes write one file in turns: an inter-process mutex (an flock on a side file,
    // TolvarTools) is taken before each write, then the stream seeks to the file's end.
    public class InterProcessLock : LockingModelBase
    {
        InterProcessMutex mutex;
        bool mutexClosed;
        Stream stream;

        public override void OpenFile(string filename, bool append, Encoding encoding)
        {
            try
            {
                stream = CreateStream(filename, append, FileShare.ReadWrite);
                string mutexName = filename
                    .Replace(FileAppenderTexts.MutexReplaced1, FileAppenderTexts.MutexReplacement)
                    .Replace(FileAppenderTexts.MutexReplaced2, FileAppenderTexts.MutexReplacement)
                    .Replace(FileAppenderTexts.MutexReplaced3, FileAppenderTexts.MutexReplacement);
                mutex = MutexUtils.CreateInterProcessMutex(mutexName);
                mutexClosed = false;
            }
            catch (Exception e)
            {
                if (stream != null)
                    CloseStream(stream);
                stream = null;
                Report(filename, e);
            }
        }

        public override void CloseFile()
        {
            try
            {
                if (stream != null)
                    CloseStream(stream);
                stream = null;
            }
            finally
            {
                if (mutex != null)
                {
                    mutex.ReleaseMutex();
                    MutexUtils.CloseMutex(mutex);
                    mutex = null;
                    mutexClosed = true;
                }
            }
        }

        public override Stream AcquireLock()
        {
            if (mutex != null)
            {
                mutex.WaitOne();
                if (stream != null && stream.CanSeek)
                    stream.Seek(0, SeekOrigin.End);
            }
            return stream;
        }

        public override void ReleaseLock()
        {
            if (!mutexClosed && mutex != null)
                mutex.ReleaseMutex();
        }
    }

    // The stream the file appender's writer writes into: it reaches the real file only between
    // AcquireLock and ReleaseLock (nested acquisitions reach the model once). Closing it, by any
    // route, tells the model to close the file.
    public sealed class LockingStream : CloseableStream, IDisposable
    {
        public sealed class LockStateException : LogException
        {
            public LockStateException(string message) : base(message) { }
        }

        readonly object sync = new object();
        Stream realStream;
        readonly LockingModelBase lockingModel;
        int readTotal = -1;
        int lockLevel;
        bool closed;

        public LockingStream(LockingModelBase lockingModel)
        {
            if (lockingModel == null)
                throw new ArgumentNullException("lockingModel");
            this.lockingModel = lockingModel;
        }

        public bool AcquireLock()
        {
            lock (sync)
            {
                if (lockLevel == 0)
                    realStream = lockingModel.AcquireLock();
                if (realStream == null)
                    return false;
                lockLevel++;
                return true;
            }
        }

        public void ReleaseLock()
        {
            lock (sync)
            {
                if (lockLevel == 0)
                    return;
                lockLevel--;
                if (lockLevel == 0)
                {
                    lockingModel.ReleaseLock();
                    realStream = null;
                }
            }
        }

        void AssertLocked()
        {
            if (realStream == null)
                throw new LockStateException(FileAppenderTexts.NotLocked);
        }

        public override void Write(byte[] buffer, int offset, int count) { AssertLocked(); realStream.Write(buffer, offset, count); }
        public override void WriteByte(byte value) { AssertLocked(); realStream.WriteByte(value); }
        public override void Flush() { AssertLocked(); realStream.Flush(); }
        public override long Seek(long offset, SeekOrigin origin) { AssertLocked(); return realStream.Seek(offset, origin); }
        public override void SetLength(long value) { AssertLocked(); realStream.SetLength(value); }
        public override long Length { get { AssertLocked(); return realStream.Length; } }
        public override long Position
        {
            get { AssertLocked(); return realStream.Position; }
            set { AssertLocked(); realStream.Position = value; }
        }
        public override bool CanSeek { get { AssertLocked(); return realStream.CanSeek; } }
        public override bool CanWrite { get { AssertLocked(); return realStream.CanWrite; } }
        public override bool CanRead { get { return false; } }
        public override int Read(byte[] buffer, int offset, int count) { return realStream.Read(buffer, offset, count); }
        public override int ReadByte() { return realStream.ReadByte(); }

        public override IAsyncResult BeginRead(byte[] buffer, int offset, int count, AsyncCallback callback, object state)
        {
            AssertLocked();
            IAsyncResult result = realStream.BeginRead(buffer, offset, count, callback, state);
            readTotal = realStream.EndRead(result);
            return result;
        }

        public override int EndRead(IAsyncResult asyncResult) { AssertLocked(); return readTotal; }

        public override IAsyncResult BeginWrite(byte[] buffer, int offset, int count, AsyncCallback callback, object state)
        {
            AssertLocked();
            IAsyncResult result = realStream.BeginWrite(buffer, offset, count, callback, state);
            realStream.EndWrite(result);
            return result;
        }

        public override void EndWrite(IAsyncResult asyncResult) { }

        protected override void Dispose(bool disposing)
        {
            if (!closed)
            {
                closed = true;
                lockingModel.CloseFile();
            }
            base.Dispose(disposing);
        }

        void IDisposable.Dispose() { Close(); }
    }

    public static class FileAppenderTexts
    {
        // {0}: the appender's name.
        public const string NoFileFor = "FileAppender: no file set for the appender named [{0}].";
        public const string NoFileHint = "FileAppender: set its File property before activating it.";
        // {0}: file, {1}: append flag.
        public const string OpenFailed = "FileAppender: could not open file [{0}] (append {1}).";
        public const string Opening = "FileAppender: opening [{0}] (append {1}).";
        public const string NotRooted = "FileAppender: [{0}] is not a full path.";
        // {0}: file, {1}: the failure's message.
        public const string LockOpenFailed = "Unable to acquire lock on file {0}. {1}";
        public const string NotLocked = "The file is not locked.";
        // The mutex name is the file name with its separators and drive colon replaced.
        public const string MutexReplaced1 = "\\";
        public const string MutexReplaced2 = ":";
        public const string MutexReplaced3 = "/";
        public const string MutexReplacement = "_";
    }
}
